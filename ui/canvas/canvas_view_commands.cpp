// The canvas window's edit and view commands: each runs one core command on
// the window's document, view or controller, then refreshes the window and
// the panels with the flags of what changed.
#include "ui/canvas/widget_canvas.h"

#include "_manga/manga_doc.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_thread.h"
#include "canvas/canvas_view.h"
#include "canvas/manga_event.h"
#include "canvas/transform_state.h"
#include "canvas/view_navigator.h"
#include "canvas/view_transform.h"
#include "commands/document_settings.h"
#include "commands/document_size.h"
#include "commands/layer_transform_apply.h"
#include "history/update_flags.h"
#include "history/undo_history.h"
#include "core/timer.h"
#include "core/wait_cursor.h"
#include "ui/canvas/canvas_view_steps.h"
#include "ui/canvas/canvas_window_host.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/widgets/widget_processing.h"
#include "ui/texts/message_box.h"
#include "ui/texts/save_message_texts.h"

#include <algorithm>
#include <cmath>

// Works on whole degrees and doesn't wrap the result to one turn. With step 30, 45 goes down to 30
// or up to 60, while 30 itself goes to 0 or 60, and 0 goes down to -30.
int rotationStepTarget(double degrees, int step, int direction, bool mirrored)
{
    // Rounding absorbs the error of an angle converted from radians. Cut off instead, 29.9999
    // would become 29, and a step up would stop at 30 rather than reach 60.
    const int angle = int(degrees < 0 ? std::ceil(degrees - 0.5) : std::floor(degrees + 0.5));
    if (step <= 0)
        return angle;
    // Floor division that is right for negative angles too.
    auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    // Mirroring swaps the two directions: the comparison acts as an exclusive or.
    const bool down = (direction == 1) != mirrored;
    if (down) {
        const int below = floorDiv(angle, step) * step;
        return below == angle ? angle - step : below;
    }
    // Floor division makes one formula do for both signs: -45 with step 30 floors to -2, so up
    // gives -30 and down gives -60. Plain integer division would give -1 and send the step up to
    // 0.
    return (floorDiv(angle, step) + 1) * step;
}

namespace {

constexpr double kPi = 3.14159265358979323846;

// The wait cursor for the length of a scope.
class CWaitCursorScope {
public:
    CWaitCursorScope() : m_handle(vemo::beginWaitCursor()) {}
    // Runs on every way out of the scope, early returns included, so the wait cursor can't stay
    // on.
    ~CWaitCursorScope() { vemo::restoreCursor(m_handle); }
    // A copy would restore the same handle a second time.
    CWaitCursorScope(const CWaitCursorScope&) = delete;
    CWaitCursorScope& operator=(const CWaitCursorScope&) = delete;

private:
    vemo::TCursorHandle m_handle;
};

// Whether stepping over the entry changes what the file would hold: every
// kind does but a selection alone.
bool changesDocument(const vemo::TUndoEntry* entry)
{
    // A null entry means there is nothing to step over, which counts as no change.
    return entry && entry->type != vemo::kUndoSelection;
}

} // namespace

// ---- Edit commands

void WidgetCanvas::undo()
{
    if (!isValid())
        return;
    if (m_host)
        m_host->endFloating(false);
    const int64_t start = vemo::elapsedMs();
    vemo::CMangaUndo* history = m_core->history();
    // Read before the step, because the step moves the place in the history and lastEntry() would
    // then name another entry.
    const bool edits = history && changesDocument(history->lastEntry());
    const uint32_t flags = m_worker->undo();
    // The tab's mark and the close question then compare the history's
    // place with where the file was written.
    if (edits && document())
        vemo::noteHistoryStepApplied(*document());
    (void)m_core->paintToWidget(this);
    refresh(flags);
    if (m_host)
        m_host->refreshEditMenu();
    benchLog(QStringLiteral("Undo: %1[ms]").arg(vemo::elapsedMs() - start));
}

void WidgetCanvas::redo()
{
    if (!isValid())
        return;
    if (m_host)
        m_host->endFloating(false);
    const int64_t start = vemo::elapsedMs();
    vemo::CMangaUndo* history = m_core->history();
    // The counterpart of the test in undo(): the entry about to be applied again is the next redo
    // entry, and it too has to be read before the step moves past it.
    const bool edits = history && changesDocument(history->nextRedoEntry());
    const uint32_t flags = m_worker->redo();
    // The tab's mark and the close question then compare the history's
    // place with where the file was written.
    if (edits && document())
        vemo::noteHistoryStepApplied(*document());
    (void)m_core->paintToWidget(this);
    refresh(flags);
    if (m_host)
        m_host->refreshEditMenu();
    benchLog(QStringLiteral("Redo: %1[ms]").arg(vemo::elapsedMs() - start));
}

// Does nothing without an active transform, so the strips and the layout are left alone then.
void WidgetCanvas::cancelTransform()
{
    if (!isValid())
        return;
    vemo::CTransformState* transform = m_core->view()->transformState();
    if (!transform || !transform->isActive())
        return;
    {
        // The inner scope puts the cursor back before the repaint and the panel refresh.
        CWaitCursorScope wait;
        transform->cancel();
    }
    onUpdateDirty();
    refresh(vemo::update_flag::LAYER | vemo::update_flag::NAVI_R);
    hideTransformPanels();
}

void WidgetCanvas::hideTransformPanels()
{
    if (m_host)
        m_host->hideTransformStrips();
    // Runs without a host too, since the layout belongs to this window.
    relayout();
}

void WidgetCanvas::toggleActiveLayerOnly()
{
    if (!isValid())
        return;
    {
        CWaitCursorScope wait;
        vemo::CMangaDoc* doc = document();
        vemo::toggleActiveLayerOnly(*doc);
    }
    onUpdateDirty();
    refresh(vemo::update_flag::CHILD_R);
}

// ---- View commands

void WidgetCanvas::viewCommand(void (vemo::CViewNavigator::*change)(), uint32_t flags,
                               bool update)
{
    // The shared path of the view commands that take no argument: change the navigator, bring the
    // scroll bars in line with the new view, then draw. With update set, drawing goes through
    // onUpdate(); otherwise the window is painted directly.
    if (!isValid())
        return;
    {
        CWaitCursorScope wait;
        (m_core->view()->navigator()->*change)();
        m_core->view()->updateScrollBars();
    }
    if (update)
        onUpdate();
    else
        (void)m_core->paintToWidget(this);
    refresh(flags);
}

void WidgetCanvas::zoomIn()
{
    viewCommand(&vemo::CViewNavigator::zoomIn, vemo::update_flag::BRUSHCONTROL | vemo::update_flag::NAVI, true);
}

void WidgetCanvas::zoomOut()
{
    viewCommand(&vemo::CViewNavigator::zoomOut, vemo::update_flag::BRUSHCONTROL | vemo::update_flag::NAVI, true);
}

void WidgetCanvas::zoomFit()
{
    viewCommand(&vemo::CViewNavigator::fitToWindow, vemo::update_flag::BRUSHCONTROL | vemo::update_flag::NAVI, true);
}

// Follows the steps of viewCommand with update set. It stands apart because setZoom takes an
// argument, which viewCommand's member pointer can't carry.
void WidgetCanvas::zoomTo(double zoom)
{
    if (!isValid())
        return;
    {
        CWaitCursorScope wait;
        m_core->view()->navigator()->setZoom(zoom);
        m_core->view()->updateScrollBars();
    }
    onUpdate();
    refresh(vemo::update_flag::BRUSHCONTROL | vemo::update_flag::NAVI);
}

void WidgetCanvas::zoom100() { zoomTo(1.0); }
void WidgetCanvas::zoom200() { zoomTo(2.0); }

void WidgetCanvas::flipView()
{
    viewCommand(&vemo::CViewNavigator::toggleMirror, vemo::update_flag::NAVI_R, false);
}

void WidgetCanvas::resetRotation()
{
    viewCommand(&vemo::CViewNavigator::resetRotation, vemo::update_flag::NAVI_R, false);
}

void WidgetCanvas::rotateStep(int direction)
{
    if (!isValid())
        return;
    // The transform keeps its rotation in radians while the steps count in degrees, hence the
    // conversion here and back again for setRotation. At 45 degrees with a setting of 30,
    // direction 1 leads to 30, or to 60 when the view is mirrored.
    vemo::CViewTransform& t = *m_core->view()->transform();
    // The file may have been edited by hand: keep the step to the 1..90 the
    // settings are read with.
    const int degrees = rotationStepTarget(t.rotation() * 180.0 / kPi,
                                           std::clamp(settingInt("env/rotate", 30), 1, 90), direction,
                                           t.isMirrored());
    {
        CWaitCursorScope wait;
        m_core->view()->navigator()->setRotation(degrees * kPi / 180.0, true);
        m_core->view()->updateScrollBars();
    }
    (void)m_core->paintToWidget(this);
    refresh(vemo::update_flag::NAVI);
}

// Right is direction 1, which lowers the angle on an unmirrored view and raises it on a mirrored
// one.
void WidgetCanvas::rotateRight() { rotateStep(1); }
void WidgetCanvas::rotateLeft() { rotateStep(0); }

// ---- Whole-canvas turns

namespace {

// These values go to rotateDocumentCommand as they are, so they have to match the kinds it takes.
constexpr int kTurnRight = 0;
constexpr int kTurnLeft = 1;
constexpr int kTurnMirror = 3;
constexpr int kSaveMessageMemoryError = 5;

} // namespace

void WidgetCanvas::rotateCanvasLeft() { turnCanvas(kTurnLeft); }
void WidgetCanvas::rotateCanvasRight() { turnCanvas(kTurnRight); }
void WidgetCanvas::mirrorCanvas() { turnCanvas(kTurnMirror); }

void WidgetCanvas::turnCanvas(int kind)
{
    // Turned down while the worker still has events pending or a stroke is under way, as both work
    // on the document this is about to turn.
    if (!isValid() || (m_worker && m_worker->hasPendingEvents()) || m_core->isStroking())
        return;
    vemo::CMangaDoc* doc = document();
    vemo::CMangaUndo* history = m_core->history();
    vemo::CCanvasView* view = m_core->view();
    if (!doc || !history || !view)
        return;
    if (m_host)
        m_host->endFloating(true);
    // Lasts to the end of the function, so it also covers the re-centring and the repaint.
    CWaitCursorScope cursor;
    // The centre and the width have to be taken before the turn, which may swap the sides. On an
    // 800 by 600 canvas with centre (100, 50), a left turn gives 600 by 800 and centres on (50,
    // 700), a right turn on (550, 100), and a mirror on (700, 50).
    const vemo::TPointD centre = view->viewCenterOnCanvas();
    const int oldWidth = doc->width();
    beginBusy();
    const int64_t start = vemo::elapsedMs();
    const vemo::TDocumentSizeResult result = vemo::rotateDocumentCommand(*doc, *history, kind, progressCallback);
    benchLog(QStringLiteral("%1: %2 [ms]")
                 .arg(QLatin1String(kind == kTurnLeft    ? "Rotate Left"
                                    : kind == kTurnRight ? "Rotate Right"
                                                         : "Mirror"))
                 .arg(vemo::elapsedMs() - start));
    // Busy ends before the result is looked at, so the refused and unchanged returns below don't
    // leave it on and the message box opens after it.
    endBusy();
    if (result.refused) {
        vemo::execMessageBox(this, QMessageBox::Warning, vemo::saveMessageTexts(kSaveMessageMemoryError));
        return;
    }
    // An unchanged document keeps its view: no tiles are dropped and nothing is re-centred.
    if (!result.changed)
        return;
    view->invalidateAll();
    // The same content back under the view's centre.
    if (kind == kTurnLeft)
        view->centerOn(centre.y, doc->height() - centre.x);
    else if (kind == kTurnRight)
        view->centerOn(doc->width() - centre.y, centre.x);
    else
        view->centerOn(oldWidth - centre.x, centre.y);
    relayout();
    (void)m_core->paintToWidget(this);
    refresh(vemo::update_flag::LAYER | vemo::update_flag::NAVI_R);
}
