// Filling a constructed document: a blank canvas with one layer.
#include "_manga/manga_doc.h"

#include "_manga/manga_layer.h"
#include "core/core_texts.h"
#include "image/tile_rows.h"

namespace vemo {

void CMangaDoc::initNew(int width, int height, int kind)
{
    resetWithSize(width, height);
    // The stack is empty, so the layer limit cannot be reached.
    CMangaLayer* layer = layers().insertNew(0);
    if (!layer)
        return;
    layer->initAs(kind, m_width, m_height, this);
    layer->setName(uniqueLayerName(coreText(kCoreTextLayer)));
    layer->updateHistogram();
    setCurrentLayer(0);
}

bool CMangaDoc::initFromLayerImages(const std::vector<const CImage32*>& images, bool asFrames)
{
    if (images.empty() || !images.front()) {
        initNew(320, 240, kLayerType32Bit);
        return images.empty();
    }
    initNew(images.front()->width, images.front()->height, kLayerType32Bit);
    for (size_t i = 0; i < images.size(); ++i) {
        const CImage32* image = images[i];
        if (!image)
            return false;
        CMangaLayer* layer = nullptr;
        if (i == 0) {
            layer = currentLayer();
            if (!layer || !fromImage(layer->grid32, *image))
                return false;
            rebuildLayerCaches(*layer);
            layer->updateHistogram();
        } else {
            // A later image keeps its own size in its layer's grid.
            CImageTile<CImage32, 128> tile;
            if (!fromImage(tile, *image))
                return false;
            layer = insertImageLayer(layerCount(), &tile, nullptr, nullptr);
            if (!layer)
                return false;
        }
        if (asFrames) {
            setCurrentLayer(layerCount() - 1);
            int pos = 0;
            const CMangaLayer* folder = addFolder(pos, false);
            if (!folder)
                return false;
            layer->setParentId(folder->id());
        }
    }
    setCurrentLayer(layerCount() - 1);
    return true;
}

} // namespace vemo
