// The Edit commands' undo and redo: one history step each way on the canvas
// given, nothing without one.
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/canvas_settings.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_thread.h"
#include "history/undo_history.h"
#include "support/offscreen_application.h"
#include "support/wait_until.h"
#include "ui/app/app_state.h"
#include "ui/commands/edit_commands.h"
#include "ui/commands/own_clipboard.h"
#include "ui/dialogs/clipboard_choice/dialog_clip_select.h"

#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QRadioButton>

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
        (void)worker.press(vemo::TPenInput(10, 10, 0.5, -1, vemo::kPointerPen));
        ASSERT_TRUE(worker.hasPendingEvents());
        // The press is in and its release not yet: the record stays.
        EXPECT_EQ(vemo::editUndo(&core), 0u);
        EXPECT_TRUE(core.canUndo());
        EXPECT_FALSE(core.canRedo());
        (void)worker.release(vemo::TPenInput(12, 10, 0.0, -1, vemo::kPointerPen));
        worker.setPaused(false);
        vemo::test::waitUntil([&] { return !worker.hasPendingEvents(); });
        (void)vemo::editUndo(&core);
        vemo::test::waitUntil([&] { return !worker.hasPendingEvents(); });
        EXPECT_TRUE(core.canRedo());
    }
    settings.threadedInput = threaded;
}

// The paste takes the clipboard that holds something; with both filled it
// takes the system one for a single plain layer and asks otherwise, and a
// cancelled question pastes nothing. The own clipboard's paste brings the
// copied layers back.
TEST(EditCommands, APasteTakesTheClipboardThatHoldsSomethingAndAsksWhenBothDo)
{
    ASSERT_TRUE(vemo::test::offscreenApplication());
    QClipboard* system = QGuiApplication::clipboard();
    ASSERT_NE(system, nullptr);
    system->clear();
    vemo::clearOwnClipboard();
    EXPECT_EQ(vemo::choosePasteSource(nullptr), vemo::kPasteNothing);

    vemo::CCanvasCore core(AppState::instance());
    ASSERT_TRUE(core.initDocument32(64, 64, 0));
    vemo::CMangaDoc& doc = *core.document();
    doc.layerAt(0)->grid32.setPixel(3, 4, 0xFF102030u);
    ASSERT_TRUE(vemo::onEditCopy(&core));
    ASSERT_NE(vemo::ownClipboard(), nullptr);
    // One plain layer: the system clipboard stands for it.
    EXPECT_EQ(vemo::choosePasteSource(nullptr), vemo::kPasteSystem);
    system->clear();
    EXPECT_EQ(vemo::choosePasteSource(nullptr), vemo::kPasteOwn);
    const int layers = doc.layerCount();
    EXPECT_NE(vemo::pasteFromClipboard(&core, vemo::kPasteOwn), 0u);
    ASSERT_EQ(doc.layerCount(), layers + 1);
    EXPECT_EQ(doc.currentLayer()->grid32.getPixel(3, 4), 0xFF102030u);

    // Two layers selected: with an image on the system clipboard too, the
    // person is asked; each answer is taken, cancel pastes nothing.
    doc.selectIndices({0, 1});
    ASSERT_TRUE(vemo::onEditCopy(&core));
    ASSERT_EQ(vemo::ownClipboard()->layerCount(), 2);
    const struct {
        bool accept;
        bool system;
        vemo::TPasteSource source;
    } rows[] = {{true, false, vemo::kPasteOwn}, {true, true, vemo::kPasteSystem}, {false, false, vemo::kPasteNothing}};
    for (const auto& row : rows) {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::red);
        system->setImage(image);
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<DialogClipSelect*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            const auto buttons = dialog->findChildren<QRadioButton*>();
            ASSERT_EQ(buttons.size(), 2);
            buttons[row.system ? 1 : 0]->setChecked(true);
            row.accept ? dialog->accept() : dialog->reject();
        });
        EXPECT_EQ(vemo::choosePasteSource(nullptr), row.source);
    }
    system->clear();
    vemo::clearOwnClipboard();
}

} // namespace
