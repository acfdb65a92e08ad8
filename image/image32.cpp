/*
 * Implements the 32-bit colour image, with alpha in the top byte of a pixel: storage, plots,
 * lines, fills, copies, scaled drawing and whole-image queries. Rectangle fills through a blend
 * parameter meet in fillRectWith, unscaled copies in blit, scaled ones in drawScaled, and
 * per-pixel edits in forEachInRect; these four clip to the image before they touch a pixel. The
 * queries go row by row and have to decide what a row without an address means. Opacities given as
 * int are clamped to 0..255 before they reach the blend functions.
 */
#include "image/image32.h"

#include "blend/div255.h"
#include "blend/fill_row.h"
#include "blend/pixel_average.h"
#include "blend/pixel_blend32.h"
#include "blend/pixel_color.h"
#include "blend/span_color32.h"
#include "image/clip.h"

#include "core/numeric.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <typeinfo>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vemo {

namespace {

constexpr double kBytesPerPixel = 4.0;

// Without the clamp the narrowing would wrap, and an opacity of 300 would act as 44.
inline uint8_t clampOpacity(int opacity)
{
    return uint8_t(opacity < 0 ? 0 : (opacity > 255 ? 255 : opacity));
}

inline unsigned div255u(unsigned x)
{
    return unsigned(div255(int(x)));
}

TBlendParam32 makeParam(int op, uint32_t colour, int opacity)
{
    TBlendParam32 p;
    p.op = op;
    p.color = colour;
    p.opacity = clampOpacity(opacity);
    return p;
}

// Double to int for positions already known to be finite and near the image.
inline int truncToInt(double v)
{
    return saturateTrunc(v);
}

} // namespace

// ---- Construction

CImage32::CImage32() : CImage32(1, 1) {}

CImage32::CImage32(int width, int height)
{
    // resize releases the current buffer first, so data has to name the fallback cell and not be
    // left unset.
    data = &fallback;
    (void)resize(width, height); // a failure leaves the 1 by 1 image
}

CImage32::CImage32(const CImage32& source) : CImageBase()
{
    data = &fallback;
    (void)copyFrom(source);
}

// Self-assignment needs no test here because copyFrom returns at once for its own image.
CImage32& CImage32::operator=(const CImage32& source)
{
    (void)copyFrom(source);
    return *this;
}

// Starts without the fallback cell and without a resize: while data is null,
// CImage32::pixelAddress answers null for all coordinates.
CImage32::CImage32(bool ownAddressing) : ownAddressing_(ownAddressing)
{
    data = nullptr;
}

CImage32::~CImage32()
{
    freePixelBuffer(data, &fallback);
    data = nullptr;
}

// ---- Virtual operations

bool CImage32::isContiguous() const
{
    return true;
}

// Width and height keep their values, unlike in the 1-bit and 16-bit images; only the null data
// shows that the pixels are gone. That is why resize tests data together with the size.
void CImage32::releaseBuffer()
{
    freePixelBuffer(data, &fallback);
    data = nullptr;
}

bool CImage32::resize(int w, int h)
{
    if (w == width && h == height && data)
        return true;
    // The old pixels are lost here, before the new buffer is known to exist, so a caller that
    // still needs them must copy them first, as cropTo does.
    releaseBuffer();
    return adoptPixelBuffer(data, &fallback, w, h, kBytesPerPixel);
}

uint32_t* CImage32::pixelAddress(int x, int y)
{
    // The unsigned comparison covers negative coordinates too: -1 becomes 4294967295 and fails the
    // test against any width.
    if (unsigned(x) >= unsigned(width) || unsigned(y) >= unsigned(height) || !data)
        return nullptr;
    return data + (size_t(y) * size_t(width) + size_t(x));
}

const uint32_t* CImage32::pixelAddress(int x, int y) const
{
    if (unsigned(x) >= unsigned(width) || unsigned(y) >= unsigned(height) || !data)
        return nullptr;
    return data + (size_t(y) * size_t(width) + size_t(x));
}

uint32_t* CImage32::pixelAddressUnchecked(int x, int y)
{
    // The offset is formed in ptrdiff_t because y x width can exceed int on a large image. Nothing
    // is tested, so the position must be inside and data present.
    return data + (ptrdiff_t(y) * width + x);
}

const uint32_t* CImage32::pixelAddressUnchecked(int x, int y) const
{
    return data + (ptrdiff_t(y) * width + x);
}

// ---- Pixel access

int CImage32::lumaAt(int x, int y) const
{
    const uint32_t* p = addr(x, y);
    return p ? luma32(*p) : 0;
}

// With pow2 set, masking does the positive modulo: for width 256, x = -1 gives 255. Other sizes go
// through positiveMod, where width 100 turns -1 into 99.
uint32_t CImage32::getPixelWrapped(int x, int y) const
{
    if (width <= 0 || height <= 0)
        return 0;
    // The wrapped position is inside; the checked read also covers a screen
    // image whose store could not be had.
    if (pow2)
        return getPixel(x & (width - 1), y & (height - 1));
    return getPixel(positiveMod(x, width), positiveMod(y, height));
}

uint32_t CImage32::average2x2(int x, int y) const
{
    if (x < 0 || y < 0 || int64_t(x) + 1 >= width || int64_t(y) + 1 >= height)
        return 0;
    const uint32_t* p = addr(x, y);
    return p ? average2x2Pixel32(p, width) : 0u;
}

uint32_t CImage32::average2x2Clamped(int x, int y) const
{
    // At the last column or row there is no full block, so the single nearest pixel is returned
    // instead of an average. On a 10 by 10 image (9, 4) and (12, 4) both give pixel (9, 4), while
    // negative positions give 0.
    if (x < 0 || y < 0)
        return 0;
    if (int64_t(x) + 1 < width && int64_t(y) + 1 < height)
        return average2x2(x, y);
    return getPixel(std::min(x, width - 1), std::min(y, height - 1));
}

uint32_t CImage32::average2x2Unchecked(int x, int y) const
{
    return average2x2Pixel32(addrUnchecked(x, y), width);
}

void CImage32::get2x2(int x, int y, uint32_t& p00, uint32_t& p10, uint32_t& p01,
                      uint32_t& p11) const
{
    // The four pixels are tested one by one, so a block across the edge keeps its inside pixels:
    // at x = -1 the left pair is 0 and the right pair comes from column 0. The INT_MAX tests
    // prevent signed overflow in x + 1 and y + 1.
    p00 = getPixel(x, y);
    p10 = x == INT_MAX ? 0u : getPixel(x + 1, y);
    p01 = y == INT_MAX ? 0u : getPixel(x, y + 1);
    p11 = (x == INT_MAX || y == INT_MAX) ? 0u : getPixel(x + 1, y + 1);
}

void CImage32::get2x2Unchecked(int x, int y, uint32_t& p00, uint32_t& p10, uint32_t& p01,
                               uint32_t& p11) const
{
    // Column x + 1 and row y + 1 must exist as well, since the second pixel of each row is read
    // straight after the first.
    const uint32_t* top = addrUnchecked(x, y);
    const uint32_t* bottom = addrUnchecked(x, y + 1);
    p00 = top[0];
    p10 = top[1];
    p01 = bottom[0];
    p11 = bottom[1];
}

// ---- Pixel plots

void CImage32::blendPixel(int x, int y, uint32_t colour, int opacity)
{
    if (uint32_t* p = addr(x, y))
        pixelBlend32Plot(*p, colour, clampOpacity(opacity));
}

void CImage32::blendPixelKeepAlpha(int x, int y, uint32_t colour, int opacity)
{
    if (uint32_t* p = addr(x, y))
        pixelBlend32Normal(*p, colour, clampOpacity(opacity));
}

void CImage32::blendPixelLocked(int x, int y, uint32_t colour, int opacity)
{
    uint32_t* p = addr(x, y);
    // A fully transparent pixel is skipped, so the colour lands only where the image already has
    // content; otherwise the mix is that of blendPixelKeepAlpha.
    if (p && (*p >> 24) != 0)
        pixelBlend32Normal(*p, colour, clampOpacity(opacity));
}

void CImage32::plotMaxAlpha(int x, int y, uint32_t colour, int opacity)
{
    uint32_t* p = addr(x, y);
    if (!p)
        return;
    // The colour's alpha is scaled by the opacity: 128 at opacity 128 gives 64. The pixel is
    // replaced outright, not mixed, and only when its own alpha is lower, so repeated plots do not
    // build up.
    const unsigned n = div255u((colour >> 24) * clampOpacity(opacity));
    if ((*p >> 24) < n)
        *p = (colour & 0x00FFFFFFu) | (n << 24);
}

void CImage32::addPixel(int x, int y, uint32_t colour, int opacity)
{
    if (uint32_t* p = addr(x, y))
        pixelBlend32Add(*p, colour, clampOpacity(opacity));
}

void CImage32::plotWith(TPixelFormula formula, int x, int y, uint32_t colour, int opacity)
{
    if (!formula)
        return;
    if (uint32_t* p = addr(x, y))
        formula(*p, colour, clampOpacity(opacity));
}

// ---- Lines and shapes

bool CImage32::drawHLine(int x0, int x1, int y, uint32_t colour, int opacity)
{
    if (unsigned(y) >= unsigned(height))
        return false;
    if (x0 > x1)
        std::swap(x0, x1);
    if (x1 < 0 || x0 >= width)
        return false;
    // Both ends belong to the line, hence the + 1 in the length. From x0 = 7 to x1 = 3 on a width
    // of 6, the ends are swapped and columns 3 to 5 are drawn.
    const int first = std::max(x0, 0);
    const int last = std::min(x1, width - 1);
    fillSpan32(makeParam(27, colour, opacity), rowAddress(y), first, last - first + 1);
    return true;
}

bool CImage32::drawVLine(int x, int y0, int y1, uint32_t colour, int opacity)
{
    if (unsigned(x) >= unsigned(width))
        return false;
    if (y0 > y1)
        std::swap(y0, y1);
    if (y1 < 0 || y0 >= height)
        return false;
    const uint8_t o = clampOpacity(opacity);
    const int last = std::min(y1, height - 1);
    for (int y = std::max(y0, 0); y <= last; ++y) {
        uint32_t* p = addr(x, y);
        if (!p)
            continue;
        // The formula is picked for each pixel because alpha can change along the column.
        if ((*p >> 24) != 255)
            pixelBlend32NormalOver(*p, colour, o);
        else
            pixelBlend32Normal(*p, colour, o);
    }
    return true;
}

bool CImage32::drawHLineAA(double x0, double x1, int y, uint32_t colour, int opacity)
{
    if (unsigned(y) >= unsigned(height) || !std::isfinite(x0) || !std::isfinite(x1))
        return false;
    fillSpanAA32(makeParam(27, colour, opacity), rowAddress(y), width, x0, x1);
    return true;
}

bool CImage32::drawVLineAA(int x, double y0, double y1, uint32_t colour, int opacity)
{
    // Infinite and NaN ends are refused here because the conversions to int below are undefined
    // for them.
    if (unsigned(x) >= unsigned(width) || !std::isfinite(y0) || !std::isfinite(y1))
        return false;
    if (y0 > y1)
        std::swap(y0, y1);
    if (y1 < 0.0 || y0 >= double(height))
        return false;
    const int o = clampOpacity(opacity);
    // An end that lies outside the image is cut off at the edge: the rows
    // inside are then fully covered. Without this a start above row 0 would
    // give a negative fraction and an opacity above 255.
    const bool startInside = y0 >= 0.0;
    const bool endInside = y1 < double(height);
    // An end that was cut off gets row -1 or height, which the loop never reaches, so no row takes
    // a partial weight for it. Inside ends lie between 0 and height, so int can hold them.
    const int startRow = startInside ? int(y0) : -1;
    const int endRow = endInside ? int(y1) : height;
    const int first = std::max(startRow, 0);
    const int last = std::min(endRow, height - 1);
    const double f0 = y0 - std::trunc(y0);
    const double f1 = y1 - std::trunc(y1);
    if (startRow == endRow) {
        // When both ends fall in one row its coverage is their distance: 2.25 to 2.75 at opacity
        // 255 plots row 2 with 127.
        blendPixel(x, last, colour, o * int((f1 - f0) * 255.0) / 255);
        return true;
    }
    // For y0 = 2.25, y1 = 4.5 and opacity 200, row 2 gets 200 x 192 / 255 = 150, row 3 the full
    // 200 and row 4 gets 200 x 127 / 255 = 99.
    for (int i = first; i <= last; ++i) {
        int w = o;
        if (i == startRow)
            w = o * (255 - int(f0 * 255.0)) / 255;
        else if (i == endRow)
            w = o * int(f1 * 255.0) / 255;
        blendPixel(x, i, colour, w);
    }
    return true;
}

bool CImage32::fillCircle(double cx, double cy, double radius, uint32_t colour, int opacity,
                          bool antialiased)
{
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(radius))
        return false;
    // Besides an empty radius, this refuses circles whose bounding box misses the image.
    if (radius <= 0.0 || cx + radius < 0.0 || cy + radius < 0.0 || cx - radius > width
        || cy - radius > height)
        return false;
    const int top = std::max(truncToInt(cy - radius), 0);
    const int bottom = std::min(truncToInt(cy + radius), height - 1);
    for (int i = top; i <= bottom; ++i) {
        const double dy = i - cy;
        // q is the square of half the chord at this row: with radius 5 and dy = 3 the half chord
        // is 4, so a centre at x = 10 draws from 6 to 14. Rows with q at or below 0 do not cut the
        // circle and would give a zero chord or the root of a negative number.
        const double q = radius * radius - dy * dy;
        if (q <= 0.0)
            continue;
        const double t = std::sqrt(q);
        if (antialiased)
            drawHLineAA(cx - t, cx + t, i, colour, opacity);
        else
            drawHLine(truncToInt(cx - t), truncToInt(cx + t), i, colour, opacity);
    }
    return true;
}

// ---- Fills

void CImage32::fill(uint32_t colour)
{
    // The length is given in bytes, therefore width * 4.
    for (int y = 0; y < height; ++y)
        fillRow32(rowAddress(y), width * 4, colour);
}

bool CImage32::fillRect(int x, int y, int w, int h, uint32_t colour)
{
    return fillRectWith(makeParam(0, colour, 255), x, y, w, h);
}

bool CImage32::fillTRect(const TRect& rect, uint32_t colour)
{
    return fillRect(rect.x, rect.y, rect.width, rect.height, colour);
}

bool CImage32::blendRect(int x, int y, int w, int h, uint32_t colour, int opacity)
{
    return fillRectWith(makeParam(27, colour, opacity), x, y, w, h);
}

bool CImage32::blendTRect(const TRect& rect, uint32_t colour, int opacity)
{
    return blendRect(rect.x, rect.y, rect.width, rect.height, colour, opacity);
}

bool CImage32::blendFill(uint32_t colour, int opacity)
{
    return blendRect(0, 0, width, height, colour, opacity);
}

bool CImage32::fillRectWith(const TBlendParam32& param, int x, int y, int w, int h)
{
    // The clip changes x, y, w and h in place, so the loop below sees only rows and columns of the
    // image.
    if (!clipRectToSize(width, height, x, y, w, h))
        return false;
    for (int row = y; row < y + h; ++row)
        fillSpan32(param, rowAddress(row), x, w);
    return true;
}

bool CImage32::fillWith(const TBlendParam32& param)
{
    return fillRectWith(param, 0, 0, width, height);
}

void CImage32::fillVerticalGradient(uint32_t colourA, uint32_t colourB)
{
    for (int i = 0; i < height; ++i) {
        uint32_t v = colourA;
        // The weight of colourB grows with the row and starts at 0. It stays below 255 because i
        // is less than height: with 100 rows the last one gets 99 x 255 / 100 = 252. The product
        // is formed in 64 bits so that tall images do not overflow it.
        pixelBlend32Normal(v, colourB, uint8_t(int64_t(i) * 255 / height));
        if (uint32_t* row = rowAddress(i))
            std::fill_n(row, size_t(width), v);
    }
}

// Runs op on the pixels of the clipped rectangle, passing a reference and the position in the
// image, not in the rectangle; the checker pattern relies on that to stay in place whatever part
// is drawn. A row without an address is skipped and the result is still true; false means that the
// clip left nothing.
template <class F>
bool CImage32::forEachInRect(int x, int y, int w, int h, F&& op)
{
    if (!clipRectToSize(width, height, x, y, w, h))
        return false;
    for (int py = y; py < y + h; ++py) {
        uint32_t* row = addr(x, py);
        if (!row)
            continue;
        for (int i = 0; i < w; ++i)
            op(row[i], x + i, py);
    }
    return true;
}

// Draws a checker whose period is size, so a square is half of it. The mask stands for a modulo,
// which holds when size is a power of two. With size 16 and no offset, pixel (9, 2) is in the
// second half across and the first half down; the tests differ and it takes colourB. The put
// callback decides how the colour enters the pixel.
template <class F>
bool CImage32::checkerRect(int x, int y, int w, int h, uint32_t colourA, uint32_t colourB,
                           int size, int offsetX, int offsetY, F&& put)
{
    if (size < 1)
        return false;
    // Offsets are reduced to 0..size - 1 first, so px - ox cannot overflow. It may still be
    // negative, and the mask handles that: -3 & 15 is 13.
    const int ox = positiveMod(offsetX, size);
    const int oy = positiveMod(offsetY, size);
    const int mask = size - 1;
    const int half = size / 2;
    return forEachInRect(x, y, w, h, [&](uint32_t& p, int px, int py) {
        const bool rowA = ((py - oy) & mask) < half;
        const bool colA = ((px - ox) & mask) < half;
        put(p, rowA == colA ? colourA : colourB);
    });
}

bool CImage32::fillCheckerRect(int x, int y, int w, int h, uint32_t colourA, uint32_t colourB,
                               int size, int offsetX, int offsetY)
{
    return checkerRect(x, y, w, h, colourA, colourB, size, offsetX, offsetY,
                       [](uint32_t& p, uint32_t c) { p = c; });
}

bool CImage32::fillChecker(uint32_t colourA, uint32_t colourB, int size)
{
    return fillCheckerRect(0, 0, width, height, colourA, colourB, size, 0, 0);
}

bool CImage32::fillCheckerOffset(uint32_t colourA, uint32_t colourB, int size, int offsetX,
                                 int offsetY)
{
    return fillCheckerRect(0, 0, width, height, colourA, colourB, size, offsetX, offsetY);
}

bool CImage32::fillCheckerRectKeepAlpha(int x, int y, int w, int h, uint32_t colourA,
                                        uint32_t colourB, int size, int offsetX, int offsetY)
{
    return checkerRect(x, y, w, h, colourA, colourB, size, offsetX, offsetY,
                       [](uint32_t& p, uint32_t c) {
                           // Only the three colour bytes are replaced; the pixel's alpha survives.
                           p = (p & 0xFF000000u) | (c & 0x00FFFFFFu);
                       });
}

bool CImage32::fillCheckerKeepAlpha(uint32_t colourA, uint32_t colourB, int size)
{
    return fillCheckerRectKeepAlpha(0, 0, width, height, colourA, colourB, size, 0, 0);
}

bool CImage32::fillCheckerOffsetKeepAlpha(uint32_t colourA, uint32_t colourB, int size,
                                          int offsetX, int offsetY)
{
    return fillCheckerRectKeepAlpha(0, 0, width, height, colourA, colourB, size, offsetX,
                                    offsetY);
}

namespace {

// The pixel composited over an opaque background b.
inline void flattenPixel(uint32_t& p, uint32_t b)
{
    const unsigned d = p >> 24;
    if (d == 255)
        return;
    if (d == 0) {
        // The background is taken as it is, alpha byte included, so b must itself be opaque for
        // the result to be opaque.
        p = b;
        return;
    }
    const unsigned e = 255 - d;
    // The weights d and e add up to 255. A red of 200 with alpha 51 over a red of 100 gives (200 x
    // 51 + 100 x 204) / 255 = 120.
    const unsigned r = div255u(red32(p) * d + red32(b) * e);
    const unsigned g = div255u(green32(p) * d + green32(b) * e);
    const unsigned bl = div255u(blue32(p) * d + blue32(b) * e);
    p = makeColor32(r, g, bl, 255);
}

} // namespace

bool CImage32::flattenOnColorRect(int x, int y, int w, int h, uint32_t background)
{
    return forEachInRect(x, y, w, h, [background](uint32_t& p, int, int) { flattenPixel(p, background); });
}

bool CImage32::flattenOnColor(uint32_t background)
{
    return flattenOnColorRect(0, 0, width, height, background);
}

bool CImage32::flattenOnCheckerRect(int x, int y, int w, int h, uint32_t colourA,
                                    uint32_t colourB, int size, int offsetX, int offsetY)
{
    // flattenPixel serves directly as the put callback, with the checker colour of the pixel's
    // position as its background.
    return checkerRect(x, y, w, h, colourA, colourB, size, offsetX, offsetY, flattenPixel);
}

bool CImage32::flattenOnChecker(uint32_t colourA, uint32_t colourB, int size)
{
    return flattenOnCheckerRect(0, 0, width, height, colourA, colourB, size, 0, 0);
}

bool CImage32::flattenOnCheckerOffset(uint32_t colourA, uint32_t colourB, int size, int offsetX,
                                      int offsetY)
{
    return flattenOnCheckerRect(0, 0, width, height, colourA, colourB, size, offsetX, offsetY);
}

// ---- Copies and drawing of other images

bool CImage32::blit(const TBlendParam32& param, int dx, int dy, const CImage32& source, int sx,
                    int sy, int sw, int sh)
{
    TBlitRect r(sx, sy, sw, sh, dx, dy);
    if (!clipBlit(source.width, source.height, width, height, r))
        return false;
    const auto span = spanOpColor32To32(param);
    // Addresses are taken at column 0 because the span receives the source and target columns as
    // separate arguments.
    for (int i = 0; i < r.height; ++i)
        runSpanColor32To32(param, span, source.pixelAddress(0, r.sy + i), r.sx,
                           pixelAddress(0, r.dy + i), r.dx, r.width);
    return true;
}

bool CImage32::blitImage(const TBlendParam32& param, int dx, int dy, const CImage32& source)
{
    return blit(param, dx, dy, source, 0, 0, source.width, source.height);
}

bool CImage32::blitRect(const TBlendParam32& param, const CImage32& source, const TRect& rect)
{
    return blit(param, rect.x, rect.y, source, rect.x, rect.y, rect.width, rect.height);
}

bool CImage32::paste(int dx, int dy, const CImage32& source)
{
    return blitImage(TBlendParam32(), dx, dy, source);
}

bool CImage32::pasteFrom(int dx, int dy, const CImage32& source, int sx, int sy, int sw, int sh)
{
    return blit(TBlendParam32(), dx, dy, source, sx, sy, sw, sh);
}

bool CImage32::pasteRect(const CImage32& source, const TRect& rect)
{
    return blitRect(TBlendParam32(), source, rect);
}

bool CImage32::swapPixels(CImage32& other)
{
    if (&other == this)
        return true;
    // Only two plain CImage32 objects are exchanged: a derived class may hold state of its own
    // that these swaps would leave behind. The caller has to handle the false result.
    if (typeid(*this) != typeid(CImage32) || typeid(other) != typeid(CImage32))
        return false;
    // Taken before the swaps, since afterwards the pointers no longer tell which image was on its
    // inline cell.
    const bool mineInline = data == &fallback, theirsInline = other.data == &other.fallback;
    std::swap(width, other.width);
    std::swap(height, other.height);
    std::swap(pitch, other.pitch);
    std::swap(pow2, other.pow2);
    std::swap(data, other.data);
    std::swap(fallback, other.fallback);
    // An inline cell travels by value: its pointer must name the new owner's.
    if (mineInline)
        other.data = &other.fallback;
    if (theirsInline)
        data = &fallback;
    return true;
}

bool CImage32::copyFrom(const CImage32& source)
{
    if (&source == this)
        return true;
    (void)resize(source.width, source.height); // on failure the 1 by 1 image takes pixel (0, 0)
    return paste(0, 0, source);
}

bool CImage32::cropTo(const TRect& rect)
{
    // A rectangle of the image's own size returns false without looking at its position, so false
    // does not always mean a failure.
    if (rect.width == width && rect.height == height)
        return false;
    const TRect part = intersectRects(rect, TRect(width, height));
    if (part.isNull())
        return false;
    // The wanted part is set aside first because resize frees the buffer it lies in.
    CImage32 copy(part.width, part.height);
    if (copy.width != part.width || copy.height != part.height)
        return false; // no memory for the copy: the image stays as it was
    (void)copy.pasteFrom(0, 0, *this, part.x, part.y, part.width, part.height);
    if (!resize(part.width, part.height))
        return false;
    return paste(0, 0, copy);
}

// Walks the target pixels and picks the source pixel for each by a 16.16 position that advances by
// a fixed step, in 64 bits here and as int inside the span. Rows and columns are stepped
// separately: sy16 selects the source row, sx16 the column where a row starts.
bool CImage32::drawScaled(const TBlendParam32& param, double dx, double dy, double dw, double dh,
                          const CImage32& source, double sx, double sy, double sw, double sh)
{
    TScaledBlitRect r(sx, sy, sw, sh, dx, dy, dw, dh);
    if (!clipScaledBlit(source.width, source.height, width, height, r))
        return false;
    // Steps beyond the source size reach past it after one pixel anyway;
    // capping them keeps the 16.16 values inside 64 bits.
    const double stepX = std::min(r.stepX, double(source.width) + 1.0);
    const double stepY = std::min(r.stepY, double(source.height) + 1.0);
    // A source start of 1.5 becomes 98304, whose upper part is column 1 and whose lower 16 bits
    // are the half.
    const int64_t sx16 = int64_t(r.sx * 65536.0);
    const int64_t stepX16 = int64_t(stepX * 65536.0);
    int64_t sy16 = int64_t(r.sy * 65536.0);
    const int64_t stepY16 = int64_t(stepY * 65536.0);
    const int destX = truncToInt(r.dx);
    const int firstRow = truncToInt(r.dy);
    const int endRow = truncToInt(r.dy + r.dh);

    // The span reads source pixel (position >> 16) without testing it, so the
    // count stops at the last pixel whose position lies inside the source.
    int64_t count = std::min<int64_t>(truncToInt(r.dw), int64_t(width) - destX);
    // The last position still inside the source. With width 4 and a step of 0.75 (49152) from 0 it
    // is 262143, so the count is at most 262143 / 49152 + 1 = 6; the sixth pixel reads at 3.75 and
    // a seventh would be at 4.5. A step of 0 stays on one column and needs no limit.
    const int64_t lastFixed = int64_t(source.width) * 65536 - 1;
    if (sx16 > lastFixed)
        count = 0;
    else if (stepX16 > 0)
        count = std::min(count, (lastFixed - sx16) / stepX16 + 1);
    // The clip found an overlap, so the result is true even though no whole target pixel is left
    // to draw.
    if (count <= 0 || destX < 0)
        return true;

    for (int i = firstRow; i < endRow; ++i, sy16 += stepY16) {
        // The row number is capped before the cast to int; a row past the bottom then has a null
        // address and is skipped.
        const uint32_t* src = source.pixelAddress(0, int(std::min<int64_t>(sy16 >> 16, INT_MAX)));
        uint32_t* dst = pixelAddress(0, i);
        if (!src || !dst)
            continue;
        // 16.16 positions are ints in the span; a wide source is entered in
        // pieces whose positions stay inside int, each starting at its own
        // whole source pixel. The pixels read are the same.
        int64_t done = 0;
        while (done < count) {
            // The position is recomputed from the start for each piece, not carried on, so
            // splitting a row adds no error. The whole part moves the source pointer and the
            // fraction is all the span still has to count from.
            const int64_t pos = sx16 + done * stepX16;
            const int64_t base = pos >> 16;
            const int64_t frac = pos & 0xFFFF;
            int64_t n = count - done;
            // n is the largest count whose last position, frac + (n - 1) x step, still fits in
            // int. At a step of 1.0 and no fraction that is 32768 pixels, so a 40000 pixel row is
            // drawn as 32768 and 7232. n is at least 1, so the loop ends.
            if (stepX16 > 0)
                n = std::min(n, (int64_t(INT_MAX) - frac) / stepX16 + 1);
            blendSpanScaledColor32To32(param, src + base, dst, destX + int(done), int(n),
                                       int(frac), int(source.width - base),
                                       int(std::min<int64_t>(stepX16, INT_MAX)));
            done += n;
        }
    }
    return true;
}

bool CImage32::drawScaledImage(const TBlendParam32& param, double dx, double dy, double dw,
                               double dh, const CImage32& source)
{
    return drawScaled(param, dx, dy, dw, dh, source, 0.0, 0.0, source.width, source.height);
}

bool CImage32::stretchFrom(const CImage32& source)
{
    return drawScaledImage(TBlendParam32(), 0.0, 0.0, width, height, source);
}

bool CImage32::stretchInto(int x, int y, int w, int h, const CImage32& source)
{
    return drawScaledImage(TBlendParam32(), x, y, w, h, source);
}

// ---- Per-pixel operations and queries

bool CImage32::applyBitOpRect(int x, int y, int w, int h, int kind, uint32_t value)
{
    switch (kind) {
    case 0:
        return forEachInRect(x, y, w, h, [value](uint32_t& p, int, int) { p &= value; });
    case 1:
        return forEachInRect(x, y, w, h, [value](uint32_t& p, int, int) { p |= value; });
    case 2:
        return forEachInRect(x, y, w, h, [value](uint32_t& p, int, int) { p ^= value; });
    case 3:
        return forEachInRect(x, y, w, h, [](uint32_t& p, int, int) { p = ~p; });
    case 4:
        return forEachInRect(x, y, w, h, [](uint32_t& p, int, int) {
            // Alpha becomes its own top bit, 0 or 1: 200 gives 1 and 100 gives 0. The colour bytes
            // stay.
            p = (p & 0x00FFFFFFu) | ((p >> 31) << 24);
        });
    case 5:
        return forEachInRect(x, y, w, h, [value](uint32_t& p, int, int) {
            // The roles are turned round: value is the base, the pixel is blended onto it at full
            // opacity, and the outcome replaces the pixel.
            uint32_t v = value;
            pixelBlend32Normal(v, p, 255);
            p = v;
        });
    case 6:
        return forEachInRect(x, y, w, h, [value](uint32_t& p, int, int) {
            // Darkness becomes alpha, scaled by the alpha the pixel had. Using alpha + 1 with a
            // shift by 8 keeps the ends exact: full ink stays 255 at alpha 255 and becomes 0 at
            // alpha 0. A luma of 55 with alpha 127 gives 200 x 128 / 256 = 100.
            const unsigned ink = 255u - unsigned(luma32(p));
            const unsigned a = (ink * ((p >> 24) + 1)) >> 8;
            p = (value & 0x00FFFFFFu) | (a << 24);
        });
    case 7:
        return forEachInRect(x, y, w, h, [](uint32_t& p, int, int) {
            const unsigned l = unsigned(luma32(p));
            p = makeColor32(l, l, l, p >> 24);
        });
    case 8:
        return forEachInRect(x, y, w, h, [value](uint32_t& p, int, int) {
            // Unlike kind 6, the result is not scaled by the pixel's old alpha.
            const unsigned a = 255u - unsigned(average32(p));
            p = (value & 0x00FFFFFFu) | (a << 24);
        });
    default:
        // The clip runs only for its result, so an unknown kind answers like the others.
        return clipRectToSize(width, height, x, y, w, h); // nothing to do
    }
}

bool CImage32::applyBitOp(int kind, uint32_t value)
{
    return applyBitOpRect(0, 0, width, height, kind, value);
}

void CImage32::unpremultiply()
{
    forEachInRect(0, 0, width, height, [](uint32_t& p, int, int) {
        const unsigned a = p >> 24;
        // Alpha 0 would divide by zero, and at 255 the division changes nothing.
        if (a == 0 || a == 255)
            return;
        const double f = double(a) / 255.0;
        // At alpha 128 a channel of 64 becomes 127. A channel above its alpha would pass 255, as
        // 200 gives 398, and is capped so that it does not spill into the neighbouring byte.
        auto channel = [f](unsigned c) { return unsigned(std::min(255.0, std::trunc(c / f))); };
        p = makeColor32(channel(red32(p)), channel(green32(p)), channel(blue32(p)), a);
    });
}

void CImage32::premultiply()
{
    forEachInRect(0, 0, width, height, [](uint32_t& p, int, int) {
        const unsigned a = p >> 24;
        if (a == 0 || a == 255)
            return;
        // The division truncates, so a round trip can lose a step: at alpha 128, unpremultiply
        // turns 64 into 127 and this turns 127 into 63.
        p = makeColor32(red32(p) * a / 255, green32(p) * a / 255, blue32(p) * a / 255, a);
    });
}

// Stops at the first pixel that fails the test. A row without an address counts as a failure, so
// isAll and isTransparent are false for an image whose pixels are missing.
template <class F>
bool CImage32::allPixels(F&& test) const
{
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = rowAddress(y);
        if (!row)
            return false;
        for (int x = 0; x < width; ++x)
            if (!test(row[x]))
                return false;
    }
    return true;
}

bool CImage32::isAll(uint32_t colour) const
{
    return allPixels([colour](uint32_t p) { return p == colour; });
}

bool CImage32::isUniform(uint32_t& colour) const
{
    colour = getPixel(0, 0);
    return isAll(colour);
}

bool CImage32::isTransparent() const
{
    return allPixels([](uint32_t p) { return (p >> 24) == 0; });
}

bool CImage32::hasTransparency() const
{
    // Being a negation, this is true when a row has no address.
    return !allPixels([](uint32_t p) { return (p >> 24) == 255; });
}

bool CImage32::equals(const CImage32& other) const
{
    if (width != other.width || height != other.height)
        return false;
    for (int y = 0; y < height; ++y) {
        const uint32_t* a = rowAddress(y);
        const uint32_t* b = other.pixelAddress(0, y);
        // Two missing rows count as equal and end the comparison with true, while one missing row
        // gives false.
        if (!a || !b)
            return a == b;
        if (std::memcmp(a, b, size_t(width) * 4) != 0)
            return false;
    }
    return true;
}

TRect CImage32::diffBounds(const CImage32& a, const CImage32& b)
{
    // Images of different size cannot be compared pixel by pixel, so the whole area of a is
    // reported as changed.
    if (a.width != b.width || a.height != b.height)
        return TRect(0, 0, a.width, a.height);
    TRect bounds;
    for (int y = 0; y < a.height; ++y) {
        const uint32_t* ra = a.pixelAddress(0, y);
        const uint32_t* rb = b.pixelAddress(0, y);
        if (!ra || !rb)
            continue;
        int first = 0;
        while (first < a.width && ra[first] == rb[first])
            ++first;
        if (first == a.width)
            continue;
        // The backward scan needs no limit: pixel first is known to differ, so it stops there at
        // the latest.
        int last = a.width - 1;
        while (ra[last] == rb[last])
            --last;
        // The two outermost differences of a row are enough to widen the box; pixels between them
        // cannot extend it. If no row differs, bounds stays as it was constructed.
        bounds.unitePoint(first, y);
        bounds.unitePoint(last, y);
    }
    return bounds;
}

bool CImage32::hasDistinctCorners() const
{
    if (width <= 1 || height <= 1)
        return false;
    return getPixel(0, 0) != getPixel(width - 1, height - 1)
        || getPixel(width - 1, 0) != getPixel(0, height - 1);
}

namespace {

// cleanTransparentPixel over a row, four pixels a test: a pixel per step
// with a byte test was as slow as reducing the tile it cleaned. Only the
// groups holding a transparent pixel are stored, so a clean (usually
// opaque) row is only read.
void cleanTransparentRow(uint32_t* row, int n)
{
    int x = 0;
#ifdef __SSE2__
    // The mask keeps only the alpha byte of the four pixels, so comparing with zero marks the
    // transparent ones with all bits set. The and-not then zeroes exactly those: 0x00FFFFFF
    // becomes 0 and 0x80FFFFFF stays. Loads and stores are the unaligned kind because row + x need
    // not lie on a 16-byte boundary.
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= n; x += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(row + x);
        const __m128i v = _mm_loadu_si128(at);
        const __m128i clear = _mm_cmpeq_epi32(_mm_and_si128(v, alpha), zero);
        if (_mm_movemask_epi8(clear) != 0)
            _mm_storeu_si128(at, _mm_andnot_si128(clear, v));
    }
#endif
    // Finishes what the groups of four left over: for n = 10 pixels 8 and 9, or the whole row when
    // SSE2 is not available.
    for (; x < n; ++x)
        CImage32::cleanTransparentPixel(row[x]);
}

} // namespace

void CImage32::cleanTransparent()
{
    for (int y = 0; y < height; ++y)
        if (uint32_t* row = addr(0, y))
            cleanTransparentRow(row, width);
}

} // namespace vemo
