/*
 * Computes one output pixel from a 16.16 source position, by bilinear, bicubic, wrapped or faded
 * sampling. The public functions mostly just choose pixel types and a combining rule and pass them
 * to a shared template: bilinearAt and wrapBilinearAt blend a 2 x 2 block, bicubicAt reduces a 4 x
 * 4 block row by row and then down the column. Without wrapping, neighbours outside the image
 * count as 0, so edges blend towards 0. Nothing is kept between calls. bilinearTile in
 * resample_tiles.cpp reproduces the bilinear results by rows, so a change to that arithmetic must
 * be made there too.
 */
#include "transform/samplers.h"

#include "transform/bilinear_math.h"

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

// ---- Reading neighbours

// The pixel at a 64-bit position: 0 outside (the range test comes first so
// that far positions never narrow to int), an absent tile's fill value
// inside it.
template <class S>
inline auto samplersReadAt(const S& s, int64_t x, int64_t y) -> decltype(s.getPixel(0, 0))
{
    if (x < 0 || y < 0 || x >= s.width || y >= s.height)
        return 0;
    return s.getPixel(int(x), int(y));
}

// The 2 x 2 block at (x, y), (x + 1, y), (x, y + 1), (x + 1, y + 1). The
// callers have checked -1 <= x < width and -1 <= y < height, so x and y fit
// an int.
inline void gather2x2(const CImage8& s, int64_t x, int64_t y, uint32_t p[4])
{
    int a = 0, b = 0, c = 0, d = 0;
    s.get2x2(int(x), int(y), a, b, c, d);
    p[0] = uint32_t(a);
    p[1] = uint32_t(b);
    p[2] = uint32_t(c);
    p[3] = uint32_t(d);
}

inline void gather2x2(const CImage32& s, int64_t x, int64_t y, uint32_t p[4])
{
    s.get2x2(int(x), int(y), p[0], p[1], p[2], p[3]);
}

// Serves CImage16 and CImage64; the overloads above win for CImage8 and CImage32, the one below
// for tile images. Each neighbour is range-tested separately, so at x = -1 just the left pair is
// 0.
template <class S, class P>
inline void gather2x2(const S& s, int64_t x, int64_t y, P p[4])
{
    p[0] = P(samplersReadAt(s, x, y));
    p[1] = P(samplersReadAt(s, x + 1, y));
    p[2] = P(samplersReadAt(s, x, y + 1));
    p[3] = P(samplersReadAt(s, x + 1, y + 1));
}

// Tile images: a block inside one tile costs one table read, and a uniform
// tile no pixel read at all.
template <class T, class P>
inline void gather2x2(const CImageTile<T, 128>& s, int64_t x, int64_t y, P p[4])
{
    // The last column or row of a tile is excluded because its neighbour lies in the next tile: x
    // = 126 reads columns 126 and 127 of one tile, x = 127 would need column 128.
    if (x >= 0 && y >= 0 && x + 1 < s.width && y + 1 < s.height && (x & 127) != 127
        && (y & 127) != 127) {
        // Tiles are indexed row by row. With 5 tile columns, pixel (300, 200) is in tile column 2
        // of row 1, index 7.
        const size_t i = size_t(y >> 7) * size_t(s.cols) + size_t(x >> 7);
        const T* t = s.tileAt(i);
        if (!t) {
            p[0] = p[1] = p[2] = p[3] = P(s.fillAt(i));
            return;
        }
        const int tx = int(x & 127), ty = int(y & 127);
        p[0] = P(t->getPixel(tx, ty));
        p[1] = P(t->getPixel(tx + 1, ty));
        p[2] = P(t->getPixel(tx, ty + 1));
        p[3] = P(t->getPixel(tx + 1, ty + 1));
        return;
    }
    // Blocks that straddle tiles or touch an image edge look up each pixel on its own.
    p[0] = P(samplersReadAt(s, x, y));
    p[1] = P(samplersReadAt(s, x + 1, y));
    p[2] = P(samplersReadAt(s, x, y + 1));
    p[3] = P(samplersReadAt(s, x + 1, y + 1));
}

template <class Out, class Gather, class S, class Combine>
bool bilinearAt(const S& src, int64_t x, int64_t y, Out& out, bool equalShortcut, Combine combine)
{
    out = 0;
    const int64_t x0 = x >> 16, y0 = y >> 16;
    // -1 is accepted because the block's right or lower pixels are then still inside. x = -32768
    // shifts down to x0 = -1 with fraction 128, blending 0 with column 0. Further out no neighbour
    // is inside, so the call refuses and out stays 0.
    if (x0 < -1 || y0 < -1 || x0 >= src.width || y0 >= src.height)
        return false;
    Gather p[4];
    gather2x2(src, x0, y0, p);
    // Passes a flat area through exactly and skips the weights. The caller decides per depth
    // whether this applies.
    if (equalShortcut && p[0] == p[1] && p[0] == p[2] && p[0] == p[3]) {
        out = Out(p[0]);
        return true;
    }
    out = combine(p, bilinear_math::bilinearWeights(x, y));
    return true;
}

template <class Out, class Gather, class S, class Combine>
void wrapBilinearAt(const S& src, int64_t x, int64_t y, Out& out, Combine combine)
{
    out = 0;
    // An image without pixels has no index to wrap to; out stays 0.
    if (src.width < 1 || src.height < 1)
        return;
    const int64_t x0 = x >> 16, y0 = y >> 16;
    const int c0 = int(wrapSampleIndex(x0, src.width));
    // The second column and row are wrapped separately instead of adding 1 to the first: in an
    // image 10 wide, column 9 has column 0 as its right neighbour.
    const int c1 = int(wrapSampleIndex(x0 + 1, src.width));
    const int r0 = int(wrapSampleIndex(y0, src.height));
    const int r1 = int(wrapSampleIndex(y0 + 1, src.height));
    const Gather p[4] = {Gather(src.getPixel(c0, r0)), Gather(src.getPixel(c1, r0)),
                         Gather(src.getPixel(c0, r1)), Gather(src.getPixel(c1, r1))};
    out = combine(p, bilinear_math::bilinearWeights(x, y));
}

// ---- Bicubic arithmetic

// The cubic-convolution kernel of Keys with a = -0.75.
inline double cubicKernel(double d)
{
    // Both pieces give 0 at distance 1, and the outer one gives 0 at 2, so the curve has no jumps.
    // Between 1 and 2 it is negative (-0.09375 at 1.5), which is why the sums can overshoot their
    // inputs.
    d = std::fabs(d);
    if (d <= 1.0)
        return 1.25 * d * d * d - 2.25 * d * d + 1.0;
    if (d <= 2.0)
        return -0.75 * d * d * d + 3.75 * d * d - 6.0 * d + 3.0;
    return 0.0;
}

// The single-precision 0.45 that every cubic sum adds before truncating.
const double kCubicBias = double(0.45f);

struct TCubicWeights {
    double w[4];
};

// t is the way from the second sample to the third, so the four distances are 1 + t, t, 1 - t and
// 2 - t. At t = 0 the weights are 0, 1, 0, 0 and the second sample comes back unchanged.
inline TCubicWeights cubicWeights(float t)
{
    const double d = t;
    return {{cubicKernel(d + 1.0), cubicKernel(d), cubicKernel(1.0 - d), cubicKernel(2.0 - d)}};
}

inline int cubicGrey(int p0, int p1, int p2, int p3, float t)
{
    if (p0 == p1 && p2 == p3 && p0 == p2)
        return p0;
    const TCubicWeights w = cubicWeights(t);
    // With the bias, truncation acts nearly as rounding: a sum of 10.6 becomes 11, while 10.5
    // stays 10.
    const double s = w.w[0] * p0 + w.w[1] * p1 + w.w[2] * p2 + w.w[3] * p3 + kCubicBias;
    // The weights' absolute values sum to below 2, so s fits an int.
    const int v = int(s);
    // Limits the overshoot to the range of the four inputs. For 0, 255, 255, 255 at t = 0.5 the
    // sum is 278.9, which truncates to 279 with the bias and is cut to 255.
    const int lo = std::min(std::min(p0, p1), std::min(p2, p3));
    const int hi = std::max(std::max(p0, p1), std::max(p2, p3));
    return std::min(std::max(v, lo), hi);
}

// Colour pixels of four channels of kBits bits, blue lowest and alpha highest.
template <class P, int kBits>
P cubicColour(P p0, P p1, P p2, P p3, float t)
{
    if (p0 == p1 && p0 == p2 && p0 == p3)
        return p0;
    constexpr int64_t kMax = (int64_t(1) << kBits) - 1;
    const P p[4] = {p0, p1, p2, p3};
    // Channels are widened to 64 bits because a product of two 16-bit channels does not fit a
    // signed 32-bit integer.
    auto channel = [](P v, int c) { return int64_t((v >> (c * kBits)) & P(kMax)); };
    const TCubicWeights w = cubicWeights(t);

    int64_t alpha[4];
    int64_t alphaSum = 0;
    for (int i = 0; i < 4; ++i) {
        alpha[i] = channel(p[i], 3);
        alphaSum += alpha[i];
    }
    int64_t out[4];
    // With all four pixels opaque, alpha weighting would change nothing but rounding, so the
    // colours are summed directly.
    if (alphaSum == 4 * kMax) {
        for (int c = 0; c < 3; ++c) {
            double s = 0.0;
            for (int i = 0; i < 4; ++i)
                s += w.w[i] * double(channel(p[i], c));
            out[c] = int64_t(s + kCubicBias);
        }
        out[3] = kMax;
    } else {
        double sa = 0.0;
        for (int i = 0; i < 4; ++i)
            sa += w.w[i] * double(alpha[i]);
        const int64_t a = int64_t(sa + kCubicBias);
        // Colours are weighted by alpha and divided by the resulting alpha, so transparent pixels
        // don't tint the result. Take two pixels of red 200 and alpha 255, then two fully
        // transparent ones, at t = 0.5: a is 127, the red sum is 25500, and 25500 / 127 gives 200,
        // not 100.
        for (int c = 0; c < 3; ++c) {
            double s = 0.0;
            for (int i = 0; i < 4; ++i)
                s += w.w[i] * double(alpha[i] * channel(p[i], c));
            int64_t v = int64_t(s + kCubicBias);
            // a can truncate to 0 while colour sums remain; v then stays undivided and the limits
            // below bring it into range.
            if (a != 0)
                v /= a;
            out[c] = v;
        }
        out[3] = a;
    }
    P result = 0;
    for (int c = 0; c < 4; ++c) {
        // The limits come from the neighbours' plain channels. They also keep each value within
        // kBits and not negative; otherwise the shift would spill it into the next channel.
        int64_t lo = channel(p[0], c), hi = lo;
        for (int i = 1; i < 4; ++i) {
            lo = std::min(lo, channel(p[i], c));
            hi = std::max(hi, channel(p[i], c));
        }
        const int64_t v = std::min(std::max(out[c], lo), hi);
        result |= P(v) << (c * kBits);
    }
    return result;
}

// Moves a coordinate at most one image size outside back in.
inline int64_t foldOnce(int64_t c, int size)
{
    // For size 10, -1 becomes 9 and 11 becomes 1. A coordinate further out, such as 25, ends at
    // 15, still outside, and samplersReadAt reads it as 0.
    if (c < 0)
        c += size;
    if (c >= size)
        c -= size;
    return c;
}

template <class Out, class Pix, class S, class Cubic>
bool bicubicAt(const S& src, int64_t x, int64_t y, Out& out, bool wrap, Cubic cubic)
{
    const int64_t x0 = x >> 16, y0 = y >> 16;
    // Dividing by 255 lets the largest fraction reach exactly 1. x = 163840 (2.5) gives x0 = 2, t
    // = 128 / 255 and columns 1 to 4.
    const float tx = float((x >> 8) & 255) / 255.0f;
    const float ty = float((y >> 8) & 255) / 255.0f;
    int64_t cols[4];
    for (int i = 0; i < 4; ++i)
        cols[i] = wrap ? foldOnce(x0 - 1 + i, src.width) : x0 - 1 + i;
    Pix rowValue[4];
    for (int j = 0; j < 4; ++j) {
        const int64_t r = wrap ? foldOnce(y0 - 1 + j, src.height) : y0 - 1 + j;
        Pix q[4];
        for (int i = 0; i < 4; ++i)
            q[i] = Pix(samplersReadAt(src, cols[i], r));
        // Each row is already truncated and limited to a pixel value before the vertical pass, so
        // swapping the two passes could change results.
        rowValue[j] = Pix(cubic(q[0], q[1], q[2], q[3], tx));
    }
    out = Out(cubic(rowValue[0], rowValue[1], rowValue[2], rowValue[3], ty));
    // Unlike bilinearAt this never refuses: far outside all sixteen neighbours are 0 and so is the
    // result.
    return true;
}

// These go through the public cubicInterp functions, so sampled pixels and direct calls share the
// same arithmetic.
const auto kCubic8 = [](int a, int b, int c, int d, float t) { return cubicInterp8(a, b, c, d, t); };
const auto kCubic16 = [](int a, int b, int c, int d, float t) {
    return cubicInterp16(a, b, c, d, t);
};
const auto kCubic32 = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d, float t) {
    return cubicInterp32(a, b, c, d, t);
};
const auto kCubic64 = [](uint64_t a, uint64_t b, uint64_t c, uint64_t d, float t) {
    return cubicInterp64(a, b, c, d, t);
};

} // namespace

// ---- Bilinear

bool sampleBilinearTile8(const CImageTile8& src, int64_t x, int64_t y, uint8_t& out)
{
    // The equal-neighbour shortcut is on for 8 and 32 bits and off for 16 and 64, for tile and
    // plain images alike. TBilinearRule holds the same choices.
    return bilinearAt<uint8_t, uint32_t>(src, x, y, out, true, bilinear_math::TCombineGrey8());
}

bool sampleBilinearTile16(const CImageTile16& src, int64_t x, int64_t y, uint16_t& out)
{
    return bilinearAt<uint16_t, uint32_t>(src, x, y, out, false, bilinear_math::TCombineGrey16());
}

bool sampleBilinearTile32(const CImageTile32& src, int64_t x, int64_t y, uint32_t& out)
{
    return bilinearAt<uint32_t, uint32_t>(src, x, y, out, true, bilinear_math::TCombineColour32());
}

bool sampleBilinearTile64(const CImageTile64& src, int64_t x, int64_t y, uint64_t& out)
{
    return bilinearAt<uint64_t, uint64_t>(src, x, y, out, false, bilinear_math::TCombineColour64());
}

bool sampleBilinearImage8(const CImage8& src, int64_t x, int64_t y, uint8_t& out)
{
    return bilinearAt<uint8_t, uint32_t>(src, x, y, out, true, bilinear_math::TCombineGrey8());
}

bool sampleBilinearImage16(const CImage16& src, int64_t x, int64_t y, uint16_t& out)
{
    return bilinearAt<uint16_t, uint32_t>(src, x, y, out, false, bilinear_math::TCombineGrey16());
}

bool sampleBilinearImage32(const CImage32& src, int64_t x, int64_t y, uint32_t& out)
{
    return bilinearAt<uint32_t, uint32_t>(src, x, y, out, true, bilinear_math::TCombineColour32());
}

bool sampleBilinearImage64(const CImage64& src, int64_t x, int64_t y, uint64_t& out)
{
    return bilinearAt<uint64_t, uint64_t>(src, x, y, out, false, bilinear_math::TCombineColour64());
}

// ---- Bicubic

uint8_t cubicInterp8(int p0, int p1, int p2, int p3, float t)
{
    // cubicGrey stays between its smallest and largest input, so the narrowing loses nothing as
    // long as the inputs are 8-bit values.
    return uint8_t(cubicGrey(p0, p1, p2, p3, t));
}

uint16_t cubicInterp16(int p0, int p1, int p2, int p3, float t)
{
    return uint16_t(cubicGrey(p0, p1, p2, p3, t));
}

uint32_t cubicInterp32(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3, float t)
{
    return cubicColour<uint32_t, 8>(p0, p1, p2, p3, t);
}

uint64_t cubicInterp64(uint64_t p0, uint64_t p1, uint64_t p2, uint64_t p3, float t)
{
    return cubicColour<uint64_t, 16>(p0, p1, p2, p3, t);
}

bool sampleBicubicTile8(const CImageTile8& src, int64_t x, int64_t y, uint8_t& out, bool wrap)
{
    return bicubicAt<uint8_t, int>(src, x, y, out, wrap, kCubic8);
}

bool sampleBicubicTile16(const CImageTile16& src, int64_t x, int64_t y, uint16_t& out, bool wrap)
{
    return bicubicAt<uint16_t, int>(src, x, y, out, wrap, kCubic16);
}

bool sampleBicubicTile32(const CImageTile32& src, int64_t x, int64_t y, uint32_t& out, bool wrap)
{
    return bicubicAt<uint32_t, uint32_t>(src, x, y, out, wrap, kCubic32);
}

bool sampleBicubicTile64(const CImageTile64& src, int64_t x, int64_t y, uint64_t& out, bool wrap)
{
    return bicubicAt<uint64_t, uint64_t>(src, x, y, out, wrap, kCubic64);
}

bool sampleBicubicImage8(const CImage8& src, int64_t x, int64_t y, uint8_t& out, bool wrap)
{
    return bicubicAt<uint8_t, int>(src, x, y, out, wrap, kCubic8);
}

bool sampleBicubicImage16(const CImage16& src, int64_t x, int64_t y, uint16_t& out, bool wrap)
{
    return bicubicAt<uint16_t, int>(src, x, y, out, wrap, kCubic16);
}

bool sampleBicubicImage32(const CImage32& src, int64_t x, int64_t y, uint32_t& out, bool wrap)
{
    return bicubicAt<uint32_t, uint32_t>(src, x, y, out, wrap, kCubic32);
}

bool sampleBicubicImage64(const CImage64& src, int64_t x, int64_t y, uint64_t& out, bool wrap)
{
    return bicubicAt<uint64_t, uint64_t>(src, x, y, out, wrap, kCubic64);
}

// ---- Wrapping

void sampleWrapTile1(const CImageTile1& src, int64_t x, int64_t y, uint8_t& out)
{
    out = 0;
    if (src.width < 1 || src.height < 1)
        return;
    // Nearest by truncation: the fraction is dropped, so 2.9 reads column 2.
    const int c = int(wrapSampleIndex(x >> 16, src.width));
    const int r = int(wrapSampleIndex(y >> 16, src.height));
    out = uint8_t(src.getPixel(c, r) & 1);
}

void sampleWrapBilinearTile8(const CImageTile8& src, int64_t x, int64_t y, uint8_t& out)
{
    wrapBilinearAt<uint8_t, uint32_t>(src, x, y, out, bilinear_math::TCombineGrey8());
}

void sampleWrapBilinearTile16(const CImageTile16& src, int64_t x, int64_t y, uint16_t& out)
{
    wrapBilinearAt<uint16_t, uint32_t>(src, x, y, out, bilinear_math::TCombineGrey16());
}

void sampleWrapBilinearTile32(const CImageTile32& src, int64_t x, int64_t y, uint32_t& out)
{
    wrapBilinearAt<uint32_t, uint32_t>(src, x, y, out, bilinear_math::TCombineColour32());
}

void sampleWrapBilinearImage8(const CImage8& src, int64_t x, int64_t y, uint8_t& out)
{
    wrapBilinearAt<uint8_t, uint32_t>(src, x, y, out, bilinear_math::TCombineGrey8());
}

void sampleWrapBilinearImage32(const CImage32& src, int64_t x, int64_t y, uint32_t& out)
{
    wrapBilinearAt<uint32_t, uint32_t>(src, x, y, out, bilinear_math::TCombineColour32());
}

// ---- Faded

bool sampleBilinearImage8Faded(const CImage8& src, int64_t x, int64_t y, uint8_t& out,
                               const int* fadeTable, bool wrap)
{
    const int64_t x0 = x >> 16, y0 = y >> 16;
    int fx = int((x >> 8) & 255), fy = int((y >> 8) & 255);
    // The block ends at (x0, y0), whereas in bilinearAt it starts there: x = 3.5 blends columns 2
    // and 3, and fx is the share of column 3.
    int64_t left = x0 - 1, right = x0, top = y0 - 1, bottom = y0;
    if (wrap) {
        left = foldOnce(left, src.width);
        right = foldOnce(right, src.width);
        top = foldOnce(top, src.height);
        bottom = foldOnce(bottom, src.height);
    }
    // The table replaces both weights and is indexed by 0..255, so it needs 256 entries. Its
    // values are limited to 0..255 so that 255 - fx cannot turn negative.
    if (fadeTable) {
        fx = std::min(std::max(fadeTable[fx], 0), 255);
        fy = std::min(std::max(fadeTable[fy], 0), 255);
    }
    const int p00 = samplersReadAt(src, left, top), p10 = samplersReadAt(src, right, top);
    const int p01 = samplersReadAt(src, left, bottom), p11 = samplersReadAt(src, right, bottom);
    int upper = p00 * (255 - fx) + p10 * fx + 1;
    // Divides by 255 without a division, rounding down; the 1 added above is part of the formula.
    // Pixels 100 and 200 at fx = 128 sum to 38300, plus 1; (38301 + 149) >> 8 = 150.
    upper = (upper + (upper >> 8)) >> 8;
    int lower = p01 * (255 - fx) + p11 * fx + 1;
    lower = (lower + (lower >> 8)) >> 8;
    const int d = upper * (255 - fy) + lower * fy + 1;
    out = uint8_t((d + (d >> 8)) >> 8);
    return true;
}

} // namespace vemo
