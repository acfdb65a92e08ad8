/*
 * Connects the preference dialogs and the reference panel to the main window through small
 * callbacks. The hooks capture the window by reference and look up its canvases and panels when
 * they run, so they work on what is there at that moment; the window must outlive them. Null
 * checks let them pass over a canvas or panel that doesn't exist.
 */
#include "ui/mainwindow/preference_hooks.h"

#include "_manga/canvas_settings.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "canvas/view_transform.h"
#include "ui/app/app_state.h"
#include "ui/app/settings_io.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/commands/document_windows.h"
#include "ui/mainwindow/main_window.h"
#include "ui/mainwindow/main_window_docks.h"
#include "ui/panels/navigator/widget_navi.h"
#include "ui/panels/reference/widget_reference.h"

namespace vemo {

TPreferenceHooks preferenceHooks(MainWindow& window)
{
    TPreferenceHooks hooks;
    hooks.config = window.settings();
    hooks.endFloating = [&window] { window.endFloating(); };
    hooks.relayoutCurrent = [&window] {
        if (WidgetCanvas* canvas = window.currentCanvas())
            canvas->relayout();
    };
    hooks.reloadCursors = [&window] {
        // Covers all canvas windows, not just the current one. Each loads its cursors first, so
        // that updateCursor works with the new set.
        for (WidgetCanvas* canvas : window.canvasWindows()) {
            canvas->loadCursors();
            canvas->updateCursor();
        }
    };
    hooks.applied = [&window](const TEnvValues& values) {
        if (MainWindowDocks* docks = window.docks()) {
            if (WidgetNavi* navi = docks->naviPanel())
                navi->setShowRotation(values.showNaviRotation);
            if (WidgetReference* reference = docks->referencePanel())
                reference->viewer()->update();
        }
        if (DocumentWindows* documents = DocumentWindows::instance())
            documents->autosave().setEnabled(values.autoSave);
        window.refreshCanvasWindows();
    };
    return hooks;
}

TBrushPreferenceHooks brushPreferenceHooks(MainWindow& window)
{
    TBrushPreferenceHooks hooks;
    hooks.config = window.settings();
    hooks.endFloating = [&window] { window.endFloating(); };
    return hooks;
}

void followEnvironment(MainWindow& window, WidgetReference& reference)
{
    // Read from the settings at each call, so a changed value counts without setting the callback
    // again.
    reference.viewer()->wheelInverted = [] { return AppState::instance()->canvasSettings()->invertZoomDirection != 0; };
    reference.viewer()->areaColour = [] { return AppState::instance()->canvasSettings()->viewBackground; };
    reference.serviceSettings = [&window]() -> const QSettings* { return window.settings(); };
    reference.canvasMirrored = [&window] {
        // With sync off the canvas is not looked at. Without a current canvas or its core the
        // answer is false as well, so the reference is then taken as not mirrored.
        if (!AppState::instance()->storedSettings().referenceSync)
            return false;
        WidgetCanvas* canvas = window.currentCanvas();
        return canvas && canvas->core() && canvas->core()->view()->transform()->isMirrored();
    };
}

} // namespace vemo
