#include "commands/layer_property_edit.h"

#include "_manga/manga_anime.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "history/undo_history.h"

#include <algorithm>

namespace vemo {

TLayerPropertyState layerPropertyState(const CMangaLayer& layer)
{
    TLayerPropertyState state;
    state.property = layer.property();
    state.effectType = layer.effect().type();
    state.effectWidth = layer.effect().width();
    state.effectAlpha = layer.effect().alpha();
    return state;
}

void restoreLayerPropertyState(CMangaLayer& layer, const TLayerPropertyState& state)
{
    layer.setProperty(state.property);
    layer.effect().setType(state.effectType);
    layer.effect().setWidth(state.effectWidth);
    layer.effect().setAlpha(state.effectAlpha);
}

bool commitLayerPropertyEdit(CMangaDoc& document, CMangaUndo& history, int index,
                             const TLayerPropertyState& before, const TLayerPropertyEdit& edit)
{
    CMangaLayer* layer = document.layerAt(index);
    if (!layer)
        return false;
    restoreLayerPropertyState(*layer, before);
    if (!history.pushLayerProperty(index, before.property, before.effectType, before.effectWidth,
                                   before.effectAlpha, std::string())) {
        layer->updateCacheAndThumbnail();
        return false;
    }
    if (!edit.name.empty())
        layer->setName(edit.name);
    layer->setDraft(edit.draft);
    if (edit.color)
        layer->setColor(*edit.color);
    if (edit.opacity)
        layer->setOpacity(std::clamp(*edit.opacity, 0, 255));
    if (edit.blend && *edit.blend >= 0 && *edit.blend <= 22)
        layer->setBlendMode(*edit.blend);
    if (layer->type() == kLayerType8Bit) {
        layer->setHalftone(edit.halftoneType, edit.halftoneLines, true);
        layer->updateHalftonePreview();
    }
    if (layer->type() == kLayerType32Bit) {
        layer->effect().setType(edit.effectType);
        layer->effect().setWidth(edit.effectWidth);
    }
    const CMangaAnime* anime = document.anime();
    if (edit.frames && anime && anime->enabled && layer->isTopLevel())
        layer->setFrameNum(*edit.frames);
    layer->updateCacheAndThumbnail();
    document.markLayerChanged(layer);
    document.setModified();
    return true;
}

void revertLayerPropertyEdit(CMangaDoc& document, int index, const TLayerPropertyState& before)
{
    CMangaLayer* layer = document.layerAt(index);
    if (!layer)
        return;
    restoreLayerPropertyState(*layer, before);
    layer->updateCacheAndThumbnail();
    document.markLayerChanged(layer);
}

} // namespace vemo
