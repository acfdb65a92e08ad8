/*
 * Converts, measures, averages and compares packed 32-bit and 64-bit pixels. The pointer overloads
 * forward to the value versions, and both 16-bit luma entry points share one weighted sum. The
 * averages are used in two stages: add gathers alpha-weighted sums, then result divides them. The
 * multi-channel tolerance distances add up channel differences and pass the total through one
 * scaling step.
 */
#include "blend/pixel_color.h"

#include "core/random.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vemo {

uint64_t color32To64(uint32_t c)
{
    // Multiplying by 257 repeats the byte, so 0x12 becomes 0x1212 and color64To32 recovers it
    // exactly by taking the high byte.
    return makeColor64(red32(c) * 257u, green32(c) * 257u, blue32(c) * 257u, alpha32(c) * 257u);
}

uint64_t color32To64(const uint32_t* c)
{
    return color32To64(*c);
}

uint32_t color64To32(uint64_t c)
{
    return makeColor32(red64(c) >> 8, green64(c) >> 8, blue64(c) >> 8, alpha64(c) >> 8);
}

int lumaColor(uint8_t blue, uint8_t green, uint8_t red)
{
    // The added 1 is what lets white reach 255: v is 16711426, v >> 16 is 254, and their sum is
    // exactly 255 * 65536. Without it the result would be 254.
    const unsigned v = 19595u * red + 38469u * green + 7471u * blue + 1u;
    return int((v + (v >> 16)) >> 16);
}

int luma32(uint32_t c)
{
    return lumaColor(uint8_t(blue32(c)), uint8_t(green32(c)), uint8_t(red32(c)));
}

int luma32(const uint32_t* c)
{
    return luma32(*c);
}

namespace {

// The weights sum to 65535, so with 16-bit channels v stays below 2^32.
unsigned luma16(unsigned red, unsigned green, unsigned blue)
{
    const uint32_t v = 19595u * red + 38469u * green + 7471u * blue + 1u;
    return (v + (v >> 16)) >> 16;
}

} // namespace

unsigned luma64(uint64_t c)
{
    return luma16(red64(c), green64(c), blue64(c));
}

unsigned luma64(const uint64_t* c)
{
    return luma64(*c);
}

unsigned luma64Color(const TColor64& c)
{
    return luma16(c.red, c.green, c.blue);
}

int average32(uint32_t c)
{
    return int((red32(c) + green32(c) + blue32(c)) / 3u);
}

int average64(uint64_t c)
{
    return int((red64(c) + green64(c) + blue64(c)) / 3u);
}

int lightness32(uint32_t c)
{
    const unsigned r = red32(c), g = green32(c), b = blue32(c);
    return int((std::min({r, g, b}) + std::max({r, g, b})) >> 1);
}

void swapRB(void* pixel)
{
    auto* b = static_cast<uint8_t*>(pixel);
    std::swap(b[0], b[2]);
}

uint32_t* swapRB(uint32_t* pixel)
{
    swapRB(static_cast<void*>(pixel));
    return pixel;
}

uint32_t randomOpaqueColor()
{
    // Separate statements fix the order of the draws; calls inside one expression could run in any
    // order and swap the channels.
    const unsigned r1 = unsigned(random());
    const unsigned r2 = unsigned(random());
    const unsigned r3 = unsigned(random());
    return 0xFF000000u | (r1 & 0xFFu) << 16 | (r2 & 0xFFu) << 8 | (r3 & 0xFFu);
}

uint64_t randomColor64()
{
    const unsigned r1 = unsigned(random());
    const unsigned r2 = unsigned(random());
    const unsigned r3 = unsigned(random());
    return makeColor64(r1 & 0xFFFFu, r2 & 0xFFFFu, r3 & 0xFFFFu, 0xFFFFu);
}

void TPixelAverage64::add(uint64_t pixel)
{
    // Counted before the alpha test, so that transparent pixels still lower the mean alpha.
    ++count;
    const uint64_t a = alpha64(pixel);
    if (a == 0)
        return;
    alphaSum += a;
    // The 64-bit a makes the product 64-bit too. Each product is below 2^32, so the sum has room
    // for as many pixels as count can hold.
    blueSum += a * blue64(pixel);
    greenSum += a * green64(pixel);
    redSum += a * red64(pixel);
}

uint64_t TPixelAverage64::result() const
{
    // Also guards the divisions below. Colour is divided by alphaSum but alpha by count: one
    // opaque red and one transparent pixel give full red with alpha 32767.
    if (alphaSum == 0 || count == 0)
        return 0;
    return makeColor64(unsigned(redSum / alphaSum), unsigned(greenSum / alphaSum),
                       unsigned(blueSum / alphaSum), unsigned(alphaSum / count));
}

void TPixelAverage32::add(uint32_t pixel)
{
    ++count;
    const uint64_t a = alpha32(pixel);
    if (a == 0)
        return;
    alphaSum += a;
    blueSum += a * blue32(pixel);
    greenSum += a * green32(pixel);
    redSum += a * red32(pixel);
}

uint32_t TPixelAverage32::result() const
{
    if (alphaSum == 0 || count == 0)
        return 0;
    // With 8-bit channels, one opaque and one transparent pixel give alpha 255 / 2 = 127, while
    // the colour stays that of the opaque one.
    return makeColor32(unsigned(redSum / alphaSum), unsigned(greenSum / alphaSum),
                       unsigned(blueSum / alphaSum), unsigned(alphaSum / count));
}

int colorDistanceSq(uint32_t p, uint32_t q)
{
    const int dr = int(red32(p)) - int(red32(q));
    const int dg = int(green32(p)) - int(green32(q));
    const int db = int(blue32(p)) - int(blue32(q));
    // At most 3 * 255 * 255 = 195075, well within int.
    return dr * dr + dg * dg + db * db;
}

namespace {

uint32_t loadPixel32(const void* p)
{
    uint32_t v;
    // Copying the bytes lets p have any alignment, which a cast to uint32_t* would not.
    std::memcpy(&v, p, 4);
    return v;
}

int channelDistance(unsigned a, unsigned b)
{
    return std::abs(int(a) - int(b));
}

// d / 3 for a non-zero d is at least 1 and at most 255.
int scaleDistance(int d)
{
    if (d == 0)
        return 0;
    // A total of 1 or 2 divides to 0 and is raised to 1. Four full channel differences give 1020 /
    // 3 = 340, which is cut to 255; three give exactly 255.
    return std::clamp(d / 3, 1, 255);
}

} // namespace

int pixelDistance32A(const void* p, const void* q)
{
    const uint32_t a = loadPixel32(p), b = loadPixel32(q);
    return scaleDistance(channelDistance(alpha32(a), alpha32(b)) + channelDistance(red32(a), red32(b))
                         + channelDistance(green32(a), green32(b))
                         + channelDistance(blue32(a), blue32(b)));
}

int pixelDistance32(const void* p, const void* q)
{
    const uint32_t a = loadPixel32(p), b = loadPixel32(q);
    return scaleDistance(channelDistance(red32(a), red32(b)) + channelDistance(green32(a), green32(b))
                         + channelDistance(blue32(a), blue32(b)));
}

int pixelDistance8(const void* p, const void* q)
{
    return channelDistance(*static_cast<const uint8_t*>(p), *static_cast<const uint8_t*>(q));
}

int pixelDistance1(const void* p, const void* q)
{
    // The upper seven bits are ignored, so 0xFE and 0x00 count as equal.
    return ((*static_cast<const uint8_t*>(p) ^ *static_cast<const uint8_t*>(q)) & 1) ? 255 : 0;
}

int pixelDistanceNone(const void*, const void*)
{
    return 0;
}

} // namespace vemo
