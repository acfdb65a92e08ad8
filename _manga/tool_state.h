// The tool the user has chosen: a tool group and one sub-tool code per group
// that has them. One instance serves the whole program and every document
// points to it, so a tool switch applies to every canvas at once. The main
// window's tool commands write it through the setters; everybody else reads
// it through the predicates, which are the vocabulary in which the rest of
// the program names tools.
#pragma once

#include <cstdint>

namespace vemo {

class CBrushInfo;
class CPaintState;

class CToolState {
public:
    enum TGroup : int32_t {
        kBrushGroup = 0,
        kFillGroup = 1,
        kPathGroup = 3,
        kDivideGroup = 4,
        kSelectGroup = 5,
        kMoveGroup = 6,
        kViewGroup = 7,
        kTextGroup = 8,
        kGradationGroup = 9,
    };

    // The sub-tool codes, one set per group that has them.
    enum TBrushSub : int32_t {
        kBrushTool = 0,
        kEraserTool = 1,
        kDotPenTool = 2,
        kPatternBrushTool = 3, // paints with the paint state's pattern brush
        kLiquifyTool = 4,
    };
    enum TFillSub : int32_t {
        kFillRectTool = 0, // 0..2: the fill option bar's shape list
        kFillEllipseTool = 1,
        kFillPolygonTool = 2,
        kFillLineTool = 3,
        kBucketTool = 4,
        kFillFrameTool = 5,
        kFillRectFrameTool = 6,
        kFillLassoTool = 7,
    };
    enum TSelectSub : int32_t {
        kSelectRectTool = 0, // 0..2: the selection option bar's shape list
        kSelectEllipseTool = 1,
        kSelectPolygonTool = 2,
        kLassoTool = 3,
        kWandTool = 4,
        kSelectPenTool = 5, // also the selection eraser
    };
    enum TPathSub : int32_t {
        kMoveAnchorTool = 0,
        kAddAnchorTool = 1,
        kRemoveVertexTool = 2,
        kTransformStrokeTool = 3,
    };
    enum TMoveSub : int32_t {
        kMoveLayerTool = 0,
        kSecondMoveTool = 1,
    };
    enum TViewSub : int32_t {
        kHandTool = 0,
        kRotateTool = 1,
        kSpoitTool = 2, // the eyedropper
        kZoomInTool = 3,
        kZoomOutTool = 4,
        kLineDragViewTool = 5,
    };

    bool keepStrokeMarks = false; // the previous edge-brush stroke's marks survive (Ctrl continues it)
    int32_t group = kBrushGroup;
    // Each group keeps its own sub-tool, so returning to a group restores it.
    int32_t brushSub = kBrushTool;       // TBrushSub
    int32_t fillSub = kFillRectTool;     // TFillSub
    int32_t selectSub = kSelectRectTool; // TSelectSub
    int32_t pathSub = kMoveAnchorTool;   // TPathSub
    int32_t moveSub = kMoveLayerTool;    // TMoveSub
    int32_t viewSub = kHandTool;         // TViewSub
    int32_t modifierOverride = 0; // 0 none, 1 as Shift, 2 as Ctrl, 3 as both

    // ---- Setters: the group and, where shown, that group's sub-tool.

    void setBrush() { select(kBrushGroup, brushSub, kBrushTool); }
    void setEraser() { select(kBrushGroup, brushSub, kEraserTool); }
    void setDot() { select(kBrushGroup, brushSub, kDotPenTool); }
    void setBrushSub3() { select(kBrushGroup, brushSub, kPatternBrushTool); }
    void setLiquify() { select(kBrushGroup, brushSub, kLiquifyTool); }
    void setFillShape0() { select(kFillGroup, fillSub, kFillRectTool); }
    void setFillShape1() { select(kFillGroup, fillSub, kFillEllipseTool); }
    void setFillShape2() { select(kFillGroup, fillSub, kFillPolygonTool); }
    void setFillSub3() { select(kFillGroup, fillSub, kFillLineTool); }
    void setBucket() { select(kFillGroup, fillSub, kBucketTool); }
    void setFillSub5() { select(kFillGroup, fillSub, kFillFrameTool); }
    void setFillSub6() { select(kFillGroup, fillSub, kFillRectFrameTool); }
    void setFillLasso() { select(kFillGroup, fillSub, kFillLassoTool); }
    void setPath() { group = kPathGroup; }
    void setDivide() { group = kDivideGroup; }
    void setText() { group = kTextGroup; }
    void setGradation() { group = kGradationGroup; }
    void setMoveLayer() { select(kMoveGroup, moveSub, kMoveLayerTool); }
    void setMoveSub1() { select(kMoveGroup, moveSub, kSecondMoveTool); }
    void setSelectShape0() { select(kSelectGroup, selectSub, kSelectRectTool); }
    void setSelectShape1() { select(kSelectGroup, selectSub, kSelectEllipseTool); }
    void setSelectShape2() { select(kSelectGroup, selectSub, kSelectPolygonTool); }
    void setLasso() { select(kSelectGroup, selectSub, kLassoTool); }
    void setWand() { select(kSelectGroup, selectSub, kWandTool); }
    void setSelectPen() { select(kSelectGroup, selectSub, kSelectPenTool); }
    void setHand() { select(kViewGroup, viewSub, kHandTool); }
    void setViewSub1() { select(kViewGroup, viewSub, kRotateTool); }
    void setSpoit() { select(kViewGroup, viewSub, kSpoitTool); }
    void setViewSub3() { select(kViewGroup, viewSub, kZoomInTool); }
    void setViewSub4() { select(kViewGroup, viewSub, kZoomOutTool); }
    void setViewSub5() { select(kViewGroup, viewSub, kLineDragViewTool); }

    // ---- Simple predicates.

    bool isBrushGroup() const { return group == kBrushGroup; }
    bool isBrush() const { return is(kBrushGroup, brushSub, kBrushTool); }
    bool isEraser() const { return is(kBrushGroup, brushSub, kEraserTool); }
    bool isDot() const { return is(kBrushGroup, brushSub, kDotPenTool); }
    bool isBrushSub3() const { return is(kBrushGroup, brushSub, kPatternBrushTool); }
    bool isLiquify() const { return is(kBrushGroup, brushSub, kLiquifyTool); }
    bool isFillGroup() const { return group == kFillGroup; }
    bool isFillShape0() const { return is(kFillGroup, fillSub, kFillRectTool); }
    bool isFillShape1() const { return is(kFillGroup, fillSub, kFillEllipseTool); }
    bool isFillShape2() const { return is(kFillGroup, fillSub, kFillPolygonTool); }
    bool isFillSub3() const { return is(kFillGroup, fillSub, kFillLineTool); }
    bool isBucket() const { return is(kFillGroup, fillSub, kBucketTool); }
    bool isFillSub5() const { return is(kFillGroup, fillSub, kFillFrameTool); }
    bool isFillSub6() const { return is(kFillGroup, fillSub, kFillRectFrameTool); }
    bool isFillLasso() const { return is(kFillGroup, fillSub, kFillLassoTool); }
    bool isPathGroup() const { return group == kPathGroup; }
    bool isPathSub0() const { return is(kPathGroup, pathSub, kMoveAnchorTool); }
    bool isPathSub1() const { return is(kPathGroup, pathSub, kAddAnchorTool); }
    bool isPathSub2() const { return is(kPathGroup, pathSub, kRemoveVertexTool); }
    bool isPathSub3() const { return is(kPathGroup, pathSub, kTransformStrokeTool); }
    bool isDivide() const { return group == kDivideGroup; }
    bool isSelectGroup() const { return group == kSelectGroup; }
    bool isSelectShape0() const { return is(kSelectGroup, selectSub, kSelectRectTool); }
    bool isSelectShape1() const { return is(kSelectGroup, selectSub, kSelectEllipseTool); }
    bool isSelectShape2() const { return is(kSelectGroup, selectSub, kSelectPolygonTool); }
    bool isLasso() const { return is(kSelectGroup, selectSub, kLassoTool); }
    bool isWand() const { return is(kSelectGroup, selectSub, kWandTool); }
    bool isSelectPen() const { return is(kSelectGroup, selectSub, kSelectPenTool); }
    bool isMoveGroup() const { return group == kMoveGroup; }
    bool isMoveLayer() const { return is(kMoveGroup, moveSub, kMoveLayerTool); }
    bool isMoveSub1() const { return is(kMoveGroup, moveSub, kSecondMoveTool); }
    bool isViewGroup() const { return group == kViewGroup; }
    bool isHand() const { return is(kViewGroup, viewSub, kHandTool); }
    bool isViewSub1() const { return is(kViewGroup, viewSub, kRotateTool); }
    bool isSpoit() const { return is(kViewGroup, viewSub, kSpoitTool); }
    bool isViewSub3() const { return is(kViewGroup, viewSub, kZoomInTool); }
    bool isViewSub4() const { return is(kViewGroup, viewSub, kZoomOutTool); }
    bool isViewSub5() const { return is(kViewGroup, viewSub, kLineDragViewTool); }
    bool isText() const { return group == kTextGroup; }
    bool isGradation() const { return group == kGradationGroup; }

    // ---- Composite predicates. The paint state supplies the brush draw
    // mode (CPaintState::TBrushShape).

    // Every brush sub-tool but the dot pen, or the selection pen.
    bool isBrushLikeTool() const;
    bool isBrushOrSelectPen() const { return isBrush() || isSelectPen(); }
    bool isBrushGroupOrSelectPen() const { return isBrushGroup() || isSelectPen(); }
    bool isFreehandTool() const { return isBrushLikeTool() || isFillLasso() || isLasso(); }
    // Tools that build a polyline click by click.
    bool shapeFillMode(const CPaintState& paint) const;
    bool isBrushCurveMode(const CPaintState& paint) const;
    // Tools that drag one straight segment.
    bool isLineDragTool(const CPaintState& paint) const;
    bool isRectOrEllipseTool() const;
    bool isLayerEditingTool() const;
    bool allowsAltSpoit() const { return group != kBrushGroup || brushSub != kPatternBrushTool; }
    // The brush symmetry ruler applies; the flag says the current layer is a
    // pen layer.
    bool guidesVisible(bool currentIsPenLayer) const;
    bool isFillShapeOrSub56() const;
    bool hasShape2() const;
    bool hasShape1() const;
    bool hasShape1b() const { return hasShape1(); }

private:
    void select(int32_t g, int32_t& sub, int32_t code)
    {
        group = g;
        sub = code;
    }
    bool is(int32_t g, int32_t sub, int32_t code) const { return group == g && sub == code; }
};

// Makes the brush a tool draws with the paint state's stroke brush: the
// chosen list entry (the paint state's main brush when null), or the paint
// state's own pattern, liquify or dot-pen brush for the tools that draw
// with those. Returns the brush in use.
CBrushInfo& applyBrushForTool(CPaintState& paint, const CToolState& tools, CBrushInfo* chosen);

} // namespace vemo
