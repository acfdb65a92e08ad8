// The tool the user has chosen: a tool group and one sub-tool code per group
// that has them. One instance serves the whole program and every document
// points to it, so a tool switch applies to every canvas at once. The main
// window's tool commands write it through the setters; everybody else reads
// it through the predicates, which are the vocabulary in which the rest of
// the program names tools.
#pragma once

#include <cstdint>

namespace vemo {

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

    bool keepStrokeMarks = false; // the previous edge-brush stroke's marks survive (Ctrl continues it)
    int32_t group = kBrushGroup;
    // Each group keeps its own sub-tool, so returning to a group restores it.
    int32_t brushSub = 0;  // 0 brush, 1 eraser, 2 dot pen, 3 pattern brush, 4 liquify
    int32_t fillSub = 0;   // 0 rect, 1 ellipse, 2 polygon, 3 line, 4 bucket, 5 frame, 6 rect frame, 7 lasso
    int32_t selectSub = 0; // 0 rect, 1 ellipse, 2 polygon, 3 lasso, 4 magic wand, 5 selection pen
    int32_t pathSub = 0;   // 0 move anchor, 1 add anchor, 2 remove vertex, 3 transform stroke
    int32_t moveSub = 0;   // 0 move layer, 1 second move mode
    int32_t viewSub = 0;   // 0 hand, 1 rotate, 2 eyedropper, 3 zoom in, 4 zoom out, 5 line drag
    int32_t modifierOverride = 0; // 0 none, 1 as Shift, 2 as Ctrl, 3 as both

    // ---- Setters: the group and, where shown, that group's sub-tool.

    void setBrush() { select(kBrushGroup, brushSub, 0); }
    void setEraser() { select(kBrushGroup, brushSub, 1); }
    void setDot() { select(kBrushGroup, brushSub, 2); }
    void setBrushSub3() { select(kBrushGroup, brushSub, 3); }
    void setLiquify() { select(kBrushGroup, brushSub, 4); }
    void setFillShape0() { select(kFillGroup, fillSub, 0); }
    void setFillShape1() { select(kFillGroup, fillSub, 1); }
    void setFillShape2() { select(kFillGroup, fillSub, 2); }
    void setFillSub3() { select(kFillGroup, fillSub, 3); }
    void setBucket() { select(kFillGroup, fillSub, 4); }
    void setFillSub5() { select(kFillGroup, fillSub, 5); }
    void setFillSub6() { select(kFillGroup, fillSub, 6); }
    void setFillLasso() { select(kFillGroup, fillSub, 7); }
    void setPath() { group = kPathGroup; }
    void setDivide() { group = kDivideGroup; }
    void setText() { group = kTextGroup; }
    void setGradation() { group = kGradationGroup; }
    void setMoveLayer() { select(kMoveGroup, moveSub, 0); }
    void setMoveSub1() { select(kMoveGroup, moveSub, 1); }
    void setSelectShape0() { select(kSelectGroup, selectSub, 0); }
    void setSelectShape1() { select(kSelectGroup, selectSub, 1); }
    void setSelectShape2() { select(kSelectGroup, selectSub, 2); }
    void setLasso() { select(kSelectGroup, selectSub, 3); }
    void setWand() { select(kSelectGroup, selectSub, 4); }
    void setSelectPen() { select(kSelectGroup, selectSub, 5); }
    void setHand() { select(kViewGroup, viewSub, 0); }
    void setViewSub1() { select(kViewGroup, viewSub, 1); }
    void setSpoit() { select(kViewGroup, viewSub, 2); }
    void setViewSub3() { select(kViewGroup, viewSub, 3); }
    void setViewSub4() { select(kViewGroup, viewSub, 4); }
    void setViewSub5() { select(kViewGroup, viewSub, 5); }

    // ---- Simple predicates.

    bool isBrushGroup() const { return group == kBrushGroup; }
    bool isBrush() const { return is(kBrushGroup, brushSub, 0); }
    bool isEraser() const { return is(kBrushGroup, brushSub, 1); }
    bool isDot() const { return is(kBrushGroup, brushSub, 2); }
    bool isBrushSub3() const { return is(kBrushGroup, brushSub, 3); }
    bool isLiquify() const { return is(kBrushGroup, brushSub, 4); }
    bool isFillGroup() const { return group == kFillGroup; }
    bool isFillShape0() const { return is(kFillGroup, fillSub, 0); }
    bool isFillShape1() const { return is(kFillGroup, fillSub, 1); }
    bool isFillShape2() const { return is(kFillGroup, fillSub, 2); }
    bool isFillSub3() const { return is(kFillGroup, fillSub, 3); }
    bool isBucket() const { return is(kFillGroup, fillSub, 4); }
    bool isFillSub5() const { return is(kFillGroup, fillSub, 5); }
    bool isFillSub6() const { return is(kFillGroup, fillSub, 6); }
    bool isFillLasso() const { return is(kFillGroup, fillSub, 7); }
    bool isPathGroup() const { return group == kPathGroup; }
    bool isPathSub0() const { return is(kPathGroup, pathSub, 0); }
    bool isPathSub1() const { return is(kPathGroup, pathSub, 1); }
    bool isPathSub2() const { return is(kPathGroup, pathSub, 2); }
    bool isPathSub3() const { return is(kPathGroup, pathSub, 3); }
    bool isDivide() const { return group == kDivideGroup; }
    bool isSelectGroup() const { return group == kSelectGroup; }
    bool isSelectShape0() const { return is(kSelectGroup, selectSub, 0); }
    bool isSelectShape1() const { return is(kSelectGroup, selectSub, 1); }
    bool isSelectShape2() const { return is(kSelectGroup, selectSub, 2); }
    bool isLasso() const { return is(kSelectGroup, selectSub, 3); }
    bool isWand() const { return is(kSelectGroup, selectSub, 4); }
    bool isSelectPen() const { return is(kSelectGroup, selectSub, 5); }
    bool isMoveGroup() const { return group == kMoveGroup; }
    bool isMoveLayer() const { return is(kMoveGroup, moveSub, 0); }
    bool isMoveSub1() const { return is(kMoveGroup, moveSub, 1); }
    bool isViewGroup() const { return group == kViewGroup; }
    bool isHand() const { return is(kViewGroup, viewSub, 0); }
    bool isViewSub1() const { return is(kViewGroup, viewSub, 1); }
    bool isSpoit() const { return is(kViewGroup, viewSub, 2); }
    bool isViewSub3() const { return is(kViewGroup, viewSub, 3); }
    bool isViewSub4() const { return is(kViewGroup, viewSub, 4); }
    bool isViewSub5() const { return is(kViewGroup, viewSub, 5); }
    bool isText() const { return group == kTextGroup; }
    bool isGradation() const { return group == kGradationGroup; }

    // ---- Composite predicates. The paint state supplies the brush draw
    // mode (0 freehand, 1 line, 2 open polyline, 3 closed polygon,
    // 4 rectangle, 5 ellipse, 6 curve through clicked points).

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
    bool allowsAltSpoit() const { return group != kBrushGroup || brushSub != 3; }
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

} // namespace vemo
