// The plain image of 64-bit colour pixels: four unsigned 16-bit channels in
// memory order blue, green, red, alpha, straight alpha. A pixel or colour is a
// uint64_t whose low 32-bit half holds blue (bits 0-15) and green, the high
// half red and alpha (bits 48-63). Pitch = width x 8.
//
// Like the 32-bit image it declares the virtual pixel access, so an image
// keeping its pixels elsewhere can derive from it; the members compute
// addresses inline while the class's own addressing is in use.
// Coordinates are tested as unsigned values: readers return 0 outside,
// writers and plot members do nothing. Opacities are 16 bits (0..65535).
#pragma once

#include "blend/blend_param.h"
#include "core/rect.h"
#include "image/image_base.h"

#include <cstddef>
#include <cstdint>

namespace vemo {

class CImage64 : public CImageBase {
public:
    uint64_t* data = nullptr; // owned (imageMalloc), or the inline fallback cell
    uint64_t fallback = 0;

    CImage64();
    CImage64(int w, int h);
    CImage64(const CImage64& source);
    CImage64& operator=(const CImage64& source);
    ~CImage64() override;

    bool isContiguous() const override { return true; }
    // Frees the buffer (never the fallback cell) and leaves a 0 by 0 image
    // with no pixels; a later resize allocates again.
    virtual void releaseBuffer();
    // Reallocates for a new size (sizes below 1 read as 1). The same size with
    // a buffer keeps the pixels and returns true; a new buffer is not
    // initialised. False when the size cannot be had: the image is then the
    // 1 by 1 image on its fallback cell (cleared).
    [[nodiscard]] virtual bool resize(int w, int h);
    virtual uint64_t* pixelAddress(int x, int y) { return ownAddress(x, y); }
    virtual const uint64_t* pixelAddress(int x, int y) const { return ownAddress(x, y); }
    virtual uint64_t* pixelAddressUnchecked(int x, int y) { return ownAddressUnchecked(x, y); }
    virtual const uint64_t* pixelAddressUnchecked(int x, int y) const
    {
        return ownAddressUnchecked(x, y);
    }
    // The same operations under the names the image views' callers use.
    uint64_t* pixelPtr(int x, int y) { return pixelAddress(x, y); }
    const uint64_t* pixelPtr(int x, int y) const { return pixelAddress(x, y); }
    const uint64_t* pixelPtrConst(int x, int y) const { return pixelAddress(x, y); }
    uint64_t* pixelPtrUnchecked(int x, int y) { return pixelAddressUnchecked(x, y); }
    const uint64_t* pixelPtrUnchecked(int x, int y) const { return pixelAddressUnchecked(x, y); }
    const uint64_t* pixelPtrUncheckedConst(int x, int y) const
    {
        return pixelAddressUnchecked(x, y);
    }

    // Resize to the source's size, then paste it at (0, 0); the paste's
    // result.
    bool copyFrom(const CImage64& source);

    // ---- Channels of a 64-bit colour

    static constexpr uint32_t blueOf(uint64_t c) { return uint32_t(c & 0xFFFF); }
    static constexpr uint32_t greenOf(uint64_t c) { return uint32_t((c >> 16) & 0xFFFF); }
    static constexpr uint32_t redOf(uint64_t c) { return uint32_t((c >> 32) & 0xFFFF); }
    static constexpr uint32_t alphaOf(uint64_t c) { return uint32_t(c >> 48); }
    static constexpr uint64_t makeColor(uint32_t low, uint32_t high)
    {
        return uint64_t(low) | uint64_t(high) << 32;
    }
    static constexpr uint64_t makeColor(uint32_t b, uint32_t g, uint32_t r, uint32_t a)
    {
        return uint64_t(b & 0xFFFF) | uint64_t(g & 0xFFFF) << 16 | uint64_t(r & 0xFFFF) << 32 |
               uint64_t(a & 0xFFFF) << 48;
    }

    // ---- Pixel access

    uint64_t getPixel(int x, int y) const
    {
        const uint64_t* p = at(x, y);
        return p ? *p : 0;
    }
    // The pixel, or 0 when outside or when its alpha is 0.
    uint64_t getPixelCleared(int x, int y) const;
    void setPixel(int x, int y, uint64_t c)
    {
        if (uint64_t* p = at(x, y))
            *p = c;
    }
    void setPixelUnchecked(int x, int y, uint64_t c) { *atUnchecked(x, y) = c; }

    // Weighted 2 by 2 average (average2x2Pixel64) of the block whose top-left
    // pixel is (x, y); 0 unless the whole block is inside.
    uint64_t average2x2(int x, int y) const;
    uint64_t average2x2Unchecked(int x, int y) const;

    // ---- Plot family of the rasterisers (x, y, colour, opacity 0..65535)

    // Colour composited over; the alpha moves towards the colour's alpha.
    void blendPixel(int x, int y, uint64_t c, int o);
    // Straight-alpha source-over (pixelBlend64NormalOver).
    void blendPixelOver(int x, int y, uint64_t c, int o);
    // Mix keeping the pixel's alpha (pixelBlend64Normal).
    void blendPixelKeepAlpha(int x, int y, uint64_t c, int o);
    // Replaces the pixel where the new alpha is larger, else mixes its
    // channels keeping its alpha.
    void plotMaxAlpha(int x, int y, uint64_t c, int o);
    void maxPixel(int, int, uint64_t) {}
    void minPixel(int, int, uint64_t) {}
    // Calls formula (pixel&, colour, opacity) on the pixel when inside.
    template <class F>
    void plotWith(F formula, int x, int y, uint64_t c, int o)
    {
        if (uint64_t* p = at(x, y))
            formula(*p, c, static_cast<unsigned>(o));
    }

    // ---- Row access shared with the tile images

    uint64_t* getLine(int /*slot*/, int y) { return width > 0 ? at(0, y) : nullptr; }
    const uint64_t* getLine(int /*slot*/, int y) const { return width > 0 ? at(0, y) : nullptr; }
    void readLine(const uint64_t*, int, int, int) const {}
    bool writeLine(uint64_t*, int, int, int) { return true; }
    bool hasLineData(int, int, int) const { return true; }

    // ---- Fills (clipped; false when nothing is left)

    // Every pixel becomes c.
    void fill(uint64_t c);
    bool fillRectWith(const TBlendParam64& param, int x, int y, int w, int h);
    bool fillWith(const TBlendParam64& param);
    // Copy (op 0) at full opacity.
    bool fillRect(int x, int y, int w, int h, uint64_t c);
    // Mix keeping alpha (op 4) at opacity o.
    bool fillRect(int x, int y, int w, int h, uint64_t c, int o);
    bool blendFill(uint64_t c, int o);

    // ---- Blits through the 64-bit colour span family (clipped both sides)

    bool blit(const TBlendParam64& param, int dx, int dy, const CImage64& source, int sx, int sy,
              int sw, int sh);
    bool blitImage(const TBlendParam64& param, int dx, int dy, const CImage64& source);
    bool blitRect(const TBlendParam64& param, const CImage64& source, const TRect& rect);
    bool paste(int dx, int dy, const CImage64& source);
    bool pasteFrom(int dx, int dy, const CImage64& source, int sx, int sy, int sw, int sh);
    bool pasteRect(const CImage64& source, const TRect& rect);

    // ---- Queries

    bool isAll(uint64_t c) const;
    bool isUniform(uint64_t& value) const;
    bool hasDistinctCorners() const;
    // Every pixel (or the one given) whose alpha is 0 becomes 0.
    void cleanTransparent();
    static void cleanTransparentPixel(uint64_t& p)
    {
        if (alphaOf(p) == 0)
            p = 0;
    }
    // Each pixel read as two signed 32-bit components, A the low half and B
    // the high half: their ranges over the image, starting at pixel (0, 0).
    void componentRange(int& minA, int& maxA, int& minB, int& maxB) const;
    // a = max(|minA|, maxA), b = max(|minB|, maxB), saturated to INT_MAX.
    void maxAbsComponents(int& a, int& b) const;

protected:
    // Sets up the base and the class without allocating: for a derived image
    // that keeps its pixels in storage of its own and overrides the pixel
    // access; the members then address pixels through the virtual calls.
    explicit CImage64(bool);

private:
    bool m_inlineAddressing = true;

    uint64_t* ownAddress(int x, int y) const
    {
        return unsigned(x) < unsigned(width) && unsigned(y) < unsigned(height) && data
                   ? data + size_t(y) * size_t(width) + unsigned(x)
                   : nullptr;
    }
    uint64_t* ownAddressUnchecked(int x, int y) const
    {
        return data + size_t(y) * size_t(width) + x;
    }
    uint64_t* at(int x, int y)
    {
        return m_inlineAddressing ? ownAddress(x, y) : pixelAddress(x, y);
    }
    const uint64_t* at(int x, int y) const
    {
        return m_inlineAddressing ? ownAddress(x, y) : pixelAddress(x, y);
    }
    uint64_t* atUnchecked(int x, int y)
    {
        return m_inlineAddressing ? ownAddressUnchecked(x, y) : pixelAddressUnchecked(x, y);
    }
    const uint64_t* atUnchecked(int x, int y) const
    {
        return m_inlineAddressing ? ownAddressUnchecked(x, y) : pixelAddressUnchecked(x, y);
    }
};

} // namespace vemo
