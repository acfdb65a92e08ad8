/*
 * Checks which tiles of a target image hold a reference to a drawing job, and which pixels appear
 * once the jobs have run. A job comes from the list, gets its shape from an init call, is
 * registered with addJobRegion and is drawn by run. The tests read tileRefs between these steps
 * and probe pixels just inside and just outside the drawn area.
 */
#include "transform/tile_job_list.h"

#include "core/parallel_for.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using namespace vemo;

std::set<std::pair<int, int>> touchedTiles(const CTileJobList& list)
{
    std::set<std::pair<int, int>> out;
    for (int r = 0; r < list.rows; ++r)
        for (int c = 0; c < list.cols; ++c)
            if (!list.tileRefs[size_t(list.tileIndex(c, r))].empty())
                out.insert({c, r});
    return out;
}

// Texture coordinates run from 0 to side wherever the square lies, so one source pixel maps to one
// target pixel.
TTexQuad square(double x0, double y0, double side)
{
    TTexQuad q;
    (void)q.addVertex(x0, y0, 0, 0);
    (void)q.addVertex(x0 + side, y0, side, 0);
    (void)q.addVertex(x0 + side, y0 + side, side, side);
    (void)q.addVertex(x0, y0 + side, 0, side);
    return q;
}

TEST(TileJobList, JobsRegisterOnTheTilesTheirRegionTouchesInOrder)
{
    CImageTile32 target(4000, 3000);
    CTileJobList list(&target);
    TTileJob* polygon = list.newJob();
    polygon->initPolygon(TPolygonFill(), {{10, 10}, {300, 20}, {40, 200}}, 0xFF0000FFu, 255);
    TTileJob* rect = list.newJob();
    rect->initRect(0, 0, 4000, 3000);
    list.addJobRegion(polygon);
    list.addJobRegion(rect);
    // The rectangle covers the whole target: with tiles of 128 pixels, 4000 x 3000 needs 32
    // columns and 24 rows, and 32 * 24 = 768.
    EXPECT_EQ(touchedTiles(list).size(), 768u);
    const std::vector<TTileJobRef>& first = list.tileRefs[0];
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].kind, kTileJobPolygon); // registration order is painting order
    EXPECT_EQ(first[1].kind, kTileJobRect);
    EXPECT_LT(first[0].seq, first[1].seq);

    const struct {
        const char* what;
        void (*init)(TTileJob&);
        std::set<std::pair<int, int>> tiles;
    } cases[] = {
        {"circle across a tile edge", [](TTileJob& j) { j.initCircle(TDabPaint32(), 130.5, 10.2, 3); },
         {{0, 0}, {1, 0}}},
        {"kind 5", [](TTileJob& j) { j.initCircleKind5(TDabPaint32(), 50, 50, 3); }, {}},
        {"kind 6", [](TTileJob& j) { j.initCircleKind6(TDabPaint32(), 50, 50, 3); }, {}},
        {"wholly outside", [](TTileJob& j) { j.initRect(5000, 10, 20, 20); }, {}},
        {"quad", [](TTileJob& j) { j.initTransform(TTexMapParam(), square(120, 140, 20), (const CImageTile32*)nullptr); },
         {{0, 1}, {1, 1}}},
    };
    // Each case gets a fresh list. The circle spans x from 127.5 to 133.5 and so crosses the edge
    // at 128; the quad spans x 120 to 140 and y 140 to 160, which gives columns 0 and 1 of row 1.
    for (const auto& c : cases) {
        CImageTile32 small(512, 512);
        CTileJobList one(&small);
        TTileJob* job = one.newJob();
        c.init(*job);
        one.addJobRegion(job);
        EXPECT_EQ(touchedTiles(one), c.tiles) << c.what;
    }
}

TEST(TileJobList, RunsEveryTileOnTheWorkersAsOneSerialDrawWould)
{
    // The thread setting outlives the test, so it is put back below; the checks in between are
    // non-fatal so that a failure still reaches that line.
    const bool threaded = isMultiThreadEnabled();
    setMultiThreadEnabled(true);
    CImageTile32 source(300, 200);
    source.fill(0xFF112233u);
    CImageTile32 target(512, 512);
    EXPECT_TRUE(blendTileIntoTile32Parallel(TBlendParam32(), target, 100, 50, source));
    // The 300 x 200 source placed at (100, 50) ends at pixel (399, 249), so (400, 249) and (250,
    // 250) must stay empty.
    for (const auto& p : {std::pair<int, int>{100, 50}, {399, 249}, {250, 130}})
        EXPECT_EQ(target.getPixel(p.first, p.second), 0xFF112233u) << p.first << "," << p.second;
    for (const auto& p : {std::pair<int, int>{99, 50}, {400, 249}, {250, 250}})
        EXPECT_EQ(target.getPixel(p.first, p.second), 0u) << p.first << "," << p.second;

    // A texture map of the target's depth draws; one of another depth only
    // registers.
    CImageTile32 mapped(600, 600);
    CImageTile64 other(64, 64);
    CTileJobList list(&mapped);
    TTileJob* map = list.newJob();
    map->initTransform(TTexMapParam(), square(0, 0, 300), &source);
    TTileJob* foreign = list.newJob();
    foreign->initTransform(TTexMapParam(), square(400, 400, 64), &other);
    list.addJobRegion(map);
    list.addJobRegion(foreign);
    EXPECT_TRUE(list.run());
    setMultiThreadEnabled(threaded);
    EXPECT_EQ(mapped.getPixel(150, 100), 0xFF112233u);
    EXPECT_EQ(mapped.getPixel(420, 420), 0u);
    EXPECT_TRUE(touchedTiles(list).empty()); // a run empties the lists
}

} // namespace
