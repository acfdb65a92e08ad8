// An engine that can be bound to layers of every depth over a 256 by 256
// document, with the brush, stroke and colours a dab is made from: the
// common ground of the dab renderer fixtures.
#pragma once

#include "brush/brush_info.h"
#include "brush/dab_renderer.h"
#include "brush/pen_stroke.h"
#include "brush/stroke_buffers.h"
#include "brush/stroke_engine.h"
#include "image/tile_image.h"

namespace vemo::test {

struct TDabDepthLayers {
    static constexpr int kSize = 256;
    CStrokeEngine engine;
    CStrokeBuffers buffers;
    CImageTile1 layer1{kSize, kSize}, backup1{kSize, kSize};
    CImageTile8 layer8{kSize, kSize}, backup8{kSize, kSize};
    CImageTile16 layer16{kSize, kSize}, backup16{kSize, kSize};
    CImageTile32 layer32{kSize, kSize}, backup32{kSize, kSize};
    CImageTile64 layer64{kSize, kSize}, backup64{kSize, kSize};
    CImageTile8 selection{kSize, kSize};
    CBrushInfo brush;
    CPenStroke stroke;
    TDabColor colours;

    // False when the stroke buffers could not be made.
    bool prepare()
    {
        stroke.setBrush(&brush);
        return buffers.resize(kSize, kSize);
    }

    void bindDepth(int bits, CImageTile8* mask = nullptr)
    {
        switch (bits) {
        case 1: engine.setTarget1(nullptr, &layer1, &backup1, mask, &buffers); break;
        case 8: engine.setTarget8(nullptr, &layer8, &backup8, mask, &buffers); break;
        case 16: engine.setTarget16(nullptr, &layer16, &backup16, mask, &buffers); break;
        case 64: engine.setTarget64(nullptr, &layer64, &backup64, mask, &buffers); break;
        default: engine.setTarget(nullptr, &layer32, &backup32, mask, &buffers); break;
        }
    }
};

} // namespace vemo::test
