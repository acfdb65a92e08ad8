#include "commands/swirl_filter.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "filter/swirl.h"

#include <cmath>

namespace vemo {

void previewSwirlFilter(TFilterCore&, double) {}

bool applySwirlFilter(TFilterCore& core, double angle)
{
    if (!core.document || !core.history || !std::isfinite(angle))
        return false;
    std::vector<int> targets;
    for (int i : filterTargetLayers(*core.document))
        if (const CMangaLayer* layer = core.document->layerAt(i);
            layer && layer->isEditingLayer() && (layer->is32bpp() || layer->is8bpp()))
            targets.push_back(i);
    if (targets.empty() || !pushUndoLayers(core, targets, "Filter (Swirl)"))
        return false;
    bool ok = true;
    const TFilterScope scope;
    for (int i : targets) {
        CMangaLayer& layer = *core.document->layerAt(i);
        ok = (layer.is32bpp() ? swirlTile32(scope, layer.grid32, angle) : swirlTile8(scope, layer.grid8, angle)) && ok;
    }
    commitLayers(core, targets);
    return ok;
}

} // namespace vemo
