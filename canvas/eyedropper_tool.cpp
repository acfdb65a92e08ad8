#include "canvas/eyedropper_tool.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "blend/pixel_color.h"
#include "brush/paint_state.h"
#include "canvas/manga_event.h"
#include "canvas/pointer_tool.h"

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

int pickRadius(const CPaintState& paint)
{
    return std::min(2, std::max(0, paint.spoitMode));
}

// The colour of a drawn pixel of the layer at layer pixel (x, y), as the
// layer shows it: a 32-bit pixel with any alpha, the grey of an 8-bit ink
// value, black for a set 1-bit pixel. False for an undrawn pixel, a place
// off the layer and the kinds without pixels of their own.
bool drawnLayerPixel(const CMangaLayer& layer, int x, int y, uint32_t& colour)
{
    const auto inside = [x, y](const auto& grid) {
        return x >= 0 && y >= 0 && x < grid.width && y < grid.height;
    };
    switch (layer.type()) {
    case kLayerType32Bit:
        if (!inside(layer.grid32))
            return false;
        colour = layer.grid32.getPixel(x, y);
        return (colour >> 24) != 0;
    case kLayerType8Bit: {
        if (!inside(layer.grid8))
            return false;
        const uint32_t v = layer.grid8.getPixel(x, y);
        const uint32_t g = 255u - v;
        colour = 0xFF000000u | g << 16 | g << 8 | g;
        return v != 0;
    }
    case kLayerType1Bit:
        if (!inside(layer.grid1) || layer.grid1.getPixel(x, y) == 0)
            return false;
        colour = 0xFF000000u;
        return true;
    default:
        return false;
    }
}

// A drawn pixel of the current layer within `radius` of document pixel (x,
// y): the one at the point itself, else the nearest in the square around
// it (the first in reading order among equals). With transparency allowed,
// a point with none near gives the transparent colour.
bool currentLayerPixel(const CMangaEvent& controller, int x, int y, int radius, uint32_t& colour)
{
    const CMangaDoc* doc = controller.document();
    const CPaintState* paint = controller.paintState();
    const CMangaLayer* layer = doc ? doc->currentLayer() : nullptr;
    if (!layer || !paint)
        return false;
    const int lx = x - layer->offsetX(), ly = y - layer->offsetY();
    int best = -1;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            uint32_t c = 0;
            const int d = dx * dx + dy * dy;
            if ((best < 0 || d < best) && drawnLayerPixel(*layer, lx + dx, ly + dy, c)) {
                best = d;
                colour = c;
            }
        }
    if (best >= 0)
        return true;
    if (paint->spoitTransparent) {
        colour = 0;
        return true;
    }
    return false;
}

} // namespace

bool pickColorAt(const CMangaEvent& controller, int x, int y, bool invert)
{
    const CMangaDoc* doc = controller.document();
    const CPaintState* paint = controller.paintState();
    if (!doc || !paint || controller.hasActiveTransform())
        return false;
    const bool inside = x >= 0 && y >= 0 && x < doc->width() && y < doc->height();
    if (!paint->spoitTransparent && !inside)
        return false;
    bool merged = paint->spoitSource == 0;
    bool layer = paint->spoitSource == 1;
    if (invert) {
        merged = !merged;
        layer = !layer;
    }
    if (merged)
        return true;
    uint32_t colour = 0;
    return layer && currentLayerPixel(controller, x, y, pickRadius(*paint), colour);
}

uint32_t pickColorMerged(const CMangaEvent& controller, int x, int y)
{
    CMangaDoc* doc = controller.document();
    const CPaintState* paint = controller.paintState();
    if (!doc || !paint)
        return 0;
    const auto sample = [&](int px, int py) {
        return doc->samplePixel(px, py, paint->spoitIgnoreLayerColor, paint->spoitIgnoreDraft,
                                paint->spoitTransparent);
    };
    const int r = pickRadius(*paint);
    if (r == 0)
        return sample(x, y);
    TPixelAverage32 average;
    for (int py = y - r; py <= y + r; ++py)
        for (int px = x - r; px <= x + r; ++px)
            if (pickColorAt(controller, px, py, false))
                average.add(sample(px, py));
    return average.result();
}

TUpdateFlags spoitAt(CMangaEvent& controller, int x, int y, bool invert)
{
    CPaintState* paint = controller.paintState();
    if (!paint || !pickColorAt(controller, x, y, invert))
        return 0;
    TUpdateFlags flags = 0;
    if (!invert == (paint->spoitSource == 0)) {
        paint->setForeColor(pickColorMerged(controller, x, y));
        flags |= update_flag::COLOR_CHANGE;
    }
    uint32_t colour = 0;
    if (!invert == (paint->spoitSource == 1)
        && currentLayerPixel(controller, x, y, pickRadius(*paint), colour)) {
        paint->setForeColor(colour);
        flags |= update_flag::COLOR_CHANGE;
    }
    return flags;
}

TUpdateFlags CEyedropperTool::pick(const TToolEvent& event)
{
    return spoitAt(*m_controller, int(std::floor(event.canvas.x)), int(std::floor(event.canvas.y)),
                   event.modifiers.shift);
}

TUpdateFlags CEyedropperTool::begin(const TToolEvent& event)
{
    // Shift inverts the source; Alt is the eyedropper's own key; Ctrl and
    // Space belong to other modes.
    const TToolModifiers& m = event.modifiers;
    m_dragging = event.button == kButtonPrimary && !m.ctrl && !m.space;
    return m_dragging ? pick(event) : 0;
}

TUpdateFlags CEyedropperTool::motion(const TToolEvent& event)
{
    const CPaintState* paint = m_controller->paintState();
    return m_dragging && paint && paint->moveOption ? pick(event) : 0;
}

TUpdateFlags CEyedropperTool::end(const TToolEvent& /*event*/)
{
    m_dragging = false;
    return 0;
}

} // namespace vemo
