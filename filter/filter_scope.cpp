/*
 * Decides which part of an image a filter may change and blends the filtered pixels back through
 * the selection. The setup calls keep the selection as a mask only when it can limit something,
 * and derive the work rectangle from its occupied tiles. A masked copy clamps that rectangle,
 * makes one task per destination tile and asks maskUniformOver whether the tile can be skipped,
 * copied outright or needs the mask row by row. Partly selected pixels go through the mix of their
 * pixel type, which filters can also call directly. Coordinates are image coordinates until the
 * mask offsets are added, and those sums are made in 64 bits.
 */
#include "filter/filter_scope.h"

#include "core/parallel_items.h"
#include "image/tile_rows.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vemo {

namespace {

// The comparison happens in 64 bits, so the cast is reached only by values already between two int
// bounds. Expects low <= high.
int clampInt64(int64_t v, int low, int high)
{
    return v < low ? low : (v > high ? high : int(v));
}

// The union of the 128 by 128 squares of the tiles that hold pixels or a
// non-zero fill value (a tile with pixels counts even when they are all 0),
// cut to the mask.
TRect selectionTileUnion(const CImageTile8& selection)
{
    TRect u;
    for (int r = 0; r < selection.rows; ++r)
        for (int c = 0; c < selection.cols; ++c) {
            const size_t i = size_t(r) * size_t(selection.cols) + size_t(c);
            if (selection.tileAt(i) || selection.fillAt(i) != 0)
                u.unite(TRect(c * 128, r * 128, 128, 128));
        }
    // Tiles at the right and bottom may stick out: in a selection 200 wide, column 1 spans 128 to
    // 256 and is cut back to 200.
    return intersectRects(u, TRect(selection.width, selection.height));
}

// Divides by 255 with shifts alone. For s 200, d 100 and m 128, t is 38301, t >> 8 is 149, and
// (38301 + 149) >> 8 gives 150. Equal inputs come out unchanged.
template <class Pixel>
Pixel mixChannel8(Pixel s, Pixel d, uint32_t m)
{
    const uint32_t t = uint32_t(s) * m + uint32_t(d) * (255u - m) + 1u;
    return Pixel((t + (t >> 8)) >> 8);
}

uint32_t mixChannel16(uint32_t s, uint32_t d, uint32_t m)
{
    // Adding 127 rounds to the nearest value: s 1000, d 0 and m 128 give 128127 / 255 = 502, where
    // the exact quotient is 501.96.
    return uint32_t((uint64_t(s) * m + uint64_t(d) * (255u - m) + 127u) / 255u);
}

// One destination tile's share of a masked copy.
template <class T, class Mix>
struct TMaskedCopyCell {
    // The pointers borrow maskedCopy's arguments, its local mix among them, so a cell must not
    // outlive that call.
    const TFilterScope* scope = nullptr;
    CImageTile<T, 128>* dst = nullptr;
    const CImageTile<T, 128>* src = nullptr;
    const Mix* mix = nullptr;
    // Tile column and row, the same in both images.
    int c = 0, r = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // the clamped work rectangle
};

// The pixels of one destination tile, as setPixel would write them one by
// one: an absent tile is made only for a value other than its fill value,
// and when it cannot be had its pixels are dropped.
template <class T, class Mix>
void maskedCopyCell(TMaskedCopyCell<T, Mix>& cell, int)
{
    using Image = CImageTile<T, 128>;
    using Traits = tile_detail::TTileTraits<T>;
    constexpr int kSide = Image::kTileSize;
    Image& dst = *cell.dst;
    const Image& src = *cell.src;
    // This tile's share of the work rectangle. Columns 100 to 300 are split into 100 to 128 for
    // tile 0, 128 to 256 for tile 1 and 256 to 300 for tile 2, so no two tasks write the same
    // pixel.
    const int tx0 = std::max(cell.x0, cell.c * kSide), ty0 = std::max(cell.y0, cell.r * kSide);
    const int tx1 = std::min({cell.x1, cell.c * kSide + kSide, dst.width});
    const int ty1 = std::min({cell.y1, cell.r * kSide + kSide, dst.height});
    if (tx0 >= tx1 || ty0 >= ty1)
        return;
    // One answer for the whole share: 0 leaves the destination tile untouched, 255 means a plain
    // copy, and -1 sends the loop below to the mask for each row.
    const int uniform = cell.scope->maskUniformOver(tx0, ty0, tx1 - tx0, ty1 - ty0);
    if (uniform == 0)
        return;
    // The source's tile at the same place: both grids start at the origin
    // and the rectangle lies inside the source.
    const T* from = src.tile(cell.c, cell.r);
    const auto fromFill = src.fillValue(cell.c, cell.r);
    T* to = dst.tile(cell.c, cell.r);
    const auto toFill = dst.fillValue(cell.c, cell.r);
    bool noTile = false;
    uint8_t m[kSide];
    // Prefilled as fully selected, because maskRow is not called when the answer was 255.
    std::memset(m, 255, sizeof m);
    for (int y = ty0; y < ty1; ++y) {
        if (uniform < 0)
            cell.scope->maskRow(tx0, y, tx1 - tx0, m);
        for (int x = tx0; x < tx1; ++x) {
            const uint32_t mv = m[x - tx0];
            if (mv == 0)
                continue;
            // Position inside the tile; the mask works because the side is a power of two.
            const int lx = x & (kSide - 1), ly = y & (kSide - 1);
            const auto s = from ? Traits::read(*from, lx, ly) : fromFill;
            // Full selection takes the source value directly, so the mix sees only weights from 1
            // to 254. An absent destination tile is mixed against its fill value.
            const auto v =
                mv == 255 ? s : (*cell.mix)(s, to ? Traits::read(*to, lx, ly) : toFill, mv);
            if (!to) {
                if (v == toFill || noTile)
                    continue;
                to = dst.getOrCreateTile(cell.c, cell.r);
                if (!to) {
                    // Remembers the failure, so creation is tried once per task and not again for
                    // each remaining pixel.
                    noTile = true;
                    continue;
                }
            }
            Traits::setPixel(*to, lx, ly, v);
        }
    }
}

// The masked copy over any pixel type; mix(s, d, m) gives the value for a
// partial selection. Each destination tile is its own task: the tiles'
// pixels are independent, and a large blur's write-back through a soft
// selection was a serial pixel-by-pixel pass as long as the blur.
template <class T, class Mix>
void maskedCopy(const TFilterScope& scope, CImageTile<T, 128>& dst, const CImageTile<T, 128>& src,
                Mix mix)
{
    int x0, y0, x1, y1;
    // Clamped to the source here; the limits of the destination are applied to the tile range
    // below and again in each cell.
    if (!scope.clampedWorkRect(src.width, src.height, x0, y0, x1, y1))
        return;
    using Cell = TMaskedCopyCell<T, Mix>;
    std::vector<Cell> cells;
    // The last tile is the one holding the last pixel, x1 - 1: a right bound of 256 ends at column
    // 1, not 2. The clamped rectangle is not empty, so x1 - 1 cannot be negative.
    const int c1 = std::min((x1 - 1) >> 7, dst.cols - 1),
              r1 = std::min((y1 - 1) >> 7, dst.rows - 1);
    for (int r = y0 >> 7; r <= r1; ++r)
        for (int c = x0 >> 7; c <= c1; ++c)
            cells.push_back(Cell{&scope, &dst, &src, &mix, c, r, x0, y0, x1, y1});
    parallelForEachPulled<Cell, &maskedCopyCell<T, Mix>>(cells, 0, cells.size());
}

} // namespace

bool isSelectionUnrestricted(const CImageTile8* selection)
{
    if (!selection || selection->tileCount == 0)
        return true;
    const uint8_t first = selection->fillAt(0);
    // A uniform fill such as 128 still weights each pixel, so it has to remain a mask.
    if (first != 0 && first != 255)
        return false;
    // Any tile with pixels counts as a limit without a look at its contents, even if all of them
    // are 255.
    for (size_t i = 0; i < selection->tileCount; ++i)
        if (selection->tileAt(i) || selection->fillAt(i) != first)
            return false;
    return true;
}

// Expects a fresh scope: an unrestricted selection does not clear the mask, so one left from
// earlier use would stay in force.
void TFilterScope::setupFor(int width, int height, int offsetX, int offsetY,
                            const CImageTile8* selection, TProgressFunc progressFunc)
{
    progress = progressFunc;
    maskOffsetX = offsetX;
    maskOffsetY = offsetY;
    // A selection of fill values alone still limits the filter when the
    // values differ: a rectangle on the tile grid is compacted into exactly
    // that.
    if (!isSelectionUnrestricted(selection))
        mask = selection;
    workRect.setSize(width, height);
    if (!mask)
        return;
    TRect r = selectionTileUnion(*mask);
    // From mask to image coordinates. With the image at (100, 0) on the selection, a tile starting
    // at mask x 128 starts at image x 28. The result may reach past the image, which is why users
    // go through clampedWorkRect.
    r.translate(-offsetX, -offsetY);
    workRect = r;
}

void TFilterScope::setupTile32(const CImageTile32& target, int offsetX, int offsetY,
                               const CImageTile8* selection, TProgressFunc progressFunc)
{
    setupFor(target.width, target.height, offsetX, offsetY, selection, progressFunc);
}

void TFilterScope::setupTile64(const CImageTile64& target, int offsetX, int offsetY,
                               const CImageTile8* selection, TProgressFunc progressFunc)
{
    setupFor(target.width, target.height, offsetX, offsetY, selection, progressFunc);
}

void TFilterScope::setupTile16(const CImageTile16& target, int offsetX, int offsetY,
                               const CImageTile8* selection, TProgressFunc progressFunc)
{
    setupFor(target.width, target.height, offsetX, offsetY, selection, progressFunc);
}

void TFilterScope::setupTile8(const CImageTile8& target, int offsetX, int offsetY,
                              const CImageTile8* selection, TProgressFunc progressFunc)
{
    setupFor(target.width, target.height, offsetX, offsetY, selection, progressFunc);
}

void TFilterScope::intersectWorkRect(const TRect& rect)
{
    workRect = intersectRects(workRect, rect);
}

// A negative size counts as 0, and the far edges are taken in 64 bits so that x + width cannot
// overflow. A rectangle from -20 to 80 on a width of 50 becomes 0 to 50; one from -200 to -100
// collapses to 0 and 0 and returns false. The four bounds are set in either case.
bool TFilterScope::clampedWorkRect(int width, int height, int& x0, int& y0, int& x1,
                                   int& y1) const
{
    const int w = std::max(width, 0), h = std::max(height, 0);
    x0 = clampInt64(workRect.x, 0, w);
    x1 = clampInt64(workRect.right64(), 0, w);
    y0 = clampInt64(workRect.y, 0, h);
    y1 = clampInt64(workRect.bottom64(), 0, h);
    return x0 < x1 && y0 < y1;
}

int TFilterScope::maskValueAt(int x, int y) const
{
    if (!mask)
        return 255;
    // Summed in 64 bits, since pixel plus offset may leave int; after the range test the casts
    // lose nothing.
    const int64_t mx = int64_t(x) + maskOffsetX, my = int64_t(y) + maskOffsetY;
    if (mx < 0 || my < 0 || mx >= mask->width || my >= mask->height)
        return 0;
    return mask->getPixel(int(mx), int(my));
}

void TFilterScope::maskRow(int x, int y, int n, uint8_t* out) const
{
    if (n <= 0)
        return;
    if (!mask) {
        std::memset(out, 255, size_t(n));
        return;
    }
    const int64_t mx = int64_t(x) + maskOffsetX, my = int64_t(y) + maskOffsetY;
    // Wholly outside the mask (also where the offset would leave int) reads 0.
    if (my < 0 || my >= mask->height || mx >= mask->width || mx + n <= 0) {
        std::memset(out, 0, size_t(n));
        return;
    }
    // The row may still hang over the left or right edge. The test above leaves mx above -n and
    // below the mask's width, so it fits an int.
    readPixelsAsGetPixel(*mask, int(mx), int(my), n, out);
}

// Cuts the rectangle along the mask's tiles and stops at the first piece that settles the answer.
// An even but partial value such as 128 also returns -1, because callers can take a shortcut only
// for 0 and 255.
int TFilterScope::maskUniformOver(int x, int y, int w, int h) const
{
    if (!mask)
        return 255;
    if (w <= 0 || h <= 0)
        return 0;
    const int64_t x0 = int64_t(x) + maskOffsetX, y0 = int64_t(y) + maskOffsetY;
    const int64_t x1 = x0 + w, y1 = y0 + h;
    const int64_t cx0 = std::max<int64_t>(x0, 0), cy0 = std::max<int64_t>(y0, 0);
    const int64_t cx1 = std::min<int64_t>(x1, mask->width),
                  cy1 = std::min<int64_t>(y1, mask->height);
    // Outside the mask reads 0, so a rectangle reaching out of it is at
    // most uniformly unselected.
    const bool inside = cx0 == x0 && cy0 == y0 && cx1 == x1 && cy1 == y1;
    if (cx0 >= cx1 || cy0 >= cy1)
        return 0;
    // -1 stands for no piece seen yet, so the first piece sets the value that the others must
    // match.
    int seen = -1;
    // Steps to the next tile boundary: 100 goes to 128, and 128 to 256.
    for (int64_t ty = cy0; ty < cy1; ty = (ty | 127) + 1)
        for (int64_t tx = cx0; tx < cx1; tx = (tx | 127) + 1) {
            const int c = int(tx >> 7), r = int(ty >> 7);
            const int64_t ex = std::min<int64_t>(cx1, (tx | 127) + 1);
            const int64_t ey = std::min<int64_t>(cy1, (ty | 127) + 1);
            int v;
            if (const CImage8* t = mask->tile(c, r)) {
                const uint8_t* first = t->pixelAddressUnchecked(int(tx & 127), int(ty & 127));
                v = *first;
                if (v != 0 && v != 255)
                    return -1;
                // A reference row filled with the first pixel's value; a piece is at most 128
                // pixels wide, so one memcmp per row checks it.
                uint8_t ref[128];
                std::memset(ref, v, sizeof ref);
                for (int64_t yy = ty; yy < ey; ++yy)
                    if (std::memcmp(t->pixelAddressUnchecked(int(tx & 127), int(yy & 127)), ref,
                                    size_t(ex - tx))
                        != 0)
                        return -1;
            } else {
                v = mask->fillValue(c, r);
            }
            if ((v != 0 && v != 255) || (seen >= 0 && v != seen))
                return -1;
            seen = v;
        }
    // The part outside the mask reads 0, so only an unselected inside keeps the whole uniform; 255
    // inside would be a mixture.
    if (!inside && seen != 0)
        return -1;
    return seen;
}

// A rectangle at x 100 with width 200 touches columns 0 to 2; this gives first column 0 and a
// count of 327 / 128 + 2 = 4. The spare column covers the case where both ends cut through tiles.
void filterTileRange(const TRect& rect, int& firstColumn, int& firstRow, int& columnCount,
                     int& rowCount)
{
    firstColumn = rect.x / 128;
    firstRow = rect.y / 128;
    columnCount = int((int64_t(rect.width) + 127) / 128 + 2);
    rowCount = int((int64_t(rect.height) + 127) / 128 + 2);
}

uint8_t maskMix8(uint32_t s, uint32_t d, uint32_t m)
{
    return mixChannel8<uint8_t>(uint8_t(s), uint8_t(d), m);
}

uint16_t maskMix16(uint32_t s, uint32_t d, uint32_t m)
{
    return uint16_t(mixChannel16(s & 0xFFFFu, d & 0xFFFFu, m));
}

// Alpha is the top byte. Its old value da decides about colour: under a transparent destination
// pixel the colour is taken whole from the source instead of being blended with a colour nobody
// saw. So s 0xFFFF0000 over d 0 with m 128 gives 0x80FF0000, half the alpha but full red.
uint32_t maskMix32(uint32_t s, uint32_t d, uint32_t m)
{
    const uint32_t da = d >> 24;
    uint32_t out = uint32_t(mixChannel8<uint32_t>(s >> 24, da, m)) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t sc = (s >> shift) & 0xFFu, dc = (d >> shift) & 0xFFu;
        const uint32_t c = (da == 0 || sc == dc) ? sc : mixChannel8<uint32_t>(sc, dc, m);
        out |= (c & 0xFFu) << shift;
    }
    return out;
}

// The same scheme with alpha in bits 48 to 63: s 0xFFFFFFFF00000000 over d 0 with m 128 gives
// 0x8080FFFF00000000.
uint64_t maskMix64(uint64_t s, uint64_t d, uint32_t m)
{
    const uint32_t da = uint32_t(d >> 48);
    uint64_t out = uint64_t(mixChannel16(uint32_t(s >> 48), da, m)) << 48;
    for (int shift = 0; shift < 48; shift += 16) {
        const uint32_t sc = uint32_t(s >> shift) & 0xFFFFu, dc = uint32_t(d >> shift) & 0xFFFFu;
        const uint32_t c = (da == 0 || sc == dc) ? sc : mixChannel16(sc, dc, m);
        out |= uint64_t(c & 0xFFFFu) << shift;
    }
    return out;
}

// The four entries differ only in pixel type and mix; the lambda fits the mix to the types that
// maskedCopyCell passes.
void maskedCopyTile8(const TFilterScope& scope, CImageTile8& dst, const CImageTile8& src)
{
    maskedCopy(scope, dst, src, [](uint8_t s, uint8_t d, uint32_t m) { return maskMix8(s, d, m); });
}

void maskedCopyTile16(const TFilterScope& scope, CImageTile16& dst, const CImageTile16& src)
{
    maskedCopy(scope, dst, src,
               [](uint16_t s, uint16_t d, uint32_t m) { return maskMix16(s, d, m); });
}

void maskedCopyTile32(const TFilterScope& scope, CImageTile32& dst, const CImageTile32& src)
{
    maskedCopy(scope, dst, src,
               [](uint32_t s, uint32_t d, uint32_t m) { return maskMix32(s, d, m); });
}

void maskedCopyTile64(const TFilterScope& scope, CImageTile64& dst, const CImageTile64& src)
{
    maskedCopy(scope, dst, src,
               [](uint64_t s, uint64_t d, uint32_t m) { return maskMix64(s, d, m); });
}

} // namespace vemo
