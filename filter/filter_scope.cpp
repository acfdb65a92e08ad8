#include "filter/filter_scope.h"

#include <algorithm>
#include <cstring>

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

void TFilterScope::maskRow(int x, int y, int n, uint8_t* out) const
{
    if (n <= 0)
        return;
    if (!mask) {
        std::memset(out, 255, size_t(n));
        return;
    }
    const int64_t my = int64_t(y) + maskOffsetY;
    int64_t mx = int64_t(x) + maskOffsetX;
    if (my < 0 || my >= mask->height) {
        std::memset(out, 0, size_t(n));
        return;
    }
    const int64_t end = mx + n;
    // Left of the mask, then a segment at a time, then right of it.
    while (mx < end) {
        int64_t stop;
        if (mx < 0) {
            stop = std::min<int64_t>(end, 0);
            std::memset(out, 0, size_t(stop - mx));
        } else if (mx >= mask->width) {
            stop = end;
            std::memset(out, 0, size_t(stop - mx));
        } else {
            const int c = int(mx >> 7), r = int(my >> 7);
            stop = std::min<int64_t>({end, int64_t(c + 1) << 7, mask->width});
            if (const CImage8* t = mask->tile(c, r))
                std::memcpy(out, t->pixelAddressUnchecked(int(mx & 127), int(my & 127)),
                            size_t(stop - mx));
            else
                std::memset(out, mask->fillValue(c, r), size_t(stop - mx));
        }
        out += stop - mx;
        mx = stop;
    }
}

int TFilterScope::maskUniformOver(int x, int y, int w, int h) const
{
    if (!mask)
        return 255;
    if (w <= 0 || h <= 0)
        return 0;
    const int64_t x0 = int64_t(x) + maskOffsetX, y0 = int64_t(y) + maskOffsetY;
    const int64_t x1 = x0 + w, y1 = y0 + h;
    const int64_t cx0 = std::max<int64_t>(x0, 0), cy0 = std::max<int64_t>(y0, 0);
    const int64_t cx1 = std::min<int64_t>(x1, mask->width), cy1 = std::min<int64_t>(y1, mask->height);
    // Outside the mask reads 0, so a rectangle reaching out of it is at
    // most uniformly unselected.
    const bool inside = cx0 == x0 && cy0 == y0 && cx1 == x1 && cy1 == y1;
    if (cx0 >= cx1 || cy0 >= cy1)
        return 0;
    int seen = -1;
    for (int64_t ty = cy0; ty < cy1; ty = (ty | 127) + 1)
        for (int64_t tx = cx0; tx < cx1; tx = (tx | 127) + 1) {
            const int c = int(tx >> 7), r = int(ty >> 7);
            const int64_t ex = std::min<int64_t>(cx1, (tx | 127) + 1);
            const int64_t ey = std::min<int64_t>(cy1, (ty | 127) + 1);
            int v;
            if (const CImage8* t = mask->tile(c, r)) {
                const uint8_t* first = t->pixelAddressUnchecked(int(tx & 127), int(ty & 127));
                v = *first;
                if (v != 0 && v != 255)
                    return -1;
                for (int64_t yy = ty; yy < ey; ++yy) {
                    const uint8_t* p = t->pixelAddressUnchecked(int(tx & 127), int(yy & 127));
                    bool same = true;
                    for (int64_t k = 0; k < ex - tx; ++k)
                        same &= p[k] == v;
                    if (!same)
                        return -1;
                }
            } else {
                v = mask->fillValue(c, r);
            }
            if ((v != 0 && v != 255) || (seen >= 0 && v != seen))
                return -1;
            seen = v;
        }
    if (!inside && seen != 0)
        return -1;
    return seen;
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
