// The plain image of 16-bit pixels: 16-bit single-channel layers and masks.
// One unsigned 16-bit value per pixel; pitch = width x 2.
//
// Coordinates are tested as unsigned values: readers return 0 outside,
// writers and plot members do nothing. Opacities are 16 bits (0..65535).
#pragma once

#include "blend/blend_param.h"
#include "core/rect.h"
#include "image/image_base.h"

#include <cstddef>
#include <cstdint>

namespace vemo {

class CImage16 : public CImageBase {
public:
    uint16_t* data = nullptr; // owned (imageMalloc), or the inline fallback cell
    alignas(4) uint16_t fallback[2] = {};

    CImage16();
    CImage16(int w, int h);
    CImage16(const CImage16& source);
    CImage16& operator=(const CImage16& source);
    ~CImage16() override;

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
    bool copyFrom(const CImage16& source);

    // ---- Pixel access

    uint16_t* pixelAddress(int x, int y)
    {
        return inside(x, y) ? data + size_t(y) * size_t(width) + unsigned(x) : nullptr;
    }
    const uint16_t* pixelAddress(int x, int y) const
    {
        return inside(x, y) ? data + size_t(y) * size_t(width) + unsigned(x) : nullptr;
    }
    uint16_t* pixelAddressUnchecked(int x, int y) { return data + size_t(y) * size_t(width) + x; }
    const uint16_t* pixelAddressUnchecked(int x, int y) const
    {
        return data + size_t(y) * size_t(width) + x;
    }
    int getPixel(int x, int y) const
    {
        const uint16_t* p = pixelAddress(x, y);
        return p ? *p : 0;
    }
    void setPixel(int x, int y, int v)
    {
        if (uint16_t* p = pixelAddress(x, y))
            *p = static_cast<uint16_t>(v);
    }
    void setPixelUnchecked(int x, int y, int v) { *pixelAddressUnchecked(x, y) = uint16_t(v); }

    // Box average of the 2 by 2 block whose top-left pixel is (x, y); 0 unless
    // the whole block is inside.
    int average2x2(int x, int y) const;
    int average2x2Unchecked(int x, int y) const;

    // ---- Plot family of the rasterisers (x, y, value, opacity)

    // Mix by opacity (mixValue16).
    void blendPixel(int x, int y, int v, int o);
    void blendPixelLocked(int x, int y, int v, int o) { blendPixel(x, y, v, o); }
    void blendPixelKeepAlpha(int x, int y, int v, int o) { blendPixel(x, y, v, o); }
    // n = floor(v o / 65535); the pixel becomes n when n >= pixel.
    void plotMax(int x, int y, int v, int o);
    void plotNop(int, int, int, int) {}
    void maxPixel(int x, int y, int v);
    void minPixel(int x, int y, int v);

    // ---- Row access shared with the tile images

    uint16_t* getLine(int /*slot*/, int y) { return width > 0 ? pixelAddress(0, y) : nullptr; }
    const uint16_t* getLine(int /*slot*/, int y) const
    {
        return width > 0 ? pixelAddress(0, y) : nullptr;
    }
    void readLine(const uint16_t*, int, int, int) const {}
    bool writeLine(uint16_t*, int, int, int) { return true; }
    bool hasLineData(int, int, int) const { return true; }

    // ---- Fills (clipped; false when nothing is left)

    // Every pixel becomes v.
    void fill(int v);
    bool fillRectWith(const TBlendParam16& param, int x, int y, int w, int h);
    bool fillWith(const TBlendParam16& param);
    // Mix (op 4) at full opacity, which writes v.
    bool fillRect(int x, int y, int w, int h, int v);
    // Mix (op 4) at opacity o.
    bool fillRect(int x, int y, int w, int h, int v, int o);
    bool blendFill(int v, int o);

    // ---- Blits through the 16-bit coverage span family (clipped both sides)

    bool blit(const TBlendParam16& param, int dx, int dy, const CImage16& source, int sx, int sy,
              int sw, int sh);
    bool blitImage(const TBlendParam16& param, int dx, int dy, const CImage16& source);
    bool blitRect(const TBlendParam16& param, const CImage16& source, const TRect& rect);
    bool paste(int dx, int dy, const CImage16& source);
    bool pasteFrom(int dx, int dy, const CImage16& source, int sx, int sy, int sw, int sh);
    bool pasteRect(const CImage16& source, const TRect& rect);

    // ---- Queries

    bool isAll(int v) const;
    bool isUniform(int& value) const;
    bool isUniform() const;
    bool hasDistinctCorners() const;

    // Hooks of the tile templates; nothing to clean in a 16-bit image.
    void cleanTransparent() {}
    static void cleanTransparentPixel(uint16_t&) {}

private:
    bool inside(int x, int y) const
    {
        return unsigned(x) < unsigned(width) && unsigned(y) < unsigned(height) && data;
    }
};

} // namespace vemo
