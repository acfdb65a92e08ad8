#include "_manga/manga_select.h"

#include "image/image32.h"
#include "image/tile_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <utility>

namespace vemo {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;

// A w by h selection with the rectangle selected and its levels built.
void makeSelection(CMangaSelect& sel, int w, int h, const TRect& selected)
{
    ASSERT_TRUE(sel.mask.resize(w, h));
    ASSERT_TRUE(sel.resizeLevels());
    fillRect(sel.mask, selected.x, selected.y, selected.width, selected.height, 255);
    sel.rebuildAll();
    sel.outline.reset(&sel.mask);
}

// The outline drawn unmirrored into a fresh size by size image.
CImage32 drawn(CSelectOutline& outline, int size, double zoom, double angle, int phase, int dx,
               int dy)
{
    CImage32 image;
    EXPECT_TRUE(image.resize(size, size));
    image.fill(0);
    outline.prepare(0, 0, angle, zoom, false);
    outline.setClip(0, 0, size, size);
    outline.draw(image, phase, kWhite, kBlack, dx, dy);
    return image;
}

std::set<std::pair<int, int>> litPixels(const CImage32& image)
{
    std::set<std::pair<int, int>> lit;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.getPixel(x, y) != 0)
                lit.insert({x, y});
    return lit;
}

uint32_t dash(int phase, int c)
{
    return ((phase + c) & 7) < 4 ? kWhite : kBlack;
}

TEST(SelectOutline, ZoomBandsChooseALevelAndScale)
{
    struct Case {
        double zoom;
        int level;
        double scale;
    } cases[] = {
        {4.0, 0, 4.0},       {0.50001, 0, 0.50001}, {0.5, 1, 1.0},
        {0.25, 2, 1.0},      {0.3, 1, 0.6},         {0.001, 9, 0.512},
        {0.0009765625, -1, 0}, {0.0, -1, 0},
    };
    for (const Case& c : cases) {
        CMangaSelect sel;
        makeSelection(sel, 64, 64, TRect(1, 1, 4, 4));
        EXPECT_EQ(sel.outline.levelForZoom(c.zoom), c.level >= 0) << c.zoom;
        EXPECT_EQ(sel.outline.activeLevel, c.level) << c.zoom;
        sel.outline.prepare(0, 0, 0.0, c.zoom, false);
        EXPECT_EQ(sel.outline.activeLevel, c.level) << c.zoom;
        if (c.level < 0)
            continue;
        EXPECT_DOUBLE_EQ(sel.outline.records[c.level].scale, c.scale) << c.zoom;
        // Traced once: the record is now current.
        EXPECT_FALSE(sel.outline.levelForZoom(c.zoom)) << c.zoom;
    }
}

TEST(SelectOutline, SinglePixelGivesFourEdgesDrawnAsPixels)
{
    CMangaSelect sel;
    makeSelection(sel, 64, 64, TRect(3, 4, 1, 1));
    const CImage32 image = drawn(sel.outline, 64, 1.0, 0.0, 0, 10, 20);
    std::set<std::pair<int, int>> edges;
    for (const TOutlineEdge& e : sel.outline.records[0].edges)
        edges.insert({e.x * 4 + e.vertical, e.y});
    const std::set<std::pair<int, int>> expectedEdges = {
        {3 * 4 + 1, 4}, {4 * 4 + 1, 4}, {3 * 4, 4}, {3 * 4, 5}};
    EXPECT_EQ(edges, expectedEdges);
    const std::set<std::pair<int, int>> expected = {{13, 24}, {14, 24}, {13, 25}};
    EXPECT_EQ(litPixels(image), expected);
}

TEST(SelectOutline, DashesAreFourPixelsAndMoveWithThePhase)
{
    // Zoom 4: the top edge of a 16-pixel-wide selection is a 64-pixel line
    // at screen row 8 made of runs of 4 pixels.
    for (int phase : {0, 1, 5}) {
        CMangaSelect sel;
        makeSelection(sel, 32, 32, TRect(0, 2, 16, 3));
        const CImage32 image = drawn(sel.outline, 80, 4.0, 0.0, phase, 0, 0);
        for (int x = 0; x < 64; ++x)
            EXPECT_EQ(image.getPixel(x, 8), dash(phase, x)) << phase << " " << x;
        EXPECT_EQ(image.getPixel(64, 8), dash(phase, 8)) << "the right side's top pixel";
        EXPECT_EQ(image.getPixel(65, 8), 0u) << phase;
    }
}

TEST(SelectOutline, BorderEdgesArePulledInsideTheCanvas)
{
    CMangaSelect sel;
    makeSelection(sel, 16, 16, TRect(0, 0, 16, 16));
    const CImage32 image = drawn(sel.outline, 32, 1.0, 0.0, 0, 0, 0);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NE(image.getPixel(15, i), 0u) << i;
        EXPECT_EQ(image.getPixel(16, i), 0u) << i;
        EXPECT_NE(image.getPixel(i, 15), 0u) << i;
        EXPECT_EQ(image.getPixel(i, 16), 0u) << i;
        EXPECT_NE(image.getPixel(0, i), 0u) << i;
        EXPECT_NE(image.getPixel(i, 0), 0u) << i;
    }
}

TEST(SelectOutline, QuarterTurnDashesFollowScreenX)
{
    // A column at x 2, rows 16 to 47, turned by 90 degrees lies along screen
    // row 2 + dy from x dx - 48 to dx - 16; its vertical edges now run across
    // the screen and so take their colour from screen x. The two ends are
    // written last by the column's top and bottom edges.
    const double quarter = std::acos(0.0);
    for (int phase : {0, 3}) {
        CMangaSelect sel;
        makeSelection(sel, 64, 64, TRect(2, 16, 1, 32));
        const CImage32 image = drawn(sel.outline, 64, 1.0, quarter, phase, 60, 20);
        int lit = 0;
        for (int x = 0; x < 64; ++x)
            lit += image.getPixel(x, 22) != 0 ? 1 : 0;
        EXPECT_EQ(lit, 33) << phase;
        for (int x = 13; x <= 43; ++x)
            EXPECT_EQ(image.getPixel(x, 22), dash(phase, x)) << phase << " " << x;
    }
}

TEST(SelectOutline, NegativeAngleIsStoredNormalised)
{
    CMangaSelect sel;
    makeSelection(sel, 16, 16, TRect(2, 2, 4, 4));
    (void)drawn(sel.outline, 16, 1.0, -0.1, 0, 8, 8);
    EXPECT_DOUBLE_EQ(sel.outline.records[0].angle, 2.0 * std::acos(-1.0) - 0.1);
}

TEST(SelectOutline, ClearedPathsDrawNothingUntilTracedAgain)
{
    CMangaSelect sel;
    makeSelection(sel, 16, 16, TRect(2, 2, 4, 4));
    EXPECT_FALSE(litPixels(drawn(sel.outline, 16, 1.0, 0.0, 0, 0, 0)).empty());
    sel.outline.clearPaths();
    EXPECT_TRUE(litPixels(drawn(sel.outline, 16, 1.0, 0.0, 0, 0, 0)).empty());
    sel.outline.reset(&sel.mask);
    EXPECT_FALSE(litPixels(drawn(sel.outline, 16, 1.0, 0.0, 0, 0, 0)).empty());
}

// The trace reads the mask a row at a time: it must give exactly the unit
// edges, in the order, that comparing every pixel with its left and upper
// neighbours gives, across tile seams, over uniform tiles, partly selected
// values and the image's borders (the last tile only partly inside).
TEST(SelectOutline, TheTraceFindsEveryBoundaryEdgeAcrossTilesAndBorders)
{
    struct TCase {
        const char* what;
        int w, h;
        void (*paint)(CImageTile8& mask);
        bool uniformTile21 = false; // tile (2, 1) left uniform, without pixels
    };
    const TCase cases[] = {
        {"shapes over seams and borders", 300, 200,
         [](CImageTile8& m) {
             (void)fillRect(m, 0, 0, 5, 200, 255);     // along the left border
             (void)fillRect(m, 120, 120, 20, 20, 40);  // across a tile corner, partly selected
             (void)fillRect(m, 295, 190, 5, 10, 255);  // in the bottom right corner
             for (int i = 0; i < 60; ++i)        // a scatter of single pixels
                 m.setPixel((i * 37) % 300, (i * 53) % 200, uint8_t(1 + i));
         },
         false},
        {"a uniform tile beside painted ones", 384, 256,
         [](CImageTile8& m) {
             m.setTileUniform(2, 1, 255);
             (void)fillRect(m, 250, 10, 100, 5, 255);
             (void)fillRect(m, 10, 100, 300, 1, 255);
         },
         true},
        {"selected as fill values, with holes and a partial last tile", 300, 270,
         [](CImageTile8& m) {
             m.fill(255);
             m.setTileUniform(1, 1, 0);
             m.setPixel(200, 140, 0);
             m.setPixel(3, 129, 0);
         },
         false},
        {"everything selected", 130, 129, [](CImageTile8& m) { (void)fillRect(m, 0, 0, 130, 129, 255); },
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        CImageTile8 mask;
        ASSERT_TRUE(mask.resize(c.w, c.h));
        c.paint(mask);
        if (c.uniformTile21) {
            ASSERT_EQ(mask.tile(2, 1), nullptr) << "the uniform tile got pixels";
        }
        std::vector<TOutlineEdge> expected;
        auto isSet = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < c.w && y < c.h && mask.getPixel(x, y) != 0;
        };
        // Over the whole image: no edge lies outside the tiles that hold
        // something, so the tile bounds the trace keeps to change nothing.
        for (int y = 0; y <= c.h; ++y)
            for (int x = 0; x <= c.w; ++x) {
                if (y < c.h && isSet(x, y) != isSet(x - 1, y))
                    expected.push_back({x, y, 1});
                if (x < c.w && isSet(x, y) != isSet(x, y - 1))
                    expected.push_back({x, y, 0});
            }
        CMaskOutline outline;
        outline.build(mask);
        ASSERT_EQ(outline.edges.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const TOutlineEdge& e = outline.edges[i];
            ASSERT_TRUE(e.x == expected[i].x && e.y == expected[i].y && e.vertical == expected[i].vertical)
                << "edge " << i << " at " << e.x << "," << e.y;
        }
    }
}

} // namespace
} // namespace vemo
