#include "canvas/canvas_core.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/tool_state.h"
#include "brush/paint_state.h"
#include "canvas/canvas_hooks.h"
#include "canvas/canvas_view.h"
#include "canvas/debug_overlay.h"
#include "canvas/document_slot.h"
#include "canvas/manga_event.h"
#include "canvas/pen_state.h"
#include "canvas/pointer_tool.h"
#include "canvas/stroke_tool.h"
#include "canvas/view_transform.h"
#include "core/ui_utils.h"
#include "history/undo_history.h"
#include "support/canvas_app_services.h"
#include "support/same_pixels.h"
#include "support/wait_until.h"

#include <QtCore/QRect>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vemo {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The window's side of the repaint: records every rectangle and paints it
// through the core as the widget's paint handler would, inside the repaint.
class CFakeWindow : public CCanvasWindowHooks {
public:
    explicit CFakeWindow(CCanvasCore& core) : core(core), target(1024, 768, QImage::Format_RGB32)
    {
        target.fill(0);
    }
    void repaintRect(const TRect& rect) override
    {
        rects.push_back(rect);
        QPainter painter(&target);
        painted.push_back(core.dirtyRectForPaint(
            painter, QRect(rect.x, rect.y, rect.width, rect.height)));
    }
    CCanvasCore& core;
    QImage target;
    std::vector<TRect> rects;
    std::vector<TRect> painted;
};

// A core over a 256 by 256 document with one 32-bit layer, a 400 by 300
// view and a clock the test sets.
class CanvasCoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core = std::make_unique<CCanvasCore>(&app);
        ASSERT_TRUE(core->isValid());
        ASSERT_TRUE(core->initDocument32(256, 256, 0));
        core->setViewSize(400, 300);
        core->setClock([this] { return clock; });
        clock = 10000; // past the mouse guard of the start
    }

    CViewTransform& transform() { return *core->view()->transform(); }
    bool stroking() const { return core->controller()->strokeTool()->strokeActive; }
    // Two fingers placed symmetrically about (cx, cy), the line from the
    // second to the first at angle degrees, half length r.
    void placeFingers(bool press, double cx, double cy, double r, double degrees)
    {
        const double a = degrees * kPi / 180.0;
        const double dx = r * std::cos(a), dy = r * std::sin(a);
        if (press) {
            core->press(TPenInput(cx + dx, cy + dy, 1, 1, kPointerTouch));
            core->press(TPenInput(cx - dx, cy - dy, 1, 2, kPointerTouch));
        } else {
            core->move(TPenInput(cx + dx, cy + dy, 1, 1, kPointerTouch));
            core->move(TPenInput(cx - dx, cy - dy, 1, 2, kPointerTouch));
        }
    }

    test::CCanvasServices app;
    std::unique_ptr<CCanvasCore> core;
    uint32_t clock = 0;
};

// ---- Life cycle and document slot

TEST(CanvasCoreLifeTest, SlotLivesWhileACoreUsesIt)
{
    test::CCanvasServices app;
    auto first = std::make_unique<CCanvasCore>(&app);
    CDocumentSlot* slot = first->slot();
    ASSERT_NE(slot, nullptr);
    auto second = std::make_unique<CCanvasCore>(&app, slot);
    EXPECT_EQ(second->document(), first->document());
    EXPECT_EQ(app.table.slotRefCount(slot), 2);
    first.reset();
    EXPECT_EQ(app.table.slotRefCount(slot), 1);
    EXPECT_TRUE(second->initDocument32(64, 64, 72)); // the document is still there
    second.reset();
    EXPECT_EQ(app.table.slotsInUse(), 0);
}

TEST(CanvasCoreLifeTest, NoFreeSlotGivesACoreThatDoesNothing)
{
    test::CCanvasServices app;
    std::vector<std::unique_ptr<CCanvasCore>> cores;
    for (int i = 0; i < CDocumentSlotTable::kSlots; ++i)
        cores.push_back(std::make_unique<CCanvasCore>(&app));
    EXPECT_FALSE(app.table.hasFreeSlot());
    CCanvasCore extra(&app);
    EXPECT_FALSE(extra.isValid());
    EXPECT_EQ(extra.press(TPenInput(1, 1, 1, -1, kPointerMouseLeft)), 0u);
    EXPECT_EQ(extra.undo(), 0u);
    EXPECT_FALSE(extra.initDocument32(10, 10, 0));
    // A slot the table does not know gives no core either.
    CDocumentSlot stray(new CMangaDoc(&app.parts));
    CCanvasCore other(&app, &stray);
    EXPECT_FALSE(other.isValid());
    // Closing one frees its entry for the next.
    cores[3].reset();
    EXPECT_TRUE(app.table.hasFreeSlot());
    CCanvasCore again(&app);
    EXPECT_TRUE(again.isValid());
    EXPECT_FALSE(app.table.hasFreeSlot());
}

TEST(CanvasCoreLifeTest, InitDocumentTakesKindAndDpi)
{
    test::CCanvasServices app;
    CCanvasCore core(&app);
    ASSERT_TRUE(core.initDocument(300, 200, kLayerType64Bit, 0));
    CMangaDoc* doc = core.document();
    EXPECT_EQ(doc->width(), 300);
    EXPECT_EQ(doc->height(), 200);
    EXPECT_EQ(doc->dpi(), 600);
    EXPECT_TRUE(doc->isDeep());
    ASSERT_EQ(doc->layerCount(), 1);
    EXPECT_EQ(doc->layerAt(0)->type(), kLayerType64Bit);
    ASSERT_TRUE(core.initDocument32(50, 40, 350));
    EXPECT_EQ(doc->dpi(), 350);
    EXPECT_FALSE(doc->isDeep());
    EXPECT_EQ(doc->layerCount(), 1);
}

TEST(CanvasCoreLifeTest, ReplacedDocumentDropsTheOldHistory)
{
    test::CCanvasServices app;
    CCanvasCore core(&app);
    ASSERT_TRUE(core.initDocument32(64, 64, 0));
    const CImageTile32& grid = core.document()->layerAt(0)->grid32;
    ASSERT_TRUE(core.history()->pushRect32(grid, TRect(0, 0, 64, 64), 0, "Brush"));
    ASSERT_TRUE(core.canUndo());
    ASSERT_TRUE(core.setDocument(new CMangaDoc(&app.parts)));
    EXPECT_EQ(core.view()->document(), core.document());
    EXPECT_EQ(core.history()->document(), core.document());
    EXPECT_FALSE(core.canUndo());
}

// The views of one slot render under one lock, and a document given to the
// slot through one of them reaches all of them (none keeps the deleted one).
TEST(CanvasCoreLifeTest, CoresOfOneSlotShareTheLockAndTheDocument)
{
    test::CCanvasServices app;
    auto first = std::make_unique<CCanvasCore>(&app);
    auto second = std::make_unique<CCanvasCore>(&app, first->slot());
    CCanvasCore other(&app);
    EXPECT_EQ(&first->view()->documentLock(), &second->view()->documentLock());
    EXPECT_NE(&first->view()->documentLock(), &other.view()->documentLock());

    // A stroke in the second view is cancelled, not left on a deleted
    // document.
    ASSERT_TRUE(second->initDocument32(64, 64, 0));
    second->setViewSize(100, 100);
    second->setClock([] { return 100000u; }); // past the mouse guard
    second->press(TPenInput(50, 50, 1, -1, kPointerMouseLeft));
    ASSERT_TRUE(second->isStroking());
    ASSERT_TRUE(first->setDocument(new CMangaDoc(&app.parts)));
    EXPECT_FALSE(second->isStroking());
    EXPECT_EQ(second->view()->document(), first->document());
    EXPECT_EQ(second->view()->document(), second->document());
    EXPECT_NE(other.view()->document(), first->document());

    // The lock outlives the core that made it.
    first.reset();
    CDocumentLock& lock = second->view()->documentLock();
    lock.lockForWrite();
    lock.unlockWrite();
    EXPECT_TRUE(second->initDocument32(32, 32, 0));
}

// ---- Undo, redo and resets against a running stroke

TEST(CanvasCoreLifeTest, UndoAndResetAgainstARunningStroke)
{
    test::CCanvasServices app;
    CCanvasCore core(&app);
    ASSERT_TRUE(core.initDocument32(128, 128, 0));
    core.setViewSize(128, 128);
    core.setClock([] { return 100000u; }); // past the mouse guard
    core.press(TPenInput(40, 40, 1, -1, kPointerMouseLeft));
    core.move(TPenInput(60, 50, 1, -1, kPointerMouseLeft));
    core.release(TPenInput(60, 50, 1, -1, kPointerMouseLeft));
    ASSERT_EQ(core.history()->count(), 1);

    // Mid-stroke the shadows hold the layer as the stroke found it; an undo
    // applied under it would be recorded over by the stroke.
    core.press(TPenInput(40, 80, 1, -1, kPointerMouseLeft));
    core.move(TPenInput(70, 90, 1, -1, kPointerMouseLeft));
    ASSERT_TRUE(core.isStroking());
    int type = 7;
    EXPECT_EQ(core.undoInto(&type), 0u);
    EXPECT_EQ(type, -1);
    EXPECT_EQ(core.history()->count(), 1);
    EXPECT_TRUE(core.canUndo());
    core.release(TPenInput(70, 90, 1, -1, kPointerMouseLeft));
    EXPECT_EQ(core.history()->count(), 2);
    EXPECT_NE(core.undo(), 0u);
    EXPECT_NE(core.redo(), 0u);

    // A reset during a stroke cancels it and drops the records of the old
    // contents.
    core.press(TPenInput(40, 40, 1, -1, kPointerMouseLeft));
    core.move(TPenInput(50, 60, 1, -1, kPointerMouseLeft));
    core.document()->setLiquifyPending(true);
    ASSERT_TRUE(core.initDocument32(64, 64, 0));
    EXPECT_FALSE(core.isStroking());
    EXPECT_FALSE(core.canUndo());
    EXPECT_FALSE(core.document()->isLiquifyPending()) << "no layer is left to commit into";
    EXPECT_EQ(core.document()->layerAt(0)->grid32.getPixel(10, 10), 0u);
    core.release(TPenInput(50, 60, 1, -1, kPointerMouseLeft));
    EXPECT_EQ(core.history()->count(), 0);
}

// One view renders on another thread while strokes, undo and redo change
// the document through a second view of the slot: the shared lock keeps the
// render off the tiles being replaced (a ThreadSanitizer build checks it).
// The renders are made to overlap the edits: after each step, mid-stroke
// ones included, the editor waits for a render begun after that step, and
// what that render shows must be the document as the step left it.
TEST(CanvasCoreLifeTest, SecondViewRendersWhileTheFirstEdits)
{
    test::CCanvasServices app;
    CCanvasCore editor(&app);
    ASSERT_TRUE(editor.initDocument32(256, 256, 0));
    editor.setViewSize(256, 256);
    editor.setClock([] { return 100000u; }); // past the mouse guard
    CCanvasCore watcher(&app, editor.slot());
    watcher.setViewSize(160, 120);
    // The whole document at half size: every stroke shows.
    watcher.view()->transform()->setZoom(0.5);
    watcher.view()->centerOn(128, 120);
    constexpr int kStrokes = 8;
    // Where stroke i passes (its sixth sample), on the watcher's screen.
    std::vector<TPointD> probes;
    for (int i = 0; i < kStrokes; ++i)
        probes.push_back(watcher.view()->canvasToScreen(120.5, 20 + 25 * i + 5.5));

    // The step the editor has finished, and per render begun after step s
    // the probe pixels it showed; the editor waits on renderedStep.
    std::atomic<int> step{0};
    std::atomic<int> renderedStep{-1};
    std::atomic<bool> stop{false};
    std::mutex seenMutex;
    std::map<int, std::vector<uint32_t>> seen; // first render after each step
    std::thread renderer([&] {
        while (!stop.load()) {
            const int begun = step.load();
            watcher.view()->updateViewDirty();
            std::vector<uint32_t> pixels;
            {
                CDirtyListLocker lock(watcher.view()->dirtyMutex());
                for (const TPointD& p : probes)
                    pixels.push_back(watcher.view()->screenImage().getPixel(int(p.x), int(p.y)));
            }
            {
                std::lock_guard<std::mutex> lock(seenMutex);
                seen.emplace(begun, pixels);
            }
            renderedStep.store(begun);
        }
    });
    // Ends a step and returns the probes of a render begun after it.
    auto rendered = [&] {
        const int s = step.fetch_add(1) + 1;
        test::waitUntil([&] { return renderedStep.load() >= s; });
        std::lock_guard<std::mutex> lock(seenMutex);
        return seen.at(s);
    };
    const std::vector<uint32_t> blank = rendered();
    for (int i = 0; i < kStrokes; ++i) {
        SCOPED_TRACE(i);
        const double y = 20 + 25 * i;
        editor.press(TPenInput(20, y, 1, -1, kPointerMouseLeft));
        for (int k = 1; k <= 10; ++k) {
            editor.move(TPenInput(20 + 20 * k, y + k, 1, -1, kPointerMouseLeft));
            if (k == 3)
                (void)rendered(); // a render in the middle of the stroke
        }
        editor.release(TPenInput(220, y + 10, 1, -1, kPointerMouseLeft));
        // Stroke i shows after it ends, not after its undo, and again after
        // the redo; the strokes after it never show yet.
        const bool inked[3] = {true, false, true};
        for (int phase = 0; phase < 3; ++phase) {
            if (phase == 1) {
                EXPECT_NE(editor.undo(), 0u);
            } else if (phase == 2) {
                EXPECT_NE(editor.redo(), 0u);
            }
            const std::vector<uint32_t> shown = rendered();
            for (int j = 0; j < kStrokes; ++j) {
                const bool ink = j < i || (j == i && inked[phase]);
                EXPECT_EQ(shown[size_t(j)] != blank[size_t(j)], ink) << "phase " << phase << " stroke " << j;
            }
        }
    }
    stop.store(true);
    renderer.join();
    EXPECT_EQ(editor.history()->count(), kStrokes);
    EXPECT_NE(editor.document()->layerAt(0)->grid32.getPixel(120, 25) >> 24, 0u);
}

// ---- Repaint hand-off

TEST_F(CanvasCoreTest, RepaintHandOffByCellsOrAtOnce)
{
    CCanvasView& view = *core->view();
    CImage32* screen = &view.screenImage();
    const bool oldSwitch = brushDirtyDebug();
    struct TCase {
        const char* name;
        bool dirtySwitch;
        bool stroke;
        std::vector<TRect> marks;
        std::vector<TRect> repaints;
    };
    const std::vector<TCase> cases = {
        {"three cells of a stroke, one by one", true, true,
         {TRect(10, 10, 5, 5), TRect(300, 10, 5, 5), TRect(10, 200, 5, 5)},
         {TRect(10, 10, 5, 5), TRect(300, 10, 5, 5), TRect(10, 200, 5, 5)}},
        {"a large stroke area at once", true, true, {TRect(0, 0, 600, 600)},
         {TRect(0, 0, 640, 640)}},
        {"no stroke: the dirty bounds at once", true, false,
         {TRect(10, 10, 5, 5), TRect(300, 10, 5, 5)}, {TRect(10, 10, 295, 5)}},
        {"switch off: the dirty bounds at once", false, true,
         {TRect(10, 10, 5, 5), TRect(300, 10, 5, 5)}, {TRect(10, 10, 295, 5)}},
    };
    core->setViewSize(1024, 768);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TRect ignored;
        (void)core->takeDirtyBounds(ignored, true);
        CFakeWindow window(*core);
        EXPECT_FALSE(core->paintToWidget(&window));
        EXPECT_TRUE(window.rects.empty());

        setBrushDirtyDebug(c.dirtySwitch);
        core->controller()->strokeTool()->strokeActive = c.stroke;
        for (const TRect& r : c.marks)
            view.markDirty(screen, r.x, r.y, r.width, r.height);
        EXPECT_TRUE(core->paintToWidget(&window));
        core->controller()->strokeTool()->strokeActive = false;
        EXPECT_EQ(window.rects, c.repaints);
        // The paint handler ran inside the repaint without locking again.
        EXPECT_EQ(window.painted, c.repaints);
        EXPECT_EQ(view.dirtyRegions().size(), 0);
        EXPECT_FALSE(core->paintToWidget(&window));
    }
    setBrushDirtyDebug(oldSwitch);
}

TEST_F(CanvasCoreTest, PaintOutsideTheHandOffDrawsTheScreen)
{
    core->setViewSize(64, 64);
    TRect bounds;
    EXPECT_TRUE(core->takeDirtyBounds(bounds, true));
    EXPECT_EQ(bounds, TRect(0, 0, 64, 64));
    EXPECT_FALSE(core->peekDirtyBounds(bounds));

    CImageView& screen = core->view()->screenImage();
    screen.fill(0xFF123456u);
    QImage target(64, 64, QImage::Format_RGB32);
    target.fill(0);
    {
        QPainter painter(&target);
        EXPECT_EQ(core->dirtyRectForPaint(painter, QRect(8, 8, 4, 4)), TRect(8, 8, 4, 4));
    }
    EXPECT_EQ(target.pixel(9, 9), 0xFF123456u);
    EXPECT_EQ(target.pixel(20, 20), 0xFF000000u);
}

TEST_F(CanvasCoreTest, BlendImageGoesOnlyIntoAnotherLayer)
{
    CMangaDoc& doc = *core->document();
    int pos = 0;
    ASSERT_NE(doc.addLayer32(pos, false, false), nullptr); // now current
    CImage32 image(4, 4);
    image.fill(0xFF00FF00u);
    const int current = doc.currentLayer()->id();
    const int other = doc.layerAt(0)->id();
    EXPECT_FALSE(core->blendImageIntoLayer(current, image, 10, 10));
    EXPECT_EQ(doc.currentLayer()->grid32.getPixel(11, 11), 0u);
    EXPECT_FALSE(core->blendImageIntoLayer(12345, image, 10, 10));
    EXPECT_TRUE(core->blendImageIntoLayer(other, image, 10, 10));
    EXPECT_EQ(doc.layerAt(0)->grid32.getPixel(11, 11), 0xFF00FF00u);
    EXPECT_EQ(doc.layerAt(0)->grid32.getPixel(14, 11), 0u);
}

// The idle outline refresh starts each frame without the debug points of
// the one before; lines stay for the paint to take until a release.
TEST_F(CanvasCoreTest, IdleRefreshAndReleaseEmptyTheDebugMarks)
{
    clearDebugOverlay();
    debugOverlayAddPoint(5, 5, 0xFFFF0000u);
    debugOverlayAddLine(1, 1, 9, 9);
    const size_t lines = debugOverlay().lines.size();
    ASSERT_GT(lines, 0u);
    (void)core->statusInfo();
    EXPECT_TRUE(debugOverlay().points.empty());
    EXPECT_EQ(debugOverlay().lines.size(), lines);
    // A release takes every mark of its drag with it.
    core->press(TPenInput(50, 50, 1.0));
    debugOverlayAddPoint(6, 6, 0xFFFF0000u);
    core->release(TPenInput(50, 50, 0.0));
    EXPECT_EQ(debugOverlay().lines.size() + debugOverlay().points.size(), 0u);
    clearDebugOverlay();
}

// ---- Document preview

TEST_F(CanvasCoreTest, PreviewCacheKeysOnChangesSizeAndMirror)
{
    CMangaDoc& doc = *core->document();
    doc.layerAt(0)->grid32.setPixel(0, 0, 0xFFFF0000u);
    const CImage32& first = core->previewFor(128, 128);
    EXPECT_EQ(first.width, 128);
    EXPECT_DOUBLE_EQ(core->previewScale(), 0.5);
    const uint32_t before = first.getPixel(0, 0);

    // Unchanged document: the cached image, even though pixels moved.
    doc.layerAt(0)->grid32.setPixel(0, 0, 0xFF0000FFu);
    doc.layerAt(0)->grid32.setPixel(1, 0, 0xFF0000FFu);
    doc.layerAt(0)->grid32.setPixel(0, 1, 0xFF0000FFu);
    doc.layerAt(0)->grid32.setPixel(1, 1, 0xFF0000FFu);
    EXPECT_EQ(core->previewFor(128, 128).getPixel(0, 0), before);
    // Another size is another image.
    EXPECT_EQ(core->previewFor(64, 64).width, 64);
    EXPECT_EQ(core->previewFor(256, 256).width, 256);
    EXPECT_EQ(core->previewFor(256, 256).getPixel(0, 0), 0xFF0000FFu);
    // A change re-renders.
    doc.incChangeCount();
    EXPECT_NE(core->previewFor(128, 128).getPixel(0, 0), before);

    // The mirror flag counts when the view is mirrored.
    transform().setMirrored(true);
    EXPECT_EQ(core->renderPreview(256, 256, true, true).getPixel(255, 0), 0xFF0000FFu);
    EXPECT_EQ(core->renderPreview(256, 256, false, true).getPixel(0, 0), 0xFF0000FFu);
}

// ---- Pointer entry

TEST_F(CanvasCoreTest, MouseStrokeReachesTheController)
{
    EXPECT_EQ(core->press(TPenInput(50, 50, 1, -1, kPointerMouseLeft)), 0u);
    EXPECT_EQ(core->pressCounter(), 1);
    EXPECT_TRUE(core->isPointerDown());
    EXPECT_TRUE(stroking());
    core->move(TPenInput(60, 55, 1, -1, kPointerMouseLeft));
    core->move(TPenInput(70, 60, 1, -1, kPointerMouseLeft));
    EXPECT_DOUBLE_EQ(core->controller()->pointerTool()->pointerScreen.x, 70);
    core->release(TPenInput(70, 60, 1, -1, kPointerMouseLeft));
    EXPECT_EQ(core->pressCounter(), 0);
    EXPECT_FALSE(core->isPointerDown());
    EXPECT_FALSE(stroking());
    EXPECT_EQ(core->touchPointCount(), 0);
    EXPECT_TRUE(core->canUndo());
    core->doubleClick(TToolModifiers());
    EXPECT_TRUE(core->controller()->pointerTool()->doubleClickPending);
    // A release of an id that is not down does nothing.
    EXPECT_EQ(core->release(TPenInput(1, 1, 0, 7, kPointerTouch)), 0u);
    EXPECT_EQ(core->pressCounter(), 0);
}

// A liquify stroke as a painter makes it: a push across a black stripe
// bends it under the stroke ("Liquify"), the next press of another tool
// commits the pending liquify ("Liquify Done", before its own stroke), and
// undo takes the two steps back one by one to the straight stripe; redo
// bends it again.
TEST_F(CanvasCoreTest, LiquifyStrokeIsCommittedByTheNextToolAndUndoneStepByStep)
{
    CMangaDoc& doc = *core->document();
    CMangaLayer& layer = *doc.layerAt(0);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            layer.grid32.setPixel(x, y, x >= 96 && x < 104 ? 0xFF000000u : 0xFFFFFFFFu);
    layer.updateCache(false);
    doc.refreshCompositeCache();
    const CImageTile32 straight = layer.grid32;
    // The mean x of the stripe's pixels in row y.
    const auto stripeAt = [&layer](int y) {
        double sum = 0.0;
        int n = 0;
        for (int x = 0; x < 256; ++x)
            if ((layer.grid32.getPixel(x, y) & 0xFF) < 128) {
                sum += x;
                ++n;
            }
        return n ? sum / n : -1.0;
    };
    const auto screenOf = [this](double x, double y, int pressKind) {
        double sx = 0.0, sy = 0.0;
        transform().canvasToScreen(x, y, sx, sy);
        const TPenInput input(sx, sy, 1, -1, kPointerMouseLeft);
        if (pressKind == 0)
            (void)core->press(input);
        else if (pressKind == 1)
            core->move(input);
        else
            (void)core->release(input);
    };
    const auto stroke = [&](double x0, double y, double x1) {
        screenOf(x0, y, 0);
        for (int i = 1; i <= 20; ++i)
            screenOf(x0 + (x1 - x0) * i / 20, y, 1);
        screenOf(x1, y, 2);
    };

    CPaintState& paint = *doc.paintState();
    doc.toolState()->setLiquify();
    paint.setStrokeBrush(&paint.liquifyBrush);
    paint.setLiquifyOptions(false, 80);
    paint.liquifyBrush.options.liquifyMode = 2; // push
    paint.liquifyBrush.setRadius(24.0, true);
    stroke(70, 128, 150);
    EXPECT_GT(stripeAt(128), 99.5 + 4.0) << "the stripe follows the push";
    EXPECT_LT(stripeAt(128), 99.5 + 40.0);
    EXPECT_DOUBLE_EQ(stripeAt(10), 99.5);
    ASSERT_NE(core->history()->lastEntry(), nullptr);
    EXPECT_EQ(core->history()->lastEntry()->name, "Liquify");
    EXPECT_TRUE(doc.isLiquifyPending());
    const CImageTile32 bent = layer.grid32;

    // The brush's stroke far below commits the liquify first.
    doc.toolState()->setBrush();
    paint.setStrokeBrush(&paint.mainBrush);
    stroke(20, 240, 60);
    EXPECT_FALSE(doc.isLiquifyPending());
    EXPECT_FALSE(doc.strokeBuffers().displacement64.hasContent()) << "the displacement is dropped";
    EXPECT_EQ(core->history()->count(), 3);
    EXPECT_GT(stripeAt(128), 99.5 + 4.0) << "the commit keeps the bent stripe";

    int type = -1;
    EXPECT_NE(core->undoInto(&type), 0u); // the brush stroke
    EXPECT_NE(type, int(kUndoLiquifyDone));
    ASSERT_NE(core->history()->lastEntry(), nullptr);
    EXPECT_EQ(core->history()->lastEntry()->name, "Liquify Done");
    EXPECT_NE(core->undoInto(&type), 0u);
    EXPECT_EQ(type, int(kUndoLiquifyDone));
    EXPECT_TRUE(test::samePixels(layer.grid32, bent));
    EXPECT_NE(core->undoInto(&type), 0u);
    EXPECT_EQ(type, int(kUndoLiquify));
    EXPECT_TRUE(test::samePixels(layer.grid32, straight)) << "undo straightens the stripe";
    EXPECT_NE(core->redoInto(&type), 0u);
    EXPECT_EQ(type, int(kUndoLiquify));
    EXPECT_TRUE(test::samePixels(layer.grid32, bent)) << "redo bends it again";
}

TEST_F(CanvasCoreTest, HoverMoveUpdatesThePointerWithoutAPress)
{
    core->move(TPenInput(33, 44, 0, -1, kPointerMouseLeft));
    EXPECT_DOUBLE_EQ(core->controller()->pointerTool()->pointerScreen.x, 33);
    EXPECT_FALSE(core->isPointerDown());
    EXPECT_FALSE(stroking());
}

TEST_F(CanvasCoreTest, MouseGuardAfterTouchAndPenReleases)
{
    struct TCase {
        const char* name;
        int releasedType; // -1: none, the start of the clock
        uint32_t releaseAt;
        uint32_t pressAt;
        bool forwarded;
    };
    const std::vector<TCase> cases = {
        {"499 ms after a touch", kPointerTouch, 1000, 1499, false},
        {"500 ms after a touch", kPointerTouch, 1000, 1500, true},
        {"499 ms after a pen", kPointerPen, 1000, 1499, false},
        {"500 ms after a pen", kPointerPen, 1000, 1500, true},
        {"within 500 ms of the start", -1, 0, 499, false},
        {"500 ms after the start", -1, 0, 500, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::CCanvasServices app;
        app.singleTouch = false; // the touch itself forwards nothing
        CCanvasCore core(&app);
        ASSERT_TRUE(core.initDocument32(64, 64, 0));
        core.setViewSize(64, 64);
        uint32_t clock = c.releaseAt;
        core.setClock([&clock] { return clock; });
        if (c.releasedType >= 0) {
            core.press(TPenInput(5, 5, 1, 3, c.releasedType));
            core.release(TPenInput(5, 5, 1, 3, c.releasedType));
        }
        clock = c.pressAt;
        core.press(TPenInput(10, 10, 1, -1, kPointerMouseLeft));
        EXPECT_EQ(core.pressCounter(), c.forwarded ? 1 : 0);
        EXPECT_EQ(core.touchPointCount(), c.forwarded ? 1 : 0);
        core.release(TPenInput(10, 10, 1, -1, kPointerMouseLeft));
    }
}

TEST_F(CanvasCoreTest, PressesWhileAnotherPointerIsDown)
{
    // A touch is down: a mouse press is counted and dropped, a pen press
    // dropped.
    app.singleTouch = false;
    core->press(TPenInput(20, 20, 1, 5, kPointerTouch));
    EXPECT_EQ(core->pressCounter(), 0); // single-touch painting off: nothing forwarded
    EXPECT_EQ(core->touchPointCount(), 1);
    EXPECT_EQ(core->press(TPenInput(30, 30, 1, -1, kPointerMouseLeft)), 0u);
    EXPECT_EQ(core->mouseEventCounter(), 1);
    core->press(TPenInput(30, 30, 1, -1, kPointerPen));
    EXPECT_EQ(core->touchPointCount(), 1);
    core->release(TPenInput(20, 20, 1, 5, kPointerTouch));

    // A pen is down: nothing else presses.
    clock += 1000;
    core->press(TPenInput(40, 40, 1, -1, kPointerPen));
    EXPECT_EQ(core->pressCounter(), 1);
    core->press(TPenInput(50, 50, 1, 6, kPointerTouch));
    EXPECT_EQ(core->touchPointCount(), 1);
    EXPECT_FALSE(core->isPinchActive());
    core->release(TPenInput(40, 40, 1, -1, kPointerPen));
    EXPECT_EQ(core->pressCounter(), 0);
}

TEST_F(CanvasCoreTest, SecondTouchDuringAStrokeCancelsItAndStartsAPinch)
{
    core->press(TPenInput(100, 100, 1, 1, kPointerTouch));
    core->move(TPenInput(110, 100, 1, 1, kPointerTouch));
    ASSERT_TRUE(stroking());
    core->press(TPenInput(200, 100, 1, 2, kPointerTouch));
    EXPECT_EQ(core->eventCounter(), 1);
    EXPECT_FALSE(stroking());
    EXPECT_TRUE(core->isPinchActive());
    EXPECT_TRUE(core->isMultiTouch());
    core->release(TPenInput(200, 100, 1, 2, kPointerTouch));
    core->release(TPenInput(110, 100, 1, 1, kPointerTouch));
    EXPECT_EQ(core->touchPointCount(), 0);
}

TEST_F(CanvasCoreTest, PinchApartDoublesTheZoomAboutTheFingers)
{
    app.singleTouch = false;
    placeFingers(true, 200, 150, 20, 0);
    double cx, cy;
    core->view()->screenToCanvas(200, 150, cx, cy);
    // Apart to twice the distance, the centre moved by (10, 6).
    placeFingers(false, 210, 156, 40, 0);
    EXPECT_DOUBLE_EQ(core->pinchScale(), 2.0);
    EXPECT_DOUBLE_EQ(transform().zoom(), 1.0); // the live redraw keeps the stored view
    core->release(TPenInput(250, 156, 1, 1, kPointerTouch));
    EXPECT_FALSE(core->isPinchActive());
    EXPECT_DOUBLE_EQ(transform().zoom(), 2.0);
    double x, y;
    core->view()->screenToCanvas(210, 156, x, y);
    EXPECT_NEAR(x, cx, 1e-9);
    EXPECT_NEAR(y, cy, 1e-9);
    core->release(TPenInput(170, 156, 1, 2, kPointerTouch));
    EXPECT_DOUBLE_EQ(transform().zoom(), 2.0);
}

TEST_F(CanvasCoreTest, PinchRotationSnapsAndWraps)
{
    struct TCase {
        const char* name;
        bool rotate;
        double turnDegrees; // change of the angle of the line from finger 2 to finger 1
        double rotationDegrees;
    };
    const std::vector<TCase> cases = {
        {"2 degrees less snaps to upright", true, -2, 0},
        {"10 degrees less", true, -10, 10},
        {"10 degrees more wraps", true, 10, 350},
        {"rotation off zooms only", false, -10, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        app.singleTouch = false;
        app.multiRotate = c.rotate;
        transform().setRotation(0);
        placeFingers(true, 200, 150, 50, 30);
        placeFingers(false, 200, 150, 50, 30 + c.turnDegrees);
        core->release(TPenInput(0, 0, 1, 1, kPointerTouch));
        core->release(TPenInput(0, 0, 1, 2, kPointerTouch));
        EXPECT_NEAR(transform().rotation() * 180.0 / kPi, c.rotationDegrees, 1e-9);
        EXPECT_NEAR(transform().zoom(), 1.0, 1e-12);
    }
}

TEST_F(CanvasCoreTest, CancelEmptiesThePointersAndForgetsThePinch)
{
    app.singleTouch = false;
    placeFingers(true, 200, 150, 20, 0);
    placeFingers(false, 200, 150, 40, 0);
    ASSERT_TRUE(core->isPinchActive());
    core->cancelDrag();
    EXPECT_EQ(core->touchPointCount(), 0);
    EXPECT_EQ(core->pressCounter(), 0);
    EXPECT_FALSE(core->isPinchActive());
    EXPECT_DOUBLE_EQ(core->pinchScale(), 1.0);
    // The next single touch does not apply the old factors.
    core->press(TPenInput(10, 10, 1, 9, kPointerTouch));
    core->release(TPenInput(10, 10, 1, 9, kPointerTouch));
    EXPECT_DOUBLE_EQ(transform().zoom(), 1.0);

    // A stroke cut off by the cancel does not stay open.
    app.singleTouch = true;
    clock += 1000;
    core->press(TPenInput(50, 50, 1, -1, kPointerMouseLeft));
    core->move(TPenInput(80, 50, 1, -1, kPointerMouseLeft));
    ASSERT_TRUE(stroking());
    core->cancelDrag();
    EXPECT_FALSE(stroking());
    EXPECT_FALSE(core->isPointerDown());
}

TEST(CanvasCoreWheelTest, WheelStepsOncePerCrossing)
{
    struct TCase {
        const char* name;
        std::vector<int> deltas;
        int stepsIn;
        int stepsOut;
        int accumulator;
    };
    const std::vector<TCase> cases = {
        {"60 and 60 give one step out", {60, 60}, 0, 1, 0},
        {"240 gives one step, not two", {240}, 0, 1, 0},
        {"-120 then 60", {-120, 60}, 1, 0, 60},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::CCanvasServices app;
        CCanvasCore core(&app);
        ASSERT_TRUE(core.initDocument32(256, 256, 0));
        core.setViewSize(400, 300);
        const CViewTransform& t = *core.view()->transform();
        int index = 0;
        bool exact = false;
        t.findZoomStep(1.0, index, exact);
        ASSERT_TRUE(exact);
        for (int d : c.deltas)
            core.wheelZoomAt(200, 150, d);
        EXPECT_DOUBLE_EQ(t.zoom(), t.zoomStep(index + c.stepsIn - c.stepsOut));
        EXPECT_EQ(core.wheelAccumulator(), c.accumulator);
    }
}

// A wheel step tells the window to follow the new zoom with its scroll
// bars, the navigator and the brush control; a crossing not yet reached
// tells nothing.
TEST(CanvasCoreWheelTest, AStepAsksForTheScrollBarsNavigatorAndBrushControl)
{
    test::CCanvasServices app;
    CCanvasCore core(&app);
    ASSERT_TRUE(core.initDocument32(256, 256, 0));
    core.setViewSize(400, 300);
    EXPECT_EQ(core.wheelZoomAt(200, 150, 60), 0u);
    EXPECT_EQ(core.wheelZoomAt(200, 150, 60),
              update_flag::CHILD_SCROLL | update_flag::NAVI | update_flag::BRUSHCONTROL);
    EXPECT_EQ(core.wheelZoom(-120),
              update_flag::CHILD_SCROLL | update_flag::NAVI | update_flag::BRUSHCONTROL);
}

TEST(CanvasCoreSettingsTest, TouchOptionsRoundTripWithTheirDefaults)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QSettings file(dir.filePath("Config.ini"), QSettings::IniFormat);
    TCanvasTouchOptions options;
    options.singleTouchPaint = false;
    options.multiTouchRotate = false;
    CCanvasSettings canvas;
    canvas.rotateSnap = 0;
    loadCanvasTouchSettings(file, options, canvas);
    EXPECT_TRUE(options.singleTouchPaint);
    EXPECT_TRUE(options.multiTouchRotate);
    EXPECT_EQ(canvas.rotateSnap, 1);

    options.multiTouchRotate = false;
    canvas.rotateSnap = 0;
    saveCanvasTouchSettings(file, options, canvas);
    EXPECT_EQ(file.value("env/multiTouchRotate").toBool(), false);
    TCanvasTouchOptions loaded;
    CCanvasSettings loadedCanvas;
    loadCanvasTouchSettings(file, loaded, loadedCanvas);
    EXPECT_TRUE(loaded.singleTouchPaint);
    EXPECT_FALSE(loaded.multiTouchRotate);
    EXPECT_EQ(loadedCanvas.rotateSnap, 0);
}

} // namespace
} // namespace vemo
