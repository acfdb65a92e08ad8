// The pictures an object makes of itself: the rendered scene of a 3D object
// and the small list thumbnail of every kind.
#include "objects/vector_object.h"

#include "blend/blend_param.h"
#include "core/numeric.h"
#include "image/image32.h"
#include "image/image8.h"
#include "image/region_blend.h"
#include "objects/camera3d.h"
#include "objects/object_geometry.h"
#include "objects/object_host.h"
#include "objects/picture_lines.h"
#include "objects/scene3d.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vemo {

namespace {

constexpr uint32_t kShadowKey = 0xffff0000u;
constexpr int kShadowOpacity = 16;
constexpr uint32_t kPageLineColor = 0xff000000u;
constexpr int kPageLineOpacity = 64;

// The largest reduced level at most twice the box on both sides, so that the
// average reads few pixels yet every box pixel still covers several: the
// first k of 0..9 whose next level fits the box, else 10.
int levelForBox(int width, int height, int boxW, int boxH)
{
    for (int k = 0; k < 10; ++k)
        if (std::ldexp(double(width), -(k + 1)) <= boxW && std::ldexp(double(height), -(k + 1)) <= boxH)
            return k;
    return 10;
}

// Source pixels [lo, hi) under destination pixel i of n over a source side
// of size: at least one pixel, so enlargements repeat pixels.
void boxSpan(int i, int n, int size, int& lo, int& hi)
{
    lo = int(int64_t(i) * size / n);
    hi = int((int64_t(i) + 1) * size / n);
    if (hi <= lo)
        hi = std::min(lo + 1, size);
}

// Area average of a 32-bit source into the whole image, colours weighted by
// their alpha (a transparent pixel adds no colour).
template <class Source>
void averageInto32(CImage32& image, const Source& src)
{
    if (src.width <= 0 || src.height <= 0)
        return;
    for (int ty = 0; ty < image.height; ++ty) {
        int y0 = 0, y1 = 0;
        boxSpan(ty, image.height, src.height, y0, y1);
        for (int tx = 0; tx < image.width; ++tx) {
            int x0 = 0, x1 = 0;
            boxSpan(tx, image.width, src.width, x0, x1);
            uint64_t a = 0, r = 0, g = 0, b = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const uint32_t p = src.getPixel(x, y);
                    const uint64_t pa = p >> 24;
                    a += pa;
                    r += pa * ((p >> 16) & 0xff);
                    g += pa * ((p >> 8) & 0xff);
                    b += pa * (p & 0xff);
                }
            const uint64_t n = uint64_t(x1 - x0) * uint64_t(y1 - y0);
            uint32_t v = 0;
            if (a > 0)
                v = (uint32_t((a + n / 2) / n) << 24) | (uint32_t((r + a / 2) / a) << 16)
                    | (uint32_t((g + a / 2) / a) << 8) | uint32_t((b + a / 2) / a);
            image.setPixel(tx, ty, v);
        }
    }
}

// Area average of 8-bit values (value(x, y), 0..255) into the whole mask.
template <class Value>
void averageInto8(CImage8& mask, int width, int height, Value value)
{
    if (width <= 0 || height <= 0)
        return;
    for (int ty = 0; ty < mask.height; ++ty) {
        int y0 = 0, y1 = 0;
        boxSpan(ty, mask.height, height, y0, y1);
        for (int tx = 0; tx < mask.width; ++tx) {
            int x0 = 0, x1 = 0;
            boxSpan(tx, mask.width, width, x0, x1);
            uint64_t sum = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    sum += value(x, y);
            const uint64_t n = uint64_t(x1 - x0) * uint64_t(y1 - y0);
            mask.setPixel(tx, ty, int((sum + n / 2) / n));
        }
    }
}

// A level of the pyramid when it has been built for the base's current
// size, else null (the caller reads the base).
template <class Mip>
const typename Mip::TLevel* builtLevel(const Mip& mip, int k, int baseW, int baseH)
{
    if (k <= 0)
        return nullptr;
    const auto* level = mip.level(unsigned(k));
    if (!level || level->width != Mip::levelSize(baseW, k)
        || level->height != Mip::levelSize(baseH, k))
        return nullptr;
    return level;
}

void contentThumbnail(const CVectorObject& o, CImage32& image, CImage8& mask)
{
    switch (o.contentDepth) {
    case 32: {
        const CImageTile32& c = o.content32;
        const int k = levelForBox(c.width, c.height, image.width, image.height);
        const CImageTile32* level = o.mip32.base == &c ? builtLevel(o.mip32, k, c.width, c.height)
                                                       : nullptr;
        averageInto32(image, level ? *level : c);
        break;
    }
    case 8: {
        const CImageTile8& c = o.content8;
        const int k = levelForBox(c.width, c.height, mask.width, mask.height);
        const CImageTile8* level = o.mip8.base == &c ? builtLevel(o.mip8, k, c.width, c.height)
                                                     : nullptr;
        const CImageTile8& src = level ? *level : c;
        averageInto8(mask, src.width, src.height,
                     [&](int x, int y) { return unsigned(src.getPixel(x, y)); });
        break;
    }
    case 1: {
        // The 1-bit pyramid's levels are coverage already; level 0 is bits.
        const CImageTile1& c = o.content1;
        const int k = levelForBox(c.width, c.height, mask.width, mask.height);
        if (const CImageTile8* level =
                o.mip1.base == &c ? builtLevel(o.mip1, k, c.width, c.height) : nullptr) {
            averageInto8(mask, level->width, level->height,
                         [&](int x, int y) { return unsigned(level->getPixel(x, y)); });
        } else {
            averageInto8(mask, c.width, c.height,
                         [&](int x, int y) { return c.getPixel(x, y) ? 255u : 0u; });
        }
        break;
    }
    default:
        break;
    }
}

void comicThumbnail(const CVectorObject& o, CImage32& image)
{
    const int W = image.width, H = image.height, hw = W / 2;
    image.fill(0xffffffffu);
    auto outline = [&](int x, int y, int w, int h) {
        drawPictureRectOutline(image, TRect(x, y, w, h), kPageLineColor, kPageLineOpacity);
    };
    if (!o.props.comic.open) {
        outline(4, 4, W - 8, H - 8);
        outline(8, 8, W - 16, H - 16);
        return;
    }
    outline(3, 3, hw - 6, H - 6);
    outline(6, 6, hw - 12, H - 12);
    outline(hw + 3, 3, hw - 6, H - 6);
    outline(hw + 6, 6, hw - 12, H - 12);
    drawPictureLine(image, hw, 0, hw, H, kPageLineColor, kPageLineOpacity);
}

// The object drawn into its bounds grown by an eighth on every side, scaled
// to the image; antialiased whatever the object's own flag says.
void shapeThumbnail(const CVectorObject& o, CImage32& image)
{
    const int W = image.width, H = image.height;
    image.fill(0);
    TRect b = objectBounds(o);
    const int gx = b.width / 8, gy = b.height / 8;
    const double bx = double(b.x) - gx, by = double(b.y) - gy;
    const double bw = double(b.width) + 2.0 * gx, bh = double(b.height) + 2.0 * gy;
    if (!(bw > 0.0) || !(bh > 0.0))
        return;
    const double sx = W / bw, sy = H / bh;
    TObjectRenderParam param;
    param.transform.offsetX = -sx * bx;
    param.transform.offsetY = -sy * by;
    param.transform.scaleX = sx;
    param.transform.scaleY = sy;
    param.aaMode = 1;
    CImageTile32 target;
    if (!target.resize(W, H))
        return;
    TObjectOutline outline;
    o.buildOutline(outline, param.transform);
    (void)o.render(target, param, outline, 0, -1);
    TBlendParam32 copy;
    copy.op = kBlendCopy;
    (void)blendTile32ToImage32(copy, image, 0, 0, target, 0, 0, W, H);
}

} // namespace

void CVectorObject::render3DImage()
{
    if (props.kind != kVector3D)
        return;
    const int w = rect.width, h = rect.height;
    CImage32 picture, shadow;
    if (w <= 0 || h <= 0 || !picture.resize(w, h) || !shadow.resize(w, h)) {
        // No picture of that size can be had: draw nothing rather than a
        // stale picture of another size.
        (void)content32.resize(0, 0);
        return;
    }
    picture.fill(0xffffffffu);
    shadow.fill(kShadowKey);
    view3D.dimOthers = document && document->hostIs3DSnap();
    view3D.render(picture, &shadow, TRect(0, 0, w, h));

    TBlendParam32 shade;
    shade.op = kBlendSkipKey;
    shade.keyColor = kShadowKey;
    shade.opacity = kShadowOpacity;
    (void)blendImage32ToImage32(shade, picture, 0, 0, shadow, 0, 0, w, h);

    TBlendParam32 copy;
    copy.op = kBlendCopy;
    if (!content32.resize(w, h)
        || !blendImage32ToTile32(copy, content32, 0, 0, picture, 0, 0, w, h))
        (void)content32.resize(0, 0);
}

void CVectorObject::renderThumbnail(CImage32& image, CImage8& mask) const
{
    switch (props.kind) {
    case kVectorImage:
    case kVectorText:
        contentThumbnail(*this, image, mask);
        break;
    case kVector3D:
        averageInto32(image, content32);
        break;
    case kVectorComic:
        comicThumbnail(*this, image);
        break;
    default:
        shapeThumbnail(*this, image);
        break;
    }
}

void CVectorObject::updateThumbnail()
{
    renderThumbnail(thumbnail, thumbnailMask);
}

} // namespace vemo
