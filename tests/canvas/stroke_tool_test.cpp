// The stroke tool driven directly (no controller): strokes land in the
// target's grid in target coordinates, refused strokes never start, and the
// per-stroke set-up follows the brush, the paint state and the keys.
#include "canvas/stroke_tool.h"

#include "_manga/canvas_settings.h"
#include "_manga/doc_builder.h"
#include "_manga/snap_state.h"
#include "_manga/tool_state.h"
#include "brush/paint_state.h"
#include "brush/pen_stroke.h"
#include "canvas/canvas_view.h"
#include "canvas/manga_event.h"
#include "canvas/modifier_keys.h"
#include "canvas/pointer_tool.h"
#include "core/key_state.h"
#include "history/undo_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vemo;
using namespace vemo::test;

namespace {

// A host whose pointer, drag state and transform the test sets.
class CTestHost : public CStrokeToolHost {
public:
    using CStrokeToolHost::CStrokeToolHost;
    bool isPointerDown() const override { return pointerDown; }
    int pointerDragState() const override { return dragState; }
    bool isTransformActive() const override { return transformActive; }
    void redrawRect(const TRect& rect, bool overlayPass) override
    {
        (overlayPass ? finalRedraws : strokeRedraws).push_back(rect);
    }

    bool pointerDown = true;
    int dragState = 1;
    bool transformActive = false;
    std::vector<TRect> strokeRedraws;
    std::vector<TRect> finalRedraws;
};

// One layer (with the given flags), the brush tool with the pen brush of
// radius 6 and no smoothing.
struct TStrokeSetup {
    explicit TStrokeSetup(const TLayerSpec& layerSpec, int w = 256, int h = 256)
        : doc({layerSpec}, w, h), history(doc.doc.get()), host(doc.doc.get(), &history), tool(&host),
          paint(doc.parts.paintState)
    {
        paint.setStrokeBrush(&paint.mainBrush);
        paint.mainBrush.setRadius(6.0, true);
        paint.brushCorrection = 0;
        doc.parts.toolState.setBrush();
    }

    void sample(double x, double y, double pressure = 1.0)
    {
        TPenSample s;
        s.set(x, y, pressure, 1.0, 0);
        tool.processSample(s, false, true);
    }
    // A straight drag in steps of about 4 pixels, then the release.
    void stroke(double x0, double y0, double x1, double y1)
    {
        const int n = 1 + int(std::max(std::abs(x1 - x0), std::abs(y1 - y0)) / 4.0);
        for (int i = 0; i <= n; ++i)
            sample(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n);
        TPenSample s;
        s.set(x1, y1, 1.0, 1.0, 0);
        (void)tool.finishStroke(s);
    }

    CTestDoc doc;
    CMangaUndo history;
    CTestHost host;
    CStrokeTool tool;
    CPaintState& paint;
};

// The bounds of the pixels that differ between two grids; null when none.
template <class T>
TRect changedBounds(const CImageTile<T, 128>& a, const CImageTile<T, 128>& b)
{
    TRect r;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.getPixel(x, y) != b.getPixel(x, y))
                r.unitePoint(x, y);
    return r;
}

bool containsRect(const TRect& outer, const TRect& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right()
           && inner.bottom() <= outer.bottom();
}

// The dot pen paints its brush: a line one pixel wide, every pixel of it
// the full colour and none beside it, whatever the list's brush was.
TEST(StrokeTool, TheDotPenDrawsAnAliasedLineOnePixelWide)
{
    CTestDoc doc({{k32, kTopLevel, kCurrent}});
    CMangaUndo history(&*doc);
    CCanvasView view(&*doc);
    view.resize(doc->width(), doc->height());
    CMangaEvent controller(&view, &history, doc->paintState(), nullptr);
    CPaintState& paint = *doc->paintState();
    doc->toolState()->setDot();
    paint.mainBrush.setRadius(20.0, true);
    paint.setDotPenOptions(0, 255, false);
    applyBrushForTool(paint, *doc->toolState(), &paint.mainBrush);
    controller.pointerPress(kButtonPrimary, TPenInput(30, 40, 1.0));
    for (int x = 34; x <= 150; x += 4)
        controller.pointerDrag(kButtonPrimary, TPenInput(x, 40, 1.0));
    controller.pointerRelease(kButtonPrimary, TPenInput(150, 40, 0.0));
    int inked = 0;
    int partial = 0;
    for (int y = 30; y <= 50; ++y)
        for (int x = 20; x <= 160; ++x) {
            const uint32_t a = doc.layer(0).grid32.getPixel(x, y) >> 24;
            inked += a == 255 ? 1 : 0;
            partial += a > 0 && a < 255 ? 1 : 0;
        }
    EXPECT_EQ(partial, 0);
    EXPECT_GE(inked, 110);
    EXPECT_LE(inked, 125);
}

} // namespace

// A brush stroke changes the layer along its path and nowhere else; the
// view is redrawn without the overlay while drawing.
TEST(StrokeTool, BrushStrokeDrawsAlongItsPath)
{
    TStrokeSetup s({k32, kTopLevel, kCurrent});
    const CImageTile32 before = s.doc.layer(0).grid32;
    s.stroke(40, 60, 180, 60);
    const TRect changed = changedBounds(before, s.doc.layer(0).grid32);
    ASSERT_FALSE(changed.isNull());
    EXPECT_TRUE(containsRect(TRect(40 - 8, 60 - 8, 140 + 17, 17), changed)) << show(changed);
    EXPECT_TRUE(changed.contains(41, 60) && changed.contains(179, 60)) << show(changed);
    EXPECT_EQ(s.doc.layer(0).grid32.getPixel(110, 60) >> 24, 255u);
    EXPECT_FALSE(s.tool.strokeActive);
    ASSERT_FALSE(s.host.strokeRedraws.empty());
    for (const TRect& r : s.host.strokeRedraws)
        EXPECT_TRUE(containsRect(TRect(0, 0, 256, 256), intersectRects(r, TRect(256, 256))));
}

// Samples reach the engine in target coordinates: minus the layer offset,
// or the mask offset while the mask is edited.
TEST(StrokeTool, SamplesAreTakenIntoTargetCoordinates)
{
    {
        TStrokeSetup s({k8, kTopLevel, kCurrent});
        s.doc.layer(0).setOffset(30, 20);
        s.stroke(100, 100, 101, 100);
        EXPECT_GT(s.doc.layer(0).grid8.getPixel(70, 80), 0);
        EXPECT_EQ(s.doc.layer(0).grid8.getPixel(100, 100), 0);
        // The redraw is in document coordinates.
        ASSERT_FALSE(s.host.strokeRedraws.empty());
        EXPECT_TRUE(s.host.strokeRedraws.front().contains(100, 100));
    }
    {
        TStrokeSetup s({k32, kTopLevel, kCurrent | kMaskEdit});
        s.doc.layer(0).mask()->setOffset(16, 8);
        const CImageTile32 layerBefore = s.doc.layer(0).grid32;
        s.stroke(100, 100, 101, 100);
        EXPECT_GT(s.doc.layer(0).mask()->image.getPixel(84, 92), 0);
        EXPECT_EQ(s.doc.layer(0).mask()->image.getPixel(100, 100), 0);
        EXPECT_TRUE(changedBounds(layerBefore, s.doc.layer(0).grid32).isNull());
    }
}

// Each depth is drawn by its own target: 64-, 8- and 1-bit layers take
// the stroke in their own grid.
TEST(StrokeTool, StrokesOnEveryDrawnDepth)
{
    {
        TStrokeSetup s({k64, kTopLevel, kCurrent});
        s.stroke(50, 50, 90, 50);
        EXPECT_GT(s.doc.layer(0).grid64.getPixel(70, 50) >> 48, 0u);
        EXPECT_EQ(s.doc.layer(0).grid64.getPixel(70, 90), 0u);
    }
    {
        TStrokeSetup s({k1, kTopLevel, kCurrent});
        s.stroke(50, 50, 90, 50);
        EXPECT_EQ(s.doc.layer(0).grid1.getPixel(70, 50), 1);
        EXPECT_EQ(s.doc.layer(0).grid1.getPixel(70, 90), 0);
    }
    {
        // 16-bit layers take no strokes.
        TStrokeSetup s({k16, kTopLevel, kCurrent});
        const CImageTile16 before = s.doc.layer(0).grid16;
        s.stroke(50, 50, 90, 50);
        EXPECT_TRUE(changedBounds(before, s.doc.layer(0).grid16).isNull());
        EXPECT_FALSE(s.tool.strokeActive);
    }
}

// Why a stroke cannot start, and that a refused stroke changes nothing.
TEST(StrokeTool, BlockReasons)
{
    struct TCase {
        const char* what;
        TLayerSpec layer;
        int brushKind;
        bool eraser;
        int reason;
    };
    const TCase cases[] = {
        {"visible 32-bit", {k32, kTopLevel, kCurrent}, 0, false, 0},
        {"hidden", {k32, kTopLevel, kCurrent | kHidden}, 0, false, 1},
        {"locked", {k32, kTopLevel, kCurrent | kLocked}, 0, false, 2},
        {"watercolour on 1 bit", {k1, kTopLevel, kCurrent}, 2, false, 4},
        {"blur on 1 bit", {k1, kTopLevel, kCurrent}, 7, false, 4},
        {"airbrush on 1 bit", {k1, kTopLevel, kCurrent}, 1, false, 0},
        {"blur on a mask", {k32, kTopLevel, kCurrent | kMaskEdit}, 7, false, 4},
        {"edge pen on a mask", {k32, kTopLevel, kCurrent | kMaskEdit}, 5, false, 0},
        {"eraser skips the kind test", {k1, kTopLevel, kCurrent}, 2, true, 0},
    };
    for (const TCase& c : cases) {
        TStrokeSetup s(c.layer);
        s.paint.mainBrush.type = c.brushKind;
        if (c.eraser)
            s.doc.parts.toolState.setEraser();
        EXPECT_EQ(s.tool.strokeBlockReason(), c.reason) << c.what;
        EXPECT_EQ(s.tool.isStrokeAllowed(), c.reason == 0) << c.what;
        if (c.reason != 0) {
            s.sample(60, 60);
            EXPECT_FALSE(s.tool.strokeActive) << c.what;
            EXPECT_EQ(s.paint.stroke().count(), 0) << c.what;
        }
    }
    TStrokeSetup pen({kPen, kTopLevel, kCurrent});
    pen.doc.layer(0).penStrokes().setNeedsRebuild(true);
    EXPECT_EQ(pen.tool.strokeBlockReason(), 3);
}

// Without the pointer down a sample is dropped unless forced.
TEST(StrokeTool, SamplesNeedThePointerDownUnlessForced)
{
    TStrokeSetup s({k32, kTopLevel, kCurrent});
    s.host.pointerDown = false;
    TPenSample p;
    p.set(60, 60, 1.0, 1.0, 0);
    s.tool.processSample(p, false, true);
    EXPECT_FALSE(s.tool.strokeActive);
    s.tool.processSample(p, true, true);
    EXPECT_TRUE(s.tool.strokeActive);
    EXPECT_EQ(s.tool.acceptedSamples.size(), 1u);
}

// The first sample's pressure and the speed carried in `extra`.
TEST(StrokeTool, FirstSamplePressureAndSpeed)
{
    {
        TStrokeSetup s({k32, kTopLevel, kCurrent});
        s.paint.pointerPenInput = true;
        s.sample(10, 10, 0.8);
        s.sample(25, 10, 0.8); // 15 screen pixels on: half the divisor of 30
        s.sample(70, 10, 0.8); // 45 pixels: more than the divisor
        ASSERT_EQ(s.tool.acceptedSamples.size(), 3u);
        EXPECT_DOUBLE_EQ(s.tool.acceptedSamples[0].pressure, 0.8 * 0.35);
        EXPECT_DOUBLE_EQ(s.tool.acceptedSamples[1].pressure, 0.8);
        EXPECT_DOUBLE_EQ(s.tool.acceptedSamples[0].extra, 0.0);
        EXPECT_DOUBLE_EQ(s.tool.acceptedSamples[1].extra, 0.5);
        EXPECT_DOUBLE_EQ(s.tool.acceptedSamples[2].extra, 1.0);
    }
    {
        TStrokeSetup s({k32, kTopLevel, kCurrent});
        s.paint.brushBothZero = true;
        s.sample(10, 10, 0.8);
        s.sample(12, 10, 0.8);
        ASSERT_EQ(s.tool.acceptedSamples.size(), 2u);
        EXPECT_DOUBLE_EQ(s.tool.acceptedSamples[0].pressure, 0.0);
        EXPECT_DOUBLE_EQ(s.tool.acceptedSamples[1].pressure, 0.8);
    }
}

// The engine's kind and erase mode and the stroke's colours at the start.
TEST(StrokeTool, EngineAndColourSetUp)
{
    TStrokeSetup s({k32, kTopLevel, kCurrent});
    CStrokeEngine& engine = s.paint.engine;
    CBrushInfo& brush = s.paint.mainBrush;

    EXPECT_TRUE(s.tool.configureEngine(engine, false));
    EXPECT_EQ(engine.kind(), kBrushKindPen);
    EXPECT_EQ(engine.eraseMode(), 0);
    // The pen's eraser end erases.
    (void)s.tool.configureEngine(engine, true);
    EXPECT_EQ(engine.eraseMode(), 1);
    // An erasing smudge brush draws as the eraser.
    brush.type = kBrushKindBlur;
    s.paint.foreTransparent = true;
    (void)s.tool.configureEngine(engine, false);
    EXPECT_EQ(engine.kind(), kBrushKindEraser);
    EXPECT_EQ(engine.eraseMode(), 1);
    s.paint.foreTransparent = false;
    brush.type = kBrushKindPen;

    // Z alone erases; Z with another key does not.
    CKeyHistory keys;
    CModifierKeys modifiers;
    modifiers.setTracker(&keys);
    s.host.setModifierKeys(&modifiers);
    ASSERT_TRUE(keys.keyDown(90));
    (void)s.tool.configureEngine(engine, false);
    EXPECT_EQ(engine.eraseMode(), 1);
    ASSERT_TRUE(keys.keyDown(16));
    (void)s.tool.configureEngine(engine, false);
    EXPECT_EQ(engine.eraseMode(), 0);

    // The brush's own colour and anti-aliasing, the dot pen's size.
    s.paint.setForeColor(0xFF112233u);
    TDabColor colour;
    s.tool.makeDabColor(colour, brush, s.paint, engine);
    EXPECT_EQ(colour.foreground, 0xFF112233u);
    EXPECT_DOUBLE_EQ(colour.radius, 6.0);
    brush.unified.stroke[0].uStrokeColor = CBrushStroke::kColorSpec;
    brush.unified.stroke[0].uStrokeColorSpec = 0xFF445566u;
    brush.unified.stroke[0].uAA = CBrushStroke::kAAOff;
    s.tool.makeDabColor(colour, brush, s.paint, engine);
    EXPECT_EQ(colour.foreground, 0xFF445566u);
    EXPECT_EQ(colour.antiAlias, 0);
    CBrushInfo& dot = s.paint.dotBrush;
    dot.options.dotSize = 3;
    s.tool.makeDabColor(colour, dot, s.paint, engine);
    EXPECT_DOUBLE_EQ(colour.radius, 3.0);

    // The selection pen paints black, the selection eraser white.
    s.doc.parts.canvasSettings.selectionPenMode = 1;
    s.tool.makeDabColor(colour, brush, s.paint, engine);
    EXPECT_EQ(colour.foreground, 0xFF000000u);
    s.doc.parts.canvasSettings.selectErase = 1;
    s.tool.makeDabColor(colour, brush, s.paint, engine);
    EXPECT_EQ(colour.foreground, 0xFFFFFFFFu);
}

// The smoothing window and the curve flag of a new stroke.
TEST(StrokeTool, StrokeSetUp)
{
    TStrokeSetup s({k32, kTopLevel, kCurrent});
    CPenStroke& stroke = s.paint.stroke();
    CBrushInfo& brush = s.paint.mainBrush;
    s.paint.brushCorrection = 5;
    brush.correction = -1;
    s.tool.setupStroke(stroke);
    EXPECT_EQ(stroke.windowSize(), 5);
    brush.correction = 2;
    s.tool.setEventInProximity(true); // the pen event's record says so
    s.tool.setupStroke(stroke);
    EXPECT_EQ(stroke.windowSize(), 3);
    s.tool.setEventInProximity(false);
    s.doc.parts.snapState.setSnapKind(CSnapState::kXY);
    s.tool.setupStroke(stroke);
    EXPECT_EQ(stroke.windowSize(), 0);
    s.doc.parts.snapState.setSnapKind(CSnapState::kOff);

    s.paint.strokeAverageMode = 0;
    s.tool.setupStroke(stroke);
    EXPECT_FALSE(stroke.isCurved());
    brush.interpolation = 2; // the brush's own choice wins
    s.tool.setupStroke(stroke);
    EXPECT_TRUE(stroke.isCurved());
}

// When pen events may go through the worker's queue.
TEST(StrokeTool, QueuedInputSupport)
{
    TStrokeSetup s({k32, kTopLevel, kCurrent});
    EXPECT_TRUE(s.tool.supportsQueuedInput());
    s.host.dragState = 4; // the middle button navigates
    EXPECT_FALSE(s.tool.supportsQueuedInput());
    s.host.dragState = 1;
    s.host.transformActive = true;
    EXPECT_FALSE(s.tool.supportsQueuedInput());
    s.host.transformActive = false;
    s.paint.brushShapeMode = CPaintState::kShapeLine;
    EXPECT_FALSE(s.tool.supportsQueuedInput());
    s.paint.brushShapeMode = CPaintState::kFreehand;
    s.doc.parts.toolState.setBucket();
    EXPECT_FALSE(s.tool.supportsQueuedInput());
    s.doc.parts.canvasSettings.selectionPenMode = 1;
    EXPECT_TRUE(s.tool.supportsQueuedInput());
    s.doc.parts.canvasSettings.selectionPenMode = 0;
    s.doc.parts.toolState.setBrush();
    s.doc.layer(0).setLocked(true);
    EXPECT_FALSE(s.tool.supportsQueuedInput());
}

// A stroke stops drawing once another layer is current: the shadows then
// hold that layer, not the stroke's.
TEST(StrokeTool, ChangedCurrentLayerStopsTheStroke)
{
    CTestDoc doc({{k32, kTopLevel, 0}, {k32, kTopLevel, kCurrent}});
    CMangaUndo history(doc.doc.get());
    CStrokeToolHost host(doc.doc.get(), &history);
    CStrokeTool tool(&host);
    doc.parts.paintState.setStrokeBrush(&doc.parts.paintState.mainBrush);
    TPenSample p;
    p.set(40, 40, 1.0, 1.0, 0);
    tool.processSample(p, false, true);
    ASSERT_TRUE(tool.strokeActive);
    doc->setCurrentLayer(0);
    const CImageTile32 before = doc.layer(0).grid32;
    p.set(120, 40, 1.0, 1.0, 0);
    tool.processSample(p, false, true);
    (void)tool.finishStroke(p);
    EXPECT_FALSE(tool.strokeActive);
    EXPECT_TRUE(changedBounds(before, doc.layer(0).grid32).isNull());
}

// Held keys that change a stroke keep it off the queue and name
// themselves in the held-keys text. The keys are those of the canvas's key
// history, not the system's.
TEST(StrokeTool, HeldKeysText)
{
    CFakeKeyState system;
    CKeyHistory keys;
    CModifierKeys held;
    held.setTracker(&keys);
    TStrokeSetup s({k32, kTopLevel, kCurrent});
    s.host.setModifierKeys(&held);
    system.press(VK_SHIFT);
    EXPECT_TRUE(s.tool.keysIdle());
    system.releaseAll();
    keys.keyDown(VK_SPACE);
    keys.keyDown(VK_SHIFT);
    EXPECT_FALSE(s.tool.keysIdle());
    EXPECT_EQ(s.host.heldKeysText(), L"[Space][Shift]");
    // Shift counts only for freehand strokes.
    s.paint.brushShapeMode = CPaintState::kShapeLine;
    EXPECT_FALSE(s.tool.keysIdle());
    EXPECT_EQ(s.host.heldKeysText(), L"[Space]");
    keys.clear();
    keys.keyDown('A');
    EXPECT_FALSE(s.tool.keysIdle());
    EXPECT_EQ(s.host.heldKeysText(), L"[A]");
    keys.clear();
    // On the curve ruler a press away from its path holds the stroke back,
    // without a text.
    s.doc.parts.snapState.setSnapKind(CSnapState::kCurve);
    s.doc.parts.snapState.pressNearCurve = false;
    s.host.setHeldKeysText(L"");
    EXPECT_FALSE(s.tool.keysIdle());
    EXPECT_EQ(s.host.heldKeysText(), L"");
}

// The controller's tool reaches the pointer tool, the history and the
// view through the controller: samples wait for the pointer, the stroke is
// recorded and redrawn, the held-keys text lands in the controller.
TEST(StrokeTool, ControllerToolWorksThroughTheController)
{
    CFakeKeyState keys;
    CTestDoc doc({{k32, kTopLevel, kCurrent}});
    CMangaUndo history(&*doc);
    CCanvasView view(&*doc);
    view.resize(doc->width(), doc->height());
    CMangaEvent controller(&view, &history, doc->paintState(), nullptr);
    CStrokeTool& tool = *controller.strokeTool();
    EXPECT_EQ(tool.controller(), &controller);
    doc->paintState()->setStrokeBrush(&doc->paintState()->mainBrush);

    TPenSample p;
    p.set(40, 40, 1.0, 1.0, 0);
    tool.processSample(p, false, true);
    EXPECT_FALSE(tool.strokeActive);
    controller.pointerTool()->setPointerDown(true);
    (void)view.takeScreenDirtyBounds();
    tool.processSample(p, false, true);
    p.set(120, 60, 1.0, 1.0, 0);
    tool.processSample(p, false, true);
    EXPECT_FALSE(view.takeScreenDirtyBounds().isNull());
    (void)tool.finishStroke(p);
    EXPECT_FALSE(tool.strokeActive);
    EXPECT_GT(doc.layer(0).grid32.getPixel(80, 50) >> 24, 0u);
    ASSERT_TRUE(history.lastEntry());
    EXPECT_EQ(history.lastEntry()->name, "Brush");

    controller.keyPress(VK_MENU);
    EXPECT_FALSE(tool.keysIdle());
    EXPECT_EQ(controller.heldKeysText, L"[Alt]");
}
