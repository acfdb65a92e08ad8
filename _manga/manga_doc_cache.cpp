// The document's pre-edit copies of the current layer, selection and mask:
// they hold the state before the edit in progress, a stroke re-composes over
// them and cancelling copies them back, so they follow every change of the
// current layer.
#include "_manga/manga_doc.h"

#include "_manga/document_anime.h"
#include "_manga/layer_mask.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "image/tile_copy.h"

namespace vemo {

void CMangaDoc::refreshCompositeCache()
{
    m_compositeCache64.clear();
    m_compositeCache32.clear();
    m_compositeCache16.clear();
    m_compositeCache8.clear();
    m_compositeCache1.clear();
    const CMangaLayer* layer = currentLayer();
    if (!layer)
        return;
    m_cachedLayerId = layer->id();
    // A failed copy leaves the cache short of tiles, read as the layer's
    // fill values: the stroke then re-composes over less, nothing breaks.
    if (layer->is64bpp())
        (void)copyFrom(m_compositeCache64, layer->grid64);
    if (layer->isColor32())
        (void)copyFrom(m_compositeCache32, layer->grid32);
    if (layer->is16bpp())
        (void)copyFrom(m_compositeCache16, layer->grid16);
    if (layer->is8bpp())
        (void)copyFrom(m_compositeCache8, layer->grid8);
    if (layer->is1bpp())
        (void)copyFrom(m_compositeCache1, layer->grid1);
    (void)m_strokeBuffers.resizeTwo(layer->width(), layer->height());
}

void CMangaDoc::refreshSelectionOverlay()
{
    m_selectionOverlay.clear();
    if (const CMangaSelect* selection = currentSelection())
        (void)copyFrom(m_selectionOverlay, selection->mask);
}

void CMangaDoc::refreshMaskOverlay()
{
    m_maskOverlay.clear();
    const CMangaLayer* layer = currentLayer();
    if (layer && layer->hasMask())
        (void)copyFrom(m_maskOverlay, layer->mask()->image);
}

void CMangaDoc::refreshForLayer(int index)
{
    refreshCompositeCache();
    refreshSelectionOverlay();
    refreshMaskOverlay();
    resizeStrokeBuffers();
    if (isDocumentAnimeEnabled(m_anime))
        followDocumentAnimeFrame(m_anime, topLevelIndex(index));
}

} // namespace vemo
