/*
 * Turns pointer tool gestures into edit commands. connectToolCommits stores callbacks in the
 * controller's pointer tool; they unpack the gesture they are given and call the matching command.
 * Shapes and lassos pass through commitShape and commitLasso, which choose the command from the
 * request. The wand's extension and the bucket choice are read when a callback runs, not when it
 * is connected, so later changes count.
 */
#include "commands/tool_commits.h"

#include "brush/paint_state.h"
#include "canvas/bucket_tool.h"
#include "canvas/lasso_tools.h"
#include "canvas/line_tools.h"
#include "canvas/manga_event.h"
#include "canvas/pointer_tool.h"
#include "canvas/shape_tools.h"
#include "commands/brush_shape.h"
#include "commands/bucket_fill.h"
#include "commands/frame_division.h"
#include "commands/gradient_commands.h"
#include "commands/lasso_fill.h"
#include "commands/layer_move.h"
#include "commands/layer_transform_apply.h"
#include "commands/material_list_commands.h"
#include "commands/object_selection.h"
#include "commands/select_commands.h"
#include "commands/shape_fill_commands.h"

#include <cmath>
#include <vector>

namespace vemo {

namespace {

// The dragged box turned to non-negative extents: the commands cut a box
// to the canvas from its corner, so one dragged up or left must start at
// its other corner.
TShapeRect upright(TShapeRect r)
{
    // A drag from x 100 with w -40 becomes x 60 with w 40, the same span read from its left end.
    if (r.w < 0.0) {
        r.x += r.w;
        r.w = -r.w;
    }
    if (r.h < 0.0) {
        r.y += r.h;
        r.h = -r.h;
    }
    r.sw = std::fabs(r.sw);
    r.sh = std::fabs(r.sh);
    return r;
}

// The five kinds share the same upright box; a kind not listed falls out of the switch and commits
// nothing.
bool commitShape(CMangaEvent* controller, const TShapeRequest& request)
{
    const TShapeRect r = upright(request.rect);
    switch (request.kind) {
    case kShapeSelectRect:
        return selectRect(controller, r.x, r.y, r.w, r.h, r.sw, r.sh, request.selectOp);
    case kShapeSelectEllipse:
        return selectEllipse(controller, r.x, r.y, r.w, r.h, r.sw, r.sh, request.selectOp);
    case kShapeFillRect:
        return fillRectCommand(controller, r.x, r.y, r.w, r.h, r.sw, r.sh, request.colour,
                               request.opacity);
    case kShapeFillEllipse:
        return fillEllipseCommand(controller, r.x, r.y, r.w, r.h, r.sw, r.sh, request.colour,
                                  request.opacity);
    case kShapeFillRectFrame:
        return fillRectFrameCommand(controller, r.x, r.y, r.w, r.h, r.sw, r.sh, request.colour,
                                    request.opacity);
    }
    return false;
}

// fill is tested before polygon, which gives four commands: two selections that read the request's
// points directly, and two fills that work on a copy because the request is const.
bool commitLasso(CMangaEvent* controller, const TLassoRequest& request)
{
    if (!request.fill) {
        if (request.polygon)
            return selectPolygon(controller, request.points, request.selectOp, 1);
        return selectPath(controller, request.points, request.selectOp);
    }
    // The fills empty the list they are given.
    std::vector<TPointD> points = request.points;
    if (request.polygon)
        return fillPolygonWithMode(controller, points, request.colour, request.opacity);
    return fillShapeFromTool(controller, points, request.colour, request.opacity);
}

} // namespace

// The callbacks keep the raw controller and bucket pointers, so both must stay valid as long as
// the tool can call them; customGradient is copied in. With a null controller, or one without a
// pointer tool, nothing is connected.
void connectToolCommits(CMangaEvent* controller, const TBucketChoice* bucket,
                        TCustomGradientSource customGradient)
{
    CPointerTool* pointer = controller ? controller->pointerTool() : nullptr;
    if (!pointer)
        return;
    pointer->setShapeCommit(
        [controller](const TShapeRequest& request) { return commitShape(controller, request); });
    pointer->setLassoCommit(
        [controller](const TLassoRequest& request) { return commitLasso(controller, request); });
    pointer->setWandCommit([controller](int x, int y, int op) {
        // Without a paint state the extension falls back to 0.
        const CPaintState* paint = controller->paintState();
        return selectAuto(controller, x, y, op, paint ? paint->wandExtend : 0, nullptr);
    });
    pointer->setSelectionMoveCommit(
        [controller](int dx, int dy) { return selectMove(controller, dx, dy); });
    pointer->setBucketFill([controller, bucket](int x, int y, uint32_t colour, CImageTile8& mask) {
        // With erase on, 0 goes to bucketFill in place of the draw colour.
        const bool erase = bucket && bucket->erase;
        return bucketFill(controller, x, y, erase ? 0u : colour, bucket ? bucket->reference : 0,
                          &mask);
    });
    pointer->setGradationCommit([controller, customGradient](TPointD start, TPointD end,
                                                             bool custom) {
        // An empty std::function throws when called, so customGradient is tested first and null is
        // passed in its place.
        if (custom)
            return gradation2Command(controller, start.x, start.y, end.x, end.y,
                                     customGradient ? customGradient() : nullptr, nullptr);
        return gradationCommand(controller, start.x, start.y, end.x, end.y, nullptr);
    });
    pointer->setDivideCommit([controller](int x0, int y0, int x1, int y1, bool withCtrl) {
        return divideFrameLine(controller, x0, y0, x1, y1, withCtrl);
    });
    pointer->setObjectSelectCommit([controller](int x, int y, int w, int h, int mode) {
        return selectObjectsInRect(controller, x, y, w, h, mode);
    });
    // Button numbers start at 1; a number outside 1 to 3 changes nothing and reports false.
    pointer->setMaterialOrderCommit([controller](int button) {
        switch (button) {
        case 1:
            return raiseMaterial(controller, "Upper");
        case 2:
            return lowerMaterial(controller, "Lower");
        case 3:
            return deleteMaterial(controller);
        default:
            return false;
        }
    });
    pointer->setBrushShapeCommit(
        [controller](const std::vector<TPointD>& points, bool taper, bool smooth) {
            return strokeShapeBrush(controller, points, taper, smooth);
        });
    // The callback receives the controller as its argument, so nothing is captured, and the
    // sampling is asked for at commit time.
    pointer->setTransformCommit(
        [](CMangaEvent* c) { return applyTransform(c, transformSampling(c), true, nullptr); });
    // The braces fill the hooks by position: the one that takes the distance comes first, the one
    // that returns a result second.
    pointer->setLayerMoveHooks(
        {[](CMangaEvent* c, double dx, double dy) { moveSelectedBy(c, dx, dy, false); },
         [](CMangaEvent* c) { return moveLayersCommand(c, true); }});
}

} // namespace vemo
