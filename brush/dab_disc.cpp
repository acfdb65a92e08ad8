// The shared setup of the disc-stamping dab callbacks.
#include "brush/dab_disc.h"

#include "brush/dab_renderers.h"
#include "brush/pen_stroke.h"
#include "brush/stroke_engine.h"

#include <cmath>
#include <vector>

namespace vemo {
namespace dab_disc {

bool setUp(const CStrokeEngine& engine, const TStrokeDab& dab, TDisc& d)
{
    // The fallback is static because d keeps only the pointer, which has to outlive this call.
    static const TDabColor kDefaultColours;
    d.brush = dab.stroke ? dab.stroke->brush() : nullptr;
    if (!d.brush)
        return false;
    d.colours = dab.colors ? dab.colors : &kDefaultColours;
    d.mode = engine.targetMode();
    d.buffers = engine.buffers();
    d.selection = engine.selectionMask();
    d.ox = engine.layerOffsetX();
    d.oy = engine.layerOffsetY();
    // The same dab in two coordinate systems, a whole-pixel offset apart: layer x 10 with ox 5 is
    // document x 15.
    d.document = TDabPoint(dab.x + d.ox, dab.y + d.oy, dab.radius);
    d.layer = TDabPoint(dab.x, dab.y, dab.radius);
    d.antialias = d.colours->antiAlias != 0 && d.mode != kTarget1;
    return true;
}

int opacity8(double f)
{
    const double v = std::floor(f * 255.0);
    // The clamp comes before the conversion, since int() of a NaN or out-of-range double is
    // undefined; 0.5 gives 127.5 and so 127.
    return !(v > 0.0) ? 0 : (v >= 255.0 ? 255 : int(v));
}

int opacity16(double f)
{
    const double v = std::floor(f * 65535.0);
    return !(v > 0.0) ? 0 : (v >= 65535.0 ? 65535 : int(v));
}

bool firstTipSoft(const CBrushInfo& brush)
{
    const std::vector<CBrushTip>& tips = brush.unified.stroke[0].tips;
    return !tips.empty() && tips[0].uSoftEdge != 0;
}

TDabMask selectionOnly(const TDisc& d, int offsetX, int offsetY)
{
    TDabMask mask;
    mask.mask = d.selection;
    mask.offsetX = offsetX;
    mask.offsetY = offsetY;
    return mask;
}

TDabMask strokeMask(const CStrokeEngine& engine, const TDisc& d, const TStrokeDab& dab)
{
    // setDabInput writes the dab's pressure and speed into the brush itself and has to run first:
    // initDabMask reads the texture effect at the stroke's current inputs.
    d.brush->unified.stroke[0].setDabInput(dab.pressure, dab.speed);
    TDabMask mask;
    initDabMask(mask, *d.brush, 0, d.selection, 0, 0, engine);
    return mask;
}

} // namespace dab_disc
} // namespace vemo
