#include "canvas/canvas_view.h"

#include "_manga/doc_builder.h"
#include "canvas/screen_tile_cache.h"
#include "canvas/view_transform.h"
#include "color/color_manager.h"
#include "core/parallel_for.h"
#include "history/history_refresh.h"
#include "render/layer_compositor.h"
#include "support/srgb_profile.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace vemo {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

using test::CTestDoc;
using test::k32;
using test::kTopLevel;

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kViewBackground = 0xFF707070u;

// Neighbouring blocks differ in red and in green.
uint32_t blockColour(int col, int row)
{
    return 0xFF000000u | uint32_t((col * 53 + 20) % 256) << 16
           | uint32_t((row * 97 + 40) % 256) << 8 | uint32_t((col + row) * 31 % 256);
}

// A document of opaque colour blocks, its flattened picture, and a view.
class ViewRender : public testing::Test {
protected:
    static constexpr int kWidth = 2048;
    static constexpr int kHeight = 1536;
    static constexpr int kBlock = 128;

    CTestDoc doc{{{k32, kTopLevel, 0}}, kWidth, kHeight};
    CCanvasView view{doc.doc.get()};
    CImage32 flat;

    void SetUp() override
    {
        doc->setCheckerBackground(false);
        CImageTile32& grid = doc.layer(0).grid32;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                grid.setPixel(x, y, blockColour(x / kBlock, y / kBlock));
        updateLayerCaches(doc.layer(0));
        ASSERT_TRUE(flat.resize(kWidth, kHeight));
        ASSERT_TRUE(doc->compositor()->flattenToImage(flat, TRenderOptions(), nullptr));
        view.resize(300, 200);
    }

    void setState(double zoom, double degrees, bool mirror, double cx, double cy)
    {
        CViewTransform& t = *view.transform();
        t.setZoom(zoom);
        t.setRotation(degrees * kPi / 180.0);
        t.setMirrored(mirror);
        view.centerOn(cx, cy);
    }

    // Every screen pixel whose surroundings map to one document colour (or
    // wholly outside the document) must show that colour (or the view
    // background) within the tolerance. The surroundings reach just as far
    // as the final draw's sampling can (pixel centres lie half a pixel from
    // a block edge at the least): less than half a pixel for nearest
    // sampling, a pixel for bilinear, so that a shift by one pixel shows.
    // Returns the number of pixels compared.
    int expectMatchesDocument(int tolerance)
    {
        const bool smooth = view.chooseInterpolation(view.residualZoom(),
                                                     view.transform()->rotation(),
                                                     viewOptionsDefault());
        const double reach = smooth ? 1.05 : 0.45;
        const CImage32& screen = view.screenImage();
        int compared = 0, failures = 0;
        for (int sy = 0; sy < screen.height; ++sy)
            for (int sx = 0; sx < screen.width; ++sx) {
                bool same = true, inside = false, outside = false;
                uint32_t colour = 0;
                for (int j = -2; j <= 2; ++j)
                    for (int i = -2; i <= 2; ++i) {
                        const TPointD p = view.screenToCanvas(sx + 0.5 + i * reach / 2,
                                                              sy + 0.5 + j * reach / 2);
                        const bool in = p.x >= 0 && p.y >= 0 && p.x < kWidth && p.y < kHeight;
                        const uint32_t c = in ? flat.getPixel(int(p.x), int(p.y)) : kViewBackground;
                        if (!inside && !outside)
                            colour = c;
                        same = same && c == colour;
                        inside = inside || in;
                        outside = outside || !in;
                    }
                if (!same || (inside && outside))
                    continue;
                ++compared;
                const uint32_t got = screen.getPixel(sx, sy);
                bool close = true;
                for (int shift = 0; shift < 32; shift += 8)
                    close = close
                            && std::abs(int((got >> shift) & 0xFF) - int((colour >> shift) & 0xFF))
                                   <= tolerance;
                if (!close && ++failures <= 5)
                    ADD_FAILURE() << "screen (" << sx << ", " << sy << ") shows " << std::hex
                                  << got << ", the document " << colour;
            }
        return compared;
    }
};

TEST_F(ViewRender, ScreenMatchesTheFlattenedDocumentThroughTheTransform)
{
    struct TCase {
        double zoom, degrees;
        bool mirror;
        double cx, cy;
    };
    const TCase cases[] = {
        {0.25, 0, false, 1024, 768},  {1, 0, false, 700, 500},      {4, 0, false, 650, 260},
        {1, 30, false, 900, 700},     {0.75, 0, true, 300, 200},    {3, 135, true, 1200, 900},
        {1.5, 270, true, 128, 128},   {0.25, 90, false, 2000, 100}, {0.665, 200, false, 1024, 768},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " rotation " << c.degrees
                                        << " mirror " << c.mirror);
        setState(c.zoom, c.degrees, c.mirror, c.cx, c.cy);
        view.updateViewDirty();
        EXPECT_GT(expectMatchesDocument(2), 300 * 200 / 4);
    }
}

TEST_F(ViewRender, EveryReducedLevelMatchesTheDocument)
{
    // Levels 1 to 4, and level 1 with a residual zoom.
    for (double zoom : {0.5, 0.25, 0.125, 0.0625, 0.3325}) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        setState(zoom, 0, false, 1024, 768);
        view.updateViewDirty();
        EXPECT_EQ(view.renderScale(), TMipLevel(zoom).scale);
        EXPECT_GT(expectMatchesDocument(2), 300 * 200 / 4);
    }
}

TEST_F(ViewRender, ScaleAndResidualFollowTheZoom)
{
    struct TCase {
        double zoom, scale, residual;
    };
    const TCase cases[] = {{0.5, 0.5, 1.0},        {0.5000001, 1.0, 0.5000001},
                           {1.0, 1.0, 1.0},        {1.0000001, 2.0, 1.0000001 / 2},
                           {3.0, 4.0, 0.75},       {0.3325, 0.5, 0.665},
                           {64.0, 64.0, 1.0},      {48.0, 64.0, 0.75}};
    for (const TCase& c : cases) {
        setState(c.zoom, 0, false, 1024, 768);
        view.updateView();
        EXPECT_EQ(view.renderScale(), c.scale) << c.zoom;
        EXPECT_DOUBLE_EQ(view.residualZoom(), c.residual) << c.zoom;
    }
}

TEST_F(ViewRender, CachedTilesAreReusedUntilInvalidated)
{
    setState(1, 0, false, 700, 500);
    view.updateView();
    const CImage32 before(view.screenImage());
    // The layer changes behind the view's back: the cached tiles still show
    // the old picture and nothing is composed.
    const TRect change(640, 448, 128, 100);
    for (int y = change.y; y < change.bottom(); ++y)
        for (int x = change.x; x < change.right(); ++x)
            doc.layer(0).grid32.setPixel(x, y, 0xFFFFFFFFu);
    updateLayerCaches(doc.layer(0));
    view.updateView();
    EXPECT_EQ(view.tileCache()->hitPercentage, 100);
    EXPECT_TRUE(view.screenImage().equals(before));
    // Invalidated, the changed tiles are composed again, and only those.
    view.invalidateRect(change);
    view.updateView();
    EXPECT_LT(view.tileCache()->hitPercentage, 100);
    EXPECT_GT(view.tileCache()->hitPercentage, 0);
    const TPointD p = view.canvasToScreen(700, 500);
    EXPECT_EQ(view.screenImage().getPixel(int(p.x), int(p.y)), 0xFFFFFFFFu);
}

TEST_F(ViewRender, PartialUpdateGivesTheFullRendersPicture)
{
    struct TCase {
        double zoom, degrees;
        bool mirror;
    };
    const TCase cases[] = {{1, 0, false}, {3, 0, false}, {0.5, 0, false}, {0.75, 0, false},
                           {1.5, 40, true}, {0.25, 90, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " rotation " << c.degrees);
        setState(c.zoom, c.degrees, c.mirror, 725, 520);
        view.updateViewDirty();
        const TRect change(700, 500, 50, 40);
        for (int y = change.y; y < change.bottom(); ++y)
            for (int x = change.x; x < change.right(); ++x)
                doc.layer(0).grid32.setPixel(x, y, 0xFF000000u | uint32_t(x * 7 + y));
        updateLayerCaches(doc.layer(0));
        view.invalidateRect(change);
        view.updateRect(change);
        const CImage32 partial(view.screenImage());
        view.updateViewDirty();
        EXPECT_TRUE(view.screenImage().equals(partial));
    }
}

TEST_F(ViewRender, ParallelAndSerialRendersAgree)
{
    setState(0.665, 30, true, 1000, 700);
    view.updateViewDirty();
    ASSERT_GE(view.tileCache()->tileList.size(), 16u);
    const CImage32 parallel(view.screenImage());
    setMultiThreadEnabled(false);
    view.updateViewDirty();
    setMultiThreadEnabled(true);
    EXPECT_TRUE(view.screenImage().equals(parallel));
}

// The tiles keep their pixels through the display profile: a repaint that
// reuses them shows what composing and converting every tile anew shows,
// after a stroke, a change of monitor, the monitor profile off and with the
// conversion switched off.
TEST_F(ViewRender, ProfiledTilesKeptMatchTilesConvertedAnew)
{
    CColorManager& cm = *doc->colorManager();
    const std::vector<uint8_t> srgb = test::srgbProfileBytes();
    const std::vector<uint8_t> wide = test::wideGamutProfileBytes();
    const cmsCIExyYTRIPLE narrow = {{0.60, 0.35, 1.0}, {0.30, 0.55, 1.0}, {0.16, 0.08, 1.0}};
    const std::vector<uint8_t> other = test::monitorProfileBytes(narrow, 1.8);
    ASSERT_TRUE(cm.setRgbProfileData(srgb.data(), srgb.size()));
    ASSERT_TRUE(cm.setMonitorProfileData(wide.data(), wide.size()));
    cm.setUseMonitorProfile(true);
    cm.setEnabled(true);
    cm.invalidate();
    ASSERT_TRUE(cm.canDisplay());

    setState(1, 0, false, 700, 500);
    view.updateViewDirty();
    // The kept repaint against every tile composed and converted again.
    const auto expectKeptMatchesAnew = [this](const char* step, bool changed, const CImage32& before) {
        SCOPED_TRACE(step);
        view.updateView();
        const CImage32 kept(view.screenImage());
        view.updateViewDirty();
        EXPECT_TRUE(kept.equals(view.screenImage()));
        EXPECT_EQ(!view.screenImage().equals(before), changed);
    };
    const CImage32 converted(view.screenImage());
    expectKeptMatchesAnew("repaint", false, converted);
    view.updateView();
    EXPECT_EQ(view.tileCache()->hitPercentage, 100);

    const TRect stroke(600, 420, 90, 70);
    for (int y = stroke.y; y < stroke.bottom(); ++y)
        for (int x = stroke.x; x < stroke.right(); ++x)
            doc.layer(0).grid32.setPixel(x, y, 0xFF000000u | uint32_t(x * 5 + y * 3));
    updateLayerCaches(doc.layer(0));
    view.invalidateRect(stroke);
    CImage32 before(view.screenImage());
    expectKeptMatchesAnew("stroke", true, before);

    ASSERT_TRUE(before.copyFrom(view.screenImage()));
    ASSERT_TRUE(cm.setMonitorProfileData(other.data(), other.size()));
    cm.invalidate();
    expectKeptMatchesAnew("other monitor", true, before);

    ASSERT_TRUE(before.copyFrom(view.screenImage()));
    cm.setUseMonitorProfile(false);
    cm.invalidate();
    expectKeptMatchesAnew("monitor profile off", true, before);

    ASSERT_TRUE(before.copyFrom(view.screenImage()));
    cm.setUseMonitorProfile(true);
    cm.invalidate();
    expectKeptMatchesAnew("monitor profile on again", true, before);

    ASSERT_TRUE(before.copyFrom(view.screenImage()));
    cm.setEnabled(false);
    expectKeptMatchesAnew("switched off", true, before);
}

// A document thinner than a screen pixel at its zoom (a 4000 x 1 picture
// fitted into a window), or about a pixel thick, is still drawn a pixel
// thick along its whole length and at its own opacity (its opaque red
// itself, not mixed with the view around it), wherever the scroll leaves
// its edges between two pixel centres, and at every reduction level,
// rotated or not.
TEST(ViewRenderThin, ADocumentThinnerThanAPixelIsDrawnAlongItsLength)
{
    struct TCase {
        int width, height;
        double zoom, degrees;
        bool unsmoothed; // the final draw samples the nearest pixel
    };
    const TCase cases[] = {
        {1000, 1, 0.1646, 0, false}, {1000, 1, 0.6, 0, false},  {1000, 3, 0.1, 0, false},
        {1, 900, 0.3, 0, false},     {2, 900, 0.2, 0, false},   {1000, 1, 0.1646, 90, false},
        {1000, 1, 0.1646, 0, true},  {1000, 1, 0.6, 0, true},   {1, 900, 0.3, 0, true},
        {1000, 2, 0.5064, 0, false}, {1000, 2, 0.2, 0, false},  {2, 900, 0.12, 0, false},
        {1000, 3, 0.24, 0, false},   {3, 900, 0.55, 0, false},  {3, 900, 0.24, 90, false},
        {1000, 2, 0.5064, 0, true},
    };
    for (const TCase& c : cases)
        for (int step = 0; step < 8; ++step) { // 0 to 2.8 screen pixels
            SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " zoom " << c.zoom
                                            << " rotation " << c.degrees << " unsmoothed "
                                            << c.unsmoothed << " shifted by " << step * 0.4
                                            << " pixel");
            CTestDoc doc({{k32, kTopLevel, 0}}, c.width, c.height);
            doc->setCheckerBackground(false);
            doc.parts.canvasSettings.noSmoothing = c.unsmoothed ? 1 : 0;
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    doc.layer(0).grid32.setPixel(x, y, 0xFFFF0000u);
            updateLayerCaches(doc.layer(0));
            CCanvasView view(doc.doc.get());
            view.resize(300, 300);
            CViewTransform& t = *view.transform();
            t.setZoom(c.zoom);
            t.setRotation(c.degrees * kPi / 180.0);
            const double shift = step * 0.4 / c.zoom;
            // Across the document's thin side only, so its length stays put.
            const bool wide = c.width > c.height;
            view.centerOn(c.width / 2.0 + (wide ? 0.0 : shift), c.height / 2.0 + (wide ? shift : 0.0));
            view.updateViewDirty();
            // The screen's rows (a tall document: columns) that the
            // document's length crosses, each of which must show it.
            const CImage32& screen = view.screenImage();
            const bool alongX = wide == (c.degrees == 0);
            const int length = std::min(int(std::max(c.width, c.height) * c.zoom) - 2, 296);
            const int first = 150 - length / 2;
            int shown = 0, opaque = 0;
            for (int i = first; i < first + length; ++i) {
                bool found = false, red = false;
                for (int j = 0; j < 300 && !red; ++j) {
                    const uint32_t p = alongX ? screen.getPixel(i, j) : screen.getPixel(j, i);
                    found = found || p != kViewBackground;
                    red = ((p >> 16) & 0xFF) >= 250 && ((p >> 8) & 0xFF) <= 4 && (p & 0xFF) <= 4;
                }
                shown += found || red ? 1 : 0;
                opaque += red ? 1 : 0;
            }
            EXPECT_EQ(shown, length);
            EXPECT_EQ(opaque, length);
        }
}

TEST(ViewRenderInterpolation, SmoothingFollowsRotationZoomAndSettings)
{
    CTestDoc doc({{k32, kTopLevel, 0}}, 64, 64);
    CCanvasView view(doc.doc.get());
    CCanvasSettings& cs = doc.parts.canvasSettings;
    const double deg = kPi / 180.0;
    const TViewUpdateOptions plain = viewOptionsDefault();
    TViewUpdateOptions rotating = viewOptionsDefault();
    rotating.flags[kUpdateRotating] = 1;
    const TViewUpdateOptions forced = viewOptionsRotation();
    TViewUpdateOptions noSmoothing = viewOptionsDefault();
    noSmoothing.flags[kUpdateSmoothingAllowed] = 0;

    EXPECT_FALSE(view.chooseInterpolation(1.0, 0.0, plain));
    EXPECT_FALSE(view.chooseInterpolation(1.0, 90 * deg, plain));
    EXPECT_FALSE(view.chooseInterpolation(1.0, 90.05 * deg, plain));
    EXPECT_TRUE(view.chooseInterpolation(1.0, 0.05 * deg, plain));
    EXPECT_FALSE(view.chooseInterpolation(1.0, 359.95 * deg, plain));
    EXPECT_TRUE(view.chooseInterpolation(0.75, 0.0, plain));
    EXPECT_FALSE(view.chooseInterpolation(0.75, 0.0, noSmoothing));
    // A rotating pass draws a free rotation unsmoothed unless the settings
    // ask for smoothing while rotating.
    EXPECT_FALSE(view.chooseInterpolation(1.0, 30 * deg, rotating));
    EXPECT_TRUE(view.chooseInterpolation(0.75, 0.0, rotating));
    EXPECT_FALSE(view.chooseInterpolation(1.0, 30 * deg, forced));
    cs.smoothWhileRotating = 1;
    EXPECT_TRUE(view.chooseInterpolation(1.0, 30 * deg, rotating));
    EXPECT_TRUE(view.chooseInterpolation(1.0, 0.0, forced));
    cs.smoothWhileRotating = 0;
    cs.noSmoothing = 1;
    EXPECT_FALSE(view.chooseInterpolation(0.75, 0.0, plain));
}

TEST(ViewRenderDraw, RotatedDrawMapsTheSourceCentreToTheDestinationCentre)
{
    CImage32 source(8, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            source.setPixel(x, y, 0xFF000000u | uint32_t(y * 8 + x));
    // Identity: a copy.
    CImage32 dst(8, 6);
    dst.fill(1);
    drawImageRotatedFull(dst, source, 0.0, 1.0, false, 1.0, 1.0, 4.0, 3.0);
    EXPECT_TRUE(dst.equals(source));
    // A quarter turn of a 6 by 6 part about its centre: destination point d
    // shows source point c + R(90 degrees)(d - centre).
    CImage32 turned(6, 6);
    turned.fill(1);
    drawImageRotatedFull(turned, source, kPi / 2, 1.0, false, 1.0, 1.0, 3.0, 3.0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(turned.getPixel(x, y), source.getPixel(5 - y, x)) << x << "," << y;
    // Mirrored, doubled: destination column x shows source column
    // 4 - (x + 0.5 - 4) / 2, rounded down.
    CImage32 mirrored(8, 6);
    drawImageRotatedFull(mirrored, source, 0.0, 2.0, false, -1.0, 1.0, 4.0, 3.0);
    EXPECT_EQ(mirrored.getPixel(0, 3), source.getPixel(5, 3));
    EXPECT_EQ(mirrored.getPixel(7, 3), source.getPixel(2, 3));
    // A zero scale draws nothing; a smooth draw of a uniform source stays
    // uniform inside and clears what falls outside.
    CImage32 untouched(4, 4);
    untouched.fill(9);
    drawImageRotatedFull(untouched, source, 0.3, 0.0, true, 1.0, 1.0, 4.0, 3.0);
    EXPECT_TRUE(untouched.isAll(9));
    CImage32 uniform(8, 6);
    uniform.fill(0xFF336699u);
    CImage32 smooth(16, 16);
    drawImageRotatedFull(smooth, uniform, 0.4, 0.9, true, 1.0, 1.0, 4.0, 3.0);
    EXPECT_EQ(smooth.getPixel(8, 8), 0xFF336699u);
    EXPECT_EQ(smooth.getPixel(0, 0), 0u);
    // Bilinear weights: columns of blue 0, 60, 120, 180; a sample a quarter
    // of the way from column 2 to column 3.
    CImage32 ramp(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            ramp.setPixel(x, y, 0xFF000000u | uint32_t(x * 60));
    CImage32 sampled(2, 2);
    drawImageRotatedFull(sampled, ramp, 0.0, 1.0, true, 1.0, 1.0, 2.25, 2.0);
    EXPECT_EQ(sampled.getPixel(1, 1), 0xFF000000u | 135u);
    // A smooth draw at identity is a copy up to the last row and column,
    // which stand for their own missing neighbours; half a pixel further
    // out is outside.
    CImage32 edges(8, 6);
    drawImageRotatedFull(edges, source, 0.0, 1.0, true, 1.0, 1.0, 4.0, 3.0);
    EXPECT_TRUE(edges.equals(source));
    CImage32 shifted(8, 6);
    drawImageRotatedFull(shifted, source, 0.0, 1.0, true, 1.0, 1.0, 4.25, 3.0);
    EXPECT_EQ(shifted.getPixel(7, 2), source.getPixel(7, 2)); // samples x = 7.75
    drawImageRotatedFull(shifted, source, 0.0, 1.0, true, 1.0, 1.0, 4.5, 3.0);
    EXPECT_EQ(shifted.getPixel(7, 2), 0u); // samples x = 8.0
    // Bands give the same picture as one pass.
    CImage32 big(300, 300), banded(300, 300);
    drawImageRotatedFull(big, uniform, 0.4, 0.05, true, -1.0, 1.0, 4.0, 3.0);
    drawImageRotatedParallelFull(banded, uniform, 0.4, 0.05, true, -1.0, 1.0, 4.0, 3.0);
    EXPECT_TRUE(big.equals(banded));
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo
