// Kind 10: the script brush's dab, which the script's main draws.
#include "brush/brush_script.h"

#include "brush/brush_info.h"
#include "brush/dab_renderer.h"
#include "brush/pen_stroke.h"
#include "brush/stroke_dab.h"
#include "brush/stroke_engine.h"
#include "core/numeric.h"

#include <cmath>

namespace vemo {

bool strokePointPair(const CPenStroke& stroke, int index, double fraction, TPenSample& a,
                     TPenSample& b)
{
    if (!stroke.interpolate(index, fraction, a))
        return false;
    // The second point lies 0.01 of a segment ahead; fraction 0.995 crosses into the next segment
    // at 0.005.
    const double next = fraction + 0.01;
    const bool ok = next >= 1.0 ? stroke.interpolate(index + 1, next - 1.0, b)
                                : stroke.interpolate(index, next, b);
    a.clamp();
    b.clamp();
    return ok;
}

void renderDabScript(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew)
{
    if (!dab.stroke || !dab.colors || !dab.stroke->brush())
        return;
    const CPenStroke& stroke = *dab.stroke;
    const TDabColor& colours = *dab.colors;
    const CBrushInfo& brush = *stroke.brush();
    // On the first dab the script is prepared before its state is read below; a state that is not
    // ready ends the dab with drew untouched.
    if (dab.first)
        (void)engine.prepareScript(stroke);
    const int copy = engine.currentCopy();
    TScriptState& s = engine.scriptState(copy);
    if (!s.ok || !s.lua)
        return;
    TPenSample a, b;
    if (!strokePointPair(stroke, dab.sampleIndex, dab.fraction, a, b))
        return;
    // Both points are mapped before the direction is taken, so a mirrored or turned copy gets its
    // own direction.
    engine.mapToCopy(copy, a.x, a.y);
    engine.mapToCopy(copy, b.x, b.y);
    double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    // Coinciding points leave the direction and normal at zero.
    if (length != 0.0) {
        dx /= length;
        dy /= length;
    }
    TScriptResources& res = engine.scriptResources();
    res.dirX = dx;
    res.dirY = dy;
    res.normalX = -dy;
    res.normalY = dx;
    res.foreground = colours.foreground;
    res.background = colours.background;
    res.opacity = brush.alpha;
    res.antiAlias = colours.antiAlias;
    res.width = 2.0 * dab.radius;
    res.widthMax = brush.inputSize(0, colours.radius, 1.0, 0.5);
    res.widthMin = brush.inputSize(0, colours.radius, 0.0, 0.5);
    // Emptied before the call, so afterwards it holds what this run of main marked.
    s.dirtyRect = TRect();
    drew = 1;
    (void)engine.callScriptMain(copy, a.x, a.y, a.pressure);
    // A first dab that marks nothing still adds one pixel at the pen: position 12.7, 5.2 gives the
    // pixel 12, 5.
    if (dab.first && s.dirtyRect.isNull())
        s.dirtyRect = TRect(saturateTrunc(std::floor(a.x)), saturateTrunc(std::floor(a.y)), 1, 1);
    dab.rect.unite(s.dirtyRect);
}

} // namespace vemo
