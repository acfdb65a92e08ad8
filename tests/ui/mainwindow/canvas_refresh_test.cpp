// What the canvas shows after a command: every menu command that changes
// pixels, run from its row on a document with a stroke, leaves the canvas
// window showing the document's flatten, with no repaint of its own; and a
// filter dialog's preview reaches the canvas while the dialog is open.
#include "canvas_screen.h"
#include "main_window_fixture.h"

#include "_manga/canvas_settings.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "history/history_refresh.h"
#include "history/undo_history.h"
#include "history/update_flags.h"
#include "render/layer_compositor.h"
#include "ui/actions/action_registry.h"
#include "ui/app/app_state.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using vemo::CImage32;

constexpr int kSide = 96;

using mwtest::differing;
using mwtest::flattened;
using mwtest::shown;

class CanvasRefresh : public mwtest::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The start highlights what lies outside a selection, over the
        // document's pixels; here the canvas is to show those alone.
        AppState::instance()->canvasSettings()->selectionDisplay = 1;
        window->resize(800, 600);
        window->show();
    }

    QAction* action(const char* id) const
    {
        // The Layer, Filter and Select rows live in their menus.
        QAction* a = window->actionRegistry()->action(QLatin1String(id));
        if (!a)
            a = window->findChild<QAction*>(QLatin1String(id));
        EXPECT_TRUE(a) << id;
        return a;
    }

    // A fresh white document with one dark stroke across the current layer,
    // shown whole at zoom 1.
    WidgetCanvas* strokedCanvas()
    {
        for (QMdiSubWindow* sub : area().subWindowList())
            delete sub;
        WidgetCanvas* canvas = addCanvas(kSide, kSide);
        canvas->setReady(true);
        canvas->parentWidget()->resize(kSide * 3, kSide * 3);
        canvas->document()->setCheckerBackground(false);
        canvas->document()->setBackgroundColor(0xFFFFFFFFu);
        canvas->zoom100();
        canvas->onUpdateDirty();
        // The stroke as an edit leaves it: one undo record, then a dark
        // anti-aliased band across the layer, its caches rebuilt.
        vemo::CMangaDoc& doc = *canvas->document();
        vemo::CMangaLayer& layer = *doc.currentLayer();
        EXPECT_TRUE(canvas->core()->history()->pushLayers(doc, {doc.currentLayerIndex()}, false, "stroke"));
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const int d = std::abs((x - 10) - 2 * (y - 20) / 3);
                if (x >= 10 && x < 80 && d < 6)
                    layer.grid32.setPixel(x, y, d < 4 ? 0xFF203040u : 0x80203040u);
            }
        vemo::refreshLayerRebuild(canvas->core()->view()->historyView(), &layer);
        window->mangaUpdate(vemo::update_flag::LAYER | vemo::update_flag::NAVI_R | vemo::update_flag::CHILD);
        EXPECT_GT(painted(canvas), 50) << "the stroke left no mark";
        return canvas;
    }

    static int painted(WidgetCanvas* canvas)
    {
        int n = 0;
        for (uint32_t p : flattened(canvas))
            n += (p & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
        return n;
    }

    void expectShowsDocument(WidgetCanvas* canvas, const std::string& label)
    {
        QCoreApplication::processEvents();
        std::string where;
        EXPECT_EQ(differing(shown(canvas), flattened(canvas), canvas->document()->width(), where), 0)
            << label << ": the canvas does not show the document, first at " << where;
    }
};

struct TCommandCase {
    const char* name;
    std::vector<const char*> rows; // run in order
    bool acceptDialog = false;     // the row's dialogs answered with OK
};

TEST_F(CanvasRefresh, EveryPixelCommandLeavesTheCanvasShowingTheDocument)
{
    const TCommandCase cases[] = {
        {"negative-positive", {"action_FilterNegaPosi"}},
        {"add mask layer", {"action_LayerAddMask"}},
        {"add stencil layer", {"action_LayerAddStencil"}},
        {"add 3D perspective", {"action_SnapAdd3D"}},
        {"add layer", {"action_LayerAdd32"}},
        {"duplicate", {"action_LayerDuplicate"}},
        {"duplicate and merge down", {"action_LayerDuplicate", "action_LayerMerge"}},
        {"delete a layer", {"action_LayerAdd32", "action_LayerRemove"}},
        {"flip horizontally", {"action_LayerHorizontally"}},
        {"flip vertically", {"action_LayerVertically"}},
        {"hide", {"action_LayerVisible"}},
        {"clear", {"action_LayerClear"}},
        {"fill", {"action_LayerFill"}},
        {"convert to 8 bit", {"action_LayerConvert8"}},
        {"move to a corner", {"action_LayerAlign0"}},
        {"select all, clear through", {"action_SelectAll", "action_LayerClearThrough"}},
        {"copy and paste", {"action_SelectAll", "action_EditCopy", "action_SelectDeselect", "action_EditPaste"}},
        {"cut", {"action_SelectAll", "action_EditCut"}},
        {"mirror the image", {"action_EditMirror"}},
        {"rotate the image", {"action_EditRotateLeft"}},
        {"undo the stroke", {"action_EditUndo"}},
        {"undo and redo", {"action_EditUndo", "action_EditRedo"}},
        {"filter then undo", {"action_FilterNegaPosi", "action_EditUndo"}},
        {"image size", {"action_EditResize"}, true},
        {"merge all", {"action_LayerAdd32", "action_LayerMergeAll"}, true},
        {"rasterize", {"action_FileRasterize"}, true},
        {"copy merged and paste", {"action_SelectAll", "action_EditCopyMerged", "action_SelectDeselect", "action_EditPaste"}},
        {"convert to 1 bit", {"action_LayerConvert1"}},
        {"a filled layer made a mask", {"action_LayerAdd32", "action_LayerFill", "action_LayerConvertMask"}},
        {"a filled layer clipped to the stroke", {"action_LayerAdd32", "action_LayerFill", "action_LayerClipping"}},
        {"a folder hidden", {"action_LayerCombineInFolder", "action_LayerVisible"}},
        {"a folder merged", {"action_LayerCombineInFolder", "action_LayerMergeFolder"}},
        {"a 1-bit layer filled", {"action_LayerAdd1", "action_LayerFill"}},
        {"selected by opacity, cleared", {"action_SelectFromOpacity", "action_LayerClear"}},
        {"a border selected, cleared", {"action_SelectAll", "action_SelectBorder", "action_LayerClear"}, true},
        {"posterize", {"action_FilterPoster"}, true},
        {"gradation map", {"action_FilterGradMap"}, true},
        {"a comic frame", {"action_LayerAddKoma"}, true},
        {"a draft layer", {"action_LayerDraft"}},
        {"the active layer alone", {"action_LayerAdd32", "action_ViewActiveLayer"}},
        {"cropped to the stroke", {"action_SelectFromOpacity", "action_EditTrimming"}, true},
    };
    for (const TCommandCase& c : cases) {
        WidgetCanvas* canvas = strokedCanvas();
        for (const char* row : c.rows) {
            QAction* a = action(row);
            ASSERT_TRUE(a);
            window->updateActionStates();
            const mwtest::DialogAccepter answer(c.acceptDialog);
            a->trigger();
        }
        window->endFloating();
        // A command may leave its result in a window of its own.
        canvas = window->currentCanvas();
        ASSERT_TRUE(canvas) << c.name;
        expectShowsDocument(canvas, c.name);
    }
}

// The Gaussian blur's dialog: its preview shows on the canvas while it is
// open, the canvas shows the blurred layer after OK, and the preview that
// was shown is the picture that was applied.
TEST_F(CanvasRefresh, TheBlurPreviewReachesTheCanvasAndOkLeavesItsPicture)
{
    WidgetCanvas* canvas = strokedCanvas();
    const std::vector<uint32_t> plain = flattened(canvas);
    std::vector<uint32_t> previewed;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        QCoreApplication::processEvents();
        previewed = shown(canvas);
        seen = true;
        dialog->accept();
    });
    action("action_FilterGauss")->trigger();
    ASSERT_TRUE(seen);
    expectShowsDocument(canvas, "after the blur");
    const std::vector<uint32_t> blurred = flattened(canvas);
    std::string where;
    EXPECT_GT(differing(plain, blurred, kSide, where), 0) << "the blur changed nothing";
    EXPECT_EQ(differing(previewed, blurred, kSide, where), 0)
        << "the canvas did not show the preview while the dialog was open, first at " << where;
}

// A cancelled preview puts the layer's own picture back on the canvas.
TEST_F(CanvasRefresh, ACancelledBlurShowsTheLayerAgain)
{
    WidgetCanvas* canvas = strokedCanvas();
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    action("action_FilterGauss")->trigger();
    expectShowsDocument(canvas, "after the cancel");
}

} // namespace
