/*
 * Turns clicks and short drags into polygon, wand and selection-move commits. Polygon presses edit
 * the corner list kept in the controller, and finishing moves that list into one lasso request.
 * The wand and the selection move wait for the release, but judge it against the press stored at
 * the start of the drag. The selection move also forwards its press to an owner tool, then either
 * ends or cancels that tool on release. Zero flags mean that no edit was committed here.
 */
#include "canvas/polygon_tools.h"

#include "_manga/canvas_settings.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_select.h"
#include "brush/paint_state.h"
#include "canvas/manga_event.h"
#include "canvas/pointer_tool.h"
#include "canvas/shape_tools.h"

#include <cmath>
#include <utility>

namespace vemo {

namespace {

// Alt and Space are other modes; Shift and Ctrl choose how selections
// combine.
bool polygonModifiersPlain(const TToolModifiers& m)
{
    return !m.alt && !m.space;
}

} // namespace

void clickCorner(std::vector<TPointD>& corners, int button, TPointD corner)
{
    if (button == kButtonSecondary) {
        if (!corners.empty())
            corners.pop_back();
        return;
    }
    if (button != kButtonPrimary)
        return;
    // Only the last corner is compared, so clicking an earlier one again, even the first, adds a
    // point and does not close the shape.
    if (corners.empty() || corners.back().x != corner.x || corners.back().y != corner.y)
        corners.push_back(corner);
}

// ---- CPolygonTool

CPolygonTool::CPolygonTool(CMangaEvent* controller, bool fill, const TLassoCommit* commit)
    : m_controller(controller), m_fill(fill), m_commit(commit)
{
}

TUpdateFlags CPolygonTool::begin(const TToolEvent& event)
{
    // Set before the modifier check, so a press that places nothing still counts as a running drag
    // until its release.
    m_dragging = true;
    if (!polygonModifiersPlain(event.modifiers))
        return 0;
    std::vector<TPointD>& corners = m_controller->polylinePoints;
    // Shift and Ctrl count from the first corner only; keys held at later clicks or at closing
    // don't alter the operation. Taking back every corner lets the next primary press choose
    // again.
    if (corners.empty() && event.button == kButtonPrimary)
        m_firstModifiers = event.modifiers;
    // A corner is the pixel the press lands in, by its nearest corner, or
    // the grid point it snaps to.
    clickCorner(corners, event.button,
                TPointD(std::trunc(event.snapped.x + 0.5), std::trunc(event.snapped.y + 0.5)));
    return 0;
}

TUpdateFlags CPolygonTool::end(const TToolEvent& /*event*/)
{
    m_dragging = false;
    return 0;
}

TUpdateFlags CPolygonTool::finish()
{
    TLassoRequest request;
    request.fill = m_fill;
    request.polygon = true;
    request.points = std::move(m_controller->polylinePoints);
    // A moved-from vector has no guaranteed content, hence the clear. It precedes the checks
    // below, so too few corners or a refused commit also lose the points.
    m_controller->polylinePoints.clear();
    if (request.points.size() < kMinCorners)
        return 0;
    if (const CPaintState* paint = m_controller->paintState()) {
        request.selectOp = effectiveSelectOp(paint->selectOperation, m_firstModifiers,
                                             modifierOverrideOf(*m_controller));
        request.colour = paint->drawColor();
        request.opacity = paint->fillOpacity;
    }
    if (!m_commit || !*m_commit || !(*m_commit)(request))
        return 0;
    return m_fill ? update_flag::OBJECT_R | update_flag::LAYER : update_flag::LAYER;
}

void CPolygonTool::abandon()
{
    m_controller->polylinePoints.clear();
}

// ---- CWandTool

TUpdateFlags CWandTool::end(const TToolEvent& /*event*/)
{
    if (!m_dragging)
        return 0;
    m_dragging = false;
    if (m_button != kButtonPrimary || !polygonModifiersPlain(m_pressModifiers))
        return 0;
    // A click beside the page has no region to select.
    const CMangaDoc* doc = m_controller->document();
    // Tested before truncation, since -0.4 would otherwise become pixel 0. On a page 100 wide,
    // 99.9 selects pixel 99 and 100.0 is refused.
    if (!doc || m_press.x < 0.0 || m_press.y < 0.0 || m_press.x >= doc->width()
        || m_press.y >= doc->height())
        return 0;
    const CPaintState* paint = m_controller->paintState();
    const int op = effectiveSelectOp(paint ? paint->selectOperation : 0, m_pressModifiers,
                                     modifierOverrideOf(*m_controller));
    if (!m_commit || !*m_commit
        || !(*m_commit)(int(std::trunc(m_press.x)), int(std::trunc(m_press.y)), op))
        return 0;
    return update_flag::LAYER;
}

// ---- The selection move

bool isOnSelection(const CMangaDoc& document, TPointD at)
{
    const CMangaSelect* selection = document.currentSelection();
    if (!selection || at.x < 0.0 || at.y < 0.0)
        return false;
    return selection->mask.getPixel(int(at.x), int(at.y)) != 0;
}

bool CSelectionMoveTool::startsAt(const TToolEvent& event) const
{
    const CPaintState* paint = m_controller->paintState();
    const CCanvasSettings* settings = m_controller->canvasSettings();
    const CMangaDoc* doc = m_controller->document();
    if (!paint || !doc || event.button != kButtonPrimary || !event.modifiers.none())
        return false;
    if (paint->selectOperation != 0 || paint->pointerOptionKeepSelection)
        return false;
    if (settings && settings->selectionPenMode)
        return false;
    // With corners pending, a press on a selected pixel must remain the polygon's next corner.
    if (!m_controller->polylinePoints.empty())
        return false;
    return isOnSelection(*doc, event.canvas);
}

TUpdateFlags CSelectionMoveTool::begin(const TToolEvent& event)
{
    CDragTool::begin(event);
    m_pressScreen = event.screen;
    // The owner follows the press too, for the click that does not move.
    return m_owner ? m_owner->begin(event) : 0;
}

TUpdateFlags CSelectionMoveTool::end(const TToolEvent& event)
{
    if (!m_dragging)
        return 0;
    m_dragging = false;
    // Rounds the whole distance from the press, halves upwards: 2.5 gives 3, -2.5 gives -2.
    const int dx = int(std::floor(event.canvas.x - m_press.x + 0.5));
    const int dy = int(std::floor(event.canvas.y - m_press.y + 0.5));
    // At 8x zoom, a drag of 3 window pixels is 0.375 document pixels and rounds to 0, yet it is no
    // click, so the owner is cancelled.
    if (dx == 0 && dy == 0) {
        // Only a click is the owner's: at a high zoom a short drag moves the
        // pointer without moving the selection, and must not replace it.
        const bool still = std::floor(event.screen.x) == std::floor(m_pressScreen.x)
            && std::floor(event.screen.y) == std::floor(m_pressScreen.y);
        if (still)
            return m_owner ? m_owner->end(event) : 0;
        if (m_owner)
            m_owner->cancel();
        return 0;
    }
    // The owner began with this press, so its drag must be closed before the move is committed.
    if (m_owner)
        m_owner->cancel();
    if (!m_commit || !*m_commit || !(*m_commit)(dx, dy))
        return 0;
    return update_flag::LAYER;
}

void CSelectionMoveTool::cancel()
{
    // Tested before the flag is cleared, so the owner is cancelled only while a drag runs.
    if (m_dragging && m_owner)
        m_owner->cancel();
    m_dragging = false;
}

} // namespace vemo
