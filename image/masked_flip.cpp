/*
 * Moves the selected part of a grid by way of a temporary full copy. Each public function fills a
 * table of blend and turn functions for its pixel depth and hands it to flipMasked, which runs the
 * one sequence the four depths share. The copy is cut down to the selection and turned, the
 * selection is taken out of the grid, and the copy is blended back.
 */
#include "image/masked_flip.h"

#include "image/region_blend.h"
#include "image/tile_copy.h"
#include "image/tile_turns.h"

namespace vemo {

namespace {

// The operations of one depth: how the mask cuts (coverage blends at the
// mask's place, by op) and how the flipped copy is laid over the grid.
template <class Grid, class Param, class CutParam = Param>
struct TMaskedFlipOps {
    TBlendOp keepOp;  // in the copy: everything outside the selection goes
    TBlendOp eraseOp; // in the grid: the selected part goes
    // The Param objects built in flipMasked must bind to CutParam&; the two types differ just for
    // the 1-bit grid.
    bool (*cut)(CutParam&, Grid&, int, int, const CImageTile8&, const TBlendCutMaskList*);
    void (*over)(Grid& grid, const Grid& copy);
    void (*flip)(Grid&, const TRect&, TProgressFunc);
    void (*mirror)(Grid&, const TRect&, TProgressFunc);
};

template <class Grid, class Param, class CutParam>
void flipMasked(Grid& grid, const CImageTile8& mask, const TRect& rect, int x, int y,
                bool leftRight, const TMaskedFlipOps<Grid, Param, CutParam>& ops)
{
    Grid copy;
    // The grid is still untouched here. Equal sizes matter because mask and overlay use the same
    // coordinates in both images.
    if (!copyFrom(copy, grid) || copy.width != grid.width || copy.height != grid.height)
        return;
    Param keep;
    keep.op = ops.keepOp;
    (void)ops.cut(keep, copy, x, y, mask, nullptr);
    // Canvas to grid coordinates, by the shift that places the mask: with x = -10, a left edge at
    // 30 becomes 20.
    const TRect moved(rect, x, y);
    (leftRight ? ops.mirror : ops.flip)(copy, moved, nullptr);
    // Must come after the copy is taken and before it is laid back, or it would also remove turned
    // pixels landing inside the selection.
    Param erase;
    erase.op = ops.eraseOp;
    (void)ops.cut(erase, grid, x, y, mask, nullptr);
    ops.over(grid, copy);
}

void over64(CImageTile64& grid, const CImageTile64& copy)
{
    TBlendParam64 p;
    p.op = kBlendNormalOver;
    (void)blendTile64ToTile64(p, grid, 0, 0, copy, 0, 0, copy.width, copy.height);
}

void over32(CImageTile32& grid, const CImageTile32& copy)
{
    TBlendParam32 p;
    p.op = kBlendNormalOver;
    (void)blendTile32ToTile32(p, grid, 0, 0, copy, 0, 0, copy.width, copy.height);
}

void over8(CImageTile8& grid, const CImageTile8& copy)
{
    TBlendParam8 p;
    // Pixels cut to 0 in the copy leave the grid's value standing.
    p.op = kBlendOr;
    (void)blendTile8ToTile8At(p, grid, 0, 0, copy);
}

void over1(CImageTile1& grid, const CImageTile1& copy)
{
    TBlendParam1 p;
    p.op = kBlendOr;
    (void)blendTile1ToTile1At(p, grid, 0, 0, copy);
}

} // namespace

void flipMaskedTile64(CImageTile64& grid, const CImageTile8& mask, const TRect& rect, int x, int y,
                      bool leftRight)
{
    // The flip and mirror entries have the same type, so swapping them would compile and exchange
    // the directions.
    const TMaskedFlipOps<CImageTile64, TBlendParam64> ops = {
        kBlendEraseOutside, kBlendErase, blendTile8ToTile64At, over64, flipRectTile64,
        mirrorRectTile64};
    flipMasked(grid, mask, rect, x, y, leftRight, ops);
}

void flipMaskedTile32(CImageTile32& grid, const CImageTile8& mask, const TRect& rect, int x, int y,
                      bool leftRight)
{
    const TMaskedFlipOps<CImageTile32, TBlendParam32> ops = {
        kBlendEraseOutside, kBlendErase, blendTile8ToTile32At, over32, flipRectTile32,
        mirrorRectTile32};
    flipMasked(grid, mask, rect, x, y, leftRight, ops);
}

void flipMaskedTile8(CImageTile8& grid, const CImageTile8& mask, const TRect& rect, int x, int y,
                     bool leftRight)
{
    const TMaskedFlipOps<CImageTile8, TBlendParam8> ops = {
        kBlendIntersect, kBlendSub, blendTile8ToTile8At, over8, flipRectTile8, mirrorRectTile8};
    flipMasked(grid, mask, rect, x, y, leftRight, ops);
}

void flipMaskedTile1(CImageTile1& grid, const CImageTile8& mask, const TRect& rect, int x, int y,
                     bool leftRight)
{
    // The 1-bit blends take the narrow parameters with colour 1.
    const TMaskedFlipOps<CImageTile1, TBlendParam1, TBlendParam8> ops = {
        kBlendIntersect, kBlendSub, blendTile8ToTile1At, over1, flipRectTile1, mirrorRectTile1};
    flipMasked(grid, mask, rect, x, y, leftRight, ops);
}

} // namespace vemo
