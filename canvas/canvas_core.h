// The core object behind one canvas window: it ties a document slot (a
// document with its undo history) to one view and one input controller, and
// is the door through which the window's pointer input, undo and redo, the
// filter-command gate and the repaint of the widget pass.
//
// Life cycle: a core takes a new slot or shares an existing one (a second
// view of the same document), creates its view and then its controller, and
// at destruction stops its worker thread (when one is attached), releases
// the slot and deletes the controller and the view.
//
// Threads. The core is called from the GUI thread and, for the pointer
// operations, undo, redo and queued keys, from the canvas worker thread
// while it processes queued events (canvas_thread.h). While the attached
// worker holds events, the GUI-thread entry points that would run the
// controller or render the view (view size and redraws, the timer, the idle
// outline, filter commands, floating and liquify commits, double click,
// wheel, previews) do nothing and the cancel goes through the queue, so the
// controller and the view never run on two threads at once; the window
// repeats what it needs after the queue has drained. The core takes two
// locks: the view's dirty-list mutex, in the repaint hand-off, held across
// the synchronous widget repaint with nothing else locked with it; and the
// exclusive side of the document lock around the edits it makes itself that
// free or replace the document's tiles (undo, redo, a document reset or
// replacement), so that a render on the other thread never reads freed
// tiles. Every core of one slot shares one document lock, so a second view
// of the document renders under the same lock as the edits made through
// the first.
//
// Pointer entry (canvas_pointer.cpp): the core keeps the list of pointers
// that are down. With one pointer down it hands the event to the controller
// with a button code; with two or more it drives a two-finger pinch that
// zooms and rotates the view and forwards nothing. Positions are window
// pixels as they came; the pointer tool converts them.
#pragma once

#include "_manga/layer_property.h"
#include "canvas/canvas_thread.h"
#include "core/rect.h"
#include "image/image32.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QRect;
class QSettings;

namespace vemo {

class CCanvasAppServices;
class CCanvasSettings;
class CCanvasView;
class CCanvasWindowHooks;
class CDocumentLock;
class CDocumentSlot;
class CMangaDoc;
class CMangaEvent;
class CMangaUndo;

// The kinds of pointer that reach the canvas.
enum TPointerType : int32_t {
    kPointerTouch = 0,
    kPointerPen = 1,
    kPointerPenSecondary = 2, // the pen's barrel button
    kPointerMouseLeft = 3,
    kPointerMouseMiddle = 4,
    kPointerMouseRight = 5,
};
inline bool isMouseType(int type) { return type >= kPointerMouseLeft && type <= kPointerMouseRight; }
inline bool isPenType(int type) { return type == kPointerPen || type == kPointerPenSecondary; }
inline bool isTouchType(int type) { return type == kPointerTouch; }

// One pointer that is down.
struct TCanvasPointer {
    double x = 0.0; // current position, window pixels
    double y = 0.0;
    double pressure = 0.0;
    double startX = 0.0; // where the pointer was when the pinch began (or it went down)
    double startY = 0.0;
    double startPressure = 0.0;
    uint32_t timeMs = 0; // of the last update (the millisecond clock, low 32 bits)
    int32_t pointerId = -1; // -1 for mouse and tablet
    int32_t pointerType = kPointerTouch;
};

// The touch options and the rotation snap from the settings file:
// "env/singleTouchPaint" and "env/multiTouchRotate" (both on when absent)
// and "env/rotateSnap" into the canvas settings' rotateSnap.
struct TCanvasTouchOptions {
    bool singleTouchPaint = true;
    bool multiTouchRotate = true;
};
void loadCanvasTouchSettings(const QSettings& settings, TCanvasTouchOptions& options,
                             CCanvasSettings& canvasSettings);
void saveCanvasTouchSettings(QSettings& settings, const TCanvasTouchOptions& options,
                             const CCanvasSettings& canvasSettings);

class CCanvasCore : public CCanvasInput {
public:
    // The millisecond clock of the input time stamps (low 32 bits of
    // elapsedMs); tests give their own.
    using TClock = std::function<uint32_t()>;

    static constexpr int kMouseGuardMs = 500;

    // A new slot from the state (not owned; must outlive the core). When the
    // state has no free slot the core is built without one: isValid() is
    // false and every operation does nothing.
    explicit CCanvasCore(CCanvasAppServices* appState);
    // Another view of an existing slot: its use count grows by one. A slot
    // the state does not know gives an invalid core.
    CCanvasCore(CCanvasAppServices* appState, CDocumentSlot* slot);
    // Stops the attached worker, releases the slot, then deletes the
    // controller and the view.
    ~CCanvasCore() override;
    CCanvasCore(const CCanvasCore&) = delete;
    CCanvasCore& operator=(const CCanvasCore&) = delete;

    bool isValid() const { return m_controller != nullptr; }

    CCanvasAppServices* appState() const { return m_appState; }
    CDocumentSlot* slot() const { return m_slot; }
    CMangaDoc* document() const;
    CMangaUndo* history() const;
    CCanvasView* view() const { return m_view; }
    CMangaEvent* controller() const { return m_controller; }
    LarkCanvasThread* worker() const { return m_worker; }
    void attachWorker(LarkCanvasThread* worker) override { m_worker = worker; }
    void setClock(TClock clock);

    // ---- Document set-up

    // The document emptied to width by height with one layer of the kind
    // (a TLayerType of 1, 8, 16, 32 or 64 bits; others give 32 bits), the dpi
    // (0 or less: 600) and the 16-bit-channel flag of kinds 3 and 5; the
    // undo history, which described the old contents, emptied. A stroke in
    // progress in any view of the slot is cancelled first. False when no
    // layer could be made, and, with nothing changed, while a worker of the
    // slot holds events.
    bool initDocument(int width, int height, int layerKind, int dpi);
    bool initDocument32(int width, int height, int dpi)
    {
        return initDocument(width, height, kLayerType32Bit, dpi);
    }
    // The slot takes over the document (not null) and every view of the
    // slot shows it; strokes in progress there are cancelled first. False,
    // and the caller keeps the document, without a slot or while a worker of
    // the slot holds events.
    [[nodiscard]] bool setDocument(CMangaDoc* document);

    // ---- View

    void setViewSize(int width, int height);
    void requestRedraw();
    // The whole view rendered when the document changed since the view
    // last composed it (CCanvasView::needsRender): the refresh after every
    // edit passes here, so an edit that invalidated the document's caches
    // reaches the screen whatever flags it returned.
    void redrawIfBehind();
    // Every cache invalidated, then the whole view rendered.
    void redrawAll();
    void markScreenDirty();
    // The screen tile cache and the undo history emptied (memory release).
    void secureHeap();

    // ---- Undo and redo (direct; the window goes through the worker).
    // Refused (0, nothing applied) while a stroke is in progress: the
    // stroke's pre-stroke copies would no longer match its layer.

    uint32_t undo() override;
    uint32_t redo() override;
    // outType (when given) receives the type of the record applied, -1 when
    // none was.
    uint32_t undoInto(int* outType);
    uint32_t redoInto(int* outType);
    bool canUndo() const;
    bool canRedo() const;

    // The floating move committed; with commitLiquify a pending liquify too.
    uint32_t endFloating(bool commitLiquify);
    uint32_t endFloatingAndLiquify() { return endFloating(true); }
    void commitLiquify();
    void commitLiquifyIfPending();

    // On a layer other than the current one: the image blended into its
    // 32-bit pixels at (x, y) with the default blend parameter, its levels
    // and the view brought up to date there. False, nothing changed, on the
    // current layer, a layer of another depth, an unknown id, or while the
    // worker holds events.
    bool blendImageIntoLayer(int layerId, const CImage32& image, int x, int y);

    // ---- Controller forwarding

    // The window's 100 ms timer. Nothing (0) while the worker holds events:
    // the timer's work waits for the next tick after the queue drained.
    uint32_t controllerTimer(bool& stepped, bool& rendered);
    uint32_t checkLongPress();
    // Direct key entry; the window hands keys to the worker, which calls
    // these at once or in queue order.
    uint32_t keyPress(int key) override;
    uint32_t keyRelease(int key) override;
    // A stroke is in progress. Asked on the GUI thread only while no queued
    // events are pending (the window reads the worker's lastBusy instead).
    bool isStroking() const override;
    bool isPointerDown() const override;
    bool supportsQueuedInput() const override;
    bool isThreadedInput() const override;
    // Ends whatever the pointers were doing: a stroke in progress is
    // cancelled (its target put back), the pointer tool's drag ends, the
    // pointer list and the press balance are emptied and a pinch is
    // forgotten. While the worker holds events the cancel is queued behind
    // them.
    void cancelDrag();
    // cancelDrag, only while the pen is in proximity.
    void cancelDragOnFocusLoss();
    // The cancel itself, on the thread that runs the controller.
    uint32_t cancelInput() override;
    void addPointerContact() { ++m_pointerContacts; }
    void removePointerContact() { --m_pointerContacts; }
    int pointerContactCount() const { return m_pointerContacts; }

    // ---- Filter-command gate

    // Command mode 1 with the command stored; the command's preview begins
    // on the current layer.
    void runFilterCommand(std::function<void(CMangaEvent&)> command);
    void endFilterCommand();

    // The main window's 100 ms idle timer: the selection outline redrawn
    // while nothing else goes on; 0 otherwise.
    uint32_t statusInfo();
    // The status line of the window (status_texts.h) into line; false, line
    // untouched, while a stroke runs or the worker holds events, so the line
    // shown before stays.
    bool buildStatusLine(const std::wstring& flipText, std::wstring& line) const;

    // ---- Repaint hand-off (GUI thread)

    // Under the view's dirty-list mutex: repaints the dirty part of the
    // window (per dirty cell during a stroke with the dirty-part switch on,
    // unless their union covers 512 by 512 pixels or more; otherwise the
    // first image's dirty bounds at once) and empties the list. False,
    // nothing repainted, when nothing was dirty.
    bool paintToWidget(CCanvasWindowHooks* window);
    // For the widget's paint handler: draws the exposed rectangle of the
    // dirty list's first image (the screen when the list is empty) and
    // returns it. Inside paintToWidget it uses the lock already held;
    // called for any other paint it takes the lock itself.
    TRect dirtyRectForPaint(QPainter& painter, const QRect& exposed);
    // The dirty bounds of the list's first image, the list emptied when
    // clear is set; false when nothing was dirty. Always under the lock.
    bool takeDirtyBounds(TRect& out, bool clear);
    bool peekDirtyBounds(TRect& out) { return takeDirtyBounds(out, false); }

    // ---- Pointer entry (canvas_pointer.cpp)

    // The pen record is the window's: the tools decide from its keys and
    // the stroke takes its angles and time.
    uint32_t press(const TPenInput& pen) override;
    uint32_t move(const TPenInput& pen) override;
    uint32_t release(const TPenInput& pen) override;
    // The modifier keys of the double click's event.
    uint32_t doubleClick(const TToolModifiers& modifiers);
    // An overlay panel under the point took the click: the window drops
    // the press.
    bool ignorePressAt(double x, double y);
    // One zoom step per crossing of 120 units of wheel delta, about the
    // pointer tool's last pointer position, a given screen point or the
    // view centre.
    uint32_t wheelZoom(int delta);
    uint32_t wheelZoomAt(double x, double y, int delta);
    uint32_t wheelZoomAtCentre(int delta);
    // The button code for a pointer: 1 primary, 2 secondary, 4 middle, 0
    // none (a touch while single-touch painting is off).
    int buttonForPointer(int pointerId) const;

    void pinchReferenceCentre(double& x, double& y) const;
    void pinchCurrentCentre(double& x, double& y) const;
    void computePinchFactors(double& scale, double& rotation) const;
    void pinchTarget(double& zoom, double& rotation, double& canvasX, double& canvasY,
                     double& screenX, double& screenY) const;
    void applyViewTransform(double zoom, double rotation, double canvasX, double canvasY,
                            double screenX, double screenY);
    // The pinched view rendered with a temporary transform; the stored one
    // is restored afterwards.
    void applyPinchLive();
    void resetPinch();
    // Into [0, 2 pi]; with the rotation snap on, angles within 3 degrees of
    // 0 or 2 pi become 0.
    void normalizeAngle(double& angle) const;
    double pinchScale() const { return m_pinchScale; }
    double pinchRotation() const { return m_pinchRotation; }
    bool isPinchActive() const { return m_pinchActive; }
    void canvasToScreenPinched(double x, double y, double& sx, double& sy);
    void screenToCanvasPinched(double sx, double sy, double& x, double& y);

    // The pointer list, in the order the pointers went down.
    const std::vector<TCanvasPointer>& pointers() const { return m_pointers; }
    void removePointer(int pointerId);
    int touchPointCount() const { return int(m_pointers.size()); }
    bool isMultiTouch() const { return m_pointers.size() >= 2; }
    // The record of an id (owned by the list, valid until it changes), or
    // null.
    const TCanvasPointer* pointerById(int pointerId) const;
    int pointerIndex(int pointerId) const;
    bool hasPointer(int pointerId) const { return pointerIndex(pointerId) >= 0; }
    bool hasPointerType(int pointerType) const;
    const TCanvasPointer* firstMousePointer() const;
    bool hasSinglePointer() const { return m_pointers.size() == 1; }
    int lastPointerId() const { return m_pointers.empty() ? -1 : m_pointers.back().pointerId; }

    // Counters for the debug line.
    int pressCounter() const { return m_pressBalance; }
    int eventCounter() const { return m_touchPressesDuringStroke; }
    int mouseEventCounter() const { return m_mousePressesIgnored; }
    int wheelAccumulator() const { return m_wheelAccumulator; }

    // ---- The transform tool's outline on screen

    // The plain transform's eight handle points in screen coordinates,
    // appended; false unless a plain transform is active.
    bool transformOutlineOnScreen(std::vector<TPointD>& out) const;
    // The free transform's four corners on screen, appended; false unless a
    // free transform is active.
    bool freeTransformCornersOnScreen(std::vector<TPointD>& out) const;

    // ---- Document preview

    // The document rendered no larger than width by height (the scale
    // halves from 1 until it fits), mirrored like the view when asked. The
    // image is the core's and stays valid until the next render. With
    // useCache the last render is returned while the document, the
    // transform state, the size and the mirror flag are unchanged.
    const CImage32& renderPreview(int width, int height, bool mirror, bool useCache);
    const CImage32& thumbnailImage(int width, int height, bool useCache)
    {
        return renderPreview(width, height, true, useCache);
    }
    const CImage32& previewFor(int width, int height) { return renderPreview(width, height, true, true); }
    const CImage32& previewImage() const { return m_previewImage; }
    int lastPreviewMs() const { return m_lastPreviewMs; }
    double previewScale() const { return m_previewScale; }

private:
    void init();
    uint32_t now() const;
    // The worker holds events: the GUI side must not run the controller.
    bool workerBusy() const;
    // Every core showing this core's slot, this one included (GUI thread).
    std::vector<CCanvasCore*> slotCores() const;
    // Undo (direction 0) or redo (1) under the document lock.
    uint32_t applyHistoryStep(int direction, int* outType);
    TCanvasPointer* findPointer(int pointerId);
    uint32_t zoomStepAt(double x, double y, bool zoomIn);
    uint32_t wheelSteps(int delta, double x, double y);

    CCanvasAppServices* m_appState = nullptr; // not owned
    CDocumentSlot* m_slot = nullptr;          // shared through the state's slot table
    CMangaEvent* m_controller = nullptr;      // owned
    CCanvasView* m_view = nullptr;            // owned
    LarkCanvasThread* m_worker = nullptr;     // not owned; set by the worker
    // The lock the view renders under, shared by every core of the slot.
    std::shared_ptr<CDocumentLock> m_documentLock;
    TClock m_clock;
    bool m_inRepaint = false; // paintToWidget holds the dirty-list mutex

    std::vector<TCanvasPointer> m_pointers;
    bool m_pinchActive = false;
    int32_t m_pointerContacts = 0;
    uint32_t m_lastTouchReleaseMs = 0;
    uint32_t m_lastPenReleaseMs = 0;
    uint32_t m_mouseGuardMs = kMouseGuardMs;
    int32_t m_pressBalance = 0;
    int32_t m_touchPressesDuringStroke = 0;
    int32_t m_mousePressesIgnored = 0;
    int32_t m_wheelAccumulator = 0;
    CImage32 m_previewImage;
    int32_t m_lastPreviewMs = 0;
    int32_t m_previewChangeCount = -1;
    bool m_previewTransformIdle = true;
    int32_t m_previewWidth = 0;
    int32_t m_previewHeight = 0;
    bool m_previewMirror = false;
    double m_previewScale = 1.0;
    double m_pinchScale = 1.0;
    double m_pinchRotation = 0.0;
};

} // namespace vemo
