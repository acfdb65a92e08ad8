#include "commands/shape_fill_commands.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "brush/paint_state.h"
#include "canvas/canvas_view.h"
#include "canvas/view_transform.h"
#include "commands/coverage_fill.h"
#include "commands/edit_command.h"
#include "core/ui_utils.h"
#include "draw/polygon_fill.h"
#include "draw/shape_outlines.h"
#include "image/tile_rows.h"

#include <algorithm>
#include <functional>
#include <string>

namespace vemo {

namespace {

// The guards every shape shares; the layer when the shape may be painted.
CMangaLayer* beginShape(CMangaEvent* controller)
{
    (void)commitLiquify(controller);
    if (isCommandRunning(controller))
        return nullptr;
    TEditContext context(controller);
    CMangaLayer* layer = context.currentLayer();
    if (!layer || !context.history || layer->isHiddenOrLocked())
        return nullptr;
    const int t = layer->type();
    const bool raster = t >= kLayerType1Bit && t <= kLayerType64Bit;
    return raster || layer->isEditingMask() ? layer : nullptr;
}

double viewAngle(CMangaEvent* controller)
{
    const CCanvasView* view = commandView(controller);
    const CViewTransform* transform = view ? view->transform() : nullptr;
    return transform ? transform->rotation() : 0.0;
}

TPolygonFill shapeFill(bool antialias, bool nonZero)
{
    TPolygonFill fill(true);
    fill.hardEdge = antialias ? 0 : 1;
    if (nonZero)
        fill.setNonZero();
    return fill;
}

// Draws into a fresh canvas-sized map and paints it.
bool paintShape(CMangaEvent* controller, const std::string& shape, uint32_t colour,
                const std::function<void(CImageTile8&)>& draw)
{
    const CMangaDoc* doc = commandDocument(controller);
    CImageTile8 coverage;
    if (!doc || !coverage.resize(doc->width(), doc->height()))
        return false;
    draw(coverage);
    return fillCoverageEditTarget(controller, colour, coverage, "Fill (" + shape + ")",
                                  "Fill Mask (" + shape + ")");
}

bool antialiasOption(CMangaEvent* controller)
{
    const CPaintState* paint = commandPaintState(controller);
    return paint && paint->fillAA;
}

} // namespace

bool fillRectCommand(CMangaEvent* controller, double x, double y, double w, double h, double sw,
                     double sh, uint32_t colour, int opacity)
{
    if (!beginShape(controller))
        return false;
    normalizeRectF(x, y, w, h);
    if (w * h == 0 && sw * sh == 0)
        return false;
    const double a = viewAngle(controller);
    const uint8_t value = uint8_t(std::clamp(opacity, 0, 255));
    if (a == 0.0)
        return paintShape(controller, "Rect", colour, [=](CImageTile8& map) {
            (void)fillRect(map, int(x), int(y), int(w), int(h), value);
        });
    const TPolygonFill fill = shapeFill(antialiasOption(controller), false);
    return paintShape(controller, "Rect", colour, [&](CImageTile8& map) {
        TPointList outline;
        rectOutline(outline, x + w / 2, y + h / 2, sw, sh, a);
        (void)fillPolygonTile8(&fill, map, outline, value, 255);
    });
}

bool fillEllipseCommand(CMangaEvent* controller, double x, double y, double w, double h,
                        double sw, double sh, uint32_t colour, int opacity)
{
    if (!beginShape(controller))
        return false;
    normalizeRectF(x, y, w, h);
    if (w * h == 0 && sw * sh == 0)
        return false;
    const double a = viewAngle(controller);
    const uint8_t value = uint8_t(std::clamp(opacity, 0, 255));
    const TPolygonFill fill = shapeFill(antialiasOption(controller), false);
    return paintShape(controller, "Ellipse", colour, [&](CImageTile8& map) {
        TPointList outline;
        ellipseOutline(outline, x + w / 2, y + h / 2, a != 0.0 ? sw : w, a != 0.0 ? sh : h, a);
        (void)fillPolygonTile8(&fill, map, outline, value, 255);
    });
}

bool fillPolygonCommand(CMangaEvent* controller, std::vector<TPointD>& points, uint32_t colour,
                        int opacity, bool antialias)
{
    std::vector<TPointD> used;
    used.swap(points); // the caller's list is emptied whatever happens
    if (used.size() >= 2 && used.front().x == used.back().x && used.front().y == used.back().y)
        used.pop_back();
    if (used.size() < 3 || !beginShape(controller))
        return false;
    const uint8_t value = uint8_t(std::clamp(opacity, 0, 255));
    const TPolygonFill fill = shapeFill(antialias, true);
    return paintShape(controller, "Polygon", colour, [&](CImageTile8& map) {
        (void)fillPolygonTile8(&fill, map, used, value, 255);
    });
}

} // namespace vemo
