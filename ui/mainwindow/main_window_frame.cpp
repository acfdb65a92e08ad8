// The command frame of the main window: the current document window, the
// guards every command asks, the commit of floating work and the panel
// refresh after an edit.
#include "ui/mainwindow/main_window.h"

#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "canvas/manga_event.h"
#include "core/wait_cursor.h"
#include "ui/actions/action_registry.h"
#include "ui/app/app_state.h"
#include "ui/canvas/widget_central.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/mainwindow/command_guards.h"
#include "ui/refresh/panel_refresh.h"

#include <QtWidgets/QAction>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

namespace {

// Numbers the refresh lines of the Debug Log, for the whole run.
int g_refreshCount = 0;

// The main window's panels as the refresh by update flags reaches them.
// The docked panels join in later work; until then their entries keep the
// defaults, which do nothing.
class MainWindowPanels : public vemo::PanelRefreshTargets {
public:
    explicit MainWindowPanels(MainWindow& window) : m_window(window), m_core(window.currentCanvasCore()) {}

    bool hasCurrentCanvas() override { return m_core != nullptr; }
    void canvasUpdateScrollBars() override
    {
        if (vemo::CCanvasView* view = m_core->view())
            view->updateScrollBars();
    }
    void updateUndoRedoButtons() override { m_window.updateUndoRedoButtons(); }
    void updateActionStates() override { m_window.updateActionStates(); }

private:
    MainWindow& m_window;
    vemo::CCanvasCore* m_core;
};

} // namespace

vemo::CCanvasCore* MainWindow::currentCanvasCore() const
{
    return nullptr;
}

std::vector<vemo::CCanvasCore*> MainWindow::canvasCores() const
{
    return {};
}

bool MainWindow::isMenuForbidden()
{
    const vemo::TMenuRefusal refusal = vemo::menuRefusal(currentCanvasCore());
    if (refusal == vemo::kMenuAllowed)
        return false;
    debugLog(QLatin1String(vemo::menuRefusalLogText(refusal)));
    return true;
}

bool MainWindow::isWheelForbidden()
{
    AppState& app = *AppState::instance();
    if (vemo::toolKeepsWheel(*app.toolState(), *app.paintState()))
        return false;
    return isMenuForbidden();
}

void MainWindow::endFloating(bool commitLiquify)
{
    vemo::CCanvasCore* core = currentCanvasCore();
    if (!core)
        return;
    const uint32_t flags = core->endFloating(commitLiquify);
    if (flags == 0)
        return;
    const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
    mangaUpdate(flags);
    debugLog(QStringLiteral("endFloating: ") + QString::number(flags));
    vemo::restoreCursor(cursor);
}

void MainWindow::cancelPendingTransform()
{
    if (vemo::CCanvasCore* core = currentCanvasCore())
        if (core->controller())
            core->controller()->cancelFloating();
}

void MainWindow::mangaUpdate(uint32_t flags)
{
    debugStatus(8, QStringLiteral("[%1] mangaUpdate: ").arg(g_refreshCount) + vemo::updateFlagsText(flags));
    ++g_refreshCount;
    MainWindowPanels panels(*this);
    vemo::refreshPanels(flags, panels);
}

void MainWindow::refreshAfterLayerChange()
{
    mangaUpdate(vemo::update_flag::NAVI_R | vemo::update_flag::LAYER_R);
}

void MainWindow::updateUndoRedoButtons()
{
    const vemo::CCanvasCore* core = currentCanvasCore();
    if (QAction* undo = m_registry->action(QStringLiteral("UndoUndo")))
        undo->setEnabled(core && core->canUndo());
    if (QAction* redo = m_registry->action(QStringLiteral("UndoRedo")))
        redo->setEnabled(core && core->canRedo());
}

void MainWindow::updateActionStates()
{
    // The buttons that follow the document sit on the selection, wand,
    // fill, gradient, move, divide and liquify bars, which join with their
    // tools; the brush and dot bars have none.
}

void MainWindow::refreshEditMenu()
{
    onEditMenu();
}

void MainWindow::refreshAllMenus()
{
    // One refresh sets every row of the action table, whichever menu holds
    // it, so the File menu's (which also shows the recent lists) covers all.
    onFileMenu();
}

void MainWindow::heapSecure()
{
    for (vemo::CCanvasCore* core : canvasCores())
        core->secureHeap();
}

void MainWindow::refreshPanelsForNewCanvas()
{
    MainWindowPanels panels(*this);
    vemo::refreshPanelsForNewCanvas(panels);
}

void MainWindow::refreshNavigatorMipmap()
{
    MainWindowPanels(*this).naviRefreshMipmap();
}

void MainWindow::repaintLayerThumbnails()
{
    MainWindowPanels(*this).layerListRepaintNow();
}

void MainWindow::repaintCurrentCanvas() {}

void MainWindow::edgeScrollCurrentCanvas() {}

void MainWindow::forwardKeyToCanvas(QKeyEvent* event, bool press)
{
    (void)event;
    (void)press;
}
