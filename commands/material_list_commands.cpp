#include "commands/material_list_commands.h"

#include "_manga/layer_materials.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/manga_event.h"
#include "commands/edit_command.h"
#include "history/undo_history.h"
#include "objects/vector_list.h"

namespace vemo {

namespace {

CMangaLayer* materialLayer(const TEditContext& context)
{
    CMangaLayer* layer = context.currentLayer();
    return layer && layer->isRaster() && layer->materials().hasMaterials() ? layer : nullptr;
}

bool moveMaterial(CMangaEvent* controller, int step, const std::string& name)
{
    (void)commitLiquify(controller);
    const TEditContext context(controller);
    CMangaLayer* layer = materialLayer(context);
    if (!layer || !context.history)
        return false;
    TPtrArray<CMaterial>& items = layer->materials().items;
    const int from = items.current();
    const int to = from + step;
    if (!items.isValid(from) || !items.isValid(to))
        return false;
    if (!context.history->pushMaterialOrder(*layer, context.doc->currentLayerIndex(), from, to,
                                            name))
        return false;
    context.doc->setModified();
    (void)items.move(to, from);
    items.setActive(to);
    layer->materials().render();
    refreshVectorObject(controller, layer, nullptr);
    return true;
}

} // namespace

bool deleteMaterial(CMangaEvent* controller)
{
    (void)commitLiquify(controller);
    const TEditContext context(controller);
    CMangaLayer* layer = materialLayer(context);
    if (!layer || !context.history)
        return false;
    if (!context.history->pushMaterialDeleted(*layer, context.doc->currentLayerIndex(),
                                              "Delete Material"))
        return false;
    context.doc->setModified();
    CMaterialList& list = layer->materials();
    (void)list.items.removeAt(list.items.current());
    list.render();
    refreshVectorObject(controller, layer, nullptr);
    return true;
}

bool raiseMaterial(CMangaEvent* controller, const std::string& name)
{
    return moveMaterial(controller, 1, name);
}

bool lowerMaterial(CMangaEvent* controller, const std::string& name)
{
    return moveMaterial(controller, -1, name);
}

TUpdateFlags centerVectorObjects(CMangaEvent* controller)
{
    (void)commitLiquify(controller);
    const TEditContext context(controller);
    CMangaLayer* layer = context.currentLayer();
    if (!layer || !context.doc || !layer->isVisible() || layer->isLocked())
        return 0;
    constexpr TUpdateFlags kDone =
        update_flag::LAYER | update_flag::OBJECT | update_flag::NAVI_R | update_flag::CHILD;
    if (!layer->isVector() || !layer->vectorObjects().objects().currentItem())
        return kDone;
    TPtrArray<CVectorObject>& objects = layer->vectorObjects().objects();
    double sx = 0.0, sy = 0.0;
    int n = 0;
    for (int i = 0; i < objects.count(); ++i) {
        if (!objects.isSelected(i) || !objects.at(i))
            continue;
        double cx = 0.0, cy = 0.0;
        objects.at(i)->center(cx, cy);
        sx += cx;
        sy += cy;
        ++n;
    }
    if (n > 0 && context.history) {
        const int dx = int(context.doc->width() / 2 - sx / n);
        const int dy = int(context.doc->height() / 2 - sy / n);
        if (context.history->pushVectorShift(*layer, context.doc->currentLayerIndex(), dx, dy,
                                             "Vector Centering")) {
            for (int i = 0; i < objects.count(); ++i)
                if (objects.isSelected(i) && objects.at(i)) {
                    objects.at(i)->translate(dx, dy);
                    objects.at(i)->resetThumbnail();
                    objects.at(i)->updateThumbnail();
                }
            layer->refreshVectorImage();
        }
    }
    refreshVectorObject(controller, layer, objects.currentItem());
    return kDone;
}

} // namespace vemo
