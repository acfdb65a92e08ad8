// The half of the canvas controller that receives every pointer event that
// is not a freehand stroke sample, and decides by tool what happens: it owns
// the press and pointer positions, the pair of recent samples and the flags
// of the drag modes.
//
// It carries the state and the routing that the controller and the stroke
// tool rely on: a press, drag and release with a stroke tool send their
// samples to the controller's stroke road, positions follow the pointer, the
// pointer-down flag and drag state follow the button. Every other tool
// family is a CCanvasTool (canvas/canvas_tool.h): the press begins the tool
// the tool state names, drags move it, the release ends it, and a tool
// changed under a running drag cancels it, so the drag leaves no half edit.
// The families built so far are the selection and fill shapes and lassos,
// the eyedropper, the bucket, the gradation, the frame division, the move
// tool, the view navigation and the path tools on vector layers, pen layers
// and the materials of raster layers. After each press, hover, drag and
// release it shows the guide of the tool and the held keys (refreshGuides).
//
// Runs on whichever thread processes the canvas's pen events (the GUI thread
// or the canvas worker) and takes no lock; the worker reads isPointerDown
// between events.
#pragma once

#include "brush/pen_sample.h"
#include "canvas/brush_place_tool.h"
#include "canvas/bucket_tool.h"
#include "canvas/canvas_tool.h"
#include "canvas/eyedropper_tool.h"
#include "canvas/lasso_tools.h"
#include "canvas/line_tools.h"
#include "canvas/material_edit_tool.h"
#include "canvas/move_tool.h"
#include "canvas/navigation_tool.h"
#include "canvas/pen_input.h"
#include "canvas/polygon_tools.h"
#include "canvas/shape_tools.h"
#include "core/rect.h"
#include "history/update_flags.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace vemo {

class CMangaEvent;
class CPenStrokeEditTool;
class CToolState;
class CVectorEditTool;

// The selection of the current vector layer's objects by a box (document
// pixels, width and height may be negative) or, for a zero box, by a click;
// mode 0 replace, 1 add, 2 toggle. True when anything changed.
using TObjectSelectCommit = std::function<bool(int x, int y, int w, int h, int mode)>;

// The button of a pointer event (the kind of press, drag and release, and of
// the controller's pointer events): the secondary button erases.
enum TPointerButton : int32_t {
    kButtonNone = 0,
    kButtonPrimary = 1,
    kButtonSecondary = 2,
    kButtonMiddle = 4,
};

// The two most recent pen samples the pointer tool saw (window pixels).
struct TSamplePair {
    TPenSample current;
    TPenSample previous;

    // Both samples cleared.
    void clear();
    // Both samples' x, y and pressure set to the values (the press).
    void setBoth(double x, double y, double pressure);
    // The values replaced by their mean with the two stored samples.
    void average3(double& x, double& y, double& pressure) const;
    // Distance from the current sample to (x, y); 0 unless positive.
    double distanceTo(double x, double y) const;
    // previous := current; then the current sample's x, y and pressure (its
    // other fields keep their values).
    void push(double x, double y, double pressure);
};

class CPointerTool {
public:
    // The controller is not owned and outlives the tool.
    explicit CPointerTool(CMangaEvent* controller);
    ~CPointerTool();
    CPointerTool(const CPointerTool&) = delete;
    CPointerTool& operator=(const CPointerTool&) = delete;

    CMangaEvent* controller() const { return m_controller; }

    // ---- Entry points. Positions are window pixels of the view; kind is
    // the button: 1 primary, 2 secondary, 4 middle.

    // The pen record is the window's (position in window pixels); the
    // tools decide from its keys and the stroke takes its angles and time.
    TUpdateFlags press(int kind, const TPenInput& pen);
    // Every move, pressed or not; flag is ignored. Always 0.
    TUpdateFlags hover(double x, double y, bool flag, const TToolModifiers& modifiers);
    // After the hover, while exactly one pointer is down.
    TUpdateFlags drag(int kind, const TPenInput& pen);
    TUpdateFlags release(int kind, const TPenInput& pen);
    TUpdateFlags doubleClick(const TToolModifiers& modifiers);
    // The controller's 100 ms timer: a press held 500 ms or more on a tool
    // with pending polyline points (or a ruler being set) acts as a double
    // click, once per press.
    TUpdateFlags checkLongPress();
    // Focus loss or Escape: ends drag edits without records.
    void cancelDrag();
    // A floating layer move committed or thrown away.
    TUpdateFlags commitFloating();
    TUpdateFlags cancelFloating();
    // True when an overlay panel of the view at the point took the click.
    bool clickOverlayPanel(double x, double y);
    // Lets a snap ruler's handle take a press; `taken` says it did. While
    // a ruler is being set, presses place its points (pointer_snap.cpp).
    // The modifiers are the press's.
    void snapPress(int kind, TUpdateFlags& flags, bool& taken, const TToolModifiers& modifiers);
    // The snap ruler's part of a hover: turning, moving and shaping the
    // ruler being set, and the drags of the curve ruler's panel. True when
    // the hover ends there.
    bool snapHover(const TToolModifiers& modifiers);
    // A canvas position as the shape, selection and gradation tools take
    // it: the grid point while the grid snap is on and the grid shows, else
    // the position itself.
    TPointD snappedToGrid(const TPointD& canvas) const;
    // The end of the curve ruler's drags and of an ellipse setting.
    void snapRelease(TUpdateFlags& flags, const TToolModifiers& modifiers);
    // A double click ends the setting of a curve ruler.
    void snapDoubleClick(TUpdateFlags& flags, const TToolModifiers& modifiers);
    // The press position: window, canvas, grid-snapped canvas and its
    // window point.
    void updatePointer(double x, double y);
    // The zoom anchor := the pointer's window position.
    void anchorZoomAtPointer();
    // The guide for the tool, the held keys and the drag as they stand now
    // (none when nothing calls for one); kind is the button of the event,
    // 0 for a move without one. The controller's keys call it too.
    void refreshGuides(int kind, const TToolModifiers& modifiers);

    // ---- Tool families

    // The tool family that handles the tool, or null for the tools still
    // handled by the pointer tool itself.
    CCanvasTool* toolFor(const CToolState& tools) const;
    // The same for a press with these modifiers: Alt alone, or with Shift
    // for the other pick source, stands for the eyedropper while it is held
    // (but sets the pattern origin of the pattern brush), and the tool
    // chosen comes back when the keys are released.
    CCanvasTool* toolFor(const CToolState& tools, const TToolModifiers& modifiers) const;
    // The tool that the held keys stand for in place of the one chosen,
    // whatever its family (brushes included): the view navigation of the
    // Space, NonConvert and zoom keys, and the Alt eyedropper. Null when
    // the keys stand for none.
    CCanvasTool* temporaryTool(const CToolState& tools, const TToolModifiers& modifiers) const;
    CNavigationTool& navigation() { return *m_navigation; }
    // The tool whose drag runs, or null.
    CCanvasTool* activeTool() const { return m_activeTool; }
    // Where finished selection and fill shapes go (the engine's selection
    // and fill commands); until one is set they commit nothing.
    void setShapeCommit(TShapeCommit commit) { m_shapeCommit = std::move(commit); }
    // The bucket's area fill (the engine's bucket command); until one is set
    // the bucket fills nothing.
    void setBucketFill(TBucketFill fill) { m_bucketFill = std::move(fill); }
    CBucketTool& bucket() { return *m_bucket; }
    // The gradation and frame-division commands; until set, nothing is drawn.
    void setGradationCommit(TGradationCommit commit) { m_gradationCommit = std::move(commit); }
    void setDivideCommit(TDivideCommit commit) { m_divideCommit = std::move(commit); }
    // Where finished lasso outlines go; until set they commit nothing.
    void setLassoCommit(TLassoCommit commit) { m_lassoCommit = std::move(commit); }
    // The magic wand's selection and the selection move's commit; until set
    // they select and move nothing.
    void setWandCommit(TWandCommit commit) { m_wandCommit = std::move(commit); }
    void setSelectionMoveCommit(TSelectionMoveCommit commit)
    {
        m_selectionMoveCommit = std::move(commit);
    }
    // The polygon of the polygon tool chosen closed and committed (a double
    // click, a long press, Enter); 0 when no polygon tool is chosen.
    TUpdateFlags finishPolygon();
    // The points the polygon tools and the brush's corner shapes collected,
    // committed by the tool chosen (the polygon fill or selection, or the
    // brush stroked along them) and emptied: the controller's
    // commitPolyline. 0 when nothing was committed.
    TUpdateFlags finishPolyline();
    // The brush strokes placed by clicks (the Shift line and the corner
    // shapes); until set they draw nothing.
    void setBrushShapeCommit(TBrushShapeCommit commit) { m_brushShapeCommit = std::move(commit); }
    // The transform commit of the move tool's release; until set a move
    // tool's transform runs until Enter.
    void setTransformCommit(TTransformCommit commit) { m_transformCommit = std::move(commit); }
    // The layer move of the move tool's drags; until set they move nothing.
    // The path tools' object moves commit through the same hooks.
    void setLayerMoveHooks(TLayerMoveHooks hooks) { m_layerMoveHooks = std::move(hooks); }
    // The path tools' box selection of objects; until set it selects nothing.
    void setObjectSelectCommit(TObjectSelectCommit commit)
    {
        m_objectSelectCommit = std::move(commit);
    }
    // The material bar's raise, lower and delete; until set they do nothing.
    void setMaterialOrderCommit(TMaterialOrderCommit commit)
    {
        m_materialOrderCommit = std::move(commit);
    }
    // The path tools on vector layers, on pen layers and on the materials
    // of raster layers.
    CVectorEditTool& vectorEdit();
    CPenStrokeEditTool& penStrokeEdit();
    CMaterialEditTool& materialEdit();

    // ---- Resets (the controller's resetState and resetPointerTool)

    // Pressed, pointer-down, pen-contact, long-press, selection-move,
    // double-click and pattern-origin flags cleared; drag state 1.
    void resetDrag();
    // Navigation, material, pen-stroke and brush-size drag modes ended;
    // hovered strokes and the dragged handle -1. A floating move is left
    // to its commit or cancel.
    void resetEdits();

    // ---- State others read

    bool isPressed() const { return m_pressed; }
    bool isPointerDown() const { return m_pointerDown; }
    void setPointerDown(bool down) { m_pointerDown = down; }
    // The button of the press that started the drag; primary while idle.
    int dragState() const { return m_dragState; }
    bool penContact() const { return m_penContact; }
    // Pen contact from the pointer-message input; setting it restarts the
    // long-press clock.
    void setPenContact(bool contact);
    // 0 none, 1 scroll (hand), 2 rotate.
    int navigationMode() const;
    bool isNotNavigating() const { return navigationMode() == 0; }
    // The pen-layer stroke under the pointer, -1 none.
    int hoveredPenStroke() const { return hoveredStroke; }
    // The move tool drags the current layer (and the other moving ones).
    bool isLayerMoveDragging() const;
    TSamplePair& samples() { return m_samples; }
    const TSamplePair& samples() const { return m_samples; }
    // Where the stroke tool last drew (document pixels): the start of the
    // straight-line preview.
    void setLastStrokePoint(double x, double y)
    {
        lastStrokePoint = TPointD(x, y);
        m_hasLastStrokePoint = true;
    }
    // False until a stroke or a Shift click gave the line a start.
    bool hasLastStrokePoint() const { return m_hasLastStrokePoint; }

    // ---- Positions (doubles; "screen" are window pixels of the view,
    // "canvas" document pixels)

    TPointD pointerScreen;
    TPointD pointerCanvas;
    TPointD previousPointerScreen;
    TPointD hoverDelta; // screen motion of the last hover
    TPointD snappedPointer; // canvas, snapped to the grid where the snap asks
    TPointD snappedPointerScreen;
    TPointD pressScreen;
    TPointD pressCanvas;
    TPointD snappedPress;
    TPointD snappedPressScreen;
    TPointD zoomAnchor;     // screen
    TPointD lastNavigation; // screen
    TPointD lastStrokePoint; // canvas

    // ---- Times (elapsedMs, low 32 bits; compared by unsigned difference)

    uint32_t lastEventMs = 0; // last press, release or pen contact
    uint32_t pressMs = 0;     // press that started the drag; 0 after release

    // ---- Per-press flags

    bool longPressFired = false;
    bool doubleClickPending = false; // the next press consumes it
    bool spaceAtPress = false;
    bool polylineAtPress = false; // the controller held polyline points at the press

    // ---- Drag modes, each owned by one tool

    bool floatingMove = false;  // move tool: a floating layer move runs
    bool selectionMove = false; // a selection move drag runs
    bool handMode = false;      // navigation by scroll
    bool rotateMode = false;    // navigation by rotation
    bool zoomDragStarted = false;
    bool zoomClickSuppressed = false;
    bool bucketSuppressed = false; // a second pointer came down: no bucket fill
    bool brushSizeDrag = false;
    bool brushSizeChanged = false;
    double brushSizeLastX = 0.0;
    uint32_t rotateResetMs = 0;
    uint32_t lastNavigationMs = 0;
    bool patternOriginSet = false; // the pattern brush's source is set, its press to come
    int32_t patternSourceX = 0;    // canvas, whole pixels
    int32_t patternSourceY = 0;
    bool materialMove = false;
    bool materialRotate = false;
    bool penStrokeMove = false;
    TPointD penStrokeMoveTotal;
    int32_t hoveredStroke = -1;
    int32_t previousHoveredStroke = -1;
    int32_t draggedBoxHandle = -1;

private:
    // The controller's status texts after a hover move and after a drag
    // step of the active tool.
    void refreshHoverStatus();
    void refreshDragStatus();
    // The tools that draw with the stroke tool: the brush group, or any tool
    // while the selection pen paints.
    bool isStrokeTool() const;
    // The freehand smoothing of a drag sample (window pixels).
    void smoothDragSample(double& x, double& y, double& pressure) const;
    // The record a tool receives for an event at window pixels (x, y).
    TToolEvent toolEvent(int kind, double x, double y, double pressure,
                         const TToolModifiers& modifiers) const;
    // After a tool's call that edited the document (its flags say so): the
    // view drawn again. The flags pass through.
    TUpdateFlags redrawAfterEdit(TUpdateFlags flags);
    // The polygon tool the tool state names, or null.
    CPolygonTool* polygonTool() const;
    // The brush's clicks that place strokes, for the held keys and the
    // draw mode now; null when a press of the brush draws freehand.
    CCanvasTool* brushPlacing() const;
    // The brush draws one of its corner shapes (polyline, polygon, curve).
    bool brushCornersChosen() const;
    // A press of the pattern brush after its source was set: the source's
    // offset from the press goes to the brush.
    TUpdateFlags takePatternDestination(const TToolModifiers& modifiers);
    // The running drag's tool, unless the tool state has named another one
    // meanwhile: then that drag is cancelled and null returned.
    CCanvasTool* continuingTool();
    void cancelActiveTool();

    CMangaEvent* m_controller = nullptr; // not owned
    bool m_pressed = false;
    bool m_pointerDown = false;
    int32_t m_dragState = kButtonPrimary;
    bool m_penContact = false;
    TSamplePair m_samples;
    TShapeCommit m_shapeCommit;
    std::unique_ptr<CShapeTool> m_shapeTools[5]; // by TShapeKind
    std::unique_ptr<CEyedropperTool> m_eyedropper;
    TBucketFill m_bucketFill;
    std::unique_ptr<CBucketTool> m_bucket;
    TGradationCommit m_gradationCommit;
    std::unique_ptr<CGradationTool> m_gradation;
    TDivideCommit m_divideCommit;
    std::unique_ptr<CDivideTool> m_divide;
    TLassoCommit m_lassoCommit;
    std::unique_ptr<CLassoTool> m_selectLasso;
    std::unique_ptr<CLassoTool> m_fillLasso;
    TTransformCommit m_transformCommit;
    TLayerMoveHooks m_layerMoveHooks;
    std::unique_ptr<CMoveTool> m_moveTool;
    TObjectSelectCommit m_objectSelectCommit;
    std::unique_ptr<CVectorEditTool> m_vectorEdit;
    std::unique_ptr<CPenStrokeEditTool> m_penStrokeEdit;
    TMaterialOrderCommit m_materialOrderCommit;
    std::unique_ptr<CMaterialEditTool> m_materialEdit;
    std::unique_ptr<CNavigationTool> m_navigation;
    std::unique_ptr<CPolygonTool> m_selectPolygon;
    std::unique_ptr<CPolygonTool> m_fillPolygon;
    TWandCommit m_wandCommit;
    std::unique_ptr<CWandTool> m_wand;
    TSelectionMoveCommit m_selectionMoveCommit;
    std::unique_ptr<CSelectionMoveTool> m_selectionMove;
    TBrushShapeCommit m_brushShapeCommit;
    std::unique_ptr<CBrushPlaceTool> m_brushPlace;
    std::unique_ptr<CLayerPickTool> m_layerPick;
    bool m_hasLastStrokePoint = false;
    // The tool the tool state named at the press; the active tool is it or
    // the selection move it handed the press to.
    CCanvasTool* m_activeOwner = nullptr;
    CCanvasTool* m_activeTool = nullptr;         // one of the families above
    TToolModifiers m_activeModifiers;            // of the press that chose it
};

} // namespace vemo
