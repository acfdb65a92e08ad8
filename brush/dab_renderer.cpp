/*
 * Fills a stroke's colour record from the brush and converts its colours and opacity to other
 * widths, and tells dab placement, by the direction rule in the kind's row, whether a brush stroke
 * must wait for the pen to move.
 */
#include "brush/dab_renderer.h"

#include "blend/pixel_color.h"
#include "brush/brush_info.h"
#include "brush/stroke_engine.h"

namespace vemo {

void TDabColor::initFromBrush(const CBrushInfo& brush)
{
    init();
    radius = brush.radius();
    opacity = brush.alpha;
}

uint16_t TDabColor::foregroundValue16() const
{
    // Multiplying by 257 spreads 0..255 over the full 16 bits: 255 x 257 = 65535.
    return uint16_t((255 - luma32(foreground)) * 257);
}

uint16_t TDabColor::backgroundValue16() const
{
    return uint16_t((255 - luma32(background)) * 257);
}

uint64_t TDabColor::foreground64() const { return color32To64(foreground); }

uint64_t TDabColor::background64() const { return color32To64(background); }

int TDabColor::opacity8() const { return int(opacity * 255.0); }

int TDabColor::opacity16() const { return int(opacity * 65535.0); }

bool dabNeedsDirection(const CBrushInfo& brush, const CStrokeEngine& engine, int brushStroke)
{
    const TBrushKindRow& row = engine.kindRow();
    switch (row.direction) {
    case kDirectionAlways:
        return true;
    case kDirectionStrokeOwn:
        // An index outside the strokes answers false and never reaches the array.
        return brushStroke >= 0 && brushStroke < CBrushUnified::kStrokeCount
               && brush.unified.stroke[brushStroke].needsDirection();
    case kDirectionLiquifyMode:
        return brush.options.liquifyMode == 2;
    case kDirectionOption:
        return engine.directionWaitEnabled() && brush.options.value[row.directionOption] > 0;
    case kDirectionNever:
        break;
    }
    return false;
}

} // namespace vemo
