#include "filter/filter_scope.h"

#include <algorithm>

namespace vemo {

namespace {

int clampInt64(int64_t v, int low, int high)
{
    return v < low ? low : (v > high ? high : int(v));
}

// The union of the 128 by 128 squares of the tiles that hold pixels or a
// non-zero fill value (a tile with pixels counts even when they are all 0),
// cut to the mask.
TRect selectionTileUnion(const CImageTile8& selection)
{
    TRect u;
    for (int r = 0; r < selection.rows; ++r)
        for (int c = 0; c < selection.cols; ++c) {
            const size_t i = size_t(r) * size_t(selection.cols) + size_t(c);
            if (selection.tileAt(i) || selection.fillAt(i) != 0)
                u.unite(TRect(c * 128, r * 128, 128, 128));
        }
    return intersectRects(u, TRect(selection.width, selection.height));
}

template <class Pixel>
Pixel mixChannel8(Pixel s, Pixel d, uint32_t m)
{
    const uint32_t t = uint32_t(s) * m + uint32_t(d) * (255u - m) + 1u;
    return Pixel((t + (t >> 8)) >> 8);
}

uint32_t mixChannel16(uint32_t s, uint32_t d, uint32_t m)
{
    return uint32_t((uint64_t(s) * m + uint64_t(d) * (255u - m) + 127u) / 255u);
}

// The masked copy over any pixel type; mix(s, d, m) gives the value for a
// partial selection.
template <class T, class Mix>
void maskedCopy(const TFilterScope& scope, CImageTile<T, 128>& dst, const CImageTile<T, 128>& src,
                Mix mix)
{
    int x0, y0, x1, y1;
    if (!scope.clampedWorkRect(src.width, src.height, x0, y0, x1, y1))
        return;
    const CImageTile8* mask = scope.mask;
    for (int y = y0; y < y1; ++y) {
        const int64_t my = int64_t(y) + scope.maskOffsetY;
        if (mask && (my < 0 || my >= mask->height))
            continue;
        for (int x = x0; x < x1; ++x) {
            uint32_t m = 255;
            if (mask) {
                const int64_t mx = int64_t(x) + scope.maskOffsetX;
                if (mx < 0 || mx >= mask->width)
                    continue;
                m = mask->getPixel(int(mx), int(my));
                if (m == 0)
                    continue;
            }
            const auto s = src.getPixel(x, y);
            if (m == 255)
                dst.setPixel(x, y, s);
            else
                dst.setPixel(x, y, mix(s, dst.getPixel(x, y), m));
        }
    }
}

} // namespace

bool isSelectionUnrestricted(const CImageTile8* selection)
{
    if (!selection || selection->tileCount == 0)
        return true;
    const uint8_t first = selection->fillAt(0);
    if (first != 0 && first != 255)
        return false;
    for (size_t i = 0; i < selection->tileCount; ++i)
        if (selection->tileAt(i) || selection->fillAt(i) != first)
            return false;
    return true;
}

void TFilterScope::setupFor(int width, int height, int offsetX, int offsetY,
                            const CImageTile8* selection, TProgressFunc progressFunc)
{
    progress = progressFunc;
    maskOffsetX = offsetX;
    maskOffsetY = offsetY;
    // A selection of fill values alone still limits the filter when the
    // values differ: a rectangle on the tile grid is compacted into exactly
    // that.
    if (!isSelectionUnrestricted(selection))
        mask = selection;
    workRect.setSize(width, height);
    if (!mask)
        return;
    TRect r = selectionTileUnion(*mask);
    r.translate(-offsetX, -offsetY);
    workRect = r;
}

void TFilterScope::setupTile32(const CImageTile32& target, int offsetX, int offsetY,
                               const CImageTile8* selection, TProgressFunc progressFunc)
{
    setupFor(target.width, target.height, offsetX, offsetY, selection, progressFunc);
}

void TFilterScope::setupTile64(const CImageTile64& target, int offsetX, int offsetY,
                               const CImageTile8* selection, TProgressFunc progressFunc)
{
    setupFor(target.width, target.height, offsetX, offsetY, selection, progressFunc);
}

void TFilterScope::setupTile16(const CImageTile16& target, int offsetX, int offsetY,
                               const CImageTile8* selection, TProgressFunc progressFunc)
{
    setupFor(target.width, target.height, offsetX, offsetY, selection, progressFunc);
}

void TFilterScope::setupTile8(const CImageTile8& target, int offsetX, int offsetY,
                              const CImageTile8* selection, TProgressFunc progressFunc)
{
    setupFor(target.width, target.height, offsetX, offsetY, selection, progressFunc);
}

void TFilterScope::intersectWorkRect(const TRect& rect)
{
    workRect = intersectRects(workRect, rect);
}

bool TFilterScope::clampedWorkRect(int width, int height, int& x0, int& y0, int& x1,
                                   int& y1) const
{
    const int w = std::max(width, 0), h = std::max(height, 0);
    x0 = clampInt64(workRect.x, 0, w);
    x1 = clampInt64(workRect.right64(), 0, w);
    y0 = clampInt64(workRect.y, 0, h);
    y1 = clampInt64(workRect.bottom64(), 0, h);
    return x0 < x1 && y0 < y1;
}

int TFilterScope::maskValueAt(int x, int y) const
{
    if (!mask)
        return 255;
    const int64_t mx = int64_t(x) + maskOffsetX, my = int64_t(y) + maskOffsetY;
    if (mx < 0 || my < 0 || mx >= mask->width || my >= mask->height)
        return 0;
    return mask->getPixel(int(mx), int(my));
}

void filterTileRange(const TRect& rect, int& firstColumn, int& firstRow, int& columnCount,
                     int& rowCount)
{
    firstColumn = rect.x / 128;
    firstRow = rect.y / 128;
    columnCount = int((int64_t(rect.width) + 127) / 128 + 2);
    rowCount = int((int64_t(rect.height) + 127) / 128 + 2);
}

uint8_t maskMix8(uint32_t s, uint32_t d, uint32_t m)
{
    return mixChannel8<uint8_t>(uint8_t(s), uint8_t(d), m);
}

uint16_t maskMix16(uint32_t s, uint32_t d, uint32_t m)
{
    return uint16_t(mixChannel16(s & 0xFFFFu, d & 0xFFFFu, m));
}

uint32_t maskMix32(uint32_t s, uint32_t d, uint32_t m)
{
    const uint32_t da = d >> 24;
    uint32_t out = uint32_t(mixChannel8<uint32_t>(s >> 24, da, m)) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t sc = (s >> shift) & 0xFFu, dc = (d >> shift) & 0xFFu;
        const uint32_t c = (da == 0 || sc == dc) ? sc : mixChannel8<uint32_t>(sc, dc, m);
        out |= (c & 0xFFu) << shift;
    }
    return out;
}

uint64_t maskMix64(uint64_t s, uint64_t d, uint32_t m)
{
    const uint32_t da = uint32_t(d >> 48);
    uint64_t out = uint64_t(mixChannel16(uint32_t(s >> 48), da, m)) << 48;
    for (int shift = 0; shift < 48; shift += 16) {
        const uint32_t sc = uint32_t(s >> shift) & 0xFFFFu, dc = uint32_t(d >> shift) & 0xFFFFu;
        const uint32_t c = (da == 0 || sc == dc) ? sc : mixChannel16(sc, dc, m);
        out |= uint64_t(c & 0xFFFFu) << shift;
    }
    return out;
}

void maskedCopyTile8(const TFilterScope& scope, CImageTile8& dst, const CImageTile8& src)
{
    maskedCopy(scope, dst, src, [](uint8_t s, uint8_t d, uint32_t m) { return maskMix8(s, d, m); });
}

void maskedCopyTile16(const TFilterScope& scope, CImageTile16& dst, const CImageTile16& src)
{
    maskedCopy(scope, dst, src,
               [](uint16_t s, uint16_t d, uint32_t m) { return maskMix16(s, d, m); });
}

void maskedCopyTile32(const TFilterScope& scope, CImageTile32& dst, const CImageTile32& src)
{
    maskedCopy(scope, dst, src,
               [](uint32_t s, uint32_t d, uint32_t m) { return maskMix32(s, d, m); });
}

void maskedCopyTile64(const TFilterScope& scope, CImageTile64& dst, const CImageTile64& src)
{
    maskedCopy(scope, dst, src,
               [](uint64_t s, uint64_t d, uint32_t m) { return maskMix64(s, d, m); });
}

} // namespace vemo
