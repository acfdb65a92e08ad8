// Moving a layer's content by whole pixels and re-fitting its grid to it, as
// the undo of a layer move needs it: the grid always starts at the layer
// offset, which after a fit is a multiple of 128 and not positive in each
// axis, and the grid covers both the canvas and all content, so nothing
// moved off the canvas is lost and moving back is exact.
#pragma once

namespace vemo {

class CMangaLayer;

// Moves the content of the layer and of its mask, each where the layer's
// edit targets say, by (dx, dy) and re-fits their grids: raster kinds move
// their pixels, a text layer its text position; the mask its own pixels.
// The caches of what moved are rebuilt.
void fitLayerExtent(CMangaLayer& layer, int dx, int dy);

// The extent rule along one axis: content at x of width w on a canvas side
// of w0 gives the grid's offset, the content's position in the grid and the
// grid's size.
void fitExtentAxis(int x, int w, int w0, int& offset, int& paste, int& size);

} // namespace vemo
