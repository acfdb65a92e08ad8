// The page guides, the document's guide lines, the rulers and the vector
// handles that the overlay painter draws: where their lines fall on the
// screen.
#include "canvas/view_overlay.h"

#include "_manga/canvas_settings.h"
#include "_manga/comic_guide.h"
#include "_manga/layer_materials.h"
#include "_manga/tool_state.h"
#include "_manga/doc_builder.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/pen_layer_strokes.h"
#include "brush/pen_stroke.h"
#include "brush/stroke_engine.h"
#include "brush/symmetry_ruler.h"
#include "canvas/canvas_view.h"
#include "canvas/view_transform.h"
#include "core/ui_utils.h"
#include "objects/vector_list.h"
#include "objects/vector_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>
#include <vector>

using namespace vemo;
using namespace vemo::test;

namespace {

constexpr uint32_t kCyanRgb = 0x4DE2E2, kGuideBlueRgb = 0x4080FF;

// A 400 by 400 document at 600 dpi in a view of its size at zoom 1, with a
// page guide in pixels: a trim of 200 by 200 (one page of 100 by 200 for a
// spread), no inner frame, a bleed of 0.3 cm.
struct TPageRig {
    TPageRig() : doc({{k32, kTopLevel, kCurrent}}, 400, 400), view(doc.doc.get())
    {
        doc.doc->setDpi(600);
        view.resize(400, 400);
        TComicGuide& g = guide();
        g.visible = 1;
        g.outerWidthUnit = g.outerHeightUnit = kGuideUnitPixel;
        g.innerWidthUnit = g.innerHeightUnit = kGuideUnitPixel;
        g.outerWidth = 200;
        g.outerHeight = 200;
        g.innerWidth = 0;
        g.innerHeight = 0;
        g.nuritashi = 0.3;
        (void)image.resize(400, 400);
        image.fill(0);
    }
    TComicGuide& guide() { return doc.doc->comicGuide(); }
    CViewOverlay& painter() { return *view.overlayPainter(); }

    // The columns where a line of the colour crosses row y of the image.
    static std::set<int> columns(const CImage32& image, uint32_t rgb, int y)
    {
        std::set<int> out;
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = image.getPixel(x, y);
            if ((p >> 24) != 0 && (p & 0xFFFFFFu) == rgb)
                out.insert(x);
        }
        return out;
    }

    CTestDoc doc;
    CCanvasView view;
    CImage32 image;
};

} // namespace

// 0.3 cm at 600 dpi is 70.87 pixels: the bleed frame stands that far
// outside the trim frame on each side (70 and 71 once on whole pixels), and
// the centre cross marks the page's middle.
TEST(PageGuides, SinglePageBleedFrameOutsideTheTrim)
{
    TPageRig rig;
    rig.painter().drawPageGuides(rig.image);
    EXPECT_EQ(TPageRig::columns(rig.image, kCyanRgb, 150),
              (std::set<int>{29, 99, 199, 299, 370}));
    // The trim marks are black and stand outside the bleed frame.
    const uint32_t mark = rig.image.getPixel(29, 10);
    EXPECT_EQ(mark & 0xFFFFFFu, 0u);
    EXPECT_EQ(mark >> 24, 255u);
}

// Without a spine the two trim frames meet at the centre, with no band
// between them; each bleed frame has its bleed on the outer side only.
TEST(PageGuides, SpreadWithoutSpineFramesTouchAtTheCentre)
{
    TPageRig rig;
    rig.guide().spread = 1;
    rig.guide().outerWidth = 100;
    rig.painter().drawPageGuides(rig.image);
    EXPECT_EQ(TPageRig::columns(rig.image, kCyanRgb, 150),
              (std::set<int>{29, 99, 149, 199, 249, 299, 370}));
    // A spine of 20.5 pixels adds its band's two edges and the cross at
    // the centre, and moves the pages apart.
    rig.image.fill(0);
    rig.guide().spineWidth = 20.5 * 2.54 / 600;
    rig.painter().drawPageGuides(rig.image);
    const std::set<int> withSpine = TPageRig::columns(rig.image, kCyanRgb, 150);
    for (const int x : {89, 189, 199, 210, 310})
        EXPECT_EQ(withSpine.count(x), 1u) << x;
}

// The unturned frame turns with the view about the document's centre: a
// quarter turn lays the horizontal edges upright.
TEST(PageGuides, GuideLinesTurnWithTheView)
{
    TPageRig rig;
    rig.view.transform()->setRotation(M_PI / 2);
    rig.painter().drawGuideLine(rig.image, 150, 120, 250, 120, 0xFF4DE2E2u, 196, false);
    const std::set<int> cols = TPageRig::columns(rig.image, kCyanRgb, 200);
    ASSERT_EQ(cols.size(), 1u);
    EXPECT_NEAR(*cols.begin(), rig.view.canvasToScreen(150, 120).x, 1.0);
    EXPECT_LE(TPageRig::columns(rig.image, kCyanRgb, 120).size(), 1u);
}

// A line is dropped only when both ends lie beyond the same edge of the
// clip; one crossing it is drawn whole.
TEST(PageGuides, ClipDropsLinesWhollyBeyondOneEdge)
{
    struct TCase {
        double x1, y1, x2, y2;
        bool drawn;
    };
    const TCase cases[] = {
        {10, 150, 90, 150, false},  // both left
        {150, 10, 250, 20, false},  // both above
        {310, 150, 390, 150, false}, // both right
        {150, 310, 250, 390, false}, // both below
        {10, 150, 390, 150, true},  // crosses
        {10, 10, 390, 390, true},   // corner to corner
    };
    for (const TCase& c : cases) {
        TPageRig rig;
        rig.painter().setClipRect(TRect(100, 100, 200, 200));
        rig.painter().drawGuideLine(rig.image, c.x1, c.y1, c.x2, c.y2, 0xFF000000u, 255, false);
        bool any = false;
        for (int y = 0; y < 400 && !any; ++y)
            for (int x = 0; x < 400 && !any; ++x)
                any = rig.image.getPixel(x, y) != 0;
        EXPECT_EQ(any, c.drawn) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

// With the guides hidden the document's guide lines go, the page guides
// stay.
TEST(PageGuides, HiddenGuidesLeaveThePageGuides)
{
    TPageRig rig;
    rig.doc.doc->guides().push_back({0, 50.0});
    rig.doc.doc->guides().push_back({1, 60.0});
    TViewUpdateOptions options = viewOptionsDefault();
    options.flags[kUpdateExtras] = 1;
    rig.view.drawOverlay(options);
    const CImage32& overlay = rig.view.selectionImage();
    EXPECT_EQ(TPageRig::columns(overlay, kGuideBlueRgb, 150), (std::set<int>{50}));
    EXPECT_EQ(TPageRig::columns(overlay, kGuideBlueRgb, 60).size(), 400u);
    EXPECT_FALSE(TPageRig::columns(overlay, kCyanRgb, 150).empty());

    rig.doc.parts.canvasSettings.showGuides = 0;
    rig.view.drawOverlay(options);
    EXPECT_TRUE(TPageRig::columns(overlay, kGuideBlueRgb, 150).empty());
    EXPECT_FALSE(TPageRig::columns(overlay, kCyanRgb, 150).empty());
}

namespace {

// Where the top ruler's ticks start, read across a row every tick reaches;
// the doubled tick at the origin counts once.
std::vector<int> rulerTicks(const CImage32& ruler, uint32_t rgb)
{
    std::vector<int> out;
    const int y = ruler.height - 4;
    auto is = [&](int x) { return x >= 0 && (ruler.getPixel(x, y) & 0xFFFFFFu) == rgb; };
    for (int x = 0; x < ruler.width; ++x)
        if (is(x) && !is(x - 1))
            out.push_back(x);
    return out;
}

} // namespace

// At 254 dpi a centimetre is 100 pixels: at zoom 0.4 (40 pixels a
// centimetre) only centimetres are marked, at 0.51 (51, past the 50 from
// which they show) every millimetre.
TEST(Rulers, MillimetreTicksFromFiftyPixelsACentimetre)
{
    struct TCase {
        double zoom;
        int gap;
    };
    for (const TCase c : {TCase{0.4, 40}, TCase{0.51, 5}}) {
        TPageRig rig;
        rig.doc.doc->setDpi(254);
        rig.view.transform()->setZoom(c.zoom);
        rig.painter().drawRulers();
        const CImage32& ruler = rig.painter().horizontalRuler();
        EXPECT_EQ(ruler.height, scaleUi(20));
        const std::vector<int> ticks = rulerTicks(ruler, 0);
        ASSERT_GT(ticks.size(), 3u) << c.zoom;
        for (size_t i = 1; i < ticks.size(); ++i)
            EXPECT_NEAR(ticks[i] - ticks[i - 1], c.gap, 1) << c.zoom << " at " << ticks[i];
        // The ticks cover the document: 4 cm either side of the origin.
        const TPointD o = rig.view.canvasToScreen(0, 0);
        EXPECT_NEAR(ticks.front(), std::max(0.0, std::floor(o.x - 4 * 100 * c.zoom)), 1);
    }
}

TEST(Rulers, MirroredTopRulerIsBlackWithWhiteTicks)
{
    TPageRig rig;
    rig.view.transform()->setMirrored(true);
    rig.painter().drawRulers();
    const CImage32& top = rig.painter().horizontalRuler();
    EXPECT_EQ(top.getPixel(top.width / 2, 1), 0xFF000000u);
    EXPECT_FALSE(rulerTicks(top, 0xFFFFFF).empty());
    const CImage32& left = rig.painter().verticalRuler();
    EXPECT_EQ(left.getPixel(1, left.height / 2), 0xFFFFFFFFu);
}

// Where the view's screen differs from the image laid at its top-left
// corner (the part of the screen the image covers).
bool screenShows(CCanvasView& view, const CImage32& image)
{
    const CImage32& screen = view.screenImage();
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (screen.getPixel(x, y) != image.getPixel(x, y))
                return false;
    return true;
}

// The rulers lie on the screen only while they are asked for and the view
// is redrawn live; a partial pass and the hover wipe keep them.
TEST(Rulers, OnTheScreenWhileShownAndLive)
{
    struct TCase {
        uint8_t shown, live;
    };
    for (const TCase c : {TCase{1, 1}, TCase{1, 0}, TCase{0, 1}}) {
        TPageRig rig;
        rig.guide().visible = 0; // nothing else over the picture's edges
        rig.doc.parts.canvasSettings.showRulers = c.shown;
        rig.doc.parts.canvasSettings.liveNavigation = c.live;
        rig.view.updateView();
        const bool expected = c.shown && c.live;
        CCanvasView& v = rig.view;
        const CImage32& top = rig.painter().horizontalRuler();
        const CImage32& left = rig.painter().verticalRuler();
        EXPECT_EQ(top.width, 400);
        EXPECT_EQ(left.height, 400);
        EXPECT_EQ(screenShows(v, left), expected) << int(c.shown) << int(c.live);
        // The top ruler shows right of the left one's corner.
        EXPECT_EQ(v.screenImage().getPixel(200, 1), expected ? top.getPixel(200, 1)
                                                           : v.backBuffer().getPixel(200, 1));
        v.updateRect(TRect(100, 0, 50, 50));
        EXPECT_EQ(screenShows(v, left), expected);
        v.restoreFromBackBuffer();
        EXPECT_EQ(screenShows(v, left), expected);
        if (!expected) {
            EXPECT_EQ(v.screenImage().getPixel(1, 200), v.backBuffer().getPixel(1, 200));
        }
    }
}

// A scroll or a zoom redraws the rulers with the view: the ticks move with
// the canvas origin and their spacing follows the zoom; the half-size pass
// of a drag ends with the rulers of the view's own zoom.
TEST(Rulers, FollowTheScrollAndTheZoom)
{
    TPageRig rig;
    rig.doc.doc->setDpi(254);
    rig.doc.parts.canvasSettings.showRulers = 1;
    CCanvasView& v = rig.view;
    CImage32 shown;
    auto screenTicks = [&] {
        (void)shown.resize(v.width(), scaleUi(20));
        (void)shown.pasteFrom(0, 0, v.screenImage(), 0, 0, shown.width, shown.height);
        return rulerTicks(shown, 0);
    };
    v.transform()->setZoom(0.4);
    v.updateView();
    const std::vector<int> before = screenTicks();
    ASSERT_GT(before.size(), 3u);
    v.transform()->scrollBy(-40, 0);
    v.updateView();
    const std::vector<int> scrolled = screenTicks();
    const TPointD o = v.canvasToScreen(0, 0);
    EXPECT_NE(scrolled, before);
    EXPECT_TRUE(std::count(scrolled.begin(), scrolled.end(), int(std::floor(o.x))) == 1
                || std::count(scrolled.begin(), scrolled.end(), int(std::floor(o.x)) - 1) == 1)
        << o.x;
    v.transform()->setZoom(0.8);
    v.updateViewHalfRes(true);
    const std::vector<int> zoomed = screenTicks();
    ASSERT_GT(zoomed.size(), 3u);
    for (size_t i = 1; i + 1 < zoomed.size(); ++i)
        EXPECT_NEAR(zoomed[i + 1] - zoomed[i], 8, 1) << zoomed[i];
}

// A frame shows a handle on each corner and each edge's middle; a plain
// polygon only its corners; a smoothed one also the control polygon, which
// is black beside white.
TEST(VectorHandles, HandlesAndControlPolygonByKind)
{
    struct TCase {
        int kind;
        bool round;
        int handles;
        bool polygon;
    };
    const std::vector<TPointD> square = {{50, 50}, {150, 50}, {150, 150}, {50, 150}};
    for (const TCase c : {TCase{kVectorFrame, false, 8, false},
                          TCase{kVectorPolygon, false, 4, false},
                          TCase{kVectorPolygon, true, 4, true}}) {
        TPageRig rig;
        rig.doc.parts.canvasSettings.handleMarkSize = 7;
        CMangaLayer layer;
        CVectorObject* o = layer.vectorObjects().objects().addNew(0);
        ASSERT_NE(o, nullptr);
        if (c.kind == kVectorFrame)
            o->setFramePolygon(square, 1.0);
        else
            o->setPolygon(square, c.round, 0.5);
        layer.vectorObjects().select({0});
        rig.painter().drawVectorHandles(rig.image, layer);
        int grey = 0, white = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x) {
                grey += rig.image.getPixel(x, y) == 0xFFF0F0F0u;
                const uint32_t p = rig.image.getPixel(x, y);
                white += (p >> 24) != 0 && (p & 0xFFFFFFu) == 0xFFFFFFu;
            }
        // Each handle is 8 by 8 with a 4 by 4 light centre.
        EXPECT_EQ(grey, 16 * c.handles) << c.kind;
        EXPECT_EQ(white > 0, c.polygon) << c.kind;
        // Hidden handles draw nothing.
        rig.image.fill(0);
        rig.painter().setHandlesVisible(false);
        rig.painter().drawVectorHandles(rig.image, layer);
        EXPECT_EQ(rig.image.getPixel(50, 50), 0u);
    }
}

namespace {

// The light centres of the handles: one 4 by 4 square per handle.
int handleCount(const CImage32& image)
{
    int grey = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            grey += image.getPixel(x, y) == 0xFFF0F0F0u;
    return grey / 16;
}

} // namespace

// Samples closer than 15 screen pixels get handles only at the ends; spread
// out they get one each. The frame of an empty selection is not drawn, and
// a painted layer shows no stroke marks.
TEST(PenStrokeMarks, HandlesThinnedOnTheScreen)
{
    struct TCase {
        double spacing;
        int handles;
    };
    for (const TCase c : {TCase{2, 2}, TCase{20, 6}}) {
        CTestDoc doc({{kPen, kTopLevel, kCurrent}}, 300, 300);
        CCanvasView view(doc.doc.get());
        view.resize(300, 300);
        doc.parts.canvasSettings.handleMarkSize = 7;
        CPenStroke samples;
        for (int i = 0; i < 6; ++i) {
            TPenSample p;
            p.setPoint(50 + c.spacing * i, 100, 1.0);
            samples.samplesRef().push_back(p);
        }
        CPenLayerStrokes& strokes = doc.doc->currentLayer()->penStrokes();
        (void)strokes.appendStroke(samples, TDabColor());
        CImage32 image;
        (void)image.resize(300, 300);
        image.fill(0);
        CSymmetryRuler ruler;
        CViewOverlay& painter = *view.overlayPainter();
        painter.drawSelectedStrokesBox(image);
        EXPECT_EQ(handleCount(image), 0);
        painter.drawStrokePoints(image, ruler, 0);
        EXPECT_EQ(handleCount(image), c.handles) << c.spacing;
        // Selected, the stroke gets its frame with eight dots.
        image.fill(0);
        strokes.strokes[0].selected = 1;
        painter.drawSelectedStrokesBox(image);
        const TRect b = strokes.selectedBounds();
        ASSERT_GT(b.width, 0);
        EXPECT_EQ(image.getPixel(b.x + b.width / 4, b.y) >> 24, 255u);
    }
    CTestDoc painted({{k32, kTopLevel, kCurrent}}, 100, 100);
    CCanvasView view(painted.doc.get());
    CImage32 image;
    (void)image.resize(100, 100);
    image.fill(0);
    view.overlayPainter()->drawStrokePoints(image, CSymmetryRuler(), 0);
    EXPECT_EQ(handleCount(image), 0);
}

// A rectangle frame, current, shows its four edges, eight handles and the
// panel below its middle; alone in the list it can go neither up nor down,
// and as a frame it does not turn, so icons 0, 1 and 2 are dimmed. Without
// a path tool nothing is drawn.
TEST(Materials, FrameHandlesAndThePanelWithItsDimmedIcons)
{
    for (const bool pathTool : {true, false}) {
        TPageRig rig;
        rig.doc.parts.canvasSettings.handleMarkSize = 7;
        CMangaLayer& layer = *rig.doc.doc->currentLayer();
        TMaterialPlacement frame;
        frame.setFrameRect(100, 100, 200, 150, 1);
        ASSERT_NE(layer.materials().add(frame, true, false), nullptr);
        if (pathTool)
            rig.doc.doc->toolState()->setPath();
        CImage32 red;
        ASSERT_TRUE(red.resize(30, 30));
        red.fill(0xFFFF0000u);
        for (int k = 0; k < 5; ++k)
            rig.painter().setIcon(k, red);
        rig.painter().drawMaterials(rig.image, layer);
        if (!pathTool) {
            EXPECT_EQ(handleCount(rig.image), 0);
            EXPECT_TRUE(rig.painter().iconBarRect().isNull());
            continue;
        }
        EXPECT_EQ(handleCount(rig.image), 8);
        const TRect bar = rig.painter().iconBarRect();
        const TPointD anchor = rig.view.canvasToScreen(150, 150);
        EXPECT_EQ(bar, TRect(int(anchor.x - 60), int(anchor.y + 5), 150, 30));
        const bool dimmed[5] = {true, true, true, false, false};
        for (int k = 0; k < 5; ++k) {
            const uint32_t p = rig.image.getPixel(bar.x + 30 * k + 15, bar.y + 15);
            EXPECT_EQ(p == 0xFFFF0000u, !dimmed[k]) << k << " " << std::hex << p;
            EXPECT_EQ(p >> 16 & 0xFF, 0xFFu) << k;
        }
    }
}

// Each rectangle tinted one pixel inside its outline on the screen.
TEST(Materials, TintedRectanglesStayInsideTheirOutline)
{
    TPageRig rig;
    rig.painter().drawTintedRects(rig.image, {TRect(10, 20, 30, 40)}, 0xFF00FF00u);
    const TPointD a = rig.view.canvasToScreen(10, 20);
    const TPointD b = rig.view.canvasToScreen(40, 60);
    const int x = int(std::floor(a.x)), y = int(std::floor(a.y));
    const int bottom = y + int(std::ceil(b.y - y)) - 1;
    EXPECT_EQ(rig.image.getPixel(x, y + 5) >> 24, 0u);
    EXPECT_NE(rig.image.getPixel(x + 1, y + 5) >> 24, 0u);
    EXPECT_NE(rig.image.getPixel(x + 5, bottom - 1) >> 24, 0u);
    EXPECT_EQ(rig.image.getPixel(x + 5, bottom) >> 24, 0u);
}

// The cells the pen layer redrew last show tinted green; another layer kind
// shows none.
TEST(PenStrokeMarks, RedrawnCellsTinted)
{
    for (const int kind : {kPen, k32}) {
        CTestDoc doc({{kind, kTopLevel, kCurrent}}, 300, 300);
        CCanvasView view(doc.doc.get());
        view.resize(300, 300);
        CPenLayerStrokes& strokes = doc.doc->currentLayer()->penStrokes();
        ASSERT_TRUE(strokes.lastArea.resize(300, 300, 128, true));
        strokes.lastArea.markRectXYWH(130, 10, 5, 5);
        CImage32 image;
        (void)image.resize(300, 300);
        image.fill(0);
        view.overlayPainter()->drawStrokeDirtyCells(image);
        const TPointD inside = view.canvasToScreen(200, 60);
        const uint32_t p = image.getPixel(int(inside.x), int(inside.y));
        EXPECT_EQ(p != 0, kind == kPen) << std::hex << p;
        if (kind == kPen) {
            EXPECT_EQ(p & 0xFFFFFFu, 0x00FF00u);
        }
        const TPointD outside = view.canvasToScreen(60, 60);
        EXPECT_EQ(image.getPixel(int(outside.x), int(outside.y)), 0u);
    }
}

// The debug dots: one on each dab of the path as drawn (never on its
// symmetry copies), at the dab's document position, and one on each pen
// sample; each dark with a light grey or red centre, sized from the handle
// size (a 10-pixel dot for dabs at size 7).
TEST(DebugDots, DabsAndSamplesGetADotEach)
{
    CTestDoc doc({{k32, kTopLevel, kCurrent}}, 300, 300);
    CCanvasView view(doc.doc.get());
    view.resize(300, 300);
    doc.parts.canvasSettings.handleMarkSize = 7;
    CStrokeEngine engine;
    engine.setLayerOffset(10, 20);
    std::vector<TStrokeDab>& dabs = engine.strokeDabs(0);
    for (const auto& [x, y, copy] : {std::tuple{40.0, 50.0, 0}, std::tuple{200.0, 50.0, 1}, std::tuple{100.0, 150.0, 0}}) {
        TStrokeDab d;
        d.x = x;
        d.y = y;
        d.copy = copy;
        dabs.push_back(d);
    }
    CImage32 image;
    (void)image.resize(300, 300);
    image.fill(0);
    CViewOverlay& painter = *view.overlayPainter();
    painter.drawDabMarks(image, engine);
    auto at = [&](double x, double y, int dx = 0) {
        const TPointD p = view.canvasToScreen(x, y);
        return image.getPixel(int(p.x) + dx, int(p.y));
    };
    for (const auto& [x, y] : {std::pair{50.0, 70.0}, std::pair{110.0, 170.0}}) {
        EXPECT_EQ(at(x, y), 0xFFF0F0F0u) << x << "," << y;
        EXPECT_EQ(at(x, y, 4), 0xFF202020u) << x << "," << y;
        EXPECT_EQ(at(x, y, 7), 0u) << x << "," << y;
    }
    EXPECT_EQ(at(210, 70), 0u) << "a symmetry copy's dab is not marked";
    EXPECT_EQ(at(40, 50), 0u) << "dabs are in layer pixels";

    image.fill(0);
    CPenStroke samples;
    for (int i = 0; i < 3; ++i) {
        TPenSample p;
        p.setPoint(60.0 + 40 * i, 200, 1.0);
        samples.samplesRef().push_back(p);
    }
    painter.drawStrokeSamples(image, samples);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(at(60.0 + 40 * i, 200), 0xFFFF0000u) << i;
        EXPECT_EQ(at(60.0 + 40 * i, 200, 5), 0xFF202020u) << i;
    }
    EXPECT_EQ(at(80, 200), 0u);
}
