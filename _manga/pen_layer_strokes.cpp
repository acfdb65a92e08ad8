#include "_manga/pen_layer_strokes.h"

#include "_manga/layer_tile_images.h"

namespace vemo {

void CPenLayerStrokes::release()
{
    strokes.clear();
    strokes.shrink_to_fit();
    (void)renderGrid.resize(0, 0);
    (void)changedCells.resize(0, 0, 128, true);
    (void)lastArea.resize(0, 0, 128, true);
    (void)previousArea.resize(0, 0, 128, true);
    (void)pendingCells.resize(0, 0, 128, true);
    freeLayerTileImages(buffers);
}

void CPenLayerStrokes::copyStrokes(const CPenLayerStrokes& other)
{
    if (&other != this)
        strokes = other.strokes;
}

} // namespace vemo
