/*
 * Replaces the pixels of a grid of cells with the mean of their cell, colours weighted by alpha,
 * and blends the result with the source where a mask asks for it. A shared template lays out the
 * cells and works through them in bands of cell rows. For each band one parallel pass fills a
 * table of cell values from the source, then a second pass writes the target from that table, tile
 * by tile. Small accumulator structs supply the sums, the mean and the mix of each pixel format,
 * and the public functions only choose among them.
 */
#include "filter/mosaic_filter.h"

#include "core/parallel_items.h"
#include "core/progress.h"
#include "filter/mosaic_avx2.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vemo {

namespace {

// Blends c over s by a (0 to 255), dividing by 255 with shifts and rounding down. For c = 200, s =
// 100, a = 128 the sum is 38300, m is 38301, and (38301 + 149) >> 8 gives 150. The added 1 keeps
// the ends exact: a = 255 returns c and a = 0 returns s.
uint32_t mosaicFilterMix8(uint32_t c, uint32_t s, uint32_t a)
{
    const uint32_t m = c * a + s * (255u - a) + 1u;
    return (m + (m >> 8)) >> 8;
}

// The pixels of a block, rows `stride` apart, one at a time.
template <class Acc, class Pixel>
void addEach(Acc& acc, const Pixel* first, int width, int height, std::ptrdiff_t stride)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            acc.add(first[y * stride + x]);
}

// The cell value and the per-channel mix of each pixel format. A pixel of
// alpha 0 adds nothing to the weighted sums.
struct TMosaic32 {
    using Pixel = uint32_t;
    uint64_t sums[4] = {}; // blue, green and red times alpha; alpha
    // Counts transparent pixels too, since the mean alpha is taken over all pixels added.
    uint64_t n = 0;
    void add(Pixel p) { addFill(p, 1); }
    // Gives the same totals as count calls of add, so a uniform tile costs one step. The 64-bit
    // count also widens al before the colour products.
    void addFill(Pixel p, uint64_t count)
    {
        n += count;
        const uint64_t al = (p >> 24) * count;
        sums[0] += al * (p & 0xFF);
        sums[1] += al * ((p >> 8) & 0xFF);
        sums[2] += al * ((p >> 16) & 0xFF);
        sums[3] += al;
    }
    void addBlock(const Pixel* first, int width, int height, std::ptrdiff_t stride)
    {
        // The vector path knows nothing of n, so n is added here; addEach counts it through add.
        // The block must stay within 128 by 128 pixels, which mosaicCells ensures by cutting at
        // tile borders.
        if (mosaicBlockSums32Avx2(first, width, height, stride, sums))
            n += uint64_t(width) * uint64_t(height);
        else
            addEach(*this, first, width, height, stride);
    }
    Pixel value() const
    {
        const uint64_t a = sums[3];
        // Colours are divided by the alpha sum, so transparent pixels do not darken them: an
        // opaque pixel of red 200 and one of alpha 0 give alpha 255 / 2 = 127 and red 51000 / 255
        // = 200. A cell without alpha would divide by 0 and becomes pixel 0 instead.
        if (a == 0)
            return 0;
        return Pixel(a / n) << 24 | Pixel(sums[2] / a) << 16 | Pixel(sums[1] / a) << 8 | Pixel(sums[0] / a);
    }
    static Pixel mix(Pixel c, Pixel s, uint32_t w)
    {
        Pixel out = 0;
        for (int k = 0; k < 32; k += 8)
            out |= mosaicFilterMix8((c >> k) & 0xFF, (s >> k) & 0xFF, w) << k;
        return out;
    }
};

struct TMosaic64 {
    using Pixel = uint64_t;
    // Each alpha x colour product is below 2^32, so the sums hold up to 2^32 pixels without
    // overflow.
    uint64_t a = 0, r = 0, g = 0, b = 0, n = 0;
    void add(Pixel p) { addFill(p, 1); }
    void addFill(Pixel p, uint64_t count)
    {
        n += count;
        const uint64_t al = (p >> 48) * count;
        a += al;
        r += al * ((p >> 32) & 0xFFFF);
        g += al * ((p >> 16) & 0xFFFF);
        b += al * (p & 0xFFFF);
    }
    void addBlock(const Pixel* first, int width, int height, std::ptrdiff_t stride)
    {
        addEach(*this, first, width, height, stride);
    }
    Pixel value() const
    {
        if (a == 0)
            return 0;
        return Pixel(a / n) << 48 | Pixel(r / a) << 32 | Pixel(g / a) << 16 | Pixel(b / a);
    }
    static Pixel mix(Pixel c, Pixel s, uint32_t w)
    {
        Pixel out = 0;
        for (int k = 0; k < 64; k += 16)
            out |= Pixel(maskMix16(uint32_t(c >> k) & 0xFFFF, uint32_t(s >> k) & 0xFFFF, w)) << k;
        return out;
    }
};

// A plain mean without alpha. value divides by n unchecked, so at least one pixel must have been
// added; mosaicCells skips cells that miss the image before it makes an accumulator. kWide picks
// the 16-bit mix.
template <class P, bool kWide>
struct TMosaicGrey {
    using Pixel = P;
    uint64_t sum = 0, n = 0;
    void add(Pixel p) { addFill(p, 1); }
    void addFill(Pixel p, uint64_t count)
    {
        n += count;
        sum += uint64_t(p) * count;
    }
    void addBlock(const Pixel* first, int width, int height, std::ptrdiff_t stride)
    {
        addEach(*this, first, width, height, stride);
    }
    Pixel value() const { return Pixel(sum / n); }
    static Pixel mix(Pixel c, Pixel s, uint32_t w)
    {
        return kWide ? Pixel(maskMix16(c, s, w)) : Pixel(mosaicFilterMix8(c, s, w));
    }
};

// The cells of one band of cell rows: their values worked out side by side
// (pieces of a cell row), then written side by side tile by tile, so that
// no two tasks ever write into one tile.
template <class Acc, class Grid>
struct TMosaicBand {
    using Pixel = typename Grid::Pixel;
    const TFilterScope* scope = nullptr;
    const Grid* source = nullptr;
    Grid* target = nullptr;
    int cw = 1, ch = 1;
    bool wholeCells = false;
    // 64-bit, because cells may reach past the image, and past the range of int, before they are
    // clipped.
    int64_t x0 = 0, y0 = 0; // the first cell's corner
    int cols = 0;           // cells per row
    int firstRow = 0, rows = 0; // this band's cell rows
    std::vector<Pixel> values;  // rows x cols
    // Stays empty in the other cases, which mosaicWrite reads as 255.
    std::vector<uint8_t> whole; // wholeCells under a mask: 255 when the cell takes its value, else 0
};

// One unit of work for either pass: mosaicCells reads row, col0 and col1, mosaicWrite the pixel
// rectangle. The first four fields are filled by position in mosaic, so their order matters. The
// band must outlive the pass that uses the piece.
template <class Acc, class Grid>
struct TMosaicPiece {
    TMosaicBand<Acc, Grid>* band = nullptr;
    int row = 0;          // cell row inside the band
    int col0 = 0, col1 = 0; // cells
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0; // the pixels a write piece covers
};

// Each piece writes only the entries of its own cells in values and whole, so pieces can run side
// by side without locks.
template <class Acc, class Grid>
void mosaicCells(TMosaicPiece<Acc, Grid>& piece, int)
{
    TMosaicBand<Acc, Grid>& band = *piece.band;
    const Grid& source = *band.source;
    const int64_t top = band.y0 + int64_t(band.firstRow + piece.row) * band.ch, b = top + band.ch;
    const int iy0 = int(std::clamp<int64_t>(top, 0, source.height));
    const int iy1 = int(std::clamp<int64_t>(b, 0, source.height));
    for (int c = piece.col0; c < piece.col1; ++c) {
        const int64_t left = band.x0 + int64_t(c) * band.cw, r = left + band.cw;
        const int ix0 = int(std::clamp<int64_t>(left, 0, source.width));
        const int ix1 = int(std::clamp<int64_t>(r, 0, source.width));
        // A cell wholly outside the image keeps its initial 0. mosaicWrite never looks it up, as
        // it visits only pixels inside the image.
        if (ix0 >= ix1 || iy0 >= iy1)
            continue;
        Acc acc;
        // A tile at a time: the block of its pixels the cell covers, or its
        // uniform value.
        for (int y = iy0; y < iy1;) {
            // The next tile border or the end of the cell, whichever comes first: rows 100 to 300
            // are taken as 100-128, 128-256 and 256-300.
            const int yEnd = std::min(iy1, (y & ~127) + 128);
            for (int x = ix0; x < ix1;) {
                const int xEnd = std::min(ix1, (x & ~127) + 128);
                const size_t cell = source.cellIndex(x >> 7, y >> 7);
                if (const auto* t = source.tileAt(cell)) {
                    // The pitch of a tile counts bytes while the stride counts pixels, hence the
                    // division.
                    acc.addBlock(t->pixelAddress(x & 127, y & 127), xEnd - x, yEnd - y,
                                 std::ptrdiff_t(t->pitch) / std::ptrdiff_t(sizeof(typename Grid::Pixel)));
                } else {
                    acc.addFill(source.fillAt(cell), uint64_t(xEnd - x) * uint64_t(yEnd - y));
                }
                x = xEnd;
            }
            y = yEnd;
        }
        const size_t at = size_t(piece.row) * size_t(band.cols) + size_t(c);
        band.values[at] = acc.value();
        if (band.scope->mask && band.wholeCells) {
            // Positions outside the image count too, as 0 outside the mask.
            // A row of mask values at a time; done once the mean reaches 1.
            const uint64_t enough = uint64_t(band.cw) * uint64_t(band.ch);
            // A 10 by 10 cell needs a sum of 100, so a single mask value of 255 is enough; a 16 by
            // 16 cell needs 256, so it takes more than one.
            uint64_t sum = 0;
            uint8_t values[128];
            for (int64_t y = top; y < b && sum < enough; ++y)
                for (int64_t x = left; x < r; x += 128) {
                    const int n = int(std::min<int64_t>(128, r - x));
                    band.scope->maskRow(int(x), int(y), n, values);
                    for (int k = 0; k < n; ++k)
                        sum += values[k];
                }
            band.whole[at] = sum >= enough ? 255 : 0;
        }
    }
}

// A piece lies within one tile, so x & 127 never wraps inside a run.
template <class Acc, class Grid>
void mosaicWrite(TMosaicPiece<Acc, Grid>& piece, int)
{
    const TMosaicBand<Acc, Grid>& band = *piece.band;
    const TFilterScope& scope = *band.scope;
    const Grid& source = *band.source;
    Grid& target = *band.target;
    for (int y = piece.y0; y < piece.y1; ++y) {
        // The cell row is counted from y0 and then made local to the band: with y0 = 0, ch = 10
        // and firstRow = 20, pixel row 215 is in cell row 21, which is row 1 of values.
        const size_t rowAt = size_t((y - band.y0) / band.ch - band.firstRow) * size_t(band.cols);
        for (int x = piece.x0; x < piece.x1;) {
            const int64_t c = (x - band.x0) / band.cw;
            // The run ends at the right edge of the cell or of the piece, so one value serves all
            // of it.
            const int end = int(std::min<int64_t>(piece.x1, band.x0 + (c + 1) * band.cw));
            const auto value = band.values[rowAt + size_t(c)];
            const int wholeA = band.whole.empty() ? 255 : band.whole[rowAt + size_t(c)];
            if (!scope.mask || (band.wholeCells && wholeA == 255)) {
                // The whole run takes the cell's value; an absent tile
                // keeps to the tile image's own rule.
                auto* t = target.tileAt(target.cellIndex(x >> 7, y >> 7));
                if (t) {
                    auto* line = t->pixelAddress(0, y & 127);
                    for (; x < end; ++x)
                        line[x & 127] = value;
                } else {
                    for (; x < end; ++x)
                        target.setPixel(x, y, value);
                }
                continue;
            }
            uint8_t values[128];
            while (x < end) {
                const int n = std::min(end - x, 128);
                if (!band.wholeCells)
                    scope.maskRow(x, y, n, values);
                for (int k = 0; k < n; ++k, ++x) {
                    // With wholeCells only cells whose wholeA is 0 get here, so their pixels are
                    // mixed with weight 0; the 8-bit mix then returns the source pixel exactly.
                    const int a = band.wholeCells ? wholeA : values[k];
                    const auto src = source.getPixel(x, y);
                    target.setPixel(x, y, a == 255 ? value : Acc::mix(value, src, uint32_t(a)));
                }
            }
        }
    }
}

template <class Acc, class Grid>
void mosaic(const TFilterScope& scope, const Grid& source, Grid& target, int cw, int ch,
            bool wholeCells)
{
    // A cell size of 0 would divide by zero below, and both images are addressed with the same
    // coordinates. The target is left untouched in these cases.
    if (cw < 1 || ch < 1 || source.width != target.width || source.height != target.height)
        return;
    using Band = TMosaicBand<Acc, Grid>;
    using Piece = TMosaicPiece<Acc, Grid>;
    const TRect& w = scope.workRect;
    // The cells that meet the work rectangle and one more row and column.
    const int64_t y0 = int64_t(w.y / ch) * ch;
    const int64_t yEnd = int64_t(w.y) + w.height + ch;
    const int64_t x0 = int64_t(w.x / cw) * cw;
    const int64_t xEnd = int64_t(w.x) + w.width + cw;
    // With w.x = 25, w.width = 30 and cw = 10, x0 is 20 and xEnd is 65, so cols is (45 + 9) / 10 =
    // 5, the cells from 20 to 70. A negative w.x is rounded towards zero, which drops only cells
    // left of the image.
    const int64_t cols = std::max<int64_t>(1, (xEnd - x0 + cw - 1) / cw);
    const int64_t rows = yEnd > y0 ? (yEnd - y0 + ch - 1) / ch : 0;
    // Pixels the cells cover inside the image.
    const int px0 = int(std::clamp<int64_t>(x0, 0, source.width));
    const int px1 = int(std::clamp<int64_t>(x0 + cols * cw, 0, source.width));
    // The limit on cols keeps int(cols) and the sum c + kPieceCells within int.
    if (px0 >= px1 || rows <= 0 || cols > int64_t(1) << 30)
        return;
    // Bands of as many cell rows as keep about a million cell values, at
    // least 256 pixel rows: each band costs two waits for the slowest
    // task. Pieces of at most 32 cells.
    constexpr int64_t kBandCells = int64_t(1) << 20;
    // With 401 columns of cells 10 high, 1048576 / 401 allows 2614 rows. With 100000 columns of
    // cells 1 high it allows only 10, which the second bound raises to 256.
    const int bandRows = int(std::min<int64_t>(rows, std::max<int64_t>(kBandCells / cols, std::max(1, 256 / ch))));
    constexpr int kPieceCells = 32;
    for (int64_t first = 0; first < rows; first += bandRows) {
        Band band;
        band.scope = &scope;
        band.source = &source;
        band.target = &target;
        band.cw = cw;
        band.ch = ch;
        band.wholeCells = wholeCells;
        band.x0 = x0;
        band.y0 = y0;
        band.cols = int(cols);
        band.firstRow = int(first);
        band.rows = int(std::min<int64_t>(bandRows, rows - first));
        band.values.assign(size_t(band.rows) * size_t(band.cols), 0);
        if (scope.mask && wholeCells)
            band.whole.assign(band.values.size(), 0);
        std::vector<Piece> pieces;
        for (int r = 0; r < band.rows; ++r)
            for (int c = 0; c < band.cols; c += kPieceCells)
                pieces.push_back({&band, r, c, std::min(band.cols, c + kPieceCells)});
        // This pass must be complete before the write pass, which reads any cell value its tile
        // meets, and before pieces is cleared for reuse.
        parallelForEachBatched<Piece, &mosaicCells<Acc, Grid>>(pieces, 0);
        const int py0 = int(std::clamp<int64_t>(y0 + first * ch, 0, source.height));
        const int py1 = int(std::clamp<int64_t>(y0 + (first + band.rows) * ch, 0, source.height));
        pieces.clear();
        // Starting at the tile border at or before py0 gives each piece exactly one tile; the
        // clipping below then cuts it to the pixels of this band.
        for (int ty = py0 & ~127; ty < py1; ty += 128)
            for (int tx = px0 & ~127; tx < px1; tx += 128) {
                Piece piece;
                piece.band = &band;
                piece.x0 = std::max(tx, px0);
                piece.x1 = std::min(tx + 128, px1);
                piece.y0 = std::max(ty, py0);
                piece.y1 = std::min(ty + 128, py1);
                pieces.push_back(piece);
            }
        // Bands end on cell rows, not on tile borders, so the next band may write into the same
        // tiles. Its writes must not begin before these are done.
        parallelForEachBatched<Piece, &mosaicWrite<Acc, Grid>>(pieces, 0);
        (void)reportProgressRange(scope.progress, double(first), 0.0, double(rows));
    }
}

} // namespace

void mosaicTile64(const TFilterScope& scope, const CImageTile64& source, CImageTile64& target,
                  int cellWidth, int cellHeight, bool wholeCells)
{
    // Only the accumulator is named, the image type being deduced; its Pixel must match the pixel
    // type of the image, as blocks are passed to it by pointer.
    mosaic<TMosaic64>(scope, source, target, cellWidth, cellHeight, wholeCells);
}

void mosaicTile32(const TFilterScope& scope, const CImageTile32& source, CImageTile32& target,
                  int cellWidth, int cellHeight, bool wholeCells)
{
    mosaic<TMosaic32>(scope, source, target, cellWidth, cellHeight, wholeCells);
}

void mosaicTile16(const TFilterScope& scope, const CImageTile16& source, CImageTile16& target,
                  int cellWidth, int cellHeight, bool wholeCells)
{
    // Here true selects maskMix16 for the grey mix; the 8-bit form below passes false and gets
    // mosaicFilterMix8.
    mosaic<TMosaicGrey<uint16_t, true>>(scope, source, target, cellWidth, cellHeight, wholeCells);
}

void mosaicTile8(const TFilterScope& scope, const CImageTile8& source, CImageTile8& target,
                 int cellWidth, int cellHeight, bool wholeCells)
{
    mosaic<TMosaicGrey<uint8_t, false>>(scope, source, target, cellWidth, cellHeight, wholeCells);
}

} // namespace vemo
