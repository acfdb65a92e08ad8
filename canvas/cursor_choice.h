// Which cursor the canvas shows: a small code that says what a click would
// do where the pointer is, and which cursor the window shows for it.
//
// The choice is one ordered evaluation (cursorCodeFor) over a record of
// plain facts (TCursorInputs): the tool, the keys held, the brush, the
// current layer, the snap ruler, the transform box and what lies under the
// pointer. Each stage may replace what an earlier one chose, so a later
// stage wins: the keys that stand for another tool beat the tool, an
// overlay panel beats the keys, a filter preview refuses everything but the
// hand. cursorInputsOf gathers the record from a controller; the evaluation
// itself reads nothing else, so a table of records tests every stage.
//
// Neither has side effects. Both run where the controller runs (the GUI
// thread asks on every pointer move and refresh).
#pragma once

#include "_manga/tool_state.h"

#include <cstdint>

namespace vemo {

class CMangaEvent;

// The cursor codes. The window keeps one cursor per code (canvas window
// side); codes without a picture of their own show the arrow.
enum TCursorCode : int32_t {
    kCodeArrow = 0,        // nothing to do here, an overlay panel, a ruler panel button
    kCodeRefused = 1,      // the action is refused here
    kCodeErase = 3,        // erasing brush, the pen's eraser end, right-button stroke
    kCodeMove = 4,         // something under the pointer can be moved
    kCodeRotate = 5,       // turning: the box's outside, the ruler panel's turn button
    kCodeNewText = 6,      // a click starts a new text
    kCodeDivide = 7,       // comic frame division
    kCodeBucket = 8,       // bucket fill
    kCodePick = 9,         // the eyedropper can pick here
    kCodeLineView = 10,    // view sub-tool 5
    kCodeGradation = 11,   // gradation
    kCodeFillShape = 12,   // fill shapes; Alt+Ctrl outside the path tools
    kCodeBrush = 13,       // brush, selection pen
    kCodeStraight = 14,    // brush along a straight line (Shift, a draw mode, Z)
    kCodeSnapped = 15,     // brush bent by a snap ruler
    kCodePaintsNothing = 16, // the brush would leave nothing here
    kCodeHand = 17,        // pan
    kCodeTurnView = 18,    // rotate the view
    kCodeZoomIn = 19,
    kCodeZoomOut = 20,
    kCodeSelectRect = 21,  // + 2, 3, 4 for add, subtract, intersect (22 is taken)
    kCodeSelectionMove = 22, // a drag moves the selection
    kCodeSelectWand = 26,  // + 1, 2, 3 for add, subtract, intersect
    kCodeSelectLasso = 30,
    kCodeSelectPolygon = 34,
    kCodeSelectEllipse = 38,
    kCodeRestoreBrush = 42,    // brush kind 16
    kCodeRestoreBrushAlt = 43, // the same with Alt
    kCodePatternBrush = 44,    // brush kind 17
    kCodeMoveLayers = 45,      // a folder, or several layers, move together
    kCodeMoveSelected = 46,    // the move tool over selected pixels
    kCodeMoveSelectedCtrl = 47,
    kCodePath = 48,
    kCodeSizeAll = 49,         // a corner or box handle
    kCodePathShift = 50,
    kCodePathCtrl = 51,
    kCodeCurvePointAltCtrl = 52,
    kCodeSizeHorizontal = 53,  // a left or right edge handle
    kCodeSizeVertical = 54,    // a top or bottom edge handle
    kCodePointHandle = 55,     // a point; its direction from the vector hit record
    kCodeAddAnchor = 56,
    kCodeRemoveVertex = 57,
    kCodePickLayer = 58,       // A held: a click picks a layer
};

// The codes for which the window's navigation cursor is up (17 to 20).
constexpr bool isNavigationCursor(int code) { return code >= kCodeHand && code <= kCodeZoomOut; }

// What the curve ruler's panel has under the pointer.
enum TCurvePanelPart : int32_t {
    kCurvePanelNone = 0,    // outside the panel
    kCurvePanelRotate = 1,  // the turn button
    kCurvePanelButton = 2,  // the close or a flip button
    kCurvePanelTitle = 3,   // the title bar right of the buttons: a drag moves the ruler
    kCurvePanelOther = 4,   // elsewhere inside the panel
};

// Everything the choice reads. Facts about the pointer are for its hover
// position; cursorInputsOf fills those a stage can reach for the tool and
// keys at hand and leaves the others at their defaults.
struct TCursorInputs {
    bool hasLayer = false; // the document has a current layer (else: arrow)
    CToolState tools;

    // Keys, as exact held sets of the controller's key record.
    int heldKeyMode = 0;   // the controller's held-key mode (8: Shift line)
    bool altOnly = false;
    bool altShift = false;
    bool altCtrl = false;
    bool zOnly = false;
    bool aOnly = false;
    bool spaceOnly = false;
    bool spaceCtrl = false;
    bool spaceCtrlAlt = false;
    bool rotateKeys = false;
    bool ctrlHeld = false;         // Ctrl among the held keys
    bool shiftOrCtrlChord = false; // exactly Shift, Ctrl or both, or the tool override
    int combineMode = 0;           // selections: 0 new, 1 add, 2 subtract, 3 intersect
    bool temporaryHand = false;    // the pointer tool's hand for held keys
    bool temporaryRotation = false;

    // Brush, paint state and canvas settings.
    bool brushErases = false;
    bool brushErasesThrough = false;
    int brushKind = 0;
    int drawMode = 0; // the paint state's draw mode, 0 freehand
    bool penEraserEnd = false;
    bool selectionPenMode = false;
    bool selectionErase = false;
    bool bucketRefusesBlack = false;
    bool rightButtonPick = false; // the right-button eyedropper option

    // The current layer.
    bool layerRaster = false;
    bool layerVector = false;
    bool layerFolder = false;
    bool layerPen = false;
    bool layerPixelsEdited = true; // the layer's pixels, not its mask, are edited
    bool maskEdited = false;       // an enabled mask is being edited
    bool penRendering = false;
    bool layerLocked = false;
    bool layerTransformable = true; // the layer has something the move tool can move
    int flaggedLayers = 0;         // layers selected in the layer list
    bool hasSelectedObjects = false; // vector objects selected on the layer
    bool divideTarget = false;     // the division has a frame to divide
    bool canEditCurrentLayer = false;
    bool shapeToolEditable = false;
    bool canEditSelection = false;
    bool canEditText = false;      // the layer of the text found (or the current one)
    bool strokeRefused = false;    // the stroke tool would refuse a stroke

    // Snap ruler.
    int snapKind = 0;
    bool settingPoints = false;
    bool curvePointInReach = false; // the stroke tool has a curve point in reach
    int curvePanel = kCurvePanelNone;
    bool curvePointHovered = false; // Ctrl over a curve point: a drag moves it
    bool overStretchHandle = false;

    // Under the pointer.
    bool rightButtonDown = false;
    bool polylineEmpty = true;
    bool pointerInDocument = false;
    bool outsideSelection = false;  // a selection with stored tiles reads 0 here
    bool transparentProtected = false; // protected alpha and a transparent pixel here
    bool onSelection = false;       // a selected pixel lies here
    bool blackPixel = false;        // the merged image is black here
    bool canPick = false;           // an eyedropper pick is possible here
    bool textFound = false;         // a text object or text layer lies here
    int pathCode = 0;               // the path tools' code for what lies here
    bool overOverlayPanel = false;

    // The transform box.
    bool transformActive = false;
    int transformMode = 0;     // CTransformState's mode
    bool meshLocked = false;   // only the mesh's points may be dragged
    int transformHover = -1;   // -1 nothing, 0 a handle, 1 inside, 2 outside
    int transformHandle = -1;

    bool filterPreview = false; // the controller's command mode 1
};

// The cursor code for the record.
int32_t cursorCodeFor(const TCursorInputs& in);

// The record as the controller stands now.
TCursorInputs cursorInputsOf(const CMangaEvent& controller);

// The text tool's hit tests at the pointer (false unless the tool is text,
// no transform runs and neither Space nor NonConvert is held). A text
// object: the first visible one of the visible, unlocked vector layers
// from the top down; layer := its layer. A text layer: the current one when
// it is a visible, unlocked text layer holding the pointer, else the first
// such from the bottom up.
bool findTextObjectAtPointer(const CMangaEvent& controller, int& layer);
bool findTextLayerAtPointer(const CMangaEvent& controller, int& layer);

// The curve ruler's point under the pointer that a Ctrl drag would move,
// -1 none: the nearest closer than 8 window pixels, only for an open curve
// that is not being set.
int curveSnapHover(const CMangaEvent& controller);

} // namespace vemo
