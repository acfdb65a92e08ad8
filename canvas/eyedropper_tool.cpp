#include "canvas/eyedropper_tool.h"

#include "_manga/manga_doc.h"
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

// The current layer's own pixels are not hit-tested yet, so a pick from the
// layer finds nothing; the merged image is picked as usual.
bool currentLayerHasPixel(const CMangaEvent& /*controller*/, int /*x*/, int /*y*/, int /*radius*/)
{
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
    return layer && currentLayerHasPixel(controller, x, y, pickRadius(*paint));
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
