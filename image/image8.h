// The plain image of 8-bit pixels: masks, selections, alpha and coverage
// buffers, 8-bit layers. One unsigned byte per pixel; pitch = width.
//
// Coordinates are tested as unsigned values: readers return 0 outside,
// writers and plot members do nothing. Opacities are 8 bits (0..255).
#pragma once

#include "blend/blend_param.h"
#include "core/rect.h"
#include "image/image_base.h"

#include <cstddef>
#include <cstdint>

namespace vemo {

class CImage8 : public CImageBase {
public:
    uint8_t* data = nullptr; // owned (imageMalloc), or the inline fallback cell
    alignas(4) uint8_t fallback[4] = {};

    CImage8();
    CImage8(int w, int h);
    CImage8(const CImage8& source);
    CImage8& operator=(const CImage8& source);
    ~CImage8() override;

    bool isContiguous() const override { return true; }

    // Reallocates for a new size (sizes below 1 read as 1). The same size with
    // a buffer keeps the pixels and returns true; a new buffer is not
    // initialised. False when the size cannot be had: the image is then the
    // 1 by 1 image on its fallback cell (cleared).
    [[nodiscard]] bool resize(int w, int h);
    // Frees the buffer (never the fallback cell) and leaves a 0 by 0 image
    // with no pixels; a later resize allocates again.
    void releaseBuffer();
    // Resize to the source's size, then paste it at (0, 0); the paste's
    // result.
    bool copyFrom(const CImage8& source);

    // ---- Pixel access

    uint8_t* pixelAddress(int x, int y)
    {
        return inside(x, y) ? data + size_t(y) * size_t(pitch) + unsigned(x) : nullptr;
    }
    const uint8_t* pixelAddress(int x, int y) const
    {
        return inside(x, y) ? data + size_t(y) * size_t(pitch) + unsigned(x) : nullptr;
    }
    uint8_t* pixelAddressUnchecked(int x, int y) { return data + size_t(y) * size_t(pitch) + x; }
    const uint8_t* pixelAddressUnchecked(int x, int y) const
    {
        return data + size_t(y) * size_t(pitch) + x;
    }
    int getPixel(int x, int y) const
    {
        const uint8_t* p = pixelAddress(x, y);
        return p ? *p : 0;
    }
    // The pixel at (x mod width, y mod height): masks when both sides are
    // powers of two, else positive modulo.
    int getPixelWrapped(int x, int y) const;
    void setPixel(int x, int y, int v)
    {
        if (uint8_t* p = pixelAddress(x, y))
            *p = static_cast<uint8_t>(v);
    }
    void setPixelUnchecked(int x, int y, int v) { *pixelAddressUnchecked(x, y) = uint8_t(v); }

    // Box average of the 2 by 2 block whose top-left pixel is (x, y); 0 unless
    // the whole block is inside.
    int average2x2(int x, int y) const;
    // 0 for negative x or y; average2x2 inside; else the single pixel at
    // (min(x, width - 1), min(y, height - 1)).
    int average2x2Clamped(int x, int y) const;
    int average2x2Unchecked(int x, int y) const;
    // The pixels (x, y), (x+1, y), (x, y+1), (x+1, y+1); 0 outside.
    void get2x2(int x, int y, int& p00, int& p10, int& p01, int& p11) const;
    void get2x2Unchecked(int x, int y, int& p00, int& p10, int& p01, int& p11) const;

    // ---- Plot family of the rasterisers (x, y, value, opacity)

    // Mix by opacity (mixValue8).
    void blendPixel(int x, int y, int v, int o);
    void blendPixelLocked(int x, int y, int v, int o) { blendPixel(x, y, v, o); }
    // o = 255 writes v; else floor((v o + pixel (255 - o)) / 255).
    void blendValue(int x, int y, int v, int o);
    // n = floor(v o / 255); the pixel becomes n when n >= pixel.
    void plotMax(int x, int y, int v, int o);
    void plotNop(int, int, int, int) {}
    void maxPixel(int x, int y, int v);
    void minPixel(int x, int y, int v);

    // ---- Row access shared with the tile images

    uint8_t* getLine(int /*slot*/, int y) { return width > 0 ? pixelAddress(0, y) : nullptr; }
    const uint8_t* getLine(int /*slot*/, int y) const
    {
        return width > 0 ? pixelAddress(0, y) : nullptr;
    }
    void readLine(const uint8_t*, int, int, int) const {}
    bool writeLine(uint8_t*, int, int, int) { return true; }
    bool hasLineData(int, int, int) const { return true; }

    // ---- Fills (clipped; false when nothing is left)

    // The byte over the whole buffer.
    void fill(int v);
    bool fillRectWith(const TBlendParam8& param, int x, int y, int w, int h);
    bool fillWith(const TBlendParam8& param);
    // Copy (op 0) at full opacity.
    bool fillRect(int x, int y, int w, int h, int v);
    // Mix (op 4) at opacity o.
    bool fillRect(int x, int y, int w, int h, int v, int o);
    bool blendFill(int v, int o);
    // Span of row y from x0 to x1 inclusive (either order), mixed at o.
    bool drawHLine(int x0, int x1, int y, int v, int o);
    // Antialiased span between two real positions with partial end pixels.
    bool drawHLineAA(double x0, double x1, int y, int v, int o);

    // ---- Blits through the 8-bit coverage span family (clipped both sides)

    bool blit(const TBlendParam8& param, int dx, int dy, const CImage8& source, int sx, int sy,
              int sw, int sh);
    bool blitImage(const TBlendParam8& param, int dx, int dy, const CImage8& source);
    bool blitRect(const TBlendParam8& param, const CImage8& source, const TRect& rect);
    bool paste(int dx, int dy, const CImage8& source);
    bool pasteFrom(int dx, int dy, const CImage8& source, int sx, int sy, int sw, int sh);
    bool pasteRect(const CImage8& source, const TRect& rect);

    // ---- Per-pixel operations and queries

    // Per byte: 0 AND v, 1 OR v, 2 XOR v, 3 NOT, 4 shift right by 7 (0 or 1);
    // other kinds change nothing. Clipped; false when nothing is left.
    bool applyBitOpRect(int x, int y, int w, int h, int kind, int v);
    void applyBitOp(int kind, int v);
    // Every pixel becomes min(255, trunc(pixel x factor)); a negative or NaN
    // factor changes nothing.
    void scale(double factor);
    void minMax(int& min, int& max) const;

    bool isAll(int v) const;
    // Whether every byte of the image equals v.
    bool isFilledWith(int v) const { return isAll(v); }
    bool isUniform(int& value) const;
    bool isUniform() const;
    bool isClear() const { return isAll(0); }
    bool hasDistinctCorners() const;

    // Hooks of the tile templates; nothing to clean in an 8-bit image.
    void cleanTransparent() {}
    static void cleanTransparentPixel(uint8_t&) {}

private:
    bool inside(int x, int y) const
    {
        return unsigned(x) < unsigned(width) && unsigned(y) < unsigned(height) && data;
    }
};

} // namespace vemo
