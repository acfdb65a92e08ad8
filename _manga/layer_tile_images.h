// Early release of the seventeen tile images of a stroke-buffer record (the
// document's set and the pen-layer strokes' own set): coverage8, color32,
// edgeOuter, edgeInner, displacement64, displacementSpare, coverage16[3],
// color64[3], scratch16, scratch32, scratch64, blur32 and blur8, declared in
// that order.
//
// The tile images free themselves when their record is destroyed; this gives
// the memory back while the record lives on (its owner is torn down in
// steps, or gives up half way through its set-up). Each image ends as the
// empty 0 by 0 image without tiles, arrays or scratch rows, and a later
// resize allocates it afresh.
#pragma once

#include "image/tile_image.h"

namespace vemo {

// Tiles, tile and fill arrays, then scratch rows.
template <class T>
void freeTileImage(CImageTile<T, 128>& grid)
{
    grid.releaseAll();
}

// Every member in reverse declaration order.
template <class TRecord>
void freeLayerTileImages(TRecord& r)
{
    freeTileImage(r.blur8);
    freeTileImage(r.blur32);
    freeTileImage(r.scratch64);
    freeTileImage(r.scratch32);
    freeTileImage(r.scratch16);
    for (int i = 2; i >= 0; --i)
        freeTileImage(r.color64[i]);
    for (int i = 2; i >= 0; --i)
        freeTileImage(r.coverage16[i]);
    freeTileImage(r.displacementSpare);
    freeTileImage(r.displacement64);
    freeTileImage(r.edgeInner);
    freeTileImage(r.edgeOuter);
    freeTileImage(r.color32);
    freeTileImage(r.coverage8);
}

} // namespace vemo
