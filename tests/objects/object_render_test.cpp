/*
 * Draws vector objects into small in-memory tile images and checks exact pixels, alpha counts or
 * content bounds. The single-object tests mostly go through one helper that builds an outline for
 * the view's transform and hands it to renderObject, while the list tests call renderVectorObjects
 * with or without outlines built beforehand. The band tests draw the same list twice, once over
 * the whole target and once in strips moved up by their top row, and compare the results pixel by
 * pixel. One test flips a global coverage switch, which has to be put back before later tests run.
 */
#include "objects/object_render.h"

#include "_manga/layer_text_vector.h"
#include "_manga/manga_doc.h"
#include "image/image32.h"
#include "image/tile_image.h"
#include "image/tile_rows.h"
#include "draw/polygon_fill.h"
#include "objects/text_info.h"
#include "objects/text_painter.h"
#include "objects/vector_object.h"
#include "support/offscreen_gui_application.h"
#include "support/outside_tool.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kRed = 0xFFFF0000u;

// Uses EXPECT rather than ASSERT because the function returns a value, and gtest's fatal
// assertions need a void return. Tests rely on the fresh image reading as 0 wherever nothing has
// been drawn.
CImageTile32 target(int w, int h)
{
    CImageTile32 t;
    EXPECT_TRUE(t.resize(w, h));
    return t;
}

// Alpha sits in the top byte of the pixel, and the shift is on an unsigned value, so the result is
// 0 to 255: 0x80402010 gives 128.
int alphaAt(const CImageTile32& t, int x, int y)
{
    return int(t.getPixel(x, y) >> 24);
}

// Sorts pixels into three groups. A nonzero partial count on an opaque object over an empty target
// means its edges were smoothed.
struct TAlphas {
    int opaque = 0, partial = 0, clear = 0;
};

TAlphas countAlphas(const CImageTile32& t)
{
    TAlphas a;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            // The nested conditional picks one of three int members and yields the member itself,
            // not a copy, so the increment outside the brackets counts in the struct.
            const int v = alphaAt(t, x, y);
            (v == 255 ? a.opaque : (v == 0 ? a.clear : a.partial))++;
        }
    return a;
}

// Renders with an outline built for the parameters' transform.
void render(CVectorObject& o, CImageTile32& t, const TObjectRenderParam& param = {},
            int yShift = 0)
{
    // The outline must be built with the same transform that the parameters carry, since
    // renderObject takes both. yShift stays out of the outline: it is passed on separately and
    // moves the drawing by whole rows. The return value of 1 is also expected when the parameters
    // leave the object out, as with omitted text.
    TObjectOutline outline;
    o.buildOutline(outline, param.transform);
    EXPECT_EQ(renderObject(o, t, param, outline, yShift, -1), 1);
}

// Only the antialias mode is set. The transform keeps its default, so outlines built from a plain
// TObjectTransform() match a render with these parameters.
TObjectRenderParam withAa(uint32_t aaMode)
{
    TObjectRenderParam p;
    p.aaMode = aaMode;
    return p;
}

// Steps of 4π/5 (144 degrees) visit every second corner of a regular pentagon, so the edges cross
// and form a five-pointed star. The first point is straight up at (cx, cy - r), because y grows
// downwards. The middle is wound around twice and the tips once, which is what tells the two fill
// rules apart.
std::vector<TPointD> star(double cx, double cy, double r)
{
    std::vector<TPointD> v;
    for (int k = 0; k < 5; ++k) {
        const double a = -kPi / 2 + k * 4 * kPi / 5;
        v.push_back(TPointD(cx + r * std::cos(a), cy + r * std::sin(a)));
    }
    return v;
}

} // namespace

TEST(ObjectRender, UnturnedRectangleFillsWholePixelsWithHardEdges)
{
    // An outline at fractional view positions, whatever the antialias mode.
    for (uint32_t aa : {1u, 2u}) {
        // The object's own box is 0, 0, 10, 10, yet the pixels are expected where the outline
        // lies. That shows the render takes its position from the outline it is given and not from
        // the object.
        CVectorObject o;
        o.setRect(0, 0, 10, 10);
        o.props.color = 0xFF00FF00u;
        TObjectOutline outline;
        outline.outline = {TPointD(10.4, 20.6), TPointD(50.2, 20.6), TPointD(50.2, 60.1),
                           TPointD(10.4, 60.1)};
        CImageTile32 t = target(80, 90);
        renderObject(o, t, withAa(aa), outline, 0, -1);
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x) {
                // Both ends are cut down to whole pixels, not rounded: 10.4 to 50.2 fills columns
                // 10 to 49, and 20.6 to 60.1 fills rows 20 to 59. Rounding would have started at
                // row 21.
                const bool inside = x >= 10 && x < 50 && y >= 20 && y < 60;
                ASSERT_EQ(t.getPixel(x, y), inside ? 0xFF00FF00u : 0u) << x << ", " << y;
            }
    }
}

TEST(ObjectRender, RectangleAlphaWritesOrBlendsSourceOver)
{
    // A half-transparent blue. With an opaque backdrop the blend would leave the alpha at 255, and
    // a mistake in combining the two alphas could go unseen.
    const uint32_t under = 0x800000FFu;
    for (int alpha : {255, 128}) {
        CVectorObject o;
        o.setRect(4, 4, 10, 10);
        o.props.color = kRed;
        o.props.alpha = uint8_t(alpha);
        CImageTile32 t = target(20, 20);
        (void)fillRect(t, 0, 0, 20, 20, under);
        render(o, t);
        CImage32 expected(1, 1);
        expected.setPixel(0, 0, under);
        // The reference pixel comes from blendPixel itself, with the object's alpha put in the
        // colour's top byte and full coverage. For alpha 128 the source is 0x80FF0000. For alpha
        // 255 the check below asks for plain kRed, so nothing of the backdrop may remain.
        expected.blendPixel(0, 0, (kRed & 0x00FFFFFFu) | (uint32_t(alpha) << 24), 255);
        EXPECT_EQ(t.getPixel(8, 8), alpha == 255 ? kRed : expected.getPixel(0, 0));
        // The rectangle starts at 4, 4, so this pixel lies outside it and must keep the backdrop.
        EXPECT_EQ(t.getPixel(2, 2), under);
    }
}

TEST(ObjectRender, AntialiasFollowsTheModeAndTheObjectFlag)
{
    struct Case {
        const char* name;
        std::function<void(CVectorObject&)> make;
    };
    // Each shape has slanted or curved edges, so smoothing must leave partly covered pixels. An
    // unturned plain rectangle would not do here, as its edges stay hard in either mode.
    const std::vector<Case> shapes = {
        {"turned rectangle",
         [](CVectorObject& o) {
             o.setRect(20, 20, 60, 40);
             o.rotation = 0.3;
         }},
        {"rounded rectangle",
         [](CVectorObject& o) {
             o.setRect(20, 20, 60, 40);
             o.props.round = true;
         }},
        {"ellipse", [](CVectorObject& o) { o.setEllipse(15, 25, 70, 45); }},
        {"polygon", [](CVectorObject& o) { o.setPolygon(star(50, 50, 40), false, 1.0); }},
        {"line",
         [](CVectorObject& o) {
             o.setLine({TPointD(10, 15), TPointD(85, 70), TPointD(30, 90)}, false, 1.0, 5);
         }},
    };
    // Mode 0 follows the object's own flag, mode 1 smooths even with the flag off, and mode 2
    // keeps hard edges even with it on. The rows for modes 1 and 2 set the flag against the mode,
    // so a render that looked only at the flag would fail them.
    struct Mode {
        uint32_t aaMode;
        bool objectFlag;
        bool smooth;
    };
    for (const Case& c : shapes)
        for (const Mode m : {Mode{0, true, true}, Mode{0, false, false}, Mode{1, false, true},
                             Mode{2, true, false}}) {
            CVectorObject o;
            c.make(o);
            o.props.antialias = m.objectFlag;
            CImageTile32 t = target(100, 100);
            render(o, t, withAa(m.aaMode));
            const TAlphas a = countAlphas(t);
            // Guards the next check: an empty image has no partial pixels either and would pass as
            // hard-edged.
            EXPECT_GT(a.opaque, 200) << c.name;
            EXPECT_EQ(a.partial > 0, m.smooth) << c.name << " aaMode " << m.aaMode;
        }
}

TEST(ObjectRender, SelfCrossingPolygonFollowsItsFillRule)
{
    for (bool oddEven : {false, true}) {
        CVectorObject o;
        o.setPolygon(star(50, 50, 45), false, 1.0);
        o.props.oddEven = oddEven;
        CImageTile32 t = target(100, 100);
        render(o, t);
        // This pixel lies in the star's inner pentagon, where the winding count is 2. The odd-even
        // rule leaves it open because 2 is even, while the other rule fills it because 2 is not
        // zero.
        EXPECT_EQ(alphaAt(t, 50, 52), oddEven ? 0 : 255);
        // The star's top point is at (50, 5), so this pixel is inside a tip with a winding count
        // of 1 and is filled under both rules.
        EXPECT_EQ(alphaAt(t, 50, 12), 255); // the top point
        EXPECT_EQ(alphaAt(t, 3, 97), 0);
    }
}

TEST(ObjectRender, FramesDrawTheirRingAndOnlySlantedFramesAreSmoothed)
{
    struct Case {
        const char* name;
        std::function<void(CVectorObject&)> make;
        bool smooth;
    };
    const std::vector<Case> cases = {
        {"frame rectangle", [](CVectorObject& o) { o.setFrameRect(20, 20, 60, 50, 4); }, false},
        {"upright frame polygon",
         [](CVectorObject& o) {
             o.setFramePolygon({TPointD(20, 20), TPointD(80, 20), TPointD(80, 70), TPointD(20, 70)},
                               4);
         },
         false},
        {"slanted frame polygon",
         [](CVectorObject& o) {
             o.setFramePolygon({TPointD(20, 20), TPointD(80, 26), TPointD(76, 70), TPointD(20, 70)},
                               4);
         },
         true},
    };
    for (const Case& c : cases) {
        CVectorObject o;
        c.make(o);
        o.props.color = kRed;
        CImageTile32 t = target(100, 100);
        // Mode 1 asks for smoothing, so the two upright frames show that edges along the axes stay
        // hard even then. Only the frame with slanted sides may have partial pixels.
        render(o, t, withAa(1));
        EXPECT_EQ(alphaAt(t, 50, 45), 0) << c.name << ": the inside stays open";
        // All three frames have a vertical left side at x = 20 and a width of 4, so column 21 is
        // ring in each of them. The slanted case moves only its other sides.
        EXPECT_EQ(alphaAt(t, 21, 45), 255) << c.name << ": the ring";
        EXPECT_EQ(alphaAt(t, 10, 10), 0) << c.name;
        EXPECT_EQ(countAlphas(t).partial > 0, c.smooth) << c.name;
    }
}

TEST(ObjectRender, FrameGuidesShowTheGapsOnlyWhenAsked)
{
    // The bundle is declared before the document that keeps a pointer to it, so it is destroyed
    // after the document.
    TPartsBundle parts;
    CMangaDoc doc(&parts);
    parts.canvasSettings.divideUnit = 1;
    parts.canvasSettings.divideX = 10;
    parts.canvasSettings.divideY = 20;
    // The gaps are written straight into the bundle. This makes sure that the document reads those
    // same settings, without which the pixel checks below would mean nothing.
    ASSERT_EQ(doc.canvasSettings(), &parts.canvasSettings);
    for (bool guides : {false, true}) {
        CVectorObject o;
        o.document = &doc;
        o.setFrameRect(60, 100, 80, 60, 3);
        // The frame is black, so a nonzero red channel can come only from the guides.
        o.props.color = 0xFF000000u;
        CImageTile32 t = target(300, 300);
        TObjectRenderParam p;
        p.frameGuides = guides;
        render(o, t, p);
        bool red = false;
        // The extra !red condition in both loops ends the search at the first red pixel.
        for (int y = 0; y < t.height && !red; ++y)
            for (int x = 0; x < t.width && !red; ++x)
                red = ((t.getPixel(x, y) >> 16) & 0xFF) != 0;
        EXPECT_EQ(red, guides);
        if (!guides)
            continue;
        // Lines across the whole target at the panel's edges...
        for (int x : {59, 60, 139, 140})
            EXPECT_EQ(alphaAt(t, x, 2), 128) << x;
        for (int y : {99, 100, 159, 160})
            EXPECT_EQ(alphaAt(t, 2, y), 128) << y;
        // ...and the panel grown by the gaps, lightly.
        EXPECT_EQ(alphaAt(t, 52, 130), 48);
        EXPECT_EQ(alphaAt(t, 100, 85), 48);
        EXPECT_EQ(alphaAt(t, 48, 130), 0);
        EXPECT_EQ(alphaAt(t, 100, 78), 0);
        EXPECT_EQ(t.getPixel(100, 130) >> 24, 48u); // inside the panel
    }
}

TEST(ObjectRender, SlantedFrameGuidesGrowThePolygonAndMarkTheActiveVertex)
{
    TPartsBundle parts;
    CMangaDoc doc(&parts);
    parts.canvasSettings.divideUnit = 1;
    parts.canvasSettings.divideX = 8;
    parts.canvasSettings.divideY = 8;
    CVectorObject o;
    o.document = &doc;
    o.setFramePolygon({TPointD(60, 60), TPointD(200, 70), TPointD(190, 200), TPointD(60, 190)}, 3);
    CImageTile32 t = target(260, 260);
    TObjectRenderParam p;
    p.frameGuides = true;
    // Vertices count from zero, so this is the third point, (190, 200). The guide lines checked
    // below cross there, and are sampled near the target's top and left borders, far from the
    // panel.
    p.activeVertex = 2;
    render(o, t, p);
    EXPECT_EQ(alphaAt(t, 190, 5), 128);
    EXPECT_EQ(alphaAt(t, 191, 5), 128);
    EXPECT_EQ(alphaAt(t, 5, 200), 128);
    // The panel's left side is vertical at x = 60 and the gap is 8, so the grown outline's left
    // side lies near x = 52. Column 55 is within it and column 45 is not.
    EXPECT_GT(alphaAt(t, 55, 120), 0);   // inside the grown outline
    EXPECT_EQ(alphaAt(t, 45, 120), 0);   // beyond it
    EXPECT_EQ(alphaAt(t, 120, 120), 48); // inside the panel
}

TEST(ObjectRender, RecordsItsTimeAndTheClippedFormKeepsItsOutline)
{
    CVectorObject o;
    o.setEllipse(0, 0, 50, 50);
    // A negative start value shows that the render wrote the time. The check allows 0, since a
    // small ellipse can take less than a millisecond.
    o.renderMs.store(-5);
    CImageTile32 t = target(64, 64);
    render(o, t);
    EXPECT_GE(o.renderMs.load(), 0);

    CImageTile32 clipped = target(64, 64);
    TObjectRenderParam p;
    p.transform.offsetX = 7;
    // No outline is passed in here: the call leaves one in the object, which the next check looks
    // for.
    EXPECT_EQ(renderObjectClipped(o, clipped, p, 0), 1);
    ASSERT_FALSE(o.outline.outline.empty());
    EXPECT_EQ(alphaAt(clipped, 7 + 25, 25), 255);
    // Column 3 would be inside the ellipse at its own position, 0 to 50, but is left of it once it
    // has moved by 7. An empty pixel here shows that the offset was used, not just that something
    // was drawn.
    EXPECT_EQ(alphaAt(clipped, 3, 25), 0);
}

// Shapes that reach a band by a few rows only across its top edge (a turned
// corner beyond the unturned box, an ellipse's lowest rows, a polygon's
// vertex, a round rectangle) draw those rows in the band as in the whole
// image, and each leaves a band it cannot reach as it was.
TEST(ObjectRender, ShapesReachingABandByAFewRowsDrawThemThere)
{
    struct TCase {
        const char* name;
        std::function<void(CVectorObject&)> make;
    };
    // The second band starts at row 128. The rectangle's unturned box ends at row 120, so only its
    // turn brings it across. The ellipse ends at 30 + 99 = 129, the polygon at 130.4 and the round
    // rectangle at 50 + 80.5 = 130.5. A render that skips objects by a box cut too tight would
    // lose these rows.
    const TCase cases[] = {
        {"turned rectangle", [](CVectorObject& o) { o.setRect(100, 40, 80, 80); o.rotation = 0.785; }},
        {"ellipse", [](CVectorObject& o) { o.setEllipse(20, 30, 150, 99); }},
        {"polygon", [](CVectorObject& o) {
             o.setPolygon({TPointD(10, 10), TPointD(200, 20), TPointD(120, 130.4)}, false, 1.0);
         }},
        {"round rectangle", [](CVectorObject& o) {
             o.setRect(40, 50, 120, 80.5);
             o.props.round = true;
             o.props.roundRate = 0.4;
         }},
    };
    for (const TCase& c : cases) {
        CVectorList list;
        CVectorObject* o = list.objects().insertNew(0);
        ASSERT_NE(o, nullptr);
        c.make(*o);
        o->props.antialias = true;
        CImageTile32 whole = target(300, 300);
        ASSERT_TRUE(renderVectorObjects(list, whole, withAa(0), -1)) << c.name;
        int reached = 0;
        for (int top = 0; top < 300; top += 128) {
            CImageTile32 band = target(300, 128);
            TObjectRenderParam p = withAa(0);
            // Moving the view up by the band's top puts row top of the whole image at row 0 of the
            // band. Here the shift is part of the transform, so outlines are worked out anew for
            // each band.
            p.transform.offsetY = -top;
            ASSERT_TRUE(renderVectorObjects(list, band, p, 3)) << c.name;
            for (int y = 0; y < 128 && top + y < 300; ++y)
                for (int x = 0; x < 300; ++x) {
                    ASSERT_EQ(band.getPixel(x, y), whole.getPixel(x, top + y))
                        << c.name << " at " << x << ", " << top + y;
                    // Counts painted pixels in the second band only. Without this, a shape that
                    // missed that band would compare equal as empty and the case would prove
                    // nothing.
                    reached += top == 128 && (band.getPixel(x, y) >> 24) != 0 ? 1 : 0;
                }
        }
        EXPECT_GT(reached, 0) << c.name << " was meant to reach the second band";
    }
}

TEST(ObjectRender, BandsComposeToTheWholeImage)
{
    CVectorList list;
    auto add = [&](const std::function<void(CVectorObject&)>& make) {
        // Inserting at the current count appends, so the list keeps the order of the calls below.
        // That order matters, since the translucent rectangle blends with what was drawn before
        // it.
        CVectorObject* o = list.objects().insertNew(list.objects().count());
        ASSERT_NE(o, nullptr);
        make(*o);
        o->props.antialias = true;
    };
    add([](CVectorObject& o) { o.setEllipse(30, 40, 200, 250); o.props.color = 0xFF2040A0u; });
    add([](CVectorObject& o) {
        o.setRect(100, 90, 120, 100);
        o.rotation = 0.4;
        o.props.alpha = 160;
    });
    add([](CVectorObject& o) { o.setRect(10, 120, 90, 60); });
    add([](CVectorObject& o) { o.setPolygon(star(150, 200, 90), true, 0.5); });
    add([](CVectorObject& o) { o.setFrameRect(5, 5, 280, 290, 6); });
    add([](CVectorObject& o) {
        o.setLine({TPointD(0, 300), TPointD(290, 10)}, false, 1.0, 4);
    });
    add([](CVectorObject& o) {
        o.setEllipse(0, 0, 80, 80);
        o.props.visible = false;
    });

    CImageTile32 whole = target(300, 300);
    ASSERT_TRUE(renderVectorObjects(list, whole, withAa(0), -1));
    CImageTile32 band = target(300, 128);
    for (int top = 0; top < 300; top += 128) {
        // The same band image is used for each strip, so it must be emptied first. Otherwise the
        // pixels of the strip before would stay wherever the new one draws nothing, and would be
        // blended with elsewhere.
        band.clear();
        TObjectRenderParam p = withAa(0);
        p.transform.offsetY = -top;
        ASSERT_TRUE(renderVectorObjects(list, band, p, 3));
        // Bands start at 0, 128 and 256, so the last has only 44 rows inside the image. The second
        // condition keeps the comparison from reading past row 299.
        for (int y = 0; y < 128 && top + y < 300; ++y)
            for (int x = 0; x < 300; ++x)
                ASSERT_EQ(band.getPixel(x, y), whole.getPixel(x, top + y)) << x << ", " << top + y;
    }
    // The same band drawn by moving everything up instead.
    CImageTile32 shifted = target(300, 128);
    for (int i = 0; i < list.objects().count(); ++i) {
        CVectorObject* o = list.objects().at(i);
        // This loop calls the single-object render directly, so it picks out the visible objects
        // itself instead of leaving that to the list render.
        if (o->isVisible())
            render(*o, shifted, withAa(0), -128);
    }
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(shifted.getPixel(x, y), whole.getPixel(x, 128 + y)) << x << ", " << y;
    CVectorList empty;
    // An empty list reports false, where the lists with objects above report true.
    EXPECT_FALSE(renderVectorObjects(empty, whole, {}, -1));
}

// Bands drawn from the outlines built once for the whole render, each
// moving them by its rows, give the rows of the whole render: for shapes of
// every kind crossing one or several band edges, lying wholly in another
// band, starting or ending on a seam or reaching across it by less than a
// row, with and
// without antialiasing, at full and partial alpha, and for a list changed
// after its outlines were built.
TEST(ObjectRender, BandsSharingTheOutlinesGiveTheRowsOfTheWholeRender)
{
    struct TCase {
        const char* name;
        std::function<void(CVectorObject&)> make;
    };
    // With bands of 64 rows the seams are at 64, 128, 192 and 256. The rectangle at y = 60 with
    // height 5 covers rows 60 to 64, so a single row falls in the second band. The one at y = 191
    // is the last row before a seam. The polygon starting at 127.6 covers only 0.4 of a row in the
    // band above, and the one ending at 64.5 only half a row in the band below.
    const TCase cases[] = {
        {"tall ellipse", [](CVectorObject& o) { o.setEllipse(20, 10, 150, 270.5); }},
        {"slanted line", [](CVectorObject& o) {
             o.setLine({TPointD(0, 290), TPointD(290, 10), TPointD(150, 200)}, false, 1.0, 4);
         }},
        {"turned rectangle on a seam", [](CVectorObject& o) { o.setRect(100, 40, 80, 48); o.rotation = 0.6; }},
        {"plain rectangle from a seam", [](CVectorObject& o) { o.setRect(10, 128, 90, 60); }},
        {"plain rectangle ending a row past a seam", [](CVectorObject& o) { o.setRect(30, 60, 50, 5); }},
        {"one-row rectangle above a seam", [](CVectorObject& o) { o.setRect(40, 191, 200, 1); }},
        {"polygon reaching a band by half a row", [](CVectorObject& o) {
             o.setPolygon({TPointD(10, 10), TPointD(200, 20), TPointD(120, 64.5)}, false, 1.0);
         }},
        {"polygon reaching the band above by a fraction of a row", [](CVectorObject& o) {
             o.setPolygon({TPointD(30, 127.6), TPointD(250, 140), TPointD(100, 250)}, false, 1.0);
         }},
        {"line ending just below a seam", [](CVectorObject& o) {
             o.setLine({TPointD(20, 20), TPointD(200, 126.9)}, false, 1.0, 2);
         }},
        {"round rectangle", [](CVectorObject& o) {
             o.setRect(40, 50, 120, 180.5);
             o.props.round = true;
             o.props.roundRate = 0.4;
         }},
        {"star", [](CVectorObject& o) { o.setPolygon(star(150, 150, 120), true, 0.5); }},
        {"smoothed polygon", [](CVectorObject& o) {
             o.setPolygon({TPointD(10, 10), TPointD(200, 70), TPointD(120, 250.4)}, true, 0.5);
         }},
        {"frame", [](CVectorObject& o) { o.setFrameRect(5, 5, 280, 290, 6); }},
        {"slanted frame", [](CVectorObject& o) {
             o.setFramePolygon({TPointD(20, 20), TPointD(260, 40), TPointD(240, 270), TPointD(30, 250)}, 5);
         }},
        {"rectangle inside one band", [](CVectorObject& o) { o.setRect(200, 200, 40, 40); }},
    };
    constexpr int kSize = 300, kRows = 64;
    for (uint32_t aa : {0u, 2u})
        for (int alpha : {255, 150})
            for (const TCase& c : cases) {
                const std::string name = std::string(c.name) + (aa == 2 ? ", aliased" : "")
                                         + ", alpha " + std::to_string(alpha);
                CVectorList list;
                CVectorObject* o = list.objects().insertNew(0);
                ASSERT_NE(o, nullptr);
                c.make(*o);
                // The object's flag is on throughout, so mode 0 gives smooth edges and mode 2 hard
                // ones. These lines come after the shape is made, so the values under test are the
                // ones that hold.
                o->props.antialias = true;
                o->props.alpha = uint8_t(alpha);
                o->props.color = 0xFF3060C0u;
                // A second shape under it, so the blend meets painted pixels.
                CVectorObject* under = list.objects().insertNew(0);
                ASSERT_NE(under, nullptr);
                under->setEllipse(60, 70, 170, 150);
                under->props.antialias = true;
                under->props.alpha = 200;
                CImageTile32 whole = target(kSize, kSize);
                ASSERT_TRUE(renderVectorObjects(list, whole, withAa(aa), -1)) << name;
                TListOutlines outlines;
                // Built once, with the default transform that withAa also leaves in place. Each
                // band then passes -top as a separate row shift. Putting the shift into the
                // parameters' transform instead would no longer match these outlines.
                buildListOutlines(list, TObjectTransform(), outlines);
                for (int top = 0; top < kSize; top += kRows) {
                    CImageTile32 band = target(kSize, kRows);
                    ASSERT_TRUE(renderVectorObjects(list, outlines, band, withAa(aa), -top, 3))
                        << name;
                    for (int y = 0; y < kRows && top + y < kSize; ++y)
                        for (int x = 0; x < kSize; ++x)
                            ASSERT_EQ(band.getPixel(x, y), whole.getPixel(x, top + y))
                                << name << " at " << x << ", " << top + y;
                }
            }

    // A list changed after its outlines were built draws what it holds.
    CVectorList list;
    CVectorObject* first = list.objects().insertNew(0);
    ASSERT_NE(first, nullptr);
    first->setEllipse(30, 40, 200, 250);
    TListOutlines outlines;
    buildListOutlines(list, TObjectTransform(), outlines);
    // The outlines now describe one object while the list holds two. The new rectangle covers rows
    // 100 to 159 and the band below covers rows 64 to 127, so it must appear in the band's last 28
    // rows. Drawing from the outlines alone would miss it.
    CVectorObject* added = list.objects().insertNew(1);
    ASSERT_NE(added, nullptr);
    added->setRect(10, 100, 90, 60);
    CImageTile32 whole = target(kSize, kSize);
    ASSERT_TRUE(renderVectorObjects(list, whole, withAa(0), -1));
    CImageTile32 band = target(kSize, kRows);
    ASSERT_TRUE(renderVectorObjects(list, outlines, band, withAa(0), -kRows, 3));
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kSize; ++x)
            ASSERT_EQ(band.getPixel(x, y), whole.getPixel(x, kRows + y)) << x << ", " << y;
}

// The coverage rows' flat row of cells gives the layer of the sorted change
// lists it replaced, whole and in bands sharing the outlines: for slivers thinner than a sub-row, self-crossing
// polygons under both rules, strokes, frames, shapes crossing band and tile
// edges with partial coverage there, over one another at several alphas,
// and antialiased text boxes on top.
TEST(ObjectRender, FlatCoverageCellsGiveTheSortedListsLayer)
{
    MARROWLARK_REQUIRE_INSTALLED(test::offscreenGuiApplication("test_objects") && textFontsAvailable(),
                                 "a font (fonts-dejavu-core)");
    installTextRasterizer();
    // The first two shapes are slivers: one is at most 0.2 of a row high over almost the full
    // width, the other 0.3 of a column wide across x = 128. The four-point polygon after them
    // crosses itself like a bow tie, and the two stars are filled under different rules.
    const std::vector<std::function<void(CVectorObject&)>> shapes = {
        [](CVectorObject& o) { o.setPolygon({TPointD(4, 60.1), TPointD(390, 60.2), TPointD(390, 60.3)}, false, 1.0); },
        [](CVectorObject& o) { o.setPolygon({TPointD(127.9, 2), TPointD(128.2, 2), TPointD(128, 297)}, false, 1.0); },
        [](CVectorObject& o) {
            o.setPolygon({TPointD(20, 20), TPointD(250, 230), TPointD(250, 20), TPointD(20, 230)}, false, 1.0);
            o.props.oddEven = true;
        },
        [](CVectorObject& o) { o.setPolygon(star(200, 150, 140), false, 1.0); },
        [](CVectorObject& o) {
            o.setPolygon(star(120, 180, 100), false, 1.0);
            o.props.oddEven = true;
        },
        [](CVectorObject& o) { o.setEllipse(60.5, 70.25, 270.5, 190.75); },
        [](CVectorObject& o) { o.setRect(127.5, 63.5, 129, 130); o.rotation = 0.3; },
        [](CVectorObject& o) {
            o.setRect(10.5, 120.5, 300, 80.5);
            o.props.round = true;
            o.props.roundRate = 0.5;
        },
        [](CVectorObject& o) {
            o.setLine({TPointD(0, 290), TPointD(380, 15), TPointD(200, 250), TPointD(30, 40)}, false, 1.0, 7);
        },
        [](CVectorObject& o) { o.setLine({TPointD(5, 127.8), TPointD(395, 128.4)}, false, 1.0, 0.6); },
        [](CVectorObject& o) {
            o.setFramePolygon({TPointD(30, 25), TPointD(370, 45), TPointD(350, 280), TPointD(40, 260)}, 5);
        },
        [](CVectorObject& o) { o.setFrameRect(8, 8, 380, 280, 4); },
    };
    CVectorList list;
    uint32_t colour = 0xFF3060C0u;
    for (size_t i = 0; i < shapes.size(); ++i) {
        CVectorObject* o = list.objects().insertNew(list.objects().count());
        ASSERT_NE(o, nullptr);
        shapes[i](*o);
        o->props.antialias = true;
        // Gives 255, 160 and 200 in turn for i % 3 of 0, 1 and 2, so that opaque and translucent
        // shapes overlap.
        o->props.alpha = uint8_t(i % 3 == 0 ? 255 : 120 + 40 * (i % 3));
        o->props.color = colour;
        // The multiplication wraps around in unsigned arithmetic, which is well defined, and
        // happens before the OR. That puts the top byte back to FF, so transparency comes from
        // props.alpha alone.
        colour = colour * 2654435761u | 0xFF000000u;
    }
    for (int i = 0; i < 3; ++i) {
        CVectorObject* o = list.objects().insertNew(list.objects().count());
        ASSERT_NE(o, nullptr);
        o->setText(L"text");
        CTextInfo& t = o->textInfo();
        t.setFace(L"DejaVu Sans", 0);
        t.unit = 1;
        t.size = 18 + 9 * i;
        t.lines = {L"Marrowlark " + std::to_wstring(i), L"second line"};
        t.edgeWidth[1] = i;
        o->props.antialias = true;
        o->props.color = 0xFF202020u;
        // Comes after the text, font, size and edge are set, so that the content is made from
        // them. The boxes then go to rows 100, 150 and 200, which are 28, 42 and 56 rows above the
        // seams at 128, 192 and 256.
        ASSERT_TRUE(o->rebuild());
        o->moveTo(20 + 110 * i, 100 + 50 * i); // across the band edges
    }
    constexpr int kWidth = 400, kHeight = 300, kRows = 64;
    struct TLayer {
        CImageTile32 whole;
        std::vector<CImageTile32> bands;
    };
    // Draws the layer both ways, whole and in bands, with one kind of coverage. It uses EXPECT and
    // not ASSERT so that a failed render does not leave the lambda before the switch is put back.
    auto render = [&](bool sorted, TLayer& layer) {
        setPolygonCoverageSortedForTest(sorted);
        layer.whole = target(kWidth, kHeight);
        EXPECT_TRUE(renderVectorObjects(list, layer.whole, TObjectRenderParam(), -1));
        TListOutlines outlines;
        buildListOutlines(list, TObjectTransform(), outlines);
        for (int top = 0; top < kHeight; top += kRows) {
            layer.bands.push_back(target(kWidth, kRows));
            EXPECT_TRUE(renderVectorObjects(list, outlines, layer.bands.back(), TObjectRenderParam(),
                                            -top, 3));
        }
        // The switch is global, so leaving it on would change how later tests in the same process
        // draw.
        setPolygonCoverageSortedForTest(false);
    };
    TLayer flat, sorted;
    render(false, flat);
    render(true, sorted);
    int partial = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // The sorted form is the reference, for the whole image and for the bands. Bands are
            // compared with bands and whole with whole, so a failure tells which path differs.
            const uint32_t want = sorted.whole.getPixel(x, y);
            partial += (want >> 24) != 0 && (want >> 24) != 255 ? 1 : 0;
            ASSERT_EQ(flat.whole.getPixel(x, y), want) << "whole, at " << x << ", " << y;
            // The quotient picks the band and the remainder the row in it: y = 130 is row 2 of
            // band 2. The fifth band is used only up to its row 43.
            ASSERT_EQ(flat.bands[size_t(y / kRows)].getPixel(x, y % kRows),
                      sorted.bands[size_t(y / kRows)].getPixel(x, y % kRows))
                << "band, at " << x << ", " << y;
        }
    // Shows that the comparison really met pixels with partial alpha, where the two ways of
    // summing coverage could differ.
    EXPECT_GT(partial, 1000) << "the layer has antialiased edges and translucent shapes";
}

// The whole render, drawn tile row by tile row from outlines built once,
// gives the target that drawing each object over the whole target in turn
// gives: every pixel, tile and fill value, for every kind over painted and
// uniform tiles, a last tile row of a few rows, moved and scaled views,
// frame guides and both antialias modes.
TEST(ObjectRender, TheWholeRenderInTileRowsGivesTheObjectByObjectRender)
{
    TPartsBundle parts;
    CMangaDoc doc(&parts);
    doc.setSize(421, 300);
    doc.setDpi(100);
    parts.canvasSettings.divideUnit = 1;
    parts.canvasSettings.divideX = 9;
    parts.canvasSettings.divideY = 12;
    CVectorList list;
    auto add = [&](const std::function<void(CVectorObject&)>& make) {
        CVectorObject* o = list.objects().insertNew(list.objects().count());
        ASSERT_NE(o, nullptr);
        o->document = &doc;
        make(*o);
        o->props.antialias = true;
        // The count already includes the new object, so it starts at 1. From the eighth object on
        // the product no longer fits in 24 bits and spills into the top byte, but the OR has set
        // that byte to FF anyway.
        o->props.color = 0xFF000000u | (0x2468ACu * uint32_t(list.objects().count()));
        // Set after the shape is made. Odd counts are opaque and even ones have alpha 170, so
        // neighbours in the list alternate.
        o->props.alpha = uint8_t(list.objects().count() % 2 ? 255 : 170);
    };
    // Each pixel has its own colour: red is x * 3, at most 207, and green is y * 5, at most 245,
    // so neither runs into the next channel. A picture drawn one pixel off would therefore show in
    // the comparison.
    CImage32 picture(70, 50);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.setPixel(x, y, 0xFF000000u | uint32_t(x * 3) << 16 | uint32_t(y * 5) << 8 | 0x40u);
    CImage8 grey(60, 140);
    // The sum reaches 830 and the mask wraps it to a byte, which gives a pattern with sharp jumps
    // rather than one smooth ramp.
    for (int y = 0; y < grey.height; ++y)
        for (int x = 0; x < grey.width; ++x)
            grey.setPixel(x, y, (x * 7 + y * 3) & 0xFF);
    CImage1 bits(90, 40);
    for (int y = 0; y < bits.height; ++y)
        for (int x = 0; x < bits.width; ++x)
            bits.setPixel(x, y, (x / 3 + y / 2) & 1);
    add([](CVectorObject& o) { o.setComic(L"page"); });
    add([](CVectorObject& o) { o.setRect(10, 20, 390, 230); });
    add([](CVectorObject& o) { o.setRect(100, 90, 120, 100); o.rotation = 0.4; });
    add([](CVectorObject& o) {
        o.setRect(40.5, 110.5, 300, 80.5);
        o.props.round = true;
        o.props.roundRate = 0.4;
    });
    add([](CVectorObject& o) { o.setEllipse(30.25, 40.5, 200, 250); });
    add([](CVectorObject& o) { o.setPolygon(star(250, 150, 130), false, 1.0); });
    add([](CVectorObject& o) {
        o.setPolygon(star(150, 200, 90), true, 0.5);
        o.props.oddEven = true;
    });
    add([](CVectorObject& o) { o.setLine({TPointD(0, 299), TPointD(420, 3), TPointD(200, 250)}, false, 1.0, 5); });
    add([](CVectorObject& o) { o.setFrameRect(5, 5, 400, 280, 6); });
    add([](CVectorObject& o) {
        o.setFramePolygon({TPointD(30, 25), TPointD(370, 45), TPointD(350, 280), TPointD(40, 260)}, 4);
    });
    add([&](CVectorObject& o) {
        ASSERT_TRUE(o.setImage(picture, kVectorImage));
        o.moveTo(300, 100);
        o.props.repeatX = 2;
        o.props.repeatY = 3;
    });
    add([&](CVectorObject& o) {
        ASSERT_TRUE(o.setImage(picture, kVectorImage));
        o.moveTo(20, 115);
        o.props.zoomX = o.props.zoomY = 1.7;
    });
    add([&](CVectorObject& o) {
        ASSERT_TRUE(o.setImage8(grey, kVectorImage));
        o.moveTo(200, 60);
    });
    add([&](CVectorObject& o) {
        ASSERT_TRUE(o.setImage1(bits, kVectorImage));
        o.moveTo(150, 240);
    });
    add([&](CVectorObject& o) {
        ASSERT_TRUE(o.setImage(picture, kVectorText));
        o.moveTo(310, 230);
    });
    add([](CVectorObject& o) {
        o.set3D(L"scene");
        o.rect = TRect(340, 120, 60, 40);
    });
    add([](CVectorObject& o) {
        o.setEllipse(0, 0, 80, 80);
        o.props.visible = false;
    });
    // Painted pixels in some tiles, a uniform colour in another.
    auto painted = [] {
        CImageTile32 t = target(421, 300);
        for (int y = 0; y < t.height; y += 3)
            for (int x = (y * 7) % 5; x < 260; x += 5)
                t.setPixel(x, y, 0x80402010u);
        t.setTileUniform(3, 1, 0xFF10A040u);
        return t;
    };
    struct TView {
        double offsetX, offsetY, scale;
    };
    int compared = 0;
    for (const TView v : {TView{0, 0, 1.0}, TView{13, -7.5, 1.0}, TView{-20, 30, 0.6}})
        for (uint32_t aa : {0u, 2u})
            for (bool guides : {false, true}) {
                TObjectRenderParam p = withAa(aa);
                p.transform.offsetX = v.offsetX;
                p.transform.offsetY = v.offsetY;
                p.transform.scaleX = p.transform.scaleY = v.scale;
                p.frameGuides = guides;
                p.activeVertex = 1;
                const std::string name = "view " + std::to_string(v.offsetX) + ", "
                                         + std::to_string(v.offsetY) + " at "
                                         + std::to_string(v.scale) + ", aa " + std::to_string(aa)
                                         + (guides ? ", guides" : "");
                // Two equal starting images: one is drawn with the normal list render, the other
                // with the object-by-object form that serves as the reference.
                CImageTile32 rows = painted(), whole = painted();
                ASSERT_TRUE(renderVectorObjects(list, rows, p, 3)) << name;
                ASSERT_TRUE(renderVectorObjectsUnbanded(list, whole, p, 3)) << name;
                ASSERT_EQ(rows.tileCount, whole.tileCount);
                for (size_t i = 0; i < whole.tileCount; ++i) {
                    // Two targets can read the same pixel by pixel while one holds a tile's pixels
                    // and the other only a fill value. These two checks compare that form as well,
                    // before the pixels.
                    ASSERT_EQ(rows.tileAt(i) != nullptr, whole.tileAt(i) != nullptr) << name << ", tile " << i;
                    ASSERT_EQ(rows.fillAt(i), whole.fillAt(i)) << name << ", tile " << i;
                }
                for (int y = 0; y < whole.height; ++y)
                    for (int x = 0; x < whole.width; ++x) {
                        ASSERT_EQ(rows.getPixel(x, y), whole.getPixel(x, y))
                            << name << " at " << x << ", " << y;
                        // Counts reference pixels that are neither empty nor the dots' colour.
                        compared += whole.getPixel(x, y) != 0x80402010u && whole.getPixel(x, y) != 0 ? 1 : 0;
                    }
            }
    // Three views, two modes and guides on or off make 12 renders of 421 * 300 = 126300 pixels, so
    // the bound asks for about two fifths of them on average.
    EXPECT_GT(compared, 12 * 50000) << "the objects cover most of the target";
}

TEST(ObjectRender, ImageContentRepeatsAndTextContentCanBeLeftOut)
{
    CImage32 tile(10, 6);
    tile.fill(0xFF336699u);
    CVectorObject image;
    ASSERT_TRUE(image.setImage(tile, kVectorImage));
    image.moveTo(20, 30);
    image.props.repeatX = 3;
    image.props.repeatY = 2;
    CImageTile32 t = target(100, 100);
    render(image, t);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            // The 10 by 6 tile is set 3 times across and 2 times down from (20, 30), which makes
            // 30 by 12 pixels: columns 20 to 49 and rows 30 to 41, without gaps or overlap.
            const bool inside = x >= 20 && x < 50 && y >= 30 && y < 42;
            ASSERT_EQ(t.getPixel(x, y), inside ? 0xFF336699u : 0u) << x << ", " << y;
        }

    CVectorObject text;
    ASSERT_TRUE(text.setImage(tile, kVectorText));
    text.moveTo(5, 5);
    text.props.repeatX = 4;
    CImageTile32 shown = target(60, 60), hidden = target(60, 60);
    render(text, shown);
    TObjectRenderParam omit;
    omit.omitText = true;
    render(text, hidden, omit);
    EXPECT_EQ(shown.getPixel(5, 5), 0xFF336699u);
    // The last pixel of the single copy, which covers columns 5 to 14 and rows 5 to 10. A second
    // copy would begin at column 15 and so cover the pixel checked next.
    EXPECT_EQ(shown.getPixel(14, 10), 0xFF336699u);
    EXPECT_EQ(shown.getPixel(16, 5), 0u); // drawn once, whatever the repeat
    EXPECT_FALSE(hidden.hasContent());
}

TEST(ObjectRender, ContentIsDrawnFromTheLevelOfTheDisplayScale)
{
    CImage32 picture(64, 32);
    picture.fill(0xFF804020u);
    CVectorObject o;
    ASSERT_TRUE(o.setImage(picture, kVectorImage));
    struct Case {
        double scale;
        int width, height;
    };
    // The sizes are the 64 by 32 picture times the scale, for example 0.75 giving 48 by 24. The
    // picture has one colour, so scaling must not change it, and the bounds must match exactly,
    // with no faint pixels beyond them.
    for (const Case c : {Case{1.0, 64, 32}, Case{0.5, 32, 16}, Case{0.75, 48, 24},
                         Case{2.0, 128, 64}}) {
        CImageTile32 t = target(200, 100);
        TObjectRenderParam p;
        p.transform.scaleX = p.transform.scaleY = c.scale;
        render(o, t, p);
        const TRect box = t.contentBounds();
        EXPECT_EQ(box, TRect(0, 0, c.width, c.height)) << "scale " << c.scale;
        EXPECT_EQ(t.getPixel(c.width / 2, c.height / 2), 0xFF804020u) << "scale " << c.scale;
    }
    // Far too small to show.
    CImageTile32 t = target(20, 20);
    TObjectRenderParam tiny;
    // At this scale 64 pixels shrink to about 0.03 of one. The render must leave the target empty
    // and still return 1, which the helper checks.
    tiny.transform.scaleX = tiny.transform.scaleY = 1.0 / 2048;
    render(o, t, tiny);
    EXPECT_FALSE(t.hasContent());
}

TEST(ObjectRender, ThreeDObjectsLeaveAWhiteSheetUnlessGuidesAreOmitted)
{
    for (bool omit : {false, true}) {
        CVectorObject o;
        o.set3D(L"scene");
        o.rect = TRect(10, 20, 40, 30);
        CImageTile32 t = target(100, 100);
        TObjectRenderParam p;
        p.omitGuides = omit;
        render(o, t, p);
        // The object's box covers columns 10 to 49 and rows 20 to 49. This point is inside it, and
        // the two below are outside, so the sheet is shown to keep to the box.
        EXPECT_EQ(t.getPixel(30, 35), omit ? 0u : 0xFFFFFFFFu);
        EXPECT_EQ(t.getPixel(5, 5), 0u);
        EXPECT_EQ(t.getPixel(55, 35), 0u);
    }
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
