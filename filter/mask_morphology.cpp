#include "filter/mask_morphology.h"

#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "core/parallel_for.h"
#include "core/rect.h"
#include "image/tile_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vemo {

namespace {

constexpr int kMaskMorphologyTile = CImageTile8::kTileSize;

template <bool kGrow>
inline uint8_t pick(uint8_t a, uint8_t b)
{
    return kGrow ? std::max(a, b) : std::min(a, b);
}

// out[j] = the extreme of a[j] and b[j] for j < n, sixteen at a time where
// the processor has the byte instructions; out may be a or b.
template <bool kGrow>
inline void pickSpan(const uint8_t* a, const uint8_t* b, size_t n, uint8_t* out)
{
    size_t j = 0;
#ifdef __SSE2__
    for (; j + 16 <= n; j += 16) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + j));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + j));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j),
                         kGrow ? _mm_max_epu8(va, vb) : _mm_min_epu8(va, vb));
    }
#endif
    for (; j < n; ++j)
        out[j] = pick<kGrow>(a[j], b[j]);
}

// out[i] = the extreme of p[i .. i + 2w] for i < n (p holds n + 2w values;
// g holds as many). Windows of doubling length are built a whole span at
// a time, and two overlapping ones of the largest length not past 2w + 1
// cover each window: log2(2w + 1) vector passes, where running extremes
// along the row would carry a dependency from one value to the next. h is
// not used.
template <bool kGrow>
void slideRow(const uint8_t* p, int n, int w, uint8_t* g, uint8_t* /*h*/, uint8_t* out)
{
    const size_t length = size_t(n) + 2 * size_t(w), window = 2 * size_t(w) + 1;
    if (w == 0) {
        std::memcpy(out, p, size_t(n));
        return;
    }
    std::memcpy(g, p, length);
    size_t span = 1; // g[i] holds the extreme of p[i .. i + span - 1]
    for (; 2 * span <= window; span *= 2)
        // In place: each step reads only values ahead of those it has written.
        pickSpan<kGrow>(g, g + span, length - span, g);
    pickSpan<kGrow>(g, g + (window - span), size_t(n), out);
}

// Up to this half width a window of rows is taken straight from its 2w + 1
// rows: fewer passes over the bytes than the running extremes.
constexpr int kDirectHalfWidth = 3;

// The same down the columns of rows of n values: out row r (of m) is the
// extreme of rows r .. r + 2w, row i starting at rows + i * stride. g and h
// hold m + 2w rows of n values.
template <bool kGrow>
void slideRows(const uint8_t* rows, size_t stride, int m, int w, int n, uint8_t* g, uint8_t* h,
               uint8_t* out)
{
    const size_t sn = size_t(n);
    if (w <= kDirectHalfWidth) {
        for (int r = 0; r < m; ++r) {
            uint8_t* o = out + size_t(r) * sn;
            std::memcpy(o, rows + size_t(r) * stride, sn);
            for (int k = 1; k <= 2 * w; ++k)
                pickSpan<kGrow>(o, rows + size_t(r + k) * stride, sn, o);
        }
        return;
    }
    const int k = 2 * w + 1, length = m + 2 * w;
    for (int i = 0; i < length; ++i) {
        const uint8_t* p = rows + size_t(i) * stride;
        uint8_t* gi = g + size_t(i) * sn;
        if (i % k == 0)
            std::memcpy(gi, p, sn);
        else
            pickSpan<kGrow>(gi - sn, p, sn, gi);
    }
    for (int i = length - 1; i >= 0; --i) {
        const uint8_t* p = rows + size_t(i) * stride;
        uint8_t* hi = h + size_t(i) * sn;
        if (i == length - 1 || i % k == k - 1)
            std::memcpy(hi, p, sn);
        else
            pickSpan<kGrow>(hi + sn, p, sn, hi);
    }
    for (int r = 0; r < m; ++r)
        pickSpan<kGrow>(h + size_t(r) * sn, g + size_t(r + 2 * w) * sn, sn, out + size_t(r) * sn);
}

struct TMorphCall {
    const CImageTile8* source = nullptr;
    CImageTile8* result = nullptr;
    const TMaskElement* element = nullptr;
    uint8_t outside = 0; // what a pixel outside the image reads as
    int x0 = 0;          // the columns worked out: x0 .. x1 - 1
    int x1 = 0;
};

struct TMorphBand {
    const TMorphCall* call = nullptr;
    int y0 = 0;
    int y1 = 0;
    bool failed = false; // out of memory: the band's rows were not written
};

// The rows of a band: y0 - reach .. y1 + reach - 1 of the source, each
// padded by the widest half width on both sides with the outside value.
void loadBandRows(const TMorphCall& call, int y0, int rowCount, int pad, uint8_t* raw,
                  size_t stride, std::vector<uint8_t>& line)
{
    const CImageTile8& source = *call.source;
    const int xa = std::max(0, call.x0 - pad), xb = std::min(source.width, call.x1 + pad);
    for (int i = 0; i < rowCount; ++i) {
        uint8_t* row = raw + size_t(i) * stride;
        const int y = y0 + i;
        if (y < 0 || y >= source.height) {
            std::memset(row, call.outside, stride);
            continue;
        }
        const size_t before = size_t(xa - (call.x0 - pad)), length = size_t(xb - xa);
        uint8_t* inside = row + before;
        std::memset(row, call.outside, before);
        std::memset(inside + length, call.outside, stride - before - length);
        if (!source.hasLineData(xa, y, xb - xa) || !source.readLine(line.data(), xa, y, xb - xa))
            std::memset(inside, 0, length);
        else
            std::memcpy(inside, line.data() + xa, length);
    }
}

// A band's working rows. Every byte is written before it is read, so they
// are not cleared: clearing them cost as much as the grow or shrink itself.
class TScratch {
public:
    explicit TScratch(size_t n) : m_bytes(new uint8_t[std::max<size_t>(n, 1)]) {}
    uint8_t* data() { return m_bytes.get(); }

private:
    std::unique_ptr<uint8_t[]> m_bytes;
};

template <bool kGrow>
void maskMorphologyRunBand(const TMorphBand& band)
{
    const TMorphCall& call = *band.call;
    const TMaskElement& e = *call.element;
    const int reach = e.reach, wide = e.halfWidths[size_t(reach)];
    const int n = call.x1 - call.x0, m = band.y1 - band.y0, rowCount = m + 2 * reach;
    const size_t stride = size_t(n) + 2 * size_t(wide), sn = size_t(n);
    const uint8_t identity = kGrow ? 0 : 255;

    std::vector<uint8_t> line(size_t(call.source->cols) * kMaskMorphologyTile);
    TScratch raw(size_t(rowCount) * stride);
    loadBandRows(call, band.y0 - reach, rowCount, wide, raw.data(), stride, line);

    // Rows across the middle span, then the bounding rectangle and the cross.
    const size_t slideBytes = std::max(stride, size_t(rowCount) * sn);
    TScratch g(slideBytes), h(slideBytes), across(size_t(rowCount) * sn);
    for (int i = 0; i < rowCount; ++i)
        slideRow<kGrow>(raw.data() + size_t(i) * stride, n, wide, g.data(), h.data(),
                        across.data() + size_t(i) * sn);
    TScratch box(size_t(m) * sn), result(size_t(m) * sn);
    slideRows<kGrow>(across.data(), sn, m, reach, n, g.data(), h.data(), box.data());
    const bool isBox = std::all_of(e.halfWidths.begin(), e.halfWidths.end(),
                                   [wide](int w) { return w == wide; });
    if (isBox) {
        std::swap(result, box);
    } else {
        slideRows<kGrow>(raw.data() + wide, stride, m, reach, n, g.data(), h.data(),
                         result.data());
        for (int r = 0; r < m; ++r) {
            uint8_t* o = result.data() + size_t(r) * sn;
            const uint8_t* a = across.data() + size_t(r + reach) * sn;
            pickSpan<kGrow>(o, a, sn, o);
        }
        // Where the rectangle and the cross differ, the element itself
        // decides, span by span, over runs of such pixels.
        std::vector<uint8_t> acc(sn), part(sn);
        for (int r = 0; r < m; ++r) {
            uint8_t* o = result.data() + size_t(r) * sn;
            const uint8_t* b = box.data() + size_t(r) * sn;
            for (int a = 0; a < n;) {
                if (o[a] == b[a]) {
                    ++a;
                    continue;
                }
                int end = a + 1, lastDiffer = a;
                while (end < n && end - lastDiffer <= 8) {
                    if (o[end] != b[end])
                        lastDiffer = end;
                    ++end;
                }
                end = lastDiffer + 1;
                const int count = end - a;
                std::fill(acc.begin(), acc.begin() + count, identity);
                for (int dy = -reach; dy <= reach; ++dy) {
                    const int w = e.halfWidths[size_t(dy + reach)];
                    const uint8_t* src =
                        raw.data() + size_t(r + reach + dy) * stride + size_t(wide - w + a);
                    slideRow<kGrow>(src, count, w, g.data(), h.data(), part.data());
                    pickSpan<kGrow>(acc.data(), part.data(), size_t(count), acc.data());
                }
                std::memcpy(o + a, acc.data(), size_t(count));
                a = end;
            }
        }
    }
    std::fill(line.begin(), line.end(), 0);
    for (int r = 0; r < m; ++r) {
        std::memcpy(line.data() + call.x0, result.data() + size_t(r) * sn, sn);
        call.result->writeLine(line.data(), call.x0, band.y0 + r, n);
    }
}

template <bool kGrow>
void maskMorphologyBandWorker(void* param)
{
    auto* band = static_cast<TMorphBand*>(static_cast<TParallelFuncParam*>(param)->item);
    try {
        maskMorphologyRunBand<kGrow>(*band);
    } catch (const std::bad_alloc&) {
        band->failed = true;
    }
}

// The element cut to what can matter in an image of this size: offsets of
// the image's width or height or more see only the outside, and the cut
// element still sees it.
TMaskElement cutElement(const TMaskElement& e, int width, int height)
{
    TMaskElement cut;
    cut.reach = std::min(e.reach, height);
    for (int dy = -cut.reach; dy <= cut.reach; ++dy)
        cut.halfWidths.push_back(std::min(e.halfWidths[size_t(dy + e.reach)], width));
    return cut;
}

bool validElement(const TMaskElement& e)
{
    if (e.reach < 0 || e.halfWidths.size() != size_t(2 * e.reach + 1))
        return false;
    for (int dy = 0; dy <= e.reach; ++dy) {
        const int up = e.halfWidths[size_t(e.reach - dy)];
        const int down = e.halfWidths[size_t(e.reach + dy)];
        if (up < 0 || down < 0)
            return false;
        if (dy > 0 && (up > e.halfWidths[size_t(e.reach - dy + 1)]
                       || down > e.halfWidths[size_t(e.reach + dy - 1)]))
            return false;
    }
    return true;
}

TMaskElement elementFromWidths(int r, double radius2)
{
    TMaskElement e;
    e.reach = std::max(r, 0);
    for (int dy = -e.reach; dy <= e.reach; ++dy)
        e.halfWidths.push_back(int(std::floor(std::sqrt(radius2 - double(dy) * dy))));
    return e;
}

// Runs the call in place: the mask is replaced only by a complete result.
bool morphInPlace(CImageTile8& mask, const TMaskElement& element, bool grow, TMaskEdge edge,
                  TProgressFunc progress)
{
    if (element.reach <= 0 && element.halfWidths.size() == 1 && element.halfWidths[0] <= 0)
        return true;
    CImageTile8 result;
    if (!morphMask8(mask, result, element, grow, edge, progress))
        return false;
    result.compact();
    mask = std::move(result);
    return true;
}

} // namespace

TMaskElement squareMaskElement(int r)
{
    TMaskElement e;
    e.reach = std::max(r, 0);
    e.halfWidths.assign(size_t(2 * e.reach + 1), e.reach);
    return e;
}

TMaskElement crossMaskElement(int r)
{
    TMaskElement e;
    e.reach = std::max(r, 0);
    e.halfWidths.assign(size_t(2 * e.reach + 1), 0);
    e.halfWidths[size_t(e.reach)] = e.reach;
    return e;
}

TMaskElement discMaskElement(int r)
{
    return elementFromWidths(r, double(r) * r);
}

TMaskElement fullDiscMaskElement(int r)
{
    return elementFromWidths(r, (r + 0.5) * (r + 0.5));
}

bool morphMask8(const CImageTile8& source, CImageTile8& result, const TMaskElement& element,
                bool grow, TMaskEdge edge, TProgressFunc progress)
{
    if (&source == &result || !validElement(element))
        return false;
    if (!result.resize(source.width, source.height) || result.width != source.width
        || result.height != source.height)
        return false;
    if (source.width == 0 || source.height == 0)
        return true;
    const TMaskElement cut = cutElement(element, source.width, source.height);
    TRect out = source.tileBounds();
    if (out.isNull())
        return true; // nothing set: nothing to grow, nothing left by a shrink
    if (grow)
        out.inflate(cut.halfWidths[size_t(cut.reach)], cut.reach);
    out = intersectRects(out, TRect(source.width, source.height));

    TMorphCall call;
    call.source = &source;
    call.result = &result;
    call.element = &cut;
    call.outside = grow || edge == TMaskEdge::kEdgeEmpty ? 0 : 255;
    call.x0 = out.x;
    call.x1 = out.x + out.width;
    // Bands of whole tile rows, so that each task writes tiles no other
    // task touches; taller bands when the reach would dwarf one tile row.
    const int bandRows = kMaskMorphologyTile * std::max(1, std::min(8, cut.reach / kMaskMorphologyTile));
    std::vector<TMorphBand> bands;
    for (int y = out.y; y < out.y + out.height;) {
        const int end = std::min(out.y + out.height, (y / bandRows + 1) * bandRows);
        bands.push_back({&call, y, end, false});
        y = end;
    }
    std::vector<void*> items;
    for (TMorphBand& band : bands)
        items.push_back(&band);
    TParallelJob job(grow ? maskMorphologyBandWorker<true> : maskMorphologyBandWorker<false>, progress);
    try {
        parallelFor(&job, items);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (job.state != TParallelJob::kDone)
        return false;
    return std::none_of(bands.begin(), bands.end(), [](const TMorphBand& b) { return b.failed; });
}

namespace {

// One row (|dx| <= r) or one column (|dy| <= r) of the square.
TMaskElement passElement(int r, bool alongRows)
{
    TMaskElement e;
    if (alongRows) {
        e.halfWidths.assign(1, std::max(r, 0));
    } else {
        e.reach = std::max(r, 0);
        e.halfWidths.assign(size_t(2 * e.reach + 1), 0);
    }
    return e;
}

bool morphPass(const CImageTile8& source, CImageTile8& destination, int r, bool alongRows,
               bool grow, TMaskEdge edge, TProgressFunc progress)
{
    if (&source == &destination)
        return false;
    if (!morphMask8(source, destination, passElement(r, alongRows), grow, edge, progress))
        return false;
    destination.compact();
    return true;
}

} // namespace

bool maskBitsToCoverage(const CImageTile1& bits, CImageTile8& coverage)
{
    if (!coverage.resize(bits.width, bits.height) || coverage.width != bits.width)
        return false;
    for (int y = 0; y < bits.height; ++y)
        for (int x = 0; x < bits.width; ++x)
            if (bits.getPixel(x, y) & 1)
                coverage.setPixel(x, y, 255);
    coverage.compact();
    return true;
}

void maskCoverageToBits(const CImageTile8& coverage, CImageTile1& bits)
{
    for (int y = 0; y < bits.height; ++y)
        for (int x = 0; x < bits.width; ++x)
            bits.setPixel(x, y, coverage.getPixel(x, y) >= 128 ? 1 : 0);
}

namespace {

// The 8-bit form on the bits as coverage; the mask takes the result only
// once all of it is there.
template <typename TMorph>
bool morphBits(CImageTile1& mask, TMorph morph)
{
    CImageTile8 work;
    if (!maskBitsToCoverage(mask, work) || !morph(work))
        return false;
    CImageTile1 bits;
    if (!bits.resize(mask.width, mask.height) || bits.width != mask.width)
        return false;
    maskCoverageToBits(work, bits);
    bits.compact();
    mask = std::move(bits);
    return true;
}

} // namespace

bool shrinkMaskPass1(const CImageTile8& source, CImageTile8& destination, int r,
                     TProgressFunc progress)
{
    return morphPass(source, destination, r, true, false, TMaskEdge::kEdgeEmpty, progress);
}

bool shrinkMaskPass2(const CImageTile8& source, CImageTile8& destination, int r,
                     TProgressFunc progress)
{
    return morphPass(source, destination, r, false, false, TMaskEdge::kEdgeEmpty, progress);
}

bool erodeMaskPass1(const CImageTile8& source, CImageTile8& destination, int r,
                    TProgressFunc progress)
{
    return morphPass(source, destination, r, true, false, TMaskEdge::kEdgeIgnored, progress);
}

bool erodeMaskPass2(const CImageTile8& source, CImageTile8& destination, int r,
                    TProgressFunc progress)
{
    return morphPass(source, destination, r, false, false, TMaskEdge::kEdgeIgnored, progress);
}

bool expandMaskPass1(const CImageTile8& source, CImageTile8& destination, int r,
                     TProgressFunc progress)
{
    return morphPass(source, destination, r, true, true, TMaskEdge::kEdgeIgnored, progress);
}

bool expandMaskPass2(const CImageTile8& source, CImageTile8& destination, int r,
                     TProgressFunc progress)
{
    return morphPass(source, destination, r, false, true, TMaskEdge::kEdgeIgnored, progress);
}

// ---- 1-bit masks through the 8-bit forms: a set pixel reads as 255 and a
// result pixel is set where the 8-bit result is not 0. Absent tiles carry
// over as fill values, so an empty part costs nothing.

namespace {

bool widenMask1(const CImageTile1& mask, CImageTile8& wide)
{
    if (!wide.resize(mask.width, mask.height) || wide.width != mask.width
        || wide.height != mask.height)
        return false;
    constexpr int kSide = CImageTile1::kTileSize;
    for (int r = 0; r < mask.rows; ++r)
        for (int c = 0; c < mask.cols; ++c) {
            if (!mask.tile(c, r)) {
                wide.setFillValue(c, r, mask.fillValue(c, r) ? 255 : 0);
                continue;
            }
            const int x1 = std::min(mask.width, (c + 1) * kSide);
            const int y1 = std::min(mask.height, (r + 1) * kSide);
            for (int y = r * kSide; y < y1; ++y)
                for (int x = c * kSide; x < x1; ++x)
                    if (mask.getPixel(x, y))
                        wide.setPixel(x, y, 255);
        }
    return true;
}

bool narrowMask8(const CImageTile8& wide, CImageTile1& mask)
{
    CImageTile1 out;
    if (!out.resize(wide.width, wide.height) || out.width != wide.width
        || out.height != wide.height)
        return false;
    constexpr int kSide = CImageTile8::kTileSize;
    for (int r = 0; r < wide.rows; ++r)
        for (int c = 0; c < wide.cols; ++c) {
            if (!wide.tile(c, r)) {
                out.setFillValue(c, r, wide.fillValue(c, r) ? 1 : 0);
                continue;
            }
            const int x1 = std::min(wide.width, (c + 1) * kSide);
            const int y1 = std::min(wide.height, (r + 1) * kSide);
            for (int y = r * kSide; y < y1; ++y)
                for (int x = c * kSide; x < x1; ++x)
                    if (wide.getPixel(x, y))
                        out.setPixel(x, y, 1);
        }
    out.compact();
    mask = std::move(out);
    return true;
}

} // namespace

bool expandMask(CImageTile1& mask, int r, TProgressFunc progress)
{
    if (r <= 0)
        return true;
    CImageTile8 wide;
    return widenMask1(mask, wide) && expandMask(wide, r, progress) && narrowMask8(wide, mask);
}

namespace {

using TPass8 = bool (*)(const CImageTile8&, CImageTile8&, int, TProgressFunc);

bool pass1Bit(TPass8 pass, const CImageTile1& source, CImageTile1& destination, int r,
              TProgressFunc progress)
{
    if (&source == &destination)
        return false;
    CImageTile8 wide, result;
    return widenMask1(source, wide) && pass(wide, result, r, progress)
           && narrowMask8(result, destination);
}

} // namespace

bool shrinkMaskPass1(const CImageTile1& source, CImageTile1& destination, int r,
                     TProgressFunc progress)
{
    return pass1Bit(shrinkMaskPass1, source, destination, r, progress);
}

bool shrinkMaskPass2(const CImageTile1& source, CImageTile1& destination, int r,
                     TProgressFunc progress)
{
    return pass1Bit(shrinkMaskPass2, source, destination, r, progress);
}

bool erodeMaskPass1(const CImageTile1& source, CImageTile1& destination, int r,
                    TProgressFunc progress)
{
    return pass1Bit(erodeMaskPass1, source, destination, r, progress);
}

bool erodeMaskPass2(const CImageTile1& source, CImageTile1& destination, int r,
                    TProgressFunc progress)
{
    return pass1Bit(erodeMaskPass2, source, destination, r, progress);
}

bool expandMaskPass1(const CImageTile1& source, CImageTile1& destination, int r,
                     TProgressFunc progress)
{
    return pass1Bit(expandMaskPass1, source, destination, r, progress);
}

bool expandMaskPass2(const CImageTile1& source, CImageTile1& destination, int r,
                     TProgressFunc progress)
{
    return pass1Bit(expandMaskPass2, source, destination, r, progress);
}

bool extendMaskTile1(CImageTile1& mask, int r, TProgressFunc progress)
{
    return r <= 0 || morphBits(mask, [&](CImageTile8& m) { return extendMaskTile8(m, r, progress); });
}

bool extendMaskRoundTile1(CImageTile1& mask, int r, TProgressFunc progress)
{
    return r <= 0 || morphBits(mask, [&](CImageTile8& m) { return extendMaskRoundTile8(m, r, progress); });
}

bool shrinkMaskTile1(CImageTile1& mask, int r, int kind, TProgressFunc progress)
{
    return r <= 0 || morphBits(mask, [&](CImageTile8& m) { return shrinkMaskTile8(m, r, kind, progress); });
}

bool extendMaskTile8(CImageTile8& mask, int r, TProgressFunc progress)
{
    return r <= 0 || morphInPlace(mask, squareMaskElement(r), true, TMaskEdge::kEdgeIgnored,
                                  progress);
}

bool extendMaskRoundTile8(CImageTile8& mask, int r, TProgressFunc progress)
{
    return r <= 0 || morphInPlace(mask, discMaskElement(r), true, TMaskEdge::kEdgeIgnored,
                                  progress);
}

bool expandMask(CImageTile8& mask, int r, TProgressFunc progress)
{
    return r <= 0 || morphInPlace(mask, crossMaskElement(r), true, TMaskEdge::kEdgeIgnored,
                                  progress);
}

bool shrinkMask(CImageTile8& mask, int r, TProgressFunc progress)
{
    return r <= 0 || morphInPlace(mask, squareMaskElement(r), false, TMaskEdge::kEdgeEmpty,
                                  progress);
}

bool erodeMask(CImageTile8& mask, int r, TProgressFunc progress)
{
    return r <= 0 || morphInPlace(mask, squareMaskElement(r), false, TMaskEdge::kEdgeIgnored,
                                  progress);
}

bool shrinkMaskTile8(CImageTile8& mask, int r, int kind, TProgressFunc progress)
{
    if (r <= 0)
        return true;
    CImageTile8 disc;
    if (!morphMask8(mask, disc, discMaskElement(r), false, TMaskEdge::kEdgeEmpty, progress))
        return false;
    if (kind != 1) {
        // The pixels to keep full: those of the square erosion that ignores
        // the border (kind 2), or the full pixels of the mask.
        CImageTile8 keep;
        if (kind == 2) {
            if (!morphMask8(mask, keep, squareMaskElement(r), false, TMaskEdge::kEdgeIgnored,
                            progress))
                return false;
        } else {
            keep = mask;
            if (keep.width != mask.width)
                return false;
        }
        std::vector<uint8_t> rk(size_t(keep.cols) * kMaskMorphologyTile), rd(rk.size());
        for (int y = 0; y < keep.height; ++y) {
            if (!keep.hasLineData(0, y, keep.width) || !keep.readLine(rk.data(), 0, y, keep.width))
                continue;
            if (!disc.readLine(rd.data(), 0, y, disc.width))
                continue;
            for (int x = 0; x < keep.width; ++x)
                if (rk[size_t(x)] == 255)
                    rd[size_t(x)] = 255;
            disc.writeLine(rd.data(), 0, y, disc.width);
        }
    }
    disc.compact();
    mask = std::move(disc);
    return true;
}

bool borderMask8(const CImageTile8& selection, CImageTile8& band, int width, TBorderPlace place,
                 bool round, TProgressFunc progress)
{
    if (width < 1)
        return false;
    auto element = [round](int r) { return round ? discMaskElement(r) : squareMaskElement(r); };
    int growBy = 0, shrinkBy = 0;
    switch (place) {
    case TBorderPlace::kBorderInside:
        shrinkBy = width;
        break;
    case TBorderPlace::kBorderOutside:
        growBy = width;
        break;
    case TBorderPlace::kBorderCentre:
        growBy = width / 2 + width % 2;
        shrinkBy = width / 2;
        break;
    }
    CImageTile8 inner;
    if (!morphMask8(selection, band, element(growBy), true, TMaskEdge::kEdgeIgnored, progress)
        || !morphMask8(selection, inner, element(shrinkBy), false, TMaskEdge::kEdgeEmpty,
                       progress))
        return false;
    TBlendParam8 subtract;
    subtract.op = kBlendSub;
    subtract.color = 255;
    (void)blitImage(band, subtract, 0, 0, inner);
    band.compact();
    return true;
}

} // namespace vemo
