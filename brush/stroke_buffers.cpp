/*
 * Sizes, clears and measures the tile grids a brush stroke works in, reports the size of the layer
 * being painted, and copies source pixels into snapshot grids piece by piece. The working grids
 * are resized and cleared together, while the two blur grids have their own calls and the
 * displacement pair can be kept through both. The snapshot functions share a progress grid with
 * their caller, which decides which cells still have to be copied.
 */
#include "brush/stroke_buffers.h"

#include "image/region_blend.h"
#include "image/tile_memory.h"

#include <cstdint>
#include <vector>

namespace vemo {

// Each resize stands to the left of && so that it runs even after an earlier one has failed. On
// false the grids may differ in size, so the caller must not paint into them.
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
    // The displacement pair is left alone when its size already fits, unlike the grids above.
    if (displacement64.width != width || displacement64.height != height) {
        ok = displacement64.resize(width, height) && ok;
        ok = displacementSpare.resize(width, height) && ok;
    }
    return ok;
}

// Both blur grids are attempted even if the first fails. They are separate from resize, so their
// size may differ from the other grids.
bool CStrokeBuffers::resizeTwo(int width, int height)
{
    const bool ok = blur32.resize(width, height);
    return blur8.resize(width, height) && ok;
}

// The flags choose whether the edge marks and the displacement pair are emptied too. The blur
// grids are not touched here; clearBlurGrids does that.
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

// A grid added to the class has to be added here as well, or its memory goes uncounted.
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

// Only the pointer that belongs to mode is looked at. A null pointer or unknown mode gives 1, not
// 0.
int TStrokeTarget::width() const
{
    switch (mode) {
    case kTarget1:
        return target1 ? target1->width : 1;
    case kTarget8:
        return target8 ? target8->width : 1;
    case kTarget16:
        return target16 ? target16->width : 1;
    case kTarget32:
        return target32 ? target32->width : 1;
    case kTarget64:
        return target64 ? target64->width : 1;
    default:
        return 1;
    }
}

// Follows the same choice and fallback as width, so a missing target measures 1 by 1.
int TStrokeTarget::height() const
{
    switch (mode) {
    case kTarget1:
        return target1 ? target1->height : 1;
    case kTarget8:
        return target8 ? target8->height : 1;
    case kTarget16:
        return target16 ? target16->height : 1;
    case kTarget32:
        return target32 ? target32->height : 1;
    case kTarget64:
        return target64 ? target64->height : 1;
    default:
        return 1;
    }
}

namespace {

// The cells of rect that progress has not handed out before; each is copied
// by copyCell (destination cell, source position).
template <class CopyCell>
void forNewCells(CDirtyGrid& progress, const TRect& rect, int offsetX, int offsetY,
                 CopyCell copyCell)
{
    // Marking and then taking only the new cells means a cell is copied once. Overlapping calls
    // during a stroke therefore do not replace pixels already in the snapshot.
    progress.markRect(rect);
    std::vector<TRect> cells;
    progress.takeNewDirtyCells(cells);
    for (const TRect& cell : cells) {
        // The source position is the cell's position less the offset: cell x 128 with offset 100
        // reads from 28. The 64-bit difference cannot overflow, and a cell whose position does not
        // fit an int is skipped.
        const int64_t sx = int64_t(cell.x) - offsetX;
        const int64_t sy = int64_t(cell.y) - offsetY;
        if (sx < INT32_MIN || sx > INT32_MAX || sy < INT32_MIN || sy > INT32_MAX)
            continue;
        copyCell(cell, int(sx), int(sy));
    }
}

} // namespace

void snapshotCells(CDirtyGrid& progress, const TRect& rect, CImageTile<CImage64, 128>& dst,
                   const CImageTile<CImage64, 128>* source, int offsetX, int offsetY)
{
    // Returns before progress is touched, so a call without a source uses up no cells and a later
    // call can still copy them.
    if (!source)
        return;
    forNewCells(progress, rect, offsetX, offsetY, [&](const TRect& cell, int sx, int sy) {
        TBlendParam64 param; // op 0: a plain copy
        (void)blendTile64ToTile64(param, dst, cell.x, cell.y, *source, sx, sy, cell.width,
                                  cell.height);
    });
}

// For a 32-bit source: the same steps, with the pixels converted to 64-bit cells on the way.
void snapshotCells(CDirtyGrid& progress, const TRect& rect, CImageTile<CImage64, 128>& dst,
                   const CImageTile<CImage32, 128>* source, int offsetX, int offsetY)
{
    if (!source)
        return;
    forNewCells(progress, rect, offsetX, offsetY, [&](const TRect& cell, int sx, int sy) {
        TBlendParam64 param;
        (void)blendTile32ToTile64(param, dst, cell.x, cell.y, *source, sx, sy, cell.width,
                                  cell.height);
    });
}

void snapshotCells(CDirtyGrid& progress, const TRect& rect, CImageTile<CImage16, 128>& dst,
                   const CImageTile<CImage8, 128>* source, int offsetX, int offsetY)
{
    if (!source)
        return;
    forNewCells(progress, rect, offsetX, offsetY, [&](const TRect& cell, int sx, int sy) {
        // Full coverage 255 therefore becomes 65280, not 65535.
        TBlendParam16 param; // op 0 widens each value v to v x 256
        (void)blendTile8ToTile16(param, dst, cell.x, cell.y, *source, sx, sy, cell.width,
                                 cell.height);
    });
}

} // namespace vemo
