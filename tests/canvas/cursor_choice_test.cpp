// The cursor the canvas chooses: every stage of the ordered choice over a
// table of plain records, then the records a real controller gathers for the
// painter's everyday situations (a brush outside the selection, the
// selection tools' keys, a held Space, a filter preview, text under the
// pointer, the transform box's handles).
#include "canvas/cursor_choice.h"

#include "_manga/canvas_settings.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "canvas/guide_overlay.h"
#include "canvas/tool_rig.h"
#include "canvas/transform_state.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

using namespace vemo;
using namespace vemo::test;

// A raster layer that may be edited, the pointer inside the document.
TCursorInputs editableRaster()
{
    // A default record plus these flags is an ordinary brush that may paint: rows that set no tool
    // still get the brush's 13. The flags cover what the stages would otherwise refuse on, so a
    // row needs to name only its own difference.
    TCursorInputs in;
    in.hasLayer = true;
    in.layerRaster = true;
    in.canEditSelection = true;
    in.canEditCurrentLayer = true;
    in.shapeToolEditable = true;
    in.canEditText = true;
    in.pointerInDocument = true;
    return in;
}

// One row: a label for the failure message, a change to make to the base record, and the code
// expected after it. The change is a plain function pointer, so a row's lambda cannot capture
// anything.
struct TStageCase {
    const char* what;
    void (*set)(TCursorInputs& in);
    int code;
};

// Each row starts from a fresh editableRaster(), so nothing set by one row reaches the next and
// rows may be reordered freely. EXPECT rather than ASSERT lets the remaining rows run after a
// mismatch, and the label tells which one failed.
void expectCodes(const std::vector<TStageCase>& cases)
{
    for (const TStageCase& c : cases) {
        TCursorInputs in = editableRaster();
        c.set(in);
        EXPECT_EQ(cursorCodeFor(in), c.code) << c.what;
    }
}

// Rows with a single change show what one stage answers; rows with several show which stage wins
// when they compete. Moving a stage in cursorCodeFor should therefore break a combined row even
// while the single ones still pass.
TEST(CursorChoice, TheBrushStagesFollowTheBrushLayerSnapAndPointer)
{
    expectCodes({
        {"brush", [](TCursorInputs& in) { in.tools.setBrush(); }, 13},
        {"erasing brush", [](TCursorInputs& in) { in.brushErases = true; }, 3},
        {"the pen's eraser end", [](TCursorInputs& in) { in.penEraserEnd = true; }, 3},
        {"restore brush", [](TCursorInputs& in) { in.brushKind = 16; }, 42},
        {"restore brush with Alt (no Alt pick for the pattern tool)",
         [](TCursorInputs& in) {
             // Alt with nothing to pick gives 1 for other tools. Sub-tool 3 has to skip that
             // stage, so the brush kind still decides and the answer is 43.
             in.tools.setBrushSub3();
             in.brushKind = 16;
             in.altOnly = true;
         },
         43},
        {"pattern brush", [](TCursorInputs& in) { in.brushKind = 17; }, 44},
        {"selection pen mode", [](TCursorInputs& in) {
             in.tools.setSelectPen();
             in.selectionPenMode = true;
         }, 13},
        {"selection eraser", [](TCursorInputs& in) {
             // The tool is left at the default brush here: the mode flag and the erase flag are
             // enough to give 3, the same code an erasing brush shows.
             in.selectionPenMode = true;
             in.selectionErase = true;
         }, 3},
        {"Z held", [](TCursorInputs& in) { in.zOnly = true; }, 14},
        {"vector layer", [](TCursorInputs& in) {
             in.layerRaster = false;
             in.layerVector = true;
         }, 1},
        {"vector layer, erase-through", [](TCursorInputs& in) {
             // This is the exception to the refusal of layers that are not raster: a brush that
             // erases through is let in and shows the normal 13.
             in.layerRaster = false;
             in.brushErasesThrough = true;
         }, 13},
        {"vector layer, liquify", [](TCursorInputs& in) {
             in.layerRaster = false;
             in.brushKind = 20;
         }, 13},
        {"text layer with its mask edited", [](TCursorInputs& in) {
             // Painting goes to the mask here, so a layer whose own content takes no brush does
             // not refuse it.
             in.layerRaster = false;
             in.maskEdited = true;
         }, 13},
        {"pen layer", [](TCursorInputs& in) {
             in.layerRaster = false;
             in.layerPen = true;
         }, 13},
        {"selection pen on a vector layer", [](TCursorInputs& in) {
             // The selection pen changes the selection and not the layer, so the layer's kind must
             // not turn 13 into 1.
             in.layerRaster = false;
             in.layerVector = true;
             in.selectionPenMode = true;
         }, 13},
        {"right button, no snap", [](TCursorInputs& in) { in.rightButtonDown = true; }, 3},
        {"right button with a ruler", [](TCursorInputs& in) {
             // The right button alone gives 3. An active ruler is asked first and gives 15, so the
             // button does not hide that the stroke will snap.
             in.rightButtonDown = true;
             in.snapKind = 1;
         }, 15},
        {"right button where refused", [](TCursorInputs& in) {
             // The refusal comes before the right button: a layer that takes no brush gives 1, not
             // 3.
             in.rightButtonDown = true;
             in.layerRaster = false;
         }, 1},
        {"snap ruler", [](TCursorInputs& in) { in.snapKind = 4; }, 15},
        {"snap ruler being set", [](TCursorInputs& in) {
             // While the ruler's own points are being placed there is nothing to snap to yet, so
             // 15 falls back to 13.
             in.snapKind = 4;
             in.settingPoints = true;
         }, 13},
        {"pen layer still rendering", [](TCursorInputs& in) { in.penRendering = true; }, 1},
        {"Shift line", [](TCursorInputs& in) { in.heldKeyMode = 8; }, 14},
        {"Shift line on a vector layer", [](TCursorInputs& in) {
             // Erase-through lets a freehand brush onto such a layer, as a row above shows, but
             // not a Shift line. If the line stage relied on the freehand check, this would give
             // 14.
             in.heldKeyMode = 8;
             in.layerRaster = false;
             in.layerVector = true;
             in.brushErasesThrough = true;
         }, 1},
        {"a draw mode", [](TCursorInputs& in) { in.drawMode = 2; }, 14},
        {"a draw mode on a vector layer", [](TCursorInputs& in) {
             // Draw mode 2 gives 14 on a raster layer; the layer check has to come before it for a
             // vector layer to give 1.
             in.drawMode = 2;
             in.layerRaster = false;
             in.layerVector = true;
         }, 1},
        {"outside the selection", [](TCursorInputs& in) { in.outsideSelection = true; }, 16},
        {"outside the selection, selection pen", [](TCursorInputs& in) {
             // The selection pen has to be able to extend the selection beyond its present edge,
             // so being outside it does not give 16 in this mode.
             in.outsideSelection = true;
             in.selectionPenMode = true;
         }, 13},
        {"protected alpha over a transparent pixel",
         [](TCursorInputs& in) { in.transparentProtected = true; }, 16},
        {"the stroke tool refuses", [](TCursorInputs& in) { in.strokeRefused = true; }, 1},
        {"layer not editable", [](TCursorInputs& in) { in.canEditSelection = false; }, 1},
    });
}

// These rows cover tools that each have a stage of their own. Most come as a pair or a group: the
// tool where it can work, then the same tool with one condition taken away, which usually ends in
// 1.
TEST(CursorChoice, TheViewMoveFillAndGradationStages)
{
    expectCodes({
        {"hand", [](TCursorInputs& in) { in.tools.setHand(); }, 17},
        {"temporary hand over a brush", [](TCursorInputs& in) { in.temporaryHand = true; }, 17},
        {"rotate view", [](TCursorInputs& in) { in.tools.setViewSub1(); }, 18},
        {"temporary rotation over a brush", [](TCursorInputs& in) { in.temporaryRotation = true; }, 18},
        // The tools' own stages come later: the rotation keys win in theirs.
        {"temporary rotation over the bucket", [](TCursorInputs& in) {
             in.tools.setBucket();
             in.temporaryRotation = true;
         }, 8},
        {"zoom in", [](TCursorInputs& in) { in.tools.setViewSub3(); }, 19},
        {"zoom out", [](TCursorInputs& in) { in.tools.setViewSub4(); }, 20},
        {"view sub-tool 5", [](TCursorInputs& in) { in.tools.setViewSub5(); }, 10},
        {"eyedropper that can pick", [](TCursorInputs& in) {
             // canPick is off in the base record, so the eyedropper has to be told that there is a
             // colour to take; the next row leaves it off and gets 1.
             in.tools.setSpoit();
             in.canPick = true;
         }, 9},
        {"eyedropper that cannot", [](TCursorInputs& in) { in.tools.setSpoit(); }, 1},
        {"move layer", [](TCursorInputs& in) { in.tools.setMoveLayer(); }, 4},
        {"move a locked layer", [](TCursorInputs& in) {
             in.tools.setMoveLayer();
             in.layerLocked = true;
         }, 1},
        {"move a layer with nothing to move", [](TCursorInputs& in) {
             // The plain move row gets 4 without touching this flag, so it starts out true in
             // TCursorInputs. A layer with nothing to move is refused just like a locked one.
             in.tools.setMoveLayer();
             in.layerTransformable = false;
         }, 1},
        {"move a folder", [](TCursorInputs& in) {
             // A folder shares 45 with the case of two flagged layers: both move more than one
             // plain layer.
             in.tools.setMoveLayer();
             in.layerRaster = false;
             in.layerFolder = true;
         }, 45},
        {"move two layers", [](TCursorInputs& in) {
             in.tools.setMoveLayer();
             in.flaggedLayers = 2;
         }, 45},
        {"move over selected pixels", [](TCursorInputs& in) {
             in.tools.setMoveLayer();
             in.onSelection = true;
         }, 46},
        {"move over selected pixels with Ctrl", [](TCursorInputs& in) {
             // Ctrl matters only together with onSelection here: 46 becomes 47.
             in.tools.setMoveLayer();
             in.onSelection = true;
             in.ctrlHeld = true;
         }, 47},
        {"move sub-tool 1 with selected objects", [](TCursorInputs& in) {
             in.tools.setMoveSub1();
             in.hasSelectedObjects = true;
         }, 5},
        {"move sub-tool 1 without", [](TCursorInputs& in) { in.tools.setMoveSub1(); }, 1},
        {"fill rectangle", [](TCursorInputs& in) { in.tools.setFillShape0(); }, 12},
        {"bucket", [](TCursorInputs& in) { in.tools.setBucket(); }, 8},
        {"bucket on a vector layer", [](TCursorInputs& in) {
             // layerRaster is still true from the base record, so it is layerVector itself that
             // refuses the bucket.
             in.tools.setBucket();
             in.layerVector = true;
         }, 1},
        {"bucket over black", [](TCursorInputs& in) {
             // The refusal needs three things at once: the option on, a black pixel and no Ctrl.
             // The two rows after this one each take away one of them and get 8 back.
             in.tools.setBucket();
             in.bucketRefusesBlack = true;
             in.blackPixel = true;
         }, 1},
        {"bucket over black with Ctrl", [](TCursorInputs& in) {
             in.tools.setBucket();
             in.bucketRefusesBlack = true;
             in.blackPixel = true;
             in.ctrlHeld = true;
         }, 8},
        {"bucket over black, option off", [](TCursorInputs& in) {
             in.tools.setBucket();
             in.blackPixel = true;
         }, 8},
        {"fill shape in a turned view of a vector layer", [](TCursorInputs& in) {
             // The fill shapes are refused through shapeToolEditable, a separate flag from the
             // canEditCurrentLayer used a row below; either one being false is enough for 1.
             in.tools.setFillShape1();
             in.shapeToolEditable = false;
         }, 1},
        {"fill on a layer the document cannot edit", [](TCursorInputs& in) {
             in.tools.setFillShape2();
             in.canEditCurrentLayer = false;
         }, 1},
        {"gradation", [](TCursorInputs& in) { in.tools.setGradation(); }, 11},
        {"gradation on a vector layer", [](TCursorInputs& in) {
             in.tools.setGradation();
             in.layerRaster = false;
             in.layerVector = true;
         }, 1},
        {"gradation on a vector layer's mask", [](TCursorInputs& in) {
             // With layerPixelsEdited off, not being raster no longer refuses the gradation, since
             // the layer's own pixels are not what it would change.
             in.tools.setGradation();
             in.layerRaster = false;
             in.layerPixelsEdited = false;
         }, 11},
    });
}

// The selection tools have one code for each way of combining with the old selection: combineMode
// 0 is new, 1 adds, 2 subtracts and 3 intersects.
TEST(CursorChoice, TheTextPathDivideAndSelectionStages)
{
    expectCodes({
        {"text over empty canvas", [](TCursorInputs& in) { in.tools.setText(); }, 6},
        {"text over a text", [](TCursorInputs& in) {
             in.tools.setText();
             in.textFound = true;
         }, 4},
        {"text on a layer that cannot be edited", [](TCursorInputs& in) {
             in.tools.setText();
             in.canEditText = false;
         }, 1},
        {"path: what the pointer is over", [](TCursorInputs& in) {
             // The path stage passes pathCode through unchanged, so whatever gathers the record
             // decides this cursor. Its default of 0 is what the next row sees.
             in.tools.setPath();
             in.pathCode = 56;
         }, 56},
        {"path over nothing", [](TCursorInputs& in) { in.tools.setPath(); }, 0},
        {"divide a frame", [](TCursorInputs& in) {
             in.tools.setDivide();
             in.divideTarget = true;
         }, 7},
        {"divide without a frame", [](TCursorInputs& in) { in.tools.setDivide(); }, 1},
        {"rectangle new", [](TCursorInputs& in) { in.tools.setSelectShape0(); }, 21},
        {"rectangle add", [](TCursorInputs& in) {
             // The rectangle starts at 21 and then uses 22 + combineMode, giving 23, 24 and 25.
             // Code 22 is left out because it belongs to dragging an existing selection.
             in.tools.setSelectShape0();
             in.combineMode = 1;
         }, 23},
        {"rectangle subtract", [](TCursorInputs& in) {
             in.tools.setSelectShape0();
             in.combineMode = 2;
         }, 24},
        {"rectangle intersect", [](TCursorInputs& in) {
             in.tools.setSelectShape0();
             in.combineMode = 3;
         }, 25},
        {"ellipse new", [](TCursorInputs& in) { in.tools.setSelectShape1(); }, 38},
        {"ellipse intersect", [](TCursorInputs& in) {
             // The ellipse has no such gap: 38 for new, and 38 + 3 = 41 for intersect.
             in.tools.setSelectShape1();
             in.combineMode = 3;
         }, 41},
        {"polygon add", [](TCursorInputs& in) {
             in.tools.setSelectShape2();
             in.combineMode = 1;
         }, 35},
        {"wand intersect", [](TCursorInputs& in) {
             in.tools.setWand();
             in.combineMode = 3;
         }, 29},
        {"wand outside the document", [](TCursorInputs& in) {
             in.tools.setWand();
             in.pointerInDocument = false;
         }, 1},
        {"lasso subtract", [](TCursorInputs& in) {
             in.tools.setLasso();
             in.combineMode = 2;
         }, 32},
        {"over the selection: a drag moves it", [](TCursorInputs& in) {
             // With no combining mode, a press on the selection would move it, so 22 replaces the
             // lasso's own code whichever selection tool is active.
             in.tools.setLasso();
             in.onSelection = true;
         }, 22},
        {"over the selection with Shift: adds", [](TCursorInputs& in) {
             // The held chord turns the drag into an addition, so the tool's code 23 must win over
             // the move cursor even though the pointer is on the selection.
             in.tools.setSelectShape0();
             in.onSelection = true;
             in.combineMode = 1;
             in.shiftOrCtrlChord = true;
         }, 23},
        {"over the selection, selection pen", [](TCursorInputs& in) {
             in.tools.setSelectPen();
             in.selectionPenMode = true;
             in.onSelection = true;
         }, 13},
    });
}

// transformHover says where the pointer is: 0 on a handle, 1 inside the box, 2 outside.
// transformHandle counts only for 0; of the numbers used here 1 is the top edge, 5 the bottom, 7
// the left and 2 a corner.
TEST(CursorChoice, TheTransformBoxDecidesWhileItRuns)
{
    expectCodes({
        {"box: nothing", [](TCursorInputs& in) {
             in.transformActive = true;
             in.canEditSelection = false;
         }, 1},
        {"box: top edge", [](TCursorInputs& in) {
             in.transformActive = true;
             in.transformHover = 0;
             in.transformHandle = 1;
         }, 54},
        {"box: bottom edge", [](TCursorInputs& in) {
             in.transformActive = true;
             in.transformHover = 0;
             in.transformHandle = 5;
         }, 54},
        {"box: left edge", [](TCursorInputs& in) {
             in.transformActive = true;
             in.transformHover = 0;
             in.transformHandle = 7;
         }, 53},
        {"box: a corner", [](TCursorInputs& in) {
             in.transformActive = true;
             in.transformHover = 0;
             in.transformHandle = 2;
         }, 49},
        {"free transform: an edge handle", [](TCursorInputs& in) {
             // In this mode an edge handle moves freely like a corner, so handle 5 gives 49 where
             // the default mode gives 54.
             in.transformActive = true;
             in.transformMode = 1;
             in.transformHover = 0;
             in.transformHandle = 5;
         }, 49},
        {"box: inside, whatever the tool", [](TCursorInputs& in) {
             // Three stages compete: the bucket would give 8, the selection that cannot be edited
             // is set to refuse, and the box gives 4. The box has to win while it runs.
             in.tools.setBucket();
             in.transformActive = true;
             in.transformHover = 1;
             in.canEditSelection = false;
         }, 4},
        {"box: outside", [](TCursorInputs& in) {
             in.transformActive = true;
             in.transformHover = 2;
         }, 5},
        {"locked mesh: inside", [](TCursorInputs& in) {
             // Locking takes away only the drag of the whole mesh, so inside gives 1 instead of 4.
             // The next row shows that single points still answer 49.
             in.transformActive = true;
             in.transformMode = 2;
             in.meshLocked = true;
             in.transformHover = 1;
         }, 1},
        {"locked mesh: a point", [](TCursorInputs& in) {
             in.transformActive = true;
             in.transformMode = 2;
             in.meshLocked = true;
             in.transformHover = 0;
         }, 49},
        {"mesh: outside", [](TCursorInputs& in) {
             in.transformActive = true;
             in.transformMode = 2;
             in.transformHover = 2;
         }, 5},
    });
}

// These stages sit around the tools: held keys, rulers and panels, then the checks that can
// replace an answer already chosen. The combined rows near the end fix the order of those last
// checks.
TEST(CursorChoice, KeysRulersPanelsAndTheLastWord)
{
    expectCodes({
        {"Alt+Ctrl over a brush", [](TCursorInputs& in) { in.altCtrl = true; }, 12},
        {"Alt+Ctrl over the path tools", [](TCursorInputs& in) {
             // The path tools keep their own answer under Alt+Ctrl, so 48 comes through and not
             // the 12 a brush gets.
             in.tools.setPath();
             in.pathCode = 48;
             in.altCtrl = true;
         }, 48},
        {"A picks a layer", [](TCursorInputs& in) { in.aOnly = true; }, 58},
        {"Alt picks", [](TCursorInputs& in) {
             in.tools.setBucket();
             in.altOnly = true;
             in.canPick = true;
         }, 9},
        {"Alt where nothing can be picked", [](TCursorInputs& in) { in.altOnly = true; }, 1},
        {"Alt+Shift picks the other source", [](TCursorInputs& in) {
             in.altShift = true;
             in.canPick = true;
         }, 9},
        {"Alt with the pattern tool", [](TCursorInputs& in) {
             // canPick is false, so a pick stage would give 1 here. Getting 13 shows that Alt is
             // ignored for this sub-tool.
             in.tools.setBrushSub3();
             in.altOnly = true;
         }, 13},
        {"curve ruler out of reach", [](TCursorInputs& in) { in.snapKind = 6; }, 16},
        {"curve ruler in reach", [](TCursorInputs& in) {
             // Snap kind 6 also depends on distance: 15 when a point of the curve is near enough,
             // 16 when it is not. While the points are being set neither applies and the brush's
             // 13 returns.
             in.snapKind = 6;
             in.curvePointInReach = true;
         }, 15},
        {"curve ruler being set", [](TCursorInputs& in) {
             in.snapKind = 6;
             in.settingPoints = true;
         }, 13},
        {"curve panel: turn button", [](TCursorInputs& in) {
             in.snapKind = 6;
             in.curvePanel = kCurvePanelRotate;
         }, 5},
        {"curve panel: a button", [](TCursorInputs& in) {
             // The bucket is chosen to show that the panel is asked whatever the tool; otherwise
             // this would give 8.
             in.tools.setBucket();
             in.snapKind = 6;
             in.curvePanel = kCurvePanelButton;
         }, 0},
        {"curve panel: its title bar", [](TCursorInputs& in) {
             in.snapKind = 6;
             in.curvePanel = kCurvePanelTitle;
         }, 4},
        {"curve point under Ctrl", [](TCursorInputs& in) {
             in.snapKind = 6;
             in.curvePointHovered = true;
         }, 55},
        {"curve stretch handle", [](TCursorInputs& in) {
             in.snapKind = 6;
             in.overStretchHandle = true;
         }, 0},
        {"Space over the bucket", [](TCursorInputs& in) {
             in.tools.setBucket();
             in.spaceOnly = true;
         }, 17},
        {"Space over the box", [](TCursorInputs& in) {
             // Space outranks even the running transform box, so the view can be moved without
             // leaving the transform.
             in.transformActive = true;
             in.spaceOnly = true;
         }, 17},
        {"rotate keys", [](TCursorInputs& in) { in.rotateKeys = true; }, 18},
        {"Space+Ctrl", [](TCursorInputs& in) { in.spaceCtrl = true; }, 19},
        {"Space+Ctrl+Alt", [](TCursorInputs& in) { in.spaceCtrlAlt = true; }, 20},
        {"an overlay panel", [](TCursorInputs& in) {
             // Over a panel the held Space does not count: 0 replaces the 17 it would give on the
             // canvas.
             in.spaceOnly = true;
             in.overOverlayPanel = true;
         }, 0},
        {"right-button eyedropper", [](TCursorInputs& in) {
             in.rightButtonDown = true;
             in.rightButtonPick = true;
             in.canPick = true;
         }, 9},
        {"right-button eyedropper, nothing to pick", [](TCursorInputs& in) {
             // Once the right button is set to pick, it does not fall back to a stroke when there
             // is nothing to pick: the answer is 1, not 3.
             in.rightButtonDown = true;
             in.rightButtonPick = true;
         }, 1},
        {"right button with polyline points: a stroke", [](TCursorInputs& in) {
             // Polyline points already placed turn the press back into a stroke, although picking
             // is on and possible. The two rows above leave polylineEmpty alone, so it starts out
             // true.
             in.rightButtonDown = true;
             in.rightButtonPick = true;
             in.polylineEmpty = false;
             in.canPick = true;
         }, 3},
        {"filter preview: the brush", [](TCursorInputs& in) { in.filterPreview = true; }, 1},
        {"filter preview: the hand", [](TCursorInputs& in) {
             in.tools.setHand();
             in.filterPreview = true;
         }, 17},
        {"filter preview over an overlay panel", [](TCursorInputs& in) {
             // The preview is checked after the panel, so its refusal replaces the panel's 0.
             in.overOverlayPanel = true;
             in.filterPreview = true;
         }, 1},
        {"no current layer", [](TCursorInputs& in) {
             // With no current layer nothing else is asked: even Space, which wins over the tools,
             // gives 0.
             in.hasLayer = false;
             in.spaceOnly = true;
         }, 0},
    });
    // The navigation codes are the range 17 to 20 with both ends included: hand, rotate, zoom in
    // and zoom out. Testing 16 and 21 catches a limit that is off by one, which would let a filter
    // preview show the wrong cursor.
    EXPECT_FALSE(isNavigationCursor(16));
    EXPECT_TRUE(isNavigationCursor(17));
    EXPECT_TRUE(isNavigationCursor(20));
    EXPECT_FALSE(isNavigationCursor(21));
}

// ---- Through a controller: the record it gathers.

// The pen brush at radius 6 on the rig's layer.
struct TCursorRig : TToolRig {
    explicit TCursorRig(const std::vector<TLayerSpec>& layers = {{k32, kTopLevel, kCurrent}})
        : TToolRig(layers)
    {
        paint().setStrokeBrush(&paint().mainBrush);
        paint().mainBrush.setRadius(6.0, true);
        tools().setBrush();
    }
    // Hovers first and then asks, because cursorShape() takes no position and uses the
    // controller's last pointer. The modifiers passed are empty, so keys in these tests have to
    // come from down() and up(). A pixel's middle is at .5: (20.5, 20.5) reads pixel (20, 20).
    int at(double x, double y)
    {
        pointer().hover(x, y, false, TToolModifiers());
        return ctl->cursorShape();
    }
};

TEST(CursorChoice, TheBrushOnARealControllerFollowsLayerKeysPenAndSelection)
{
    TCursorRig rig;
    EXPECT_EQ(rig.at(50, 50), 13);
    rig.down('Z');
    EXPECT_EQ(rig.at(50, 50), 14);
    rig.up('Z');

    rig.pen.enterProximity();
    rig.pen.setSample(50, 50, 0.5, -0.8);
    EXPECT_EQ(rig.at(50, 50), 3);
    // The pen has to leave before the selection checks below, which expect the plain brush's codes
    // and not the eraser's 3.
    rig.pen.leaveProximity();
    EXPECT_EQ(rig.at(50, 50), 13);

    // The rectangle covers 40 to 70 both ways, so (50, 50) is inside it and (150, 150) outside.
    rig.doc.select(TRect(40, 40, 30, 30));
    EXPECT_EQ(rig.at(50, 50), 13);
    EXPECT_EQ(rig.at(150, 150), 16);
    rig.ctl->canvasSettings()->selectionPenMode = 1;
    EXPECT_EQ(rig.at(150, 150), 13);
    rig.ctl->canvasSettings()->selectionPenMode = 0;

    // Protected alpha: only where the layer has paint.
    TCursorRig alpha;
    alpha.doc.layer(0).setProtectAlpha(true);
    // One opaque pixel on an otherwise empty layer: the brush may paint over it but not at (60,
    // 60), which is still transparent.
    alpha.doc.layer(0).grid32.setPixel(20, 20, 0xFF102030u);
    EXPECT_EQ(alpha.at(20.5, 20.5), 13);
    EXPECT_EQ(alpha.at(60, 60), 16);

    TCursorRig vector({{kVector, kTopLevel, kCurrent}});
    EXPECT_EQ(vector.at(50, 50), 1);
    // A pen layer takes the brush's strokes as strokes of its own.
    TCursorRig pen({{kPen, kTopLevel, kCurrent}});
    EXPECT_EQ(pen.at(50, 50), 13);

    // The empty list is spelled out because leaving the argument off would take the default of one
    // raster layer.
    TCursorRig none(std::vector<TLayerSpec>{});
    EXPECT_EQ(none.at(50, 50), 0);
}

TEST(CursorChoice, KeysOnARealControllerChangeTheSelectionAndNavigationCursors)
{
    TCursorRig rig;
    rig.tools().setSelectShape0();
    // Each row lists the keys held together. Only the exact set counts, so Shift with another key
    // must not fall through to the Shift row's 23.
    const struct {
        std::vector<int> keys;
        int code;
    } cases[] = {
        {{}, 21},
        {{VK_SHIFT}, 23},
        {{VK_CONTROL}, 24},
        {{VK_SHIFT, VK_CONTROL}, 25},
        {{VK_SHIFT, 'A'}, 21}, // not an exact set
        {{VK_SPACE}, 17},
        {{VK_SPACE, VK_CONTROL}, 19},
    };
    // A row releases what it pressed before the next begins; a key left down would change the set
    // that the next row is matched against.
    for (const auto& c : cases) {
        for (int k : c.keys)
            rig.down(k);
        EXPECT_EQ(rig.at(30, 30), c.code) << c.keys.size() << " keys, code " << c.code;
        for (int k : c.keys)
            rig.up(k);
    }
    // Letting go of Ctrl while Space stays down must return to the hand: the answer follows the
    // keys held now, not the chord that was first pressed.
    rig.down(VK_SPACE);
    rig.down(VK_CONTROL);
    EXPECT_EQ(rig.at(30, 30), 19);
    rig.up(VK_CONTROL);
    EXPECT_EQ(rig.at(30, 30), 17);
    rig.up(VK_SPACE);

    // A filter preview refuses all but the hand.
    rig.tools().setBrush();
    // Command mode 1 is what makes the controller report a filter preview here; it is set back to
    // 0 at the end.
    rig.ctl->setCommandMode(1);
    EXPECT_EQ(rig.at(30, 30), 1);
    rig.tools().setHand();
    EXPECT_EQ(rig.at(30, 30), 17);
    rig.ctl->setCommandMode(0);
}

TEST(CursorChoice, TheMoveToolOverSelectedPixelsAndSeveralLayers)
{
    {
        // An empty layer has nothing to move.
        TCursorRig empty({{k32, kTopLevel, kCurrent}, {k32, kTopLevel, 0}});
        empty.tools().setMoveLayer();
        EXPECT_EQ(empty.at(100, 100), 1);
    }
    // kContent gives the current layer something to move, which the layer above this block lacked;
    // without it the first check would give 1 here too.
    TCursorRig rig({{k32, kTopLevel, kCurrent | kContent}, {k32, kTopLevel, 0}});
    rig.tools().setMoveLayer();
    EXPECT_EQ(rig.at(100, 100), 4);
    rig.doc.select(TRect(40, 40, 30, 30));
    EXPECT_EQ(rig.at(50, 50), 46);
    rig.down(VK_CONTROL);
    EXPECT_EQ(rig.at(50, 50), 47);
    rig.up(VK_CONTROL);
    // The second layer is flagged along with the current one, which makes two and so 45. The check
    // is made at (100, 100), outside the selected rectangle, to keep the selected-pixels case out
    // of it.
    rig.doc->layers().setSelected(1, true, false);
    EXPECT_EQ(rig.at(100, 100), 45);
}

// The bucket refuses to start on a black line while its option is on;
// transparency, shown over white, is no line, and Ctrl overrides.
TEST(CursorChoice, TheBucketOverBlackLines)
{
    TCursorRig rig;
    rig.tools().setBucket();
    // A single opaque black pixel stands for the line. Everything else on the layer is
    // transparent, so (60.5, 60.5) tests transparency and (30.5, 30.5) the line.
    rig.doc.layer(0).grid32.setPixel(30, 30, 0xFF000000u);
    // This is the setting behind the refusal: with it off, the last check gets 8 on the very same
    // pixel.
    rig.paint().gradientOption2 = true;
    EXPECT_EQ(rig.at(60.5, 60.5), 8);
    EXPECT_EQ(rig.at(30.5, 30.5), 1);
    rig.down(VK_CONTROL);
    EXPECT_EQ(rig.at(30.5, 30.5), 8);
    rig.up(VK_CONTROL);
    rig.paint().gradientOption2 = false;
    EXPECT_EQ(rig.at(30.5, 30.5), 8);
}

TEST(CursorChoice, TheTextToolOverATextLayerWhereverItStands)
{
    // The text layer below the current one covers the document.
    TCursorRig rig({{kText, kTopLevel, 0}, {k32, kTopLevel, kCurrent}});
    rig.tools().setText();
    // Starts at a value that is no layer's index, so a search that reports success without filling
    // it in fails the next check.
    int layer = -1;
    // The search reads the controller's pointer and takes no position of its own, so the hover
    // must come first.
    rig.pointer().hover(30, 30, false, TToolModifiers());
    ASSERT_TRUE(findTextLayerAtPointer(*rig.ctl, layer));
    EXPECT_EQ(layer, 0);
    EXPECT_EQ(rig.ctl->cursorShape(), 4);
    // A hidden text layer is not found, so the tool offers a new text, 6, at the same spot.
    rig.doc.layer(0).setVisible(false);
    EXPECT_EQ(rig.at(30, 30), 6);
}

// A text-tool click starts a new text only over no text, with no key held
// and on a layer that may be edited.
TEST(CursorChoice, ATextClickStartsANewTextOnlyWhereNothingStopsIt)
{
    // Only the first row lets a text start; each of the others adds one obstacle to it. setUp runs
    // after the text tool is chosen, which is how the second row can switch back to the brush.
    const struct {
        const char* name;
        std::vector<TLayerSpec> layers;
        void (*setUp)(TCursorRig&);
        bool starts;
    } cases[] = {
        {"empty canvas", {{k32, kTopLevel, kCurrent}}, [](TCursorRig&) {}, true},
        {"not the text tool", {{k32, kTopLevel, kCurrent}},
         [](TCursorRig& r) { r.tools().setBrush(); }, false},
        {"a key held", {{k32, kTopLevel, kCurrent}}, [](TCursorRig& r) { r.down('A'); }, false},
        {"a locked vector layer", {{kVector, kTopLevel, kCurrent}},
         [](TCursorRig& r) { r.doc.layer(0).setLocked(true); }, false},
        {"over a text layer", {{kText, kTopLevel, 0}, {k32, kTopLevel, kCurrent}},
         [](TCursorRig&) {}, false},
    };
    for (const auto& c : cases) {
        TCursorRig rig(c.layers);
        rig.tools().setText();
        c.setUp(rig);
        rig.pointer().hover(30, 30, false, TToolModifiers());
        // The return value tells whether this click started a new text, so false also stands for a
        // click on an existing one.
        EXPECT_EQ(rig.ctl->clickTextObject(30, 30), c.starts) << c.name;
    }
}

// The mask value under the pointer: -1 while every tile is uniform, 0
// outside the mask.
TEST(CursorChoice, TheSelectionValueUnderThePointer)
{
    TCursorRig rig;
    rig.doc->currentSelection()->mask.fill(255); // everything selected, no tile stored
    rig.pointer().hover(30, 30, false, TToolModifiers());
    EXPECT_EQ(rig.ctl->selectionValueAtPointer(), -1);
    // Empties the mask first, so that only the new rectangle is selected and the value outside it
    // can be 0.
    rig.doc->currentSelection()->mask.clear();
    rig.doc.select(TRect(20, 20, 40, 40));
    // No new hover is needed: the pointer is still at (30, 30), inside the rectangle from 20 to
    // 60, and the value is read from the mask as it is now.
    EXPECT_EQ(rig.ctl->selectionValueAtPointer(), 255);
    rig.pointer().hover(100, 30, false, TToolModifiers());
    EXPECT_EQ(rig.ctl->selectionValueAtPointer(), 0);
    // Left of the document there is no mask to read, so the value is 0 and not the -1 of a uniform
    // mask.
    rig.pointer().hover(-5, 30, false, TToolModifiers());
    EXPECT_EQ(rig.ctl->selectionValueAtPointer(), 0);
    EXPECT_FALSE(rig.ctl->isPointerInDocument());
}

TEST(CursorChoice, TheTransformBoxHandlesChooseTheCursorAsThePointerHovers)
{
    TCursorRig rig;
    rig.doc.select(TRect(40, 40, 40, 20));
    CTransformState& box = *rig.view.transformState();
    // The box's rectangle is used by everything below, so a transform that did not begin ends the
    // test here.
    ASSERT_TRUE(box.beginTransform());
    // The points are worked out from the box itself, not from the selected numbers. For a box of
    // (40, 40, 40, 20) they are the top middle (60, 40), the left middle (40, 50), the corner (80,
    // 60), the centre (60, 50) and (60, 100), which is 40 below the bottom edge and clear of its
    // handles.
    const TRect& r = box.sourceRect;
    EXPECT_EQ(rig.at(r.x + r.width / 2.0, r.y), 54);
    EXPECT_EQ(rig.at(r.x, r.y + r.height / 2.0), 53);
    EXPECT_EQ(rig.at(r.x + r.width, r.y + r.height), 49);
    EXPECT_EQ(rig.at(r.x + r.width / 2.0, r.y + r.height / 2.0), 4);
    EXPECT_EQ(rig.at(r.x + r.width / 2.0, r.y + r.height + 40), 5);
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
