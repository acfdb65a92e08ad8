/*
 * Turns one press, drag and release of the primary button into flood fills through a callback that
 * the tool is given. The press fills nothing: it records the pixel and its merged colour, which
 * later motions compare against. A fill then comes either from motion, once a drag fill has
 * started, or from the release. Both go through the same mask, which is emptied when the gesture
 * finishes or is cancelled.
 */
#include "canvas/bucket_tool.h"

#include "_manga/manga_doc.h"
#include "brush/paint_state.h"
#include "canvas/manga_event.h"
#include "canvas/pointer_tool.h"

#include <cmath>

namespace vemo {

namespace {

constexpr TUpdateFlags kFilledFlags =
    update_flag::NAVI_R | update_flag::OBJECT | update_flag::LAYER;

} // namespace

CBucketTool::CBucketTool(CMangaEvent* controller, const TBucketFill* fill)
    : m_controller(controller), m_fill(fill)
{
}

bool CBucketTool::documentPixel(TPointD canvas, int& x, int& y) const
{
    const CMangaDoc* doc = m_controller->document();
    // NaN compares false with both bounds below and would pass the range check, so non-finite
    // positions are refused first.
    if (!doc || !std::isfinite(canvas.x) || !std::isfinite(canvas.y))
        return false;
    // Tested before the conversion, because int() truncates towards zero and would turn -0.5 into
    // pixel 0. At width 100, 99.9 gives pixel 99 and 100.0 is outside.
    if (canvas.x < 0.0 || canvas.y < 0.0 || canvas.x >= doc->width() || canvas.y >= doc->height())
        return false;
    x = int(canvas.x);
    y = int(canvas.y);
    return true;
}

TUpdateFlags CBucketTool::fillAt(int x, int y)
{
    const CPaintState* paint = m_controller->paintState();
    // Both the pointer and the function may be empty; calling an empty std::function throws.
    if (!paint || !m_fill || !*m_fill)
        return 0;
    return (*m_fill)(x, y, paint->drawColor(), m_mask) ? kFilledFlags : 0;
}

TUpdateFlags CBucketTool::begin(const TToolEvent& event)
{
    // Any held key belongs to another mode (Space pans, Alt picks).
    m_active = event.button == kButtonPrimary && event.modifiers.none() && !suppressed();
    if (!m_active)
        return 0;
    CMangaDoc* doc = m_controller->document();
    if (doc && (m_mask.width != doc->width() || m_mask.height != doc->height())) {
        if (!m_mask.resize(doc->width(), doc->height())) {
            m_active = false; // no memory for the mask: no fill at all
            return 0;
        }
    } else {
        m_mask.clear();
    }
    m_dragFilling = false;
    m_pressScreen = event.screen;
    m_pressInside = documentPixel(event.canvas, m_pressX, m_pressY);
    // m_pressInside is true only if documentPixel found a document, so doc is not null here.
    m_pressColour = m_pressInside ? doc->mergedPixel(m_pressX, m_pressY) : 0;
    return 0;
}

bool CBucketTool::suppressed() const
{
    const CPointerTool* pointer = m_controller->pointerTool();
    return pointer && pointer->bucketSuppressed;
}

TUpdateFlags CBucketTool::motion(const TToolEvent& event)
{
    // A second finger on the screen makes the touch a gesture: nothing
    // fills until it is lifted.
    if (!m_active || suppressed())
        return 0;
    int x = 0;
    int y = 0;
    bool inside = documentPixel(event.canvas, x, y);
    CMangaDoc* doc = m_controller->document();
    uint32_t colour = inside ? doc->mergedPixel(x, y) : 0;
    if (!m_dragFilling) {
        const double dx = event.screen.x - m_pressScreen.x;
        const double dy = event.screen.y - m_pressScreen.y;
        if (dx == 0.0 && dy == 0.0)
            return 0;
        // Measured in window pixels, so zoom does not change the reach: a move of (6, 8) is
        // exactly 10 and starts the fill, (6, 7) is about 9.2 and does not.
        if (std::sqrt(dx * dx + dy * dy) >= kDragFillReach && m_dragFillOption) {
            // The drag fill starts where the press was.
            m_dragFilling = true;
            // This replaces the event's own pixel, so the area now under the pointer has to wait
            // for the next motion.
            inside = m_pressInside;
            x = m_pressX;
            y = m_pressY;
            colour = m_pressColour;
        }
    }
    if (!m_dragFilling || !inside)
        return 0;
    if (m_mask.getPixel(x, y) != 0 || colour != m_pressColour)
        return 0; // filled by this drag already, or another colour
    return fillAt(x, y);
}

TUpdateFlags CBucketTool::end(const TToolEvent& /*event*/)
{
    if (!m_active)
        return 0;
    TUpdateFlags flags = 0;
    // A started drag fill has already handled the press pixel. With the option off, a drag of
    // whatever length still fills at the press point.
    if (m_pressInside && !(m_dragFillOption && m_dragFilling) && !suppressed())
        flags = fillAt(m_pressX, m_pressY);
    finish();
    return flags;
}

void CBucketTool::cancel()
{
    // Fills already made by the drag are not taken back here.
    if (m_active)
        finish();
}

void CBucketTool::finish()
{
    m_active = false;
    m_dragFilling = false;
    m_mask.clear();
    if (CMangaDoc* doc = m_controller->document())
        doc->clearMergedCache();
}

} // namespace vemo
