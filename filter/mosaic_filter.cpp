#include "filter/mosaic_filter.h"

#include "core/progress.h"

#include <algorithm>
#include <cstdint>

namespace vemo {

namespace {

uint32_t mix8(uint32_t c, uint32_t s, uint32_t a)
{
    const uint32_t m = c * a + s * (255u - a) + 1u;
    return (m + (m >> 8)) >> 8;
}

// The cell value and the per-channel mix of each pixel format.
struct TMosaic32 {
    using Pixel = uint32_t;
    uint64_t a = 0, r = 0, g = 0, b = 0, n = 0;
    void add(Pixel p)
    {
        ++n;
        const uint64_t al = p >> 24;
        if (al == 0)
            return;
        a += al;
        r += al * ((p >> 16) & 0xFF);
        g += al * ((p >> 8) & 0xFF);
        b += al * (p & 0xFF);
    }
    Pixel value() const
    {
        if (a == 0)
            return 0;
        return Pixel(a / n) << 24 | Pixel(r / a) << 16 | Pixel(g / a) << 8 | Pixel(b / a);
    }
    static Pixel mix(Pixel c, Pixel s, uint32_t w)
    {
        Pixel out = 0;
        for (int k = 0; k < 32; k += 8)
            out |= mix8((c >> k) & 0xFF, (s >> k) & 0xFF, w) << k;
        return out;
    }
};

struct TMosaic64 {
    using Pixel = uint64_t;
    uint64_t a = 0, r = 0, g = 0, b = 0, n = 0;
    void add(Pixel p)
    {
        ++n;
        const uint64_t al = p >> 48;
        if (al == 0)
            return;
        a += al;
        r += al * ((p >> 32) & 0xFFFF);
        g += al * ((p >> 16) & 0xFFFF);
        b += al * (p & 0xFFFF);
    }
    Pixel value() const
    {
        if (a == 0)
            return 0;
        return Pixel(a / n) << 48 | Pixel(r / a) << 32 | Pixel(g / a) << 16 | Pixel(b / a);
    }
    static Pixel mix(Pixel c, Pixel s, uint32_t w)
    {
        Pixel out = 0;
        for (int k = 0; k < 64; k += 16)
            out |= Pixel(maskMix16(uint32_t(c >> k) & 0xFFFF, uint32_t(s >> k) & 0xFFFF, w)) << k;
        return out;
    }
};

template <class P, bool kWide>
struct TMosaicGrey {
    using Pixel = P;
    uint64_t sum = 0, n = 0;
    void add(Pixel p)
    {
        ++n;
        sum += p;
    }
    Pixel value() const { return Pixel(sum / n); }
    static Pixel mix(Pixel c, Pixel s, uint32_t w)
    {
        return kWide ? Pixel(maskMix16(c, s, w)) : Pixel(mix8(c, s, w));
    }
};

template <class Acc, class Grid>
void mosaic(const TFilterScope& scope, const Grid& source, Grid& target, int cw, int ch,
            bool wholeCells)
{
    if (cw < 1 || ch < 1 || source.width != target.width || source.height != target.height)
        return;
    const TRect& w = scope.workRect;
    const int64_t y0 = int64_t(w.y / ch) * ch;
    const int64_t yEnd = int64_t(w.y) + w.height + ch;
    const int64_t x0 = int64_t(w.x / cw) * cw;
    const int64_t xEnd = int64_t(w.x) + w.width + cw;
    for (int64_t top = y0; top < yEnd; top += ch) {
        for (int64_t left = x0;; left += cw) {
            const int64_t r = left + cw, b = top + ch;
            const int ix0 = int(std::clamp<int64_t>(left, 0, source.width));
            const int ix1 = int(std::clamp<int64_t>(r, 0, source.width));
            const int iy0 = int(std::clamp<int64_t>(top, 0, source.height));
            const int iy1 = int(std::clamp<int64_t>(b, 0, source.height));
            if (ix0 < ix1 && iy0 < iy1) {
                Acc acc;
                for (int y = iy0; y < iy1; ++y)
                    for (int x = ix0; x < ix1; ++x)
                        acc.add(source.getPixel(x, y));
                const auto value = acc.value();
                int cellMean = 255;
                if (scope.mask && wholeCells) {
                    // Positions outside the image count too, as 0 outside the mask.
                    uint64_t sum = 0;
                    for (int64_t y = top; y < b; ++y)
                        for (int64_t x = left; x < r; ++x)
                            sum += uint64_t(scope.maskValueAt(int(x), int(y)));
                    cellMean = int(sum / (uint64_t(cw) * uint64_t(ch)));
                }
                for (int y = iy0; y < iy1; ++y)
                    for (int x = ix0; x < ix1; ++x) {
                        int a = 255;
                        if (scope.mask)
                            a = wholeCells ? (cellMean >= 1 ? 255 : 0) : scope.maskValueAt(x, y);
                        const auto s = source.getPixel(x, y);
                        target.setPixel(x, y, a == 255 ? value : Acc::mix(value, s, uint32_t(a)));
                    }
            }
            if (r >= xEnd)
                break;
        }
        (void)reportProgressRange(scope.progress, double(top), double(y0), double(yEnd));
    }
}

} // namespace

void mosaicTile64(const TFilterScope& scope, const CImageTile64& source, CImageTile64& target,
                  int cellWidth, int cellHeight, bool wholeCells)
{
    mosaic<TMosaic64>(scope, source, target, cellWidth, cellHeight, wholeCells);
}

void mosaicTile32(const TFilterScope& scope, const CImageTile32& source, CImageTile32& target,
                  int cellWidth, int cellHeight, bool wholeCells)
{
    mosaic<TMosaic32>(scope, source, target, cellWidth, cellHeight, wholeCells);
}

void mosaicTile16(const TFilterScope& scope, const CImageTile16& source, CImageTile16& target,
                  int cellWidth, int cellHeight, bool wholeCells)
{
    mosaic<TMosaicGrey<uint16_t, true>>(scope, source, target, cellWidth, cellHeight, wholeCells);
}

void mosaicTile8(const TFilterScope& scope, const CImageTile8& source, CImageTile8& target,
                 int cellWidth, int cellHeight, bool wholeCells)
{
    mosaic<TMosaicGrey<uint8_t, false>>(scope, source, target, cellWidth, cellHeight, wholeCells);
}

} // namespace vemo
