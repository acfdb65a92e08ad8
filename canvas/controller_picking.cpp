// The controller's layer pick and its commit of the clicked polyline.
#include "canvas/manga_event.h"

#include "_manga/layer_materials.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "canvas/canvas_view.h"
#include "canvas/command_frame.h"
#include "canvas/pointer_tool.h"
#include "objects/vector_list.h"

#include <cmath>
#include <vector>

namespace vemo {

TUpdateFlags CMangaEvent::pickLayerAt(int x, int y)
{
    CMangaDoc* doc = document();
    if (!doc)
        return 0;
    std::vector<int> found;
    if (!doc->pickLayersAt(x, y, true, found) && !doc->pickLayersAt(x, y, false, found))
        return 0;
    CWaitCursorScope wait;
    const int index = found.front();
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

bool CMangaEvent::isPointerOnSelection() const
{
    const CMangaDoc* doc = document();
    const CMangaSelect* selection = doc ? doc->currentSelection() : nullptr;
    if (!selection || !selection->mask.hasContent())
        return false;
    const TPointD p = m_pointerTool->pointerCanvas;
    if (!(p.x >= 0.0 && p.y >= 0.0 && p.x < doc->width() && p.y < doc->height()))
        return false;
    return selection->mask.getPixel(int(p.x), int(p.y)) != 0;
}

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
