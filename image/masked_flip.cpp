#include "image/masked_flip.h"

#include "image/region_blend.h"
#include "image/tile_copy.h"
#include "image/tile_turns.h"

namespace vemo {

namespace {

template <class Param>
Param opParam(TBlendOp op)
{
    Param p;
    p.op = op;
    return p;
}

// The selected part of grid, flipped inside the rectangle moved into grid
// coordinates. False when the copy cannot be had.
template <class T, class Cut, class Flip, class Mirror>
bool flippedSelection(CImageTile<T, 128>& copy, const CImageTile<T, 128>& grid, const TRect& rect,
                      int x, int y, bool leftRight, Cut cutOutside, Flip flip, Mirror mirror)
{
    if (!copyFrom(copy, grid) || copy.width != grid.width || copy.height != grid.height)
        return false;
    cutOutside(copy);
    const TRect moved(rect, x, y);
    if (leftRight)
        mirror(copy, moved, nullptr);
    else
        flip(copy, moved, nullptr);
    return true;
}

} // namespace

void flipMaskedTile64(CImageTile64& grid, const CImageTile8& mask, const TRect& rect, int x, int y,
                      bool leftRight)
{
    CImageTile64 copy;
    const auto cut = [&](CImageTile64& g) {
        auto p = opParam<TBlendParam64>(kBlendEraseOutside);
        (void)blendTile8ToTile64At(p, g, x, y, mask);
    };
    if (!flippedSelection(copy, grid, rect, x, y, leftRight, cut, flipRectTile64, mirrorRectTile64))
        return;
    auto erase = opParam<TBlendParam64>(kBlendErase);
    (void)blendTile8ToTile64At(erase, grid, x, y, mask);
    auto over = opParam<TBlendParam64>(kBlendNormalOver);
    (void)blendTile64ToTile64(over, grid, 0, 0, copy, 0, 0, copy.width, copy.height);
}

void flipMaskedTile32(CImageTile32& grid, const CImageTile8& mask, const TRect& rect, int x, int y,
                      bool leftRight)
{
    CImageTile32 copy;
    const auto cut = [&](CImageTile32& g) {
        auto p = opParam<TBlendParam32>(kBlendEraseOutside);
        (void)blendTile8ToTile32At(p, g, x, y, mask);
    };
    if (!flippedSelection(copy, grid, rect, x, y, leftRight, cut, flipRectTile32, mirrorRectTile32))
        return;
    auto erase = opParam<TBlendParam32>(kBlendErase);
    (void)blendTile8ToTile32At(erase, grid, x, y, mask);
    auto over = opParam<TBlendParam32>(kBlendNormalOver);
    (void)blendTile32ToTile32(over, grid, 0, 0, copy, 0, 0, copy.width, copy.height);
}

void flipMaskedTile8(CImageTile8& grid, const CImageTile8& mask, const TRect& rect, int x, int y,
                     bool leftRight)
{
    CImageTile8 copy;
    const auto cut = [&](CImageTile8& g) {
        auto p = opParam<TBlendParam8>(kBlendIntersect);
        (void)blendTile8ToTile8At(p, g, x, y, mask);
    };
    if (!flippedSelection(copy, grid, rect, x, y, leftRight, cut, flipRectTile8, mirrorRectTile8))
        return;
    auto erase = opParam<TBlendParam8>(kBlendSub);
    (void)blendTile8ToTile8At(erase, grid, x, y, mask);
    auto over = opParam<TBlendParam8>(kBlendOr);
    (void)blendTile8ToTile8At(over, grid, 0, 0, copy);
}

void flipMaskedTile1(CImageTile1& grid, const CImageTile8& mask, const TRect& rect, int x, int y,
                     bool leftRight)
{
    CImageTile1 copy;
    const auto cut = [&](CImageTile1& g) {
        TBlendParam1 p;
        p.op = kBlendIntersect;
        (void)blendTile8ToTile1At(p, g, x, y, mask);
    };
    if (!flippedSelection(copy, grid, rect, x, y, leftRight, cut, flipRectTile1, mirrorRectTile1))
        return;
    TBlendParam1 erase;
    erase.op = kBlendSub;
    (void)blendTile8ToTile1At(erase, grid, x, y, mask);
    TBlendParam1 over;
    over.op = kBlendOr;
    (void)blendTile1ToTile1At(over, grid, 0, 0, copy);
}

} // namespace vemo
