/*
 * Edits the material list of a raster layer and the object list of a vector layer, each edit under
 * one undo record. The functions take the layer and history from a TEditContext, return early when
 * a precondition fails, and redraw at the end. Deleting, moving, resetting and centring push the
 * record first, so a refused record leaves the layer as it was. The two kinds of addition work the
 * other way round: the new item goes in first, is recorded second, and is taken out again when the
 * record is refused.
 */
#include "commands/material_list_commands.h"

#include "_manga/layer_materials.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/manga_event.h"
#include "commands/edit_command.h"
#include "history/undo_history.h"
#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "image/image32.h"
#include "image/region_blend.h"
#include "objects/text_info.h"
#include "objects/vector_list.h"
#include "objects/vector_object.h"

namespace vemo {

namespace {

// Null stands for no current layer, a layer of another kind and a raster layer without materials
// alike, so callers need one pointer test before they use the list.
CMangaLayer* materialLayer(const TEditContext& context)
{
    CMangaLayer* layer = context.currentLayer();
    return layer && layer->isRaster() && layer->materials().hasMaterials() ? layer : nullptr;
}

// Shared by raiseMaterial (step 1) and lowerMaterial (step -1). The validity test on both indices
// covers an absent current material as well as the two ends: with four materials, raising index 3
// gives 4, which is not valid, and nothing is recorded.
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
    // The record is given both indices while the list still has its old order. Moving first would
    // leave a changed list with no undo entry whenever the push fails.
    if (!context.history->pushMaterialOrder(*layer, context.doc->currentLayerIndex(), from, to,
                                            name))
        return false;
    context.doc->setModified();
    (void)items.move(to, from);
    // The moved material stays the current one, so repeated raises carry the same material further
    // up.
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
    // The record is told the layer but no material index, so it has to be pushed while the
    // material to delete is still in the list and current.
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
    // A visible, unlocked layer that is not a vector layer, or has no current object, still
    // returns the full flags, with nothing recorded or moved. The 0 above is kept for a missing,
    // hidden or locked layer.
    if (!layer->isVector() || !layer->vectorObjects().objects().currentItem())
        return kDone;
    TPtrArray<CVectorObject>& objects = layer->vectorObjects().objects();
    // Sums of the selected objects' centres. Dividing by n gives their mean, and the one shift
    // made from it keeps the objects' places relative to each other.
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
    // The test on n also guards the division: a current object need not be selected, so n can be 0
    // here.
    if (n > 0 && context.history) {
        // Half the canvas size is an integer division, and the difference is cut towards zero.
        // With a width of 1001 and centres at 100 and 201, that is 500 - 150.5 = 349.5, so dx is
        // 349.
        const int dx = int(context.doc->width() / 2 - sx / n);
        const int dy = int(context.doc->height() / 2 - sy / n);
        // The record takes the shift itself, so the same dx and dy must be applied to the same
        // selected objects below. A shift of 0 by 0 is recorded too.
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

namespace {

// A new object of the current vector layer at its insert place, recorded
// as one addition, then filled; taken back when it cannot be recorded or
// filled.
template <class Fill>
bool addVectorObject(CMangaEvent* controller, const std::string& undoName, Fill fill)
{
    const TEditContext context(controller);
    CMangaLayer* layer = context.currentLayer();
    if (!layer || !context.history || !layer->isVector())
        return false;
    TPtrArray<CVectorObject>& objects = layer->vectorObjects().objects();
    const int count = objects.count();
    // An insert place outside the list means the end. With three objects, 1 stays 1, while -1, 3
    // and 7 all become 3.
    const int wanted = layer->vectorObjects().insertIndex();
    const int at = wanted >= 0 && wanted < count ? wanted : count;
    CEditLock lock(context.view);
    CVectorObject* object = context.doc->insertVectorObject(layer, at);
    if (!object)
        return false;
    // Filling comes first, and a failed fill skips the push, so no record is left for an object
    // that is then removed. The record names the object just by its index, so nothing may be
    // inserted or removed between the insertion and this line.
    if (!fill(*object) || !context.history->pushVectorAdded(context.doc->currentLayerIndex(), at, undoName)) {
        (void)objects.removeAt(at);
        return false;
    }
    layer->refreshVectorImage();
    layer->updateCacheAndThumbnail();
    context.doc->markLayerChanged(layer);
    context.doc->setModified();
    return true;
}

} // namespace

bool addImageMaterial(CMangaEvent* controller, const CImage32& image, int x, int y)
{
    (void)commitLiquify(controller);
    const TEditContext context(controller);
    CMangaLayer* layer = context.currentLayer();
    if (!layer || !context.history || !layer->isRaster() || image.width <= 0 || image.height <= 0)
        return false;
    // A copy whose width differs from the source is taken as a failed copy, and the command ends
    // before the layer is touched.
    CImage32 picture(image);
    if (picture.width != image.width)
        return false;
    // Grey and bit layers show their materials in grey.
    if (layer->type() == kLayerType8Bit || layer->type() == kLayerType1Bit)
        (void)picture.applyBitOp(7, 0);
    // The pixels handed to the undo record. They are copied after the grey conversion, so undo
    // data and material match, and before the list changes, so a failed resize needs no cleaning
    // up.
    CImageTile32 kept;
    if (!kept.resize(picture.width, picture.height))
        return false;
    TBlendParam32 copy;
    copy.op = kBlendCopy;
    (void)blendImage32ToTile32(copy, kept, 0, 0, picture, 0, 0, picture.width, picture.height);
    CMaterialList& list = layer->materials();
    TMaterialPlacement placement;
    placement.x = x;
    placement.y = y;
    CEditLock lock(context.view);
    // Lets the failure path below tell whether the list really grew. If it did not, no material is
    // removed, and an older one cannot be lost.
    const int before = list.items.count();
    if (!list.addImage(picture, placement, true))
        return false;
    if (!context.history->pushMaterialAdded(*layer, context.doc->currentLayerIndex(), kept,
                                            "Add Material")) {
        // Unrecorded, the material is taken back.
        if (list.items.count() > before)
            (void)list.items.removeAt(list.items.count() - 1);
        list.render();
        return false;
    }
    context.doc->setModified();
    refreshVectorObject(controller, layer, nullptr);
    return true;
}

bool resetMaterialTransform(CMangaEvent* controller, bool resetScale, bool resetRotation,
                            const std::string& name)
{
    (void)commitLiquify(controller);
    const TEditContext context(controller);
    CMangaLayer* layer = context.currentLayer();
    CMaterial* material = layer ? layer->materials().items.currentItem() : nullptr;
    if (!material || !context.history)
        return false;
    CEditLock lock(context.view);
    // Pushed before the placement is written, as the record is given no old values. It is pushed
    // even when both reset flags are false.
    if (!context.history->pushMaterial(*layer, context.doc->currentLayerIndex(), name))
        return false;
    // A reference into the material, so the resets below write its own placement. With scale 2 by
    // 0.5 and rot 30, resetting the scale alone gives 1 by 1 and leaves rot at 30; x and y are
    // passed on unchanged.
    TMaterialPlacement& p = material->placement;
    if (resetScale)
        p.mulx = p.muly = 1.0;
    if (resetRotation)
        p.rot = 0.0;
    material->setTransform(p.x, p.y, p.mulx, p.muly, p.rot);
    context.doc->setModified();
    layer->materials().render();
    refreshVectorObject(controller, layer, nullptr);
    return true;
}

bool addVectorImageObject(CMangaEvent* controller, const CImage32& image, const std::wstring& name)
{
    const int dpi = commandDocument(controller) ? commandDocument(controller)->dpi() : 600;
    return addVectorObject(controller, "Vector (Add)", [&](CVectorObject& object) {
        // Returning false makes addVectorObject take the new object out again, with no record
        // pushed.
        if (!object.setImage(image, kVectorImage))
            return false;
        object.props.name = name;
        object.props.dpi = dpi;
        return true;
    });
}

bool addVectorTextObject(CMangaEvent* controller, const CTextInfo& text, int x, int y,
                         const std::wstring& name)
{
    return addVectorObject(controller, "Vector (Add Text)", [&](CVectorObject& object) {
        object.setText(name);
        object.textInfo() = text;
        object.props.color = text.color;
        object.props.antialias = text.antialias;
        // The position, text and colour are all set before the rebuild, which works on the
        // finished object. Its result is ignored, so this fill never causes a take-back.
        object.rect.x = x;
        object.rect.y = y;
        (void)object.rebuild();
        return true;
    });
}

} // namespace vemo
