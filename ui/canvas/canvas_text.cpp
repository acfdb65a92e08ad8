// The text tool on the canvas window: a click off any text opens the text
// dialog for a new text layer there; a double click on a text edits it.
#include "ui/canvas/widget_canvas.h"

#include "_manga/manga_doc.h"
#include "_manga/tool_state.h"
#include "brush/paint_state.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "canvas/manga_event.h"
#include "canvas/pointer_tool.h"
#include "canvas/transform_state.h"
#include "commands/text_edit_commands.h"
#include "ui/canvas/canvas_window_host.h"
#include "ui/dialogs/text/text_editing.h"

#include <cmath>

namespace {

// Reads the controller through the core unchecked, so callers test isValid() first. A missing tool
// state counts as the text tool not being current.
bool textToolIsCurrent(const vemo::CCanvasCore& core)
{
    const vemo::CToolState* tools = core.controller()->toolState();
    return tools && tools->isText();
}

} // namespace

// Remembers where a press landed, in whole canvas pixels, for placeTextOnRelease to test against
// the text there.
void WidgetCanvas::notePressForText(double x, double y)
{
    // Cleared before the checks, so a press that is turned down can't leave an earlier press armed
    // for the next release.
    m_textPress = false;
    if (!isValid() || !textToolIsCurrent(*m_core))
        return;
    const vemo::TPointD at = m_core->view()->screenToCanvas(x, y);
    m_textPressX = int(std::lround(at.x));
    m_textPressY = int(std::lround(at.y));
    m_textPress = true;
}

// Needs a press noted by notePressForText. Both the press point and the release point have to pass
// their tests, but the new text goes to the release point.
void WidgetCanvas::placeTextOnRelease(double x, double y)
{
    // The mark is taken and cleared before any check, so one press serves one release at most,
    // even a release that places nothing.
    const bool pressed = m_textPress;
    m_textPress = false;
    if (!pressed || !isValid() || !textToolIsCurrent(*m_core))
        return;
    const vemo::CTransformState* transform = m_core->view()->transformState();
    const vemo::CPointerTool* pointer = m_core->controller()->pointerTool();
    if ((transform && transform->isActive()) || (pointer && pointer->spaceAtPress))
        return;
    const vemo::TPointD at = m_core->view()->screenToCanvas(x, y);
    const int rx = int(std::lround(at.x));
    const int ry = int(std::lround(at.y));
    vemo::CMangaEvent* controller = m_core->controller();
    // The controller says whether the click lands on no text and may start
    // one (no key held, an editable layer); the press must have been off
    // any text too.
    if (!vemo::isFreeOfText(controller, m_textPressX, m_textPressY)
        || !controller->clickTextObject(rx, ry))
        return;
    const vemo::CPaintState* paint = m_services->paintState();
    vemo::TUpdateFlags flags = 0;
    (void)vemo::placeNewText(m_core.get(), settings(), window(), rx, ry,
                             settingOn("tool/textAA", true),
                             paint ? paint->foreColor() : 0xFF000000u, flags);
    (void)m_core->paintToWidget(this);
    // The result of placeNewText is dropped, so the window repaints and refreshes whatever came of
    // it.
    refresh(flags | vemo::update_flag::NAVI_R | vemo::update_flag::CHILD
            | vemo::update_flag::LAYER_R);
}

// Works under any tool. Returns true only after an edit went through; with no text under the
// point, or when editText reports false, it returns false without a repaint.
bool WidgetCanvas::editTextUnder(double x, double y)
{
    if (!isValid())
        return false;
    const vemo::TPointD at = m_core->view()->screenToCanvas(x, y);
    const int cx = int(std::lround(at.x));
    const int cy = int(std::lround(at.y));
    vemo::CMangaEvent* controller = m_core->controller();
    int layer = -1;
    int object = -1;
    // The order matters: under the text tool a text object at the point is tried first and belongs
    // to the current layer. Otherwise textLayerAt picks the layer and object stays negative.
    if (textToolIsCurrent(*m_core) && (object = vemo::textObjectAt(controller, cx, cy)) >= 0)
        layer = m_core->document()->currentLayerIndex();
    else if ((layer = vemo::textLayerAt(controller, cx, cy)) < 0)
        return false;
    vemo::TUpdateFlags flags = 0;
    if (!vemo::editText(m_core.get(), settings(), window(), layer, object, flags))
        return false;
    (void)m_core->paintToWidget(this);
    refresh(flags | vemo::update_flag::NAVI_R | vemo::update_flag::CHILD
            | vemo::update_flag::LAYER_R);
    return true;
}
