// The Edit commands' undo and redo: one history step each way on the canvas
// given, nothing without one.
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/canvas_settings.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_thread.h"
#include "history/undo_history.h"
#include "support/wait_until.h"
#include "ui/app/app_state.h"
#include "ui/commands/edit_commands.h"

#include <gtest/gtest.h>

namespace {

TEST(EditCommands, UndoAndRedoStepTheCanvasHistoryAndDoNothingWithoutACanvas)
{
    EXPECT_EQ(vemo::editUndo(nullptr), 0u);
    EXPECT_EQ(vemo::editRedo(nullptr), 0u);

    vemo::CCanvasCore core(AppState::instance());
    ASSERT_TRUE(core.initDocument32(64, 64, 0));
    const vemo::CImageTile32& grid = core.document()->layerAt(0)->grid32;
    ASSERT_TRUE(core.history()->pushRect32(grid, vemo::TRect(0, 0, 64, 64), 0, "Brush"));
    ASSERT_TRUE(core.canUndo());

    EXPECT_NE(vemo::editUndo(&core), 0u);
    EXPECT_FALSE(core.canUndo());
    EXPECT_TRUE(core.canRedo());
    EXPECT_NE(vemo::editRedo(&core), 0u);
    EXPECT_TRUE(core.canUndo());
    EXPECT_FALSE(core.canRedo());
}

TEST(EditCommands, UndoWaitsForTheStrokeTheWorkerIsDrawing)
{
    vemo::CCanvasCore core(AppState::instance());
    ASSERT_TRUE(core.initDocument32(64, 64, 0));
    const vemo::CImageTile32& grid = core.document()->layerAt(0)->grid32;
    ASSERT_TRUE(core.history()->pushRect32(grid, vemo::TRect(0, 0, 64, 64), 0, "Brush"));
    vemo::CCanvasSettings& settings = *AppState::instance()->canvasSettings();
    const uint8_t threaded = settings.threadedInput;
    settings.threadedInput = 1;
    {
        vemo::LarkCanvasThread worker;
        worker.setCanvas(&core);
        // Paused, the worker holds the press without touching the history.
        worker.setPaused(true);
        (void)worker.press(10, 10, 0.5, -1, vemo::kPointerPen);
        ASSERT_TRUE(worker.hasPendingEvents());
        // The press is in and its release not yet: the record stays.
        EXPECT_EQ(vemo::editUndo(&core), 0u);
        EXPECT_TRUE(core.canUndo());
        EXPECT_FALSE(core.canRedo());
        (void)worker.release(12, 10, 0.0, -1, vemo::kPointerPen);
        worker.setPaused(false);
        vemo::test::waitUntil([&] { return !worker.hasPendingEvents(); });
        (void)vemo::editUndo(&core);
        vemo::test::waitUntil([&] { return !worker.hasPendingEvents(); });
        EXPECT_TRUE(core.canRedo());
    }
    settings.threadedInput = threaded;
}

} // namespace
