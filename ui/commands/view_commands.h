// The View menu's commands on the current canvas window: zoom steps, fit,
// set zooms, rotation steps, releasing rotation and mirror, mirroring, and
// showing only the active layer. Nothing without a canvas window, nor while
// the canvas refuses commands (a stroke, a pressed pointer, running work).
#pragma once

class MainWindow;

namespace vemo {

class ActionRegistry;

enum TViewCommand : int {
    kViewZoomIn,
    kViewZoomOut,
    kViewZoomFit,
    kViewZoom100,
    kViewZoom200,
    kViewRotateLeft,
    kViewReleaseRotation, // rotation 0 and the mirror off
    kViewRotateRight,
    kViewFlip,
    kViewActiveLayerOnly,
};

void runViewCommand(MainWindow& window, TViewCommand command);

// Every row's state from its rules, then the View menu's checks from the
// current canvas: mirrored, only the active layer shown.
void refreshViewMenu(MainWindow& window, ActionRegistry& registry);

} // namespace vemo
