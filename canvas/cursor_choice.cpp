/*
 * Turns the controller's state into one cursor code in two steps: cursorInputsOf copies facts into
 * a record, and cursorCodeFor runs the stages over it, each overwriting the code left by the one
 * before. The gathering order matters, because the pointer facts are read last and depend on tool,
 * key and option fields already filled. Costly facts such as merged pixels or pick tests are
 * gathered only for the tools and keys whose stages read them, so a stage that starts reading one
 * needs the matching condition in gatherPointer. The text and curve-point hit tests at the end
 * also serve the controller's own methods.
 */
#include "canvas/cursor_choice.h"

#include "_manga/canvas_settings.h"
#include "_manga/layer_materials.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "_manga/snap_state.h"
#include "blend/pixel_average.h"
#include "brush/brush_info.h"
#include "brush/brush_kinds.h"
#include "brush/paint_state.h"
#include "canvas/canvas_view.h"
#include "canvas/eyedropper_tool.h"
#include "canvas/manga_event.h"
#include "canvas/material_edit_tool.h"
#include "canvas/pen_state.h"
#include "canvas/pen_stroke_tool.h"
#include "canvas/pointer_tool.h"
#include "canvas/polygon_tools.h"
#include "canvas/stroke_tool.h"
#include "canvas/transform_state.h"
#include "canvas/vector_edit_tool.h"
#include "core/key_state.h"
#include "objects/object_geometry.h"
#include "objects/vector_object.h"

#include <cmath>

namespace vemo {

namespace {

// ---- The stages, in their order; each takes the code so far.

// The brush and the selection pen: what a stroke would do. True when the
// brush stages below apply.
bool brushStages(const TCursorInputs& in, int& code)
{
    const CToolState& t = in.tools;
    bool brushMode = false;
    if (t.isBrushGroup()) {
        code = in.brushErases ? kCodeErase : kCodeBrush;
        const TKindCursor cursor = brushKindRow(in.brushKind).cursor;
        // The brush kind's own cursor replaces the eraser code, and the pen's eraser end below
        // replaces both.
        if (cursor == kKindCursorRestore)
            code = in.altOnly ? kCodeRestoreBrushAlt : kCodeRestoreBrush;
        else if (cursor == kKindCursorPattern)
            code = kCodePatternBrush;
        brushMode = true;
        if (in.penEraserEnd)
            code = kCodeErase;
    }
    // The selection pen overrides the brush group, so its own erase setting decides even when the
    // active brush is an eraser.
    if (in.selectionPenMode) {
        code = in.selectionErase ? kCodeErase : kCodeBrush;
        brushMode = true;
    }
    if (t.isBrushGroup() || in.selectionPenMode) {
        if (in.zOnly)
            code = kCodeStraight;
        // A pen layer takes a brush stroke as a stroke of its own, so it
        // is a brush target as much as a raster layer.
        const bool paintable = in.layerRaster || in.layerPen;
        const bool movesPixels = brushKindFamily(in.brushKind) == kFamilyLiquify;
        // On a layer that is neither raster nor pen, four cases still escape the refusal: a brush
        // that erases through, a liquify brush, the selection pen, and an enabled mask being
        // edited.
        if (!paintable && !in.brushErasesThrough && !movesPixels && !in.selectionPenMode
            && !in.maskEdited)
            code = kCodeRefused;
    }
    // While ruler points are being set, the snap, button and draw-mode rules below are skipped.
    // The flag is still returned because curveSnapStage needs it.
    if (!brushMode || in.settingPoints)
        return brushMode;
    if (in.rightButtonDown) {
        // A refusal survives the right button. Otherwise the stroke shows as erasing with snapping
        // off, and as snapped with any ruler on.
        if (code != kCodeRefused)
            code = in.snapKind == CSnapState::kOff ? kCodeErase : kCodeSnapped;
    } else if (in.snapKind != CSnapState::kOff && code != kCodeRefused) {
        code = kCodeSnapped;
    }
    if (in.penRendering)
        code = kCodeRefused;
    // The selection pen skips these rules; for brushes a vector layer turns the straight-line code
    // into a refusal.
    if (!in.selectionPenMode) {
        const int straight = in.layerVector ? kCodeRefused : kCodeStraight;
        if (in.heldKeyMode == 8 && code != kCodeRefused)
            code = straight;
        if (in.drawMode != CPaintState::kFreehand)
            code = straight;
        if (in.outsideSelection || in.transparentProtected)
            code = kCodePaintsNothing;
    }
    // Tested last, so the stroke tool's own refusal beats every code chosen above.
    if (in.strokeRefused)
        code = kCodeRefused;
    return brushMode;
}

// These are separate tests, not an else chain, so the last match stands: with temporaryHand and
// temporaryRotation both set, the turn cursor shows. The temporary flags replace a brush code from
// the previous stage.
void viewStage(const TCursorInputs& in, int& code)
{
    const CToolState& t = in.tools;
    if (t.isHand() || in.temporaryHand)
        code = kCodeHand;
    if (t.isViewSub1() || in.temporaryRotation)
        code = kCodeTurnView;
    if (t.isViewSub3())
        code = kCodeZoomIn;
    if (t.isViewSub4())
        code = kCodeZoomOut;
    if (t.isViewSub5())
        code = kCodeLineView;
    if (t.isSpoit())
        code = in.canPick ? kCodePick : kCodeRefused;
}

void moveStage(const TCursorInputs& in, int& code)
{
    const CToolState& t = in.tools;
    if (t.isMoveLayer()) {
        // Starts from refusal, and the conditions below lift it. Two or more flagged layers show
        // the group move even when the current layer is no folder.
        code = kCodeRefused;
        if (!in.layerLocked && in.layerTransformable) {
            code = in.layerFolder ? kCodeMoveLayers : kCodeMove;
            if (in.flaggedLayers >= 2)
                code = kCodeMoveLayers;
        }
        // Comes after the layer move so that selected pixels under the pointer win over it on a
        // raster layer.
        if (in.layerRaster && in.onSelection)
            code = in.ctrlHeld ? kCodeMoveSelectedCtrl : kCodeMoveSelected;
    } else if (t.isMoveSub1()) {
        code = in.hasSelectedObjects ? kCodeRotate : kCodeRefused;
    }
}

void fillStage(const TCursorInputs& in, int& code)
{
    const CToolState& t = in.tools;
    if (!t.isFillGroup())
        return;
    code = kCodeFillShape;
    if (t.isBucket()) {
        code = kCodeBucket;
        // Holding Ctrl lifts the black-line refusal but not the one for vector layers.
        if (in.layerVector || (in.bucketRefusesBlack && !in.ctrlHeld && in.blackPixel))
            code = kCodeRefused;
    }
    // Applies to the whole fill group, so it can also take back the bucket code set above.
    if (!in.shapeToolEditable || !in.canEditCurrentLayer)
        code = kCodeRefused;
}

void selectionStage(const TCursorInputs& in, int& code)
{
    const CToolState& t = in.tools;
    if (!t.isSelectGroup())
        return;
    // Values outside 0 to 3 fall back to 0, a new selection, which keeps the table index and the
    // sums below in range.
    const int mode = in.combineMode >= 0 && in.combineMode <= 3 ? in.combineMode : 0;
    // The rectangle's four skip 22, the selection move.
    static const int rect[4] = {kCodeSelectRect, 23, 24, 25};
    if (t.isSelectShape0())
        code = rect[mode];
    else if (t.isSelectShape1())
        code = kCodeSelectEllipse + mode;
    else if (t.isSelectShape2())
        code = kCodeSelectPolygon + mode;
    else if (t.isWand())
        code = in.pointerInDocument ? kCodeSelectWand + mode : kCodeRefused;
    else if (t.isLasso())
        code = kCodeSelectLasso + mode;
    // Inside the selection a plain drag moves it. With a Shift or Ctrl chord the shape code stays,
    // so the drag draws a new shape.
    if (!in.selectionPenMode && in.onSelection && !in.shiftOrCtrlChord)
        code = kCodeSelectionMove;
}

// An active transform box replaces whatever the tool stages chose, including their refusals. The
// key, ruler and navigation stages still run after it.
void transformStage(const TCursorInputs& in, int& code)
{
    if (!in.transformActive)
        return;
    switch (in.transformHover) {
    case 0:
        code = kCodeSizeAll;
        // Only this mode tells edge handles apart; in the others each handle shows the general
        // size cursor.
        if (in.transformMode == CTransformState::kModeTransform) {
            if (isTopBottomHandle(in.transformHandle))
                code = kCodeSizeVertical;
            else if (isLeftRightHandle(in.transformHandle))
                code = kCodeSizeHorizontal;
        }
        break;
    case 1:
        code = kCodeMove;
        break;
    case 2:
        code = kCodeRotate;
        break;
    // Covers -1, the pointer over no part of the box.
    default:
        code = kCodeRefused;
        break;
    }
    // With the mesh locked, moving inside and turning outside are refused, while hover code 0
    // keeps its size cursor.
    if (in.transformMode == CTransformState::kModeMesh && in.meshLocked
        && (in.transformHover == 1 || in.transformHover == 2))
        code = kCodeRefused;
}

void keyStages(const TCursorInputs& in, int& code)
{
    const CToolState& t = in.tools;
    // The path tools are exempt because pathCodeOf has already judged Alt+Ctrl for them, with a
    // code of its own for curve points.
    if (in.altCtrl && !t.isPathGroup())
        code = kCodeFillShape;
    if (in.aOnly)
        code = kCodePickLayer;
    // Tools that don't allow the Alt eyedropper keep their code. For the rest, a failed pick shows
    // a refusal and not the tool's cursor.
    if ((in.altOnly || in.altShift) && t.allowsAltSpoit())
        code = in.canPick ? kCodePick : kCodeRefused;
}

void curveSnapStage(const TCursorInputs& in, bool brushMode, int& code)
{
    if (in.snapKind != CSnapState::kCurve || in.settingPoints)
        return;
    // Set before the panel and handle tests so that their cursors still show when the brush has no
    // curve point in reach.
    if (brushMode && !in.curvePointInReach)
        code = kCodePaintsNothing;
    switch (in.curvePanel) {
    case kCurvePanelRotate:
        code = kCodeRotate;
        break;
    case kCurvePanelButton:
        code = kCodeArrow;
        break;
    case kCurvePanelTitle:
        code = kCodeMove;
        break;
    // Other places inside the panel, and everywhere outside it, keep the code so far.
    default:
        break;
    }
    // A hovered curve point beats both the stretch handles and the panel part chosen above.
    if (in.curvePointHovered)
        code = kCodePointHandle;
    else if (in.overStretchHandle)
        code = kCodeArrow;
}

// Runs after the ruler stage, so panning, turning and zooming by keys show even over the ruler's
// panel or points.
void navigationKeyStage(const TCursorInputs& in, int& code)
{
    if (in.spaceOnly)
        code = kCodeHand;
    if (in.rotateKeys)
        code = kCodeTurnView;
    if (in.spaceCtrl)
        code = kCodeZoomIn;
    if (in.spaceCtrlAlt)
        code = kCodeZoomOut;
}

// ---- Gathering

const CMangaLayer* currentLayerOf(const CMangaDoc* doc)
{
    // The layer count is tested first, so an empty document yields null without being asked for
    // its current layer.
    return doc && doc->layerCount() ? doc->currentLayer() : nullptr;
}

// The pointer's document pixel, rounded down.
void pointerPixel(const CMangaEvent& c, int& x, int& y)
{
    const TPointD at = c.pointerTool()->pointerCanvas;
    x = int(std::floor(at.x));
    y = int(std::floor(at.y));
}

// Shared gate of both text hit tests. It also proves that the document exists, which lets them
// dereference it unchecked.
bool textHitsAllowed(const CMangaEvent& c)
{
    const CToolState* tools = c.toolState();
    const CCanvasView* view = c.view();
    const CTransformState* transform = view ? view->transformState() : nullptr;
    return tools && tools->isText() && c.document() && !(transform && transform->isActive())
           && !c.keyTracker.isHeld(VK_SPACE) && !c.keyTracker.isHeld(VK_NONCONVERT);
}

bool isOpenTextLayer(const CMangaDoc& doc, int i, int x, int y)
{
    const CMangaLayer* layer = doc.layerAt(i);
    // The order of the tests matters: the text data is read only once the layer is known to be a
    // text layer.
    return layer && layer->isText() && doc.isLayerVisibleInTree(i) && !doc.isLayerLockedInTree(i)
           && layer->textData().rect(layer->grid32).contains(x, y);
}

// The path tools: what a press would do over the objects of a vector
// layer, the materials of a raster layer or the strokes of a pen layer.
int pathCodeOf(const CMangaEvent& c, const CMangaLayer& layer, const TCursorInputs& in)
{
    if (layer.isVector()) {
        TToolModifiers keys;
        keys.shift = c.keyTracker.isHeld(VK_SHIFT);
        keys.ctrl = c.keyTracker.isHeld(VK_CONTROL);
        keys.alt = c.keyTracker.isHeld(VK_MENU);
        keys.space = c.keyTracker.isHeld(VK_SPACE);
        int code = objectCursorCode(c, keys);
        // Reads the object index of the controller's last vector hit; the null test below covers
        // an index that yields no object.
        const CVectorObject* object = layer.vectorObjects().objects().at(c.vectorHit.object);
        if (in.altCtrl && c.vectorHit.pointHit && object && object->kind() == kVectorCurve)
            code = kCodeCurvePointAltCtrl;
        return code;
    }
    if (layer.isRaster() && materialLayer(c))
        return materialCursorCode(c);
    if (layer.isPen())
        return penStrokeCursorCode(c);
    return kCodeRefused;
}

// On a vector layer the current object itself must be a frame. On other layers one frame material
// anywhere in the list is enough, wherever the pointer is.
bool divideTargetOf(const CMangaLayer& layer)
{
    if (layer.isVector()) {
        const auto& objects = layer.vectorObjects().objects();
        const CVectorObject* current = objects.currentItem();
        return objects.count() > 0 && current
               && (current->kind() == kVectorFrame || current->kind() == kVectorFrameRect);
    }
    const auto& items = layer.materials().items;
    for (int i = 0; i < items.count(); ++i)
        if (items.at(i)->kind == kMaterialFrameRect || items.at(i)->kind == kMaterialFramePoly)
            return true;
    return false;
}

void gatherCurvePanel(const CMangaEvent& c, const CSnapState& snap, TCursorInputs& in)
{
    in.curvePointInReach = c.strokeTool()->curvePointAtPointer() != -1;
    // The panel, its buttons and the stretch handles are tested in window pixels, unlike the
    // canvas position used for layers and masks.
    const TPointD s = c.pointerTool()->pointerScreen;
    const int sx = int(std::floor(s.x)), sy = int(std::floor(s.y));
    if (snap.panelRect.contains(sx, sy)) {
        if (snap.rotateButton.contains(sx, sy))
            in.curvePanel = kCurvePanelRotate;
        else if (snap.closeButton.contains(sx, sy) || snap.flipVerticalButton.contains(sx, sy)
                 || snap.flipHorizontalButton.contains(sx, sy))
            in.curvePanel = kCurvePanelButton;
        else if (sx >= snap.flipHorizontalButton.right())
            in.curvePanel = kCurvePanelTitle;
        else
            in.curvePanel = kCurvePanelOther;
    }
    in.curvePointHovered = curveSnapHover(c) >= 0;
    in.overStretchHandle = snap.stretchXHandle.contains(sx, sy)
                           || snap.stretchYHandle.contains(sx, sy)
                           || snap.stretchHandle.contains(sx, sy);
}

// The facts under the pointer, each only where a stage can read it.
void gatherPointer(const CMangaEvent& c, CMangaDoc& doc, const CMangaLayer& layer,
                   TCursorInputs& in)
{
    const CToolState& t = in.tools;
    int x = 0, y = 0;
    pointerPixel(c, x, y);
    in.pointerInDocument = x >= 0 && y >= 0 && x < doc.width() && y < doc.height();
    const bool brushMode = t.isBrushGroup() || in.selectionPenMode;
    const CMangaSelect* selection = doc.currentSelection();
    // A selection without stored tiles limits nothing, so the flag stays false and the brush keeps
    // its cursor.
    if (brushMode && selection && selection->mask.presentTileCount() > 0)
        in.outsideSelection = selection->mask.getPixel(x, y) == 0;
    if (brushMode && layer.is32bpp() && layer.isProtectAlpha())
        in.transparentProtected =
            (layer.grid32.getPixel(x - layer.offsetX(), y - layer.offsetY()) >> 24) == 0;
    if (t.isMoveGroup() || t.isSelectGroup())
        in.onSelection = isOnSelection(doc, c.pointerTool()->pointerCanvas);
    // Over white, as shown: a transparent pixel is no black line. The
    // cached merge would keep pixels from before the last edit.
    if (t.isBucket() && in.bucketRefusesBlack && !in.ctrlHeld && in.pointerInDocument)
        in.blackPixel = isBlackRgb(doc.mergedPixelUncached(x, y));
    // Mirrors the three places that read canPick: the eyedropper tool, the Alt and Alt+Shift keys,
    // and the right-button pick. Elsewhere the test is skipped and the field stays false.
    const bool picks = t.isSpoit() || in.altOnly || in.altShift
                       || (in.rightButtonDown && in.rightButtonPick);
    if (picks)
        in.canPick = pickColorAt(c, x, y, c.keyTracker.isHeld(VK_SHIFT));
    if (t.isText()) {
        int found = -1;
        // Text objects are tried first, and a text layer only if none is hit. On a miss found is
        // still -1 and the first argument below is true.
        in.textFound = findTextObjectAtPointer(c, found) || findTextLayerAtPointer(c, found);
        in.canEditText = c.canEditLayer(!in.textFound, found);
    }
    if (t.isPathGroup())
        in.pathCode = pathCodeOf(c, layer, in);
    if (const CCanvasView* view = c.view()) {
        const TPointD s = c.pointerTool()->pointerScreen;
        in.overOverlayPanel = view->overlayPanelAt(int(std::floor(s.x)), int(std::floor(s.y)))
                              != nullptr;
    }
}

} // namespace

int32_t cursorCodeFor(const TCursorInputs& in)
{
    if (!in.hasLayer)
        return kCodeArrow;
    const CToolState& t = in.tools;
    int code = kCodeArrow;
    const bool brushMode = brushStages(in, code);
    viewStage(in, code);
    moveStage(in, code);
    fillStage(in, code);
    // A non-raster layer refuses a gradation on its pixels but accepts it while its mask is being
    // edited.
    if (t.isGradation())
        code = in.layerPixelsEdited && !in.layerRaster ? kCodeRefused : kCodeGradation;
    if (t.isText())
        code = in.textFound ? kCodeMove : kCodeNewText;
    if (t.isPathGroup())
        code = in.pathCode;
    if (t.isDivide())
        code = in.divideTarget ? kCodeDivide : kCodeRefused;
    selectionStage(in, code);
    // Follows the tool stages and precedes the transform and key stages, so this refusal can hide
    // a tool's code but not a navigation cursor. The text tool is judged by the layer of the text
    // found.
    if (t.isLayerEditingTool() && !(t.isText() ? in.canEditText : in.canEditSelection))
        code = kCodeRefused;
    transformStage(in, code);
    keyStages(in, code);
    curveSnapStage(in, brushMode, code);
    navigationKeyStage(in, code);
    if (in.overOverlayPanel)
        code = kCodeArrow;
    // Requires an empty polyline; with points pending, the right button doesn't show the
    // eyedropper.
    if (in.rightButtonDown && in.rightButtonPick && in.polylineEmpty)
        code = in.canPick ? kCodePick : kCodeRefused;
    // Last of all, so even the arrow over an overlay panel becomes a refusal during a preview.
    if (in.filterPreview && code != kCodeHand)
        code = kCodeRefused;
    return code;
}

TCursorInputs cursorInputsOf(const CMangaEvent& c)
{
    TCursorInputs in;
    CMangaDoc* doc = c.document();
    const CToolState* tools = c.toolState();
    const CMangaLayer* layer = currentLayerOf(doc);
    // The default record has hasLayer false, which cursorCodeFor answers with the arrow before
    // reading any other field.
    if (!tools || !layer)
        return in;
    in.hasLayer = true;
    in.tools = *tools;
    const CModifierKeys& keys = *c.modifierKeys();
    in.heldKeyMode = c.heldKeyMode;
    in.altOnly = keys.isAltDown();
    in.altShift = keys.isAltShiftDown();
    in.altCtrl = keys.isAltCtrlDown();
    in.zOnly = keys.isZDown();
    in.aOnly = keys.isADown();
    in.spaceOnly = keys.isSpaceDown();
    in.spaceCtrl = keys.isSpaceCtrlDown();
    in.spaceCtrlAlt = keys.isSpaceCtrlAltDown();
    in.rotateKeys = keys.isRotateKeys();
    in.ctrlHeld = c.keyTracker.isHeld(VK_CONTROL);
    in.shiftOrCtrlChord = !keys.isNotShiftOrCtrl(*tools);
    // The value of gridSnapEnabled serves as the combine mode here; selectionStage treats anything
    // outside 0 to 3 as a new selection.
    in.combineMode = c.gridSnapEnabled();
    const CPointerTool& pointer = *c.pointerTool();
    in.temporaryHand = pointer.handMode;
    in.temporaryRotation = pointer.rotateMode;

    if (const CPaintState* paint = c.paintState()) {
        if (const CBrushInfo* brush = paint->stroke().brushConst()) {
            in.brushErases = brush->isErase() || (brush->isUnified() && brush->unified.isEraser());
            in.brushErasesThrough = brush->isEraseThrough();
            in.brushKind = brush->kind();
        }
        in.drawMode = paint->brushShapeMode;
        // The option bars clear it; while set, a bucket press on black
        // lines is refused.
        in.bucketRefusesBlack = paint->gradientOption2;
    }
    const CPenState* pen = c.penState();
    // A negative altitude marks the eraser end, and it counts only while the pen is in proximity.
    in.penEraserEnd = pen && pen->isInProximity() && pen->altitude < 0.0;
    if (const CCanvasSettings* settings = c.canvasSettings()) {
        in.selectionPenMode = settings->selectionPenMode != 0;
        in.selectionErase = settings->selectErase != 0;
        in.rightButtonPick = settings->rightButtonEyedropper != 0;
    }

    const int index = doc->currentLayerIndex();
    in.layerRaster = layer->isRaster();
    in.layerVector = layer->isVector();
    in.layerFolder = layer->isFolder();
    in.layerPen = layer->isPen();
    in.layerPixelsEdited = !layer->isEditingMask();
    // Not the opposite of layerPixelsEdited: while a disabled mask is being edited, both are
    // false.
    in.maskEdited = layer->isEditingMask() && layer->isMaskEnabled();
    in.penRendering = layer->isPenRendering();
    in.layerLocked = doc->isLayerLockedInTree(index);
    in.layerTransformable = layer->isTransformable();
    in.flaggedLayers = doc->flaggedCount();
    in.hasSelectedObjects = layer->isVector() && layer->vectorObjects().objects().selectedCount() > 0;
    in.divideTarget = divideTargetOf(*layer);
    in.canEditCurrentLayer = doc->canEditCurrentLayer();
    in.shapeToolEditable = c.isShapeToolOnEditableLayer();
    in.canEditSelection = c.canEditSelection();
    // Asked only where brushStages will use the answer; for other tools the field stays false.
    if (tools->isBrushGroup() || in.selectionPenMode)
        in.strokeRefused = !c.strokeTool()->isStrokeAllowed();

    if (const CSnapState* snap = c.snapState()) {
        in.snapKind = snap->snapKind();
        in.settingPoints = snap->settingPoints;
        // Matches the early return in curveSnapStage, which ignores the panel facts while points
        // are being set.
        if (snap->isCurve() && !snap->settingPoints)
            gatherCurvePanel(c, *snap, in);
    }

    in.rightButtonDown = pointer.isPointerDown() && pointer.dragState() == kButtonSecondary;
    in.polylineEmpty = c.polylinePoints.empty();
    // Must follow the lines above: it reads the tools, the key flags, the selection pen mode, the
    // bucket and right-button options and rightButtonDown from the record.
    gatherPointer(c, *doc, *layer, in);

    const CCanvasView* view = c.view();
    if (const CTransformState* transform = view ? view->transformState() : nullptr) {
        // Without an active transform the hover stays -1, and transformStage leaves the code
        // alone.
        if (transform->isActive()) {
            in.transformActive = true;
            in.transformMode = transform->mode;
            in.meshLocked = transform->meshLocked;
            in.transformHover = c.transformHit.hoverCode;
            in.transformHandle = c.transformHit.handle;
        }
    }
    in.filterPreview = c.isCommandMode1();
    return in;
}

// Gathers a fresh record on every call, so nothing has to be invalidated when the tool, keys or
// layer change.
int32_t CMangaEvent::cursorShape() const { return cursorCodeFor(cursorInputsOf(*this)); }

bool findTextObjectAtPointer(const CMangaEvent& c, int& layer)
{
    if (!textHitsAllowed(c))
        return false;
    const CMangaDoc& doc = *c.document();
    int x = 0, y = 0;
    pointerPixel(c, x, y);
    // Counts down from the last index so that the topmost layer wins. layer is written only on a
    // hit, and callers rely on it staying unchanged otherwise.
    for (int i = doc.layerCount() - 1; i >= 0; --i) {
        const CMangaLayer* l = doc.layerAt(i);
        if (!l || !l->isVector() || !doc.isLayerVisibleInTree(i) || doc.isLayerLockedInTree(i))
            continue;
        const auto& objects = l->vectorObjects().objects();
        for (int k = 0; k < objects.count(); ++k) {
            const CVectorObject* o = objects.at(k);
            if (o && o->kind() == kVectorText && o->isVisible() && objectBounds(*o).contains(x, y)) {
                layer = i;
                return true;
            }
        }
    }
    return false;
}

bool findTextLayerAtPointer(const CMangaEvent& c, int& layer)
{
    if (!textHitsAllowed(c))
        return false;
    const CMangaDoc& doc = *c.document();
    int x = 0, y = 0;
    pointerPixel(c, x, y);
    const int current = doc.currentIndexOrNone();
    // The current layer is tried first, so where text layers overlap the one being worked on keeps
    // the click.
    if (current >= 0 && isOpenTextLayer(doc, current, x, y)) {
        layer = current;
        return true;
    }
    for (int i = 0; i < doc.layerCount(); ++i)
        if (isOpenTextLayer(doc, i, x, y)) {
            layer = i;
            return true;
        }
    return false;
}

int curveSnapHover(const CMangaEvent& c)
{
    const CSnapState* snap = c.snapState();
    const CCanvasView* view = c.view();
    // Each test guards what follows; without a ruler, a view, an open curve and Ctrl held, no
    // point can be hovered.
    if (!snap || !view || !snap->isCurve() || snap->settingPoints || snap->curveClosed
        || !c.keyTracker.isHeld(VK_CONTROL))
        return -1;
    const TPointD s = c.pointerTool()->pointerScreen;
    int best = -1;
    double nearest = 8.0;
    for (size_t i = 0; i < snap->curvePoints.size(); ++i) {
        // Points are compared in window pixels, so the reach stays the same at any zoom.
        const TPointD p = view->canvasToScreen(snap->curvePoints[i].x, snap->curvePoints[i].y);
        const double d = std::hypot(p.x - s.x, p.y - s.y);
        // Strictly less, with the bound shrinking at each hit: distances 6, 5 and 5 choose the
        // second point, and a point exactly 8 away is out of reach.
        if (d < nearest) {
            nearest = d;
            best = int(i);
        }
    }
    return best;
}

} // namespace vemo
