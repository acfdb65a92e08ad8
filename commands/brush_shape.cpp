/*
 * Turns a point list into pen samples with a computed pressure and hands them to the controller's
 * stroke tool, which draws and records them. The sample building touches no document state;
 * strokeShapeBrush does the checks on command, layer and tool first.
 */
#include "commands/brush_shape.h"

#include "_manga/manga_layer.h"
#include "canvas/manga_event.h"
#include "canvas/stroke_tool.h"
#include "commands/edit_command.h"
#include "draw/polyline_smoothing.h"

namespace vemo {

namespace {

TPenSample shapeSample(const TPointD& p, double pressure)
{
    TPenSample s;
    s.x = p.x;
    s.y = p.y;
    s.pressure = pressure;
    return s;
}

} // namespace

std::vector<TPenSample> shapeBrushSamples(const std::vector<TPointD>& points, bool taper,
                                          bool smooth)
{
    std::vector<TPenSample> samples;
    if (points.size() < 2)
        return samples;
    if (points.size() == 2) {
        samples.push_back(shapeSample(points[0], 1.0));
        // Coinciding ends leave one sample, so the stroke has no segment of zero length.
        if (points[0].x != points[1].x || points[0].y != points[1].y)
            samples.push_back(shapeSample(points[1], 1.0));
        return samples;
    }
    std::vector<TPointD> path;
    if (smooth)
        smoothPolyline(points, path);
    else
        path = points;
    // Counted on the path after smoothing, so the taper follows the points really drawn, whatever
    // their number.
    const int n = int(path.size());
    const int e = n - 1;
    // With 10 points q is 4: pressures run 0, 0.25, 0.5, 0.75, stay 1 for points 4 to 6, then fall
    // 0.5, 0.25, 0. Below 3 points q is 0, and the test in the loop avoids dividing by it.
    const int q = taper ? int(n * 0.4) : 0;
    samples.reserve(path.size());
    for (int i = 0; i < n; ++i) {
        double pressure = 1.0;
        if (q > 0) {
            if (i < q)
                pressure = double(i) / q;
            else if (i > n - q)
                pressure = double(e - i) / q;
        }
        samples.push_back(shapeSample(path[size_t(i)], pressure));
    }
    return samples;
}

bool strokeShapeBrush(CMangaEvent* controller, const std::vector<TPointD>& points, bool taper,
                      bool smooth)
{
    (void)commitLiquify(controller);
    if (isCommandRunning(controller) || points.size() < 2 || !controller)
        return false;
    TEditContext context(controller);
    CMangaLayer* layer = context.currentLayer();
    CStrokeTool* tool = controller->strokeTool();
    if (!layer || !context.history || !tool || layer->isHiddenOrLocked())
        return false;
    const std::vector<TPenSample> samples = shapeBrushSamples(points, taper, smooth);
    return tool->strokeShape(samples, "Brush (Shape)");
}

} // namespace vemo
