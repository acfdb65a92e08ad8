#include "_manga/layer_edit_grid.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vemo {
namespace {

// The bits of the grid each visitor hands over for a kind (0: none).
struct TVisitCase {
    int32_t kind;
    int editedBits;
    int paintedBits;
};

// The bits of the grid visit hands over (0: not called) and whether it is
// the layer's own grid of that depth.
template <class TLayer, class F>
int visitedBits(TLayer& layer, F visit, bool& ownGrid)
{
    int bits = 0;
    ownGrid = false;
    const bool called = visit(layer, [&](auto& grid) {
        bits = TImageBits<TPlainImageOf<decltype(grid)>>::value;
        ownGrid = &grid == &gridOf<TPlainImageOf<decltype(grid)>>(layer);
    });
    EXPECT_EQ(called, bits != 0);
    return bits;
}

TEST(LayerEditGrid, VisitsTheFourRecordedDepthsAndThePenGridOnly)
{
    const TVisitCase cases[] = {
        {kLayerType1Bit, 1, 1},     {kLayerType8Bit, 8, 8},      {kLayerType16Bit, 0, 0},
        {kLayerType32Bit, 32, 32},  {kLayerType64Bit, 64, 64},   {kLayerTypeFolder, 0, 0},
        {kLayerTypeVector, 0, 0},   {kLayerTypeText, 0, 0},      {kLayerTypePen, 0, 32},
        {kLayerTypeAdjust, 0, 0},
    };
    for (const TVisitCase& c : cases) {
        SCOPED_TRACE(c.kind);
        CMangaLayer layer;
        layer.initAs(c.kind, 16, 16, nullptr);
        const CMangaLayer& constLayer = layer;
        bool own = false;
        const auto edited = [](auto& l, auto&& f) { return visitEditedGrid(l, f); };
        const auto painted = [](auto& l, auto&& f) { return visitPaintedGrid(l, f); };
        EXPECT_EQ(visitedBits(layer, edited, own), c.editedBits);
        EXPECT_EQ(own, c.editedBits != 0);
        EXPECT_EQ(visitedBits(constLayer, edited, own), c.editedBits);
        EXPECT_EQ(visitedBits(layer, painted, own), c.paintedBits);
        EXPECT_EQ(own, c.paintedBits != 0);
        EXPECT_EQ(hasEditedGrid(layer), c.editedBits != 0);
    }
}

} // namespace
} // namespace vemo
