// The transform box from the Select menu and the select bar: its start of
// the selected pixels, and its commit by Enter, by the strips' OK or by the
// same command chosen again.
#include "ui/canvas/widget_canvas.h"

#include "_manga/manga_doc.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "canvas/manga_event.h"
#include "canvas/transform_state.h"
#include "canvas/view_compositor.h"
#include "commands/layer_transform_apply.h"
#include "canvas/stroke_reports.h"
#include "core/timer.h"
#include "core/wait_cursor.h"
#include "history/update_flags.h"
#include "ui/app/program_title.h"
#include "ui/canvas/canvas_window_host.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/texts/message_box.h"
#include "ui/texts/save_message_texts.h"
#include "ui/widgets/widget_processing.h"

#include <new>
#include <vector>

namespace {

constexpr int kKindPlain = 0;
constexpr int kCanvasTransformCommandsKindMesh = 1;
constexpr int kKindFree = 2;

QString canvasTransformCommandsNumber(double v) { return QString::number(v, 'g', 10); }

// With the start-up trace on, the handles on the screen, so a scenario can
// grab them: the plain transform's eight, the free transform's corners.
void traceHandles(const QWidget& window, const vemo::CCanvasView& view,
                  const vemo::CTransformState& transform)
{
    if (!startupTraceEnabled() || transform.isMeshTransform())
        return;
    std::vector<vemo::TPointD> outline;
    if (transform.isPlainTransform())
        transform.outline(outline);
    else
        transform.cornerPolygon(outline);
    QString text = QStringLiteral("transform handles");
    for (const vemo::TPointD& p : outline) {
        const vemo::TPointD s = view.canvasToScreen(p.x, p.y);
        const QPoint at = window.mapToGlobal(QPoint(int(s.x), int(s.y)));
        text += QStringLiteral(" %1,%2").arg(at.x()).arg(at.y());
    }
    startupTrace(text);
}

// With the start-up trace on, the geometry a plain transform commits, so a
// scenario can draw the same transform itself.
void traceCommit(const vemo::CTransformState& t)
{
    if (!startupTraceEnabled() || !t.isPlainTransform())
        return;
    const vemo::TRect& r = t.sourceRect;
    startupTrace(QStringLiteral("transform commit source %1 %2 %3 %4 centre %5 %6 angle %7 "
                                "scale %8 %9 flipped %10 sampling %11")
                     .arg(r.x)
                     .arg(r.y)
                     .arg(r.width)
                     .arg(r.height)
                     .arg(canvasTransformCommandsNumber(r.centerX() + t.positionX()), canvasTransformCommandsNumber(r.centerY() + t.positionY()),
                          canvasTransformCommandsNumber(t.angle()), canvasTransformCommandsNumber(t.scaleX()), canvasTransformCommandsNumber(t.scaleY()))
                     .arg(t.isFlipped() ? 1 : 0)
                     .arg(t.sampling));
}

} // namespace

bool WidgetCanvas::selectionTransform(int kind, int sampling)
{
    if (!isValid())
        return false;
    vemo::CTransformState* transform = m_core->view()->transformState();
    if (!transform)
        return false;
    if (transform->isActive()) {
        if (transform->hasChanges())
            commitTransformKey();
        else
            cancelTransform();
        return false;
    }
    if (!document()->selectedPenLayersHaveContent())
        return false;
    const vemo::TCursorHandle wait = vemo::beginWaitCursor();
    bool started = false;
    if (kind == kKindPlain)
        started = transform->beginTransform();
    else if (kind == kKindFree)
        started = transform->beginFreeTransform();
    else if (kind == kCanvasTransformCommandsKindMesh)
        started = transform->beginMeshTransform();
    if (started)
        setTransformSampling(sampling);
    vemo::restoreCursor(wait);
    onUpdateDirty();
    refresh(vemo::update_flag::LAYER | vemo::update_flag::NAVI_R);
    relayout();
    if (started) {
        // The status bar speaks of the transform now, not of the tool the
        // pointer left for the button.
        m_core->controller()->updateStatusText();
        m_core->controller()->showMoveOffset();
        if (m_host)
            m_host->updateStatusText();
        traceHandles(*this, *m_core->view(), *transform);
    }
    return started;
}

void WidgetCanvas::setTransformSampling(int sampling)
{
    if (!isValid())
        return;
    vemo::CCanvasView& view = *m_core->view();
    vemo::CTransformState* transform = view.transformState();
    if (!transform)
        return;
    // The box shows its pixels sampled as Enter will write them.
    transform->sampling = sampling >= 0 && sampling <= 2 ? sampling : vemo::kBilinearSampling;
    view.compositor()->setInterpolation(transform->sampling);
    if (transform->isActive())
        onUpdateDirty();
}

void WidgetCanvas::commitTransformKey()
{
    if (!isValid())
        return;
    const vemo::CTransformState* transform = m_core->view()->transformState();
    if (!transform || !transform->isActive())
        return;
    try {
        commitActiveTransform(*transform);
    } catch (const std::bad_alloc&) {
        // No box stays open over layers its commit left half written: they
        // go back as before the transform, and the caller's edge tells.
        (void)vemo::cancelTransform(m_core->controller());
        throw;
    }
}

void WidgetCanvas::commitActiveTransform(const vemo::CTransformState& active)
{
    const vemo::CTransformState* transform = &active;
    traceCommit(*transform);
    // A transform begun on a layer the painter cannot see may be meant for
    // what is visible only: the painter says.
    bool includeHidden = true;
    const vemo::CMangaDoc* doc = document();
    const int current = doc->currentIndexOrNone();
    if (current >= 0 && doc->isEffectivelyHidden(current))
        includeHidden = vemo::execMessageBox(this, QMessageBox::Question, vemo::saveMessageTexts(14),
                                             QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
                        == QMessageBox::Yes;
    const vemo::TCursorHandle wait = vemo::beginWaitCursor();
    const int64_t start = vemo::elapsedMs();
    // The commit ends memory that runs out in it itself, so nothing leaves
    // the busy state on.
    beginBusy();
    const uint32_t flags =
        vemo::applyTransform(m_core->controller(), transform->sampling, includeHidden, progressCallback);
    endBusy();
    vemo::restoreCursor(wait);
    debugLog(QStringLiteral("Transform: %1 [ms]").arg(vemo::elapsedMs() - start));
    debugLogLines(vemo::undoTimingReport());
    vemo::resetUndoTimers();
    onUpdateDirty();
    refresh(flags | vemo::update_flag::LAYER | vemo::update_flag::NAVI_R);
    hideTransformPanels();
}
