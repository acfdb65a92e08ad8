#include "filter/closed_region.h"

#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "blend/pixel_color.h"
#include "core/parallel_for.h"
#include "draw/flood_fill.h"
#include "filter/mask_morphology.h"
#include "image/tile_rows.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>
#include <vector>

namespace vemo {

namespace {

constexpr int kTile = CImageTile8::kTileSize;

// One tile row of the barrier. Rows go to the parallel-for: each writes
// only the tiles of its own row, and the reference is only read.
template <class T, class Differs>
struct TMismatchJob {
    using Pixel = typename CImageTile<T, 128>::Pixel;
    const CImageTile<T, 128>* ref = nullptr;
    CImageTile8* barrier = nullptr;
    Pixel seed = 0;
    const Differs* differs = nullptr;

    void markRow(int r) const
    {
        const CImageTile<T, 128>& im = *ref;
        for (int c = 0; c < barrier->cols; ++c) {
            const T* tile = im.tile(c, r);
            if (!tile) {
                if ((*differs)(im.fillValue(c, r), seed))
                    barrier->setTileUniform(c, r, 255);
                continue;
            }
            CImage8* out = barrier->getOrCreateTile(c, r);
            if (!out)
                continue; // no memory: the tile stays as it was
            // Pixels of the tile past the reference's edge read as its
            // default value.
            const int wIn = std::min(kTile, im.width - c * kTile);
            const int hIn = std::min(kTile, im.height - r * kTile);
            const bool outsideDiffers = (*differs)(im.defaultFill, seed);
            for (int ty = 0; ty < kTile; ++ty) {
                uint8_t* row = out->getLine(0, ty);
                const int inRow = ty < hIn ? wIn : 0;
                if constexpr (std::is_same_v<T, CImage1>) {
                    for (int tx = 0; tx < inRow; ++tx)
                        if ((*differs)(Pixel(tile->getPixel(tx, ty)), seed))
                            row[tx] = 255;
                } else {
                    const Pixel* in = tile->getLine(0, ty);
                    for (int tx = 0; tx < inRow; ++tx)
                        if (in[tx] != seed && (*differs)(in[tx], seed))
                            row[tx] = 255;
                }
                if (outsideDiffers)
                    for (int tx = inRow; tx < kTile; ++tx)
                        row[tx] = 255;
            }
        }
    }
};

template <class Job>
struct TMismatchRow {
    const Job* job = nullptr;
    int row = 0;
};

template <class Job>
void mismatchRowWorker(void* param)
{
    const auto* item =
        static_cast<const TMismatchRow<Job>*>(static_cast<TParallelFuncParam*>(param)->item);
    item->job->markRow(item->row);
}

template <class T, class Differs>
void markMismatch(const CImageTile<T, 128>& ref, CImageTile8& barrier, int x, int y,
                  Differs differs)
{
    using Job = TMismatchJob<T, Differs>;
    using Pixel = typename Job::Pixel;
    const bool inside = x >= 0 && y >= 0 && x < ref.width && y < ref.height;
    Job job;
    job.ref = &ref;
    job.barrier = &barrier;
    job.seed = inside ? Pixel(ref.getPixel(x, y)) : Pixel(0);
    job.differs = &differs;
    std::vector<TMismatchRow<Job>> rows;
    for (int r = 0; r < barrier.rows; ++r)
        rows.push_back({&job, r});
    std::vector<void*> items;
    for (TMismatchRow<Job>& row : rows)
        items.push_back(&row);
    TParallelJob parallel(mismatchRowWorker<Job>);
    parallelFor(&parallel, items);
}

uint32_t readColour32(uint32_t c) { return alpha32(c) == 0 ? 0 : c; }
uint64_t readColour64(uint64_t c) { return alpha64(c) == 0 ? 0 : c; }

TBlendParam8 maskParam(TBlendOp op)
{
    TBlendParam8 p;
    p.op = op;
    p.opacity = 255;
    p.color = 255;
    return p;
}

bool sameSize(const CImageTile8& a, const CImageTile8& b)
{
    return a.width == b.width && a.height == b.height;
}

} // namespace

void markSeedMismatch1(const CImageTile1& ref, CImageTile8& barrier, int x, int y)
{
    markMismatch(ref, barrier, x, y, [](uint8_t v, uint8_t s) { return (v & 1) != (s & 1); });
}

void markSeedMismatch8(const CImageTile8& ref, CImageTile8& barrier, int x, int y, int tolerance)
{
    const int t = std::max(tolerance, 0);
    markMismatch(ref, barrier, x, y, [t](uint8_t v, uint8_t s) { return std::abs(v - s) > t; });
}

void markSeedMismatch16(const CImageTile16& ref, CImageTile8& barrier, int x, int y,
                        int tolerance)
{
    const int t = 256 * std::max(tolerance, 0);
    markMismatch(ref, barrier, x, y, [t](uint16_t v, uint16_t s) { return std::abs(v - s) > t; });
}

void markSeedMismatch32(const CImageTile32& ref, CImageTile8& barrier, int x, int y,
                        int tolerance)
{
    const int t = std::max(tolerance, 0);
    markMismatch(ref, barrier, x, y, [t](uint32_t v, uint32_t s) {
        return colorOutsideTolerance(readColour32(v), readColour32(s), t);
    });
}

void markSeedMismatch64(const CImageTile64& ref, CImageTile8& barrier, int x, int y,
                        int tolerance)
{
    const int t = std::max(tolerance, 0);
    markMismatch(ref, barrier, x, y, [t](uint64_t v, uint64_t s) {
        return colorOutsideTolerance64(readColour64(v), readColour64(s), t);
    });
}

bool buildBankMask(const CImageTile8& barrier, CImageTile8& firstRegion, CImageTile8& bank,
                   int radius)
{
    // Only the barrier's tiles near the first region are copied: the first
    // region is mostly small, and copying the whole barrier cost more than
    // the rest of the bank.
    if (!bank.resize(barrier.width, barrier.height) || !sameSize(bank, barrier)
        || !sameSize(firstRegion, barrier))
        return false;
    bank.clear();
    for (int r = 0; r < bank.rows; ++r)
        for (int c = 0; c < bank.cols; ++c) {
            bool near = false;
            for (int dr = -1; dr <= 1 && !near; ++dr)
                for (int dc = -1; dc <= 1 && !near; ++dc) {
                    const int nc = c + dc, nr = r + dr;
                    near = nc >= 0 && nr >= 0 && nc < bank.cols && nr < bank.rows
                           && firstRegion.hasContentAt(size_t(nr) * size_t(bank.cols)
                                                       + size_t(nc));
                }
            if (!near)
                continue;
            if (!barrier.tile(c, r)) {
                bank.setTileUniform(c, r, barrier.fillValue(c, r));
                continue;
            }
            const TRect cell(c * kTile, r * kTile, kTile, kTile);
            (void)blitFromRect(bank, maskParam(kBlendOr), cell.x, cell.y, barrier, cell);
        }
    firstRegion.clear();
    bank.compact();
    if (!extendMaskTile8(bank, radius, nullptr))
        return false;
    bank.compact();
    if (!erodeMask(bank, radius, nullptr))
        return false;
    // Only where the bank holds anything can the subtraction change it.
    const TRect used = bank.tileBounds();
    (void)blitFromRect(bank, maskParam(kBlendSub), used.x, used.y, barrier, used);
    bank.compact();
    return true;
}

bool prepareGapClosing(int x, int y, const CImageTile8& barrier, CImageTile8& allowed,
                       CImageTile8& bank, int g)
{
    if (g < 1)
        return false;
    // Grown straight from the barrier, which spares a copy of it.
    if (!morphMask8(barrier, allowed, squareMaskElement(g), true, TMaskEdge::kEdgeIgnored,
                    nullptr))
        return false;
    allowed.compact();
    if (!erodeMask(allowed, g - 1, nullptr))
        return false;
    CImageTile8 first;
    if (!first.resize(barrier.width, barrier.height) || !sameSize(first, barrier))
        return false;
    if (x >= 0 && y >= 0 && x < barrier.width && y < barrier.height
        && !floodFillTile8(allowed, first, x, y, 255, 1, nullptr, nullptr))
        return false;
    const TRect reached = first.tileBounds();
    (void)blitFromRect(allowed, maskParam(kBlendOr), reached.x, reached.y, first, reached);
    allowed.compact();
    if (!erodeMask(allowed, 1, nullptr))
        return false;
    return buildBankMask(barrier, first, bank, 2);
}

bool floodFillClosingGaps(int x, int y, const TRect* limit, CImageTile8& barrier,
                          CImageTile8& region, int g)
{
    if (g < 1 || x < 0 || y < 0 || x >= barrier.width || y >= barrier.height)
        return false;
    CImageTile8 allowed, bank;
    bool found = prepareGapClosing(x, y, barrier, allowed, bank, g);
    TFloodFillStats stats;
    found = found && floodFillMultiRef(barrier, region, bank, allowed, x, y, 255, limit, &stats);
    barrier.clear();
    return found;
}

bool closedRegionImage32(const CImageTile32& ref, int x, int y, CImageTile8& region,
                         int tolerance, int g)
{
    CImageTile8 barrier;
    if (!barrier.resize(ref.width, ref.height) || !region.resize(ref.width, ref.height))
        return false;
    markSeedMismatch32(ref, barrier, x, y, tolerance);
    return floodFillClosingGaps(x, y, nullptr, barrier, region, g);
}

bool closedRegionImage1(const CImageTile1& ref, int x, int y, CImageTile8& region, int g)
{
    CImageTile8 barrier;
    if (!barrier.resize(ref.width, ref.height) || !region.resize(ref.width, ref.height))
        return false;
    markSeedMismatch1(ref, barrier, x, y);
    return floodFillClosingGaps(x, y, nullptr, barrier, region, g);
}

} // namespace vemo
