// The plain image of 1-bit pixels: hard-edged masks and selections, 1-bit
// layers and the tiles of 1-bit tile images.
//
// Pixel (x, y) is bit (x mod 8) of byte x / 8 of row y, least significant bit
// first; 1 is set. Rows are (width + 7) / 8 bytes; the bits after the last
// pixel of a row are spare bits, written only by whole-byte operations (fill,
// setPixelByte). Coordinates are tested as unsigned values: readers return 0
// outside, writers do nothing.
#pragma once

#include "blend/blend_param.h"
#include "core/rect.h"
#include "image/image_base.h"

#include <cstddef>
#include <cstdint>

namespace vemo {

class CImage1 : public CImageBase {
public:
    uint8_t* data = nullptr; // owned (imageMalloc), or the inline fallback cell
    alignas(4) uint8_t fallback[4] = {};

    CImage1();
    CImage1(int w, int h);
    CImage1(const CImage1& source);
    CImage1& operator=(const CImage1& source);
    ~CImage1() override;

    bool isContiguous() const override { return true; }

    // Reallocates for a new size (sizes below 1 read as 1). The same size with
    // a buffer keeps the pixels and returns true; a new buffer is cleared,
    // spare bits included. False when the size cannot be had: the image is then the
    // 1 by 1 image on its fallback cell (cleared).
    [[nodiscard]] bool resize(int w, int h);
    // Frees the buffer (never the fallback cell) and leaves a 0 by 0 image
    // with no pixels; a later resize allocates again.
    void releaseBuffer();

    // Resizes to the source's size and pastes it at (0, 0); the paste's
    // result (after a failed allocation the source's top-left pixel lands in
    // the 1 by 1 image and the result is still true).
    bool copyFrom(const CImage1& source);
    // Exchanges pixels and geometry with other; nothing is allocated.
    void swapPixels(CImage1& other);

    // ---- Addressing (null outside)

    uint8_t* rowAddress(int y)
    {
        return unsigned(y) < unsigned(height) && data ? data + size_t(y) * size_t(pitch) : nullptr;
    }
    const uint8_t* rowAddress(int y) const
    {
        return unsigned(y) < unsigned(height) && data ? data + size_t(y) * size_t(pitch) : nullptr;
    }
    uint8_t* pixelByte(int x, int y)
    {
        return inside(x, y) ? data + size_t(y) * size_t(pitch) + (unsigned(x) >> 3) : nullptr;
    }
    const uint8_t* pixelByte(int x, int y) const
    {
        return inside(x, y) ? data + size_t(y) * size_t(pitch) + (unsigned(x) >> 3) : nullptr;
    }
    // pixelByte, and bit = x mod 8 when the pixel is inside.
    uint8_t* pixelByteAndBit(int x, int y, int& bit);
    const uint8_t* pixelByteAndBit(int x, int y, int& bit) const;

    // ---- Pixels

    int getPixel(int x, int y) const
    {
        const uint8_t* p = pixelByte(x, y);
        return p ? (*p >> (x & 7)) & 1 : 0;
    }
    // The byte holding the pixel; 0 outside.
    int getPixelByte(int x, int y) const;
    // The bit at (x mod width, y mod height), positive modulo.
    int getPixelWrapped(int x, int y) const;
    // Inside: the bit becomes v AND 1.
    void setPixel(int x, int y, int v)
    {
        if (inside(x, y))
            setPixelUnchecked(x, y, v);
    }
    void setPixelUnchecked(int x, int y, int v)
    {
        uint8_t& b = data[size_t(y) * size_t(pitch) + (unsigned(x) >> 3)];
        const uint8_t m = static_cast<uint8_t>(1u << (x & 7));
        b = static_cast<uint8_t>((v & 1) ? (b | m) : (b & ~m));
    }
    // Inside: the whole byte holding the pixel (8 pixels) becomes `byte`.
    void setPixelByte(int x, int y, int byte);

    // ---- Plot family of the rasterisers (x, y, value, opacity)

    void plotCopy(int x, int y, int v, int /*opacity*/) { setPixel(x, y, v); }
    void blendPixel(int x, int y, int v, int opacity)
    {
        if (opacity >= 128)
            setPixel(x, y, v);
    }
    // The rasterisers' maximum and third modes do nothing on 1-bit images.
    void blendPixelLocked(int, int, int, int) {}
    void plotNop(int, int, int, int) {}
    // Inside and v AND 1: set the bit.
    void maxPixel(int x, int y, int v);
    // Inside and v AND 1 = 0: clear the bit.
    void minPixel(int x, int y, int v);

    // Coverage 0..255 of the 2 by 2 block at (x, y), x even; a row outside
    // counts as clear, and x at or beyond the width gives 0.
    int coverage2x2(int x, int y) const;
    // The same when rows y and y + 1 exist and x is inside.
    int coverage2x2Unchecked(int x, int y) const;

    // ---- Row access shared with the tile images

    uint8_t* getLine(int /*slot*/, int y) { return width > 0 ? rowAddress(y) : nullptr; }
    const uint8_t* getLine(int /*slot*/, int y) const
    {
        return width > 0 ? rowAddress(y) : nullptr;
    }
    void readLine(const uint8_t*, int, int, int) const {}
    bool writeLine(uint8_t*, int, int, int) { return true; }
    bool hasLineData(int, int, int) const { return true; }

    // ---- Fills

    // Every byte, spare bits included, becomes 0xFF when v AND 1, else 0x00.
    void fill(int v);
    void fill(bool v) { fill(v ? 1 : 0); }
    // Clipped; false when nothing is left. The bits are set when v is
    // exactly 1 and cleared for any other value.
    bool fillRect(int x, int y, int w, int h, int v);

    // ---- Blits through the 1-bit mask span family (clipped on both sides)

    bool blit(const TBlendParam8& param, int dx, int dy, const CImage1& source, int sx, int sy,
              int sw, int sh);
    bool blitImage(const TBlendParam8& param, int dx, int dy, const CImage1& source);
    bool blitRect(const TBlendParam8& param, const CImage1& source, const TRect& rect);
    bool paste(int dx, int dy, const CImage1& source);
    bool pasteFrom(int dx, int dy, const CImage1& source, int sx, int sy, int sw, int sh);
    bool pasteRect(const CImage1& source, const TRect& rect);

    // ---- Queries (whole bytes, spare bits included)

    bool isAll(int v) const;
    // value = pixel (0, 0); true when every byte matches it.
    bool isUniform(int& value) const;
    bool isUniform() const;
    bool isClear() const { return isAll(0); }
    bool equals(const CImage1& other) const;
    bool hasDistinctCorners() const;

    // Hooks of the tile templates; nothing to clean in a 1-bit image.
    void cleanTransparent() {}
    static void cleanTransparentPixel(uint8_t&) {}

private:
    bool inside(int x, int y) const
    {
        return unsigned(x) < unsigned(width) && unsigned(y) < unsigned(height) && data;
    }
};

} // namespace vemo
