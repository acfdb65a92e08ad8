// The stream writer of the history's dirty-cell pushes (the stroke record):
// only the listed cells of a grid go into the stream, in the tile-stream
// layout that CTileStream reads back (see image/tile_stream.h). The push
// operations themselves are members of CMangaUndo (undo_history.h) and live
// in history_push.cpp.
#pragma once

#include "core/rect.h"
#include "image/tile_image.h"
#include "image/tile_stream.h"

#include <vector>

namespace vemo {

// Replaces the stream's bytes with one entry per cell of `cells` (each the
// full 128 by 128 rectangle of a cell, grid pixels), in list order, blocks
// compressed by the stream's block mode. An empty list leaves the stream
// empty. False, with the stream empty, when memory runs out.
[[nodiscard]] bool storeDirtyCells(CTileStream& stream, const CImageTile1& grid,
                                   const std::vector<TRect>& cells);
[[nodiscard]] bool storeDirtyCells(CTileStream& stream, const CImageTile8& grid,
                                   const std::vector<TRect>& cells);
[[nodiscard]] bool storeDirtyCells(CTileStream& stream, const CImageTile16& grid,
                                   const std::vector<TRect>& cells);
[[nodiscard]] bool storeDirtyCells(CTileStream& stream, const CImageTile32& grid,
                                   const std::vector<TRect>& cells);
[[nodiscard]] bool storeDirtyCells(CTileStream& stream, const CImageTile64& grid,
                                   const std::vector<TRect>& cells);

} // namespace vemo
