// Tile buffers for passes that run on worker threads: workers must never
// create a tile, so the driver gives every tile the work rectangle touches a
// buffer first.
#pragma once

#include "core/rect.h"
#include "filter/filter_scope.h"
#include "image/tile_image.h"

#include <algorithm>
#include <cstdint>

namespace vemo {

// Gives every tile of the work rectangle's tile range a buffer (filled with
// its fill value). False when one could not be had; that tile stays without
// buffer.
template <class T>
bool giveTileBuffers(const TFilterScope& scope, CImageTile<T, 128>& im)
{
    TRect cells = scope.workRect;
    cells.toCells(128);
    const int c0 = std::max(cells.x, 0), r0 = std::max(cells.y, 0);
    const int c1 = int(std::min<int64_t>(cells.right64(), im.cols));
    const int r1 = int(std::min<int64_t>(cells.bottom64(), im.rows));
    bool ok = true;
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c)
            if (!im.getOrCreateTile(c, r))
                ok = false;
    return ok;
}

} // namespace vemo
