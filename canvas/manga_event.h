// The input controller of one canvas: every pointer, pen and key event of a
// document window reaches the document through it. It owns the stroke tool
// (freehand strokes), the pointer tool (everything else a pointer does), the
// guide overlay, the key history with its modifier-key view, and the small
// state these share: the held-key mode, the command mode of a running filter
// preview, the points of a polyline being clicked together, the handle hit
// records and the status texts.
//
// Pointer events go unchanged to the pointer tool, which decides by tool
// what happens and sends stroke samples back through hoverSample and
// strokeSample. Samples read directly from the tablet come in through
// penSample, which feeds the stroke tool itself.
//
// Threads: every entry point runs on the thread that processes the canvas's
// input: the GUI thread, or the canvas worker for queued events. The canvas
// window and the worker make sure the two never run the controller at once,
// so nothing here locks. The one GUI-only service of the controller, asking
// which window lies under the pen (penSample), goes through a hook the window
// implements and is skipped off the GUI thread.
#pragma once

#include "brush/pen_sample.h"
#include "canvas/guide_overlay.h"
#include "canvas/modifier_keys.h"
#include "canvas/pointer_tool.h"
#include "core/rect.h"
#include "history/update_flags.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vemo {

class CBrushInfo;
class CCanvasSettings;
class CCanvasView;
class CMangaDoc;
class CMangaLayer;
class CMangaUndo;
class CPaintState;
class CPenState;
class CPointerTool;
class CSnapState;
class CStrokeTool;
class CToolState;

// A native window as the direct tablet road compares them: an opaque id that
// the canvas window chooses (its own address); 0 none.
using TNativeWindow = uintptr_t;

// Stands in for ClientToScreen, GetCursorPos and WindowFromPoint, which the
// direct tablet road uses to learn whether the pen is over this canvas
// window. The canvas window implements it over Qt (mapToGlobal, QCursor::pos,
// QApplication::widgetAt and its window); tests give a fake. Asked on the GUI
// thread only.
class CPenWindowHook {
public:
    virtual ~CPenWindowHook() = default;
    // Window pixels of `window` to screen pixels; false for an unknown window.
    virtual bool clientToScreen(TNativeWindow window, int x, int y, int& sx, int& sy) = 0;
    // The cursor's screen position now; false when it cannot be had.
    virtual bool cursorPos(int& sx, int& sy) = 0;
    // The window at the screen point (the canvas window's own id when the
    // point is over it), 0 none.
    virtual TNativeWindow windowFromPoint(int sx, int sy) = 0;
};

class CMangaEvent;
// The command of a running filter preview, re-run on the controller.
using TControllerCommand = std::function<void(CMangaEvent&)>;

class CMangaEvent {
public:
    // None of the four is owned. The view gives the document (and through
    // it the tool, snap and canvas settings); the pen state may be null.
    // The tools are made here, and the noise texture of the brush engine is
    // built anew.
    CMangaEvent(CCanvasView* view, CMangaUndo* history, CPaintState* paintState,
                CPenState* penState);
    ~CMangaEvent();
    CMangaEvent(const CMangaEvent&) = delete;
    CMangaEvent& operator=(const CMangaEvent&) = delete;

    // ---- What the controller works on

    CCanvasView* view() const { return m_view; }
    // The view's document; null without a view or document.
    CMangaDoc* document() const;
    CMangaUndo* history() const { return m_history; }
    CPaintState* paintState() const { return m_paintState; }
    CPenState* penState() const { return m_penState; }
    // The document's shared parts; null without a document.
    CToolState* toolState() const;
    CSnapState* snapState() const;
    CCanvasSettings* canvasSettings() const;

    // Owned by the controller, alive from construction to destruction.
    CStrokeTool* strokeTool() const { return m_strokeTool.get(); }
    CPointerTool* pointerTool() const { return m_pointerTool.get(); }
    CModifierKeys* modifierKeys() const { return m_modifierKeys.get(); }
    CGuideOverlay& guideOverlay() { return m_guideOverlay; }

    // The window hook of the direct tablet road (not owned; null: the road
    // starts no press). The canvas window sets it with `canvasWindow`.
    void setPenWindowHook(CPenWindowHook* hook) { m_windowHook = hook; }
    CPenWindowHook* penWindowHook() const { return m_windowHook; }

    // ---- State the tools share (read and written by them directly)

    bool fractionalSamples = false; // a tablet sample had a fractional position this contact
    bool snapPressActive = false;   // a press on a snap ruler's handle runs; every release clears it
    TNativeWindow penDownWindow = 0; // the window under the pen when the contact began
    TNativeWindow canvasWindow = 0;  // this canvas window, set by the window
    std::wstring statusText;       // pointer position, sizes, offsets
    std::wstring heldKeysText;     // "[Space]" and the like; emptied on key release
    std::wstring secondStatusText; // tool hint, pixel information
    CKeyHistory keyTracker;        // fed by the key handling
    int32_t heldKeyMode = 0;       // the mode chosen from the held keys, 0 none
    bool keyPressedDuringStroke = false; // the release then ends the navigation
    bool crosshairShown = false;
    TVectorHit vectorHit;
    double pressObjectRect[4] = {0.0, 0.0, 0.0, 0.0}; // x0, y0, x1, y1 at the press
    int32_t pressAnchor[4] = {0, 0, 0, 0};
    TTransformHit transformHit;
    std::vector<TPointD> polylinePoints; // document pixels
    std::function<void()> materialPropertyCallback; // the material bar's fifth button
    // Set while a long edit command runs (its progress reports may let
    // further events in); guarded commands decline while it is set. Held
    // through CCommandRunningScope (history/edit_command.h).
    uint8_t commandRunning = 0;

    // ---- Resets

    // Pointer drag state, the stroke and the polyline cleared, then
    // resetPointerTool. A stroke still running is cancelled and its target
    // put back, so no pixels stay without an undo record.
    void resetState(bool alsoKeys);
    // The pointer tool's edit modes ended; with alsoKeys the held-key mode
    // 0 and the key history cleared.
    void resetPointerTool(bool alsoKeys);
    // The key history cleared and the held-key mode back to none.
    void resetKeys();

    // ---- Keys (Windows virtual keys, canvas_keys.cpp). Each returns the
    // update flags of what the key did.

    // A key went down: recorded (a repeat does nothing), the held-key mode
    // recomputed; Esc drops the polyline points and a ruler being set.
    TUpdateFlags keyPress(int key);
    // A key went up: the mode recomputed; a short tap of NonConvert puts
    // the view rotation back to 0; a navigation key's release finishes the
    // navigation. When the system says no key is down any more, the record
    // is emptied, which mends a release lost to another window.
    TUpdateFlags keyRelease(int key);
    // The same at a given time of the millisecond clock.
    TUpdateFlags keyPressAt(int key, uint32_t tick);
    TUpdateFlags keyReleaseAt(int key, uint32_t tick);
    // The held-key mode from exactly the keys held (0 none, 1 hand, 2 view
    // rotation, 3 and 4 eyedropper, 5 pattern origin, 6 zoom in, 7 zoom out,
    // 8 straight brush line, 10 brush-size drag, 12 pick a layer, 13 Ctrl),
    // and the pointer tool's temporary hand and rotation flags with it.
    void updateHeldKeyMode();
    // The next (in) or previous (out) zoom step about a window point of
    // the view, or about the pointer's last window position; a navigator
    // drag then takes the point again. The scroll-bar, navigator and
    // brush-control refresh.
    TUpdateFlags zoomInAt(int x, int y);
    TUpdateFlags zoomOutAt(int x, int y);
    TUpdateFlags zoomInAtPointer();
    TUpdateFlags zoomOutAtPointer();
    // The end of a navigation: below zoom 1 the scroll goes to whole
    // pixels, then the view is drawn again.
    void finishNavigation();
    // The crosshair of a script brush that takes a base point, through the
    // pointer across the whole view (exactly Ctrl shows it), or none.
    void drawCrosshair();
    void hideCrosshair();
    // The brush tool's current brush is a script brush that takes a base
    // point, and no transform runs: Ctrl then sets the base point.
    bool basePointBrush() const;

    // ---- Pointer events, forwarded to the pointer tool. Positions are
    // window pixels of the view; the kind is a TPointerButton.
    // Each returns the update flags for the main window's panel refresh.

    // The pen record is the window's; the tools decide from its keys. The
    // controller's own key history follows the record's Shift, Ctrl, Alt
    // and Space first (followEventKeys, at a press and at a move while no
    // pointer is down), so a press or release the canvas never saw does
    // not outlive the next pointer event.
    TUpdateFlags pointerPress(int kind, const TPenInput& pen);
    TUpdateFlags pointerMove(double x, double y, bool flag, const TToolModifiers& modifiers);
    TUpdateFlags pointerDrag(int kind, const TPenInput& pen);
    // fractionalSamples and snapPressActive are cleared first.
    TUpdateFlags pointerRelease(int kind, const TPenInput& pen);
    TUpdateFlags doubleClick(const TToolModifiers& modifiers);
    // The key history made to agree with the keys an event came with; the
    // held-key mode follows. Other keys are left as they are.
    void followEventKeys(const TToolModifiers& modifiers);
    // Shift, Ctrl, Alt and Space as the key history holds them: the keys
    // of the canvas's own key events, for what a key event changes.
    TToolModifiers heldModifiers() const;
    // Only while the pointer is down: the stroke is cancelled (its target
    // put back) and the pointer tool's drag too.
    void cancelDrag();
    TUpdateFlags commitFloating();
    TUpdateFlags cancelFloating();

    // ---- Pen samples

    // The direct tablet road (GUI thread): a sample in window pixels. It is
    // converted to document pixels in place; a sample of pressure 0 ends the
    // stroke, and strokeEnded says one was ended.
    TUpdateFlags penSample(TPenSample& sample, const TToolModifiers& modifiers, bool& strokeEnded);
    // The stroke sample of a press or drag of the ordinary road (the
    // primary and secondary buttons; the secondary erases): the record's
    // position (window pixels), pressure, angles, proximity, time and keys.
    void hoverSample(int kind, const TPenInput& pen);
    // Ends the current stroke with this sample (document pixels).
    TUpdateFlags strokeSample(const TPenSample& sample);
    // The stroke is costly, so the direct tablet road stays out of it.
    bool brushCursorVisible() const;
    // Whether the tablet's own samples may draw a contact beginning now at
    // once on this thread (penSample): a tool that takes queued input and a
    // brush that is not costly. Asked once per contact; its answer holds
    // for the whole contact.
    bool takesTabletSamplesAtOnce() const;
    bool isNotCostly() const { return !brushCursorVisible(); }
    // Raw tablet positions are used: the pointer tool skips its smoothing.
    bool usesRawPositions() const;
    // A pen state exists, a tablet pen is known and it is in proximity
    // now. GUI thread only: queued samples carry their own proximity.
    bool isPenInProximity() const;

    // ---- Command mode: 0 none, 1 a filter preview runs

    // The pending command dropped, then the mode stored.
    void setCommandMode(int mode);
    void setCommand(TControllerCommand command) { m_pendingCommand = std::move(command); }
    int commandMode() const { return m_commandMode; }
    bool isCommandModeOff() const { return m_commandMode == 0; }
    bool isCommandMode1() const { return m_commandMode == 1; }
    bool isCommandMode2() const { return m_commandMode == 2; }
    // Nothing sets it; it would make every input be ignored.
    bool isCommandMode3() const { return m_commandMode == 3; }
    // In mode 1 with a pending command: run it on the controller.
    void runCommandCallback();
    // In mode 1 with a pending command: the filter preview restarted over
    // the current layer and the whole view redrawn.
    void previewPendingCommand();

    // ---- The cursor (canvas/cursor_choice.h): the cursor code of what a
    // click would do under the pointer now. No side effects.
    int32_t cursorShape() const;

    // ---- Permissions (no side effects)

    // The current layer (or the selection, in selection-pen mode) may be
    // edited by the pointer now.
    bool canEditSelection() const;
    // The layer (the current one with useCurrent, else `index`) may be
    // edited by the pointer now.
    bool canEditLayer(bool useCurrent, int index) const;
    // A drag may start: no command, no transform, not the middle button,
    // not the right-button eyedropper.
    bool canStartDrag() const;
    // False for the rectangle, ellipse and rectangle-frame fills on a vector
    // layer in a rotated or mirrored view, and without a current layer.
    bool isShapeToolOnEditableLayer() const;
    // A floating layer move, or a move or paste transform with a
    // translation.
    bool hasActiveTransform() const;
    // True when no key at all is held in the key history.
    bool isKeyTrackerBusy() const;
    // The plain-modifiers test with the document's tool state.
    bool isShiftDown() const;
    // Exactly Ctrl is held.
    bool isCtrlDown() const;
    // The selection combine mode: 3 intersect for exactly Shift and Ctrl,
    // 2 subtract for exactly Ctrl, 1 add for exactly Shift (or the tool
    // state's override), else the paint state's default.
    int gridSnapEnabled() const;

    // While the selection-move drag runs: the pointer minus the press, in
    // document pixels; otherwise 0.
    double dragDeltaX() const;
    double dragDeltaY() const;

    // ---- Picking and the polyline (controller_picking.cpp)

    // The layer with a drawn pixel at the document pixel becomes current:
    // the topmost, skipping drafts when any other has a pixel there. Its
    // material or vector object under the point becomes its current one
    // and the only selected one. A floating move is committed first when
    // the layer changes. 0 when no layer has a pixel there, else the
    // object, child and active-layer refresh.
    TUpdateFlags pickLayerAt(int x, int y);
    // pickLayerAt at the pointer tool's press position.
    TUpdateFlags pickLayerAtPress();
    // The selection holds something and the pixel under the pointer is
    // selected.
    bool isPointerOnSelection() const;
    // -1 when the selection mask stores no tile (every tile uniform), 0 for
    // a pointer outside the mask, else the mask's value under the pointer.
    int selectionValueAtPointer() const;
    // The pointer lies on a pixel of the document.
    bool isPointerInDocument() const;
    // The topmost material of the current layer whose frame holds the
    // pointer, -1 none.
    int materialUnderPointer() const;
    // Whether the eyedropper could pick at the pointer's pixel.
    bool pickColorUnderPointer(bool invert) const;
    // The text tool's hits at the pointer (cursor_choice.h): a text object
    // of a vector layer (with select, its layer becomes current) and a text
    // layer.
    bool findObjectAtPointer(int& layer, int& object, bool select);
    bool findTextLayerAtPointer(int& layer) const;
    // Whether a text-tool click at document pixel (x, y) lands on no text,
    // so a new text starts there: only with the text tool, no key held in
    // the key history, no transform and an editable current layer.
    bool clickTextObject(int x, int y) const;
    // The curve ruler's point under the pointer, -1 none.
    int curveSnapHover() const;
    // The curve ruler becomes the ellipse in the box from the press to the
    // pointer; with checkSize a box whose radii multiply to 9 or less makes
    // none and gives false.
    bool beginEllipseSnapEdit(bool checkSize);
    // The points of the polyline being clicked together committed by the
    // tool chosen (a polygon fill or selection, or the brush stroked along
    // them) and emptied; the view is drawn again. 0 with no point.
    TUpdateFlags commitPolyline();

    // ---- Status texts (status_texts.cpp)

    // Unless a stroke is active: statusText the pointer position,
    // secondStatusText the tool hint.
    void updateStatusText();
    // statusText the drag size of a shape being dragged.
    void infoTextColor();
    // statusText emptied.
    void infoTextPosition();
    // statusText the pointer position, secondStatusText the pixel values
    // under the eyedropper.
    void infoTextSelection();
    // statusText the offset of a move in progress, when one runs.
    void showMoveOffset();

    // ---- Timer (the canvas core, every tick on the GUI thread)

    // The pointer tool's long-press check (stepped says it acted); pen
    // layers still rendering go on (rendered says one did).
    TUpdateFlags onTimer(bool& stepped, bool& rendered);

private:
    TUpdateFlags zoomStepAt(int x, int y, bool in);
    // Whether a key changes what the canvas shows now, and that redraw.
    bool keysRedrawView() const;
    void updateViewForKeys();
    CCanvasView* m_view = nullptr;       // not owned
    CMangaUndo* m_history = nullptr;     // not owned
    CPaintState* m_paintState = nullptr; // not owned
    CPenState* m_penState = nullptr;     // not owned, may be null
    std::unique_ptr<CModifierKeys> m_modifierKeys;
    std::unique_ptr<CStrokeTool> m_strokeTool;
    std::unique_ptr<CPointerTool> m_pointerTool;
    CGuideOverlay m_guideOverlay;
    int32_t m_commandMode = 0;
    TControllerCommand m_pendingCommand;
    CPenWindowHook* m_windowHook = nullptr; // not owned

    // Whether the pen's window position lies over this canvas window; false
    // without a hook or off the GUI thread.
    bool isPenOverCanvas(int x, int y, TNativeWindow& found) const;
};

// ---- Stroke-buffer steps of a stroke's start and end

// Ctrl is as the stroke's pen event had it.
// At the start: the marks of the previous edge-brush stroke are kept only
// while Ctrl continues it; an edge brush at full opacity without opacity by
// pressure keeps its marks for the next stroke when Ctrl is down.
void resetStrokeMarks(CMangaDoc& document, const CBrushInfo& brush, bool ctrl);
// At the end: the marks released (unless kept by Ctrl), the stroke buffers
// cleared, and the layers' effect copies for liquify and erase-through.
void resetStrokeBuffers(CMangaDoc& document, const CBrushInfo& brush, bool ctrl);
// mask: the layer's mask is the edit target; notMask otherwise. Each flag
// is only ever set.
void maskTargetFlags(const CMangaLayer& layer, bool& notMask, bool& mask);

} // namespace vemo
