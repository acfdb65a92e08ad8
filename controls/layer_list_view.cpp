#include "controls/layer_list_view.h"

#include "_manga/canvas_settings.h"
#include "_manga/command_rules.h"
#include "_manga/layer_mask.h"
#include "_manga/layer_property.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "blend/pixel_blend32.h"
#include "blend/pixel_color.h"
#include "canvas/command_frame.h"
#include "canvas/manga_event.h"
#include "commands/edit_command.h"
#include "commands/layer_commands.h"
#include "commands/layer_property_commands.h"
#include "core/core_texts.h"
#include "core/key_state.h"
#include "core/numeric.h"
#include "core/ui_utils.h"
#include "draw/circle_fill.h"
#include "draw/dab_geometry.h"
#include "draw/dab_paint.h"
#include "image/image8.h"
#include "image/ui_paint.h"

#include <algorithm>

namespace vemo {

using namespace update_flag;

namespace {

constexpr uint32_t kSeparator = 0xFF202020u;
constexpr TUpdateFlags kNoRowFlags = LAYER | OBJECT_R | CHILD;
constexpr TUpdateFlags kSelectFlags = LAYER | NAVI_R | OBJECT_R;

bool onlyShift()
{
    return isKeyDown(VK_SHIFT) && !isKeyDown(VK_CONTROL) && !isKeyDown(VK_MENU);
}
bool onlyCtrl()
{
    return isKeyDown(VK_CONTROL) && !isKeyDown(VK_SHIFT) && !isKeyDown(VK_MENU);
}
bool noModifier()
{
    return !isKeyDown(VK_CONTROL) && !isKeyDown(VK_SHIFT) && !isKeyDown(VK_MENU);
}

int thumbCentreOffset()
{
    return scaleUi(20) + scaleUi(2) + scaleUi(20) / 4;
}

CMangaDoc* documentOf(const CCanvasView* view)
{
    return view ? view->document() : nullptr;
}

// The thumbnail box of the canvas settings, 36 at scale 1.
int thumbBox(const CMangaDoc& doc)
{
    const CCanvasSettings* settings = doc.canvasSettings();
    return scaleUi(settings ? settings->layerThumbSize : 36);
}

// The thumbnail of a raster layer over a checkerboard: a colour layer's own
// picture, a 1- or 8-bit layer's values as coverage of its layer colour.
void drawThumbnail(CImage32& row, const CMangaLayer& layer, int cx, int cy, int box)
{
    const int x0 = cx - box / 2;
    const int y0 = cy - box / 2;
    if (layer.isFolder()) {
        // A drawn folder: a tab over a body, open folders lighter.
        const uint32_t body = layer.isFolderOpen() ? 0xFFE8C870u : 0xFFC8A050u;
        (void)row.blendRect(x0 + 2, y0 + box / 4, box - 4, box / 2 + box / 5, body, 255);
        (void)row.blendRect(x0 + 2, y0 + box / 8, box / 3, box / 8 + 1, body, 255);
        return;
    }
    (void)row.fillCheckerRect(x0, y0, box, box, 0xFFFFFFFFu, 0xFFE0E0E0u, scaleUiStep(8) * 2, 0, 0);
    if (layer.rendersToColorGrid()) {
        const CImage32& t = layer.thumb32;
        const int tx = cx - t.width / 2, ty = cy - t.height / 2;
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x) {
                const uint32_t p = t.getPixel(x, y);
                if (p >> 24)
                    row.blendPixel(tx + x, ty + y, p, 255);
            }
    } else if (layer.isMono()) {
        const CImage8& t = layer.thumb8;
        const int tx = cx - t.width / 2, ty = cy - t.height / 2;
        const uint32_t colour = layer.color() | 0xFF000000u;
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x) {
                const int v = t.getPixel(x, y);
                if (v > 0)
                    row.blendPixel(tx + x, ty + y, colour, v);
            }
    }
    drawRectOutline(row, x0, y0, box, box, 0xFF000000u, 128);
}

} // namespace

void layerListRows(const CCanvasView* view, std::vector<CMangaLayer*>& layers,
                   std::vector<int>& indices)
{
    layers.clear();
    indices.clear();
    if (const CMangaDoc* doc = documentOf(view))
        doc->shownRows(layers, indices);
}

std::wstring layerRowText(const CMangaDoc& doc, int index)
{
    const CMangaLayer* layer = doc.layerAt(index);
    if (!layer)
        return std::wstring();
    std::wstring text = layer->name();
    if (layer->isMasking())
        text += L" [" + coreText(layer->maskingType() == kMaskingStencil ? kCoreTextStencil : kCoreTextMask) + L"]";
    if (layer->materials().hasMaterials())
        text += L" @" + std::to_wstring(layer->materials().count());
    std::wstring opacity;
    const int percent = byteToPercent(layer->opacity());
    if (percent != 100)
        opacity = std::to_wstring(percent) + L"%";
    std::wstring halftone;
    if (layer->is8bpp() && layer->property().halftoneType != kHalftoneNone)
        halftone = (opacity.empty() ? L"" : L" ") + std::to_wstring(layer->property().halftoneLine) + L"L";
    if (!opacity.empty() || !halftone.empty())
        text += L" [" + opacity + halftone + L"]";
    if (layer->isMasking() && !layer->is8bpp())
        text = L"!!! " + text;
    if (layer->is16bpp())
        text += L" (16)";
    else if (layer->is64bpp())
        text += L" (64)";
    return text;
}

CLayerListView::CLayerListView() = default;

int CLayerListView::rowHeight() { return scaleUi(40); }
int CLayerListView::eyeWidth() { return scaleUi(20); }
int CLayerListView::indentStep() { return scaleUi(20); }
int CLayerListView::clipIndent() { return scaleUi(10); }
int CLayerListView::folderIconWidth() { return scaleUi(41); }

int CLayerListView::rowIndent(const CMangaDoc& doc, int index)
{
    bool clipped = false;
    const int depth = doc.layerDepthAndClip(index, clipped);
    return depth * indentStep() + (clipped ? clipIndent() : 0);
}

int CLayerListView::resize(const CCanvasView* view, int width, int height)
{
    (void)m_image.resize(std::max(1, width), std::max(1, height));
    std::vector<CMangaLayer*> layers;
    std::vector<int> indices;
    layerListRows(view, layers, indices);
    return int(indices.size());
}

int CLayerListView::rowAtPointer(const CCanvasView* view, int* yInRow) const
{
    std::vector<CMangaLayer*> layers;
    std::vector<int> indices;
    layerListRows(view, layers, indices);
    if (m_pointerY < 0 || m_pointerY >= m_image.height)
        return -1;
    const int count = int(indices.size());
    const int slot = (m_pointerY + m_scroll) / rowHeight();
    if (yInRow)
        *yInRow = (m_pointerY + m_scroll) % rowHeight();
    return slot >= 0 && slot < count ? count - slot - 1 : -1;
}

int CLayerListView::layerAtPointer(const CCanvasView* view) const
{
    const int row = rowAtPointer(view);
    if (row < 0)
        return -1;
    std::vector<CMangaLayer*> layers;
    std::vector<int> indices;
    layerListRows(view, layers, indices);
    return indices[size_t(row)];
}

bool CLayerListView::pointedRow(const CCanvasView* view, int& indent, bool& folder) const
{
    const int row = rowAtPointer(view);
    if (row < 0)
        return false;
    std::vector<CMangaLayer*> layers;
    std::vector<int> indices;
    layerListRows(view, layers, indices);
    indent = rowIndent(*view->document(), indices[size_t(row)]);
    folder = layers[size_t(row)]->isFolder();
    return true;
}

int CLayerListView::zoneAtPointer(const CCanvasView* view) const
{
    int indent = 0;
    bool folder = false;
    if (!pointedRow(view, indent, folder))
        return -1;
    if (m_pointerX < indent)
        return 4;
    if (m_pointerX < indent + eyeWidth())
        return 0;
    if (folder && m_pointerX < indent + eyeWidth() + scaleUi(20) / 4 + folderIconWidth())
        return 2;
    return 3;
}

int CLayerListView::propertiesLayerAt(const CCanvasView* view, int x, int y)
{
    m_pointerX = x;
    m_pointerY = y;
    if (!documentOf(view))
        return -1;
    const int row = rowAtPointer(view);
    if (row < 0)
        return -1;
    std::vector<CMangaLayer*> layers;
    std::vector<int> indices;
    layerListRows(view, layers, indices);
    const int index = indices[size_t(row)];
    const int start = rowIndent(*view->document(), index) + eyeWidth()
                      + (layers[size_t(row)]->isFolder() ? folderIconWidth() : 0);
    return x >= start ? index : -1;
}

int CLayerListView::dropTarget(const CCanvasView* view, const std::vector<int>& indices,
                               int& hovered, int& mode) const
{
    hovered = -1;
    mode = 0;
    const int count = int(indices.size());
    if (m_draggedLayer < 0 || !documentOf(view) || m_pointerY < 0 || m_pointerY >= m_image.height)
        return -1;
    const int slot = (m_pointerY + m_scroll) / rowHeight();
    if (slot < 0 || slot >= count)
        return -1;
    const int p = count - slot - 1;
    hovered = p;
    const int d = (m_pointerY + m_scroll) % rowHeight();
    const int third = rowHeight() / 3;
    if (d < third)
        return p + 1;
    if (d <= 2 * third) {
        mode = 1;
        return p;
    }
    mode = d <= 2 * third + rowHeight() / 6 ? 2 : 3;
    return p;
}

bool CLayerListView::canDropAt(const CCanvasView* view, int target, int dragged) const
{
    const CMangaDoc* doc = documentOf(view);
    if (!doc || std::abs(m_pointerY - m_pressY) < rowHeight() / 2)
        return false;
    return canMoveLayerTo(*doc, target, dragged);
}

void CLayerListView::updateCtrlHover(const CCanvasView* view, int position, int x)
{
    m_ctrlHoverRow = -1;
    if (position < 0 || !isKeyDown(VK_CONTROL))
        return;
    std::vector<CMangaLayer*> layers;
    std::vector<int> indices;
    layerListRows(view, layers, indices);
    if (position >= int(indices.size()))
        return;
    const int indent = rowIndent(*view->document(), indices[size_t(position)]);
    if (x >= indent + eyeWidth() && x < indent + eyeWidth() + scaleUi(40))
        m_ctrlHoverRow = position;
}

TUpdateFlags CLayerListView::mouseMove(CCanvasView* view, int x, int y)
{
    m_pointerX = x;
    m_pointerY = y;
    m_hoverRow = rowAtPointer(view);
    TUpdateFlags flags = 0;
    std::vector<CMangaLayer*> layers;
    std::vector<int> indices;
    layerListRows(view, layers, indices);
    if (m_visibilityDrag && m_hoverRow >= 0) {
        const int index = indices[size_t(m_hoverRow)];
        if (index < int(m_visited.size()) && !m_visited[size_t(index)]) {
            m_visited[size_t(index)] = true;
            layers[size_t(m_hoverRow)]->setVisible(!m_visibleAtPress[size_t(index)]);
            view->document()->setModified();
            view->invalidateRect(TRect(0, 0, view->document()->width(), view->document()->height()));
            flags = NAVI_R | CHILD_R;
        }
    }
    m_previewFolder = zoneAtPointer(view) == 2 ? indices[size_t(m_hoverRow)] : -1;
    updateCtrlHover(view, m_hoverRow, x);
    return flags;
}

TUpdateFlags CLayerListView::mousePress(CMangaEvent* controller, int x, int y, int button,
                                        TLayerListAction& action)
{
    m_pressed = true;
    m_pressX = x;
    m_pressY = y;
    action = TLayerListAction();
    CCanvasView* view = controller ? controller->view() : nullptr;
    CMangaDoc* doc = documentOf(view);
    const int row = rowAtPointer(view);
    if (!doc || row < 0)
        return kNoRowFlags;
    std::vector<CMangaLayer*> layers;
    std::vector<int> indices;
    layerListRows(view, layers, indices);
    const int s = indices[size_t(row)];
    CMangaLayer* layer = layers[size_t(row)];
    TUpdateFlags flags = 0;
    if (button == kButtonRight) {
        if (doc->flaggedCount() == 1) {
            CWaitCursorScope cursor;
            doc->setCurrentLayer(s);
        }
        render(view);
        return kNoRowFlags;
    }
    const int h = x - rowIndent(*doc, s);
    if (h >= 0 && h < eyeWidth() && !isKeyDown(VK_MENU)) {
        const CCanvasSettings* settings = doc->canvasSettings();
        const TEditContext c(controller);
        if ((!settings || settings->undoLayerVisibility) && !pushLayerVisibleUndo(doc, c.history))
            return 0;
        if (isKeyDown(VK_SHIFT)) {
            for (int i = 0; i < doc->layerCount(); ++i)
                if (i != s)
                    doc->layerAt(i)->setVisible(!doc->layerAt(i)->isVisible());
        } else {
            m_visibleAtPress.assign(size_t(doc->layerCount()), false);
            m_visited.assign(size_t(doc->layerCount()), false);
            for (int i = 0; i < doc->layerCount(); ++i)
                m_visibleAtPress[size_t(i)] = doc->layerAt(i)->isVisible();
            m_visited[size_t(s)] = true;
            m_visibilityDrag = true;
            layer->setVisible(!layer->isVisible());
        }
        doc->setModified();
        view->invalidateRect(TRect(0, 0, doc->width(), doc->height()));
        render(view);
        return LAYER | NAVI_R | OBJECT_R | CHILD | DISPOSE_CACHE;
    }
    bool handled = false;
    if (noModifier() && layer->isFolder() && h - eyeWidth() < folderIconWidth()) {
        layer->setFolderOpen(!layer->isFolderOpen());
        {
            CWaitCursorScope cursor;
            doc->setCurrentLayer(s);
        }
        m_hoverRow = rowAtPointer(view);
        flags |= LAYER_R;
        handled = true;
    }
    if (!handled && onlyShift()) {
        action = {kListSelectRange, s, -1};
        flags |= kSelectFlags;
        handled = true;
    }
    if (!handled && onlyCtrl()) {
        action = {kListToggleSelected, s, -1};
        flags |= kSelectFlags;
        handled = true;
    }
    if (!handled && noModifier()) {
        m_pendingCurrent = -1;
        // One of several selected layers becomes current at the release,
        // so a drag moves them all.
        if (doc->flaggedCount() > 1 && doc->isLayerFlagged(s)) {
            m_pendingCurrent = s;
            if (doc->showActiveLayerOnly())
                flags |= CHILD_R;
        } else {
            flags |= makeCurrent(*doc, s);
        }
        if (!layer->isFolder() && m_thumbRect.contains(x, y))
            flags |= setEditTargetCommand(controller, s, 0, "Layer Activated");
        else if (m_maskRect.contains(x, y))
            flags |= setEditTargetCommand(controller, s, layer->isFolder() && layer->isEditingMask() ? 0 : 1,
                                          layer->isFolder() && layer->isEditingMask() ? "Layer Activated"
                                                                                      : "Mask Activated");
        else if (m_linkRect.contains(x, y))
            flags |= toggleMaskLinkCommand(controller, s, "LayerMask Link Changed");
        m_draggedLayer = s;
        m_draggedRow = row;
        handled = true;
    }
    if (m_ctrlHoverRow >= 0 && m_ctrlHoverRow < int(indices.size())) {
        action = {isKeyDown(VK_SHIFT) ? kListAddPixels : kListSelectPixels, s,
                  indices[size_t(m_ctrlHoverRow)]};
        flags |= kSelectFlags;
    }
    flags |= handled ? LAYER | OBJECT_R : kNoRowFlags;
    render(view);
    return flags;
}

TUpdateFlags CLayerListView::makeCurrent(CMangaDoc& doc, int index)
{
    if (index == doc.currentLayerIndex() && doc.flaggedCount() <= 1)
        return 0;
    CWaitCursorScope cursor;
    doc.setCurrentLayer(index);
    return doc.showActiveLayerOnly() ? CHILD_R : 0;
}

int CLayerListView::rowForKey(const CCanvasView* view, TListKey key, int pageRows) const
{
    std::vector<CMangaLayer*> layers;
    std::vector<int> indices;
    layerListRows(view, layers, indices);
    const int count = int(indices.size());
    if (count == 0)
        return -1;
    // The current layer's row; inside a closed folder, the first row above it.
    const int current = view->document()->currentLayerIndex();
    const auto at = std::lower_bound(indices.begin(), indices.end(), current);
    const int from = std::min(int(at - indices.begin()), count - 1);
    const int page = std::max(1, pageRows);
    int to = from;
    switch (key) {
    case kListKeyUp: to = from + 1; break;
    case kListKeyDown: to = from - 1; break;
    case kListKeyPageUp: to = from + page; break;
    case kListKeyPageDown: to = from - page; break;
    case kListKeyTop: to = count - 1; break;
    case kListKeyBottom: to = 0; break;
    }
    return std::clamp(to, 0, count - 1);
}

TUpdateFlags CLayerListView::keyPress(CMangaEvent* controller, TListKey key, int pageRows)
{
    CCanvasView* view = controller ? controller->view() : nullptr;
    CMangaDoc* doc = documentOf(view);
    if (!doc || m_pressed)
        return 0;
    const int row = rowForKey(view, key, pageRows);
    if (row < 0)
        return 0;
    std::vector<CMangaLayer*> layers;
    std::vector<int> indices;
    layerListRows(view, layers, indices);
    const int index = indices[size_t(row)];
    if (index == doc->currentLayerIndex() && doc->flaggedCount() <= 1)
        return 0;
    // The flags a plain click on the row reports, press and release.
    const TUpdateFlags flags = makeCurrent(*doc, index) | LAYER | OBJECT_R | CHILD;
    render(view);
    return flags;
}

int CLayerListView::currentRowTop(const CCanvasView* view) const
{
    std::vector<CMangaLayer*> layers;
    std::vector<int> indices;
    layerListRows(view, layers, indices);
    const CMangaDoc* doc = documentOf(view);
    const auto at = doc ? std::find(indices.begin(), indices.end(), doc->currentLayerIndex()) : indices.end();
    if (at == indices.end())
        return -1;
    return (int(indices.size()) - int(at - indices.begin()) - 1) * rowHeight();
}

TUpdateFlags CLayerListView::mouseRelease(CMangaEvent* controller, int x, int /*y*/,
                                          TLayerListAction& action)
{
    action = TLayerListAction();
    CCanvasView* view = controller ? controller->view() : nullptr;
    CMangaDoc* doc = documentOf(view);
    TUpdateFlags flags = 0;
    if (doc) {
        std::vector<CMangaLayer*> layers;
        std::vector<int> indices;
        layerListRows(view, layers, indices);
        int hovered = -1, mode = 0;
        const int target = dropTarget(view, indices, hovered, mode);
        const int count = int(indices.size());
        bool moved = false;
        if (target >= 0 && hovered >= 0) {
            int c = target < count ? indices[size_t(target)] : doc->layerCount();
            const int hIndex = indices[size_t(hovered)];
            const CMangaLayer* targetLayer = doc->layerAt(c);
            if (targetLayer && targetLayer->isFolder() && !targetLayer->isFolderOpen() && mode != 1)
                c = target > 0 ? indices[size_t(target - 1)] + 1 : 0;
            int parent = -1;
            const CMangaLayer* under = doc->layerAt(mode == 3 ? hIndex - 1 : hIndex);
            if (under)
                parent = under->parentId();
            const CMangaLayer* into = doc->layerAt(c);
            if (mode == 1 && into && into->isFolder())
                parent = into->id();
            if (canDropAt(view, c, m_draggedLayer)) {
                flags = moveLayersTo(controller, c, m_draggedLayer, parent);
                moved = flags != 0;
                if (moved)
                    action = {kListLayersMoved, m_draggedLayer, -1};
            }
        }
        if (!moved && m_pendingCurrent >= 0 && m_pendingCurrent < doc->layerCount()) {
            doc->setCurrentLayer(m_pendingCurrent);
            flags |= CHILD;
        }
        if (m_gearWidth > 0 && x >= m_image.width - m_gearWidth - 4) {
            const int row = rowAtPointer(view);
            if (row >= 0)
                action = {kListOpenProperties, indices[size_t(row)], -1};
        }
    }
    m_pendingCurrent = -1;
    m_draggedLayer = -1;
    m_draggedRow = -1;
    m_pressed = false;
    m_visibilityDrag = false;
    return flags;
}

int CLayerListView::hoverLookKind(const CCanvasView* view) const
{
    int i = 0;
    bool folder = false;
    if (!pointedRow(view, i, folder) || m_pointerX < i)
        return 0;
    if (m_pointerX < i + eyeWidth())
        return isKeyDown(VK_SHIFT) ? 2 : 1;
    if (folder && m_pointerX < i + eyeWidth() + folderIconWidth())
        return 3;
    return 0;
}

void CLayerListView::paintRow(CImage32& row, const CMangaDoc& doc, const CMangaLayer& layer,
                              int index, int position, int indent, bool emphasis, bool strong,
                              int hoverLook)
{
    const int w = row.width, h = row.height;
    const int eye = eyeWidth();
    const bool dark = isDarkTheme();
    const bool hovered = position == m_hoverRow;
    if (emphasis)
        drawThemeBox(row, eye, 0, w - eye, h, strong);
    else if (hovered && hoverLook == 0 && m_draggedLayer < 0)
        drawThemeHover(row, eye, 0, w - eye, h);
    if (layer.isVisible()) {
        fillDiscAA(row, eye / 2.0, h / 2.0, 5.0 * uiScale(), dark ? 0xFFFFFFFFu : 0xFF000000u, dark ? 160 : 64);
        fillDiscAA(row, eye / 2.0, h / 2.0, 2.5 * uiScale(), 0xFFFFFFFFu, dark ? 160 : 96);
    }
    drawRectOutline(row, 0, 0, eye, h, kSeparator, 255);
    if ((hoverLook == 1 && hovered) || (hoverLook == 2 && !hovered))
        (void)row.blendRect(0, 0, eye, h, highlightColor(), 24);
    const int t = thumbCentreOffset();
    const int cx = h / 2 + t, cy = h / 2;
    const int box = thumbBox(doc);
    drawThumbnail(row, layer, cx, cy, box);
    if (hovered)
        m_thumbRect = TRect(cx - box / 2 + indent, cy - box / 2, box, box); // moved to the row's y by render
    if (layer.isLocked())
        (void)row.blendRect(eye - scaleUi(3), scaleUi(14), scaleUi(6), scaleUi(8), 0xFF404040u, 255);
    if (layer.isDraft())
        (void)row.blendRect(w - indent - scaleUi(15), scaleUi(6), scaleUi(8), scaleUi(8), 0xFF8080C0u, 255);
    drawRectOutline(row, 0, 0, w - indent, h, kSeparator, 255);
    TLayerRowLabel label;
    label.x = indent + eye + eye / 2 + box + scaleUi(8);
    label.height = h / 3;
    label.bold = emphasis;
    label.text = layerRowText(doc, index);
    m_labels.push_back(label);
}

void CLayerListView::render(const CCanvasView* view)
{
    m_dropShown = false;
    m_thumbRect = TRect();
    m_maskRect = TRect();
    m_linkRect = TRect();
    m_labels.clear();
    m_image.fill(themeListBorder());
    const CMangaDoc* doc = documentOf(view);
    if (!doc)
        return;
    std::vector<CMangaLayer*> layers;
    std::vector<int> indices;
    layerListRows(view, layers, indices);
    const int count = int(indices.size());
    int hovered = -1, mode = 0;
    const int target = dropTarget(view, indices, hovered, mode);
    int dropMode = 0;
    if (target >= 0) {
        const int c = target < count ? indices[size_t(target)] : doc->layerCount();
        if (canDropAt(view, c, m_draggedLayer)) {
            const CMangaLayer* l = doc->layerAt(c);
            dropMode = !l ? 2 : (l->isFolder() && mode == 1 ? 1 : 2);
        }
    }
    m_dropShown = dropMode != 0;
    const int hoverLook = hoverLookKind(view);
    const int rh = rowHeight();
    CImage32 row(m_image.width, rh);
    int previousIndent = 0;
    for (int i = 0; i < count; ++i) {
        const int p = count - 1 - i;
        const int y = i * rh - m_scroll;
        if (y + rh <= 0 || y >= m_image.height)
            continue;
        const int index = indices[size_t(p)];
        const CMangaLayer& layer = *layers[size_t(p)];
        const int indent = rowIndent(*doc, index);
        row.fill(themeListBackground());
        const bool strong = index == doc->currentLayerIndex();
        const bool emphasis = strong || doc->isLayerFlagged(index);
        const size_t before = m_labels.size();
        paintRow(row, *doc, layer, index, p, indent, emphasis, strong, hoverLook);
        if (m_labels.size() > before)
            m_labels.back().y = y + scaleUi(13);
        if (p == m_hoverRow)
            m_thumbRect = TRect(m_thumbRect.x, m_thumbRect.y + y, m_thumbRect.width, m_thumbRect.height);
        if (m_draggedLayer >= 0 && emphasis && dropMode != 0)
            (void)row.blendFill(0xFFFFFFFFu, 128);
        (void)m_image.paste(indent, y, row);
        (void)m_image.blendRect(previousIndent, y, m_image.width - previousIndent, 1, kSeparator, 255);
        previousIndent = indent;
    }
    if (dropMode != 0) {
        const int ybottom = (count - target) * rh - m_scroll;
        const int under = mode == 3 ? indices[size_t(hovered)] - 1 : indices[size_t(hovered)];
        bool clipped = false;
        const int x = doc->layerAt(under) ? doc->layerDepthAndClip(under, clipped) * indentStep() : 0;
        if (dropMode == 1) {
            const int alphas[] = {162, 162, 128, 64, 48};
            for (int k = 0; k < 5; ++k)
                drawRectOutline(m_image, x + k, ybottom - rh + k, m_image.width - x - 2 * k, rh - 2 * k,
                                accentColor(), alphas[k]);
        } else {
            drawDropIndicator(m_image, x, ybottom, m_image.width - x, accentColor());
        }
    }
}

} // namespace vemo
