/*
 * Checks that a grid reference made from a set of five grids and a bit depth leads a generic
 * visitor to exactly that grid object. Grids are told apart by address, so a copy or the wrong set
 * would be noticed. Depths without a grid and null pointers must give a reference that visits
 * nothing.
 */
#include "image/tile_grid_ref.h"

#include <gtest/gtest.h>

namespace vemo {
namespace {

// The functions under test find the grids through these member names, so the names have to stay as
// they are.
struct TFiveGrids {
    CImageTile64 grid64;
    CImageTile32 grid32;
    CImageTile16 grid16;
    CImageTile8 grid8;
    CImageTile1 grid1;
};

// The address of the grid the visitor was handed, or null when it was not
// called.
template <class TRef>
const void* visitedAddress(const TRef& ref)
{
    const void* seen = nullptr;
    // The generic parameter binds to const and mutable grids of each pixel type. The returned flag
    // must agree with whether the visitor really ran.
    const bool called = visitGrid(ref, [&seen](const auto& grid) { seen = &grid; });
    EXPECT_EQ(called, seen != nullptr);
    return seen;
}

TEST(TileGridRef, PicksTheSetsGridByBitsAndVisitsIt)
{
    TFiveGrids set;
    const TFiveGrids& constSet = set;
    struct Case {
        int bits;
        const void* grid;
    };
    const Case cases[] = {
        {1, &set.grid1}, {8, &set.grid8}, {16, &set.grid16}, {32, &set.grid32},
        {64, &set.grid64}, {0, nullptr}, {2, nullptr}, {24, nullptr}, {-8, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        EXPECT_EQ(visitedAddress(gridRefOf(set, c.bits)), c.grid);
        EXPECT_EQ(visitedAddress(gridRefOf(constSet, c.bits)), c.grid);
        // A reference without a grid reports 0 bits, even when it was asked for 2, 24 or -8.
        EXPECT_EQ(gridBits(gridRefOf(set, c.bits)), c.grid ? c.bits : 0);
    }
}

TEST(TileGridRef, NullPointerIsNoGrid)
{
    EXPECT_EQ(visitedAddress(TTileGridRef(static_cast<CImageTile8*>(nullptr))), nullptr);
    EXPECT_EQ(visitedAddress(TTileGridRef()), nullptr);
}

TEST(TileGridRef, SameDepthGridOfAnotherSet)
{
    TFiveGrids a;
    TFiveGrids b;
    // The second argument supplies only the depth; the grid returned must belong to b.
    EXPECT_EQ(&sameDepthGrid(b, a.grid1), &b.grid1);
    EXPECT_EQ(&sameDepthGrid(b, a.grid16), &b.grid16);
    EXPECT_EQ(&sameDepthGrid(b, a.grid64), &b.grid64);
    EXPECT_EQ(&gridOf<CImage32>(b), &b.grid32);
    EXPECT_EQ(&gridOf<CImage8>(b), &b.grid8);
}

// The visitor writes through the reference: a change made in the generic
// function lands in the set's grid.
TEST(TileGridRef, VisitorChangesTheReferredGrid)
{
    TFiveGrids set;
    // The grid needs a size first, as writes outside a picture are dropped and pixel (5, 7) would
    // read 0.
    ASSERT_TRUE(set.grid16.resize(40, 30));
    visitGrid(gridRefOf(set, 16), [](auto& grid) {
        using TPixel = typename std::remove_reference_t<decltype(grid)>::Pixel;
        grid.setPixel(5, 7, TPixel(1234));
    });
    EXPECT_EQ(set.grid16.getPixel(5, 7), 1234u);
}

} // namespace
} // namespace vemo
