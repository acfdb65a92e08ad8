// Row-wise region blends: composite a rectangle of one image or tile image
// into another with a blend param, one destination row at a time.
//
// Every function takes (param, dst, x, y, src, srcX, srcY, width, height,
// cutMasks) and blends the source rectangle into dst with its top-left pixel
// at (x, y). The rectangle is clipped against both images first; when nothing
// remains the result is false and nothing is read or written, the param
// included. Otherwise the result is true, whether or not a row was blended.
//
// The span function is chosen once per call from the param's op. Rows whose
// source span holds no content are skipped before anything is fetched when
// the op leaves the destination unchanged over an empty source. Tile-image
// rows go through the scratch row named by param.slot (-1 reads as 0); a slot
// the image does not have skips every row. Destination tiles are created only
// where a stored segment needs them, and nothing is ever compacted: callers
// run CImageTile::compactRect when they want uniform tiles turned back into
// fill values.
//
// The param's x and y are set to each blended row's destination position
// (spans read them for texture and falloff lookups), and touched grows by the
// points (x, row) and (x + width + 1, row) of every blended row.
//
// Threads: one param serves one blend at a time. Blends running together on
// the same tile image need different slots, and must not write the same
// destination tiles. src and dst must be different images.
#pragma once

#include "blend/blend_param.h"
#include "core/rect.h"
#include "image/image1.h"
#include "image/image16.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"
#include "image/tile_image.h"

#include <type_traits>
#include <vector>

namespace vemo {

// A layer mask that hides part of a tile source: at source position (k, u)
// the mask value M at (k + offsetX, u + offsetY), when inside the mask, takes
// M / 65535 of the source's coverage or alpha away. Not owned.
struct TBlendCutMask {
    const CImageTile16* mask = nullptr;
    int offsetX = 0;
    int offsetY = 0;
};

// Applied in list order; a null list or null entry masks nothing. Blends with
// a plain-image source accept the list and ignore it.
using TBlendCutMaskList = std::vector<TBlendCutMask>;

// The shared form of every blend below, over the destination and source
// types: defined for each pair the named functions cover (those are its
// faces), and for no other. The named forms stay for callers that know
// their depths; code written once for every depth calls these.
template <class Param, class Dst, class Src>
bool blendRegion(Param& param, Dst& dst, int x, int y, const Src& src, int srcX, int srcY,
    int width, int height, const TBlendCutMaskList* cutMasks = nullptr);

// The source rectangle as a rectangle.
template <class Param, class Dst, class Src>
bool blendRegionRect(Param& param, Dst& dst, int x, int y, const Src& src, const TRect& srcRect,
    const TBlendCutMaskList* cutMasks = nullptr)
{
    return blendRegion(
        param, dst, x, y, src, srcRect.x, srcRect.y, srcRect.width, srcRect.height, cutMasks);
}

// The whole source.
template <class Param, class Dst, class Src>
bool blendRegionAt(Param& param, Dst& dst, int x, int y, const Src& src,
    const TBlendCutMaskList* cutMasks = nullptr)
{
    return blendRegion(param, dst, x, y, src, 0, 0, src.width, src.height, cutMasks);
}

// The rectangle of the source lands at the same coordinates in dst.
template <class Param, class Dst, class Src>
bool blendRegionInPlace(Param& param, Dst& dst, const Src& src, const TRect& rect,
    const TBlendCutMaskList* cutMasks = nullptr)
{
    return blendRegion(
        param, dst, rect.x, rect.y, src, rect.x, rect.y, rect.width, rect.height, cutMasks);
}

// Tile-image sources (the cut-mask list applies).
bool blendTile8ToTile1(TBlendParam8& param, CImageTile1& dst, int x, int y, const CImageTile8& src,
    int srcX, int srcY, int width, int height, const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile1ToTile1(TBlendParam8& param, CImageTile1& dst, int x, int y, const CImageTile1& src,
    int srcX, int srcY, int width, int height, const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile16ToTile8(TBlendParam8& param, CImageTile8& dst, int x, int y,
    const CImageTile16& src, int srcX, int srcY, int width, int height,
    const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile32ToTile8(TBlendParam8& param, CImageTile8& dst, int x, int y,
    const CImageTile32& src, int srcX, int srcY, int width, int height,
    const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile8ToTile8(TBlendParam8& param, CImageTile8& dst, int x, int y, const CImageTile8& src,
    int srcX, int srcY, int width, int height, const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile8ToTile16(TBlendParam16& param, CImageTile16& dst, int x, int y,
    const CImageTile8& src, int srcX, int srcY, int width, int height,
    const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile64ToTile16(TBlendParam16& param, CImageTile16& dst, int x, int y,
    const CImageTile64& src, int srcX, int srcY, int width, int height,
    const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile8ToTile32(TBlendParam32& param, CImageTile32& dst, int x, int y,
    const CImageTile8& src, int srcX, int srcY, int width, int height,
    const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile64ToTile32(TBlendParam32& param, CImageTile32& dst, int x, int y,
    const CImageTile64& src, int srcX, int srcY, int width, int height,
    const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile32ToTile32(TBlendParam32& param, CImageTile32& dst, int x, int y,
    const CImageTile32& src, int srcX, int srcY, int width, int height,
    const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile8ToTile64(TBlendParam64& param, CImageTile64& dst, int x, int y,
    const CImageTile8& src, int srcX, int srcY, int width, int height,
    const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile32ToTile64(TBlendParam64& param, CImageTile64& dst, int x, int y,
    const CImageTile32& src, int srcX, int srcY, int width, int height,
    const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile64ToTile64(TBlendParam64& param, CImageTile64& dst, int x, int y,
    const CImageTile64& src, int srcX, int srcY, int width, int height,
    const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile8ToImage8(TBlendParam8& param, CImage8& dst, int x, int y, const CImageTile8& src,
    int srcX, int srcY, int width, int height, const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile1ToImage32(TBlendParam32& param, CImage32& dst, int x, int y, const CImageTile1& src,
    int srcX, int srcY, int width, int height, const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile8ToImage32(TBlendParam32& param, CImage32& dst, int x, int y, const CImageTile8& src,
    int srcX, int srcY, int width, int height, const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile64ToImage32(TBlendParam32& param, CImage32& dst, int x, int y,
    const CImageTile64& src, int srcX, int srcY, int width, int height,
    const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile32ToImage32(TBlendParam32& param, CImage32& dst, int x, int y,
    const CImageTile32& src, int srcX, int srcY, int width, int height,
    const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile1ToImage64(TBlendParam64& param, CImage64& dst, int x, int y, const CImageTile1& src,
    int srcX, int srcY, int width, int height, const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile8ToImage64(TBlendParam64& param, CImage64& dst, int x, int y, const CImageTile8& src,
    int srcX, int srcY, int width, int height, const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile32ToImage64(TBlendParam64& param, CImage64& dst, int x, int y,
    const CImageTile32& src, int srcX, int srcY, int width, int height,
    const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile64ToImage64(TBlendParam64& param, CImage64& dst, int x, int y,
    const CImageTile64& src, int srcX, int srcY, int width, int height,
    const TBlendCutMaskList* cutMasks = nullptr);
// Plain-image sources (the cut-mask list is ignored).
bool blendImage1ToTile1(TBlendParam8& param, CImageTile1& dst, int x, int y, const CImage1& src,
    int srcX, int srcY, int width, int height, const TBlendCutMaskList* cutMasks = nullptr);
bool blendImage32ToTile8(TBlendParam8& param, CImageTile8& dst, int x, int y, const CImage32& src,
    int srcX, int srcY, int width, int height, const TBlendCutMaskList* cutMasks = nullptr);
bool blendImage8ToTile8(TBlendParam8& param, CImageTile8& dst, int x, int y, const CImage8& src,
    int srcX, int srcY, int width, int height, const TBlendCutMaskList* cutMasks = nullptr);
bool blendImage8ToTile16(TBlendParam16& param, CImageTile16& dst, int x, int y, const CImage8& src,
    int srcX, int srcY, int width, int height, const TBlendCutMaskList* cutMasks = nullptr);
bool blendImage16ToTile16(TBlendParam16& param, CImageTile16& dst, int x, int y,
    const CImage16& src, int srcX, int srcY, int width, int height,
    const TBlendCutMaskList* cutMasks = nullptr);
bool blendImage32ToTile32(TBlendParam32& param, CImageTile32& dst, int x, int y,
    const CImage32& src, int srcX, int srcY, int width, int height,
    const TBlendCutMaskList* cutMasks = nullptr);
bool blendImage64ToTile64(TBlendParam64& param, CImageTile64& dst, int x, int y,
    const CImage64& src, int srcX, int srcY, int width, int height,
    const TBlendCutMaskList* cutMasks = nullptr);
bool blendImage8ToTile64(TBlendParam64& param, CImageTile64& dst, int x, int y, const CImage8& src,
    int srcX, int srcY, int width, int height, const TBlendCutMaskList* cutMasks = nullptr);
bool blendImage32ToTile64(TBlendParam64& param, CImageTile64& dst, int x, int y,
    const CImage32& src, int srcX, int srcY, int width, int height,
    const TBlendCutMaskList* cutMasks = nullptr);
bool blendImage16ToImage8(TBlendParam8& param, CImage8& dst, int x, int y, const CImage16& src,
    int srcX, int srcY, int width, int height, const TBlendCutMaskList* cutMasks = nullptr);
bool blendImage32ToImage8(TBlendParam8& param, CImage8& dst, int x, int y, const CImage32& src,
    int srcX, int srcY, int width, int height, const TBlendCutMaskList* cutMasks = nullptr);
bool blendImage8ToImage8(TBlendParam8& param, CImage8& dst, int x, int y, const CImage8& src,
    int srcX, int srcY, int width, int height, const TBlendCutMaskList* cutMasks = nullptr);
bool blendImage1ToImage32(TBlendParam32& param, CImage32& dst, int x, int y, const CImage1& src,
    int srcX, int srcY, int width, int height, const TBlendCutMaskList* cutMasks = nullptr);
bool blendImage8ToImage32(TBlendParam32& param, CImage32& dst, int x, int y, const CImage8& src,
    int srcX, int srcY, int width, int height, const TBlendCutMaskList* cutMasks = nullptr);
bool blendImage16ToImage32(TBlendParam32& param, CImage32& dst, int x, int y, const CImage16& src,
    int srcX, int srcY, int width, int height, const TBlendCutMaskList* cutMasks = nullptr);
bool blendImage64ToImage32(TBlendParam32& param, CImage32& dst, int x, int y, const CImage64& src,
    int srcX, int srcY, int width, int height, const TBlendCutMaskList* cutMasks = nullptr);
bool blendImage32ToImage32(TBlendParam32& param, CImage32& dst, int x, int y, const CImage32& src,
    int srcX, int srcY, int width, int height, const TBlendCutMaskList* cutMasks = nullptr);
bool blendImage64ToImage64(TBlendParam64& param, CImage64& dst, int x, int y, const CImage64& src,
    int srcX, int srcY, int width, int height, const TBlendCutMaskList* cutMasks = nullptr);

// The screen images (32-bit images over a Qt image, canvas/image_view.h)
// are reached as the CImage32 they are; the device-bitmap view of other
// platforms is here the same kind of image, its names kept for callers.
// Templates, so that this header needs no screen-image header.
template <class View>
bool blendImage8ToImageView(TBlendParam32& param, View& dst, int x, int y, const CImage8& src,
    int srcX, int srcY, int width, int height, const TBlendCutMaskList* cutMasks = nullptr)
{
    static_assert(std::is_base_of<CImage32, View>::value, "a screen image is a CImage32");
    return blendImage8ToImage32(param, dst, x, y, src, srcX, srcY, width, height, cutMasks);
}
template <class View>
bool blendImage8ToImageViewWin32(TBlendParam32& param, View& dst, int x, int y, const CImage8& src,
    int srcX, int srcY, int width, int height, const TBlendCutMaskList* cutMasks = nullptr)
{
    return blendImage8ToImageView(param, dst, x, y, src, srcX, srcY, width, height, cutMasks);
}
template <class View>
bool blendImage16ToImageViewWin32(TBlendParam32& param, View& dst, int x, int y,
    const CImage16& src, int srcX, int srcY, int width, int height,
    const TBlendCutMaskList* cutMasks = nullptr)
{
    static_assert(std::is_base_of<CImage32, View>::value, "a screen image is a CImage32");
    return blendImage16ToImage32(param, dst, x, y, src, srcX, srcY, width, height, cutMasks);
}
template <class View>
bool blendImage64ToImageViewWin32(TBlendParam32& param, View& dst, int x, int y,
    const CImage64& src, int srcX, int srcY, int width, int height,
    const TBlendCutMaskList* cutMasks = nullptr)
{
    static_assert(std::is_base_of<CImage32, View>::value, "a screen image is a CImage32");
    return blendImage64ToImage32(param, dst, x, y, src, srcX, srcY, width, height, cutMasks);
}


// The source rectangle as a rectangle.
bool blendTile8ToTile1Rect(TBlendParam8& param, CImageTile1& dst, int x, int y,
    const CImageTile8& src, const TRect& srcRect, const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile8ToTile8Rect(TBlendParam8& param, CImageTile8& dst, int x, int y,
    const CImageTile8& src, const TRect& srcRect, const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile8ToTile16Rect(TBlendParam16& param, CImageTile16& dst, int x, int y,
    const CImageTile8& src, const TRect& srcRect, const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile8ToTile32Rect(TBlendParam32& param, CImageTile32& dst, int x, int y,
    const CImageTile8& src, const TRect& srcRect, const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile8ToTile64Rect(TBlendParam64& param, CImageTile64& dst, int x, int y,
    const CImageTile8& src, const TRect& srcRect, const TBlendCutMaskList* cutMasks = nullptr);

// The whole source.
bool blendTile8ToTile1At(TBlendParam8& param, CImageTile1& dst, int x, int y,
    const CImageTile8& src, const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile1ToTile1At(TBlendParam8& param, CImageTile1& dst, int x, int y,
    const CImageTile1& src, const TBlendCutMaskList* cutMasks = nullptr);
bool blendImage32ToTile8At(TBlendParam8& param, CImageTile8& dst, int x, int y, const CImage32& src,
    const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile8ToTile8At(TBlendParam8& param, CImageTile8& dst, int x, int y,
    const CImageTile8& src, const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile8ToTile16At(TBlendParam16& param, CImageTile16& dst, int x, int y,
    const CImageTile8& src, const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile8ToTile32At(TBlendParam32& param, CImageTile32& dst, int x, int y,
    const CImageTile8& src, const TBlendCutMaskList* cutMasks = nullptr);
bool blendImage32ToTile32At(TBlendParam32& param, CImageTile32& dst, int x, int y,
    const CImage32& src, const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile8ToTile64At(TBlendParam64& param, CImageTile64& dst, int x, int y,
    const CImageTile8& src, const TBlendCutMaskList* cutMasks = nullptr);
bool blendImage8ToImage8At(TBlendParam8& param, CImage8& dst, int x, int y, const CImage8& src,
    const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile1ToImage32At(TBlendParam32& param, CImage32& dst, int x, int y,
    const CImageTile1& src, const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile8ToImage32At(TBlendParam32& param, CImage32& dst, int x, int y,
    const CImageTile8& src, const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile64ToImage32At(TBlendParam32& param, CImage32& dst, int x, int y,
    const CImageTile64& src, const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile32ToImage32At(TBlendParam32& param, CImage32& dst, int x, int y,
    const CImageTile32& src, const TBlendCutMaskList* cutMasks = nullptr);
bool blendImage8ToImage32At(TBlendParam32& param, CImage32& dst, int x, int y, const CImage8& src,
    const TBlendCutMaskList* cutMasks = nullptr);
bool blendImage32ToImage32At(TBlendParam32& param, CImage32& dst, int x, int y, const CImage32& src,
    const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile1ToImage64At(TBlendParam64& param, CImage64& dst, int x, int y,
    const CImageTile1& src, const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile8ToImage64At(TBlendParam64& param, CImage64& dst, int x, int y,
    const CImageTile8& src, const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile32ToImage64At(TBlendParam64& param, CImage64& dst, int x, int y,
    const CImageTile32& src, const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile64ToImage64At(TBlendParam64& param, CImage64& dst, int x, int y,
    const CImageTile64& src, const TBlendCutMaskList* cutMasks = nullptr);
bool blendImage64ToImage64At(TBlendParam64& param, CImage64& dst, int x, int y, const CImage64& src,
    const TBlendCutMaskList* cutMasks = nullptr);

// The rectangle of the source lands at the same coordinates in dst.
bool blendTile1ToTile1InPlace(TBlendParam8& param, CImageTile1& dst, const CImageTile1& src,
    const TRect& rect, const TBlendCutMaskList* cutMasks = nullptr);
bool blendTile8ToTile8InPlace(TBlendParam8& param, CImageTile8& dst, const CImageTile8& src,
    const TRect& rect, const TBlendCutMaskList* cutMasks = nullptr);

// Copies with a default param of the destination's form (op 0, full opacity,
// no texture, no falloff).
bool copyTile16ToTile8(CImageTile8& dst, int x, int y, const CImageTile16& src,
    const TBlendCutMaskList* cutMasks = nullptr);
bool copyTile32ToTile8(CImageTile8& dst, int x, int y, const CImageTile32& src, int srcX, int srcY,
    int width, int height, const TBlendCutMaskList* cutMasks = nullptr);
bool copyTile64ToTile32(CImageTile32& dst, int x, int y, const CImageTile64& src,
    const TRect& srcRect, const TBlendCutMaskList* cutMasks = nullptr);
bool copyTile64ToTile64(CImageTile64& dst, int x, int y, const CImageTile64& src,
    const TRect& srcRect, const TBlendCutMaskList* cutMasks = nullptr);
bool copyTile8ToImage8(CImage8& dst, int x, int y, const CImageTile8& src,
    const TBlendCutMaskList* cutMasks = nullptr);
bool copyTile32ToImage32(CImage32& dst, int x, int y, const CImageTile32& src,
    const TBlendCutMaskList* cutMasks = nullptr);

// Every destination pixel covered by the whole of src (placed at (x, y))
// becomes colour's blue, green and red with the source value as its alpha;
// colour's own alpha is not used. Builds brush tips from 8-bit shapes.
void colorizeImage8IntoImage32(CImage32& dst, int x, int y, const CImage8& src, uint32_t colour);

} // namespace vemo
