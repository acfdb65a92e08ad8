/*
 * Draws the layer list into an image and turns pointer and key input into layer changes. Rows are
 * rebuilt from the document when needed and count from the bottom, while the screen counts slots
 * from the top. Hit tests read the pointer stored by mouseMove, and presses also use the boxes
 * recorded by the last render, so both must come before a press. A press starts a drag or a
 * pending click; the release finishes and clears it. Returned flags name what to refresh, and an
 * action carries work left to the caller.
 */
#include "controls/layer_list_view.h"

#include "_manga/canvas_settings.h"
#include "_manga/command_rules.h"
#include "_manga/layer_mask.h"
#include "_manga/layer_property.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_anime.h"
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
#include "draw/lines.h"
#include "image/image8.h"
#include "image/image16.h"
#include "image/image64.h"
#include "image/ui_paint.h"
#include "render/layer_compositor.h"

#include <algorithm>

namespace vemo {

using namespace update_flag;

namespace {

constexpr uint32_t kSeparator = 0xFF202020u;
// Reported by a press that hits no row and, with the animation flags added, by a right click.
constexpr TUpdateFlags kNoRowFlags = LAYER | OBJECT_R | CHILD;
constexpr TUpdateFlags kSelectFlags = LAYER | NAVI_R | OBJECT_R;

// While the animation is on, every press refreshes the navigator too: it
// shows the current frame.
TUpdateFlags animeFlags(const CMangaDoc& doc)
{
    return doc.anime() && doc.anime()->enabled ? NAVI_R : 0;
}

bool onionShown(const CMangaDoc& doc)
{
    return doc.anime() && doc.anime()->enabled && doc.anime()->showNextPrev;
}

// The three modifier tests exclude one another. With Ctrl and Shift both down they all fail, and a
// press then acts through the eye or the Ctrl-hovered thumbnail.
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
    // 20 + 2 + 5 = 27 at scale 1. The painting and the box positions both use this offset and must
    // keep agreeing.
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

// An icon blended at its place: its own alpha times the opacity, pixels of
// the key colour left out.
void drawIcon(CImage32& target, const CImage32& icon, int x, int y, int opacity)
{
    constexpr uint32_t kKey = 0xFF0000FFu;
    // An icon at most one pixel wide counts as absent.
    if (icon.width <= 1)
        return;
    for (int j = 0; j < icon.height; ++j)
        for (int i = 0; i < icon.width; ++i) {
            const uint32_t p = icon.getPixel(i, j);
            if (p != kKey && (p >> 24))
                target.blendPixel(x + i, y + j, p, opacity);
        }
}

// The clipping mark over the list: added (dark theme, inverted icon) or
// multiplied (light theme) into the colour by the icon's alpha, the list's
// alpha kept.
void drawClipMark(CImage32& target, const CImage32& icon, int x, int y, bool add)
{
    if (icon.width <= 1)
        return;
    for (int j = 0; j < icon.height; ++j)
        for (int i = 0; i < icon.width; ++i) {
            const uint32_t s = icon.getPixel(i, j);
            const uint32_t a = s >> 24;
            uint32_t* d = target.pixelPtr(x + i, y + j);
            // A null pointer means there is no target pixel at this place, so a mark partly off
            // the list is cut.
            if (!a || !d)
                continue;
            uint32_t out = *d & 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t dc = (*d >> shift) & 0xFF, sc = (s >> shift) & 0xFF;
                // Adding 100 to 200 stops at 255; multiplying 200 by 128 gives 100. The next line
                // mixes the result in by the icon's alpha.
                const uint32_t mixed = add ? std::min(255u, dc + sc) : dc * sc / 255;
                out |= ((dc * (255 - a) + mixed * a) / 255) << shift;
            }
            *d = out;
        }
}

// An outline grown by `grow` line widths on every side (negative shrinks),
// its line as wide as the interface scale's whole part.
void drawScaledFrame(CImage32& target, int x, int y, int w, int h, uint32_t colour, int opacity,
                     int grow = 0)
{
    const int line = std::max(1, uiScaleInt());
    // Twice the growth goes on the size so the frame stays centred: with a line of 1 and grow 2, a
    // 36-pixel box at 10 becomes 40 pixels at 8.
    const int g = grow * line;
    drawRectOutlineThick(target, x - g, y - g, w + 2 * g, h + 2 * g, colour, opacity, line);
}

// A thumbnail of coverage values (8- or 16-bit) blended in one colour,
// centred at (cx, cy).
template <class TImage>
void blendThumbCoverage(CImage32& row, const TImage& t, int cx, int cy, uint32_t colour, int shift)
{
    const int tx = cx - t.width / 2, ty = cy - t.height / 2;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            // The shift brings the value down to 0..255: callers pass 8 for 16-bit data, so 0x8000
            // becomes 128, and 0 for 8-bit data.
            const int v = t.getPixel(x, y) >> shift;
            if (v > 0)
                row.blendPixel(tx + x, ty + y, colour, v);
        }
}

// A colour thumbnail blended over the row (straight alpha), or with
// `single` set its alpha alone as coverage of that colour.
void blendThumbColour32(CImage32& row, const CImage32& t, int cx, int cy, uint32_t single = 0)
{
    const int tx = cx - t.width / 2, ty = cy - t.height / 2;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            const uint32_t p = t.getPixel(x, y);
            if (!(p >> 24))
                continue;
            // Zero stands for "no single colour", so the pixels then keep their own colours.
            if (single)
                row.blendPixel(tx + x, ty + y, single, int(p >> 24));
            else
                row.blendPixel(tx + x, ty + y, p, 255);
        }
}

// A 64-bit thumbnail (16 bits a channel) blended as its 8-bit colours.
void blendThumbColour64(CImage32& row, const CImage64& t, int cx, int cy)
{
    const int tx = cx - t.width / 2, ty = cy - t.height / 2;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            const uint64_t p = t.getPixel(x, y);
            const uint32_t a = uint32_t(p >> 56);
            if (!a)
                continue;
            // Takes the high byte of each 16-bit channel, so 0xABCD becomes 0xAB.
            const uint32_t r = uint32_t(p >> 40) & 0xFF, g = uint32_t(p >> 24) & 0xFF,
                           b = uint32_t(p >> 8) & 0xFF;
            row.blendPixel(tx + x, ty + y, a << 24 | r << 16 | g << 8 | b, 255);
        }
}

} // namespace

void layerListRows(const CCanvasView* view, std::vector<CMangaLayer*>& layers,
                   std::vector<int>& indices)
{
    // Cleared first, so a view without a document gives two empty lists. Otherwise the lists run
    // in parallel: entry i of one belongs to entry i of the other.
    layers.clear();
    indices.clear();
    if (const CMangaDoc* doc = documentOf(view))
        doc->shownRows(layers, indices);
}

namespace {

// The row text of the layer-debug display: indices, ids and change state
// in place of the name.
std::wstring layerDebugText(const CMangaDoc& doc, int index, const CMangaLayer& layer)
{
    int folder = -1, clipBase = -1;
    for (int i = 0; i < doc.layerCount(); ++i)
        if (doc.layerAt(i)->id() == layer.parentId())
            folder = i;
    // The clip base is the nearest lower layer with the same parent that is not itself clipping or
    // masking. With a base at 2 and clipped layers at 3 and 4, both report 2.
    if (layer.isClippingOrMasking())
        for (int i = index - 1; i >= 0; --i) {
            const CMangaLayer* below = doc.layerAt(i);
            if (below->parentId() == layer.parentId() && !below->isClippingOrMasking()) {
                clipBase = i;
                break;
            }
        }
    std::wstring text = L" [" + std::to_wstring(index) + L"] id:" + std::to_wstring(layer.id())
                        + L" pid:" + std::to_wstring(layer.parentId()) + L" eid:"
                        + std::to_wstring(layer.changeCount()) + L" fi:" + std::to_wstring(folder)
                        + L" cbi:" + std::to_wstring(clipBase);
    if (!layer.isAtOrigin())
        text += L" L(" + std::to_wstring(layer.offsetX()) + L"," + std::to_wstring(layer.offsetY()) + L")";
    if (layer.hasMask() && !layer.mask()->isAtOrigin())
        text += L" M(" + std::to_wstring(layer.mask()->offsetX()) + L"," + std::to_wstring(layer.mask()->offsetY())
                + L")";
    if (layer.moveDx() != 0 || layer.moveDy() != 0)
        text += L" <" + std::to_wstring(layer.moveDx()) + L"," + std::to_wstring(layer.moveDy()) + L">";
    const TRect& b = layer.contentBounds;
    text += L" xywh[" + std::to_wstring(b.x) + L"," + std::to_wstring(b.y) + L", " + std::to_wstring(b.width)
            + L"," + std::to_wstring(b.height) + L"]";
    // The marks are put in front one after another, so an unchanged layer with a stale histogram
    // starts with "HN" and a changed one with "* H".
    if (!layer.isChanged())
        text = L"N" + text;
    if (layer.isHistogramStale())
        text = L"H" + text;
    if (layer.isChanged())
        text = L"* " + text;
    return text;
}

} // namespace

std::wstring layerRowText(const CMangaDoc& doc, int index)
{
    const CMangaLayer* layer = doc.layerAt(index);
    // An index without a layer gives an empty text.
    if (!layer)
        return std::wstring();
    std::wstring text = layerDebug() ? layerDebugText(doc, index, *layer) : layer->name();
    if (layer->isMasking())
        text += L" [" + coreText(layer->maskingType() == kMaskingStencil ? kCoreTextStencil : kCoreTextMask) + L"]";
    if (layer->materials().hasMaterials())
        text += L" @" + std::to_wstring(layer->materials().count());
    // In an animation each top-level layer is a frame, shown as long as it lasts.
    if (layer->isTopLevel() && doc.anime() && doc.anime()->enabled && layer->frameNum() != 1)
        text += L" (" + std::to_wstring(layer->frameNum()) + L"f)";
    std::wstring opacity;
    const int percent = byteToPercent(layer->opacity());
    if (percent != 100)
        opacity = std::to_wstring(percent) + L"%";
    std::wstring halftone;
    // The separating space is added only after an opacity: "[50% 60L]" with both, "[60L]" with the
    // halftone alone.
    if (layer->is8bpp() && layer->property().halftoneType != kHalftoneNone)
        halftone = (opacity.empty() ? L"" : L" ") + std::to_wstring(layer->property().halftoneLine) + L"L";
    if (!opacity.empty() || !halftone.empty())
        text += L" [" + opacity + halftone + L"]";
    if (layer->isPen() && !layer->isPenRendering())
        text += L" [" + std::to_wstring(layer->penStrokes().renderTime()) + L" ms]";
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
// 20 + 27 = 47 at scale 1, measured from the row's indented left edge.
int CLayerListView::thumbnailCentreX() { return rowHeight() / 2 + thumbCentreOffset(); }
// 47 + 12 + 40 = 99 at scale 1, which is 52 to the right of the thumbnail's centre.
int CLayerListView::maskCentreX() { return thumbnailCentreX() + scaleUi(12) + int(thumbCentreOffset() * 1.5); }
int CLayerListView::thumbnailBox(const CMangaDoc& doc) { return thumbBox(doc); }

TRect CLayerListView::linkBox(int box)
{
    const int side = scaleUi(10);
    // Subtracting half the box and adding the whole keeps the edge exact for odd sizes, where the
    // halves differ.
    const int layerRight = thumbnailCentreX() - box / 2 + box;
    const int maskLeft = maskCentreX() - box / 2;
    // Centred in the gap between the two boxes. At scale 1 with 36-pixel boxes the gap runs from
    // 65 to 81, so the link box starts at x 68, y 15.
    return TRect((layerRight + maskLeft) / 2 - side / 2, rowHeight() / 2 - scaleUi(5), side, side);
}

int CLayerListView::rowIndent(const CMangaDoc& doc, int index)
{
    bool clipped = false;
    const int depth = doc.layerDepthAndClip(index, clipped);
    // A clipped layer at depth 2 is indented by 2 * 20 + 10 = 50 at scale 1.
    return depth * indentStep() + (clipped ? clipIndent() : 0);
}

int CLayerListView::resize(const CCanvasView* view, int width, int height)
{
    (void)m_image.resize(std::max(1, width), std::max(1, height));
    std::vector<CMangaLayer*> layers;
    std::vector<int> indices;
    layerListRows(view, layers, indices);
    // The row count of the current document, 0 without one.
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
    // Also filled in when the pointer is below the last row, but left alone when it is outside the
    // image.
    if (yInRow)
        *yInRow = (m_pointerY + m_scroll) % rowHeight();
    // Turns the slot from the top into a row from the bottom. With 5 rows of 40 and no scroll, y
    // 50 is slot 1 and therefore row 3.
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
    // Rows and document indices differ as soon as a closed folder hides layers, so the row is
    // translated before it leaves the view.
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
    // A row exists only when there is a document, so the view and its document need no further
    // test here.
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
    // Zones: 4 left of the indent, 0 the eye, 2 a folder's icon, 3 the rest, and -1 off the rows.
    // For a folder at indent 20 and scale 1, the eye covers 20 to 39 and the icon 40 to 85.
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
    // Stored before the lookup, because rowAtPointer reads the members and not the arguments.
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
    // The indent, the eye and a folder's icon do not count as the layer's own area.
    return x >= start ? index : -1;
}

int CLayerListView::dropTarget(const CCanvasView* view, const std::vector<int>& indices,
                               int& hovered, int& mode) const
{
    // Both outputs get their "no target" values first, so they are defined on the early returns
    // too.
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
    // With rows 40 high: offsets 0 to 12 mean above the row, 13 to 26 onto it (mode 1), 27 to 32
    // below it (mode 2), and 33 to 39 below it at the next layer's level (mode 3).
    const int third = rowHeight() / 3;
    // Rows count upward, so p + 1 is the place above this row. Over the top row it equals the row
    // count, which is no valid row index; callers must test for that.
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
    // The pointer has to be at least half a row away from the press, which keeps a click with a
    // small slip from moving layers.
    if (!doc || std::abs(m_pointerY - m_pressY) < rowHeight() / 2)
        return false;
    // The target here is a document index, not a row.
    return canMoveLayerTo(*doc, target, dragged);
}

void CLayerListView::updateCtrlHover(const CCanvasView* view, int position, int x)
{
    // Cleared first, so releasing Ctrl or leaving the strip drops the mark at the next move.
    m_ctrlHoverRow = -1;
    if (position < 0 || !isKeyDown(VK_CONTROL))
        return;
    std::vector<CMangaLayer*> layers;
    std::vector<int> indices;
    layerListRows(view, layers, indices);
    if (position >= int(indices.size()))
        return;
    const int indent = rowIndent(*view->document(), indices[size_t(position)]);
    // The strip starts after the eye and is 40 wide: 20 to 59 for an unindented row at scale 1.
    if (x >= indent + eyeWidth() && x < indent + eyeWidth() + scaleUi(40))
        m_ctrlHoverRow = position;
}

TUpdateFlags CLayerListView::mouseMove(CCanvasView* view, int x, int y)
{
    m_pointerX = x;
    m_pointerY = y;
    // Needs the pointer stored just above.
    m_hoverRow = rowAtPointer(view);
    TUpdateFlags flags = 0;
    std::vector<CMangaLayer*> layers;
    std::vector<int> indices;
    layerListRows(view, layers, indices);
    if (m_visibilityDrag && m_hoverRow >= 0) {
        const int index = indices[size_t(m_hoverRow)];
        // m_visited lets a drag change a layer once, even when the pointer crosses its row again.
        // The size test covers a layer index beyond the lists taken at the press.
        if (index < int(m_visited.size()) && !m_visited[size_t(index)]) {
            m_visited[size_t(index)] = true;
            // Set from the state at the press, so a layer hidden then becomes visible and the
            // other way round.
            layers[size_t(m_hoverRow)]->setVisible(!m_visibleAtPress[size_t(index)]);
            view->document()->setModified();
            view->invalidateRect(TRect(0, 0, view->document()->width(), view->document()->height()));
            flags = NAVI_R | CHILD_R;
            if (onionShown(*view->document()))
                flags |= ONION_CACHE;
        }
    }
    // Zone 2 implies a valid row, so the hover row can be used as an index.
    m_previewFolder = zoneAtPointer(view) == 2 ? indices[size_t(m_hoverRow)] : -1;
    updateCtrlHover(view, m_hoverRow, x);
    return flags;
}

TUpdateFlags CLayerListView::mousePress(CMangaEvent* controller, int x, int y, int button,
                                        TLayerListAction& action)
{
    // Set even when the press misses the rows; keyPress ignores keys until the release clears it.
    m_pressed = true;
    m_pressX = x;
    m_pressY = y;
    action = TLayerListAction();
    CCanvasView* view = controller ? controller->view() : nullptr;
    CMangaDoc* doc = documentOf(view);
    // The row comes from the last stored pointer position, while x and y serve the tests inside
    // the row.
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
        // With several layers flagged, a right click leaves the selection as it is.
        if (doc->flaggedCount() == 1) {
            CWaitCursorScope cursor;
            doc->setCurrentLayer(s);
        }
        render(view);
        return kNoRowFlags | animeFlags(*doc);
    }
    // The distance from the row's own left edge, negative in the indent.
    const int h = x - rowIndent(*doc, s);
    if (h >= 0 && h < eyeWidth() && !isKeyDown(VK_MENU)) {
        const CCanvasSettings* settings = doc->canvasSettings();
        const TEditContext c(controller);
        // The undo step has to be stored before any layer changes; if that fails, the press ends
        // with nothing changed. Without settings the undo is on.
        if ((!settings || settings->undoLayerVisibility) && !pushLayerVisibleUndo(doc, c.history))
            return 0;
        // Shift flips the other layers, keeps the pressed one as it is, and starts no visibility
        // drag.
        if (isKeyDown(VK_SHIFT)) {
            for (int i = 0; i < doc->layerCount(); ++i)
                if (i != s)
                    doc->layerAt(i)->setVisible(!doc->layerAt(i)->isVisible());
        } else {
            m_visibleAtPress.assign(size_t(doc->layerCount()), false);
            m_visited.assign(size_t(doc->layerCount()), false);
            for (int i = 0; i < doc->layerCount(); ++i)
                m_visibleAtPress[size_t(i)] = doc->layerAt(i)->isVisible();
            // The pressed layer is flipped here, so it is marked as done before mouseMove can
            // reach it again.
            m_visited[size_t(s)] = true;
            m_visibilityDrag = true;
            layer->setVisible(!layer->isVisible());
        }
        doc->setModified();
        flags = LAYER | NAVI_R | OBJECT_R | CHILD | DISPOSE_CACHE;
        // The onion skins show the neighbouring frames as they are drawn
        // now, so a frame shown or hidden renders them again.
        if (onionShown(*doc)) {
            doc->anime()->updateOnionFrames(doc->currentLayerIndex());
            flags |= ONION_CACHE;
        }
        view->invalidateRect(TRect(0, 0, doc->width(), doc->height()));
        render(view);
        return flags;
    }
    bool handled = false;
    if (noModifier() && layer->isFolder() && h - eyeWidth() < folderIconWidth()) {
        layer->setFolderOpen(!layer->isFolderOpen());
        {
            CWaitCursorScope cursor;
            doc->setCurrentLayer(s);
        }
        // Opening or closing the folder changes which rows exist, so the hovered row is looked up
        // again. The local row lists still describe the state before the click.
        m_hoverRow = rowAtPointer(view);
        flags |= LAYER_R;
        handled = true;
    }
    if (!handled && onlyShift()) {
        // The range is not selected here; the action asks the caller to do it.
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
            // Remembered for mouseRelease, which makes it current if no move took place.
            m_pendingCurrent = s;
            if (doc->showActiveLayerOnly())
                flags |= CHILD_R;
        } else {
            flags |= makeCurrent(*doc, s);
        }
        // These boxes belong to the row hovered at the last render. A folder's icon takes no edit
        // target, so folders are left out.
        if (!layer->isFolder() && m_thumbRect.contains(x, y))
            flags |= setEditTargetCommand(controller, s, 0, "Layer Activated");
        else if (m_maskRect.contains(x, y))
            flags |= setEditTargetCommand(controller, s, layer->isFolder() && layer->isEditingMask() ? 0 : 1,
                                          layer->isFolder() && layer->isEditingMask() ? "Layer Activated"
                                                                                      : "Mask Activated");
        else if (m_linkRect.contains(x, y))
            flags |= toggleMaskLinkCommand(controller, s, "LayerMask Link Changed");
        // Every plain click arms a drag; the distance test in canDropAt decides at the release
        // whether it was one.
        m_draggedLayer = s;
        m_draggedRow = row;
        handled = true;
    }
    // A Ctrl-hovered thumbnail replaces the toggle action set above with a pixel selection, and
    // with Shift held it adds to it. The row is checked again because the hover was found earlier.
    if (m_ctrlHoverRow >= 0 && m_ctrlHoverRow < int(indices.size())) {
        action = {isKeyDown(VK_SHIFT) ? kListAddPixels : kListSelectPixels, s,
                  indices[size_t(m_ctrlHoverRow)]};
        flags |= kSelectFlags;
    }
    flags |= handled ? LAYER | OBJECT_R : kNoRowFlags;
    flags |= animeFlags(*doc);
    render(view);
    return flags;
}

TUpdateFlags CLayerListView::makeCurrent(CMangaDoc& doc, int index)
{
    // A click on the current layer is no change unless several layers are flagged; then it goes on
    // to setCurrentLayer.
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
    // Relies on the indices ascending. With rows for layers 0, 1 and 5 and the current layer 3,
    // this finds 5 and starts from row 2.
    const auto at = std::lower_bound(indices.begin(), indices.end(), current);
    const int from = std::min(int(at - indices.begin()), count - 1);
    const int page = std::max(1, pageRows);
    int to = from;
    switch (key) {
    // Up adds, because row 0 is the bottom one.
    case kListKeyUp: to = from + 1; break;
    case kListKeyDown: to = from - 1; break;
    case kListKeyPageUp: to = from + page; break;
    case kListKeyPageDown: to = from - page; break;
    case kListKeyTop: to = count - 1; break;
    case kListKeyBottom: to = 0; break;
    }
    // Steps past either end stop at the last row there, without wrapping round.
    return std::clamp(to, 0, count - 1);
}

TUpdateFlags CLayerListView::keyPress(CMangaEvent* controller, TListKey key, int pageRows)
{
    CCanvasView* view = controller ? controller->view() : nullptr;
    CMangaDoc* doc = documentOf(view);
    // Keys are ignored while a button is down, so a key cannot change the current layer during a
    // drag.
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
    // Measured from the top of the unscrolled list: row 3 of 5 at height 40 starts at 40. A layer
    // hidden in a closed folder gives -1.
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
        // The drop place comes from the pointer position stored by the last move, not from this
        // call's arguments.
        const int target = dropTarget(view, indices, hovered, mode);
        const int count = int(indices.size());
        bool moved = false;
        if (target >= 0 && hovered >= 0) {
            // A target above the top row becomes the index one past the last layer.
            int c = target < count ? indices[size_t(target)] : doc->layerCount();
            const int hIndex = indices[size_t(hovered)];
            const CMangaLayer* targetLayer = doc->layerAt(c);
            // A closed folder's hidden layers lie below it in the document, so a drop beside it
            // has to clear them. With rows for layers 0 and 4, where 4 is closed and holds 1 to 3,
            // the target becomes 1.
            if (targetLayer && targetLayer->isFolder() && !targetLayer->isFolderOpen() && mode != 1)
                c = target > 0 ? indices[size_t(target - 1)] + 1 : 0;
            int parent = -1;
            // In the lowest band the level is taken from the next layer down, which lets a drop at
            // the edge of a folder join the level of what lies beneath.
            const CMangaLayer* under = doc->layerAt(mode == 3 ? hIndex - 1 : hIndex);
            if (under)
                parent = under->parentId();
            const CMangaLayer* into = doc->layerAt(c);
            // A drop onto the middle of a folder makes the folder itself the parent, in place of
            // the level found above.
            if (mode == 1 && into && into->isFolder())
                parent = into->id();
            if (canDropAt(view, c, m_draggedLayer)) {
                flags = moveLayersTo(controller, c, m_draggedLayer, parent);
                moved = flags != 0;
                if (moved)
                    action = {kListLayersMoved, m_draggedLayer, -1};
            }
        }
        // The click on one of several selected layers ends here as a plain selection. The index is
        // tested against the current layer count before use.
        if (!moved && m_pendingCurrent >= 0 && m_pendingCurrent < doc->layerCount()) {
            doc->setCurrentLayer(m_pendingCurrent);
            flags |= CHILD;
        }
        const int gear = gearColumnWidth();
        // A width of 0 means there is no gear icon, and the right edge then has no special
        // meaning.
        if (gear > 0 && x >= m_image.width - gear) {
            const int row = rowAtPointer(view);
            if (row >= 0)
                action = {kListOpenProperties, indices[size_t(row)], -1};
        }
    }
    // Reset on any release, with or without a document, so no drag or pending click carries over
    // to the next press.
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
    // 0 stands for no special look, 1 the eye, 2 the eye with Shift held, 3 a folder's icon.
    if (!pointedRow(view, i, folder) || m_pointerX < i)
        return 0;
    if (m_pointerX < i + eyeWidth())
        return isKeyDown(VK_SHIFT) ? 2 : 1;
    if (folder && m_pointerX < i + eyeWidth() + folderIconWidth())
        return 3;
    return 0;
}

// What render works out for a row before painting it. The position counts rows from the bottom and
// the index is the layer's place in the document; y is the row's top in the scrolled image. The
// current layer is strong, while emphasis also covers flagged layers.
struct CLayerListView::TRowInfo {
    int position = -1;
    int index = -1;
    int indent = 0;
    int y = 0;
    int depth = 0;
    bool clipped = false;
    bool emphasis = false;
    bool strong = false;
    int notBottom = 1; // frames reach one pixel onto the next row's top line
};

void CLayerListView::setClipIcon(const CImage32& icon)
{
    m_clipIcon = icon;
    m_clipIconInverted = icon;
    for (int y = 0; y < icon.height; ++y)
        for (int x = 0; x < icon.width; ++x) {
            const uint32_t p = icon.getPixel(x, y);
            // Flips the colour and keeps the alpha, so opaque black becomes opaque white. The dark
            // theme adds this copy, since adding black would leave no mark.
            m_clipIconInverted.setPixel(x, y, (p & 0xFF000000u) | (~p & 0x00FFFFFFu));
        }
}

void CLayerListView::setFolderIcon(const CImage32& icon, int which)
{
    // 0 is the open folder and 1 the closed one; other numbers are ignored.
    if (which == 0 || which == 1)
        m_folderIcons[which] = icon;
}

int CLayerListView::gearColumnWidth() const
{
    // The icon's width plus a margin of 4 at scale 1. The release, the painting and the label
    // positions depend on the same value.
    return m_gearIcon && m_gearIcon->width > 1 ? m_gearIcon->width + scaleUi(4) : 0;
}

void CLayerListView::paintThumbnail(CImage32& row, const CMangaDoc& /*doc*/, const CMangaLayer& layer, int cx,
                                    int cy, int box, int hoverLook, bool hovered) const
{
    const int x0 = cx - box / 2;
    const int y0 = cy - box / 2;
    if (layer.isFolder()) {
        // A folder shows its icon alone and returns before the box, frame and edit marks.
        const CImage32& icon = m_folderIcons[layer.isFolderOpen() ? 0 : 1];
        drawIcon(row, icon, cx - icon.width / 2, cy - icon.height / 2, hoverLook == 3 && hovered ? 196 : 255);
        return;
    }
    if (layer.isMasking()) {
        // A mask shows what it lets through in black on white, a stencil
        // the other way round.
        const bool stencil = layer.maskingType() == kMaskingStencil;
        (void)row.fillRect(x0, y0, box, box, stencil ? 0xFF000000u : 0xFFFFFFFFu);
        const uint32_t ink = stencil ? 0xFFFFFFFFu : 0xFF000000u;
        if (layer.isMono())
            blendThumbCoverage(row, layer.thumb8, cx, cy, ink, 0);
        else if (layer.rendersToColorGrid())
            blendThumbColour32(row, layer.thumb32, cx, cy, ink);
    } else {
        (void)row.fillCheckerRect(x0, y0, box, box, 0xFFFFFFFFu, 0xFFE0E0E0u, scaleUiStep(8) * 2, 0, 0);
        // The opaque alpha leaves the thumbnail's coverage as the sole measure of how strongly the
        // colour is laid on.
        const uint32_t colour = layer.color() | 0xFF000000u;
        if (layer.isMono())
            blendThumbCoverage(row, layer.thumb8, cx, cy, colour, 0);
        else if (layer.is16bpp())
            blendThumbCoverage(row, layer.thumb16, cx, cy, colour, 8);
        else if (layer.rendersToColorGrid())
            blendThumbColour32(row, layer.thumb32, cx, cy);
        else if (layer.is64bpp())
            blendThumbColour64(row, layer.thumb64, cx, cy);
    }
    drawScaledFrame(row, x0, y0, box, box, 0xFF000000u, 128);
    // The double ring marks the layer as the edit target. Without a mask there is no second
    // target, so no ring is drawn.
    if (layer.hasMask() && layer.isEditingLayer()) {
        drawScaledFrame(row, x0, y0, box, box, 0xFFFFFFFFu, 255, 1);
        drawScaledFrame(row, x0, y0, box, box, 0xFF808080u, 255, 2);
    }
}

void CLayerListView::paintRow(CImage32& row, const CMangaDoc& doc, const CMangaLayer& layer,
                              const TRowInfo& info, int hoverLook)
{
    // Everything is painted in the row's own coordinates, starting at 0. Boxes and labels kept for
    // later get the indent and y added, which makes them positions in the whole image.
    const int w = row.width, h = row.height;
    const int eye = eyeWidth();
    const int indent = info.indent;
    const bool dark = isDarkTheme();
    const bool hovered = info.position == m_hoverRow;
    // 1. The current and selected rows, or the hovered one.
    if (info.emphasis)
        drawThemeBox(row, eye, 0, w - eye, h, info.strong);
    else if (hovered && hoverLook == 0 && m_draggedLayer < 0)
        drawThemeHover(row, eye, 0, w - eye, h);
    // 2.-4. The eye, its column and the column's tint.
    if (layer.isVisible()) {
        fillDiscAA(row, eye / 2.0, h / 2.0, 5.0 * uiScale(), dark ? 0xFFFFFFFFu : 0xFF000000u, dark ? 160 : 64);
        fillDiscAA(row, eye / 2.0, h / 2.0, 2.5 * uiScale(), 0xFFFFFFFFu, dark ? 160 : 96);
    }
    drawScaledFrame(row, 0, 0, eye, h + info.notBottom, kSeparator, 255);
    // Shift on an eye flips the other layers, so their eye columns are tinted and the pointed one
    // is not.
    if ((hoverLook == 1 && hovered) || (hoverLook == 2 && !hovered))
        (void)row.blendRect(0, 0, eye, h, highlightColor(), 24);
    // 5. The thumbnail in its box.
    const int t = thumbCentreOffset();
    const int cx = h / 2 + t, cy = h / 2;
    const int box = thumbBox(doc);
    paintThumbnail(row, doc, layer, cx, cy, box, hoverLook, hovered);
    if (hovered && !layer.isFolder())
        m_thumbRect = TRect(cx - box / 2 + indent, cy - box / 2 + info.y, box, box);
    // 6. The mark of a Ctrl click's selection source.
    if (hovered && m_ctrlHoverRow >= 0) {
        const int side = folderIconWidth();
        const int mx = cx - side / 2, my = cy - side / 2;
        (void)row.blendRect(mx, my, side, side, 0xFFFFFFFFu, 128);
        // Red while Shift is held and the click would add pixels, the accent colour when it would
        // select them.
        const uint32_t frame = isKeyDown(VK_SHIFT) ? 0xFFF05050u : accentColor();
        drawRectOutline(row, mx, my, side, side, frame, 255);
        drawRectOutline(row, mx + 1, my + 1, side - 2, side - 2, frame, 255);
    }
    // 7. The layer mask beside the thumbnail, and the link box between them.
    const int m = maskCentreX() - cx;
    if (const CLayerMask* mask = layer.mask()) {
        const int mcx = cx + m;
        const int mx0 = mcx - box / 2, my0 = cy - box / 2;
        (void)row.fillRect(mx0, my0, box, box, 0xFFFFFFFFu);
        // The mask's preview is reduced by 8 bits and laid in black on white.
        blendThumbCoverage(row, mask->preview, mcx, cy, 0xFF000000u, 8);
        // A disabled mask is crossed out in red.
        if (!mask->enabled) {
            const double two = scaleUiF(2);
            drawDoubleLineAA(row, mx0, my0, mx0 + box - two, my0 + box - two, 0xFFFF0000u, 255);
            drawDoubleLineAA(row, mx0, my0 + box - two, mx0 + box - two, my0, 0xFFFF0000u, 255);
        }
        drawScaledFrame(row, mx0, my0, box, box, 0xFF000000u, 128);
        if (layer.isEditingMask()) {
            drawScaledFrame(row, mx0, my0, box, box, 0xFF808080u, 255, 2);
            drawScaledFrame(row, mx0, my0, box, box, 0xFFFFFFFFu, 255, 1);
        }
        const TRect link = linkBox(box);
        const int side = link.width, lx = link.x, ly = link.y;
        (void)row.fillRect(lx, ly, side, side, 0xFFFFFFFFu);
        // A dark core inside the white box shows that layer and mask are linked.
        if (layer.isMaskLinked())
            (void)row.fillRect(lx + 1, ly + 1, side - 2, side - 2, 0xFF404040u);
        // Stored for the hovered row alone; mousePress tests its position against these boxes.
        if (hovered) {
            m_maskRect = TRect(mx0 + indent, my0 + info.y, box, box);
            m_linkRect = TRect(lx + indent, ly + info.y, side, side);
        }
    }
    // 8. The name.
    TLayerRowLabel label;
    // At scale 1 with a 36-pixel box, an unindented name starts at 20 + 10 + 36 + 8 = 74, and at
    // 126 when a mask takes another 52.
    label.x = indent + eye + eye / 2 + box + (layer.hasMask() ? m : 0) + scaleUi(8);
    label.y = info.y + scaleUi(13);
    label.height = h / 3;
    label.bold = info.emphasis;
    label.text = layerRowText(doc, info.index);
    // The text is collected and not painted into the row, so labels and image must be taken from
    // the same render.
    m_labels.push_back(label);
    // 9. The row's frame.
    drawScaledFrame(row, 0, 0, w - indent, h + info.notBottom, kSeparator, 255);
    // 10. The right side: colour and depth, pen, lock, draft, gear.
    const int gear = gearColumnWidth();
    // An emphasised row shows its gear without hovering, so its marks move left to make room.
    const int g = gear && info.emphasis ? gear : 0;
    // The row is pasted at its indent and its right end falls outside the image, so this is the
    // last visible edge.
    const int r = w - indent;
    const int markY = scaleUi(40) - scaleUi(10) - scaleUi(5);
    auto smallLabel = [&](int x, const wchar_t* text) {
        TLayerRowLabel l;
        l.x = indent + x;
        l.y = info.y + markY - scaleUi(1);
        l.height = h / 4;
        l.text = text;
        m_labels.push_back(l);
    };
    if (layer.isMono() && !layer.isMasking()) {
        const int side = scaleUi(10);
        const int sx = r - side - scaleUi(4) - g;
        (void)row.fillRect(sx - 1, markY - 1, side + 2, side + 2, 0xFF808080u);
        (void)row.fillRect(sx, markY, side, side, layer.color() | 0xFF000000u);
        smallLabel(sx - scaleUi(8), layer.is1bpp() ? L"1" : L"8");
    }
    if (layer.isPen())
        smallLabel(r - scaleUi(4) - g - scaleUi(8), L"V");
    if (layer.isLocked())
        drawIcon(row, m_lockIcon, eye - scaleUi(3), scaleUi(14), 255);
    if (layer.isDraft())
        (void)row.paste(r - scaleUi(15) - g, scaleUi(6), m_draftIcon);
    if (gear && (hovered || info.emphasis)) {
        const CImage32& icon = *m_gearIcon;
        const bool over = hovered && m_pointerX >= m_image.width - gear;
        // An emphasised row's gear is drawn at 210, or 255 under the pointer. On other rows it
        // appears at 96 while the pointer is in the gear column and is left out otherwise.
        const int opacity = info.emphasis ? (over ? 255 : 210) : (over ? 96 : 0);
        if (opacity)
            drawIcon(row, icon, r - icon.width - scaleUi(4), h / 2 - icon.height / 2 + scaleUi(1), opacity);
    }
    // 11. The composite of the folder whose icon is under the pointer.
    if (info.index == m_previewFolder && layer.isFolder())
        paintFolderPreview(row, doc, layer, info.index);
}

void CLayerListView::paintFolderPreview(CImage32& row, const CMangaDoc& doc, const CMangaLayer& layer, int index)
{
    const CImage32& icon = m_folderIcons[0];
    const int fw = std::max(1, icon.width - 4), fh = std::max(1, icon.height - 4);
    // What the preview shows: the folder's contents as they stand now.
    int64_t key = layer.changeCount() * 2 + (layer.isVisible() ? 1 : 0);
    const std::vector<int> contents = doc.folderContents(index);
    // Mixes change count, visibility and opacity of the contents into one key; the factor 31 makes
    // their order count as well.
    for (int i : contents)
        if (const CMangaLayer* l = doc.layerAt(i))
            key = key * 31 + l->changeCount() * 4 + (l->isVisible() ? 2 : 0) + l->opacity();
    // Composing the folder is repeated only when the folder or its key differs from the last
    // preview.
    if (layer.id() != m_previewId || key != m_previewKey) {
        m_previewId = layer.id();
        m_previewKey = key;
        const int lw = std::max(1, doc.width()), lh = std::max(1, doc.height());
        // Fits the page into the icon's area by width first, then by height if it is too tall. A
        // 1000 x 2000 page in 36 x 36 gives 72 rows at first, and then 18 x 36.
        int tw = fw, th = int(int64_t(fw) * lh / lw);
        if (th > fh) {
            th = fh;
            tw = std::max(1, int(int64_t(fh) * lw / lh));
        }
        // A very wide page could round down to no rows at all.
        th = std::max(1, th);
        (void)m_preview.resize(tw, th);
        // The checkerboard goes in first and stays as the whole picture when nothing can be
        // composed.
        m_preview.fillChecker(0xFFFFFFFFu, 0xFFE0E0E0u, scaleUiStep(8));
        CImageTile32 composed;
        if (doc.compositor() && doc.compositor()->composeLayerToTiles(composed, layer) && composed.width > 0
            && composed.height > 0) {
            // Each preview pixel averages a few samples of the area it covers.
            constexpr int kSamples = 4;
            for (int y = 0; y < th; ++y)
                for (int x = 0; x < tw; ++x) {
                    uint32_t sum[4] = {0, 0, 0, 0};
                    for (int j = 0; j < kSamples; ++j)
                        for (int i = 0; i < kSamples; ++i) {
                            // Sixteen samples spread evenly over the pixel's area. With a preview
                            // 10 wide and a composite 400 wide, pixel 2 and sample 1 read column
                            // 90.
                            const int sx = int((int64_t(x) * kSamples + i) * composed.width / (int64_t(tw) * kSamples));
                            const int sy = int((int64_t(y) * kSamples + j) * composed.height / (int64_t(th) * kSamples));
                            const uint32_t p = composed.getPixel(sx, sy);
                            const uint32_t a = p >> 24;
                            sum[3] += a;
                            // Colours are weighted by alpha, so the hidden colour of transparent
                            // samples has no influence.
                            for (int c = 0; c < 3; ++c)
                                sum[c] += ((p >> (8 * c)) & 0xFF) * a;
                        }
                    // No coverage at all: the checkerboard stays and the division by the alpha sum
                    // is avoided.
                    if (!sum[3])
                        continue;
                    // Alpha is averaged over the 16 samples but colour over the alpha sum. Eight
                    // opaque red samples and eight empty ones give alpha 127 with red still at
                    // 255.
                    uint32_t p = (sum[3] / (kSamples * kSamples)) << 24;
                    for (int c = 0; c < 3; ++c)
                        p |= (sum[c] / sum[3]) << (8 * c);
                    m_preview.blendPixel(x, y, p, 255);
                }
        }
        drawRectOutline(m_preview, 0, 0, tw, th, 0xFF000000u, 192);
    }
    const int t = thumbCentreOffset();
    (void)row.paste(folderIconWidth() + t, row.height / 2 - m_preview.height / 2, m_preview);
}

int CLayerListView::dropIndicatorMode(const CCanvasView* view, const std::vector<int>& indices, int& target,
                                      int& hovered, int& mode) const
{
    target = dropTarget(view, indices, hovered, mode);
    const CMangaDoc* doc = documentOf(view);
    if (target < 0 || !doc)
        return 0;
    const int count = int(indices.size());
    // Past the top row there is no layer; the index then equals the layer count.
    const int c = target < count ? indices[size_t(target)] : doc->layerCount();
    if (!canDropAt(view, c, m_draggedLayer))
        return 0;
    const CMangaLayer* l = doc->layerAt(c);
    // 0 means no drop, 1 a frame around the folder that would take the layers, 2 a line between
    // rows.
    return !l ? 2 : (l->isFolder() && mode == 1 ? 1 : 2);
}

bool CLayerListView::dropWouldShow(const CCanvasView* view) const
{
    std::vector<CMangaLayer*> layers;
    std::vector<int> indices;
    layerListRows(view, layers, indices);
    int target = -1, hovered = -1, mode = 0;
    return dropIndicatorMode(view, indices, target, hovered, mode) != 0;
}

void CLayerListView::render(const CCanvasView* view)
{
    // Cleared before the rows are painted, as paintRow fills these in again. Without a document
    // they stay empty, so no old box can be hit.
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
    int hovered = -1, mode = 0, target = -1;
    const int dropMode = dropIndicatorMode(view, indices, target, hovered, mode);
    m_dropShown = dropMode != 0;
    const int hoverLook = hoverLookKind(view);
    const int rh = rowHeight();
    const bool dark = isDarkTheme();
    // One image serves for all rows and is filled with the background again before each.
    CImage32 row(m_image.width, rh);
    int previousIndent = 0;
    for (int i = 0; i < count; ++i) {
        // Walks down the screen while the row number falls, so i = 0 is the highest row number.
        const int p = count - 1 - i;
        const int y = i * rh - m_scroll;
        // Rows outside the image are skipped before anything is recorded, so the labels cover just
        // the visible ones.
        if (y + rh <= 0 || y >= m_image.height)
            continue;
        TRowInfo info;
        info.position = p;
        info.index = indices[size_t(p)];
        info.y = y;
        info.depth = doc->layerDepthAndClip(info.index, info.clipped);
        info.indent = info.depth * indentStep() + (info.clipped ? clipIndent() : 0);
        info.strong = info.index == doc->currentLayerIndex();
        info.emphasis = info.strong || doc->isLayerFlagged(info.index);
        // The bottom row has no row beneath it, so its frame closes within its own height.
        info.notBottom = p == 0 ? 0 : 1;
        const CMangaLayer& layer = *layers[size_t(p)];
        row.fill(themeListBackground());
        paintRow(row, *doc, layer, info, hoverLook);
        // The layers being moved look pale while the pointer is over a place that would accept
        // them.
        if (m_draggedLayer >= 0 && info.emphasis && dropMode != 0)
            (void)row.blendFill(0xFFFFFFFFu, 128);
        (void)m_image.paste(info.indent, y, row);
        (void)m_image.blendRect(previousIndent, y, m_image.width - previousIndent, 1, kSeparator, 255);
        // The next row's top line begins at this indent, so it also closes the lower edge of a row
        // that reaches further left.
        previousIndent = info.indent;
        // The mark lies in the indent to the left of the row, outside the pasted picture, and is
        // therefore drawn on the list itself.
        if (info.clipped)
            drawClipMark(m_image, dark ? m_clipIconInverted : m_clipIcon,
                         indentStep() * info.depth - clipIndent() / 2 + scaleUi(5), y + scaleUi(18), dark);
    }
    if (dropMode != 0) {
        // The lower edge of the target place. With 5 rows of 40, target 2 and no scroll this is
        // 120, the bottom of row 2.
        const int ybottom = (count - target) * rh - m_scroll;
        // Takes the level from the next layer down in mode 3, as the release does for the parent,
        // so the line's indent follows the level the layers would get.
        const int under = mode == 3 ? indices[size_t(hovered)] - 1 : indices[size_t(hovered)];
        bool clipped = false;
        const int x = doc->layerAt(under) ? doc->layerDepthAndClip(under, clipped) * indentStep() : 0;
        if (dropMode == 1) {
            const int alphas[] = {162, 162, 128, 64, 48};
            // Five frames, one inside the other, fade toward the middle of the folder's row.
            for (int k = 0; k < 5; ++k)
                drawScaledFrame(m_image, x, ybottom - rh, m_image.width - x, rh, accentColor(), alphas[k], -k);
        } else {
            drawDropIndicator(m_image, x, ybottom, m_image.width - x, accentColor());
        }
    }
}

} // namespace vemo
