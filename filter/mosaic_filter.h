// Mosaic: every cell of a grid anchored at the layer origin takes one value,
// the mean of the cell's pixels in the source.
//
// Cells are cellWidth by cellHeight (at least 1; the dialog gives 2..256).
// The walk covers the cells that meet the scope's work rectangle and one
// more row below and column to the right. The cell value of 32- and 64-bit
// pixels is alpha-weighted: alpha = alpha sum / n over the n cell pixels
// inside the source, each colour = (sum of colour x alpha) / alpha sum, and
// a cell without any alpha becomes 0; 16- and 8-bit cells take the plain
// mean. A cell wholly outside the image writes nothing.
//
// Selection: with `wholeCells` the mean of the mask over the whole cell
// decides (1 or more: the whole cell takes the value, else the cell keeps
// the source); without it each pixel is mixed by its own mask value
// (s = c m + src (255 - m) + 1, (s + (s >> 8)) >> 8 per channel; 16-bit
// channels (c m + src (255 - m) + 127) / 255). No mask: every cell pixel
// becomes the value.
//
// `source` is an unchanged copy of `target` of the same size (nothing happens
// when the sizes differ); writes follow CImageTile::setPixel, so uniform
// areas whose value does not change stay uniform. Works side by side on the
// parallel-for, in bands of cell rows; progress after each band, its
// answer not used.
#pragma once

#include "filter/filter_scope.h"
#include "image/tile_image.h"

namespace vemo {

void mosaicTile64(const TFilterScope& scope, const CImageTile64& source, CImageTile64& target,
                  int cellWidth, int cellHeight, bool wholeCells);
void mosaicTile32(const TFilterScope& scope, const CImageTile32& source, CImageTile32& target,
                  int cellWidth, int cellHeight, bool wholeCells);
void mosaicTile16(const TFilterScope& scope, const CImageTile16& source, CImageTile16& target,
                  int cellWidth, int cellHeight, bool wholeCells);
void mosaicTile8(const TFilterScope& scope, const CImageTile8& source, CImageTile8& target,
                 int cellWidth, int cellHeight, bool wholeCells);

} // namespace vemo
