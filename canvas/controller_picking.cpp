// The controller's layer pick and its commit of the clicked polyline.
#include "canvas/manga_event.h"

#include "_manga/layer_materials.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "_manga/snap_state.h"
#include "_manga/tool_state.h"
#include "canvas/canvas_view.h"
#include "canvas/command_frame.h"
#include "canvas/cursor_choice.h"
#include "canvas/eyedropper_tool.h"
#include "canvas/pointer_tool.h"
#include "canvas/transform_state.h"
#include "objects/object_geometry.h"
#include "objects/vector_list.h"
#include "objects/vector_object.h"

#include <cmath>
#include <vector>

namespace vemo {

// Resolves a document pixel to a layer, makes that layer current, then activates the material or
// selects the vector object under the same pixel. Returns 0 when nothing is hit or the layer can't
// be fetched, otherwise the same three update flags even if the layer was already current.
TUpdateFlags CMangaEvent::pickLayerAt(int x, int y)
{
    CMangaDoc* doc = document();
    if (!doc)
        return 0;
    std::vector<int> found;
    // The second search, with the flag off, runs only when the first finds nothing. front() below
    // relies on a successful search leaving at least one index.
    if (!doc->pickLayersAt(x, y, true, found) && !doc->pickLayersAt(x, y, false, found))
        return 0;
    CWaitCursorScope wait;
    const int index = found.front();
    // The floating content is committed before setCurrentLayer, while the layer being left is
    // still current. Picking the current layer again leaves it floating.
    if (index != doc->currentLayerIndex())
        (void)m_pointerTool->commitFloating();
    doc->setCurrentLayer(index);
    CMangaLayer* layer = doc->layerAt(index);
    if (!layer)
        return 0;
    int material = -1;
    if (layer->materials().hasMaterials() && layer->materials().hitTest(x, y, material))
        layer->materials().items.setActive(material);
    if (layer->isVector()) {
        const int object = doc->vectorObjectAt(index, x, y);
        // A negative index means no object lies here, and the layer keeps its object selection.
        if (object >= 0)
            layer->vectorObjects().select({object});
    }
    if (m_view)
        m_view->updateView();
    return update_flag::OBJECT | update_flag::CHILD_R | update_flag::LAYERACTIVE;
}

TUpdateFlags CMangaEvent::pickLayerAtPress()
{
    const TPointD p = m_pointerTool->pressCanvas;
    return pickLayerAt(int(std::trunc(p.x)), int(std::trunc(p.y)));
}

// True when the mask pixel under the hover position is nonzero. A missing document, selection or
// mask content gives false.
bool CMangaEvent::isPointerOnSelection() const
{
    const CMangaDoc* doc = document();
    const CMangaSelect* selection = doc ? doc->currentSelection() : nullptr;
    if (!selection || !selection->mask.hasContent())
        return false;
    const TPointD p = m_pointerTool->pointerCanvas;
    // Written as a negated range test so that a NaN coordinate is turned away too, before the
    // casts to int.
    if (!(p.x >= 0.0 && p.y >= 0.0 && p.x < doc->width() && p.y < doc->height()))
        return false;
    return selection->mask.getPixel(int(p.x), int(p.y)) != 0;
}

// Keeps two cases apart: -1 means there is no selection with stored tiles, 0 that the pointer is
// outside the mask or on an unselected pixel.
int CMangaEvent::selectionValueAtPointer() const
{
    const CMangaDoc* doc = document();
    const CMangaSelect* selection = doc ? doc->currentSelection() : nullptr;
    if (!selection || selection->mask.presentTileCount() == 0)
        return -1;
    const TPointD p = m_pointerTool->pointerCanvas;
    // Truncation goes toward zero, so -0.5 becomes 0 and counts as the first pixel, while -1.2
    // becomes -1 and is outside.
    const double x = std::trunc(p.x), y = std::trunc(p.y);
    if (!(x >= 0.0 && y >= 0.0 && x < selection->mask.width && y < selection->mask.height))
        return 0;
    return selection->mask.getPixel(int(x), int(y));
}

bool CMangaEvent::isPointerInDocument() const
{
    const CMangaDoc* doc = document();
    const TPointD p = m_pointerTool->pointerCanvas;
    return doc && p.x >= 0.0 && p.y >= 0.0 && p.x < doc->width() && p.y < doc->height();
}

int CMangaEvent::materialUnderPointer() const
{
    const CMangaDoc* doc = document();
    const CMangaLayer* layer = doc ? doc->currentLayer() : nullptr;
    int index = -1;
    if (!layer || !layer->materials().hasMaterials())
        return -1;
    const TPointD p = m_pointerTool->pointerCanvas;
    return layer->materials().hitTest(p.x, p.y, index) ? index : -1;
}

bool CMangaEvent::pickColorUnderPointer(bool invert) const
{
    const TPointD p = m_pointerTool->pointerCanvas;
    // Rounds down as pointerPixel does for the cursor, so the pixel picked is the one the cursor
    // judged.
    return pickColorAt(*this, int(std::floor(p.x)), int(std::floor(p.y)), invert);
}

// Finds the layer through the text tool's hit test, then repeats the object test on that layer to
// get the index. On a miss object is -1 and layer keeps the caller's value; select changes only
// the current layer.
bool CMangaEvent::findObjectAtPointer(int& layer, int& object, bool select)
{
    object = -1;
    if (!findTextObjectAtPointer(*this, layer))
        return false;
    CMangaDoc* doc = document();
    // No null checks are needed here: the hit test succeeds only with a document and a layer it
    // has already read.
    const CMangaLayer* found = doc->layerAt(layer);
    const TPointD p = m_pointerTool->pointerCanvas;
    const int x = int(std::floor(p.x)), y = int(std::floor(p.y));
    const auto& objects = found->vectorObjects().objects();
    for (int k = 0; k < objects.count() && object < 0; ++k) {
        const CVectorObject* o = objects.at(k);
        if (o && o->kind() == kVectorText && o->isVisible() && objectBounds(*o).contains(x, y))
            object = k;
    }
    if (select)
        doc->setCurrentLayer(layer);
    return true;
}

bool CMangaEvent::findTextLayerAtPointer(int& layer) const
{
    return vemo::findTextLayerAtPointer(*this, layer);
}

// True when a click may start a new text: text tool, no keys held, no active transform, an
// editable current layer, no visible text object of that layer at x, y, and no text layer under
// the pointer.
bool CMangaEvent::clickTextObject(int x, int y) const
{
    const CMangaDoc* doc = document();
    const CToolState* tools = toolState();
    const CTransformState* transform = m_view ? m_view->transformState() : nullptr;
    if (!doc || !tools || !tools->isText() || !keyTracker.noKeysHeld()
        || (transform && transform->isActive()))
        return false;
    const int current = doc->currentLayerIndex();
    if (!doc->isLayerEditableInTree(current))
        return false;
    if (const CMangaLayer* layer = doc->layerAt(current)) {
        if (layer->isVector()) {
            const auto& objects = layer->vectorObjects().objects();
            for (int k = 0; k < objects.count(); ++k) {
                const CVectorObject* o = objects.at(k);
                if (o && o->kind() == kVectorText && o->isVisible()
                    && objectBounds(*o).contains(x, y))
                    return false;
            }
        }
    }
    int found = -1;
    return !vemo::findTextLayerAtPointer(*this, found);
}

int CMangaEvent::curveSnapHover() const
{
    return vemo::curveSnapHover(*this);
}

bool CMangaEvent::beginEllipseSnapEdit(bool checkSize)
{
    CSnapState* snap = snapState();
    if (!snap)
        return false;
    const TPointD a = m_pointerTool->pressCanvas, b = m_pointerTool->pointerCanvas;
    // Half the drag on each axis, negative when dragging left or up. From x 20 to 10, rx is -5 and
    // the centre a.x + rx is 15, still midway.
    const double rx = (b.x - a.x) / 2.0, ry = (b.y - a.y) / 2.0;
    // The product of the half-axes must exceed 9: a 6 by 6 drag gives 3 * 3 = 9 and is refused, 8
    // by 6 gives 12 and passes.
    if (checkSize && std::fabs(rx) * std::fabs(ry) <= 9.0)
        return false;
    snap->curvePoints.clear();
    snap->setEllipse(a.x + rx, a.y + ry, rx, ry);
    return true;
}

// Finishes the polyline while its points still exist and only then clears them. An empty list
// returns 0 with no view refresh.
TUpdateFlags CMangaEvent::commitPolyline()
{
    if (polylinePoints.empty())
        return 0;
    CWaitCursorScope wait;
    const TUpdateFlags flags = m_pointerTool->finishPolyline();
    polylinePoints.clear();
    if (m_view)
        m_view->updateView();
    return flags;
}

} // namespace vemo
