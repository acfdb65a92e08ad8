/*
 * Builds the texts of the status line from the controller's present state. The free functions read
 * pointer, tool, layer and view and return strings; the CMangaEvent methods at the end store those
 * in statusText and secondStatusText. windowStatusLine then joins both with the held keys, the
 * document's size and the zoom. Texts are stored when a wrapper runs and not when the line is
 * drawn, so each wrapper overwrites what an earlier one left.
 */
#include "canvas/status_texts.h"

#include "_manga/canvas_settings.h"
#include "_manga/layer_edit_grid.h"
#include "_manga/layer_mask.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/snap_state.h"
#include "_manga/tool_state.h"
#include "blend/pixel_color.h"
#include "brush/brush_info.h"
#include "brush/paint_state.h"
#include "canvas/canvas_view.h"
#include "canvas/eyedropper_tool.h"
#include "canvas/manga_event.h"
#include "canvas/modifier_keys.h"
#include "canvas/pointer_tool.h"
#include "canvas/stroke_tool.h"
#include "canvas/transform_state.h"
#include "canvas/view_transform.h"
#include "core/core_texts.h"
#include "core/key_state.h"
#include "core/numeric.h"
#include "core/text_convert.h"
#include "core/ui_utils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vemo {

namespace {

std::wstring num(int v) { return intToWString(v); }
// Rounding matters left of and above the canvas: -0.5 floors to -1, a position outside, while
// truncating gives 0, the first pixel.
int floorInt(double v) { return int(std::floor(v)); }
int truncInt(double v) { return int(v); }
int roundInt(double v) { return int(std::round(v)); } // halves away from zero

std::wstring pointText(int x, int y) { return L"( " + num(x) + L", " + num(y) + L" )"; }

// The general format with 6 significant digits: 21.0 as "21", 29.7 as "29.7".
std::wstring generalNumber(double v)
{
    // The longest results, such as -1.23457e-308, have 13 characters, so the buffer cannot cut a
    // number off.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", v);
    return std::wstring(buffer, buffer + std::char_traits<char>::length(buffer));
}

bool transformActive(const CMangaEvent& c)
{
    const CCanvasView* view = c.view();
    const CTransformState* t = view ? view->transformState() : nullptr;
    return t && t->isActive();
}

// The square of radius r round (x, y), in rows from the top, each position
// read from the grid (0 outside it) into the averager.
template <class TGrid, class TAverage>
void averageSquare(const TGrid& grid, int x, int y, int r, TAverage& average)
{
    // Both ends are included: radius 2 reads 5 by 5 positions, 25 samples in all.
    for (int py = y - r; py <= y + r; ++py)
        for (int px = x - r; px <= x + r; ++px)
            average.add(grid.getPixel(px, py));
}

template <class TAverage, class TGrid>
auto readValue(const TGrid& grid, int x, int y, int r)
{
    // Without a radius the averager is skipped and the stored value is returned. The cast gives
    // both returns the averager's result type, which the deduced return type requires.
    if (r == 0)
        return decltype(TAverage().result())(grid.getPixel(x, y));
    TAverage average;
    averageSquare(grid, x, y, r, average);
    return average.result();
}

// The pixel under the pointer (or the mean of the square of radius r round
// it) in the status line's form for each depth.
std::wstring pixelText(const CMangaLayer&, const CImageTile64& grid, int lx, int ly, int r)
{
    // Alpha sits in the top 16 bits, then red, green and blue. The first group shows each
    // channel's upper byte, the second its full value: 32768 appears as 128 and as 32768.
    const uint64_t v = readValue<TPixelAverage64>(grid, lx, ly, r);
    const int a = int(v >> 48 & 0xFFFF), red = int(v >> 32 & 0xFFFF);
    const int green = int(v >> 16 & 0xFFFF), blue = int(v & 0xFFFF);
    return L" RGB/A [ " + num(red >> 8) + L", " + num(green >> 8) + L", " + num(blue >> 8)
           + L" / " + num(a >> 8) + L" ] = [ " + num(red) + L", " + num(green) + L", "
           + num(blue) + L" / " + num(a) + L" ]";
}

std::wstring pixelText(const CMangaLayer& layer, const CImageTile32& grid, int lx, int ly, int r)
{
    const uint32_t v = readValue<TPixelAverage32>(grid, lx, ly, r);
    return L"   " + layer.name() + L" RGB/A [ " + num(int(v >> 16 & 0xFF)) + L", "
           + num(int(v >> 8 & 0xFF)) + L", " + num(int(v & 0xFF)) + L" / "
           + num(int(v >> 24)) + L" ]";
}

std::wstring pixelText(const CMangaLayer& layer, const CImageTile8& grid, int lx, int ly, int r)
{
    // The percentage is cut, not rounded: 128 gives 12800 / 255 = 50, and 254 gives 99.
    const int v = int(readValue<TPixelAverage8>(grid, lx, ly, r));
    return L"   " + layer.name() + L" [ " + num(v) + L" , " + num(v * 100 / 255) + L"% ]";
}

std::wstring pixelText(const CMangaLayer& layer, const CImageTile1& grid, int lx, int ly, int r)
{
    bool set = (grid.getPixel(lx, ly) & 1) != 0;
    // With a radius, the averager's verdict on the whole square replaces the single pixel read
    // above.
    if (r > 0) {
        TPixelAverage1 average;
        averageSquare(grid, lx, ly, r, average);
        set = average.result();
    }
    return L"   " + layer.name() + (set ? L" [1]" : L" [0]");
}

// Nothing for 16-bit layers and the kinds without pixels of their own.
std::wstring layerPixelText(const CMangaLayer& layer, int lx, int ly, int r)
{
    // The lambda is generic, so the type of the grid picks the pixelText overload.
    return valueOfEditedGrid(layer, std::wstring(),
                             [&](const auto& grid) { return pixelText(layer, grid, lx, ly, r); });
}

} // namespace

std::wstring pointerPositionText(const CMangaEvent& c)
{
    const CPointerTool& p = *c.pointerTool();
    const CToolState* tools = c.toolState();
    // The snapped pointer is the default. Freehand tools show the unsnapped position instead, and
    // the selection and fill groups round to the nearest corner: 10.6 reads as 11 there and as 10
    // otherwise. The last matching test wins.
    int x = floorInt(p.snappedPointer.x), y = floorInt(p.snappedPointer.y);
    if (tools && (tools->isBrushLikeTool() || tools->isDot())) {
        x = floorInt(p.pointerCanvas.x);
        y = floorInt(p.pointerCanvas.y);
    }
    if (tools && (tools->isSelectGroup() || tools->isFillGroup())) {
        x = roundInt(p.snappedPointer.x);
        y = roundInt(p.snappedPointer.y);
    }
    return pointText(x, y);
}

// Up to three kinds of move are tested, and a later one overwrites the earlier: a layer drag beats
// an active transform, which beats a moved selection. An empty result means that nothing is being
// moved.
std::wstring moveOffsetText(const CMangaEvent& c)
{
    const CPointerTool& p = *c.pointerTool();
    bool any = false;
    int a = 0, b = 0;
    if (p.selectionMove) {
        // Adding 0.5 before the floor rounds to the nearest pixel with halves going up: 2.5
        // becomes 3 and -2.5 becomes -2.
        a = floorInt(p.pointerCanvas.x + 0.5 - p.pressCanvas.x);
        b = floorInt(p.pointerCanvas.y + 0.5 - p.pressCanvas.y);
        any = true;
    }
    if (transformActive(c)) {
        const CTransformState* t = c.view()->transformState();
        a = truncInt(t->positionX());
        b = truncInt(t->positionY());
        any = true;
    }
    const CMangaDoc* doc = c.document();
    const CMangaLayer* layer = doc ? doc->currentLayer() : nullptr;
    if (p.isLayerMoveDragging() && layer) {
        a = layer->moveDx();
        b = layer->moveDy();
        any = true;
    }
    return any ? L"-> " + pointText(a, b) : std::wstring();
}

std::wstring dragSizeText(const CMangaEvent& c)
{
    const CPointerTool& p = *c.pointerTool();
    const CToolState* tools = c.toolState();
    const CPaintState* paint = c.paintState();
    bool square = false, fromCentre = false;
    if (tools && paint && tools->isFillGroup()) {
        square = paint->fillOption2;
        fromCentre = paint->fillOption1;
    } else if (tools && paint && tools->isSelectGroup()) {
        square = paint->selectOption2;
        fromCentre = paint->selectOption1;
    }
    const TPointD& s = p.snappedPointer;
    const TPointD& t = p.snappedPress;
    if (!square && !fromCentre) {
        // The difference is truncated, not the corners, so the size may not match the two points
        // shown. A drag from 10.6 to 20.4 shows 10 and 20 but a width of 9.
        const int w = std::abs(truncInt(s.x - t.x)), h = std::abs(truncInt(s.y - t.y));
        const CMangaDoc* doc = c.document();
        const int dpi = doc ? doc->dpi() : 0;
        return L" " + pointText(truncInt(t.x), truncInt(t.y)) + L" - "
               + pointText(truncInt(s.x), truncInt(s.y)) + L" = " + pointText(w, h) + L" px = ( "
               + formatDoubleW(pixelToCm(w, dpi), 2) + L", " + formatDoubleW(pixelToCm(h, dpi), 2)
               + L" ) cm ";
    }
    // A squared or centred drag shows its final size only, since press and pointer are then not
    // the shape's corners. An offset of 30 by -50 with both options becomes 50 by -50, then 100 by
    // -100, and reads as 100, 100.
    double dx = s.x - t.x, dy = s.y - t.y;
    if (square)
        equalizeMagnitude(dx, dy);
    if (fromCentre) {
        dx *= 2.0;
        dy *= 2.0;
    }
    return L" ( " + num(std::abs(truncInt(dx))) + L", " + num(std::abs(truncInt(dy))) + L" )";
}

std::wstring emptyInfoText() { return std::wstring(); }

std::wstring pixelInfoText(const CMangaEvent& c)
{
    const CPointerTool& p = *c.pointerTool();
    const CPaintState* paint = c.paintState();
    const CMangaDoc* doc = c.document();
    const int px = floorInt(p.pointerCanvas.x), py = floorInt(p.pointerCanvas.y);
    // The radius the eyedropper itself averages over.
    const int r = paint ? std::min(2, std::max(0, paint->spoitMode)) : 0;
    // The asterisk tells the user that the layer and mask values are means over a square and not
    // single pixels.
    std::wstring text = r > 0 ? L"* " : L"";
    const uint32_t merged = pickColorMerged(c, px, py);
    text += L"RGB [ " + num(int(merged >> 16 & 0xFF)) + L", " + num(int(merged >> 8 & 0xFF)) + L", "
            + num(int(merged & 0xFF)) + L" ]";
    const CMangaLayer* layer = doc ? doc->currentLayer() : nullptr;
    if (!layer)
        return text;
    // Layer grids count from the layer's own offset: canvas column 120 on a layer at offset 100 is
    // column 20.
    const int lx = px - layer->offsetX(), ly = py - layer->offsetY();
    const int radius = r;
    text += layerPixelText(*layer, lx, ly, radius);
    if (const CLayerMask* mask = layer->hasMask() ? layer->mask() : nullptr) {
        // The mask has an offset of its own, so its position starts again from the canvas point
        // and not from lx and ly.
        const int m = int(readValue<TPixelAverage16>(mask->image, px - mask->offsetX(),
                                                     py - mask->offsetY(), radius));
        // Mask values have 16 bits: 32768 shows as 128 and 50%.
        text += L"    Mask: [ " + num(m >> 8) + L" , " + num(int(int64_t(m) * 100 / 65535)) + L"% ]";
    }
    if (paint && paint->spoitSource == 0)
        text += L"  " + coreText(35);
    else if (paint && paint->spoitSource == 1)
        text += L"  " + coreText(34);
    // The document cannot be null here, because the layer came from it. A displacement other than
    // zero under the pointer replaces the whole text built so far.
    const uint64_t cell = doc->strokeBuffers().displacement64.getPixel(lx, ly);
    if (cell != 0) {
        // Each half is a signed fixed-point number with 16 fraction bits, so the cast to int32_t
        // has to come before the division. A low half of 98304 stands for 1.5, and 0xFFFF0000 for
        // -1.
        const int32_t low = int32_t(uint32_t(cell & 0xFFFFFFFFu));
        const int32_t high = int32_t(uint32_t(cell >> 32));
        text = L" Liq( " + formatDoubleW(low / 65536.0, 4) + L", " + formatDoubleW(high / 65536.0, 4)
               + L" )";
    }
    return text;
}

// The tests run from weak to strong: each hint that applies replaces the one before it, so moving
// a block changes which hint wins. Without a layer or a tool state there is no hint.
std::wstring toolHintText(const CMangaEvent& c)
{
    const CMangaDoc* doc = c.document();
    const CMangaLayer* layer = doc ? doc->currentLayer() : nullptr;
    const CToolState* tools = c.toolState();
    if (!layer || !tools)
        return std::wstring();
    const CPaintState* paint = c.paintState();
    std::wstring text;
    if (tools->isBrush()) {
        static const int kByReason[] = {13, 14, 15, 16, 17};
        // A reason outside 0 to 4 leaves the text empty; the range check also guards the table
        // index.
        const int reason = c.strokeTool()->strokeBlockReason();
        if (reason >= 0 && reason < 5)
            text = coreText(kByReason[reason]);
        // An edge brush's hint takes the place of a block reason.
        const CBrushInfo* brush = paint ? paint->stroke().brushConst() : nullptr;
        if (brush && brush->isEdge())
            text = coreText(brush->isEdgeWithoutPressureOpacity() ? 18 : 19);
    }
    if (tools->isSelectGroup() && !tools->isSelectPen())
        text = coreText(20);
    const CModifierKeys& keys = *c.modifierKeys();
    const bool zoomIn = keys.isSpaceCtrlDown(), zoomOut = keys.isSpaceCtrlAltDown();
    if (zoomIn || zoomOut) {
        // This assignment drops any brush or selection hint, and the drag axis text is then
        // appended to it. An axis other than 0 or 1 adds nothing.
        text = coreText(zoomIn ? 24 : 25);
        const CCanvasSettings* settings = c.canvasSettings();
        const int axis = settings ? settings->zoomDragAxis : 0;
        if (axis == 0)
            text += coreText(26);
        else if (axis == 1)
            text += coreText(27);
    }
    if (tools->isDivide())
        text = coreText(31);
    if (const CSnapState* snap = c.snapState()) {
        // While snap points are being set, the hint follows the kind of snap. A curve that already
        // has points clears the text, so a hint from above disappears too.
        if (snap->settingPoints) {
            if (snap->isFourPoint())
                text = coreText(28);
            else if (snap->isCurve())
                text = snap->curvePoints.empty() ? coreText(30) : std::wstring();
            else if (snap->isParallel())
                text = coreText(22);
        } else if (!snap->curveClosed && snap->isCurve()) {
            // Reached once point setting is over and the curve is still open.
            text = coreText(29);
        }
    }
    if (tools->isGradation() || tools->isMoveLayer())
        text = coreText(23);
    if (tools->isBrush() && paint && paint->currentBrush().scriptUsesBase())
        text = coreText(32);
    // Stands below the tool and snap hints so that a locked layer is reported in their place when
    // the tool would edit it.
    if (layer->isLocked() && tools->isLayerEditingTool())
        text = coreText(21);
    // An active transform silences every hint, the locked layer's included, so this test has to
    // stay last.
    if (transformActive(c))
        text.clear();
    return text;
}

// Asks the keyboard directly and not the controller's modifier state. Each name ends in a space,
// and the result is empty when none of the four keys is down.
std::wstring heldKeysText()
{
    std::wstring keys;
    if (isKeyDown(VK_SPACE))
        keys += L"[Space] ";
    if (isKeyDown(VK_CONTROL))
        keys += L"[Ctrl] ";
    if (isKeyDown(VK_SHIFT))
        keys += L"[Shift] ";
    if (isKeyDown(VK_MENU))
        keys += L"[Alt] ";
    return keys;
}

std::wstring windowStatusLine(const CMangaEvent& c, const std::wstring& flipText)
{
    static const std::wstring gap = L"   ";
    std::wstring keys = heldKeysText();
    if (!keys.empty())
        keys += gap;
    const CMangaDoc* doc = c.document();
    const int w = doc ? doc->width() : 0, h = doc ? doc->height() : 0;
    const int dpi = doc ? doc->dpi() : 0;
    const CViewTransform* view = c.view() ? c.view()->transform() : nullptr;
    // The zoom is truncated to whole percent: 0.6667 shows as 66.
    const int zoom = view ? int(view->zoom() * 100.0) : 0;
    // Rounded to tenths here because the number format keeps six significant digits: 20.997 cm
    // becomes 210 tenths and prints as 21 instead of 20.997.
    const double widthTenths = std::round(pixelToCm(w, dpi) * 10.0);
    const double heightTenths = std::round(pixelToCm(h, dpi) * 10.0);
    std::wstring line = keys;
    line += num(w) + L" * " + num(h) + L" pixel" + gap;
    line += L"(" + generalNumber(widthTenths / 10.0) + L" * " + generalNumber(heightTenths / 10.0)
            + L"cm)" + gap;
    line += num(dpi) + L" dpi" + gap;
    line += num(zoom) + L" %";
    if (view && view->isMirrored())
        line += L" " + flipText;
    line += gap;
    line += c.statusText + gap;
    // Why the last stroke's script stopped, until the next stroke: before
    // the tool's hint, which a narrow window cuts off.
    if (const CStrokeTool* tool = c.strokeTool(); tool && !tool->scriptMessage.empty())
        line += tool->scriptMessage + gap;
    line += c.secondStatusText;
    return line;
}

// ---- The controller's status wrappers

void CMangaEvent::updateStatusText()
{
    // During a stroke both texts stay as they were, and neither the position nor the hint is
    // worked out for each movement.
    if (m_strokeTool->strokeActive)
        return;
    statusText = pointerPositionText(*this);
    secondStatusText = toolHintText(*this);
}

// Replaces the first text with the drag's size and leaves the hint in the second one standing.
void CMangaEvent::infoTextColor() { statusText = dragSizeText(*this); }

void CMangaEvent::infoTextPosition() { statusText = emptyInfoText(); }

void CMangaEvent::infoTextSelection()
{
    // Unlike updateStatusText this does not test for a stroke, and the pixel values take the place
    // of the tool's hint.
    statusText = pointerPositionText(*this);
    secondStatusText = pixelInfoText(*this);
}

void CMangaEvent::showMoveOffset()
{
    // An empty text means no move is under way, and the position already shown is then kept.
    std::wstring text = moveOffsetText(*this);
    if (!text.empty())
        statusText = std::move(text);
}

} // namespace vemo
