// What the disc-stamping dab callbacks share: the engine's and the dab's
// values every one reads, and the few paint and mask records they all fill
// alike. Only the dab callback files include this.
#pragma once

#include "brush/brush_info.h"
#include "brush/dab_renderer.h"
#include "brush/stroke_buffers.h"
#include "brush/stroke_dab.h"
#include "draw/dab_geometry.h"
#include "draw/dab_paint.h"

namespace vemo {

class CStrokeEngine;

namespace dab_disc {

// What every disc callback reads of the engine and the dab.
struct TDisc {
    CBrushInfo* brush = nullptr;
    const TDabColor* colours = nullptr;
    int mode = kTargetNone;
    CStrokeBuffers* buffers = nullptr;
    const CImageTile8* selection = nullptr;
    int ox = 0;
    int oy = 0;
    TDabPoint document; // the dab in document pixels (the buffers)
    TDabPoint layer;    // the dab in layer pixels (the target)
    bool antialias = true;
};

// False (nothing drawn, drew stays 0) without a brush.
bool setUp(const CStrokeEngine& engine, const TStrokeDab& dab, TDisc& d);

// floor(f x 255) and floor(f x 65535) clamped to their range; 0 for NaN.
int opacity8(double f);
int opacity16(double f);

// Stroke 0's first tip has a soft edge.
bool firstTipSoft(const CBrushInfo& brush);

// The anti-alias flag, the dab's sub-sampling and the brush's noise flag.
template <class Paint>
void discPaint(Paint& p, const TDisc& d, const TStrokeDab& dab)
{
    p.antialias = d.antialias ? 1 : 0;
    p.subdivisions = dab.subSamples;
    p.stepX = dab.subX;
    p.stepY = dab.subY;
    p.noise = d.brush->options.noise ? 1 : 0;
}

// The render context holding only the selection, read at the offset.
TDabMask selectionOnly(const TDisc& d, int offsetX, int offsetY);

// The render context of brush stroke 0 with its texture at the dab's inputs.
TDabMask strokeMask(const CStrokeEngine& engine, const TDisc& d, const TStrokeDab& dab);

} // namespace dab_disc
} // namespace vemo
