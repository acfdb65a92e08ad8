/*
 * Forwards both extent calls: the layer's to its fitExtent, the axis rule to fitRect.
 */
#include "history/layer_extent.h"

#include "_manga/manga_layer.h"

namespace vemo {

void fitLayerExtent(CMangaLayer& layer, int dx, int dy) { layer.fitExtent(dx, dy); }

void fitExtentAxis(int x, int w, int w0, int& offset, int& paste, int& size)
{
    fitRect(x, w, w0, offset, paste, size);
}

} // namespace vemo
