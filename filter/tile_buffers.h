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
// buffer. With `writesWhole` (a pass that sets every pixel of the work
// rectangle before anything reads it, into an image of its own), a new tile
// lying wholly inside the rectangle is left unfilled: filling it would be
// work thrown away, and on one thread.
template <class T>
bool giveTileBuffers(const TFilterScope& scope, CImageTile<T, 128>& im, bool writesWhole = false)
{
    TRect cells = scope.workRect;
    cells.toCells(128);
    const int c0 = std::max(cells.x, 0), r0 = std::max(cells.y, 0);
    const int c1 = int(std::min<int64_t>(cells.right64(), im.cols));
    const int r1 = int(std::min<int64_t>(cells.bottom64(), im.rows));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (writesWhole && !scope.clampedWorkRect(im.width, im.height, x0, y0, x1, y1))
        writesWhole = false;
    bool ok = true;
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c) {
            const bool inside = writesWhole && c * 128 >= x0 && (c + 1) * 128 <= x1
                                && r * 128 >= y0 && (r + 1) * 128 <= y1;
            if (inside && !im.tile(c, r)) {
                T* t = CImageTile<T, 128>::newUnfilledTile();
                if (!t || !im.adoptTile(c, r, t)) {
                    delete t;
                    ok = false;
                }
            } else if (!im.getOrCreateTile(c, r)) {
                ok = false;
            }
        }
    return ok;
}

} // namespace vemo
