/*
 * Paints one round dab into a plain image, pixel by pixel. An entry picks the write rule for its
 * pixel type and drawDabImage picks the path: a fill of the whole image, a whole-pixel test for
 * radii from 50, or the sub-pixel path below that. Both loops cut the opacity down by coverage or
 * rim, mask, soft falloff and texture, and hand a weight above 0 to the write rule. Dab
 * coordinates are image pixels plus the job's origin; the centre is given in them, while the mask
 * is read in image pixels. fillDabTileCoverage32 stands apart and marks whole tiles.
 */
#include "draw/dab_image.h"

#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "blend/div255.h"
#include "draw/circle_coverage.h"
#include "image/clip.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace vemo {

namespace {

// Floor, not truncation, so that centres left of or above the image keep their place: -0.5 becomes
// -1, where truncation gives 0.
inline int64_t floor64(double v)
{
    return trunc64(std::floor(v));
}

inline int32_t saturate32(int64_t v)
{
    return int32_t(v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v));
}

// Rim widths beyond the largest dab change nothing.
constexpr int64_t kMaxRimWidth = int64_t(1) << 20;

bool acceptJob(const TSoftDabJob& job)
{
    return std::isfinite(job.x) && std::isfinite(job.y) && job.radius > 0.0
           && job.radius <= kMaxDabRadius;
}

// The job's visit rectangle cut to the image; false when nothing is left.
template <class Image>
bool visitRect(const Image& image, const TSoftDabJob& job, TRect& r)
{
    r = TRect(job.left, job.top, job.width, job.height);
    return clipRectToSize(image.width, image.height, r);
}

// Row y of an image whose rows lie back to back, else null (the pixels are
// then reached one by one through the image's own addressing).
template <class Image>
auto rowOf(Image& image, int y) -> decltype(image.pixelAddress(0, y))
{
    return image.isContiguous() ? image.pixelAddress(0, y) : nullptr;
}

// The mask weight: false when the mask protects the pixel. A mask byte of
// 255, like maskValue 255, leaves the weight as it is on every scale.
inline bool applyMask(const TSoftDabJob& job, int j, int i, uint32_t& w)
{
    // A mask image takes the place of maskValue; the two are not combined. Weight 200 under a mask
    // byte of 128 becomes 100. A maskValue of 0 returns true with w at 0, which the callers drop
    // in their own test later.
    if (job.mask) {
        const uint32_t mv = uint32_t(job.mask->getPixel(j, i));
        if (mv == 0)
            return false;
        if (mv != 255)
            w = div255u(w * mv);
        return true;
    }
    if (job.maskValue != 255)
        w = div255u(w * job.maskValue);
    return true;
}

// The texture as the dabs read it: wrapped around its size at the pixel's
// dab coordinates plus the offsets.
class CTextureReader {
public:
    explicit CTextureReader(const TSoftDabJob& job)
    {
        const CImage8* t = job.texture;
        // An empty texture counts as none: texel takes remainders by the width and height, so
        // neither may be 0.
        if (t && t->data && t->width > 0 && t->height > 0) {
            m_texture = t;
            m_offsetX = int64_t(job.originX) + job.textureOffsetX;
            m_offsetY = int64_t(job.originY) + job.textureOffsetY;
            m_mode = job.textureMode;
            m_strength = uint32_t(std::clamp(job.textureStrength, 0, 255));
        }
    }

    bool active() const { return m_texture != nullptr; }

    // The weight w (on the 255 or, with wide, the 65535 scale) modulated
    // by the texel under pixel (j, i).
    uint32_t apply(uint32_t w, int j, int i, bool wide) const
    {
        const uint32_t tv = texel(j, i);
        const uint32_t s = m_strength;
        const uint32_t tw = div255u(w * tv);
        switch (m_mode) {
        // Strength moves the weight from untouched to fully multiplied: w 255, texel 155 and
        // strength 51 give (255 * 204 + 51 * 155) / 255 = 235. At strength 0 the weight stays,
        // whereas Multiply then gives 0.
        case kTextureModeMix:
            return div255u(w * (255 - s) + s * tw);
        case kTextureModeSubtract: {
            // Dark texels take weight away: at full strength texel 200 gives k = 55, so weight 100
            // drops to 45 and weight 40 to 0. The test before the subtraction keeps the unsigned
            // value from wrapping.
            uint32_t k = 255 - tv;
            if (s != 255)
                k = div255u(k * s);
            // 255 * 257 is 65535, which lifts k to the wide scale: 55 becomes 14135.
            if (wide)
                k *= 257;
            return k < w ? w - k : 0;
        }
        case kTextureModeMultiply:
            return s == 255 ? tw : div255u(s * tw);
        default:
            return w;
        }
    }

private:
    uint32_t texel(int j, int i) const
    {
        auto wrap = [](int64_t v, int n) {
            // The remainder of a negative number is negative or 0 in C++: -1 with a width of 8
            // gives -1 and then 7.
            const int64_t r = v % n;
            return int(r < 0 ? r + n : r);
        };
        const int x = wrap(int64_t(j) + m_offsetX, m_texture->width);
        const int y = wrap(int64_t(i) + m_offsetY, m_texture->height);
        return uint32_t(m_texture->getPixel(x, y));
    }

    const CImage8* m_texture = nullptr;
    int64_t m_offsetX = 0;
    int64_t m_offsetY = 0;
    int m_mode = 0;
    uint32_t m_strength = 255;
};

// Entry i of a kernel table cut to the scale.
inline uint32_t tableAt(const int* table, int64_t i, uint32_t full)
{
    const int v = table[i];
    return v <= 0 ? 0 : (uint32_t(v) > full ? full : uint32_t(v));
}

// d2 * h / r2 without overflow (d2 < r2, so the result is below h).
inline int64_t scaledIndex(int64_t d2, int64_t h, int64_t r2)
{
    if (h <= 0 || r2 <= 0)
        return 0;
    // Stays in 64 bits while the product fits and takes 128 bits otherwise. With radius 10, h is
    // 40 and r2 is 6400; a pixel at half the radius has d2 = 1600 and gets index 10.
    if (d2 <= INT64_MAX / h)
        return d2 * h / r2;
    return int64_t((__int128(d2) * h) / r2);
}

// The exact soft profile as a factor in [0, 1]; an exponent that makes it
// negative or not a number gives 0.
inline double profileFactor(double t, double exponent)
{
    const double v = softDabProfile(t, exponent);
    return v > 0.0 ? (v < 1.0 ? v : 1.0) : 0.0;
}

// ---- Write rules per pixel type. Each takes (paint, job), may refuse the
// whole dab (active), may skip a pixel before its coverage is worked out
// (skipEarly: the sub-pixel path's maximum test) and writes a pixel at a
// weight above 0.

// Values (8- and 16-bit images, kFull 255 or 65535): the paint's value
// mixed over the pixel by the weight, or in max mode the pixel raised to
// the weighted value.
template <class I, class P, class Param, uint32_t kScale>
struct TWriteValue {
    using Image = I;
    using Paint = P;
    using Pixel = decltype(P::value);
    static constexpr uint32_t kFull = kScale;

    // m_maxTarget is the value the dab reaches at its full opacity: value 200 at opacity 128 gives
    // 100. In max mode, skipEarly uses it to leave out pixels already that high before any
    // sampling is done.
    TWriteValue(const Paint& paint, const TSoftDabJob&)
        : m_value(paint.value), m_maxMode(paint.maxMode != 0),
          m_maxTarget(uint32_t(uint64_t(paint.value) * paint.opacity / kFull))
    {
    }
    bool active() const { return true; }
    bool skipEarly(Pixel p) const { return m_maxMode && p >= m_maxTarget; }
    static uint32_t byFull(uint32_t v) { return kFull == 255 ? div255u(v) : div65535(v); }
    static uint32_t byTable(uint32_t w, uint32_t k) { return byFull(w * k); }

    void write(Pixel& p, uint32_t w, int, int) const
    {
        if (m_maxMode) {
            const uint32_t target = w == kFull ? m_value : byFull(m_value * w);
            if (p < target)
                p = Pixel(target);
        } else if (w == kFull) {
            p = Pixel(m_value);
        } else {
            // Value 200 at weight 51 over a pixel of 100 gives (200 * 51 + 100 * 204) / 255 = 120.
            // The two weights add up to kFull, so the 16-bit sum still fits 32 bits.
            p = Pixel(byFull(m_value * w + uint32_t(p) * (kFull - w)));
        }
    }

    static void fillWhole(const Paint& paint, Image& image)
    {
        Param param;
        param.op = paint.maxMode ? kBlendMax : kBlendNormal;
        param.color = paint.value;
        param.opacity = paint.opacity;
        (void)image.fillWith(param);
    }

private:
    uint32_t m_value;
    bool m_maxMode;
    uint32_t m_maxTarget;
};

using TWrite8 = TWriteValue<CImage8, TDabPaint8, TBlendParam8, 255>;
using TWrite16 = TWriteValue<CImage16, TDabPaint16, TBlendParam16, 65535>;

// Straight-alpha source-over of the colour at the weight.
struct TWrite32 {
    using Image = CImage32;
    using Paint = TDabPaint32;
    using Pixel = uint32_t;
    static constexpr uint32_t kFull = 255;

    TWrite32(const Paint& paint, const TSoftDabJob&) : m_color(paint.value) {}
    bool active() const { return true; }
    bool skipEarly(Pixel) const { return false; }
    static uint32_t byTable(uint32_t w, uint32_t k) { return div255u(w * k); }

    void write(Pixel& p, uint32_t w, int, int) const
    {
        const uint32_t ac = m_color >> 24;
        const uint32_t da = p >> 24;
        const uint32_t sa = div255u(w * ac);
        // A transparent pixel has no colour to mix with, so it takes the paint's colour bytes
        // unmixed.
        if (da == 0) {
            p = (m_color & 0x00FFFFFFu) | ((w == 255 ? ac : sa) << 24);
            return;
        }
        if (w == 255 && ac == 255) {
            p = m_color;
            return;
        }
        if (da == 255) {
            uint32_t out = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t c = (p >> shift) & 0xFFu;
                const uint32_t n = (m_color >> shift) & 0xFFu;
                out |= div255u(c * (255 - sa) + n * sa) << shift;
            }
            p = out;
            return;
        }
        const uint32_t dap = div255u(da * 255);
        // The united alpha times 255. With ac 255, w 51 and da 100, sa is 51, sum is 13005 + 25500
        // - 5100 = 33405 and the new alpha 131. A channel of 100 under paint 200 becomes (200 * 51
        // * 255 + 100 * 204 * 100) / 33405 = 138.
        const uint32_t sum = w * ac + da * 255 - sa * dap;
        if (sum == 0)
            return;
        uint32_t out = div255u(sum) << 24;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t c = (p >> shift) & 0xFFu;
            const uint32_t n = (m_color >> shift) & 0xFFu;
            out |= std::min<uint32_t>((n * w * ac + c * (255 - sa) * dap) / sum, 255) << shift;
        }
        p = out;
    }

    static void fillWhole(const Paint& paint, Image& image)
    {
        TBlendParam32 param;
        param.op = kBlendNormalOver;
        param.color = paint.value;
        param.opacity = paint.opacity;
        (void)image.fillWith(param);
    }

private:
    uint32_t m_color;
};

inline uint64_t chan(uint64_t p, int k)
{
    return (p >> (16 * k)) & 0xFFFFu;
}
constexpr uint64_t kColorBits = 0x0000FFFFFFFFFFFFull;

// Paint, clone or displacement, by the paint record's sources.
class TWrite64 {
public:
    using Image = CImage64;
    using Paint = TDabPaint64;
    using Pixel = uint64_t;
    static constexpr uint32_t kFull = 65535;

    TWrite64(const Paint& paint, const TSoftDabJob& job) : m_paint(paint)
    {
        m_originX = job.originX;
        m_originY = job.originY;
        // A displacement source wins over a clone source, and a clone source over the paint value.
        if (paint.liquifySource) {
            m_mode = kDisplace;
            setUpDisplacement(paint, job);
        } else if (paint.source) {
            m_mode = kClone;
            // Adding this to an image column gives the source column. With origin 256, centre
            // 300.7 and sourceX 50 it is 256 + 50 - 300 = 6, so image column 44, which is dab
            // column 300, reads source column 50.
            m_sourceDX = int64_t(job.originX) + paint.sourceX - trunc64(job.x);
            m_sourceDY = int64_t(job.originY) + paint.sourceY - trunc64(job.y);
        }
    }

    bool active() const { return m_mode != kDisplace || (m_liquifyMode >= 0 && m_liquifyMode <= 4); }
    bool skipEarly(Pixel) const { return false; }
    static uint32_t byTable(uint32_t w, uint32_t k) { return div65535(w * k); }

    void write(Pixel& p, uint32_t w, int j, int i) const
    {
        switch (m_mode) {
        case kDisplace:
            displace(p, w, j, i);
            break;
        case kClone:
            clone(p, w, j, i);
            break;
        default:
            p = paintPixel(p, w);
            break;
        }
    }

    static void fillWhole(const Paint& paint, Image& image)
    {
        TBlendParam64 param;
        param.op = kBlendNormalOver;
        param.color = paint.value;
        param.opacity = paint.opacity;
        (void)image.fillWith(param);
    }

private:
    enum { kPaint, kClone, kDisplace };

    // The source-over channels of colour c (alpha ca) at weight w onto p
    // (alpha da): false when the united alpha is 0 (nothing changes).
    static bool blendChannels(uint64_t p, uint64_t c, uint64_t ca, uint64_t w, uint64_t& rgb,
                              uint64_t& united)
    {
        // Done in 64 bits because da * 65535 + ca * w can pass 32 bits. sa * dap is at most da *
        // 65535, so the difference below does not go under 0.
        const uint64_t da = chan(p, 3);
        const uint64_t sa = div65535Wide(ca * w);
        const uint64_t dap = div65535Wide(da * 65535);
        united = div65535Wide(da * 65535 + ca * w - sa * dap);
        if (united == 0)
            return false;
        // The old colour counts by the part of its alpha that still shows through, the new one by
        // sa; dividing by united makes the channels straight again. The steps are rounded one by
        // one, so the quotient is cut at 65535.
        const uint64_t wd = div65535Wide((65535 - sa) * dap);
        rgb = 0;
        for (int k = 0; k < 3; ++k)
            rgb |= std::min<uint64_t>((chan(p, k) * wd + chan(c, k) * sa) / united, 65535)
                   << (16 * k);
        return true;
    }

    uint64_t paintPixel(uint64_t p, uint32_t w) const
    {
        const uint64_t color = m_paint.value;
        const uint64_t ac = chan(color, 3);
        const uint64_t da = chan(p, 3);
        const uint64_t sa = div65535Wide(ac * w);
        const uint64_t colorRgb = color & kColorBits;
        uint64_t out = p;
        uint64_t rgb = 0, united = 0;
        // Here the alpha heads for the colour's alpha instead of building up: a half-transparent
        // colour over an equally transparent pixel leaves its alpha alone, where source-over would
        // raise it.
        if (m_paint.alphaLerp) {
            if (da == 0)
                out = colorRgb | ((w == 65535 ? ac : sa) << 48);
            else if (blendChannels(p, color, ac, w, rgb, united))
                out = rgb | (div65535Wide(ac * w + (65535 - w) * da) << 48);
        } else if (m_paint.maxMode) {
            // The pixel's alpha serves as the highest weight so far. A weight of 30000 over alpha
            // 20000 replaces the colour and makes the alpha 30000, whatever the colour's own alpha
            // is; over alpha 40000 just the colour is mixed in and 40000 stays.
            if (da < w) {
                out = colorRgb | (uint64_t(w) << 48);
            } else if (da == 0 || (w == 65535 && ac == 65535)) {
                out = colorRgb | (da << 48);
            } else if (da == 65535) {
                out = overOpaque(p, color, sa);
            } else if (blendChannels(p, color, ac, w, rgb, united)) {
                out = rgb | (da << 48);
            }
        } else {
            if (da == 0)
                out = colorRgb | ((w == 65535 ? ac : sa) << 48);
            else if (w == 65535 && ac == 65535)
                out = color;
            else if (da == 65535)
                out = overOpaque(p, color, sa);
            else if (blendChannels(p, color, ac, w, rgb, united))
                out = rgb | (united << 48);
        }
        // Comes after all the branches, so the colour still changes while the alpha is put back; a
        // fully transparent pixel takes the colour and stays transparent.
        if (m_paint.lockAlpha)
            out = (out & kColorBits) | (da << 48);
        return out;
    }

    // The channels of an opaque pixel moved toward the colour by sa; the
    // pixel stays opaque.
    static uint64_t overOpaque(uint64_t p, uint64_t color, uint64_t sa)
    {
        uint64_t out = p & ~kColorBits;
        for (int k = 0; k < 3; ++k)
            out |= div65535Wide(chan(color, k) * sa + chan(p, k) * (65535 - sa)) << (16 * k);
        return out;
    }

    void clone(uint64_t& p, uint32_t w, int j, int i) const
    {
        const CImageTile64& src = *m_paint.source;
        uint64_t s = 0;
        if (src.width > 0 && src.height > 0) {
            const int64_t sx = std::clamp<int64_t>(j + m_sourceDX, 0, src.width - 1);
            const int64_t sy = std::clamp<int64_t>(i + m_sourceDY, 0, src.height - 1);
            s = src.getPixel(int(sx), int(sy));
        }
        const uint64_t as = chan(s, 3);
        const uint64_t da = chan(p, 3);
        uint64_t rgb = 0, united = 0;
        if (!blendChannels(p, s, as, w, rgb, united))
            return;
        // The alpha moves toward the source's alpha by the weight, so a transparent source pixel
        // thins the target out, unless sourceKeepAlpha holds the old alpha.
        const uint64_t alpha =
            m_paint.sourceKeepAlpha ? da : div65535Wide((65535 - uint64_t(w)) * da + as * w);
        p = rgb | (alpha << 48);
    }

    void setUpDisplacement(const Paint& paint, const TSoftDabJob& job)
    {
        m_snapshot = paint.liquifySource;
        m_liquifyMode = paint.liquifyMode;
        m_centreX = floor64(job.x);
        m_centreY = floor64(job.y);
        m_radius = std::max<int64_t>(trunc64(job.radius), 1);
        // A percentage up to 100: beyond it the divisors turn negative.
        const int64_t strength = std::clamp(paint.liquifyStrength, 0, 100);
        // These are divisors for the step in displace, so a stronger setting makes them smaller:
        // m_base falls from 2048 * 2000 = 4096000 at strength 0 to 64 * 2000 = 128000 at 100,
        // m_rotBase from the same start to 512000.
        m_base = (strength * -1984 / 100 + 2048) * 2000;
        m_rotBase = (strength * -1792 / 100 + 2048) * 2000;
        double dx = paint.directionX, dy = paint.directionY;
        const double length = std::sqrt(dx * dx + dy * dy);
        if (!std::isfinite(length)) {
            dx = dy = 0.0;
        } else if (length > 0.0) {
            dx /= length;
            dy /= length;
        }
        // Turns the unit direction into whole pixels, from -2 to 2. The shift rounds down: 1.0
        // gives 2, 0.3 gives 0 and -0.3 gives -1.
        m_pushX = (2 * trunc64(dx * 65536.0)) >> 16;
        m_pushY = (2 * trunc64(dy * 65536.0)) >> 16;
        m_sin = m_liquifyMode == 3 ? -0.479425538604203 : 0.479425538604203;
    }

    // (d * w) / j, truncating, for any d the coordinates can give.
    static int64_t mulDiv(int64_t d, uint32_t w, int64_t j)
    {
        // w stays below 2^16, so a d under 2^46 keeps the product under 2^62; larger ones take the
        // 128-bit way.
        constexpr int64_t kSafe = int64_t(1) << 46;
        if (d > -kSafe && d < kSafe)
            return d * int64_t(w) / j;
        return int64_t((__int128(d) * w) / j);
    }

    // A pixel holds a signed offset in 1/65536 pixel, x in the low and y in the high 32 bits. The
    // mode picks a sample point q; the pixel's offset then moves toward q plus the snapshot's
    // offset there, by w / divisor of the way. Samples come from the snapshot and not from the
    // image, so pixels already written do not feed the later ones.
    void displace(uint64_t& p, uint32_t w, int j, int i) const
    {
        const int64_t px = int64_t(j) + m_originX;
        const int64_t py = int64_t(i) + m_originY;
        const int64_t cx = m_centreX, cy = m_centreY;
        int64_t qx = px, qy = py, divisor = 1;
        switch (m_liquifyMode) {
        case 0: // expansion
            // The sample lies 1.2 times the distance toward the centre, so just past it: 10 pixels
            // away gives a step of 12. Contraction steps as far outward, with a divisor five times
            // as large.
            qx = px + (cx - px) * 12 / 10;
            qy = py + (cy - py) * 12 / 10;
            divisor = m_base;
            break;
        case 1: // contraction
            qx = px + (px - cx) * 12 / 10;
            qy = py + (py - cy) * 12 / 10;
            divisor = 5 * m_base;
            break;
        case 2: // push
            qx = px - m_pushX;
            qy = py - m_pushY;
            // At least w, so that the step does not go past its target. Strength 100 and radius
            // 100 give 640000 / 100 = 6400, which a weight of 65535 raises to 65535: the offset
            // lands on the target in one go.
            divisor = std::max<int64_t>(5 * m_base / m_radius, w);
            break;
        case 3: // rotate right
        case 4: { // rotate left
            constexpr double c = 0.8775825618903728;
            const double dx = double(px - cx), dy = double(py - cy);
            qx = cx + trunc64(dx * c - dy * m_sin);
            qy = cy + trunc64(dx * m_sin + dy * c);
            divisor = m_rotBase;
            break;
        }
        default:
            return;
        }
        divisor = std::max<int64_t>(divisor, 1);
        int64_t vx = 0, vy = 0;
        // A sample point outside the snapshot counts as having no offset of its own.
        if (qx >= 0 && qy >= 0 && qx < m_snapshot->width && qy < m_snapshot->height) {
            const uint64_t v = m_snapshot->getPixel(int(qx), int(qy));
            vx = int32_t(uint32_t(v));
            vy = int32_t(uint32_t(v >> 32));
        }
        const int64_t oldX = int32_t(uint32_t(p));
        const int64_t oldY = int32_t(uint32_t(p >> 32));
        // The sums in 64 bits: sample points past x = 32767 overflow 32.
        const int64_t dX = (qx * 65536 + vx) - (px * 65536 + oldX);
        const int64_t dY = (qy * 65536 + vy) - (py * 65536 + oldY);
        const int32_t newX = saturate32(oldX + mulDiv(dX, w, divisor));
        const int32_t newY = saturate32(oldY + mulDiv(dY, w, divisor));
        // Through uint32_t first, as a negative x widened directly would set all the bits of y.
        p = uint64_t(uint32_t(newX)) | (uint64_t(uint32_t(newY)) << 32);
    }

    const Paint& m_paint;
    int m_mode = kPaint;
    int64_t m_originX = 0;
    int64_t m_originY = 0;
    // Clone: source position minus target pixel.
    int64_t m_sourceDX = 0;
    int64_t m_sourceDY = 0;
    // Displacement.
    const CImageTile64* m_snapshot = nullptr;
    int m_liquifyMode = 0;
    int64_t m_centreX = 0;
    int64_t m_centreY = 0;
    int64_t m_radius = 1;
    int64_t m_base = 1;
    int64_t m_rotBase = 1;
    int64_t m_pushX = 0;
    int64_t m_pushY = 0;
    double m_sin = 0.0;
};

// ---- The paths

template <class W>
void drawSubPixel(const typename W::Paint& paint, typename W::Image& image,
                  const TSoftDabJob& job)
{
    using Pixel = typename W::Pixel;
    TRect visit;
    if (!acceptJob(job) || !visitRect(image, job, visit))
        return;
    const W writer(paint, job);
    if (!writer.active())
        return;
    const CTextureReader texture(job);
    constexpr bool kWide = W::kFull == 65535;

    const double lx = job.x - double(job.originX);
    const double ly = job.y - double(job.originY);
    const double radius = job.radius;
    const bool tiny = isTinyDab(radius);
    const bool antialias = paint.antialias != 0;
    const bool soft = paint.soft != 0;
    const uint32_t opacity = paint.opacity;

    // Below one sub-sample a partial pixel keeps its weight unsampled.
    const int64_t m = std::min<int64_t>(paint.subdivisions, kMaxSubdivisions);
    const int64_t stepX = std::max(paint.stepX, 1);
    const int64_t stepY = std::max(paint.stepY, 1);
    // Centre and radius on the sample grid, m to the pixel: m 4, lx 10.3 and radius 5 give 41 and
    // 20.
    const int64_t cxs = floor64(double(m) * lx);
    const int64_t cys = floor64(double(m) * ly);
    const int64_t rs = trunc64(double(m) * radius);
    const int64_t rs2 = rs * rs;

    const int64_t cx8 = floor64(8.0 * lx);
    const int64_t cy8 = floor64(8.0 * ly);
    const int64_t r8 = trunc64(8.0 * radius);
    const int64_t r8sq = r8 * r8;
    const int64_t rimWidth = std::clamp<int64_t>(paint.rimWidth, -1, kMaxRimWidth);
    // Up to this distance the rim fade is skipped: radius 10 and rimWidth 1 give 80 - 16 = 64
    // eighths. The test in the loop measures the pixel's top-left corner, the fade itself the
    // centre.
    const int64_t innerR = std::max<int64_t>(0, r8 - 8 * (rimWidth + 1));
    const int64_t inner = innerR * innerR;
    int64_t rim = 0;
    if (antialias) {
        rim = rimWidth;
        if (rimWidth > 0 && trunc64(radius) < rimWidth)
            rim = trunc64(radius) + 1;
    }
    const float lxf = float(lx), lyf = float(ly), rf = float(radius);
    const float rimSpan = float(rim + 1);
    const int64_t h = trunc64(4.0 * radius);

    for (int i = visit.y; i < visit.y + visit.height; ++i) {
        Pixel* row = rowOf(image, i);
        for (int j = visit.x; j < visit.x + visit.width; ++j) {
            Pixel& px = row ? row[j] : *image.pixelAddress(j, i);
            if (writer.skipEarly(px))
                continue;
            const int64_t L = 8 * int64_t(j) - cx8;
            const int64_t T = 8 * int64_t(i) - cy8;
            bool partial = true;
            // Tiny dabs skip the corner test, since a circle of radius 0.4 in the middle of a
            // pixel contains none of its corners and would vanish.
            if (!tiny) {
                const int corners = cornersInside(L, T, 8, r8sq);
                if (corners == 0)
                    continue;
                partial = corners != 4;
            }
            // Without antialiasing, a dab that is not tiny keeps the full opacity here for a pixel
            // with even one corner inside.
            uint32_t w = opacity;
            if (partial && (antialias || tiny) && m > 0)
                w = div255u(subSampleCoverage(m, stepX, stepY, j, i, cxs, cys, rs2) * opacity);
            if (rim > 0 && L * L + T * T > inner) {
                const float dx = float(j) + 0.5f - lxf;
                const float dy = float(i) + 0.5f - lyf;
                const float d2 = dx * dx + dy * dy;
                const float d = d2 > 0.0f ? std::sqrt(d2) : 0.0f;
                // The weight falls in a straight line to 0 at the radius: radius 10 with a span of
                // 2 leaves half of it at distance 9.
                if (d >= rf)
                    w = 0;
                else if (rf - d < rimSpan)
                    w = uint32_t(float(w) * (rf - d) / rimSpan);
            }
            // Turns sampled coverage into all or nothing: at opacity 200 a weight of 100 becomes
            // 200 and 99 becomes 0. It has to come before the mask, or a half-strength mask would
            // be rounded to on or off as well.
            if (tiny && !antialias)
                w = w >= opacity / 2 ? opacity : 0;
            if (!applyMask(job, j, i, w))
                continue;
            if (soft) {
                if (tiny) {
                    const double dx = double(j) + 0.5 - lx, dy = double(i) + 0.5 - ly;
                    const double t = std::sqrt(dx * dx + dy * dy) / radius;
                    w = t < 1.0 ? uint32_t(profileFactor(t, paint.exponent) * double(w)) : 0;
                } else {
                    // A soft dab above the tiny size draws nothing without a table.
                    if (!job.kernelTable)
                        continue;
                    const int64_t dx = 8 * int64_t(j) + 4 - cx8;
                    const int64_t dy = 8 * int64_t(i) + 4 - cy8;
                    const int64_t d2 = dx * dx + dy * dy;
                    // Keeps d2 below r8sq, which scaledIndex needs to stay inside the table.
                    if (d2 >= r8sq)
                        continue;
                    w = W::byTable(w, tableAt(job.kernelTable, scaledIndex(d2, h, r8sq), W::kFull));
                }
            }
            if (texture.active())
                w = texture.apply(w, j, i, kWide);
            // Weight 0 must not reach the write rules: over a transparent pixel TWrite32 would
            // still put down the colour bytes.
            if (w == 0)
                continue;
            writer.write(px, w, j, i);
        }
    }
}

template <class W>
void drawWholePixel(const typename W::Paint& paint, typename W::Image& image,
                    const TSoftDabJob& job)
{
    using Pixel = typename W::Pixel;
    TRect visit;
    if (!acceptJob(job) || !visitRect(image, job, visit))
        return;
    const W writer(paint, job);
    if (!writer.active())
        return;
    const CTextureReader texture(job);
    constexpr bool kWide = W::kFull == 65535;

    // Centre and radius go to whole pixels, so a fraction of a pixel in the centre makes no
    // difference on this path.
    const int64_t cx = floor64(job.x - double(job.originX));
    const int64_t cy = floor64(job.y - double(job.originY));
    const int64_t R = trunc64(job.radius);
    const int64_t R2 = R * R;
    const bool antialias = paint.antialias != 0;
    const bool soft = paint.soft != 0;
    const int64_t rimWidth = std::clamp<int64_t>(paint.rimWidth, -1, kMaxRimWidth);
    // The outer rim over which the weight fades, in squared distance.
    const int64_t g = (2 * R - 1) * (antialias ? rimWidth + 1 : 1);
    const uint32_t opacity = paint.opacity;

    for (int i = visit.y; i < visit.y + visit.height; ++i) {
        Pixel* row = rowOf(image, i);
        const int64_t dy = int64_t(i) - cy;
        for (int j = visit.x; j < visit.x + visit.width; ++j) {
            const int64_t dx = int64_t(j) - cx;
            const int64_t d2 = dx * dx + dy * dy;
            // A radius below 1 makes R 0, and this test then drops every pixel, so the division by
            // R further down never meets a 0.
            if (d2 >= R2)
                continue;
            uint32_t w = opacity;
            if (!applyMask(job, j, i, w))
                continue;
            if (soft) {
                if (!job.kernelTable)
                    continue;
                // At half of radius 50, d2 is 625 and the index 625 * 4 / 50 = 50, out of 200
                // entries.
                w = W::byTable(w, tableAt(job.kernelTable, d2 * 4 / R, W::kFull));
            }
            // 2 * R - 1 is R * R less (R - 1) * (R - 1), the outermost one-pixel ring. For R = 50
            // and rimWidth 1, g is 99 * 2 = 198, and a pixel at d2 = 2401 keeps 99 / 198 of its
            // weight, a half. A rimWidth of -1 makes g 0, and no pixel fades.
            if (antialias && R2 - d2 < g)
                w = uint32_t(uint64_t(R2 - d2) * w / uint64_t(g));
            if (texture.active())
                w = texture.apply(w, j, i, kWide);
            if (w == 0)
                continue;
            Pixel& px = row ? row[j] : *image.pixelAddress(j, i);
            writer.write(px, w, j, i);
        }
    }
}

template <class W>
void drawDabImage(const typename W::Paint& paint, typename W::Image& image,
                  const TSoftDabJob& job, bool fillAllowed)
{
    // fullyCovered must mean that the whole image takes the plain paint at its opacity, as the
    // fill ignores mask, texture, softness and rim.
    if (job.fullyCovered && fillAllowed) {
        W::fillWhole(paint, image);
        return;
    }
    if (job.radius >= kWholePixelDabRadius)
        drawWholePixel<W>(paint, image, job);
    else
        drawSubPixel<W>(paint, image, job);
}

} // namespace

// ---- Entries

void drawSoftDabImage8(const TDabPaint8& paint, CImage8& image, const TSoftDabJob& job)
{
    drawDabImage<TWrite8>(paint, image, job, true);
}

void drawSoftDabImage16(const TDabPaint16& paint, CImage16& image, const TSoftDabJob& job)
{
    drawDabImage<TWrite16>(paint, image, job, true);
}

void drawSoftDabImage32(const TDabPaint32& paint, CImage32& image, const TSoftDabJob& job)
{
    drawDabImage<TWrite32>(paint, image, job, true);
}

void drawSoftDabImage64(const TDabPaint64& paint, CImage64& image, const TSoftDabJob& job)
{
    // A fill knows just the paint value, while a copy or displacement needs its source read for
    // each pixel.
    const bool copies = paint.source != nullptr || paint.liquifySource != nullptr;
    drawDabImage<TWrite64>(paint, image, job, !copies);
}

// ---- The sub-pixel path

void drawSoftDabSmall8(const TDabPaint8& paint, CImage8& image, const TSoftDabJob& job)
{
    // Called directly, this path runs at any accepted radius and does not look at fullyCovered.
    drawSubPixel<TWrite8>(paint, image, job);
}

void drawSoftDabSmall16(const TDabPaint16& paint, CImage16& image, const TSoftDabJob& job)
{
    drawSubPixel<TWrite16>(paint, image, job);
}

void drawSoftDabSmall32(const TDabPaint32& paint, CImage32& image, const TSoftDabJob& job)
{
    drawSubPixel<TWrite32>(paint, image, job);
}

void drawSoftDabSmall64(const TDabPaint64& paint, CImage64& image, const TSoftDabJob& job)
{
    drawSubPixel<TWrite64>(paint, image, job);
}

// ---- The whole-pixel path

void drawSoftDabLarge8(const TDabPaint8& paint, CImage8& image, const TSoftDabJob& job)
{
    // Below radius 50 this is coarser than the sub-pixel path: a centre of 10.9 is treated as 10.
    drawWholePixel<TWrite8>(paint, image, job);
}

void drawSoftDabLarge16(const TDabPaint16& paint, CImage16& image, const TSoftDabJob& job)
{
    drawWholePixel<TWrite16>(paint, image, job);
}

void drawSoftDabLarge32(const TDabPaint32& paint, CImage32& image, const TSoftDabJob& job)
{
    drawWholePixel<TWrite32>(paint, image, job);
}

void drawSoftDabLarge64(const TDabPaint64& paint, CImage64& image, const TSoftDabJob& job)
{
    drawWholePixel<TWrite64>(paint, image, job);
}

// ---- Tile-granular fill

bool fillDabTileCoverage32(const TDabPaint32& paint, CImageTile32& image, const TDabPoint& dab)
{
    if (!(dab.radius > 0.0) || dab.radius > kMaxDabRadius)
        return false;
    TRect bounds;
    if (!dabTileBounds(dab, image, bounds))
        return false;
    TRect cells = bounds;
    cells.toCells(128);
    const double r = dab.radius;
    // The paint's colour at half its alpha, rounded down: 200 becomes 100 and 255 becomes 127.
    const uint32_t halfAlpha = (paint.value & 0x00FFFFFFu) | ((paint.value >> 25) << 24);
    auto toInt = [](double v) { return int(std::clamp<int64_t>(trunc64(v), INT_MIN, INT_MAX)); };
    // The circle's four outermost points, one pixel further out. They catch tiles the dab enters
    // without covering a corner: centre (64, 64) and radius 10 lie inside tile (0, 0), whose
    // corners are all too far away.
    const int probeX[4] = {toInt(dab.x), toInt(dab.x), toInt(dab.x - r - 1), toInt(dab.x + r + 1)};
    const int probeY[4] = {toInt(dab.y - r - 1), toInt(dab.y + r + 1), toInt(dab.y), toInt(dab.y)};

    for (int cy = cells.y; cy < cells.y + cells.height; ++cy) {
        for (int cx = cells.x; cx < cells.x + cells.width; ++cx) {
            int corners = 0;
            for (int k = 0; k < 4; ++k) {
                const double dx = 128.0 * (cx + (k & 1)) - dab.x;
                const double dy = 128.0 * (cy + (k >> 1)) - dab.y;
                if (std::sqrt(dx * dx + dy * dy) < r)
                    ++corners;
            }
            // A circle that holds all four corners holds the whole tile, which can then be stored
            // as one value. A soft dab gets the half-alpha fill even here.
            if (corners == 4 && !paint.soft) {
                image.setTileUniform(cx, cy, paint.value);
                continue;
            }
            bool reached = corners > 0;
            if (!reached) {
                const TRect cell(128 * cx, 128 * cy, 128, 128);
                for (int k = 0; k < 4 && !reached; ++k)
                    reached = cell.contains(probeX[k], probeY[k]);
            }
            if (!reached)
                continue;
            // The whole tile is filled, not just the part under the circle. A tile that cannot be
            // had is left out, and the result is still true.
            if (CImage32* tile = image.getOrCreateTileChecked(cx, cy))
                tile->fill(halfAlpha);
        }
    }
    return true;
}

} // namespace vemo
