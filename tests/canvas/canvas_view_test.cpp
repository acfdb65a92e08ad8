#include "canvas/canvas_view.h"

#include "_manga/canvas_settings.h"
#include "_manga/doc_builder.h"
#include "canvas/filter_preview.h"
#include "canvas/screen_tile_cache.h"
#include "canvas/view_transform.h"
#include "core/parallel_for.h"
#include "objects/vector_object.h"
#include "history/history_refresh.h"
#include "render/view_cache.h"
#include "support/unity_id.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vemo {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

using test::CTestDoc;
using test::k32;
using test::kTopLevel;

constexpr double kPi = 3.14159265358979323846;

// One view state: zoom, rotation in degrees, mirror, scroll.
struct TViewState {
    double zoom;
    double degrees;
    bool mirror;
    double scrollX;
    double scrollY;
};

void applyState(CCanvasView& view, const TViewState& s)
{
    CViewTransform& t = *view.transform();
    t.setZoom(s.zoom);
    t.setRotation(s.degrees * kPi / 180.0);
    t.setMirrored(s.mirror);
    t.setScroll(s.scrollX, s.scrollY);
}

const TViewState kStates[] = {
    {1.0, 0.0, false, 0.0, 0.0},      {0.25, 0.0, false, 13.5, -7.0},
    {4.0, 30.0, false, -40.0, 22.0},  {1.5, 90.0, true, 5.0, 5.0},
    {0.665, 200.0, true, -100.0, 3.25}, {64.0, 359.9, false, 1000.0, -1000.0},
    {0.015625, 0.0, true, 2.0, 1.0},
};

// A 512 by 384 document with one opaque 32-bit layer of two colours (left
// and right half) and a 300 by 200 view rendered once.
struct TRenderedView {
    CTestDoc doc{{{k32, kTopLevel, 0}}, 512, 384};
    CCanvasView view{doc.doc.get()};

    TRenderedView()
    {
        doc->setCheckerBackground(false);
        fill(TRect(0, 0, 512, 384), 0xFF2040A0u);
        fill(TRect(256, 0, 256, 384), 0xFFA08020u);
        view.resize(300, 200);
        view.updateView();
        (void)view.takeScreenDirtyBounds();
    }
    // Pixels changed as an edit changes them, without telling the view.
    void fill(const TRect& r, uint32_t colour)
    {
        for (int y = r.y; y < r.bottom(); ++y)
            for (int x = r.x; x < r.right(); ++x)
                doc.layer(0).grid32.setPixel(x, y, colour);
        updateLayerCaches(doc.layer(0));
    }
    uint32_t screenAtCanvas(double x, double y)
    {
        const TPointD s = view.canvasToScreen(x, y);
        return view.screenImage().getPixel(int(std::floor(s.x)), int(std::floor(s.y)));
    }
};

// ---- Coordinates

TEST(CanvasViewCoordinates, MappingIsTheTransformOfTheDocumentAndItsInverse)
{
    CTestDoc doc({{k32, kTopLevel, 0}}, 512, 384);
    CCanvasView view(doc.doc.get());
    view.resize(300, 200);
    for (const TViewState& s : kStates) {
        SCOPED_TRACE(testing::Message() << "zoom " << s.zoom << " rotation " << s.degrees
                                        << " mirror " << s.mirror);
        applyState(view, s);
        const double zoom = view.transform()->zoom();
        const TPointD points[] = {{0, 0}, {511.5, 0.25}, {-30, 400}, {256, 192}, {1e4, -2e3}};
        for (const TPointD& p : points) {
            const TPointD sp = view.canvasToScreen(p.x, p.y);
            const TPointD back = view.screenToCanvas(sp.x, sp.y);
            EXPECT_NEAR(back.x, p.x, 1e-6);
            EXPECT_NEAR(back.y, p.y, 1e-6);
            // The transform's own mapping agrees with the view's.
            double tx = 0, ty = 0;
            view.transform()->canvasToScreen(p.x, p.y, tx, ty);
            EXPECT_NEAR(tx, sp.x, 1e-6);
            EXPECT_NEAR(ty, sp.y, 1e-6);
        }
        // Distances scale by the zoom; a mirror flips the turning sense.
        const TPointD a = view.canvasToScreen(10, 10), b = view.canvasToScreen(20, 10),
                      c = view.canvasToScreen(10, 20);
        EXPECT_NEAR(std::hypot(b.x - a.x, b.y - a.y), 10 * zoom, 1e-6 * zoom);
        const double cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        EXPECT_EQ(cross > 0, !s.mirror);
        // The centred point shows at the view centre.
        view.centerOn(123.25, -45.5);
        const TPointD centre = view.canvasToScreen(123.25, -45.5);
        EXPECT_NEAR(centre.x, 150.0, 1e-6);
        EXPECT_NEAR(centre.y, 100.0, 1e-6);
        const TPointD vc = view.viewCenterOnCanvas();
        EXPECT_NEAR(vc.x, 123.25, 1e-6);
        EXPECT_NEAR(vc.y, -45.5, 1e-6);
    }
}

TEST(CanvasViewCoordinates, TinyRotationTakesTheLongFormWithTheSameResult)
{
    CTestDoc doc({{k32, kTopLevel, 0}}, 512, 384);
    CCanvasView view(doc.doc.get());
    view.resize(300, 200);
    applyState(view, {2.0, 0.0, false, 17.0, -3.0});
    const TPointD flat = view.canvasToScreen(100.5, 50.25);
    view.transform()->setRotation(1e-9);
    ASSERT_TRUE(view.transform()->isTransformed());
    const TPointD turned = view.canvasToScreen(100.5, 50.25);
    EXPECT_NEAR(turned.x, flat.x, 1e-5);
    EXPECT_NEAR(turned.y, flat.y, 1e-5);
}

TEST(CanvasViewCoordinates, ZoomAtPutsTheCanvasPointUnderTheScreenPoint)
{
    CTestDoc doc({{k32, kTopLevel, 0}}, 512, 384);
    CCanvasView view(doc.doc.get());
    view.resize(300, 200);
    for (const TViewState& s : kStates) {
        applyState(view, s);
        view.zoomAt(77.5, 300.25, 40.0, 170.0);
        const TPointD p = view.canvasToScreen(77.5, 300.25);
        EXPECT_NEAR(p.x, 40.0, 1e-6) << s.degrees << " " << s.mirror;
        EXPECT_NEAR(p.y, 170.0, 1e-6) << s.degrees << " " << s.mirror;
    }
}

TEST(CanvasViewCoordinates, VisibleRectIsClippedAtTheDocument)
{
    CTestDoc doc({{k32, kTopLevel, 0}}, 512, 384);
    CCanvasView view(doc.doc.get());
    view.resize(300, 200);
    // The document's left edge lies inside the view.
    view.centerOn(100, 192);
    EXPECT_EQ(view.visibleRect(), TRect(0, 92, 250, 200));
    // A view wider than the zoomed document.
    view.transform()->setZoom(0.25);
    view.centerCanvas();
    EXPECT_EQ(view.visibleRect(), TRect(0, 0, 512, 384));
    // A rotation widens the rectangle to the turned view's bounds.
    view.transform()->setZoom(1.0);
    view.centerCanvas();
    view.transform()->setRotation(kPi / 2);
    const TRect turned = view.visibleRect();
    EXPECT_NEAR(turned.x, 156, 1);
    EXPECT_NEAR(turned.y, 42, 1);
    EXPECT_NEAR(turned.width, 200, 1);
    EXPECT_NEAR(turned.height, 300, 1);
}

// ---- Scroll bars

class CFakeScrollBar : public CViewScrollBar {
public:
    int maximum() const override { return max; }
    int value() const override { return val; }
    void setRange(int minimum, int maximum) override
    {
        min = minimum;
        max = maximum;
    }
    void setPageStep(int step) override { page = step; }
    void setValue(int v) override
    {
        val = v;
        ++writes;
    }
    int min = -1, max = 0, page = 0, val = 0, writes = 0;
};

TEST(CanvasViewScrollBars, BarsFollowTheScrollAndGiveItBack)
{
    CTestDoc doc({{k32, kTopLevel, 0}}, 512, 384);
    CCanvasView view(doc.doc.get());
    view.resize(300, 200);
    // Without bars nothing happens.
    view.updateScrollBars();
    view.onScrollBarsMoved();
    EXPECT_EQ(view.transform()->scrollX(), 0.0);

    CFakeScrollBar h, v;
    view.setScrollBars(&h, &v);
    for (const TViewState& s : kStates) {
        SCOPED_TRACE(testing::Message() << s.degrees << " " << s.mirror);
        applyState(view, s);
        view.updateScrollBars();
        EXPECT_EQ(h.min, 0);
        EXPECT_EQ(h.page, 300);
        EXPECT_EQ(v.page, 200);
        double ew = 0, eh = 0;
        rotatedExtent(512, 384, view.transform()->rotation(), ew, eh);
        EXPECT_EQ(h.max, int(600 + view.transform()->zoom() * ew));
        EXPECT_EQ(v.max, int(400 + view.transform()->zoom() * eh));
        // A second sync writes nothing: no feedback through the bars.
        const int writes = h.writes + v.writes;
        view.syncScrollBarValues();
        EXPECT_EQ(h.writes + v.writes, writes);
        // Up to the truncation of the values and the halving of an odd
        // maximum.
        view.transform()->setScroll(0, 0);
        view.onScrollBarsMoved();
        EXPECT_NEAR(view.transform()->scrollX(), s.scrollX, 2.0);
        EXPECT_NEAR(view.transform()->scrollY(), s.scrollY, 2.0);
    }
}

// ---- Angle snapping

TEST(CanvasViewSnap, SnapAngle45MovesOnlyNearAngles)
{
    struct TCase {
        double degrees;
        double length;
        double expectedDegrees; // NaN: unchanged
    };
    const double unchanged = std::nan("");
    const TCase cases[] = {{44, 10, 45},          {40, 10, unchanged}, {178, 10, 180},
                           {-178, 10, -180},      {3, 7, 0},           {-46.5, 2, -45},
                           {95.01, 5, unchanged}, {0, 0, unchanged}};
    for (const TCase& c : cases) {
        const double r = c.degrees * kPi / 180.0;
        double bx = 3 + c.length * std::cos(r), by = -2 + c.length * std::sin(r);
        const double ox = bx, oy = by;
        snapAngle45(3, -2, bx, by);
        if (std::isnan(c.expectedDegrees)) {
            EXPECT_EQ(bx, ox) << c.degrees;
            EXPECT_EQ(by, oy) << c.degrees;
        } else {
            const double e = c.expectedDegrees * kPi / 180.0;
            EXPECT_NEAR(bx, 3 + c.length * std::cos(e), 1e-9) << c.degrees;
            EXPECT_NEAR(by, -2 + c.length * std::sin(e), 1e-9) << c.degrees;
        }
    }
}

TEST(CanvasViewSnap, SnapOnScreenFollowsTheViewRotation)
{
    CTestDoc doc({{k32, kTopLevel, 0}}, 512, 384);
    CCanvasView view(doc.doc.get());
    view.resize(300, 200);
    applyState(view, {2.0, 30.0, false, 0, 0});
    // The view turns the canvas by -30 degrees: a canvas segment at 32
    // degrees is at 2 degrees on screen and snaps to the screen's
    // horizontal, which is 30 degrees on the canvas.
    const double r = 32 * kPi / 180.0;
    TPointD b(100 + 50 * std::cos(r), 100 + 50 * std::sin(r));
    view.snapAngleOnScreen(TPointD(100, 100), b);
    EXPECT_NEAR(b.x, 100 + 50 * std::cos(kPi / 6), 1e-6);
    EXPECT_NEAR(b.y, 100 + 50 * std::sin(kPi / 6), 1e-6);
    int bx = 150, by = 101;
    CCanvasView::snapAngleIntUnless(true, view, 100, 100, bx, by);
    EXPECT_EQ(std::make_pair(bx, by), std::make_pair(150, 101));
}

// ---- Panels and buffers

TEST(CanvasViewPanels, HitTestSkipsHiddenPanelsAndPrefersTheEarlier)
{
    CTestDoc doc({{k32, kTopLevel, 0}}, 64, 64);
    CCanvasView view(doc.doc.get());
    int activated = 0;
    uintptr_t called = 0;
    auto hidden = std::make_unique<TViewPanel>();
    hidden->rect = TRect(0, 0, 50, 50);
    auto first = std::make_unique<TViewPanel>();
    first->rect = TRect(10, 10, 20, 20);
    first->visible = true;
    first->action = [&](TViewPanel&) { ++activated; };
    auto second = std::make_unique<TViewPanel>();
    second->rect = TRect(15, 15, 20, 20);
    second->visible = true;
    second->value = 7;
    second->callback = [&](uintptr_t v) { called = v; };
    TViewPanel* h = view.addPanel(std::move(hidden));
    TViewPanel* a = view.addPanel(std::move(first));
    TViewPanel* b = view.addPanel(std::move(second));
    EXPECT_EQ(view.overlayPanelAt(5, 5), nullptr);
    EXPECT_EQ(view.overlayPanelAt(16, 16), a);
    EXPECT_EQ(view.overlayPanelAt(32, 32), b);
    EXPECT_EQ(view.overlayPanelAt(35, 35), nullptr);
    EXPECT_FALSE(h->hasAction());
    a->activate();
    b->activate();
    EXPECT_EQ(activated, 1);
    EXPECT_EQ(called, 7u);
}

TEST(CanvasViewBuffers, ResizeSizesTheBuffersAndTheCopyOnlyWhenKept)
{
    CTestDoc doc({{k32, kTopLevel, 0}}, 64, 64);
    CCanvasView view(doc.doc.get());
    view.resize(40, 30);
    EXPECT_EQ(view.screenCopy().width, 40);
    EXPECT_EQ(view.screenImage().qimage().format(), QImage::Format_RGB32);
    EXPECT_EQ(view.screenImage().qimage().size(), QSize(40, 30));
    doc.parts.canvasSettings.keepScreenCopy = 0;
    view.resize(50, 20);
    EXPECT_EQ(view.screenImage().width, 50);
    EXPECT_EQ(view.backBuffer().height, 20);
    EXPECT_EQ(view.selectionImage().width, 50);
    EXPECT_EQ(view.screenCopy().width, 40);
    EXPECT_EQ(view.screenCopy().height, 30);
    EXPECT_EQ(view.width(), 50);
    EXPECT_GE(view.memoryBytes(), int64_t(50 * 20 * 4 * 3 + 40 * 30 * 4));
    // The pixels of the Qt image are the screen's.
    view.screenImage().setPixel(3, 4, 0xFF123456u);
    EXPECT_EQ(view.screenImage().qimage().pixel(3, 4), 0xFF123456u);
}

// The held keys and the drag mark are the view's input state.
TEST(CanvasViewInput, HeldKeysAndDragMarkAreStoredAndRead)
{
    CTestDoc doc({});
    CCanvasView view(doc.doc.get());
    EXPECT_FALSE(view.dragMarkFlag());
    EXPECT_EQ(view.dragMarkValue(), -1);
    view.setDragMark(true, 4);
    EXPECT_TRUE(view.dragMarkFlag());
    EXPECT_EQ(view.dragMarkValue(), 4);

    view.setModifierKeys(true, false);
    EXPECT_TRUE(view.isShiftDown());
    EXPECT_FALSE(view.isCtrlDown());
    view.readModifierKeys(); // no window system here: nothing is held
    EXPECT_FALSE(view.isShiftDown());
    EXPECT_FALSE(view.isCtrlDown());
}

// ---- Updates and the dirty list

TEST(CanvasViewUpdate, FullUpdateMarksTheWholeScreen)
{
    TRenderedView v;
    v.view.updateView();
    EXPECT_EQ(v.view.takeScreenDirtyBounds(), TRect(0, 0, 300, 200));
    EXPECT_TRUE(v.view.takeScreenDirtyBounds().isNull());
}

TEST(CanvasViewUpdate, RectUpdateRedrawsAndMarksOnlyAroundTheChange)
{
    const TViewState states[] = {{1.0, 0.0, false, 0, 0}, {2.0, 30.0, false, 0, 0},
                                 {0.75, 0.0, true, 0, 0}, {3.0, 0.0, false, 0, 0}};
    for (const TViewState& s : states) {
        SCOPED_TRACE(testing::Message() << s.zoom << " " << s.degrees);
        TRenderedView v;
        applyState(v.view, s);
        const TRect change(100, 150, 20, 10);
        v.view.centerOn(110, 155);
        v.view.updateView();
        (void)v.view.takeScreenDirtyBounds();
        const CImage32 before(v.view.screenImage());

        v.fill(change, 0xFFFF0000u);
        v.view.invalidateRect(change);
        v.view.updateRect(change);
        const TRect dirty = v.view.takeScreenDirtyBounds();
        ASSERT_FALSE(dirty.isNull());
        // The whole change on screen lies inside the marked rectangle.
        TRectD onScreen;
        for (double x : {100.0, 120.0})
            for (double y : {150.0, 160.0}) {
                const TPointD p = v.view.canvasToScreen(x, y);
                onScreen.unitePoint(p.x, p.y);
            }
        const int x0 = int(std::floor(onScreen.x)), y0 = int(std::floor(onScreen.y));
        const TRect box(x0, y0, int(std::ceil(onScreen.x + onScreen.width)) - x0,
                        int(std::ceil(onScreen.y + onScreen.height)) - y0);
        EXPECT_TRUE(dirty.containsRect(box));
        EXPECT_TRUE(v.view.screenRectOf(change.x, change.y, change.width, change.height)
                        .containsRect(dirty));
        EXPECT_EQ(v.screenAtCanvas(110.5, 155.5), 0xFFFF0000u);
        // Nothing outside the marked rectangle changed.
        const CImage32& after = v.view.screenImage();
        for (int y = 0; y < after.height; ++y)
            for (int x = 0; x < after.width; ++x) {
                if (!dirty.contains(x, y)) {
                    ASSERT_EQ(after.getPixel(x, y), before.getPixel(x, y)) << x << "," << y;
                }
            }
    }
}

TEST(CanvasViewUpdate, RectUpdateAfterAViewChangeDrawsTheWholeView)
{
    TRenderedView v;
    // Scrolled without an update: the last full pass's layout is stale.
    v.view.transform()->scrollBy(37, -5);
    const TRect change(300, 150, 10, 10);
    v.fill(change, 0xFFFF0000u);
    v.view.invalidateRect(change);
    v.view.updateRect(change);
    EXPECT_EQ(v.view.takeScreenDirtyBounds(), TRect(0, 0, 300, 200));
    const CImage32 partial(v.view.screenImage());
    v.view.updateViewDirty();
    EXPECT_TRUE(v.view.screenImage().equals(partial));
}

TEST(CanvasViewUpdate, WhatDrawsNothingMarksNothing)
{
    TRenderedView v;
    const CImage32 before(v.view.screenImage());
    // Outside the document, and a zero-height request.
    v.view.updateRect(TRect(600, 10, 50, 50));
    v.view.updateRect(TRect(0, 0, 1, 0));
    v.view.markDirty(&v.view.screenImage(), 10, 10, 0, 5);
    EXPECT_TRUE(v.view.takeScreenDirtyBounds().isNull());
    EXPECT_TRUE(v.view.screenImage().equals(before));
}

TEST(CanvasViewUpdate, BusyDocumentOnlyMarksTheScreen)
{
    TRenderedView v;
    const CImage32 before(v.view.screenImage());
    v.fill(TRect(0, 0, 512, 384), 0xFF00FF00u);
    v.view.invalidateAll();
    v.doc->setBusy(true);
    v.view.updateView();
    EXPECT_EQ(v.view.takeScreenDirtyBounds(), TRect(0, 0, 300, 200));
    EXPECT_TRUE(v.view.screenImage().equals(before));
    v.doc->setBusy(false);
    v.view.updateView();
    EXPECT_EQ(v.screenAtCanvas(256, 192), 0xFF00FF00u);
}

TEST(CanvasViewUpdate, QuickUpdateDrawsWithoutMarking)
{
    TRenderedView v;
    v.fill(TRect(0, 0, 512, 384), 0xFF00FF00u);
    v.view.invalidateAll();
    v.view.updateViewQuick();
    EXPECT_TRUE(v.view.takeScreenDirtyBounds().isNull());
    EXPECT_EQ(v.screenAtCanvas(256, 192), 0xFF00FF00u);
}

TEST(CanvasViewUpdate, HistoryViewRefreshesTheCachedTilesOfTheArea)
{
    TRenderedView v;
    const TRect area(200, 100, 30, 30);
    // An undo changes the layer and the document's caches, then asks for
    // the area; the view's screen tiles are its own business.
    v.fill(area, 0xFF00FF00u);
    v.doc->viewCache()->invalidateRegion(area.x, area.y, area.width, area.height);
    v.view.historyView()->updateArea(area.x, area.y, area.width, area.height,
                                     historyUpdateOptions());
    EXPECT_EQ(v.screenAtCanvas(215, 115), 0xFF00FF00u);
    EXPECT_FALSE(v.view.takeScreenDirtyBounds().isNull());
}

// An edit that knows no view (an engine command handed none) invalidates
// only the document's caches; every view of the document must still show
// it at its next render, and say it is due one until then, also after a
// partial render drew only part of what changed.
TEST(CanvasViewUpdate, AnEditThatKnowsNoViewReachesEveryViewOfTheDocument)
{
    TRenderedView v;
    CCanvasView other(v.doc.doc.get());
    other.resize(300, 200);
    other.updateView();
    EXPECT_FALSE(v.view.needsRender());
    EXPECT_FALSE(other.needsRender());

    v.fill(TRect(200, 100, 30, 30), 0xFF00FF00u);
    refreshLayerRect(nullptr, &v.doc.layer(0), 200, 100, 30, 30);
    EXPECT_TRUE(v.view.needsRender());
    EXPECT_TRUE(other.needsRender());
    v.view.updateView();
    other.updateView();
    EXPECT_EQ(v.screenAtCanvas(215, 115), 0xFF00FF00u);
    const TPointD at = other.canvasToScreen(215, 115);
    EXPECT_EQ(other.screenImage().getPixel(int(at.x), int(at.y)), 0xFF00FF00u);
    EXPECT_FALSE(v.view.needsRender());

    // A stroke's partial render elsewhere reads the change but draws only
    // its own rectangle: the view stays due a whole render.
    v.fill(TRect(0, 0, 512, 384), 0xFFFF0000u);
    refreshLayerRebuild(nullptr, &v.doc.layer(0));
    v.view.updateRect(TRect(250, 190, 4, 4));
    EXPECT_TRUE(v.view.needsRender());
    v.view.updateView();
    EXPECT_EQ(v.screenAtCanvas(300, 150), 0xFFFF0000u);
    EXPECT_FALSE(v.view.needsRender());
}

// The filter preview draws copies in place of the layer: the view composes
// them once the preview begins, and the layer again once it ends.
TEST(CanvasViewUpdate, TheFilterPreviewIsComposedWhenItBeginsAndGoneWhenItEnds)
{
    TRenderedView v;
    CFilterPreview& preview = *v.view.filterPreview();
    ASSERT_TRUE(preview.beginCurrentLayer(32));
    ASSERT_TRUE(preview.entryAt(0)->image32);
    preview.entryAt(0)->image32->fill(0xFF00FF00u);
    EXPECT_TRUE(v.view.needsRender());
    v.view.updateView();
    EXPECT_EQ(v.screenAtCanvas(215, 115), 0xFF00FF00u);
    preview.end();
    EXPECT_TRUE(v.view.needsRender());
    v.view.updateView();
    EXPECT_EQ(v.screenAtCanvas(215, 115), 0xFF2040A0u);
}

TEST(CanvasViewUpdate, HalfResolutionPassFillsTheWholeScreen)
{
    TRenderedView v;
    v.fill(TRect(0, 0, 512, 384), 0xFF00FF00u);
    v.fill(TRect(0, 0, 256, 384), 0xFF0000FFu);
    // Not forced and not asked for by the view: an ordinary update.
    v.view.updateViewHalfResAuto();
    EXPECT_EQ(v.screenAtCanvas(128, 192), 0xFF0000FFu);
    v.fill(TRect(0, 0, 256, 384), 0xFFFF0000u);
    v.view.updateViewHalfRes(true);
    EXPECT_EQ(v.view.takeScreenDirtyBounds(), TRect(0, 0, 300, 200));
    EXPECT_EQ(v.screenAtCanvas(128, 192), 0xFFFF0000u);
    EXPECT_EQ(v.screenAtCanvas(384, 192), 0xFF00FF00u);
}

TEST(CanvasViewOverlay, PanelsAndImagesOnTheScreenDoNotPileUp)
{
    TRenderedView v;
    auto panel = std::make_unique<TViewPanel>();
    ASSERT_TRUE(panel->image.resize(4, 4));
    panel->image.fill(0xFFFFFFFFu);
    panel->rect = TRect(2, 2, 4, 4);
    panel->visible = true;
    v.view.addPanel(std::move(panel));
    v.view.redrawOverlayAll();
    EXPECT_EQ(v.view.screenImage().getPixel(3, 3), 0xFFFFFFFFu);
    // A half-transparent image drawn twice at one place looks as drawn once.
    CImage32 pulse(10, 10);
    pulse.fill(0x80000000u);
    v.view.drawImageAt(100, 50, pulse);
    const uint32_t once = v.view.screenImage().getPixel(105, 55);
    v.view.drawImageAt(100, 50, pulse);
    EXPECT_EQ(v.view.screenImage().getPixel(105, 55), once);
    EXPECT_NE(once, v.view.backBuffer().getPixel(105, 55));
    v.view.restoreFromBackBuffer();
    EXPECT_EQ(v.view.screenImage().getPixel(105, 55), v.view.backBuffer().getPixel(105, 55));
    EXPECT_EQ(v.view.screenImage().getPixel(3, 3), 0xFFFFFFFFu);
    EXPECT_EQ(v.view.takeScreenDirtyBounds(), TRect(0, 0, 300, 200));
}

// An object's outline shows the layer's pending move only when the object
// moves with it: the object is selected, several layers move, or the moving
// folder holds its layer. A hidden layer keeps no outlines.
TEST(CanvasViewObjects, OutlinesFollowThePendingMoveOfWhatMoves)
{
    using test::kCurrent;
    using test::kFolder;
    using test::kHidden;
    using test::kSelected;
    using test::kVector;
    struct TCase {
        const char* name;
        std::vector<test::TLayerSpec> stack;
        int vectorLayer;
        bool firstMoves; // the unselected object
        bool hidden;
    };
    const TCase cases[] = {
        {"alone", {{kVector, kTopLevel, kCurrent}, {k32, kTopLevel, 0}}, 0, false, false},
        {"two layers", {{kVector, kTopLevel, kCurrent}, {k32, kTopLevel, kSelected}}, 0, true, false},
        {"in the folder", {{kVector, 1, 0}, {kFolder, kTopLevel, kCurrent}}, 0, true, false},
        {"hidden", {{kVector, kTopLevel, kCurrent | kHidden}, {k32, kTopLevel, 0}}, 0, false, true},
    };
    for (const TCase& c : cases) {
        CTestDoc doc(c.stack, 128, 128);
        CMangaLayer& layer = doc.layer(c.vectorLayer);
        TPtrArray<CVectorObject>& objects = layer.vectorObjects().objects();
        for (int i = 0; i < 2; ++i) {
            CVectorObject* o = objects.insertNew(objects.count());
            ASSERT_NE(o, nullptr);
            o->document = doc.doc.get();
            o->setRect(10 + 40 * i, 20, 30, 30);
        }
        ASSERT_FALSE(objects.isSelected(0)) << c.name;
        ASSERT_TRUE(objects.isSelected(1)) << c.name;
        layer.addMoveDelta(7, 5);
        CCanvasView view(doc.doc.get());
        view.refreshAllObjectLayers();
        for (int i = 0; i < 2; ++i) {
            const TObjectOutline& outline = objects.at(i)->outline;
            if (c.hidden) {
                EXPECT_TRUE(outline.outline.empty()) << c.name;
                continue;
            }
            TObjectOutline still;
            objects.at(i)->buildOutline(still, TObjectTransform());
            ASSERT_FALSE(outline.outline.empty()) << c.name;
            ASSERT_EQ(outline.outline.size(), still.outline.size()) << c.name;
            const bool moves = i == 1 || c.firstMoves;
            EXPECT_EQ(outline.outline[0].x, still.outline[0].x + (moves ? 7 : 0)) << c.name << i;
            EXPECT_EQ(outline.outline[0].y, still.outline[0].y + (moves ? 5 : 0)) << c.name << i;
        }
    }
}

TEST(CanvasViewOverlay, SelectionOverlayParameter)
{
    CCanvasSettings settings;
    TBlendParam32 p;
    setSelectionOverlayParam(p, settings, true, false);
    EXPECT_EQ(int(p.op), 59);
    EXPECT_EQ(p.color, 0xFF77ABD3u);
    EXPECT_EQ(p.opacity, 128);
    setSelectionOverlayParam(p, settings, true, true);
    EXPECT_EQ(int(p.op), 4);
    EXPECT_EQ(p.color, 0xFFFF0000u);
    EXPECT_EQ(p.opacity, 96);
    double x = 0, y = 0;
    toTileLocal(300, 140, 0.5, TRect(256, 128, 256, 256), x, y);
    EXPECT_EQ(x, 22);
    EXPECT_EQ(y, 6);
}

// ---- Threads

// Keeps the parallel-for on the calling thread, so that the two threads of
// a test are the only ones: the parallel-for runs on Qt's thread pool, into
// which a ThreadSanitizer build cannot see.
struct TSerialParallelFor {
    TSerialParallelFor() { setMultiThreadEnabled(false); }
    ~TSerialParallelFor() { setMultiThreadEnabled(true); }
};

// Marks on one thread while another takes and clears, as the worker thread
// and the window's repaint do: every mark is taken exactly once, whether
// threaded input is on or not.
TEST(CanvasViewDirtyList, MarksAndTakesOnTwoThreads)
{
    CTestDoc doc({{k32, kTopLevel, 0}}, 64, 64);
    CCanvasView view(doc.doc.get());
    CImage32 target(2048, 2048);
    constexpr int kCells = 16 * 16;
    std::atomic<bool> done{false};
    std::thread marker([&] {
        for (int i = 0; i < kCells; ++i)
            view.markDirty(&target, (i % 16) * 128 + 5, (i / 16) * 128 + 7, 20, 30);
        done = true;
    });
    std::multiset<std::pair<int, int>> taken;
    auto takeAll = [&] {
        CDirtyListLocker lock(view.dirtyMutex());
        CDirtyImageList& list = view.dirtyRegions();
        for (int e = 0; e < list.size(); ++e) {
            const TDirtyImageEntry* entry = list.entry(e);
            ASSERT_EQ(entry->image, &target);
            for (const TRect& r : entry->grid.dirtyRects())
                taken.insert({r.x, r.y});
        }
        list.clear();
    };
    const test::TWaitLimit limit;
    while (!done) {
        limit.check();
        takeAll();
    }
    marker.join();
    takeAll();
    ASSERT_EQ(int(taken.size()), kCells);
    for (int i = 0; i < kCells; ++i)
        EXPECT_EQ(taken.count({(i % 16) * 128 + 5, (i / 16) * 128 + 7}), 1u);
}

// A render on one thread while another repaints from the screen under the
// mutex, in turns forced by a hand-shake: after each rectangle the worker
// waits for the next repaint, which runs while the worker goes on to the
// following one. The screen is only written under the mutex, so every
// repaint sees each rectangle wholly old or wholly drawn, in the order of the
// edits, and is told of a rectangle by the dirty list the first time it
// shows it; the end result is the full render.
TEST(CanvasViewDirtyList, RenderOnOneThreadRepaintOnAnother)
{
    TSerialParallelFor serial;
    TRenderedView v;
    // One screen pixel per document pixel, document and screen origins alike.
    applyState(v.view, {1.0, 0.0, false, 0.0, 0.0});
    v.view.centerOn(150, 100);
    v.view.updateView();
    (void)v.view.takeScreenDirtyBounds();
    ASSERT_EQ(v.view.canvasToScreen(20.5, 20.5).x, 20.5);
    ASSERT_EQ(v.view.canvasToScreen(20.5, 20.5).y, 20.5);

    constexpr int kRects = 40;
    auto rectOf = [](int i) { return TRect(20 + (i % 8) * 24, 20 + (i / 8) * 24, 16, 16); };
    auto colourOf = [](int i) { return 0xFF000000u | uint32_t(i * 5 + 1); };
    const uint32_t before = v.view.screenImage().getPixel(20, 20);
    ASSERT_EQ(before, 0xFF2040A0u);

    std::atomic<int> repaints{0};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < kRects; ++i) {
            const TRect r = rectOf(i);
            v.fill(r, colourOf(i));
            v.view.invalidateRect(r);
            v.view.updateRect(r);
            const int seen = repaints.load();
            test::waitUntil([&] { return repaints.load() > seen; });
        }
        done = true;
    });

    // What the repaints saw: rectangles shown drawn, per repaint, and every
    // fault found, kept to be reported after the join.
    std::vector<int> drawnCounts;
    std::vector<std::string> faults;
    int shown = 0; // rectangles already seen drawn
    const test::TWaitLimit limit;
    while (!done) {
        limit.check();
        CDirtyListLocker lock(v.view.dirtyMutex());
        const CImage32& screen = v.view.screenImage();
        const TRect dirty = v.view.dirtyRegions().dirtyBoundsOf(&screen);
        v.view.dirtyRegions().clear();
        int drawn = 0;
        for (int i = 0; i < kRects; ++i) {
            const TRect r = rectOf(i);
            int old = 0, now = 0;
            for (int y = r.y; y < r.bottom(); ++y)
                for (int x = r.x; x < r.right(); ++x) {
                    const uint32_t p = screen.getPixel(x, y);
                    old += p == before ? 1 : 0;
                    now += p == colourOf(i) ? 1 : 0;
                }
            if (now == r.width * r.height) {
                if (i != drawn)
                    faults.push_back("rectangle " + std::to_string(i) + " drawn before an earlier one");
                ++drawn;
            } else if (old != r.width * r.height) {
                faults.push_back("rectangle " + std::to_string(i) + " half drawn");
            }
        }
        for (int i = shown; i < drawn; ++i)
            if (!dirty.containsRect(rectOf(i)))
                faults.push_back("rectangle " + std::to_string(i) + " shown but not marked dirty");
        if (drawn < shown)
            faults.push_back("a drawn rectangle went back");
        shown = drawn;
        drawnCounts.push_back(drawn);
        repaints.fetch_add(1);
    }
    worker.join();
    EXPECT_TRUE(faults.empty()) << (faults.empty() ? std::string() : faults.front());
    // Every state of the edits was seen by a repaint between two renders.
    for (int k = 1; k <= kRects; ++k)
        EXPECT_NE(std::find(drawnCounts.begin(), drawnCounts.end(), k), drawnCounts.end()) << k;
    const CImage32 partial(v.view.screenImage());
    v.view.updateViewDirty();
    EXPECT_TRUE(v.view.screenImage().equals(partial));
}

TEST(CanvasViewDocumentLock, TheWriterMayRenderAndLockAgain)
{
    TSerialParallelFor serial;
    TRenderedView v;
    CDocumentLock& lock = v.view.documentLock();
    {
        CDocumentWriteLocker write(lock);
        CDocumentWriteLocker again(lock);
        EXPECT_TRUE(lock.isWriteLockedByCurrentThread());
        v.fill(TRect(0, 0, 512, 384), 0xFF00FF00u);
        v.view.updateViewDirty();
    }
    EXPECT_FALSE(lock.isWriteLockedByCurrentThread());
    EXPECT_EQ(v.screenAtCanvas(256, 192), 0xFF00FF00u);
    // Free again: another thread can take it.
    std::thread other([&] { CDocumentWriteLocker write(lock); });
    other.join();
    // A shared lock the view borrows.
    CDocumentLock shared;
    v.view.setDocumentLock(&shared);
    EXPECT_EQ(&v.view.documentLock(), &shared);
    v.view.setDocumentLock(nullptr);
    EXPECT_EQ(&v.view.documentLock(), &lock);
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo
