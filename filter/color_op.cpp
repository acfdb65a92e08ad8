/*
 * Applies a per-pixel colour change, by lookup tables or a gradient map, to tiles of 8-, 16-, 32-
 * and 64-bit layers, with or without a selection mask. Each format is an ops struct whose map
 * gives the full result and whose mix moves a pixel towards it by the mask value. Templates carry
 * these structs through three kernels: replace a whole tile, mix by a matching mask tile, or go
 * pixel by pixel over part of a tile. walkTiles first collects the tiles of the work rectangle,
 * then filters them side by side, with walkTile choosing the kernel.
 */
#include "filter/color_op.h"

#include "blend/div255.h"
#include "blend/pixel_average.h"
#include "blend/pixel_blend32.h"
#include "blend/pixel_blend64.h"
#include "core/numeric.h"
#include "core/parallel_items.h"
#include "core/progress.h"

#include <algorithm>
#include <new>
#include <vector>

namespace vemo {

namespace {

constexpr int kColorOpTile = 128;

// What the walk and the kernels need of one pixel format: the table result
// of a pixel (map) and the masked mix towards it (mix, m in 1..255).
struct TOps64 {
    using Image = CImage64;
    using Pixel = uint64_t;
    // The ops refer to the caller's tables and do not copy them, so the tables must stay alive and
    // unchanged until the call that uses them returns.
    const TColorTable16& red;
    const TColorTable16& green;
    const TColorTable16& blue;

    // Each colour channel goes through its own table, and the alpha bits pass unchanged.
    Pixel map(Pixel p) const
    {
        return (p & 0xFFFF000000000000ull) | uint64_t(red[(p >> 32) & 0xFFFFu]) << 32
               | uint64_t(green[(p >> 16) & 0xFFFFu]) << 16 | uint64_t(blue[p & 0xFFFFu]);
    }
    // m * 257 widens the mask value to the full 16-bit range: 255 becomes 65535 and 128 becomes
    // 32896.
    void mix(Pixel& p, uint32_t m) const
    {
        // The weight is coverage times alpha: a transparent pixel stays.
        if ((p >> 48) != 0)
            pixelBlend64Normal(p, map(p), m * 257u);
    }
};

struct TOps32 {
    using Image = CImage32;
    using Pixel = uint32_t;
    const TColorTable8& red;
    const TColorTable8& green;
    const TColorTable8& blue;

    Pixel map(Pixel p) const
    {
        return (p & 0xFF000000u) | uint32_t(red[(p >> 16) & 0xFFu]) << 16
               | uint32_t(green[(p >> 8) & 0xFFu]) << 8 | uint32_t(blue[p & 0xFFu]);
    }
    void mix(Pixel& p, uint32_t m) const
    {
        if ((p >> 24) != 0)
            pixelBlend32Normal(p, map(p), m);
    }
};

struct TOps16 {
    using Image = CImage16;
    using Pixel = uint16_t;
    const TColorTable16& table;

    Pixel map(Pixel p) const { return table[p]; }
    // There is no alpha in this format, so a value of 0 is mixed like any other.
    void mix(Pixel& p, uint32_t m) const { mixValue16(p, table[p], m * 257u); }
};

struct TOps8 {
    using Image = CImage8;
    using Pixel = uint8_t;
    const TColorTable8& table;

    Pixel map(Pixel p) const { return table[p]; }
    void mix(Pixel& p, uint32_t m) const
    {
        // Full coverage takes the table value directly. Otherwise the two values are weighted: 200
        // from the table over 100 at m = 128 gives 38300 / 255, which is 150.
        p = m == 255 ? table[p] : uint8_t(div255(int(table[p]) * int(m) + int(p) * int(255 - m)));
    }
};

// The gradient map: a pixel's luminance picks an entry of a 65536-entry
// gradient table; the pixel takes its colour, and its alpha is scaled by
// the entry's. Transparent pixels stay.
struct TGradMapOps32 {
    using Image = CImage32;
    using Pixel = uint32_t;
    // The table needs 65536 entries although the channels have 8 bits, as the index runs up to 255
    // * 257 = 65535.
    const uint32_t* table;

    Pixel map(Pixel p) const
    {
        if ((p >> 24) == 0)
            return p;
        // The weights add up to 65535, and this line and the next divide the weighted sum by 65535
        // with shifts. The added 1 makes the top exact: white gives y = 16711426, and adding y >>
        // 16 = 254 gives 16711680 = 255 * 65536, so l is 255. Without the 1, white would end at
        // 254.
        const uint32_t y = 19595u * ((p >> 16) & 0xFF) + 38469u * ((p >> 8) & 0xFF) + 7471u * (p & 0xFF) + 1u;
        const uint32_t l = ((y >> 16) + y) >> 16;
        const uint32_t e = table[l * 257u];
        // The alphas multiply: 128 with an entry of 128 gives 16384 / 255, which is 64. An opaque
        // entry leaves the pixel's alpha as it is.
        const uint32_t a = uint32_t(div255(int(p >> 24) * int(e >> 24)));
        return a << 24 | (e & 0x00FFFFFFu);
    }
    void mix(Pixel& p, uint32_t m) const
    {
        if ((p >> 24) != 0)
            pixelBlend32Normal(p, map(p), m);
    }
};

struct TGradMapOps64 {
    using Image = CImage64;
    using Pixel = uint64_t;
    const uint64_t* table;

    Pixel map(Pixel p) const
    {
        if ((p >> 48) == 0)
            return p;
        // The same division as in the 32-bit form, with 16-bit channels. A grey of value v gives l
        // = v, so white reaches 65535, the last entry, and the index needs no spreading by 257.
        const uint64_t y = 19595ull * ((p >> 32) & 0xFFFF) + 38469ull * ((p >> 16) & 0xFFFF) +
                           7471ull * (p & 0xFFFF) + 1ull;
        const uint64_t l = std::min<uint64_t>(65535, ((y >> 16) + y) >> 16);
        const uint64_t e = table[l];
        // Adding 32767 before the division rounds to the nearest value; full alpha on both sides
        // stays 65535.
        const uint64_t a = ((p >> 48) * (e >> 48) + 32767) / 65535;
        return a << 48 | (e & 0x0000FFFFFFFFFFFFull);
    }
    void mix(Pixel& p, uint32_t m) const
    {
        if ((p >> 48) != 0)
            pixelBlend64Normal(p, map(p), m * 257u);
    }
};

// Gives the start of a row; the kernels test it for null and pass over such a row.
template <class Image>
auto colorOpRowOf(Image& image, int y)
{
    return image.pixelAddress(0, y);
}

template <class Ops>
void replaceAll(typename Ops::Image& tile, const Ops& ops)
{
    for (int y = 0; y < tile.height; ++y) {
        auto* row = colorOpRowOf(tile, y);
        if (!row)
            continue;
        for (int x = 0; x < tile.width; ++x)
            row[x] = ops.map(row[x]);
    }
}

template <class Ops>
void mixByMaskTile(typename Ops::Image& tile, const CImage8* maskTile, uint8_t uniform,
                   const Ops& ops)
{
    // The mask tile is read at the same x and y as the tile, so a mask tile of another size leaves
    // the tile unchanged. A null mask tile means one mask value, uniform, for all pixels.
    if (maskTile && (maskTile->width != tile.width || maskTile->height != tile.height))
        return;
    if (!maskTile && uniform == 0)
        return;
    for (int y = 0; y < tile.height; ++y) {
        auto* row = colorOpRowOf(tile, y);
        const uint8_t* mrow = maskTile ? maskTile->pixelAddress(0, y) : nullptr;
        if (!row || (maskTile && !mrow))
            continue;
        for (int x = 0; x < tile.width; ++x) {
            // Zero is filtered out here because mix expects 1 to 255, and unselected pixels keep
            // their exact value.
            const uint32_t m = mrow ? mrow[x] : uniform;
            if (m != 0)
                ops.mix(row[x], m);
        }
    }
}

// Tile pixels [x0, x1) by [y0, y1) of a tile at (tileX, tileY) in the
// layer: replaced without a mask, else mixed by the mask pixel each one
// reads (0 outside the mask).
template <class Ops>
void processRect(typename Ops::Image& tile, int64_t tileX, int64_t tileY, int x0, int y0, int x1,
                 int y1, const CImageTile8* mask, int offsetX, int offsetY, const Ops& ops)
{
    // A caller may pass 128 as the far edge for a smaller tile; the rectangle is cut to the real
    // size here.
    x1 = std::min(x1, tile.width);
    y1 = std::min(y1, tile.height);
    for (int y = y0; y < y1; ++y) {
        auto* row = colorOpRowOf(tile, y);
        if (!row)
            continue;
        if (!mask) {
            for (int x = x0; x < x1; ++x)
                row[x] = ops.map(row[x]);
            continue;
        }
        // The sum is taken in 64 bits, so a large offset cannot wrap round into the mask. In the
        // same way for x, tile position 128, x = 5 and offset -100 read mask column 33.
        const int64_t my = tileY + y + offsetY;
        if (my < 0 || my >= mask->height)
            continue;
        for (int x = x0; x < x1; ++x) {
            const int64_t mx = tileX + x + offsetX;
            if (mx < 0 || mx >= mask->width)
                continue;
            const uint32_t m = mask->getPixel(int(mx), int(my));
            if (m != 0)
                ops.mix(row[x], m);
        }
    }
}

// One tile of a walk, with the part of it to filter and its mask.
template <class Ops>
struct TWalkTile {
    typename Ops::Image* tile = nullptr;
    const Ops* ops = nullptr;
    int64_t tx = 0, ty = 0;
    // The part to filter in the tile's own pixels, with the far edges excluded.
    int lx0 = 0, ly0 = 0, lx1 = 0, ly1 = 0;
    const CImageTile8* mask = nullptr;
    int offX = 0, offY = 0;
    // maskTile, maskFill and maskTileWhole are filled in only when aligned is true.
    bool aligned = false, maskTileWhole = false;
    const CImage8* maskTile = nullptr;
    uint8_t maskFill = 0;
};

template <class Ops>
void walkTile(TWalkTile<Ops>& w, int)
{
    // The two tile kernels take no rectangle and would filter the whole tile, so both require
    // whole. The second also needs a mask tile that lies exactly over this one. Everything else
    // goes through processRect, which looks up the mask for each pixel.
    const bool whole = w.lx0 == 0 && w.ly0 == 0 && w.lx1 == kColorOpTile && w.ly1 == kColorOpTile;
    if (!w.mask && whole)
        replaceAll(*w.tile, *w.ops);
    else if (w.aligned && whole && w.maskTileWhole)
        mixByMaskTile(*w.tile, w.maskTile, w.maskFill, *w.ops);
    else
        processRect(*w.tile, w.tx, w.ty, w.lx0, w.ly0, w.lx1, w.ly1, w.mask, w.offX, w.offY, *w.ops);
}

// The tile walk shared by the four members. takesUniformZero: 8- and 16-bit
// targets, whose uniform 0 tiles take part and which are compacted at the
// end. The tiles are chosen (and made) in turn, then filtered side by side:
// each task writes its own tile.
template <class T, class Ops>
void walkTiles(const TFilterScope& scope, CImageTile<T, 128>& target, const Ops& ops,
               bool takesUniformZero)
{
    int cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    if (scope.clampedWorkRect(target.width, target.height, cx0, cy0, cx1, cy1)) {
        // A rectangle that reaches the right or bottom edge takes the rest of
        // the edge tiles too, so that a uniform tile stays uniform through
        // the table and can fold back.
        const int64_t x0 = cx0, y0 = cy0;
        // In a layer 300 pixels wide with 3 tile columns, a right edge of 300 becomes 384, and the
        // last tile's part grows from 44 pixels to the full 128.
        const int64_t x1 = cx1 == target.width ? int64_t(target.cols) * kColorOpTile : cx1;
        const int64_t y1 = cy1 == target.height ? int64_t(target.rows) * kColorOpTile : cy1;

        int firstCol = 0, firstRow = 0, colCount = 0, rowCount = 0;
        // The range comes from the work rectangle as given and not from the clamped one, so the
        // loop has to drop tiles that lie outside the layer.
        filterTileRange(scope.workRect, firstCol, firstRow, colCount, rowCount);
        const CImageTile8* mask = scope.mask;
        const int offX = scope.maskOffsetX, offY = scope.maskOffsetY;
        const bool aligned = mask && isTileAligned(offX, offY);
        std::vector<TWalkTile<Ops>> tiles;

        for (int i = 0; i < rowCount; ++i)
            for (int j = 0; j < colCount; ++j) {
                const int64_t c = int64_t(firstCol) + j, r = int64_t(firstRow) + i;
                if (c < 0 || r < 0 || c >= target.cols || r >= target.rows)
                    continue;
                TWalkTile<Ops> w;
                w.ops = &ops;
                w.tx = c * kColorOpTile;
                w.ty = r * kColorOpTile;
                // Layer positions become tile positions: with x0 = 200, the tile at 128 starts at
                // 72, while the tile at 256 gives -56 and starts at 0.
                w.lx0 = int(std::max<int64_t>(x0 - w.tx, 0));
                w.ly0 = int(std::max<int64_t>(y0 - w.ty, 0));
                w.lx1 = int(std::min<int64_t>(x1 - w.tx, kColorOpTile));
                w.ly1 = int(std::min<int64_t>(y1 - w.ty, kColorOpTile));
                if (w.lx0 >= w.lx1 || w.ly0 >= w.ly1)
                    continue;
                // In the 32- and 64-bit formats a missing tile of value 0 is fully transparent, so
                // it is left out and needs no buffer. In the 8- and 16-bit formats 0 is a value
                // that the table may change.
                if (!takesUniformZero && !target.tile(int(c), int(r))
                    && target.fillValue(int(c), int(r)) == 0)
                    continue;
                w.mask = mask;
                w.offX = offX;
                w.offY = offY;
                w.aligned = aligned;
                if (aligned) {
                    // With an aligned offset the division is exact, also for a negative one:
                    // column 3 with offset -256 reads mask column 1.
                    const int64_t mc = c + offX / kColorOpTile, mr = r + offY / kColorOpTile;
                    // Outside the mask nothing is selected.
                    if (mc < 0 || mr < 0 || mc >= mask->cols || mr >= mask->rows)
                        continue;
                    w.maskTile = mask->tile(int(mc), int(mr));
                    w.maskFill = mask->fillValue(int(mc), int(mr));
                    if (!w.maskTile && w.maskFill == 0)
                        continue;
                    // A mask tile the mask's edge cuts goes pixel by pixel, so
                    // that what lies beyond the edge counts as unselected.
                    w.maskTileWhole =
                        (mc + 1) * kColorOpTile <= mask->width && (mr + 1) * kColorOpTile <= mask->height;
                }
                // The tile is made after all the tests that can skip it, so a tile without work
                // gets no buffer. This stays in the serial loop because making a tile changes the
                // grid that the tasks would share. A tile that cannot be made is left out.
                w.tile = target.getOrCreateTile(int(c), int(r));
                if (w.tile)
                    tiles.push_back(w);
            }
        parallelForEachBatched<TWalkTile<Ops>, &walkTile<Ops>>(tiles, 0);
        (void)reportProgress(scope.progress, 100.0);
    }
    // A uniform tile was given a buffer above and is still uniform after the table, so compacting
    // can fold it back. This runs even when the work rectangle is empty.
    if (takesUniformZero)
        target.compact();
}

} // namespace

// Gives null when memory runs out, so the caller must test the pointer before filling the table.
std::unique_ptr<TColorTable16> newColorTable16()
{
    return std::unique_ptr<TColorTable16>(new (std::nothrow) TColorTable16);
}

// ---- Framework

void applyColorTablesTile64(const TFilterScope& scope, CImageTile64& target,
                            const TColorTable16& red, const TColorTable16& green,
                            const TColorTable16& blue)
{
    walkTiles(scope, target, TOps64{red, green, blue}, false);
}

void applyColorTablesTile32(const TFilterScope& scope, CImageTile32& target,
                            const TColorTable8& red, const TColorTable8& green,
                            const TColorTable8& blue)
{
    walkTiles(scope, target, TOps32{red, green, blue}, false);
}

// A null table leaves the layer unchanged.
void gradientMapTile32(const TFilterScope& scope, CImageTile32& target, const uint32_t* table)
{
    if (table)
        walkTiles(scope, target, TGradMapOps32{table}, false);
}

void gradientMapTile64(const TFilterScope& scope, CImageTile64& target, const uint64_t* table)
{
    if (table)
        walkTiles(scope, target, TGradMapOps64{table}, false);
}

// Passing true lets uniform tiles of value 0 take part: a table that maps 0 to 9 has to change
// them too.
void applyColorTableTile16(const TFilterScope& scope, CImageTile16& target,
                           const TColorTable16& table)
{
    walkTiles(scope, target, TOps16{table}, true);
}

void applyColorTableTile8(const TFilterScope& scope, CImageTile8& target, const TColorTable8& table)
{
    walkTiles(scope, target, TOps8{table}, true);
}

// ---- Whole-tile kernels

void applyColorTablesImage64(CImage64& tile, const TColorTable16& red, const TColorTable16& green,
                             const TColorTable16& blue)
{
    // Filters all of the one tile, at the tile's own size, with no work rectangle or mask.
    replaceAll(tile, TOps64{red, green, blue});
}

void applyColorTablesImage32(CImage32& tile, const TColorTable8& red, const TColorTable8& green,
                             const TColorTable8& blue)
{
    replaceAll(tile, TOps32{red, green, blue});
}

void applyColorTableImage16(CImage16& tile, const TColorTable16& table)
{
    replaceAll(tile, TOps16{table});
}

void applyColorTableImage8(CImage8& tile, const TColorTable8& table)
{
    replaceAll(tile, TOps8{table});
}

// uniform counts only when maskTile is null; it is then the coverage of the whole tile, and 0
// leaves the tile unchanged.
void applyColorTablesMaskTile64(CImage64& tile, const CImage8* maskTile, uint8_t uniform,
                                const TColorTable16& red, const TColorTable16& green,
                                const TColorTable16& blue)
{
    mixByMaskTile(tile, maskTile, uniform, TOps64{red, green, blue});
}

void applyColorTablesMaskTile32(CImage32& tile, const CImage8* maskTile, uint8_t uniform,
                                const TColorTable8& red, const TColorTable8& green,
                                const TColorTable8& blue)
{
    mixByMaskTile(tile, maskTile, uniform, TOps32{red, green, blue});
}

void applyColorTableMaskTile16(CImage16& tile, const CImage8* maskTile, uint8_t uniform,
                               const TColorTable16& table)
{
    mixByMaskTile(tile, maskTile, uniform, TOps16{table});
}

void applyColorTableMaskTile8(CImage8& tile, const CImage8* maskTile, uint8_t uniform,
                              const TColorTable8& table)
{
    mixByMaskTile(tile, maskTile, uniform, TOps8{table});
}

// ---- Per-pixel routines

void applyColorTablesOffsetMask64(CImage64& tile, int tileX, int tileY, const CImageTile8* mask,
                                  int offsetX, int offsetY, const TColorTable16& red,
                                  const TColorTable16& green, const TColorTable16& blue)
{
    // processRect takes a null mask to mean no selection and would replace every pixel, so the
    // null case is stopped here and the tile stays as it is. The three functions below follow the
    // same rule.
    if (mask)
        processRect(tile, tileX, tileY, 0, 0, kColorOpTile, kColorOpTile, mask, offsetX, offsetY,
                    TOps64{red, green, blue});
}

void applyColorTablesOffsetMask32(CImage32& tile, int tileX, int tileY, const CImageTile8* mask,
                                  int offsetX, int offsetY, const TColorTable8& red,
                                  const TColorTable8& green, const TColorTable8& blue)
{
    if (mask)
        processRect(tile, tileX, tileY, 0, 0, kColorOpTile, kColorOpTile, mask, offsetX, offsetY,
                    TOps32{red, green, blue});
}

void applyColorTableOffsetMask16(CImage16& tile, int tileX, int tileY, const CImageTile8* mask,
                                 int offsetX, int offsetY, const TColorTable16& table)
{
    if (mask)
        processRect(tile, tileX, tileY, 0, 0, kColorOpTile, kColorOpTile, mask, offsetX, offsetY, TOps16{table});
}

void applyColorTableOffsetMask8(CImage8& tile, int tileX, int tileY, const CImageTile8* mask,
                                int offsetX, int offsetY, const TColorTable8& table)
{
    if (mask)
        processRect(tile, tileX, tileY, 0, 0, kColorOpTile, kColorOpTile, mask, offsetX, offsetY, TOps8{table});
}

} // namespace vemo
