/*
 * Paints a texture into one tiled target by walking target pixels and looking up a texel for each.
 * The three public fills differ in the texel kind they hand to runFill, which clips the rectangle,
 * computes one mapping and builds a work item per touched tile. fillTileItem then runs per item:
 * mask coverage first, then the texel fetch, then the blend or bit write for the target's depth.
 * Items share the mapping, parameters, mask and texture read-only and each writes its own tile, so
 * tiles have to be created before the parallel loop starts.
 */
#include "filter/texture_fill.h"

#include "blend/pixel_color.h"
#include "core/parallel_items.h"
#include "draw/halftone.h"
#include "image/color_hls.h"
#include "transform/samplers.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace vemo {

namespace {

// Must equal the tile size of the target grids: it is part of the pointer type targetTile takes,
// and it turns pixel positions into grid cells.
constexpr int kTextureFillTile = 128;

// v scaled by the opacity o (o = 255 keeps v).
int textureFillScaleBy(int v, int o)
{
    // Divides by 255 without a division, rounding down: 255 * 255 gives 255 and 200 * 100 gives 78
    // (20000 / 255 = 78.4). A faint value can vanish, as 1 at opacity 254 gives 0.
    const int q = v * o;
    return (q + ((q + 1) >> 8) + 1) >> 8;
}
// v times t / 255.
int mulBy(int v, int t)
{
    const int q = t * v + 1;
    return (q + (q >> 8)) >> 8;
}

// Everything a worker needs for one tile. The pointers are borrowed from runFill's arguments and
// locals, and runFill sets exactly one of tile32, tile8 and tile1 in each item it queues. The real
// type behind texture is known only through the TTexelKind the worker is instantiated with.
struct TFillItem {
    const TTextureMapping* map = nullptr;
    const TTextureFill* param = nullptr;
    const THalftone* halftone = nullptr;
    const CImageTile8* mask = nullptr;
    const void* texture = nullptr;
    CImage32* tile32 = nullptr;
    CImage8* tile8 = nullptr;
    CImage1* tile1 = nullptr;
    int tileX = 0; // target position of the tile's top-left pixel
    int tileY = 0;
    TRect span;    // the pixels to visit, tile coordinates
    int textureWidth = 1;
    int textureHeight = 1;
};

// The mask's coverage of target pixel (x, y); 0 skips it.
int maskCoverage(const TFillItem& item, int x, int y)
{
    if (!item.mask)
        return 255;
    const int mx = x + item.param->maskOffsetX, my = y + item.param->maskOffsetY;
    // As unsigned, a negative position becomes a huge number, so one comparison per axis rejects
    // both ends.
    if (unsigned(mx) >= unsigned(item.mask->width) || unsigned(my) >= unsigned(item.mask->height))
        return 0;
    return item.mask->getPixel(mx, my);
}

// The nearest texel's position; false when it lies outside a texture that
// does not repeat.
bool nearestTexel(const TFillItem& item, int64_t u, int64_t v, int& tu, int& tv)
{
    // The shift rounds down rather than towards zero: u = -1 lands in texel -1, not 0, so texels
    // keep equal width across the origin. The sum is 64-bit, so a clamped offset cannot overflow
    // it.
    int64_t cu = item.map->offsetX + (u >> 16), cv = item.map->offsetY + (v >> 16);
    if (item.param->wrap) {
        cu = wrapSampleIndex(cu, item.textureWidth);
        cv = wrapSampleIndex(cv, item.textureHeight);
    } else if (cu < 0 || cv < 0 || cu >= item.textureWidth || cv >= item.textureHeight) {
        return false;
    }
    tu = int(cu);
    tv = int(cv);
    return true;
}

// Paints a coverage texel (0..255 of opaque black) at tile pixel (j, i).
void paintCoverage(const TFillItem& item, int j, int i, int m, int t)
{
    int v = textureFillScaleBy(m, item.param->opacity);
    // Multiplying by 255 would return v unchanged, so full coverage skips the step.
    if (t != 255)
        v = mulBy(v, t);
    if (item.tile32) {
        if (item.param->keepAlpha)
            item.tile32->blendPixelKeepAlpha(j, i, 0xFF000000u, v);
        else
            item.tile32->blendPixel(j, i, 0xFF000000u, v);
    } else if (item.tile8) {
        if (item.param->binarise)
            v = v >= 128 ? 255 : 0;
        item.tile8->blendValue(j, i, 255, v);
    } else if (item.tile1) {
        // The halftone is asked at target coordinates, not tile ones, so its pattern runs on
        // across tile borders. Bits are only set here; a pixel that is off keeps its old value.
        if (item.halftone->pixelOn(item.tileX + j, item.tileY + i, v))
            item.tile1->setPixel(j, i, 1);
    }
}

// Paints a colour texel c (alpha not 0) at tile pixel (j, i).
void paintColour(const TFillItem& item, int j, int i, int m, uint32_t c)
{
    if (item.tile32) {
        // The texel's alpha is not folded into v here because c carries it into the blend; the 8-
        // and 1-bit paths below have no alpha to pass on and multiply it into the coverage.
        const int v = textureFillScaleBy(m, item.param->opacity);
        if (item.param->keepAlpha)
            item.tile32->blendPixelKeepAlpha(j, i, c, v);
        else
            item.tile32->blendPixel(j, i, c, v);
        return;
    }
    const int a = int(c >> 24), luma = luma32(c);
    // With mask 255 and opacity 255, alpha 128 gives v = 128 and still reaches the 1-bit
    // threshold, while alpha 127 gives 127 and leaves the bit alone.
    int v = a != 255 ? mulBy(m, a) : m;
    v = textureFillScaleBy(v, item.param->opacity);
    if (item.tile8) {
        int value = 255 - luma;
        // Both the value and the coverage are thresholded: luma 127 gives value 128 and so 255,
        // luma 128 gives 127 and so 0.
        if (item.param->binarise) {
            value = value >= 128 ? 255 : 0;
            v = v >= 128 ? 255 : 0;
        }
        item.tile8->blendValue(j, i, value, v);
    } else if (item.tile1 && v >= 128) {
        // Unlike paintCoverage this also writes 0, so light texels erase bits that were set.
        item.tile1->setPixel(j, i, item.halftone->pixelOn(item.tileX + j, item.tileY + i,
                                                          255 - luma) ? 1 : 0);
    }
}

// The texel of a colour texture at (u, v), after the transparent
// background; false (nothing painted) for alpha 0 or outside.
bool colourTexel(const TFillItem& item, int64_t u, int64_t v, uint32_t& c)
{
    const CImageTile32& texture = *static_cast<const CImageTile32*>(item.texture);
    c = 0;
    if (item.param->smooth) {
        // The offset is widened before it becomes 16.16; shifted as an int it would overflow from
        // 32768 texels on.
        const int64_t su = (int64_t(item.map->offsetX) << 16) + u;
        const int64_t sv = (int64_t(item.map->offsetY) << 16) + v;
        if (item.param->wrap)
            sampleWrapBilinearTile32(texture, su, sv, c);
        else if (!sampleBilinearTile32(texture, su, sv, c))
            return false;
    } else {
        int tu = 0, tv = 0;
        if (!nearestTexel(item, u, v, tu, tv))
            return false;
        c = texture.getPixel(tu, tv);
    }
    const int a = int(c >> 24);
    if (a == 0)
        return false;
    // A texture too large to copy turned is turned texel by texel.
    if (item.param->hueShift != 0.0)
        c = hueShiftTexel32(c, item.param->hueShift);
    // Has to follow the hue shift, since it measures the final colour's luma and then drops the
    // colour. A texel of luma 55 and alpha 255 becomes black with alpha 200; at alpha 128 the same
    // luma gives 100.
    if (item.param->transparentBackground) {
        const int x = (255 - luma32(c)) * a + 1;
        c = uint32_t((x + (x >> 8)) >> 8) << 24;
    }
    return true;
}

// The coverage of an 8-bit texture at (u, v); 0 paints nothing.
int coverageTexel8(const TFillItem& item, int64_t u, int64_t v)
{
    const CImageTile8& texture = *static_cast<const CImageTile8*>(item.texture);
    uint8_t t = 0;
    if (item.param->smooth) {
        const int64_t su = (int64_t(item.map->offsetX) << 16) + u;
        const int64_t sv = (int64_t(item.map->offsetY) << 16) + v;
        if (item.param->wrap)
            sampleWrapBilinearTile8(texture, su, sv, t);
        else
            (void)sampleBilinearTile8(texture, su, sv, t);
        return t;
    }
    int tu = 0, tv = 0;
    return nearestTexel(item, u, v, tu, tv) ? texture.getPixel(tu, tv) : 0;
}

// Always takes the nearest texel, whatever param.smooth says. A set bit becomes 255 so that 1-bit
// textures share paintCoverage with 8-bit ones.
int coverageTexel1(const TFillItem& item, int64_t u, int64_t v)
{
    const CImageTile1& texture = *static_cast<const CImageTile1*>(item.texture);
    int tu = 0, tv = 0;
    return nearestTexel(item, u, v, tu, tv) && texture.getPixel(tu, tv) ? 255 : 0;
}

// Truncation into an int, held inside its range (and 0 for NaN) so that an
// extreme zoom or offset cannot overflow.
int clampTrunc(double v)
{
    // NaN is the one value unequal to itself. It needs its own test because both range checks
    // below are false for it, and converting it to int is undefined.
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return 2147483647;
    // The result is written as a subtraction because 2147483648 does not fit an int literal.
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return int(v);
}

// Names the image type behind TFillItem::texture. The fetch functions cast the untyped pointer by
// it, so the kind given to runFill must match its Texture argument.
enum class TTexelKind { colour32, coverage8, coverage1 };

// Worker body for one tile, instantiated per texel kind so that the choice of fetch function costs
// nothing per pixel. It touches only its own tile, and the span already lies inside both tile and
// image.
template <TTexelKind Kind>
void fillTileItem(TFillItem& item, int /*slot*/)
{
    const TTextureMapping& map = *item.map;
    for (int i = item.span.y; i < item.span.bottom(); ++i) {
        const int y = item.tileY + i;
        for (int j = item.span.x; j < item.span.right(); ++j) {
            const int x = item.tileX + j;
            // Tested before the texel is fetched, so pixels outside the selection cost no
            // sampling.
            const int m = maskCoverage(item, x, y);
            if (m == 0)
                continue;
            // Computed from the absolute pixel position rather than by adding steps, so
            // neighbouring tiles agree at their seam in whatever order they run. At zoom 2 and
            // angle 0, duDx is 32768 and two neighbouring pixels share a texel.
            const int64_t u = int64_t(map.uOrigin) + int64_t(x) * map.duDx + int64_t(y) * map.duDy;
            const int64_t v = int64_t(map.vOrigin) + int64_t(x) * map.dvDx + int64_t(y) * map.dvDy;
            if constexpr (Kind == TTexelKind::colour32) {
                uint32_t c = 0;
                if (colourTexel(item, u, v, c))
                    paintColour(item, j, i, m, c);
            } else {
                const int t = Kind == TTexelKind::coverage8 ? coverageTexel8(item, u, v)
                                                            : coverageTexel1(item, u, v);
                if (t != 0)
                    paintCoverage(item, j, i, m, t);
            }
        }
    }
}

// The tile of one cell of the target, created when absent; null outside the
// grid or when it cannot be had.
template <class T>
T* targetTile(CImageTile<T, kTextureFillTile>* grid, int col, int row)
{
    return grid ? grid->getOrCreateTileChecked(col, row) : nullptr;
}

// Builds the work list on the calling thread and runs it. Kind must describe Texture, because the
// items store the texture untyped.
template <TTexelKind Kind, class Texture>
void runFill(const TTextureTarget& target, const TRect& rect, const CImageTile8* mask,
             const Texture& texture, const TTextureFill& param, const THalftone& halftone)
{
    int width = 0, height = 0;
    if (target.grid32) {
        width = target.grid32->width;
        height = target.grid32->height;
    } else if (target.grid8) {
        width = target.grid8->width;
        height = target.grid8->height;
    } else if (target.grid1) {
        width = target.grid1->width;
        height = target.grid1->height;
    }
    // Clipping to the image keeps the cell indices below non-negative and inside the grid.
    const TRect area = intersectRects(rect, TRect(width, height));
    if (area.isNull())
        return;
    // At least 1, as these sizes are what nearestTexel wraps by.
    const int tw = texture.width > 0 ? texture.width : 1;
    const int th = texture.height > 0 ? texture.height : 1;
    // The items point at this local and at param, so the parallel loop must be finished before
    // this function returns.
    const TTextureMapping map = textureFillMapping(param, tw, th);

    std::vector<TFillItem> items;
    // right() is exclusive, hence the - 1. An area from x = 100 to 200 covers columns 0 and 1,
    // with spans 100..127 and 0..71 in tile coordinates.
    const int col0 = area.x / kTextureFillTile, col1 = (area.right() - 1) / kTextureFillTile;
    const int row0 = area.y / kTextureFillTile, row1 = (area.bottom() - 1) / kTextureFillTile;
    for (int row = row0; row <= row1; ++row) {
        for (int col = col0; col <= col1; ++col) {
            TFillItem item;
            item.map = &map;
            item.param = &param;
            item.halftone = &halftone;
            item.mask = mask;
            item.texture = &texture;
            item.textureWidth = tw;
            item.textureHeight = th;
            item.tile32 = targetTile(target.grid32, col, row);
            item.tile8 = item.tile32 ? nullptr : targetTile(target.grid8, col, row);
            item.tile1 = item.tile32 || item.tile8 ? nullptr : targetTile(target.grid1, col, row);
            // A tile that could not be created is left out; the remaining tiles are still painted.
            if (!item.tile32 && !item.tile8 && !item.tile1)
                continue;
            item.tileX = col * kTextureFillTile;
            item.tileY = row * kTextureFillTile;
            const TRect cell = intersectRects(area, TRect(item.tileX, item.tileY, kTextureFillTile, kTextureFillTile));
            item.span = TRect(cell.x - item.tileX, cell.y - item.tileY, cell.width, cell.height);
            items.push_back(item);
        }
    }
    parallelForEach<TFillItem, &fillTileItem<Kind>>(items, param.progress);
}

} // namespace

TTextureMapping textureFillMapping(const TTextureFill& param, double textureWidth,
                                   double textureHeight)
{
    const double tw = textureWidth < 1.0 ? 1.0 : textureWidth;
    const double th = textureHeight < 1.0 ? 1.0 : textureHeight;
    // The angle is negated because the mapping runs backwards, from target pixel to texel.
    const double c = std::cos(-param.angle), s = std::sin(-param.angle);
    // A zoom that is zero, negative, infinite or NaN falls back to 1 instead of reaching the
    // division.
    const double k = param.zoom > 0.0 && std::isfinite(param.zoom) ? 1.0 / param.zoom : 1.0;
    // cos of a quarter turn as a double: the row steps are the column steps
    // turned by it, with its tiny residue kept.
    const double q = 6.123233995736766e-17;
    double px = param.pivotX * c - param.pivotY * s;
    double py = param.pivotY * c + param.pivotX * s;
    if (param.scale < 1.0) {
        px *= param.scale;
        py *= param.scale;
    }
    TTextureMapping m;
    // The pivot is cut to whole texels, then set against the texture's centre. For a width of 100,
    // pivotX 10, angle 0 and zoom 1, uOrigin is 40 * 65536, so pixel 10 takes texel 50, the
    // centre.
    m.uOrigin = clampTrunc((tw * 0.5 - std::trunc(px * k)) * 65536.0);
    m.vOrigin = clampTrunc((th * 0.5 - std::trunc(py * k)) * 65536.0);
    m.offsetX = clampTrunc((param.textureOffsetX * c - param.textureOffsetY * s) * param.scale);
    m.offsetY = clampTrunc((param.textureOffsetY * c + param.textureOffsetX * s) * param.scale);
    m.duDx = clampTrunc(k * c * 65536.0);
    m.dvDx = clampTrunc(k * s * 65536.0);
    // At a quarter turn s is -1, so duDy is 65536 and dvDy 0: going down one row moves one texel
    // along u.
    m.duDy = clampTrunc((k * c * q - k * s) * 65536.0);
    m.dvDy = clampTrunc((k * c + q * k * s) * 65536.0);
    return m;
}

// The texel is overwritten in place by the conversion back. The summed hue is passed on without
// being reduced to one turn.
uint32_t hueShiftTexel32(uint32_t texel, double shift)
{
    float h = 0, l = 0, s = 0;
    (void)rgb32ToHls(texel, h, l, s);
    h += float(shift);
    (void)hlsToRgb32(h, l, s, texel);
    return texel;
}

bool hueShiftTooLarge(int textureWidth, int textureHeight, const TTextureFill& param)
{
    // The product is taken in 64 bits so large sizes cannot overflow. 255 x 257 (65535 texels) may
    // still be copied, 256 x 256 may not.
    return param.hueShift != 0.0 && int64_t(textureWidth) * int64_t(textureHeight) > 65535;
}

bool hueShiftTexture32(CImageTile32& dst, const CImageTile32& src, const TTextureFill& param)
{
    if (hueShiftTooLarge(src.width, src.height, param))
        return false;
    CImageTile32 shifted(src.width, src.height);
    // A size that differs from the request means the image could not be set up.
    if (shifted.width != src.width || shifted.height != src.height)
        return false;
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            const uint32_t c = src.getPixel(x, y);
            shifted.setPixel(x, y, (c >> 24) ? hueShiftTexel32(c, param.hueShift) : c);
        }
    // dst changes only after the last read of src, so a failure leaves it as it was and both may
    // be the same image.
    dst = std::move(shifted);
    return true;
}

bool hueShiftTexture32IfNeeded(CImageTile32& dst, const CImageTile32& src, const TTextureFill& param)
{
    return param.hueShift != 0.0 && hueShiftTexture32(dst, src, param);
}

void textureFillTile32(const TTextureTarget& target, const TRect& rect, const CImageTile8* mask,
                       const CImageTile32& texture, const TTextureFill& param,
                       const THalftone& halftone)
{
    // A small texture is turned once; the fill then paints the copy as it is.
    CImageTile32 shifted;
    if (hueShiftTexture32IfNeeded(shifted, texture, param)) {
        TTextureFill plain = param;
        // Cleared so that colourTexel does not turn the already turned copy a second time.
        plain.hueShift = 0.0;
        runFill<TTexelKind::colour32>(target, rect, mask, shifted, plain, halftone);
        return;
    }
    // Reached with a shift of 0, or with the shift still in param when no copy was made;
    // colourTexel then applies it.
    runFill<TTexelKind::colour32>(target, rect, mask, texture, param, halftone);
}

// Interpolates only when param.smooth is set; otherwise the 8-bit texture is read by nearest texel
// too.
void textureFillBilinear(const TTextureTarget& target, const TRect& rect,
                         const CImageTile8* mask, const CImageTile8& texture,
                         const TTextureFill& param, const THalftone& halftone)
{
    runFill<TTexelKind::coverage8>(target, rect, mask, texture, param, halftone);
}

void textureFillNearest(const TTextureTarget& target, const TRect& rect, const CImageTile8* mask,
                        const CImageTile1& texture, const TTextureFill& param,
                        const THalftone& halftone)
{
    runFill<TTexelKind::coverage1>(target, rect, mask, texture, param, halftone);
}

} // namespace vemo
