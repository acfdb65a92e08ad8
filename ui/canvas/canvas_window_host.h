// What a canvas window asks of the main window around it. The window holds
// one host, set once after construction (none: every call is skipped), so
// the window can be tested with a fake and the main window stays out of the
// window's includes. Every call has a do-nothing default.
#pragma once

#include <QtCore/QString>

#include <cstdint>

class QSettings;
class WidgetCanvas;

class CanvasWindowHost {
public:
    virtual ~CanvasWindowHost() = default;

    // The main window's refresh of the panels the update flags name.
    virtual void mangaUpdate(uint32_t flags) { (void)flags; }
    // The current canvas window, or null.
    virtual WidgetCanvas* currentCanvas() { return nullptr; }
    // Config.ini as the main window keeps it open; null without one.
    virtual QSettings* settings() { return nullptr; }

    // ---- Guards and flags the main window keeps
    virtual bool isMenuForbidden() { return false; }
    virtual bool isWheelForbidden() { return false; }
    // Read and cleared by the window's relayout: the main window was resized.
    virtual bool takeForceRelayout() { return false; }
    // The native pointer handler is delivering pen input now.
    virtual bool isPointerInputActive() { return false; }
    // The native pointer handler has the pen touching with pressure.
    virtual bool isPenContact() { return false; }
    // The central area's processing strip is busy with a long operation.
    virtual bool isCentralBusy() { return false; }

    // ---- Refreshes after input and commands
    virtual void endFloating(bool commitLiquify) { (void)commitLiquify; }
    virtual void refreshEditMenu() {}
    virtual void setEraserTail(bool on) { (void)on; }
    virtual void updateSnapButton() {}
    virtual void pushColorHistory() {}
    virtual void updateWindowTitle(WidgetCanvas* canvas) { (void)canvas; }
    virtual void updateStatusText() {}
    // A key went down (pressed) or up on the canvas: the layer list's Ctrl
    // mark follows it.
    virtual void canvasKeyChanged(bool pressed) { (void)pressed; }
    // Hides the transform and mesh-transform strips of the central area.
    virtual void hideTransformStrips() {}
    // The transform strip's angle shows the box as the pointer left it.
    virtual void followTransformAngle() {}
    // The interpolation chosen on the visible transform strip (the mesh
    // strip wins), 0 when neither shows.
    virtual int transformInterpolation() { return 0; }

    // ---- Files
    virtual void refreshCanvasWindows() {}
    // Frees every canvas window's screen tile cache and undo history.
    virtual void heapSecure() {}
    // Deletes the autosave files of the window's document.
    virtual void dropCanvasAutosave(WidgetCanvas* canvas) { (void)canvas; }
    virtual void addMruFile(const QString& path) { (void)path; }
};
