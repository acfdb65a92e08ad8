// The freehand-stroke half of the canvas controller: strokes of the brush
// group's tools (brush, eraser, dot pen, pattern brush, liquify) into the
// current layer or its mask, and strokes of the selection pen and eraser into
// the current selection.
//
// The controller hands every press and move sample to processSample and the
// release sample to finishStroke. The samples go through the paint state's
// stroke (smoothing), and the paint state's stroke engine draws each newly
// completed piece straight into the target's tile grid, reading the target's
// pixels from before the stroke in the document's shadow grid of the
// target's depth. At the release the undo record is taken from that shadow
// and the shadow is brought up to date; a cancelled stroke is put back from
// it (stroke_commit.cpp).
//
// The target is fixed at the first sample of a stroke: selection-pen mode
// gives the current selection (document coordinates), a layer whose mask is
// being edited gives the mask (document coordinates minus the mask offset),
// anything else the layer's grid of its depth (minus the layer offset).
//
// Everything the tool needs from around it (document, history, paint state,
// keys, the pointer tool, the view) comes through a CStrokeToolHost: the
// controller's host reaches the real objects, and a plain host serves a tool
// driven without a controller (tests, commands that stroke by themselves).
//
// Threads: the tool runs on whichever thread processes the canvas's pen
// events and takes no lock (see CMangaEvent).
#pragma once

#include "brush/dab_renderer.h"
#include "brush/pen_sample.h"
#include "canvas/pen_input.h"
#include "canvas/stroke_snap.h"
#include "canvas/tool_modifiers.h"
#include "core/rect.h"
#include "history/update_flags.h"
#include "image/dirty_grid.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vemo {

class CBrushInfo;
class CCanvasSettings;
class CDocumentLock;
class CMangaDoc;
class CMangaEvent;
class CMangaLayer;
class CMangaSelect;
class CMangaUndo;
class CModifierKeys;
class CPaintState;
class CPenStroke;
class CSnapState;
class CStrokeEngine;

// The sample's x and y minus the offset of the layer's stroke target (the
// mask offset while the mask is edited, else the layer offset); nothing in
// selection-pen mode or without a layer. toDocumentCoords adds it back.
void toTargetCoords(const CCanvasSettings* settings, const CMangaLayer* layer, TPenSample& sample);
void toDocumentCoords(const CCanvasSettings* settings, const CMangaLayer* layer,
                      TPenSample& sample);

// Turns the ray at angle (radians) half a turn when it points away from
// (dx, dy): called with the press point minus a sample, the ray from the
// press then points to the sample's side.
void orientAngleTowards(double dx, double dy, double& angle);

// What the stroke tool reaches around it. This base serves a tool that has
// no controller: the document, history and paint state given, the pointer
// always down, no key held (unless modifier keys are given), no view
// (canvas and screen coordinates coincide, redraws go nowhere). The
// controller's host overrides what it can answer better.
class CStrokeToolHost {
public:
    CStrokeToolHost() = default;
    // None of them is owned; a null paint state means the document's.
    CStrokeToolHost(CMangaDoc* document, CMangaUndo* history, CPaintState* paintState = nullptr);
    virtual ~CStrokeToolHost() = default;
    CStrokeToolHost(const CStrokeToolHost&) = delete;
    CStrokeToolHost& operator=(const CStrokeToolHost&) = delete;

    void setDocument(CMangaDoc* document) { m_document = document; }
    void setHistory(CMangaUndo* history) { m_history = history; }
    void setPaintState(CPaintState* paintState) { m_paintState = paintState; }
    // The controller's key view (not owned); null reads as no key held.
    void setModifierKeys(const CModifierKeys* keys) { m_keys = keys; }

    virtual CMangaDoc* document() const { return m_document; }
    virtual CMangaUndo* history() const { return m_history; }
    virtual CPaintState* paintState() const;
    virtual const CModifierKeys* modifierKeys() const { return m_keys; }

    // The pointer tool: whether its pointer is down, its drag state (1 idle,
    // 2 secondary button, 4 middle button, 0 none) and the point where the
    // guide overlay draws the brush cursor (document coordinates).
    virtual bool isPointerDown() const { return true; }
    virtual int pointerDragState() const { return 1; }
    virtual void setLastStrokePoint(double /*x*/, double /*y*/) {}

    // The controller: its held-keys text and whether the current layer may
    // be edited by the pointer now.
    virtual void setHeldKeysText(const std::wstring& text) { m_heldKeysText = text; }
    const std::wstring& heldKeysText() const { return m_heldKeysText; }
    virtual bool canEditSelection() const;

    // The view: its transform, coordinates, redraws and stroke records.
    virtual bool isTransformActive() const { return false; }
    virtual double viewZoom() const { return 1.0; }
    virtual double viewRotation() const { return 0.0; }
    virtual TPointD canvasToScreen(double x, double y) const { return TPointD{x, y}; }
    // The document point under the view's centre; the document's centre
    // without a view.
    virtual TPointD viewCentreOnCanvas() const;
    // The pointer tool's press position (document coordinates), the
    // reference point of the ruler snaps. False without a pointer tool: the
    // stroke's first sample then serves.
    virtual bool pressPoint(TPointD& /*out*/) const { return false; }
    // Invalidates a document rectangle and redraws it; overlayPass is the
    // final redraw of a stroke (with the overlay), the others skip it.
    virtual void redrawRect(const TRect& /*documentRect*/, bool /*overlayPass*/) {}
    // Drops the document rectangle from the view's cache of composed tiles.
    virtual void invalidateViewCache(const TRect& documentRect);
    // The lock a view's render composes under; the stroke holds its
    // exclusive side while it creates, frees or replaces target tiles. Null
    // without a view.
    virtual CDocumentLock* documentLock() const { return nullptr; }
    // The view's record of the raw samples of the current stroke, and its
    // copy of the last finished stroke (read by the stroke timing report).
    virtual void clearRawSamples() {}
    virtual void addRawSample(const TPenSample& /*sample*/) {}
    virtual void storeLastStroke(const CPenStroke& /*stroke*/) {}

private:
    CMangaDoc* m_document = nullptr;
    CMangaUndo* m_history = nullptr;
    CPaintState* m_paintState = nullptr;
    const CModifierKeys* m_keys = nullptr;
    std::wstring m_heldKeysText;
};

class CStrokeTool {
public:
    // The reasons of strokeBlockReason.
    enum TBlockReason : int {
        kCanStroke = 0,
        kBlockedHidden = 1,
        kBlockedLocked = 2,
        kBlockedPenRendering = 3,
        kBlockedBrushKind = 4,
    };

    // The controller's tool: reaches everything through the controller (not
    // owned), which must outlive the tool.
    explicit CStrokeTool(CMangaEvent* controller);
    // A tool without a controller: everything through the host (not owned),
    // which must outlive the tool.
    explicit CStrokeTool(CStrokeToolHost* host);
    ~CStrokeTool();
    CStrokeTool(const CStrokeTool&) = delete;
    CStrokeTool& operator=(const CStrokeTool&) = delete;

    CMangaEvent* controller() const { return m_controller; }
    CStrokeToolHost* host() const { return m_host; }

    // ---- State (read by the controller, the pointer tool, the canvas core
    // and the canvas window; the controller's reset clears strokeActive)

    bool snapEngaged = false;  // the line snap has taken over the stroke
    double motionVector[2] = {0.0, 0.0}; // pointer velocity; stroke direction once snapped
    TDabColor dabColor;        // colours and factors of the current stroke
    bool strokeActive = false; // a stroke is in progress
    int32_t drawnCount = 0;    // accepted samples whose segments went to the engine
    int32_t lastDrawTime = 0;  // elapsedMs at the start of the last draw pass
    bool slowDraw = false;     // a draw pass of this stroke took more than catchUp.slowPassMs
    // How queued input that draws slowly catches up with the pen: once a
    // pass of the stroke took longer than slowPassMs, a pass that would begin
    // within spacingMs of the last drawn one only collects its samples, and
    // the next pass that draws draws them too. Tests set slowPassMs below 0
    // and spacingMs to its largest value to make every queued pass after the
    // first one wait for the release, whatever the machine's speed.
    struct TCatchUp {
        int64_t slowPassMs = 50;
        uint32_t spacingMs = 99;
    };
    TCatchUp catchUp;
    TPenSample lastSample;     // previous raw sample, target coordinates
    // What configureEngine seeded the random generator with. The first draw
    // pass seeds it again, so that the stroke's random numbers follow from it
    // whatever drew numbers since the press; a pen layer keeps it with the
    // stroke, whose redraws then draw the same numbers.
    uint32_t strokeSeed = 0;
    std::vector<TPenSample> acceptedSamples; // what the smoothing accepted, in order
    CStrokeSnap guideSnap; // the circle or curve ruler's guide of the stroke
    // The message a script brush's last stroke ended with (a failed call, or
    // its time run out, after which the stroke went on without the script);
    // empty after any other stroke. The status line shows it.
    std::wstring scriptMessage;

    bool isStrokeActive() const { return strokeActive; }

    // ---- Samples

    // One press or move sample in document coordinates. Unless force is
    // set it is dropped while the pointer is up; drawNow false only
    // collects it.
    void processSample(const TPenSample& sample, bool force, bool drawNow);
    // The same with the modifier keys and the pen's proximity of the pen
    // event the sample came with (its record): they stay the stroke's until
    // the next event gives others (setEventModifiers, setEventInProximity),
    // and the sample is judged by them, not by the key or pen state at the
    // time it is handled.
    void processSample(const TPenSample& sample, bool force, bool drawNow, const TPenInput& pen);
    void setEventModifiers(const TToolModifiers& modifiers) { m_eventModifiers = modifiers; }
    const TToolModifiers& eventModifiers() const { return m_eventModifiers; }
    void setEventInProximity(bool near) { m_eventInProximity = near; }
    bool eventInProximity() const { return m_eventInProximity; }
    // Samples in target coordinates through the smoothing, then the new
    // segments drawn (when drawNow and the throttle allow).
    void addSamples(const std::vector<TPenSample>& samples, bool drawNow, bool force = false);
    // Back to idle: the stroke, the engine's dirty records and the counters
    // cleared.
    void endStroke();

    // ---- Questions about the current layer and the keys

    // Whether the stroke's brush kind can draw on the target.
    bool canDrawOnLayer() const;
    // 0 when a stroke may start, else a TBlockReason (hidden, locked, pen
    // layer rendering, brush kind).
    int strokeBlockReason() const;
    bool isStrokeAllowed() const { return strokeBlockReason() == kCanStroke; }
    // A snap ruler is on and the brush draws freehand.
    bool isSnapActive() const;
    // No key that changes the stroke is held. When one is, its bracketed
    // names become the controller's held-keys text.
    // Without modifiers the controller's key history answers for every
    // key: the worker's routing question while it is idle. With them (a pen
    // event's own), Space, Alt, Shift and Ctrl come from the set and
    // NonConvert and A from the key history.
    bool keysIdle();
    bool keysIdle(const TToolModifiers& modifiers);
    // Whether pen events may go through the canvas worker's queue.
    bool supportsQueuedInput();
    bool supportsQueuedInput(const TToolModifiers& modifiers);

    // ---- Set-up, shared with the brush shape strokes of the edit commands

    // The stroke's colours and factors from the brush, the paint state and
    // the engine's erase mode (configureEngine runs first).
    void makeDabColor(TDabColor& out, const CBrushInfo& brush, const CPaintState& paint,
                      const CStrokeEngine& engine) const;
    // Kind, erase mode, symmetry and pattern sources of the engine for the
    // current brush and tool; eraserEnd: the pen's eraser end drew the first
    // sample. Always true.
    bool configureEngine(CStrokeEngine& engine, bool eraserEnd);
    // Averaging, smoothing window and curve flag of a new stroke.
    void setupStroke(CPenStroke& stroke) const;

    // ---- Release, commit and cancel (stroke_commit.cpp)

    // The release sample (document coordinates): the stroke is finished,
    // recorded in the history and ended. Every release of an active stroke
    // ends it. Always 0.
    TUpdateFlags finishStroke(const TPenSample& sample);
    // Drops the current stroke and puts its target back; no record.
    void cancelStroke();
    // The records of strokes that change several layers (rectangle in the
    // layer's coordinates). False when the history could not store the
    // record; the layers then hold their pixels from before the stroke.
    [[nodiscard]] bool commitBrushes(CMangaLayer* layer, const TRect& rect);
    [[nodiscard]] bool commitLiquify(CMangaLayer* layer, const TRect& rect);
    // One stroke of the current brush along the samples (document
    // coordinates, pressure set), drawn exactly as given (no smoothing, snap
    // or release flush, the dab steps restarting at every sample) into the
    // current layer of 64, 32, 8 or 1 bits, or its mask while that is
    // edited, and recorded under the name. The target's working copy is
    // taken from it afresh first, so the record holds exactly the pixels
    // from before. False, nothing drawn or recorded, while a stroke is in
    // progress, when no stroke may start on the target (selection-pen mode,
    // erase-through and liquify brushes included), when nothing was drawn or
    // when the record could not be stored.
    [[nodiscard]] bool strokeShape(const std::vector<TPenSample>& samples,
                                   const std::string& name);
    // Compacts the layer's tiles that the rectangle (layer coordinates)
    // touches and copies them into the document's shadow of the layer's
    // depth.
    void syncLayerShadow(CMangaLayer* layer, const TRect& rect);

    // ---- Ruler snapping of samples (target coordinates)

    // Snaps the sample onto the active ruler.
    void snapSample(TPenSample& sample);
    // Chooses the ruler line of a line snap from the stroke drawn so far,
    // moves every sample onto it and draws the stroke again.
    void engageSnap();

    // The point snaps of the line rulers, document coordinates, about the
    // stroke's reference point (the press).
    void snapPointAxis(double x, double y, double& outX, double& outY) const;
    void snapPointGrid(double x, double y, double& outX, double& outY) const;
    void snapPointAngle(double x, double y, double& outX, double& outY) const;
    void snapPointPerspective(double x, double y, double& outX, double& outY) const;
    // The matching point snap applied to every accepted sample of the
    // stroke; the sample count.
    int resnapStrokeAxis(CPenStroke& stroke);
    int resnapStrokeGrid(CPenStroke& stroke);
    int resnapStrokeAngle(CPenStroke& stroke);
    int resnapStrokePerspective(CPenStroke& stroke);
    // The index of the curve ruler's painted point nearest the snap state's
    // pointer, within 100 interface pixels; -1 when none or while the ruler
    // is being set.
    int curvePointAtPointer() const;
    // The stroke's reference point of the ruler snaps (document coordinates).
    const TPointD& snapOrigin() const { return m_snapOrigin; }

private:
    // What a stroke draws into, fixed at its first sample.
    enum class TTargetKind { none, selection, mask, layer };
    struct TTarget {
        TTargetKind kind = TTargetKind::none;
        CMangaLayer* layer = nullptr;     // the current layer (also for the selection)
        int layerIndex = -1;
        CMangaSelect* selection = nullptr;
        int selectionIndex = -1;
        int offsetX = 0; // target = document - offset
        int offsetY = 0;
    };

    CMangaDoc* document() const;
    CPaintState* paintState() const;
    CMangaLayer* currentLayer() const;
    const CCanvasSettings* canvasSettings() const;
    bool isSelectionPenMode() const;
    bool isZDown() const;
    // The stroke's target as it is now (the same rules as at the first
    // sample); kind none when there is nothing to draw into.
    TTarget currentTarget() const;
    // The target of the running stroke: currentTarget while the current
    // layer is still the one the stroke began on, else kind none.
    TTarget strokeTarget() const;
    // Brings the shadow grids and the stroke buffers to the target's sizes
    // and, for a layer target, to the layer (first sample of a stroke).
    void prepareShadows(const TTarget& target);
    using TPointSnap = void (CStrokeTool::*)(double, double, double&, double&) const;
    int resnapStroke(CPenStroke& stroke, TPointSnap snap);
    // The point snap of a line ruler's kind; null for the other kinds.
    static TPointSnap lineSnap(int kind);
    // The 3D object nearest the view's centre into the perspective slots,
    // with the vanishing point or fixed angle that runs most nearly along
    // the stroke.
    void choosePerspectiveLine(CSnapState& snap, const TPointD& last);
    // The draw of one pass into the target; true when it touched something.
    // wholeShape draws every sample of the stroke at once, sample-aligned.
    bool drawPass(const TTarget& target, int from, bool wholeShape = false);
    // Levels of the touched rectangle (target coordinates) of a layer
    // target; the canvas rectangles to redraw are appended.
    void updateLayerRegion(const TTarget& target, const TRect& touched, const CDirtyGrid& cells,
                           bool eraseThrough, std::vector<TRect>& redraws);

    // Holds the exclusive side of the host's document lock, when it has
    // one, while target tiles are created, freed or replaced. Redraws run
    // after it is released.
    class CTileChangeScope {
    public:
        explicit CTileChangeScope(const CStrokeToolHost* host);
        ~CTileChangeScope();
        CTileChangeScope(const CTileChangeScope&) = delete;
        CTileChangeScope& operator=(const CTileChangeScope&) = delete;

    private:
        CDocumentLock* m_lock;
    };
    // Binds the engine to the target grid and its shadow.
    void bindTarget(const TTarget& target);

    // stroke_commit.cpp
    // The record of the touched rectangle (target coordinates) for the
    // target. False when the history could not store it; the target is then
    // back to its shadow inside the rectangle.
    [[nodiscard]] bool recordTarget(const TTarget& target, const TRect& rect,
                                    const CDirtyGrid& cells, const std::string& name);
    [[nodiscard]] bool recordLayer(const TTarget& target, const TRect& rect,
                                   const CDirtyGrid& cells, const std::string& name);
    // The pressure post-processing redraw of a layer target; rect in and out.
    [[nodiscard]] bool redrawWithPostProcessing(const TTarget& target, TRect& rect,
                                                const std::string& name);
    // A pen layer's pixels are a render of its strokes: the stroke just
    // drawn joins the layer's list, and its area (rect and cells, layer
    // pixels) is drawn again the way the render draws it, over the shadow,
    // so that what stays on the layer is what every later render gives. rect
    // grows by the redrawn cells. The caller holds the tile change scope.
    void addPenLayerStroke(const TTarget& target, TRect& rect, const CDirtyGrid& cells);
    // Puts the target back to its shadow inside the rectangle (target
    // coordinates) and refreshes its levels.
    void restoreTarget(const TTarget& target, const TRect& rect);
    // Every layer a multi-layer stroke reached (its dirty cells) back from
    // its saved copies over rect (target pixels), and the copies dropped.
    void restoreEveryLayerReached(const TTarget& target, const TRect& rect);
    // The script brush's final call at the release; the engine keeps what
    // it drew in its dirty rectangle and cells.
    void runScriptFinish(const TTarget& target);
    // keysIdle with the keys given; supportsQueuedInput with its answer.
    bool keysIdleWith(const TToolModifiers& modifiers, bool nonConvert, bool aKey);
    bool queuedInputWith(bool keysIdle);

    CMangaEvent* m_controller = nullptr; // not owned
    std::unique_ptr<CStrokeToolHost> m_ownHost; // the controller's host
    CStrokeToolHost* m_host = nullptr;   // m_ownHost or the caller's
    // The stroke's target as fixed at its first sample.
    TTargetKind m_targetKind = TTargetKind::none;
    int m_targetLayerId = -1;
    TPointD m_snapOrigin; // the press, document coordinates
    TToolModifiers m_eventModifiers; // of the pen event being handled
    bool m_eventInProximity = false;  // the same event's pen was near the tablet
};

} // namespace vemo
