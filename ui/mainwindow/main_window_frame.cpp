// The command frame of the main window: the current document window, the
// guards every command asks, the commit of floating work and the panel
// refresh after an edit.
#include "ui/mainwindow/main_window.h"

#include "ui/commands/anime_commands.h"
#include "ui/commands/document_windows.h"
#include "ui/commands/view_commands.h"

#include "_manga/manga_doc.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "canvas/manga_event.h"
#include "canvas/status_texts.h"
#include "canvas/modifier_keys.h"
#include "canvas/transform_state.h"
#include "canvas/view_transform.h"
#include "core/wait_cursor.h"
#include "ui/actions/action_registry.h"
#include "ui/commands/option_bar_commands.h"
#include "ui/commands/program_context.h"
#include "ui/commands/snap_commands.h"
#include "ui/app/app_state.h"
#include "ui/app/program_title.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/canvas/widget_central.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/app/command_guards.h"
#include "ui/commands/file_commands.h"
#include "ui/commands/recent_commands.h"
#include "ui/mainwindow/main_window_docks.h"
#include "ui/mainwindow/transform_strip_link.h"
#include "ui/panels/brushes/widget_brush.h"
#include "ui/panels/brushes/widget_brush_control.h"
#include "ui/panels/brushes/widget_brush_preview.h"
#include "ui/panels/brushes/widget_brush_size.h"
#include "ui/panels/layers/layer_list_widget.h"
#include "ui/panels/color/widget_color.h"
#include "ui/panels/history/widget_color_history.h"
#include "ui/panels/layers/layer_panel.h"
#include "ui/panels/navigator/widget_navi.h"
#include "ui/panels/palette/widget_palette.h"
#include "ui/panels/reference/widget_reference.h"
#include "ui/refresh/panel_refresh.h"

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QAction>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

namespace {

// Numbers the refresh lines of the Debug Log, for the whole run.
int g_refreshCount = 0;

// Screen pixels an edge scroll moves the view by at each tick.
constexpr int kEdgeScrollStep = 30;

// The main window's panels as the refresh by update flags reaches them.
class MainWindowPanels : public vemo::PanelRefreshTargets {
public:
    // The canvas, the layer panel and the brush panel are looked up once, here; the other panels
    // are looked up at each call. An object of this class is therefore good for one refresh only:
    // one kept across a change of document window would still point at the earlier canvas. With no
    // docks both panel pointers are null and their methods do nothing.
    explicit MainWindowPanels(MainWindow& window)
        : m_window(window), m_canvas(window.currentCanvas()),
          m_layers(window.docks() ? window.docks()->layerPanel() : nullptr),
          m_brushes(window.docks() ? window.docks()->brushPanel() : nullptr)
    {
    }

    // The guard for the canvas methods below, which use m_canvas without a check of their own: a
    // refresh has to ask this first and skip them on false.
    bool hasCurrentCanvas() override { return m_canvas != nullptr; }
    void canvasRequestRepaint() override { m_canvas->requestRepaint(); }
    void canvasOnUpdate() override { m_canvas->onUpdate(); }
    void canvasRelayout() override { m_canvas->relayout(); }
    // Goes through the window and not through m_canvas, so this call does not itself need a
    // current canvas.
    void onionClearFrameCache() override { vemo::clearOnionPlaybackCache(m_window); }
    void canvasUpdateScrollBars() override
    {
        // The view may be null and is tested; the canvas and its core are not, so hasCurrentCanvas
        // has to hold here too.
        if (vemo::CCanvasView* view = m_canvas->core()->view())
            view->updateScrollBars();
    }
    void layerPanelRefresh(vemo::TUpdateFlags flags) override
    {
        if (m_layers)
            m_layers->refresh(flags);
    }
    void layerPanelUpdateControls() override
    {
        if (m_layers)
            m_layers->updateControls();
    }
    void layerListRepaintNow() override
    {
        if (m_layers)
            m_layers->list()->update();
    }
    void brushControlUpdate() override
    {
        // One check covers both calls: without a brush panel neither the brush controls nor the
        // size list has anything to show.
        if (!m_brushes)
            return;
        m_brushes->brushControl()->updateControl();
        m_brushes->brushSize()->refresh();
    }
    void brushListRepaint() override
    {
        if (m_brushes)
            m_brushes->refreshAll();
    }
    void naviRedraw() override
    {
        // Two steps can fail here, no docks at all or docks without this panel, and both end in a
        // null pointer that skips the call. The other dock panels below are reached in the same
        // way.
        if (vemo::WidgetNavi* navi = m_window.docks() ? m_window.docks()->naviPanel() : nullptr)
            navi->overview()->redraw(false);
    }
    void naviRefreshMipmap() override
    {
        if (vemo::WidgetNavi* navi = m_window.docks() ? m_window.docks()->naviPanel() : nullptr)
            navi->overview()->refreshMipmap();
    }
    void naviUpdateControls() override
    {
        if (vemo::WidgetNavi* navi = m_window.docks() ? m_window.docks()->naviPanel() : nullptr)
            navi->updateControls();
    }
    void colorRepaintAll() override
    {
        if (vemo::WidgetColor* color = m_window.docks() ? m_window.docks()->colorPanel() : nullptr)
            color->repaintAll();
    }
    void naviRepaintNow() override
    {
        // The view moved, zoomed or turned: the bars and the frame follow.
        if (vemo::WidgetNavi* navi = m_window.docks() ? m_window.docks()->naviPanel() : nullptr) {
            navi->panel()->updatePanel();
            navi->sliders()->refresh();
            navi->overview()->repaintNow();
        }
    }
    void colorSyncColor() override
    {
        if (vemo::WidgetColor* color = m_window.docks() ? m_window.docks()->colorPanel() : nullptr)
            color->syncColor();
    }
    void colorFollowersSync() override
    {
        if (MainWindowDocks* docks = m_window.docks())
            docks->followForeground();
    }
    void colorHistoryRepaint() override
    {
        if (vemo::WidgetColorHistory* history = m_window.docks() ? m_window.docks()->historyPanel() : nullptr)
            history->list()->update();
    }
    void paletteRepaint() override
    {
        if (vemo::WidgetPalette* palette = m_window.docks() ? m_window.docks()->palettePanel() : nullptr)
            palette->syncPalette();
    }
    void updateUndoRedoButtons() override { m_window.updateUndoRedoButtons(); }
    void updateActionStates() override { m_window.updateActionStates(); }
    void updateStatusText() override { m_window.updateStatusText(); }
    // The same work as updateSnapButton below: both end in refreshing the snap rows, so a refresh
    // that asks for both only repeats it.
    void applySnapButton() override { m_window.updateSnapButton(); }
    void updateSnapButton() override { m_window.updateSnapButton(); }
    void layerBottomUpdatePanel() override
    {
        if (m_layers)
            m_layers->updateBottomBar();
    }
    void layerListRelayout() override
    {
        if (m_layers)
            m_layers->list()->refresh();
    }
    void layerListScrollToCurrent() override
    {
        if (m_layers)
            m_layers->list()->scrollToCurrent();
    }
    void brushPreviewRender() override
    {
        // Null either when there is no brush panel or when the panel has no preview at the moment;
        // both leave nothing to render.
        if (WidgetBrushPreview* preview = m_brushes ? m_brushes->preview() : nullptr)
            preview->renderPreview();
    }
    void brushPreviewUpdate() override
    {
        if (WidgetBrushPreview* preview = m_brushes ? m_brushes->preview() : nullptr)
            preview->updatePreview();
    }
    void referenceRepaint() override
    {
        // Held as a plain QWidget because only update() is needed. It queues a paint event instead
        // of painting at once, so several requests in one refresh end in one repaint.
        if (QWidget* reference = m_window.docks() ? m_window.docks()->referencePanel() : nullptr)
            reference->update();
    }

private:
    MainWindow& m_window;
    // Borrowed like the other pointers here, never deleted by this class; null when no document
    // window is current.
    WidgetCanvas* m_canvas;
    vemo::LayerPanel* m_layers;
    WidgetBrush* m_brushes;
};

} // namespace

// Null at each step that has nothing to give: no central widget, no current subwindow, or a
// subwindow holding something other than a canvas, which qobject_cast turns into null.
WidgetCanvas* MainWindow::activeCanvas() const
{
    const QMdiArea* area = m_central ? m_central->mdiArea() : nullptr;
    // The current subwindow, not the active one: Qt reports no active subwindow while another
    // application has the focus, but the current one stays.
    const QMdiSubWindow* window = area ? area->currentSubWindow() : nullptr;
    return window ? qobject_cast<WidgetCanvas*>(window->widget()) : nullptr;
}

vemo::CCanvasCore* MainWindow::currentCanvasCore() const
{
    const WidgetCanvas* canvas = activeCanvas();
    return canvas ? canvas->core() : nullptr;
}

// The list is a copy of borrowed pointers in the order QMdiArea gives by default, that of
// creation. Subwindows that hold no canvas are left out, and without a central widget it is empty.
std::vector<WidgetCanvas*> MainWindow::canvasWindows() const
{
    std::vector<WidgetCanvas*> out;
    if (const QMdiArea* area = m_central ? m_central->mdiArea() : nullptr)
        for (const QMdiSubWindow* window : area->subWindowList())
            if (auto* canvas = qobject_cast<WidgetCanvas*>(window->widget()))
                out.push_back(canvas);
    return out;
}

bool MainWindow::isMenuForbidden()
{
    // With no open canvas the core is null and is handed on as such, so menuRefusal also decides
    // that case.
    const vemo::TMenuRefusal refusal = vemo::menuRefusal(currentCanvasCore());
    if (refusal == vemo::kMenuAllowed)
        return false;
    // A refusal is logged at each call, so asking twice for one command writes two lines.
    debugLog(QLatin1String(vemo::menuRefusalLogText(refusal)));
    return true;
}

bool MainWindow::isWheelForbidden()
{
    AppState& app = *AppState::instance();
    // A tool that keeps the wheel is answered before the menu guard, so its wheel turns are let
    // through without asking for a refusal or logging one.
    if (vemo::toolKeepsWheel(*app.toolState(), *app.paintState()))
        return false;
    return isMenuForbidden();
}

void MainWindow::endFloating(bool commitLiquify)
{
    WidgetCanvas* canvas = currentCanvas();
    if (!canvas)
        return;
    // The core commits the floating work and returns the update flags of what changed. Zero means
    // there is nothing to refresh, and the wait cursor and the log line are skipped.
    const uint32_t flags = canvas->core()->endFloating(commitLiquify);
    if (flags == 0)
        return;
    // Every path from here has to reach restoreCursor with this handle: a return added in between
    // would leave the wait cursor showing.
    const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
    // The canvas is laid out before the panels refresh, the same order the size dialogs keep.
    canvas->relayout();
    mangaUpdate(flags);
    debugLog(QStringLiteral("endFloating: ") + QString::number(flags));
    vemo::restoreCursor(cursor);
}

// canvasForDocumentCommand calls this before it asks isMenuForbidden, so the canvas is told to
// cancel even when the command is then refused. What still floats is committed afterwards by
// endFloating.
void MainWindow::cancelPendingTransform()
{
    if (WidgetCanvas* canvas = currentCanvas())
        canvas->cancelTransform();
}

void MainWindow::mangaUpdate(uint32_t flags)
{
    // The number is logged before it is raised, so the first refresh of a run reads [0] and the
    // second [1].
    debugStatus(8, QStringLiteral("[%1] mangaUpdate: ").arg(g_refreshCount) + vemo::updateFlagsText(flags));
    ++g_refreshCount;
    // Built anew for each refresh, so it holds the canvas and panels of this moment.
    MainWindowPanels panels(*this);
    vemo::refreshPanels(flags, panels);
    // Every edit and every undo comes through here: the tab's modified mark
    // follows.
    if (WidgetCanvas* canvas = currentCanvas())
        canvas->updateTitle();
}

void MainWindow::refreshAfterLayerChange()
{
    mangaUpdate(vemo::update_flag::NAVI_R | vemo::update_flag::LAYER_R);
    if (WidgetCanvas* canvas = currentCanvas())
        canvas->onUpdateDirty();
}

void MainWindow::updateUndoRedoButtons()
{
    // No canvas counts as nothing to undo and nothing to redo, so both actions go grey when the
    // last document closes and this runs.
    const vemo::CCanvasCore* core = currentCanvasCore();
    const bool canUndo = core && core->canUndo();
    const bool canRedo = core && core->canRedo();
    if (QAction* undo = m_registry->action(QStringLiteral("UndoUndo")))
        undo->setEnabled(canUndo);
    if (QAction* redo = m_registry->action(QStringLiteral("UndoRedo")))
        redo->setEnabled(canRedo);
    // Scenarios wait on this instead of guessing when a stroke or an undo
    // has landed.
    const int state = (canUndo ? 1 : 0) | (canRedo ? 2 : 0);
    // The state is 1 with undo only, 2 with redo only and 3 with both. Undoing one of two strokes
    // goes from 1 to 3 and writes "history undo=1 redo=1"; undoing the second gives 2. An
    // unchanged state writes nothing, and the stored value moves only while tracing is on.
    if (state != m_tracedHistory && startupTraceEnabled()) {
        m_tracedHistory = state;
        startupTrace(QStringLiteral("history undo=%1 redo=%2").arg(int(canUndo)).arg(int(canRedo)));
    }
}

void MainWindow::updateActionStates()
{
    // The buttons that follow the document sit on the selection, wand,
    // fill, gradient, move, divide and liquify bars; the brush and dot bars
    // have none.
    vemo::updateOptionBarStates(*this);
}

void MainWindow::refreshEditMenu()
{
    m_registry->refresh(vemo::programRuleContext());
}

void MainWindow::refreshAllMenus()
{
    // One refresh sets every row of the action table, whichever menu holds
    // it (the Layer, Filter and Select rows by their canvas rules, the rows
    // that follow panels and the view by their program rules), so the File
    // menu's (which also shows the recent lists) covers all of those.
    vemo::refreshFileMenuWithRecent(*m_registry);
}

void MainWindow::heapSecure()
{
    // Every open canvas is visited, not just the current one.
    for (WidgetCanvas* canvas : canvasWindows())
        canvas->core()->secureHeap();
}

void MainWindow::hideTransformStrips()
{
    if (!m_central)
        return;
    if (QWidget* strip = m_central->transformStrip())
        strip->hide();
    if (QWidget* strip = m_central->meshStrip())
        strip->hide();
}

void MainWindow::followTransformAngle()
{
    if (TransformStripLink* strips = TransformStripLink::of(*this))
        strips->followTransform();
}

bool MainWindow::takeForceRelayout()
{
    // Read and clear in one step: after the flag was set the first call returns true and the next
    // false. The caller that gets true has to do the relayout, since the request is then gone.
    const bool was = m_forceRelayout;
    m_forceRelayout = false;
    return was;
}

bool MainWindow::isCentralBusy()
{
    return m_central && m_central->isBusy();
}

void MainWindow::refreshPanelsForNewCanvas()
{
    // The panels take the current canvas as they are built, so the new canvas must already be
    // current when this is called.
    MainWindowPanels panels(*this);
    vemo::refreshPanelsForNewCanvas(panels);
}

void MainWindow::canvasKeyChanged(bool pressed)
{
    if (vemo::LayerPanel* layers = m_docks ? m_docks->layerPanel() : nullptr) {
        // The list gets the key state first, then the whole panel is queued for repaint.
        layers->list()->canvasKeyChanged(pressed);
        layers->update();
    }
}

void MainWindow::pushColorHistory()
{
    if (m_docks)
        m_docks->pushColorHistory();
}

void MainWindow::refreshNavigatorMipmap()
{
    // A temporary that lives for this one call, used for its null checks on the docks and the
    // navigator.
    MainWindowPanels(*this).naviRefreshMipmap();
}

void MainWindow::repaintLayerThumbnails()
{
    // The thumbnails are drawn on this thread: only once the layer rested.
    if (vemo::LayerPanel* panel = m_docks ? m_docks->layerPanel() : nullptr)
        panel->refreshThumbnails();
}

void MainWindow::repaintCurrentCanvas()
{
    if (WidgetCanvas* canvas = currentCanvas())
        canvas->repaintNow();
}

void MainWindow::autoScrollAtEdge()
{
    // The 80 ms tick: a drag that reaches an edge of the view scrolls it.
    WidgetCanvas* canvas = currentCanvas();
    vemo::CCanvasCore* core = canvas ? canvas->core() : nullptr;
    const vemo::CMangaDoc* doc = core ? core->document() : nullptr;
    vemo::CCanvasView* view = core ? core->view() : nullptr;
    vemo::CMangaEvent* controller = core ? core->controller() : nullptr;
    // The order matters: without a canvas the core and so doc are null, and the test stops at !doc
    // before canvas or core is used. The tick is also dropped while the document is busy, events
    // are locked or pen events still wait.
    if (!doc || !view || !controller || !canvas->isReady() || doc->isBusy() || vemo::isEventLocked(core) ||
        vemo::hasPendingPenEvents(core))
        return;
    // An active transform is left alone: its drag does not scroll the view.
    if (const vemo::CTransformState* transform = view->transformState())
        if (transform->isActive())
            return;
    AppState& app = *AppState::instance();
    // Asks the window system for the keys held now. This runs from a timer, not from a key event,
    // so the modifiers Qt noted at its last input event could be out of date.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    vemo::TEdgeScrollState state;
    state.pointerDown = core->isPointerDown();
    // Also true with no modifier at all: the mask removes Shift and Ctrl and looks at what is
    // left. Shift+Ctrl leaves nothing and passes; Shift+Alt leaves Alt and does not.
    state.onlyShiftCtrlHeld = (held & ~(Qt::ShiftModifier | Qt::ControlModifier)) == Qt::NoModifier;
    state.noKeyHeld = controller->keyTracker.noKeysHeld();
    state.hasShapeVertex = !controller->polylinePoints.empty();
    if (!vemo::dragScrollsAtEdge(*app.toolState(), *app.paintState(), state))
        return;
    canvas->updatePointerInside();
    // In the canvas widget's own coordinates, so a pointer dragged out past the left or top edge
    // gives negative values.
    const QPoint at = canvas->mapFromGlobal(QCursor::pos());
    // Each axis is worked out alone, so a pointer in a corner can scroll both ways in one tick.
    const int dx = vemo::edgeScrollStep(at.x(), canvas->width(), kEdgeScrollStep);
    const int dy = vemo::edgeScrollStep(at.y(), canvas->height(), kEdgeScrollStep);
    if (dx == 0 && dy == 0)
        return;
    // The signs are turned: a step of 30 in x is passed on as -30. The canvas is then told to
    // update, since the scroll changes only the view transform.
    view->viewTransform()->scrollByScreen(-dx, -dy);
    canvas->onUpdateDirty();
}

void MainWindow::forwardKeyToCanvas(QKeyEvent* event, bool press)
{
    WidgetCanvas* canvas = currentCanvas();
    if (!canvas)
        return;
    if (press)
        canvas->keyPress(event);
    else
        canvas->keyRelease(event);
}

// Null until the document windows exist, so callers have to test it. The forwarding methods below
// share that condition and drop the call silently.
QSettings* MainWindow::settings()
{
    return m_documentWindows ? m_documentWindows->fileHost()->settings() : nullptr;
}

void MainWindow::updateSnapButton()
{
    // The registry is tested here, unlike in the menu refreshes above, so a call before it exists
    // does nothing.
    if (m_registry)
        vemo::refreshSnapRows(*m_registry);
}

void MainWindow::updateStatusText()
{
    // Stored before the canvas is looked up, so the held keys are remembered even with no document
    // open.
    m_statusKeys = vemo::heldKeysText();
    WidgetCanvas* canvas = currentCanvas();
    if (!canvas) {
        // Without a canvas the text is emptied, so the line of the closed document does not stay.
        AppState::instance()->setStatusText(QString());
        return;
    }
    std::wstring line;
    // The line is used only when the core reports true; on false the status text stays as it was.
    if (canvas->core()->buildStatusLine(generalText(50).toStdWString(), line))
        AppState::instance()->setStatusText(QString::fromStdWString(line));
}

void MainWindow::updateWindowTitle(WidgetCanvas* canvas)
{
    if (m_documentWindows)
        m_documentWindows->fileHost()->updateWindowTitle(canvas);
}

void MainWindow::refreshCanvasWindows()
{
    if (m_documentWindows)
        m_documentWindows->fileHost()->refreshCanvasWindows();
}

void MainWindow::dropCanvasAutosave(WidgetCanvas* canvas)
{
    if (m_documentWindows)
        m_documentWindows->fileHost()->dropCanvasAutosave(canvas);
}

void MainWindow::addMruFile(const QString& path)
{
    if (m_documentWindows)
        m_documentWindows->fileHost()->addMruFile(path);
}
