// The tiles a stroke across several layers, or a liquify, keeps of a layer
// as they were before it touched them.
#include "_manga/manga_layer.h"

#include "image/tile_copy.h"
#include "image/tile_grid_ref.h"

namespace vemo {

void CMangaLayer::swapSavedTiles()
{
    visitGrid(kindGrid(), [this](auto& grid) {
        auto& saved = sameDepthGrid(savedTiles, grid);
        // Saved tiles of another shape belong to no stroke on this grid.
        if (saved.cols != grid.cols || saved.rows != grid.rows)
            return;
        for (size_t i = 0; i < grid.tileCount; ++i)
            if (saved.tileAt(i) || saved.fillAt(i) != 0)
                grid.swapTileAt(i, saved);
    });
}

void CMangaLayer::copyToSavedTiles()
{
    visitGrid(kindGrid(), [this](const auto& grid) {
        auto& saved = sameDepthGrid(savedTiles, grid);
        if ((saved.width != grid.width || saved.height != grid.height)
            && !saved.resize(grid.width, grid.height))
            return;
        for (int r = 0; r < grid.rows; ++r)
            for (int c = 0; c < grid.cols; ++c) {
                const size_t i = grid.cellIndex(c, r);
                if (!grid.hasContentAt(i))
                    continue;
                if (const auto* tile = grid.tileAt(i))
                    (void)saved.copyIntoTile(c, r, *tile);
                else
                    saved.setTileUniform(c, r, grid.fillAt(i));
            }
    });
}

bool CMangaLayer::hasDirtyRegions() const { return !dirtyCells.isClean(); }

} // namespace vemo
