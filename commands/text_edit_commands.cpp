/*
 * Makes, finds, edits and draws text and 3D objects in the live document, and records the kept
 * changes for undo. A new text layer goes through beginNewTextLayer and then either
 * commitNewTextLayer or cancelNewTextLayer, with index and previous carried by the caller in
 * between. An existing text is fetched with editableText, changed in place, shown by previewText
 * and closed by finishTextEdit. No state is held here between calls: the layer is found again by
 * its index, so the layer order must not change in the middle of an edit.
 */
#include "commands/text_edit_commands.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/command_frame.h"
#include "commands/edit_command.h"
#include "history/undo_history.h"
#include "objects/text_info.h"
#include "objects/vector_object.h"

namespace vemo {

namespace {

// Null also for an object of another kind, so callers can use textInfo on whatever object they get
// back.
CVectorObject* textObjectOf(CMangaLayer* layer, int objectIndex)
{
    if (!layer || !layer->isVector())
        return nullptr;
    CVectorObject* object = layer->vectorObjects().objects().at(objectIndex);
    return object && object->kind() == kVectorText ? object : nullptr;
}

} // namespace

CMangaLayer* beginNewTextLayer(CMangaEvent* controller, int x, int y, uint32_t colour, int& index,
                               int& previous)
{
    const TEditContext c(controller);
    index = previous = -1;
    if (!beginEdit(c, kEditStackChange) || !c.doc->canAddLayer())
        return nullptr;
    // Taken before the insertion, since setCurrentLayer below replaces the current layer and
    // cancelNewTextLayer needs the old index to go back.
    previous = c.doc->currentIndexOrNone();
    int pos = 0;
    CMangaLayer* layer = nullptr;
    {
        CEditLock lock(c.view);
        layer = c.doc->addTextLayer(pos, true);
    }
    if (!layer)
        return nullptr;
    index = c.doc->indexOfLayer(layer);
    c.doc->setCurrentLayer(index);
    layer->textData().setPosition(x, y);
    layer->textData().text().color = colour;
    return layer;
}

TUpdateFlags commitNewTextLayer(CMangaEvent* controller, int index, int previous)
{
    const TEditContext c(controller);
    CMangaLayer* layer = c.layerAt(index);
    if (!layer || !layer->isText() || !c.history)
        return 0;
    // The layer is already in the document when this record is pushed, unlike in commit3DEdit,
    // which records before its change. If the push fails, the layer is removed through the cancel
    // path and that call's flags are returned.
    if (!c.history->pushLayerAdd(index, previous, "Layer (Add Text)"))
        return cancelNewTextLayer(controller, index, previous);
    {
        CEditLock lock(c.view);
        (void)layer->renderText();
        layer->setName(layer->textData().text().firstLine());
    }
    refreshLayer(c.view, layer);
    return finishRecordedChange(controller, kUndoLayerAdd) | update_flag::LAYER_R
           | update_flag::NAVI_R | update_flag::CHILD;
}

TUpdateFlags cancelNewTextLayer(CMangaEvent* controller, int index, int previous)
{
    const TEditContext c(controller);
    CMangaLayer* layer = c.layerAt(index);
    if (!layer || !layer->isText())
        return 0;
    {
        CEditLock lock(c.view);
        (void)c.doc->layers().removeAt(index);
        // previous is -1 when the document had no current layer, and then there is nothing to go
        // back to.
        if (previous >= 0)
            c.doc->setCurrentLayer(previous);
    }
    refreshDocumentView(controller);
    return update_flag::LAYER_R | update_flag::NAVI_R | update_flag::CHILD;
}

int textLayerAt(CMangaEvent* controller, int x, int y)
{
    const TEditContext c(controller);
    if (!c.doc)
        return -1;
    // Runs from the highest index down, so where two texts overlap the upper one is hit.
    for (int i = c.doc->layerCount() - 1; i >= 0; --i) {
        const CMangaLayer* layer = c.doc->layerAt(i);
        if (layer && layer->isText() && layer->isVisible()
            && layer->textData().rect(layer->grid32).contains(x, y))
            return i;
    }
    return -1;
}

int textObjectAt(CMangaEvent* controller, int x, int y)
{
    const TEditContext c(controller);
    CMangaLayer* layer = c.currentLayer();
    if (!layer || !layer->isVector() || !layer->isVisible())
        return -1;
    const auto& objects = layer->vectorObjects().objects();
    for (int i = objects.count() - 1; i >= 0; --i) {
        const CVectorObject* o = objects.at(i);
        if (o->kind() == kVectorText && o->isVisible() && o->rect.contains(x, y))
            return i;
    }
    return -1;
}

bool isFreeOfText(CMangaEvent* controller, int x, int y)
{
    return textLayerAt(controller, x, y) < 0 && textObjectAt(controller, x, y) < 0;
}

CTextInfo* editableText(CMangaEvent* controller, int layerIndex, int objectIndex)
{
    const TEditContext c(controller);
    CMangaLayer* layer = c.layerAt(layerIndex);
    if (!layer)
        return nullptr;
    // A negative objectIndex asks for the layer's own text, so a vector layer gives null here.
    if (objectIndex < 0)
        return layer->isText() ? &layer->textData().text() : nullptr;
    CVectorObject* object = textObjectOf(layer, objectIndex);
    return object ? &object->textInfo() : nullptr;
}

void previewText(CMangaEvent* controller, int layerIndex, int objectIndex)
{
    const TEditContext c(controller);
    CMangaLayer* layer = c.layerAt(layerIndex);
    if (!layer)
        return;
    if (objectIndex < 0) {
        if (!layer->isText())
            return;
        {
            CEditLock lock(c.view);
            (void)layer->renderText();
        }
        refreshLayer(c.view, layer);
        return;
    }
    CVectorObject* object = textObjectOf(layer, objectIndex);
    if (!object)
        return;
    {
        CEditLock lock(c.view);
        // The colour is held twice, in the text and in the object's props; it is copied across
        // before the rebuild so that both agree.
        object->props.color = object->textInfo().color;
        (void)object->rebuild();
    }
    refreshVectorObject(controller, layer, object);
}

// The live text may already hold what the dialog previewed. Say before is "A", the live text "AB"
// and after "ABC": the text is set to "A", the record is pushed, then the text becomes "ABC", so
// undo returns to "A" and not to "AB".
TUpdateFlags finishTextEdit(CMangaEvent* controller, int layerIndex, int objectIndex,
                            const CTextInfo& before, const CTextInfo* after)
{
    const TEditContext c(controller);
    CTextInfo* text = editableText(controller, layerIndex, objectIndex);
    if (!text)
        return 0;
    // Copied first, because after may point at the live text itself, which the next line
    // overwrites.
    const CTextInfo wanted = after ? *after : before;
    *text = before;
    CMangaLayer* layer = c.layerAt(layerIndex);
    bool recorded = false;
    if (after && c.history) {
        if (objectIndex < 0)
            recorded = c.history->pushLayer(*layer, layerIndex, "Layer (Edit Text)");
        else
            recorded = c.history->pushVectorObject(*textObjectOf(layer, objectIndex), layerIndex,
                                                   objectIndex, "Vector (Edit Text)");
    }
    // Without a record the edit cannot be taken back: it is dropped.
    if (recorded)
        *text = wanted;
    // Drawn in both cases, because the picture may still show the last preview when the edit is
    // dropped.
    previewText(controller, layerIndex, objectIndex);
    if (!recorded)
        return update_flag::NAVI_R | update_flag::CHILD;
    // A text without lines leaves the layer's old name in place.
    if (objectIndex < 0 && !layer->textData().text().lines.empty())
        layer->setName(layer->textData().text().firstLine());
    return finishRecordedChange(controller, objectIndex < 0 ? kUndoLayer : kUndoVectorObject)
           | update_flag::LAYER_R | update_flag::NAVI_R | update_flag::CHILD;
}

CVectorObject* find3DObject(CMangaEvent* controller, int layerIndex, int& objectIndex)
{
    const TEditContext c(controller);
    CMangaLayer* layer = c.layerAt(layerIndex);
    objectIndex = -1;
    if (!layer || !layer->isVector())
        return nullptr;
    const auto& objects = layer->vectorObjects().objects();
    CVectorObject* current = objects.at(objects.current());
    if (current && current->kind() == kVector3D) {
        objectIndex = objects.current();
        return current;
    }
    // Reached when the current object is missing or of another kind; the lowest index wins.
    for (int i = 0; i < objects.count(); ++i)
        if (objects.at(i)->kind() == kVector3D) {
            objectIndex = i;
            return objects.at(i);
        }
    return nullptr;
}

TUpdateFlags commit3DEdit(CMangaEvent* controller, int layerIndex, int objectIndex,
                          void (*apply)(CVectorObject& object, void* data), void* data)
{
    const TEditContext c(controller);
    CMangaLayer* layer = c.layerAt(layerIndex);
    CVectorObject* object =
        layer && layer->isVector() ? layer->vectorObjects().objects().at(objectIndex) : nullptr;
    if (!object || object->kind() != kVector3D || !c.history || !apply)
        return 0;
    // Pushed before apply runs, so that the record holds the object unchanged; if it fails, apply
    // is never called.
    if (!c.history->pushVectorObject(*object, layerIndex, objectIndex, "Vector(3D)"))
        return 0;
    {
        CEditLock lock(c.view);
        // data is passed on as given and not read here. The object's picture has to be rendered
        // after this call and the layer's image after that, since each is built from the one
        // before.
        apply(*object, data);
        object->render3DImage();
        // The canvas shows the layer through the image of its objects.
        layer->updateVectorImage();
    }
    refreshVectorObject(controller, layer, object);
    object->updateThumbnail();
    layer->updateThumbnail();
    return finishRecordedChange(controller, kUndoVectorObject) | update_flag::LAYER_R
           | update_flag::NAVI_R | update_flag::CHILD;
}

} // namespace vemo
