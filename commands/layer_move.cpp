/*
 * Moves layers, vector objects and folder masks by whole pixels. A move first lives as a pending
 * delta on each layer, set or added to by moveSelectedBy; commitLayerMove rounds the current
 * layer's delta, applies the shift to the content and records it, and resetMoveDeltas clears what
 * is pending. A single layer that is no folder takes one path, and several layers or a folder take
 * another. Arrow steps go to the transform state instead when the selection has an outline.
 * Callers that commit must also reset, because a refused commit can leave deltas behind.
 */
#include "commands/layer_move.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "_manga/canvas_settings.h"
#include "_manga/snap_state.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "canvas/view_transform.h"
#include "canvas/manga_event.h"
#include "canvas/transform_state.h"
#include "commands/edit_command.h"
#include "history/layer_extent.h"
#include "history/undo_history.h"
#include "objects/vector_object.h"

#include <cmath>
#include <vector>

namespace vemo {

namespace {

constexpr TUpdateFlags kMoved =
    update_flag::LAYER | update_flag::OBJECT | update_flag::NAVI_R | update_flag::CHILD;

// Rounds to the nearest whole pixel with halves going up, on both sides of zero: 2.5 gives 3, and
// -2.5 gives -2.
int whole(double v) { return int(std::floor(v + 0.5)); }

bool folderMaskIsTarget(const CMangaLayer& layer)
{
    return layer.isFolder() && layer.hasMask() && layer.isEditingMask();
}

// Kinds whose content a whole-pixel move shifts.
bool movable(const CMangaLayer& layer)
{
    return layer.isRaster() || layer.isPen() || layer.isText();
}

// Refreshes only what the layer's edit target covers: its pixels, its mask or both.
void refreshMoved(CCanvasView* view, CMangaLayer* layer, bool clearComposite)
{
    bool pixels = false, mask = false;
    layer->editTargets(pixels, mask);
    if (pixels)
        refreshLayer(view, layer, clearComposite);
    if (mask)
        (void)refreshMask(view, layer);
}

// The point of an object that snapping places: a rectangle's corner, else
// its first point. False for an object without one.
bool snapAnchor(const CVectorObject& object, TPointD& at)
{
    if (isRectLikeKind(object.kind())) {
        at = TPointD(object.rect.x, object.rect.y);
        return true;
    }
    if (object.points.empty())
        return false;
    at = object.points.front();
    return true;
}

// The move (g, h) made to land the first moved object's anchor on the
// canvas grid (whole pixels while grid snapping is off). Every object
// moves by the same whole-pixel shift, so the one shift record undoes the
// snapped move exactly.
void snapShift(const TEditContext& c, const CVectorObject& first, int& g, int& h)
{
    const CMangaDoc& doc = *c.doc;
    const CSnapState* snap = doc.snapState();
    const CCanvasSettings* settings = doc.canvasSettings();
    TPointD at;
    if (!snap || !settings || !snapAnchor(first, at))
        return;
    const double zoom = c.view && c.view->transform() ? c.view->transform()->zoom() : 1.0;
    double x = 0, y = 0;
    snap->snapToGridPoint(settings->grid, zoom, doc.width(), doc.height(), doc.dpi(), at.x + g,
                          at.y + h, x, y);
    // Only the correction is rounded, so the anchor keeps its fraction. With the anchor at 10.3
    // and g = 5 it would land at 15.3; if the snap point is 20, the correction 4.7 rounds to 5, g
    // becomes 10 and the anchor ends at 20.3.
    g += int(std::lround(x - (at.x + g)));
    h += int(std::lround(y - (at.y + h)));
}

// The selected visible objects of a vector layer moved by the whole-pixel
// shift (snapped when asked) under one "Move Vector" record. 0 when no
// object moves.
TUpdateFlags commitVector(const TEditContext& c, CMangaLayer& layer, int g, int h, bool snap)
{
    // Hidden or unselected objects stay where they are here, unlike in commitSeveral. The first
    // moving object in list order decides the snap for the rest.
    TPtrArray<CVectorObject>& objects = layer.vectorObjects().objects();
    std::vector<CVectorObject*> moving;
    for (int i = 0; i < objects.count(); ++i)
        if (objects.isSelected(i) && objects.at(i)->isVisible())
            moving.push_back(objects.at(i));
    if (moving.empty())
        return 0;
    if (snap)
        snapShift(c, *moving.front(), g, h);
    // Tested after snapping, which can cancel a move: an anchor at 10 with g = 2 that snaps back
    // to 10 gives g = 0, and nothing is recorded.
    if ((g == 0 && h == 0)
        || !c.history->pushVectorShift(layer, c.doc->currentLayerIndex(), g, h, "Move Vector"))
        return 0;
    {
        CEditLock lock(c.view);
        for (CVectorObject* object : moving) {
            object->translate(g, h);
            object->updateThumbnail();
        }
        layer.refreshVectorImage();
    }
    refreshVectorObject(c.controller, &layer, objects.at(objects.current()));
    return kMoved;
}

TUpdateFlags commitSingle(const TEditContext& c, CMangaLayer& layer, int g, int h, bool snap)
{
    // The caller has already read the shift into g and h, so the pending deltas can go before any
    // refusal below. The layer is then drawn from its real position alone, without the shift
    // counted twice.
    resetMoveDeltas(c.controller);
    if (layer.isHiddenOrLocked())
        return 0;
    if (layer.isVector())
        return layer.isTransformable() ? commitVector(c, layer, g, h, snap) : 0;
    if (!movable(layer))
        return 0;
    // An empty raster or pen layer has nothing to move: an offset record
    // would only fill the history with a step that changes nothing seen.
    if (!layer.isText() && !layer.isTransformable())
        return kMoved;
    const int index = c.doc->currentLayerIndex();
    // The offset record is stored before fitLayerExtent changes the layer; when it fails, the
    // layer stays in place.
    if (!c.history->pushLayerOffset(layer, index, g, h, layer.isText() ? "Move Text" : "Move Layer"))
        return 0;
    {
        CEditLock lock(c.view);
        fitLayerExtent(layer, g, h);
    }
    if (layer.isText())
        refreshLayer(c.view, &layer);
    else
        refreshMoved(c.view, &layer, true);
    return kMoved;
}

// Applies to each layer its own pending delta, whatever the selection is now. A folder takes part
// only through its mask, and layers with no delta or of a kind that cannot move are passed over.
// The deltas are the input of the loop, so they may be cleared only after it.
TUpdateFlags commitSeveral(const TEditContext& c, int g, int h)
{
    CMangaDoc& doc = *c.doc;
    CMangaLayer* current = c.currentLayer();
    std::vector<int> moved;
    {
        CEditLock lock(c.view);
        for (int i = 0; i < doc.layerCount(); ++i) {
            CMangaLayer* layer = doc.layerAt(i);
            const int m = layer->moveDx(), n = layer->moveDy();
            if ((m == 0 && n == 0)
                || !(movable(*layer) || layer->isVector() || (layer->isFolder() && layer->hasMask())))
                continue;
            if (layer->isVector()) {
                // All of a moving vector layer's objects go, as its undo
                // moves them back.
                TPtrArray<CVectorObject>& objects = layer->vectorObjects().objects();
                for (int k = 0; k < objects.count(); ++k) {
                    objects.at(k)->translate(m, n);
                    objects.at(k)->updateThumbnail();
                }
            } else {
                fitLayerExtent(*layer, m, n);
            }
            moved.push_back(i);
        }
    }
    // The vector layers draw again without their pending offsets.
    resetMoveDeltas(c.controller);
    // The other layers are refreshed without clearing the composite; the current layer comes last
    // and asks for that.
    for (int i : moved) {
        CMangaLayer* layer = doc.layerAt(i);
        if (layer->isFolder())
            (void)refreshMask(c.view, layer);
        else if (layer != current)
            refreshLayer(c.view, layer, false);
    }
    if (!moved.empty()) {
        // The record takes the list of indexes the loop built, so it comes after the move here. It
        // holds one shift for the whole list, which fits layers that were given the same delta, as
        // moveSelectedBy does for the selected ones.
        refreshMoved(c.view, current, true);
        (void)c.history->pushLayersMove(moved, g, h, "Move Layers");
    }
    return kMoved;
}

} // namespace

// Goes through the whole stack and not just the selection, so a delta is cleared even on a layer
// that is no longer selected.
void resetMoveDeltas(CMangaEvent* controller)
{
    const TEditContext c(controller);
    if (!c.doc)
        return;
    for (int i = 0; i < c.doc->layerCount(); ++i) {
        CMangaLayer* layer = c.doc->layerAt(i);
        // Read before the delta is cleared; afterwards there would be no telling which vector
        // layers need drawing again.
        const bool shown = layer->isVector() && (layer->moveDx() != 0 || layer->moveDy() != 0);
        layer->setMoveDelta(0.0, 0.0);
        // A vector layer draws its pending offset; without it, it draws
        // again.
        if (shown)
            layer->refreshVectorImage();
    }
}

// With set, the delta replaces what is pending, otherwise it adds up: steps of 3 and then 2 leave
// 2 with set and 5 without. Nothing is recorded here. When a folder's mask is the edit target,
// that folder alone receives the delta and the rest of the selection stays.
void moveSelectedBy(CMangaEvent* controller, double dx, double dy, bool set)
{
    const TEditContext c(controller);
    CMangaLayer* current = c.currentLayer();
    if (!current)
        return;
    const auto apply = [&](CMangaLayer& layer) {
        if (set)
            layer.setMoveDelta(dx, dy);
        else
            layer.addMoveDelta(dx, dy);
    };
    if (folderMaskIsTarget(*current)) {
        apply(*current);
        return;
    }
    for (int i : c.doc->selectedLayerList(false)) {
        CMangaLayer* layer = c.layerAt(i);
        if (!layer)
            continue;
        apply(*layer);
        if (layer->isVector())
            layer->refreshVectorImage();
    }
}

TUpdateFlags commitLayerMove(CMangaEvent* controller, bool snap)
{
    const TEditContext c(controller);
    if (!beginEdit(c, kEditNeedsHistory | kEditCommitLiquify | kEditNeedsCurrentLayer))
        return 0;
    CMangaLayer& layer = *c.currentLayer();
    // The current layer's pending move decides for the whole command: a rest such as (0.4, -0.5)
    // rounds to (0, 0) and ends here without a record.
    const int g = whole(layer.moveSavedX()), h = whole(layer.moveSavedY());
    if (g == 0 && h == 0)
        return update_flag::CHILD;
    // A folder goes to commitSeveral even when it is alone, since only that path moves a folder's
    // mask. Snapping is not passed on there.
    if (!layer.isFolder() && c.doc->selectedLayerList(false).size() <= 1)
        return commitSingle(c, layer, g, h, snap);
    return commitSeveral(c, g, h);
}

TUpdateFlags moveLayersCommand(CMangaEvent* controller, bool snap)
{
    const TUpdateFlags flags = commitLayerMove(controller, snap);
    // Needed after the commit as well, because its early returns, such as the one for a move
    // rounded to zero, leave the deltas pending.
    resetMoveDeltas(controller);
    return flags;
}

TUpdateFlags moveLayersBy(CMangaEvent* controller, int dx, int dy)
{
    // Replaces any pending delta, so exactly (dx, dy) is committed and earlier uncommitted steps
    // are not added in.
    moveSelectedBy(controller, dx, dy, true);
    const TUpdateFlags flags = commitLayerMove(controller, false);
    resetMoveDeltas(controller);
    return flags;
}

bool moveByArrow(CMangaEvent* controller, int dx, int dy)
{
    const TEditContext c(controller);
    CMangaLayer* current = c.currentLayer();
    if (!current)
        return false;
    const CMangaSelect* selection = c.doc->currentSelection();
    CTransformState* transform = c.view ? c.view->transformState() : nullptr;
    if (selection && selection->outline.hasOutline() && transform) {
        // A pending layer move is settled before the transform takes over, so that the two shifts
        // do not mix.
        if (current->moveSavedX() != 0.0 || current->moveSavedY() != 0.0)
            (void)moveLayersCommand(controller, false);
        // A transform already running is kept, and steps add up in it: two steps of 1 give a
        // translation of 2.
        if (!transform->isActive() && !transform->beginFlagged(true))
            return false;
        transform->setTranslationX(transform->translationX() + dx);
        transform->setTranslationY(transform->translationY() + dy);
        return true;
    }
    // Without an outline the step stays pending on the layers; a later moveLayersCommand turns the
    // sum into one record.
    moveSelectedBy(controller, dx, dy, false);
    current->commitMoveDelta();
    return true;
}

bool nudgeCanvas(CCanvasCore& canvas, int dx, int dy)
{
    CMangaEvent* controller = canvas.controller();
    const CMangaDoc* doc = canvas.document();
    if (!controller || !doc)
        return false;
    const CMangaSelect* selection = doc->currentSelection();
    bool moved = false;
    // With an outline the step joins the running transform, while without one each nudge is
    // committed at once as its own move. The redraw is requested even when the step was refused.
    if (selection && selection->outline.hasOutline())
        moved = moveByArrow(controller, dx, dy);
    else
        moved = moveLayersBy(controller, dx, dy) != 0;
    canvas.requestRedraw();
    return moved;
}

} // namespace vemo
