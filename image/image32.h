// The 32-bit colour image: 0xAARRGGBB pixels with straight alpha (bytes B, G,
// R, A in memory). It holds the tiles of colour layers, brush and dab
// buffers, previews and thumbnails, and is the base of the screen images.
//
// Pixels are reached through the four virtual pixel-address operations so
// that every member works on a screen image too. Images that keep the class's
// own addressing (data + x + y * width) skip the virtual call: the members
// then compute addresses inline.
#pragma once

#include "blend/blend_param.h"
#include "core/rect.h"
#include "image/image_base.h"

#include <cstddef>
#include <cstdint>

namespace vemo {

class CImage32 : public CImageBase {
public:
    uint32_t* data = nullptr; // row 0, pixel 0; rows are width pixels apart
    uint32_t fallback = 0;    // the pixel of the 1 by 1 image after a failed allocation

    // A pixel formula of the blend code: (pixel, colour, opacity).
    using TPixelFormula = void (*)(uint32_t& pixel, uint32_t colour, unsigned opacity);

    CImage32();                    // 1 by 1
    CImage32(int width, int height); // sizes below 1 read as 1; 1 by 1 on failure
    CImage32(const CImage32& source);
    CImage32& operator=(const CImage32& source);
    ~CImage32() override;

    // ---- Virtual operations (the screen images override some of them).

    bool isContiguous() const override;
    // Frees the pixel buffer unless it is the inline cell; data becomes null.
    virtual void releaseBuffer();
    // Same size: true, pixels kept. Else a new buffer (pixels undefined);
    // false and the 1 by 1 image on the inline cell when it cannot be had.
    [[nodiscard]] virtual bool resize(int width, int height);
    // Null when x or y lies outside (tested as unsigned). The addresses
    // point into the image's own store: valid until the next resize.
    virtual uint32_t* pixelAddress(int x, int y);
    virtual const uint32_t* pixelAddress(int x, int y) const;
    virtual uint32_t* pixelAddressUnchecked(int x, int y);
    virtual const uint32_t* pixelAddressUnchecked(int x, int y) const;
    // The same operations under the names the image views' callers use.
    uint32_t* pixelPtr(int x, int y) { return pixelAddress(x, y); }
    const uint32_t* pixelPtr(int x, int y) const { return pixelAddress(x, y); }
    const uint32_t* pixelPtrConst(int x, int y) const { return pixelAddress(x, y); }
    uint32_t* pixelPtrUnchecked(int x, int y) { return pixelAddressUnchecked(x, y); }
    const uint32_t* pixelPtrUnchecked(int x, int y) const { return pixelAddressUnchecked(x, y); }
    const uint32_t* pixelPtrUncheckedConst(int x, int y) const
    {
        return pixelAddressUnchecked(x, y);
    }

    // ---- Pixel access. Readers return 0 outside, writers ignore it.

    uint32_t getPixel(int x, int y) const
    {
        const uint32_t* p = addr(x, y);
        return p ? *p : 0u;
    }
    // 0 also where the pixel's alpha is 0.
    uint32_t getPixelCleared(int x, int y) const
    {
        const uint32_t v = getPixel(x, y);
        return (v >> 24) ? v : 0u;
    }
    uint32_t getPixelUnchecked(int x, int y) const { return *addrUnchecked(x, y); }
    int lumaAt(int x, int y) const;
    // The pixel at (x mod width, y mod height), negative coordinates wrapping.
    uint32_t getPixelWrapped(int x, int y) const;
    void setPixel(int x, int y, uint32_t colour)
    {
        if (uint32_t* p = addr(x, y))
            *p = colour;
    }
    void setPixelUnchecked(int x, int y, uint32_t colour) { *addrUnchecked(x, y) = colour; }

    // Row-access protocol shared with the tile images: a plain image hands out
    // its own rows, so readLine/writeLine have nothing to do.
    uint32_t* getLine(int /*slot*/, int y) { return pixelAddress(0, y); }
    const uint32_t* getLine(int /*slot*/, int y) const { return pixelAddress(0, y); }
    void readLine(uint32_t* /*row*/, int /*x*/, int /*y*/, int /*count*/) const {}
    bool writeLine(uint32_t* /*row*/, int /*x*/, int /*y*/, int /*count*/) { return true; }
    bool hasLineData(int /*x*/, int /*y*/, int /*count*/) const { return true; }

    // Alpha-weighted average of the 2 by 2 block at (x, y); 0 unless the whole
    // block lies inside.
    uint32_t average2x2(int x, int y) const;
    // As average2x2, but a block reaching past the right or bottom edge gives
    // the pixel at (min(x, width - 1), min(y, height - 1)); 0 for negative x or y.
    uint32_t average2x2Clamped(int x, int y) const;
    uint32_t average2x2Unchecked(int x, int y) const;
    // The pixels (x, y), (x+1, y), (x, y+1), (x+1, y+1); 0 where outside.
    void get2x2(int x, int y, uint32_t& p00, uint32_t& p10, uint32_t& p01, uint32_t& p11) const;
    void get2x2Unchecked(int x, int y, uint32_t& p00, uint32_t& p10, uint32_t& p01,
                         uint32_t& p11) const;

    // ---- Pixel plots (x, y, colour, opacity 0..255); positions outside do
    // nothing. Rasterisers templated on the image type call these per pixel.

    // Straight-alpha source-over with shortcuts for transparent and opaque
    // pixels.
    void blendPixel(int x, int y, uint32_t colour, int opacity);
    // Mix by opacity times colour alpha; the pixel's alpha stays.
    void blendPixelKeepAlpha(int x, int y, uint32_t colour, int opacity);
    // blendPixelKeepAlpha, only where the pixel's alpha is not 0 (alpha lock).
    void blendPixelLocked(int x, int y, uint32_t colour, int opacity);
    // n = alpha * opacity / 255: the pixel becomes the colour with alpha n
    // where its alpha is below n.
    void plotMaxAlpha(int x, int y, uint32_t colour, int opacity);
    void addPixel(int x, int y, uint32_t colour, int opacity);
    void plotNop(int /*x*/, int /*y*/, uint32_t /*colour*/, int /*opacity*/) {}
    void plotWith(TPixelFormula formula, int x, int y, uint32_t colour, int opacity);
    void maxPixel(int /*x*/, int /*y*/, uint32_t /*colour*/) {}
    void minPixel(int /*x*/, int /*y*/, uint32_t /*colour*/) {}

    // ---- Lines and shapes; false when nothing lies inside.

    bool drawHLine(int x0, int x1, int y, uint32_t colour, int opacity);
    bool drawVLine(int x, int y0, int y1, uint32_t colour, int opacity);
    bool drawHLineAA(double x0, double x1, int y, uint32_t colour, int opacity);
    bool drawVLineAA(int x, double y0, double y1, uint32_t colour, int opacity);
    bool fillCircle(double cx, double cy, double radius, uint32_t colour, int opacity,
                    bool antialiased);

    // ---- Fills; the rectangle forms return false when clipping leaves nothing.

    void fill(uint32_t colour);
    bool fillRect(int x, int y, int w, int h, uint32_t colour);
    bool fillTRect(const TRect& rect, uint32_t colour);
    bool blendRect(int x, int y, int w, int h, uint32_t colour, int opacity);
    bool blendTRect(const TRect& rect, uint32_t colour, int opacity);
    bool blendFill(uint32_t colour, int opacity);
    bool fillRectWith(const TBlendParam32& param, int x, int y, int w, int h);
    bool fillWith(const TBlendParam32& param);
    // Row i: colourA with colourB mixed onto it at opacity i * 255 / height.
    void fillVerticalGradient(uint32_t colourA, uint32_t colourB);

    // Checkerboards of period `size` (a power of two; squares of size / 2),
    // colourA at the origin shifted by the offsets. A size below 1 draws
    // nothing.
    bool fillCheckerRect(int x, int y, int w, int h, uint32_t colourA, uint32_t colourB, int size,
                         int offsetX, int offsetY);
    bool fillChecker(uint32_t colourA, uint32_t colourB, int size);
    bool fillCheckerOffset(uint32_t colourA, uint32_t colourB, int size, int offsetX, int offsetY);
    // The same, every pixel keeping its alpha byte.
    bool fillCheckerRectKeepAlpha(int x, int y, int w, int h, uint32_t colourA, uint32_t colourB,
                                  int size, int offsetX, int offsetY);
    bool fillCheckerKeepAlpha(uint32_t colourA, uint32_t colourB, int size);
    bool fillCheckerOffsetKeepAlpha(uint32_t colourA, uint32_t colourB, int size, int offsetX,
                                    int offsetY);

    // Composite every pixel over an opaque background colour or checkerboard.
    bool flattenOnColorRect(int x, int y, int w, int h, uint32_t background);
    bool flattenOnColor(uint32_t background);
    bool flattenOnCheckerRect(int x, int y, int w, int h, uint32_t colourA, uint32_t colourB,
                              int size, int offsetX, int offsetY);
    bool flattenOnChecker(uint32_t colourA, uint32_t colourB, int size);
    bool flattenOnCheckerOffset(uint32_t colourA, uint32_t colourB, int size, int offsetX,
                                int offsetY);

    // ---- Copies and drawing of other images; false when clipping leaves
    // nothing. The source must not be this image when the areas overlap.

    // Composites the source rectangle (sx, sy, sw, sh) at (dx, dy) with the
    // param's operation and opacity, clipped to both images.
    bool blit(const TBlendParam32& param, int dx, int dy, const CImage32& source, int sx, int sy,
              int sw, int sh);
    bool blitImage(const TBlendParam32& param, int dx, int dy, const CImage32& source);
    bool blitRect(const TBlendParam32& param, const CImage32& source, const TRect& rect);
    // The blit forms with a copy parameter (op 0, opacity 255).
    bool paste(int dx, int dy, const CImage32& source);
    bool pasteFrom(int dx, int dy, const CImage32& source, int sx, int sy, int sw, int sh);
    bool pasteRect(const CImage32& source, const TRect& rect);
    // Resize to the source's size and paste it; after a failed allocation
    // the 1 by 1 image receives the source's top-left pixel.
    bool copyFrom(const CImage32& source);
    // Exchanges pixels and geometry with other, allocating nothing. Only
    // between plain 32-bit images (a screen image keeps its own store):
    // false, nothing exchanged, when either one is another class.
    bool swapPixels(CImage32& other);
    // When the rectangle's size differs from the image's, the image becomes
    // its part inside the rectangle (clipped to the image). False when nothing
    // changed: same size, no overlap, or no memory for the new size (the
    // image is then the 1 by 1 fallback).
    bool cropTo(const TRect& rect);
    // The source rectangle scaled into the destination rectangle (16.16
    // stepping, no interpolation) with the param's operation.
    bool drawScaled(const TBlendParam32& param, double dx, double dy, double dw, double dh,
                    const CImage32& source, double sx, double sy, double sw, double sh);
    bool drawScaledImage(const TBlendParam32& param, double dx, double dy, double dw, double dh,
                         const CImage32& source);
    bool stretchFrom(const CImage32& source);
    bool stretchInto(int x, int y, int w, int h, const CImage32& source);

    // ---- Per-pixel operations and queries.

    // kind 0 AND, 1 OR, 2 XOR, 3 NOT, 4 alpha >> 7, 5 value under the pixel,
    // 6 value's colour with alpha from the pixel's ink, 7 grey by luma,
    // 8 value's colour with alpha from the pixel's darkness; others nothing.
    bool applyBitOpRect(int x, int y, int w, int h, int kind, uint32_t value);
    bool applyBitOp(int kind, uint32_t value);
    // Only pixels with 0 < alpha < 255 change.
    void unpremultiply();
    void premultiply();
    bool isAll(uint32_t colour) const;
    // colour receives pixel (0, 0).
    bool isUniform(uint32_t& colour) const;
    bool isTransparent() const;   // every alpha is 0
    bool hasTransparency() const; // some alpha is not 255
    bool equals(const CImage32& other) const;
    // Bounds of the pixels in which a and b differ: empty when none, a's
    // whole rectangle when the sizes differ.
    static TRect diffBounds(const CImage32& a, const CImage32& b);
    bool hasDistinctCorners() const;
    // Every pixel (or the one given) with alpha 0 becomes 0.
    void cleanTransparent();
    static void cleanTransparentPixel(uint32_t& pixel)
    {
        if ((pixel >> 24) == 0)
            pixel = 0;
    }

protected:
    // Sets up the class without allocating (data null, size 0 by 0). A
    // derived class that keeps this class's pixel addressing (data + x + y *
    // width over rows of width pixels) passes true; one that overrides the
    // pixel-address operations passes false so that every access goes
    // through them.
    explicit CImage32(bool ownAddressing);

private:
    bool ownAddressing_ = true;

    uint32_t* addr(int x, int y)
    {
        if (!ownAddressing_)
            return pixelAddress(x, y);
        if (unsigned(x) >= unsigned(width) || unsigned(y) >= unsigned(height))
            return nullptr;
        return data + (size_t(y) * size_t(width) + size_t(x));
    }
    const uint32_t* addr(int x, int y) const
    {
        if (!ownAddressing_)
            return pixelAddress(x, y);
        if (unsigned(x) >= unsigned(width) || unsigned(y) >= unsigned(height))
            return nullptr;
        return data + (size_t(y) * size_t(width) + size_t(x));
    }
    uint32_t* addrUnchecked(int x, int y)
    {
        if (!ownAddressing_)
            return pixelAddressUnchecked(x, y);
        return data + (ptrdiff_t(y) * width + x);
    }
    const uint32_t* addrUnchecked(int x, int y) const
    {
        if (!ownAddressing_)
            return pixelAddressUnchecked(x, y);
        return data + (ptrdiff_t(y) * width + x);
    }
    uint32_t* rowAddress(int y) { return addr(0, y); }
    const uint32_t* rowAddress(int y) const { return addr(0, y); }

    template <class F>
    bool checkerRect(int x, int y, int w, int h, uint32_t colourA, uint32_t colourB, int size,
                     int offsetX, int offsetY, F&& put);
    template <class F>
    bool forEachInRect(int x, int y, int w, int h, F&& op);
    template <class F>
    bool allPixels(F&& test) const;
};

} // namespace vemo
