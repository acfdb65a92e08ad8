// What the stroke engine hands to the per-kind dab callbacks: the colours of
// the stroke, the callback type and the kind table, and the two services of
// the callbacks that dab placement asks before a dab is placed.
#pragma once

#include <cstdint>

namespace vemo {

class CBrushInfo;
class CStrokeEngine;
struct TStrokeDab;

// The colours and strengths of one stroke, filled by the stroke tool and
// passed by pointer in every dab. 32-bit colours are 0xAARRGGBB with
// straight alpha.
struct TDabColor {
    uint32_t foreground = 0xFF000000u;
    uint32_t background = 0xFFFFFFFFu;
    uint8_t erase = 0;     // the engine's erase mode when the record was filled
    uint8_t antiAlias = 1;
    double pressureExponent = 1.0; // dab placement raises the pressure to it
    double radius = 1.0; // the brush's current radius; the dot pen's whole-pixel size
    double opacity = 1.0; // the brush opacity, 0..1

    // The defaults above.
    void init() { *this = TDabColor(); }
    // The defaults, then the brush's current radius and opacity.
    void initFromBrush(const CBrushInfo& brush);

    // (255 - luma) x 257: the ink value of a colour on 8- and 16-bit layers.
    uint16_t foregroundValue16() const;
    uint16_t backgroundValue16() const;
    uint64_t foreground64() const;
    uint64_t background64() const;
    // The opacity truncated to 0..255 and 0..65535.
    int opacity8() const;
    int opacity16() const;
};

// The callback of one brush kind: stamps the dab into the engine's stroke
// buffers (or the target), grows the dab's rectangle over what it may have
// touched and sets drew to 1 when it stamped anything. The engine sets drew
// to 0 and its current copy to the dab's before the call.
using TDabRenderer = void (*)(CStrokeEngine& engine, TStrokeDab& dab, uint8_t& drew);

// The callback of a brush kind, its row's (brush/brush_kinds.h); kinds
// outside 0..20 draw as the pen. Null while no callback is built for the
// kind: the engine then stamps nothing.
TDabRenderer dabRendererForKind(int kind);

// Whether brush stroke i waits for the pen to move before its first dab, so
// that a dab turned along the path starts in the right direction.
bool dabNeedsDirection(const CBrushInfo& brush, const CStrokeEngine& engine, int brushStroke);

// The per-dab jitter of the image-tip kinds (tip choice, angle, size, the
// three random values), applied to each dab as it is placed.
void prepareImageDab(CBrushInfo& brush, CStrokeEngine& engine, TStrokeDab& dab);

} // namespace vemo
