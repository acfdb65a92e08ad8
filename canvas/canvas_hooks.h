// What the canvas core asks of the world around it that the engine does not
// hold: the canvas window (a widget of the interface) and the process-wide
// state that owns the shared editing parts and the document slots.
//
// The engine never includes interface headers, so the window reaches the
// core through these small interfaces: the canvas window implements
// CCanvasWindowHooks, the application state implements CCanvasAppServices,
// and tests give fakes.
#pragma once

#include "core/rect.h"

namespace vemo {

class CCanvasSettings;
class CDocumentSlot;
class CMangaDoc;
class CPaintState;
class CPenState;

// The canvas window as the core's repaint hand-off sees it.
class CCanvasWindowHooks {
public:
    virtual ~CCanvasWindowHooks() = default;

    // Repaints that rectangle of the widget synchronously (QWidget::repaint):
    // the widget's paint handler runs inside this call, on this thread, and
    // draws through CCanvasCore::dirtyRectForPaint, which takes no lock.
    virtual void repaintRect(const TRect& rect) = 0;
};

// The process-wide state as the canvas core and its document slot use it:
// the table of document slots with their use counts, new documents wired to
// the shared parts, the shared paint and pen state, and the touch options
// loaded from the settings ("env/singleTouchPaint", "env/multiTouchRotate").
class CCanvasAppServices {
public:
    virtual ~CCanvasAppServices() = default;

    // A new slot in the first free entry, use count 1 (owned by the table);
    // null when every entry is in use.
    virtual CDocumentSlot* allocSlot() = 0;
    // Adds one to the use count of a slot of the table and returns it; null
    // for a slot that is not in the table.
    virtual CDocumentSlot* retainSlot(CDocumentSlot* slot) = 0;
    // Subtracts one; the last user's release deletes the slot. Nothing for a
    // slot that is not in the table.
    virtual void releaseSlot(CDocumentSlot* slot) = 0;
    // A new empty document wired to the shared parts, owned by the caller.
    virtual CMangaDoc* newDocument() = 0;

    virtual CPaintState* paintState() = 0;
    virtual CPenState* penState() = 0; // may be null
    virtual CCanvasSettings* canvasSettings() = 0;

    // A one-finger touch paints.
    virtual bool singleTouchPaint() const = 0;
    // A two-finger pinch also rotates the view.
    virtual bool multiTouchRotate() const = 0;
};

} // namespace vemo
