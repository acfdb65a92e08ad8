/*
 * Blends a rectangle of one image onto another, row by row, for many pairs of plain and tile pixel
 * types. A named function forwards to blendRegion, which picks a span family from the two pixel
 * types and hands it to regionBlend. That clips the rectangle, chooses the span function once,
 * then for each row fetches source and destination, lets cut masks thin a tile source, runs the
 * span and stores the row. The param travels through all of it: it brings the operation, slot and
 * colour in and takes the last row position and the touched area out. Unmasked source-over between
 * 32-bit tile images can skip the scratch rows.
 */
#include "image/region_blend.h"

#include "blend/blend_op.h"
#include "blend/div255.h"
#include "blend/span_color32.h"
#include "blend/span_color64.h"
#include "blend/span_cov16.h"
#include "blend/span_cov8.h"
#include "blend/span_mask1.h"
#include "image/clip.h"
#include "image/tile_grid_ref.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace vemo {

namespace {

// Decides at compile time whether a source row is gathered into scratch, and so whether cut masks
// may change it. Plain images fall to this false case.
template <class I> struct TIsTileImage : std::false_type {
};
// Matches a tile size of 128 alone. A tile image of another size would count as plain here, and
// its row would be used without being gathered first.
template <class T> struct TIsTileImage<CImageTile<T, 128>> : std::true_type {
};

// How a cut-mask value M takes coverage or alpha away from one source pixel
// of a fetched row.
inline void cutPixel(uint8_t& s, uint32_t m) { s = uint8_t(s - div255((m >> 8) * s)); }
// Uses all 16 bits of the mask value. The product reaches at most 65535 * 65535 = 4294836225,
// which still fits in 32 unsigned bits; it is unsigned because m is.
inline void cutPixel(uint16_t& s, uint32_t m) { s = uint16_t(s - div65535(m * s)); }
// Shrinks the alpha in the top byte and keeps the colour bits as they are, unscaled. With alpha
// 200 and m = 32768 the mask byte is 128, 128 * 200 / 255 gives 100, and an alpha of 100 is left.
inline void cutPixel(uint32_t& p, uint32_t m)
{
    const uint32_t a = p >> 24;
    p = (p & 0x00FFFFFFu) | (uint32_t(a - div255((m >> 8) * a)) << 24);
}
// The same for 16-bit channels: alpha sits in the top 16 bits and the mask value is used at full
// precision, without the shift to a byte.
inline void cutPixel(uint64_t& p, uint32_t m)
{
    const uint32_t a = uint32_t(p >> 48);
    p = (p & 0x0000FFFFFFFFFFFFull) | (uint64_t(a - div65535(m * a)) << 48);
}

// Reduces the fetched source span [srcX, srcX + width) of source row u by
// every mask of the list; the source image itself is left alone.
template <class T>
void applyCutMasks(const CImageTile<T, 128>&, typename CImageTile<T, 128>::Row* row, int srcX,
    int u, int width, const TBlendCutMaskList& list)
{
    // Masks work one after another, each on what the ones before it left, so their effects
    // multiply. A coverage byte of 200 under two masks of 32768 goes to 100 and then to 50.
    for (const TBlendCutMask& entry : list) {
        const CImageTile16* mask = entry.mask;
        if (!mask)
            continue;
        // Mask positions are source positions plus the entry's offset, not destination positions.
        // The sum is made in 64 bits so that a large offset cannot wrap round into the valid
        // range. Row 10 with offsetY -12 gives -2, which lies outside the mask, so this mask
        // leaves the whole row uncut.
        const int64_t my = int64_t(u) + entry.offsetY;
        if (my < 0 || my >= mask->height)
            continue;
        // The row is indexed by the source x itself, so the span starts at row[srcX] and not at
        // row[0].
        for (int k = srcX; k < srcX + width; ++k) {
            const int64_t mx = int64_t(k) + entry.offsetX;
            // Beyond the mask's sides nothing is cut: a mask takes away where it has a value and
            // does not confine the source to its own area.
            if (mx < 0 || mx >= mask->width)
                continue;
            const uint32_t m = mask->getPixel(int(mx), int(my));
            if (m == 0)
                continue;
            // One-bit rows are packed eight pixels to a byte, so cutPixel, which works on one
            // element per pixel, cannot serve them. A bit cannot be thinned either: it is cleared
            // from half strength (32768) up and otherwise kept. Pixel 13 is bit 5 of byte 1,
            // counted from the low end.
            if constexpr (std::is_same<T, CImage1>::value) {
                if (m >= 32768)
                    row[k >> 3] = uint8_t(row[k >> 3] & ~(1u << (k & 7)));
            } else {
                cutPixel(row[k], m);
            }
        }
    }
}

// The steps every region blend shares; only the pixel types, the row access
// and the span family differ. Plain images and tile images offer the same
// row protocol (getLine, readLine, writeLine, hasLineData), the plain ones as
// no-ops where there is nothing to gather or scatter.
// Whether row y of a tile image has a tile from the one holding x to the one
// holding x + w (cut to the grid): the segments readLine and writeLine
// would take for the span [x, x + w).
template <class T>
bool segmentsPresent(const CImageTile<T, 128>& im, int x, int y, int w)
{
    using Image = CImageTile<T, 128>;
    const int r = y >> Image::kTileShift;
    // x + w is one past the span, so a span ending exactly on a tile edge asks for the next tile
    // too: x = 100 and w = 28 give 128 >> 7 = 1, though the last pixel, 127, lies in tile 0. The
    // cut to cols - 1 keeps a span that ends at the right edge of the grid from asking for a
    // column that does not exist.
    const int last = std::min((x + w) >> Image::kTileShift, im.cols - 1);
    for (int c = x >> Image::kTileShift; c <= last; ++c)
        if (!im.tile(c, r))
            return false;
    return true;
}

// One row of source-over between two 32-bit tile images whose tiles under
// the span are all present, run straight between the tiles' rows piece by
// piece: reading the rows into the scratch rows and writing them back would
// copy every tile's segment out and in again unchanged but for the span.
// The normal source-over span takes each pixel by itself (its opacity and
// gamma are the param's, its place is not read), so pieces give the row's
// bits. False, having done nothing, when a tile is absent.
template <class Func>
bool blendRowBetweenTiles(const TBlendParam32& param, Func fn, const CImageTile32& src, int sx,
                          int sy, CImageTile32& dst, int dx, int dy, int w)
{
    // Both images are checked before the first pixel is written. The caller runs the general path
    // on the same row after a false, so a row given up halfway would have its first pieces blended
    // twice.
    if (!segmentsPresent(dst, dx, dy, w) || !segmentsPresent(src, sx, sy, w))
        return false;
    constexpr int kSize = CImageTile32::kTileSize, kMask = CImageTile32::kTileMask;
    // One row lies in a single tile row of each image, so these two hold for the whole span; the
    // tile column alone changes from piece to piece.
    const int sr = sy >> CImageTile32::kTileShift, dr = dy >> CImageTile32::kTileShift;
    // The step is the piece length n added at the end. It is at least 1, because w - k is positive
    // here and the distance to a tile edge is never 0, so the loop ends.
    for (int k = 0; k < w;) {
        const int u = sx + k, v = dx + k;
        // A piece stops at the nearest of the span's end, the source tile's edge and the
        // destination tile's edge, since the two images need not be aligned to each other. With sx
        // = 100, dx = 10 and w = 200 the pieces are 28, 90, 38 and 44 pixels long.
        const int n = std::min({w - k, kSize - (u & kMask), kSize - (v & kMask)});
        // The tile pointers are used without a test here and in the next line; segmentsPresent has
        // already found a tile in each column the pieces reach.
        const uint32_t* from = src.tile(u >> CImageTile32::kTileShift, sr)->getLine(0, sy & kMask);
        uint32_t* to = dst.tile(v >> CImageTile32::kTileShift, dr)->getLine(0, dy & kMask);
        fn(param, to + (v & kMask), from + (u & kMask), n);
        k += n;
    }
    return true;
}

// The row loop behind blendRegion. False comes from the clipping alone; true does not promise that
// a pixel changed, since rows may be passed over. The select and run functions must belong to one
// span family: Func, SrcRow and DstRow are deduced from them, and run is given the function that
// select returned.
template <class Param, class Dst, class Src, class Func, class SrcRow, class DstRow>
bool regionBlend(Param& param, Dst& dst, int x, int y, const Src& src, int srcX, int srcY,
    int width, int height, const TBlendCutMaskList* cutMasks, Func (*select)(const Param&),
    void (*run)(const Param&, Func, const SrcRow*, int, DstRow*, int, int))
{
    // The source position and size come first in the constructor and the destination position
    // last. From the clipping on, b holds the rectangle in force; the loop must use it and not the
    // raw arguments, which may reach outside either image.
    TBlitRect b(srcX, srcY, width, height, x, y);
    if (!clipBlit(src.width, src.height, dst.width, dst.height, b))
        return false;
    // Chosen once for all rows. This holds because the loop changes nothing in the param but x, y
    // and touched.
    const Func fn = select(param);
    // A slot of -1 becomes 0, so getLine is not handed a negative slot. Source and destination are
    // asked for the same slot number.
    const int slot = param.slot == -1 ? 0 : param.slot;
    const bool mayskip = blendOpSkipsEmptySource(param.op);
    // A cut-mask list passed with a plain source has no effect, and an empty list counts as none,
    // which leaves the direct tile path open.
    const bool masked = TIsTileImage<Src>::value && cutMasks && !cutMasks->empty();
    for (int j = 0; j < b.height; ++j) {
        const int i = b.dy + j;
        const int u = b.sy + j;
        // Allowed just for operations that blendOpSkipsEmptySource names; others run on rows
        // without data as well. A row passed over here adds nothing to param.touched.
        if (mayskip && !src.hasLineData(b.sx, u, b.width))
            continue;
        auto* srow = src.getLine(slot, u);
        DstRow* drow = dst.getLine(slot, i);
        if (!srow || !drow)
            continue;
        // A compile-time test, because blendRowBetweenTiles accepts 32-bit tile images and nothing
        // else; for other pairs the call would not compile.
        if constexpr (std::is_same<Src, CImageTile32>::value && std::is_same<Dst, CImageTile32>::value) {
            // Masked rows stay out: the direct path reads the source's own tiles, and cutting
            // there would change the source image. When the helper returns false the row goes on
            // through the general path below, untouched so far.
            if (param.op == kBlendNormalOver && !masked
                && blendRowBetweenTiles(param, fn, src, b.sx, u, dst, b.dx, i, b.width)) {
                // Leaves the param as the general path would, so a caller cannot tell from it
                // which path a row took. Keep the two sets of updates alike.
                param.x = b.dx;
                param.y = i;
                param.touched.unitePoint(b.dx, i);
                param.touched.unitePoint(b.dx + b.width + 1, i);
                continue;
            }
        }
        // A plain source is read in place; only a tile source is gathered
        // into its scratch row, which the cut masks may then change.
        if constexpr (TIsTileImage<Src>::value) {
            // The span is gathered afresh for each row, so cuts made in the scratch row for the
            // row before do not carry over.
            src.readLine(srow, b.sx, u, b.width);
            if (masked)
                applyCutMasks(src, srow, b.sx, u, b.width, *cutMasks);
        }
        // Has to come before the span runs: the span blends onto the pixels found here, and
        // writeLine stores whole tile segments, so the pixels beside the span must be in the
        // scratch row too.
        dst.readLine(drow, b.dx, i, b.width);
        // Set before the run, unlike in the direct path, since span functions of other operations
        // get the param and may read the position from it.
        param.x = b.dx;
        param.y = i;
        // Rows are passed from their start together with an offset, not as advanced pointers: in a
        // packed 1-bit row a pointer cannot name a pixel inside a byte.
        run(param, fn, srow, b.sx, drow, b.dx, b.width);
        // Must be done before the next row, which uses the same slot and so may overwrite the
        // scratch row.
        dst.writeLine(drow, b.dx, i, b.width);
        param.touched.unitePoint(b.dx, i);
        param.touched.unitePoint(b.dx + b.width + 1, i);
    }
    return true;
}

// The span family of a source and destination pixel type; tile and plain
// images of one pixel type share it.
template <class Src, class Dst>
struct TRegionSpans;
// The primary template is declared and not defined, so a pair without a specialization stops the
// build instead of failing at run time. CImage16 onto CImage64, for one, has none; a new pair
// needs its entry here before a named blend can use it.
template <>
struct TRegionSpans<CImage1, CImage1> {
    // The two members go together: select returns the function for the param's settings and run
    // drives that function over a row.
    static constexpr auto select = &spanOpMask1To1;
    static constexpr auto run = &runSpanMask1To1;
};
template <>
struct TRegionSpans<CImage8, CImage1> {
    static constexpr auto select = &spanOpCov8To1;
    static constexpr auto run = &runSpanCov8To1;
};
template <>
struct TRegionSpans<CImage8, CImage8> {
    static constexpr auto select = &spanOpCov8To8;
    static constexpr auto run = &runSpanCov8To8;
};
template <>
struct TRegionSpans<CImage16, CImage8> {
    static constexpr auto select = &spanOpCov16To8;
    static constexpr auto run = &runSpanCov16To8;
};
template <>
struct TRegionSpans<CImage32, CImage8> {
    static constexpr auto select = &spanOpColor32To8;
    static constexpr auto run = &runSpanColor32To8;
};
template <>
struct TRegionSpans<CImage8, CImage16> {
    static constexpr auto select = &spanOpCov8To16;
    static constexpr auto run = &runSpanCov8To16;
};
template <>
struct TRegionSpans<CImage16, CImage16> {
    static constexpr auto select = &spanOpCov16To16;
    static constexpr auto run = &runSpanCov16To16;
};
template <>
struct TRegionSpans<CImage64, CImage16> {
    static constexpr auto select = &spanOpColor64To16;
    static constexpr auto run = &runSpanColor64To16;
};
template <>
struct TRegionSpans<CImage1, CImage32> {
    static constexpr auto select = &spanOpMask1To32;
    static constexpr auto run = &runSpanMask1To32;
};
template <>
struct TRegionSpans<CImage8, CImage32> {
    static constexpr auto select = &spanOpCov8To32;
    static constexpr auto run = &runSpanCov8To32;
};
template <>
struct TRegionSpans<CImage16, CImage32> {
    static constexpr auto select = &spanOpCov16To32;
    static constexpr auto run = &runSpanCov16To32;
};
// For two tile images the direct path calls the function from this select itself, without run. It
// must therefore accept the param, destination pointer, source pointer and pixel count, and work
// added to runSpanColor32To32 would not reach rows taken that way.
template <>
struct TRegionSpans<CImage32, CImage32> {
    static constexpr auto select = &spanOpColor32To32;
    static constexpr auto run = &runSpanColor32To32;
};
template <>
struct TRegionSpans<CImage64, CImage32> {
    static constexpr auto select = &spanOpColor64To32;
    static constexpr auto run = &runSpanColor64To32;
};
template <>
struct TRegionSpans<CImage1, CImage64> {
    static constexpr auto select = &spanOpMask1To64;
    static constexpr auto run = &runSpanMask1To64;
};
template <>
struct TRegionSpans<CImage8, CImage64> {
    static constexpr auto select = &spanOpCov8To64;
    static constexpr auto run = &runSpanCov8To64;
};
template <>
struct TRegionSpans<CImage32, CImage64> {
    static constexpr auto select = &spanOpColor32To64;
    static constexpr auto run = &runSpanColor32To64;
};
template <>
struct TRegionSpans<CImage64, CImage64> {
    static constexpr auto select = &spanOpColor64To64;
    static constexpr auto run = &runSpanColor64To64;
};

} // namespace

// Tile images are reduced to their plain type for the lookup, so CImageTile8 onto CImage32 and
// CImage8 onto CImageTile32 share one span family. As the body lives in this source file, other
// files can link just the pairs instantiated here.
template <class Param, class Dst, class Src>
bool blendRegion(Param& param, Dst& dst, int x, int y, const Src& src, int srcX, int srcY,
    int width, int height, const TBlendCutMaskList* cutMasks)
{
    using Spans = TRegionSpans<TPlainImageOf<Src>, TPlainImageOf<Dst>>;
    return regionBlend(param, dst, x, y, src, srcX, srcY, width, height, cutMasks, Spans::select,
        Spans::run);
}

// Every named blend is a face of blendRegion (or of its Rect, At or InPlace
// form) at one pair of image types; the plain form also instantiates the
// shared one for its pair.
#define VEMO_REGION_BLEND(Name, Param, Dst, Src)                                                    \
    template bool blendRegion(Param&, Dst&, int, int, const Src&, int, int, int, int,              \
        const TBlendCutMaskList*);                                                                 \
    bool Name(Param& param, Dst& dst, int x, int y, const Src& src, int srcX, int srcY, int width, \
        int height, const TBlendCutMaskList* cutMasks)                                             \
    {                                                                                              \
        return blendRegion(param, dst, x, y, src, srcX, srcY, width, height, cutMasks);            \
    }
// Unlike the plain form, this one and the two after it define the named function alone and give no
// explicit instantiation of blendRegion.
#define VEMO_REGION_BLEND_RECT(Name, Param, Dst, Src)                                               \
    bool Name(Param& param, Dst& dst, int x, int y, const Src& src, const TRect& srcRect,          \
        const TBlendCutMaskList* cutMasks)                                                         \
    {                                                                                              \
        return blendRegionRect(param, dst, x, y, src, srcRect, cutMasks);                          \
    }
#define VEMO_REGION_BLEND_AT(Name, Param, Dst, Src)                                                 \
    bool Name(Param& param, Dst& dst, int x, int y, const Src& src,                                \
        const TBlendCutMaskList* cutMasks)                                                         \
    {                                                                                              \
        return blendRegionAt(param, dst, x, y, src, cutMasks);                                     \
    }
#define VEMO_REGION_BLEND_IN_PLACE(Name, Param, Dst, Src)                                           \
    bool Name(Param& param, Dst& dst, const Src& src, const TRect& rect,                           \
        const TBlendCutMaskList* cutMasks)                                                         \
    {                                                                                              \
        return blendRegionInPlace(param, dst, src, rect, cutMasks);                                \
    }

// The arguments run name, param, destination, source, the reverse of the order in the name. The
// param type follows the destination: TBlendParam8 for 1-bit and 8-bit ones, otherwise the one of
// the destination's own width. A pair may stand only once among these plain lines, because a
// template may be explicitly instantiated only once.
VEMO_REGION_BLEND(blendTile8ToTile1, TBlendParam8, CImageTile1, CImageTile8)
VEMO_REGION_BLEND(blendTile1ToTile1, TBlendParam8, CImageTile1, CImageTile1)
VEMO_REGION_BLEND(blendTile16ToTile8, TBlendParam8, CImageTile8, CImageTile16)
VEMO_REGION_BLEND(blendTile32ToTile8, TBlendParam8, CImageTile8, CImageTile32)
VEMO_REGION_BLEND(blendTile8ToTile8, TBlendParam8, CImageTile8, CImageTile8)
VEMO_REGION_BLEND(blendTile8ToTile16, TBlendParam16, CImageTile16, CImageTile8)
VEMO_REGION_BLEND(blendTile64ToTile16, TBlendParam16, CImageTile16, CImageTile64)
VEMO_REGION_BLEND(blendTile8ToTile32, TBlendParam32, CImageTile32, CImageTile8)
VEMO_REGION_BLEND(blendTile64ToTile32, TBlendParam32, CImageTile32, CImageTile64)
VEMO_REGION_BLEND(blendTile32ToTile32, TBlendParam32, CImageTile32, CImageTile32)
VEMO_REGION_BLEND(blendTile8ToTile64, TBlendParam64, CImageTile64, CImageTile8)
VEMO_REGION_BLEND(blendTile32ToTile64, TBlendParam64, CImageTile64, CImageTile32)
VEMO_REGION_BLEND(blendTile64ToTile64, TBlendParam64, CImageTile64, CImageTile64)
VEMO_REGION_BLEND(blendTile8ToImage8, TBlendParam8, CImage8, CImageTile8)
VEMO_REGION_BLEND(blendTile1ToImage32, TBlendParam32, CImage32, CImageTile1)
VEMO_REGION_BLEND(blendTile8ToImage32, TBlendParam32, CImage32, CImageTile8)
VEMO_REGION_BLEND(blendTile64ToImage32, TBlendParam32, CImage32, CImageTile64)
VEMO_REGION_BLEND(blendTile32ToImage32, TBlendParam32, CImage32, CImageTile32)
VEMO_REGION_BLEND(blendTile1ToImage64, TBlendParam64, CImage64, CImageTile1)
VEMO_REGION_BLEND(blendTile8ToImage64, TBlendParam64, CImage64, CImageTile8)
VEMO_REGION_BLEND(blendTile32ToImage64, TBlendParam64, CImage64, CImageTile32)
VEMO_REGION_BLEND(blendTile64ToImage64, TBlendParam64, CImage64, CImageTile64)
VEMO_REGION_BLEND(blendImage1ToTile1, TBlendParam8, CImageTile1, CImage1)
VEMO_REGION_BLEND(blendImage32ToTile8, TBlendParam8, CImageTile8, CImage32)
VEMO_REGION_BLEND(blendImage8ToTile8, TBlendParam8, CImageTile8, CImage8)
VEMO_REGION_BLEND(blendImage8ToTile16, TBlendParam16, CImageTile16, CImage8)
VEMO_REGION_BLEND(blendImage16ToTile16, TBlendParam16, CImageTile16, CImage16)
VEMO_REGION_BLEND(blendImage32ToTile32, TBlendParam32, CImageTile32, CImage32)
VEMO_REGION_BLEND(blendImage64ToTile64, TBlendParam64, CImageTile64, CImage64)
VEMO_REGION_BLEND(blendImage8ToTile64, TBlendParam64, CImageTile64, CImage8)
VEMO_REGION_BLEND(blendImage32ToTile64, TBlendParam64, CImageTile64, CImage32)
VEMO_REGION_BLEND(blendImage16ToImage8, TBlendParam8, CImage8, CImage16)
VEMO_REGION_BLEND(blendImage32ToImage8, TBlendParam8, CImage8, CImage32)
VEMO_REGION_BLEND(blendImage8ToImage8, TBlendParam8, CImage8, CImage8)
VEMO_REGION_BLEND(blendImage1ToImage32, TBlendParam32, CImage32, CImage1)
VEMO_REGION_BLEND(blendImage8ToImage32, TBlendParam32, CImage32, CImage8)
VEMO_REGION_BLEND(blendImage16ToImage32, TBlendParam32, CImage32, CImage16)
VEMO_REGION_BLEND(blendImage64ToImage32, TBlendParam32, CImage32, CImage64)
VEMO_REGION_BLEND(blendImage32ToImage32, TBlendParam32, CImage32, CImage32)
VEMO_REGION_BLEND(blendImage64ToImage64, TBlendParam64, CImage64, CImage64)

VEMO_REGION_BLEND_RECT(blendTile8ToTile1Rect, TBlendParam8, CImageTile1, CImageTile8)
VEMO_REGION_BLEND_RECT(blendTile8ToTile8Rect, TBlendParam8, CImageTile8, CImageTile8)
VEMO_REGION_BLEND_RECT(blendTile8ToTile16Rect, TBlendParam16, CImageTile16, CImageTile8)
VEMO_REGION_BLEND_RECT(blendTile8ToTile32Rect, TBlendParam32, CImageTile32, CImageTile8)
VEMO_REGION_BLEND_RECT(blendTile8ToTile64Rect, TBlendParam64, CImageTile64, CImageTile8)

VEMO_REGION_BLEND_AT(blendTile8ToTile1At, TBlendParam8, CImageTile1, CImageTile8)
VEMO_REGION_BLEND_AT(blendTile1ToTile1At, TBlendParam8, CImageTile1, CImageTile1)
VEMO_REGION_BLEND_AT(blendImage32ToTile8At, TBlendParam8, CImageTile8, CImage32)
VEMO_REGION_BLEND_AT(blendTile8ToTile8At, TBlendParam8, CImageTile8, CImageTile8)
VEMO_REGION_BLEND_AT(blendTile8ToTile16At, TBlendParam16, CImageTile16, CImageTile8)
VEMO_REGION_BLEND_AT(blendTile8ToTile32At, TBlendParam32, CImageTile32, CImageTile8)
VEMO_REGION_BLEND_AT(blendImage32ToTile32At, TBlendParam32, CImageTile32, CImage32)
VEMO_REGION_BLEND_AT(blendTile8ToTile64At, TBlendParam64, CImageTile64, CImageTile8)
VEMO_REGION_BLEND_AT(blendImage8ToImage8At, TBlendParam8, CImage8, CImage8)
VEMO_REGION_BLEND_AT(blendTile1ToImage32At, TBlendParam32, CImage32, CImageTile1)
VEMO_REGION_BLEND_AT(blendTile8ToImage32At, TBlendParam32, CImage32, CImageTile8)
VEMO_REGION_BLEND_AT(blendTile64ToImage32At, TBlendParam32, CImage32, CImageTile64)
VEMO_REGION_BLEND_AT(blendTile32ToImage32At, TBlendParam32, CImage32, CImageTile32)
VEMO_REGION_BLEND_AT(blendImage8ToImage32At, TBlendParam32, CImage32, CImage8)
VEMO_REGION_BLEND_AT(blendImage32ToImage32At, TBlendParam32, CImage32, CImage32)
VEMO_REGION_BLEND_AT(blendTile1ToImage64At, TBlendParam64, CImage64, CImageTile1)
VEMO_REGION_BLEND_AT(blendTile8ToImage64At, TBlendParam64, CImage64, CImageTile8)
VEMO_REGION_BLEND_AT(blendTile32ToImage64At, TBlendParam64, CImage64, CImageTile32)
VEMO_REGION_BLEND_AT(blendTile64ToImage64At, TBlendParam64, CImage64, CImageTile64)
VEMO_REGION_BLEND_AT(blendImage64ToImage64At, TBlendParam64, CImage64, CImage64)

VEMO_REGION_BLEND_IN_PLACE(blendTile1ToTile1InPlace, TBlendParam8, CImageTile1, CImageTile1)
VEMO_REGION_BLEND_IN_PLACE(blendTile8ToTile8InPlace, TBlendParam8, CImageTile8, CImageTile8)

#undef VEMO_REGION_BLEND
#undef VEMO_REGION_BLEND_RECT
#undef VEMO_REGION_BLEND_AT
#undef VEMO_REGION_BLEND_IN_PLACE

bool copyTile16ToTile8(
    CImageTile8& dst, int x, int y, const CImageTile16& src, const TBlendCutMaskList* cutMasks)
{
    // The param keeps its default settings, so those defaults decide how the pixels are combined,
    // here and in the other copy functions. It is local, so the touched area is lost on return; a
    // caller that needs it must use a named blend with its own param.
    TBlendParam8 param;
    return blendRegionAt(param, dst, x, y, src, cutMasks);
}

bool copyTile32ToTile8(CImageTile8& dst, int x, int y, const CImageTile32& src, int srcX, int srcY,
    int width, int height, const TBlendCutMaskList* cutMasks)
{
    // The rectangle may reach outside either image: regionBlend clips it, and the result is false
    // when the clipping rejects it.
    TBlendParam8 param;
    return blendRegion(param, dst, x, y, src, srcX, srcY, width, height, cutMasks);
}

bool copyTile64ToTile32(CImageTile32& dst, int x, int y, const CImageTile64& src,
    const TRect& srcRect, const TBlendCutMaskList* cutMasks)
{
    TBlendParam32 param;
    return blendRegionRect(param, dst, x, y, src, srcRect, cutMasks);
}

bool copyTile64ToTile64(CImageTile64& dst, int x, int y, const CImageTile64& src,
    const TRect& srcRect, const TBlendCutMaskList* cutMasks)
{
    // Source and destination have the same format, yet rows still go through the scratch rows, as
    // the direct tile path exists for 32-bit images alone.
    TBlendParam64 param;
    return blendRegionRect(param, dst, x, y, src, srcRect, cutMasks);
}

bool copyTile8ToImage8(
    CImage8& dst, int x, int y, const CImageTile8& src, const TBlendCutMaskList* cutMasks)
{
    TBlendParam8 param;
    return blendRegionAt(param, dst, x, y, src, cutMasks);
}

bool copyTile32ToImage32(
    CImage32& dst, int x, int y, const CImageTile32& src, const TBlendCutMaskList* cutMasks)
{
    // The destination is a plain image, so the direct tile path is not compiled in for this pair
    // and the source rows are gathered first.
    TBlendParam32 param;
    return blendRegionAt(param, dst, x, y, src, cutMasks);
}

void colorizeImage8IntoImage32(CImage32& dst, int x, int y, const CImage8& src, uint32_t colour)
{
    TBlendParam32 param;
    // The 8-bit source carries coverage and no colour, so the colour has to come from the param.
    // The blend's result is dropped: a caller is not told when the source misses the destination
    // altogether.
    param.color = colour;
    (void)blendRegionAt(param, dst, x, y, src);
}

} // namespace vemo
