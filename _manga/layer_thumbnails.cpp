/*
 * Redraws layer thumbnails, either all of them or just those whose change count differs from the
 * one noted at their last drawing.
 */
#include "_manga/layer_thumbnails.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"

namespace vemo {

void drawEveryThumbnail(CMangaDoc& doc)
{
    for (int i = 0; i < doc.layerCount(); ++i)
        doc.layerAt(i)->updateThumbnail();
}

int CThumbnailWatch::refresh(CMangaDoc& doc)
{
    // Layer ids are unique only within one document, so counts noted for another would wrongly
    // mark layers as drawn.
    if (m_doc != &doc) {
        m_drawnAt.clear();
        m_doc = &doc;
    }
    int drawn = 0;
    for (int i = 0; i < doc.layerCount(); ++i) {
        CMangaLayer* layer = doc.layerAt(i);
        const auto seen = m_drawnAt.find(layer->id());
        if (seen != m_drawnAt.end() && seen->second == layer->changeCount())
            continue;
        layer->updateThumbnail();
        m_drawnAt[layer->id()] = layer->changeCount();
        ++drawn;
    }
    return drawn;
}

void CThumbnailWatch::forget()
{
    m_doc = nullptr;
    m_drawnAt.clear();
}

} // namespace vemo
