// Filling a constructed document: a blank canvas with one layer.
#include "_manga/manga_doc.h"

#include "_manga/manga_layer.h"
#include "core/core_texts.h"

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

} // namespace vemo
