#include "brush/stroke_buffers.h"

#include "_manga/layer_memory.h"

namespace vemo {

bool CStrokeBuffers::resize(int width, int height)
{
    bool ok = coverage8.resize(width, height);
    ok = color32.resize(width, height) && ok;
    for (TGrid16& g : coverage16)
        ok = g.resize(width, height) && ok;
    for (TGrid64& g : color64)
        ok = g.resize(width, height) && ok;
    ok = scratch16.resize(width, height) && ok;
    ok = scratch32.resize(width, height) && ok;
    ok = scratch64.resize(width, height) && ok;
    ok = edgeOuter.resize(width, height) && ok;
    ok = edgeInner.resize(width, height) && ok;
    if (displacement64.width != width || displacement64.height != height) {
        ok = displacement64.resize(width, height) && ok;
        ok = displacementSpare.resize(width, height) && ok;
    }
    return ok;
}

bool CStrokeBuffers::resizeTwo(int width, int height)
{
    const bool ok = blur32.resize(width, height);
    return blur8.resize(width, height) && ok;
}

void CStrokeBuffers::clear(bool edges, bool displacement)
{
    coverage8.clear();
    color32.clear();
    for (TGrid16& g : coverage16)
        g.clear();
    for (TGrid64& g : color64)
        g.clear();
    scratch16.clear();
    scratch32.clear();
    scratch64.clear();
    if (displacement) {
        displacement64.clear();
        displacementSpare.clear();
    }
    if (edges)
        releaseMarks();
}

void CStrokeBuffers::releaseMarks()
{
    edgeOuter.clear();
    edgeInner.clear();
}

void CStrokeBuffers::clearBlurGrids()
{
    blur32.clear();
    blur8.clear();
}

uint64_t CStrokeBuffers::memoryUsage() const
{
    int64_t bytes = tileImageBytes(coverage8) + tileImageBytes(color32) + tileImageBytes(edgeOuter)
                    + tileImageBytes(edgeInner) + tileImageBytes(displacement64)
                    + tileImageBytes(displacementSpare) + tileImageBytes(scratch16)
                    + tileImageBytes(scratch32) + tileImageBytes(scratch64) + tileImageBytes(blur32)
                    + tileImageBytes(blur8);
    for (const TGrid16& g : coverage16)
        bytes += tileImageBytes(g);
    for (const TGrid64& g : color64)
        bytes += tileImageBytes(g);
    return uint64_t(bytes);
}

} // namespace vemo
