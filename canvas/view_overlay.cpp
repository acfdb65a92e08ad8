/*
 * Draws what lies over the canvas in a view: grids, snap and symmetry guides, the curve ruler,
 * transform boxes, page guides, rulers and the marks of objects, materials and pen strokes.
 * Positions take one of two paths: toWork scales and shifts into the work image, while
 * canvasToScreen follows the view's whole transform. Grid lines are first listed as sorted pixel
 * positions and then mixed row by row with integer arithmetic. Some drawing also leaves results
 * behind for later use, such as the curve ruler's path and button rectangles in the snap state and
 * the icon bar's rectangle here.
 */
#include "canvas/view_overlay.h"

#include "_manga/canvas_settings.h"
#include "_manga/layer_materials.h"
#include "_manga/grid_settings.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/pen_layer_strokes.h"
#include "_manga/snap_state.h"
#include "_manga/tool_state.h"
#include "blend/blend_op.h"
#include "blend/pixel_blend32.h"
#include "brush/brush_info.h"
#include "brush/pen_stroke.h"
#include "brush/stroke_engine.h"
#include "brush/symmetry_ruler.h"
#include "canvas/canvas_view.h"
#include "canvas/transform_state.h"
#include "canvas/view_transform.h"
#include "core/key_state.h"
#include "core/numeric.h"
#include "core/ui_utils.h"
#include "draw/circle_fill.h"
#include "draw/dab_paint.h"
#include "draw/lines.h"
#include "draw/polyline_smoothing.h"
#include "image/clip.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vemo {

namespace {

// Colours are 0xAARRGGBB words. An alpha byte of 255 is what lets a line take the quick opaque
// mixes below.
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kLightGrey = 0xFFF0F0F0u;
constexpr uint32_t kDebugDotOuter = 0xFF202020u;
constexpr uint32_t kSymmetryGreen = 0xFF00B000u;

// An opaque colour at one opacity, its share worked out once for a whole
// line; opaque pixels, which the work buffer holds everywhere, take a packed
// two-channels-at-once mix.
struct TOpaqueMix {
    // Red and blue share one word with 16 bits each, and 255 * 255 = 65025 fits, so the products
    // do not run into each other. o must lie in 0..255: above that k would wrap round.
    TOpaqueMix(uint32_t colour, unsigned o)
        : rb((colour & 0xFF00FFu) * o), g((colour & 0xFF00u) * o), k(255 - o)
    {
    }
    void apply(uint32_t& d) const
    {
        uint32_t r = rb + (d & 0xFF00FFu) * k;
        uint32_t m = g + (d & 0xFF00u) * k;
        // Division by 255 without dividing: v + 128 + (v >> 8), shifted down by 8. Colour 200 at
        // opacity 128 over 100 gives 25600 + 12700 = 38300, then 38577 >> 8 = 150. The largest v,
        // 65025, grows to 65407, still inside its 16 bits, so nothing carries into the neighbour.
        r = ((r + 0x800080u + ((r >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
        m = ((m + 0x8000u + ((m >> 8) & 0xFF00u)) >> 8) & 0xFF00u;
        d = 0xFF000000u | r | m;
    }
    uint32_t rb, g;
    unsigned k;
};

inline void blendOpaquePixel(uint32_t& d, uint32_t colour, unsigned o)
{
    TOpaqueMix(colour, o).apply(d);
}

// A line's colour and opacity, ready for each of its pixels.
struct TLinePaint {
    // The mix is worked out whatever the colour's alpha is; apply uses it just where both the
    // colour and the pixel underneath are opaque.
    TLinePaint(uint32_t c, unsigned o) : colour(c), opacity(o), mix(c, o), opaque((c >> 24) == 255)
    {
    }
    void apply(uint32_t& d) const
    {
        if (opaque && (d >> 24) == 255)
            mix.apply(d);
        else
            pixelBlend32NormalOver(d, colour, opacity);
    }
    uint32_t colour;
    unsigned opacity;
    TOpaqueMix mix;
    bool opaque;
};

// A run of pixels under one paint, eight channels at a time: each channel
// is c * o + d * (255 - o) rounded as TOpaqueMix rounds it, which fits
// sixteen bits. Four pixels that are not all opaque take the pixel path.
typedef uint16_t TChannels __attribute__((vector_size(16)));

// A pixel fills two neighbouring 16-bit lanes. In paintSpan the even lanes carry blue or green and
// the odd ones red or alpha.
TChannels channelPairs(unsigned even, unsigned odd)
{
    const uint16_t e = uint16_t(even), o = uint16_t(odd);
    return TChannels{e, o, e, o, e, o, e, o};
}

// An n of zero or less paints nothing, which lineH relies on when its run falls outside the image.
void paintSpan(uint32_t* p, int n, const TLinePaint& paint)
{
    int i = 0;
    if (paint.opaque) {
        const uint32_t c = paint.colour;
        const unsigned o = paint.opacity;
        const TChannels keep = channelPairs(255 - o, 255 - o);
        const TChannels lowShare = channelPairs((c & 0xFFu) * o, ((c >> 16) & 0xFFu) * o);
        // The odd lanes get no share here because they hold alpha, which is forced to 255 when the
        // halves are joined.
        const TChannels highShare = channelPairs(((c >> 8) & 0xFFu) * o, 0);
        const TChannels lowByte = channelPairs(0xFF, 0xFF), half = channelPairs(128, 128);
        const TChannels alpha = channelPairs(0, 0xFF00);
        for (; i + 4 <= n; i += 4) {
            uint64_t q[2];
            // Copied through memcpy, as p + i need not be aligned to 16 bytes.
            std::memcpy(q, p + i, sizeof q);
            // ANDing the two words leaves the alpha bits set just when the four pixels are all
            // opaque, so one comparison covers them.
            if (((q[0] & q[1]) & 0xFF000000FF000000ull) != 0xFF000000FF000000ull) {
                for (int j = 0; j < 4; ++j)
                    paint.apply(p[i + j]);
                continue;
            }
            TChannels v;
            std::memcpy(&v, q, sizeof v);
            TChannels lo = (v & lowByte) * keep + lowShare;
            TChannels hi = (v >> 8) * keep + highShare;
            lo = (lo + half + (lo >> 8)) >> 8;
            hi = (hi + half + (hi >> 8)) >> 8;
            v = lo | (hi << 8) | alpha;
            std::memcpy(p + i, &v, sizeof v);
        }
    }
    // Takes the last one to three pixels, or the whole run when the colour is not opaque.
    for (; i < n; ++i)
        paint.apply(p[i]);
}

// A line pixel and the pixel right of it, both opaque paints at one
// opacity, mixed as one 64-bit word: each 16-bit lane holds one channel of
// c * o + d * (255 - o), rounded as TOpaqueMix rounds it. Pixels that are
// not both opaque take their paints one by one.
struct TPairPaint {
    // k and both shares use left.opacity for the two pixels, so apply is right for a pair that
    // passed fits. With the same paint given twice, the object serves as a holder for one paint,
    // read through left.
    TPairPaint(const TLinePaint& left, const TLinePaint& right)
        : left(left), right(right), k(255 - left.opacity),
          low(lanes(left.colour & 0xFF00FFu, right.colour & 0xFF00FFu) * left.opacity),
          high(lanes((left.colour >> 8) & 0xFFu, (right.colour >> 8) & 0xFFu) * left.opacity)
    {
    }
    // One multiplier k serves both pixels, hence the demand for equal opacity; the opaque colours
    // are needed because the packed mix has no place for a source alpha.
    static bool fits(const TLinePaint& left, const TLinePaint& right)
    {
        return left.opaque && right.opaque && left.opacity == right.opacity;
    }
    // Two pixels' worth of 0x00XX00YY channel pairs.
    static uint64_t lanes(uint32_t a, uint32_t b) { return uint64_t(a) | (uint64_t(b) << 32); }
    void apply(uint32_t* p) const
    {
        constexpr uint64_t kOpaque = 0xFF000000FF000000ull, kLow = 0x00FF00FF00FF00FFull;
        constexpr uint64_t kHalf = 0x0080008000800080ull;
        uint64_t q;
        // On a little-endian processor p[0] lands in the low half of the word, which is where
        // lanes puts the left colour.
        std::memcpy(&q, p, sizeof q);
        if ((q & kOpaque) != kOpaque) {
            left.apply(p[0]);
            right.apply(p[1]);
            return;
        }
        uint64_t lo = (q & kLow) * k + low;
        uint64_t hi = ((q >> 8) & kLow) * k + high;
        // The mask on the shifted term keeps the high byte of one lane from leaking into the lane
        // below. The final mask drops what the shift by 8 brings down from the lane above.
        lo = ((lo + kHalf + ((lo >> 8) & kLow)) >> 8) & kLow;
        hi = ((hi + kHalf + ((hi >> 8) & kLow)) >> 8) & kLow;
        q = lo | (hi << 8) | kOpaque;
        std::memcpy(p, &q, sizeof q);
    }
    TLinePaint left, right;
    uint64_t k, low, high;
};

// For single pixels: the mix is built anew at each call, so runs of one colour are better served
// by TLinePaint or TOpaqueMix, which build it once.
inline void blendPixel(uint32_t& d, uint32_t colour, unsigned o)
{
    if ((d >> 24) != 255 || (colour >> 24) != 255)
        pixelBlend32NormalOver(d, colour, o);
    else
        blendOpaquePixel(d, colour, o);
}

// The pixels of row y, which lie side by side in every kind of image.
uint32_t* rowOf(CImage32& t, int y)
{
    // Contiguous images are reached by plain arithmetic; others are asked for the address of the
    // row's first pixel. y has to be a valid row, as it is not tested here.
    return t.isContiguous() ? t.data + size_t(y) * size_t(t.width) : t.pixelAddress(0, y);
}

// One-pixel lines, ends inclusive and cut to the image.
void lineV(CImage32& t, int x, int y0, int y1, uint32_t colour, int opacity)
{
    // The unsigned comparison rejects a negative x together with one past the right edge, since -1
    // turns into the largest unsigned value.
    if (unsigned(x) >= unsigned(t.width))
        return;
    if (y0 > y1)
        std::swap(y0, y1);
    // The ends are cut after the swap. A line wholly above or below the image leaves y0 > y1, and
    // the loop does not run.
    y0 = std::max(y0, 0);
    y1 = std::min(y1, t.height - 1);
    const unsigned o = unsigned(std::clamp(opacity, 0, 255));
    for (int y = y0; y <= y1; ++y)
        blendPixel(rowOf(t, y)[x], colour, o);
}

void lineH(CImage32& t, int x0, int x1, int y, uint32_t colour, int opacity)
{
    if (unsigned(y) >= unsigned(t.height))
        return;
    if (x0 > x1)
        std::swap(x0, x1);
    x0 = std::max(x0, 0);
    x1 = std::min(x1, t.width - 1);
    const unsigned o = unsigned(std::clamp(opacity, 0, 255));
    // The length may come out negative: on an image 40 wide, a line from 50 to 60 is cut to
    // 50..39, a count of -10, and paintSpan draws nothing.
    paintSpan(rowOf(t, y) + x0, x1 - x0 + 1, TLinePaint(colour, o));
}

// One family of parallel grid lines at floor(origin + step * i), i = 1..n,
// drawn where they fall inside the clip; lines that land on the pixel of
// the one before are left out, so a family never draws more lines than the
// clip has pixels across.
struct TLineFamily {
    // The defaults describe an empty family: last is below first, to is below from, and the step
    // is 0. A caller has to fill in step, last and the extent before a line appears. Starting at
    // index 1 leaves out the line on the origin itself.
    bool vertical = true;
    double origin = 0.0;
    double step = 0.0;
    int first = 1;
    int last = 0;
    uint32_t colour = kBlue;
    // From and to along the lines (inclusive), already cut to the clip.
    int from = 0;
    int to = -1;
};

// A line of a family: where it falls across, and its opacity.
struct TFamilyLine {
    int at;
    unsigned opacity;
};

// The lines of the family that can fall in the clip, in order across; false
// when there are none.
template <class Opacity>
bool familyLines(const CImage32& target, const TRect& clip, const TLineFamily& f, Opacity opacity,
                 std::vector<TFamilyLine>& lines)
{
    lines.clear();
    // Written as a negated comparison so that a step that is not a number is refused along with
    // zero and negative ones.
    if (!(f.step > 0.0) || f.last < f.first || f.to < f.from)
        return false;
    const int lo = f.vertical ? clip.x : clip.y;
    const int hi = f.vertical ? clip.right() : clip.bottom();
    const int size = f.vertical ? target.width : target.height;
    // Only the indices whose lines can fall in the clip.
    const double a = std::floor((lo - f.origin) / f.step) - 1;
    // One index is added at either end against rounding, and the test in the loop decides. With
    // origin 10, step 8 and a clip from 100 to 200, indices 10 to 25 are tried and 12 to 23 kept,
    // at pixels 106 to 194.
    const double b = std::ceil((hi - f.origin) / f.step) + 1;
    const int first = int(std::max<double>(f.first, a));
    const int last = int(std::min<double>(f.last, b));
    long long previous = LLONG_MIN;
    for (int i = first; i <= last; ++i) {
        const double at = std::floor(f.origin + f.step * i);
        // A position equal to size passes this test and is left out by the painters, which compare
        // with the image's own width or height.
        if (at < lo || at >= hi || at < 0 || at > size)
            continue;
        const int p = int(at);
        // Positions rise with i, so the last one kept is enough to find repeats. The first index
        // to reach a pixel keeps it, along with its opacity: at step 0.25 from origin 0, indices
        // 1, 2 and 3 all fall on pixel 0 and index 1 is drawn.
        if (p == previous)
            continue;
        previous = p;
        lines.push_back({p, unsigned(std::clamp(opacity(i), 0, 255))});
    }
    return !lines.empty();
}

// Plain opaque vertical lines: only the mix of each column, kept small so
// that the walk down the rows is about the pixels alone. Where the processor
// has 16-byte vectors, columns go four at a time, each channel of their
// pixels in a 16-bit lane as c * o + d * (255 - o), rounded as TOpaqueMix
// rounds it; four pixels that are not all opaque go one by one.
struct TPlainColumns {
    struct TColumn {
        int at;
        unsigned opacity;
        TOpaqueMix mix;
    };
    // colour must be opaque, since painting looks at the alpha of the destination alone when it
    // chooses the quick mix. Columns at or past width are dropped here, so the walk along a row
    // needs no bounds test.
    TPlainColumns(const std::vector<TFamilyLine>& lines, int width, uint32_t colour)
        : colour(colour)
    {
        columns.reserve(lines.size());
        for (const TFamilyLine& l : lines)
            if (l.at < width)
                columns.push_back({l.at, l.opacity, TOpaqueMix(colour, l.opacity)});
#if defined(__SSE2__)
        // Lanes b, g, r, a of two pixels; the alpha lane takes nothing and
        // is set opaque after.
        auto lanes = [](unsigned b0, unsigned g0, unsigned r0, unsigned b1, unsigned g1,
                        unsigned r1) {
            // Products up to 65025 do not fit a signed short, but their bits survive the cast, and
            // the later multiply and add work on the low 16 bits whatever the sign.
            return _mm_setr_epi16(short(b0), short(g0), short(r0), 0, short(b1), short(g1),
                                  short(r1), 0);
        };
        const unsigned cb = colour & 0xFFu, cg = (colour >> 8) & 0xFFu, cr = (colour >> 16) & 0xFFu;
        // Full groups of four go into quads, and quad n stands for columns 4n to 4n + 3. Ten
        // columns make two quads, and the last two are painted singly.
        for (size_t i = 0; i + 4 <= columns.size(); i += 4) {
            TQuad q;
            unsigned o[4], k[4];
            for (int j = 0; j < 4; ++j) {
                q.at[j] = columns[i + size_t(j)].at;
                o[j] = columns[i + size_t(j)].opacity;
                k[j] = 255 - o[j];
            }
            q.keep[0] = lanes(k[0], k[0], k[0], k[1], k[1], k[1]);
            q.keep[1] = lanes(k[2], k[2], k[2], k[3], k[3], k[3]);
            q.share[0] = lanes(cb * o[0], cg * o[0], cr * o[0], cb * o[1], cg * o[1], cr * o[1]);
            q.share[1] = lanes(cb * o[2], cg * o[2], cr * o[2], cb * o[3], cg * o[3], cr * o[3]);
            quads.push_back(q);
        }
#endif
    }
    void paintOne(uint32_t* row, const TColumn& c) const
    {
        uint32_t& d = row[c.at];
        if ((d >> 24) == 255)
            c.mix.apply(d);
        else
            pixelBlend32NormalOver(d, colour, c.opacity);
    }
    // i moves on by four with each quad. It tells the fallback which columns belong to the quad,
    // and it leaves the closing loop at the first column outside a quad.
    void paint(uint32_t* row) const
    {
        size_t i = 0;
#if defined(__SSE2__)
        const __m128i alpha = _mm_set1_epi32(int(0xFF000000u)), zero = _mm_setzero_si128();
        const __m128i half = _mm_set1_epi16(128);
        auto mixed = [half](__m128i d, __m128i keep, __m128i share) {
            // The multiply keeps the low 16 bits, which hold the full product here, and the shifts
            // are logical, so values above 32767 are treated as unsigned.
            const __m128i v = _mm_add_epi16(_mm_mullo_epi16(d, keep), share);
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, half), _mm_srli_epi16(v, 8)), 8);
        };
        for (const TQuad& q : quads) {
            uint32_t* p[4] = {row + q.at[0], row + q.at[1], row + q.at[2], row + q.at[3]};
            // Gathers four scattered pixels into one register, in column order. familyLines leaves
            // no two lines on the same pixel, so writing the four back cannot undo one another's
            // mix.
            const __m128i v = _mm_unpacklo_epi64(
                _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(*p[0])), _mm_cvtsi32_si128(int(*p[1]))),
                _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(*p[2])), _mm_cvtsi32_si128(int(*p[3]))));
            // Sixteen set bits mean that the alpha comparison held in all four pixels. Otherwise
            // the quad goes through paintOne, and i still advances so that later quads keep their
            // columns.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(v, alpha), alpha)) != 0xFFFF) {
                for (int j = 0; j < 4; ++j)
                    paintOne(row, columns[i + size_t(j)]);
                i += 4;
                continue;
            }
            const __m128i lo = mixed(_mm_unpacklo_epi8(v, zero), q.keep[0], q.share[0]);
            const __m128i hi = mixed(_mm_unpackhi_epi8(v, zero), q.keep[1], q.share[1]);
            // After the shift by 8 the lanes lie in 0..255, so the saturating pack changes
            // nothing. The alpha lanes come out as 0 and are filled by the OR.
            const __m128i out = _mm_or_si128(_mm_packus_epi16(lo, hi), alpha);
            *p[0] = uint32_t(_mm_cvtsi128_si32(out));
            *p[1] = uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(out, 1)));
            *p[2] = uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(out, 2)));
            *p[3] = uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(out, 3)));
            i += 4;
        }
#endif
        for (; i < columns.size(); ++i)
            paintOne(row, columns[i]);
    }
    std::vector<TColumn> columns;
#if defined(__SSE2__)
    // Everything that stays the same from row to row, so that the work per row is loading, mixing
    // and storing.
    struct TQuad {
        int at[4];
        __m128i keep[2], share[2]; // pixels 0 and 1, 2 and 3
    };
    std::vector<TQuad> quads;
#endif
    uint32_t colour;
};

template <class Opacity>
void drawFamily(CImage32& target, const TRect& clip, const TLineFamily& f, Opacity opacity,
                bool whiteCompanion = false)
{
    // Positions first; vertical lines are then drawn a row at a time, which
    // keeps to the memory order of the image.
    std::vector<TFamilyLine> lines;
    // With no line inside the clip nothing is allocated for columns and the rows are not walked.
    if (!familyLines(target, clip, f, opacity, lines))
        return;
    if (f.vertical) {
        // The paint of each column once; then each row in memory order, each
        // pixel picking its own mix, so no row needs a look along its whole
        // width first.
        // A line with its white companion beside it is mixed as a pair.
        struct TColumn {
            int at;
            bool pair;
            TPairPaint paint;
        };
        const int w = target.width;
        const int y0 = std::max(f.from, 0), y1 = std::min(f.to, target.height - 1);
        // Without companions, an opaque colour needs no pairs and takes the narrower path of
        // TPlainColumns.
        if (!whiteCompanion && (f.colour >> 24) == 255) {
            const TPlainColumns plain(lines, w, f.colour);
            for (int y = y0; y <= y1; ++y)
                plain.paint(rowOf(target, y));
            return;
        }
        std::vector<TColumn> columns;
        columns.reserve(lines.size() * 2);
        for (const TFamilyLine& l : lines) {
            // White is opaque and shares the line's opacity, so the pair test fails just when the
            // family's own colour is not opaque.
            const TLinePaint line(f.colour, l.opacity), white(kWhite, l.opacity);
            // A line on the last column has no room for its white neighbour and is drawn alone.
            const bool companion = whiteCompanion && l.at + 1 < w;
            if (companion && TPairPaint::fits(line, white)) {
                columns.push_back({l.at, true, TPairPaint(line, white)});
                continue;
            }
            // Single entries carry one paint on both sides; the row loop reads left alone and
            // touches one pixel.
            if (l.at < w)
                columns.push_back({l.at, false, TPairPaint(line, line)});
            if (companion)
                columns.push_back({l.at + 1, false, TPairPaint(white, white)});
        }
        for (int y = y0; y <= y1; ++y) {
            uint32_t* row = rowOf(target, y);
            // The order of the columns decides overlaps. With lines on pixels 10 and 11, the white
            // companion of 10 reaches pixel 11 first, and the second line is then mixed over it.
            for (const TColumn& c : columns) {
                if (c.pair)
                    c.paint.apply(row + c.at);
                else
                    c.paint.left.apply(row[c.at]);
            }
        }
        return;
    }
    // lineH cuts the row to the image and ignores a row past its bottom, so the companion needs no
    // test of its own.
    for (const TFamilyLine& l : lines) {
        lineH(target, f.from, f.to, l.at, f.colour, int(l.opacity));
        if (whiteCompanion)
            lineH(target, f.from, f.to, l.at + 1, kWhite, int(l.opacity));
    }
}

// The vertical family `across`, then the horizontal family `down`, as two
// drawFamily calls draw them. Plain opaque vertical lines take one walk down
// the rows with each horizontal line drawn after the row it lies on, so
// that a row is fetched once for both (a pixel of both still takes the
// vertical line first).
template <class Opacity>
void drawFamilies(CImage32& target, const TRect& clip, const TLineFamily& across,
                  const TLineFamily& down, Opacity opacity)
{
    std::vector<TFamilyLine> columns, rows;
    // The shared walk needs a vertical and a horizontal family, an opaque colour for the columns
    // and at least one column. In other cases the two families are drawn one after the other, in
    // the same vertical-first order.
    if (!across.vertical || down.vertical || (across.colour >> 24) != 255
        || !familyLines(target, clip, across, opacity, columns)) {
        drawFamily(target, clip, across, opacity);
        drawFamily(target, clip, down, opacity);
        return;
    }
    (void)familyLines(target, clip, down, opacity, rows); // in order down the rows
    const TPlainColumns plain(columns, target.width, across.colour);
    size_t next = 0;
    // Draws the horizontal lines that are due up to and including row y. next moves forward alone,
    // which works because familyLines delivers the positions in rising order.
    auto rowsTo = [&](int64_t y) {
        for (; next < rows.size() && rows[next].at <= y; ++next)
            lineH(target, down.from, down.to, rows[next].at, down.colour, int(rows[next].opacity));
    };
    const int y0 = std::max(across.from, 0), y1 = std::min(across.to, target.height - 1);
    // Horizontal lines above the first column row are drawn first, as no vertical pixel shares
    // them. With columns on rows 20 to 99, a line at 5 is drawn here, one at 50 right after row
    // 50, and one at 120 by the final call.
    rowsTo(int64_t(y0) - 1);
    for (int y = y0; y <= y1; ++y) {
        plain.paint(rowOf(target, y));
        rowsTo(y);
    }
    // Empties the list whatever the extent of the columns was, even when the loop above had no
    // rows.
    rowsTo(INT64_MAX);
}

// A double line cut to the clip first.
void clippedDoubleLine(CImage32& target, const TRect& clip, double x1, double y1, double x2,
                       double y2, uint32_t colour1, uint32_t colour2, int opacity)
{
    // Guide lines may run far outside the image, so the segment is cut to the clip before the
    // drawing, and one that misses it is skipped.
    if (clipSegmentToRect(x1, y1, x2, y2, clip))
        (void)drawDoubleLine(target, x1, y1, x2, y2, colour1, colour2, opacity);
}

// The lines lie inside r, whose right and bottom are exclusive, hence the -1. The corner pixels
// belong to two lines each, so at partial opacity they come out stronger. An empty rectangle draws
// nothing.
void outlineRect(CImage32& target, const TRect& r, uint32_t colour, int opacity)
{
    if (r.width <= 0 || r.height <= 0)
        return;
    target.drawHLine(r.x, r.right() - 1, r.y, colour, opacity);
    target.drawHLine(r.x, r.right() - 1, r.bottom() - 1, colour, opacity);
    target.drawVLine(r.x, r.y, r.bottom() - 1, colour, opacity);
    target.drawVLine(r.right() - 1, r.y, r.bottom() - 1, colour, opacity);
}

void fillCircle(CImage32& target, double x, double y, double radius, uint32_t colour,
                int opacity = 255)
{
    TDabPaint32 paint;
    paint.value = colour;
    paint.opacity = uint8_t(std::clamp(opacity, 0, 255));
    paint.antialias = 1;
    // Over the transparent overlay buffer: the alpha-keeping mix would
    // leave every dot out.
    paint.overMode = 1;
    (void)fillCircleAAImage32(paint, target, TDabPoint(x, y, radius));
}

} // namespace

void wrapPoint(int& x, int& y, int width, int height)
{
    x = positiveMod(x, width);
    y = positiveMod(y, height);
}

// Slots 0 to 3 are drawn as the rotate, flip vertical, flip horizontal and close buttons of the
// curve ruler, in that order. Other indices are ignored, and a slot without an image shows a white
// square instead.
void CViewOverlay::setCurveIcon(int index, const CImage32& image)
{
    if (index >= 0 && index < 4)
        (void)m_curveIcons[index].copyFrom(image);
}

// Scales and shifts, with no part for rotation or mirror. At scale 0.5 and origin (20, 20), canvas
// point (100, 40) lands on (70, 40).
TPointD CViewOverlay::toWork(double x, double y) const
{
    const double s = m_view->renderScale();
    return {s * x + m_view->workOriginX(), s * y + m_view->workOriginY()};
}

double CViewOverlay::handleSize() const { return m_view->settings().handleMarkSize; }

// ---- The grid

void CViewOverlay::drawGrid(CImage32& target, const TRect& clip) const
{
    // The unit grids called from here read the document without testing it, so this return guards
    // them as well.
    const CMangaDoc* doc = m_view->document();
    if (!doc)
        return;
    const CCanvasSettings& settings = m_view->settings();
    const CSnapState* snap = doc->snapState();
    const CToolState* tools = doc->toolState();
    if (settings.hideGridWhileSnapping && snap && !snap->isOff())
        return;
    // The grid snap's guide draws the grid itself, in red.
    if (tools && tools->isBrushGroup() && snap && snap->isGrid())
        return;
    const TGridSettings& grid = settings.grid;
    // From the set zoom upward a visible pixel grid takes the place of the pixel, cm or mm grid;
    // the two are not drawn over each other.
    if (m_view->transform()->zoom() >= grid.pixelGridZoom() && grid.isPixelGridVisible())
        drawPixelGrid(target, clip);
    else if (grid.isVisible()) {
        if (grid.isPixelUnit())
            drawPixelUnitGrid(target, clip, true);
        else if (grid.isCmUnit())
            drawCmGrid(target, clip, true);
        else if (grid.isMmUnit())
            drawMmGrid(target, clip, true);
    }
    // Tested apart from the chain above, so a division grid also appears together with the pixel
    // grid.
    if (grid.isVisible() && grid.isDivisionUnit())
        drawDivisionGrid(target, clip, true);
}

namespace {

// The two families of a grid over the document's drawn area, cut to the
// clip along their length.
void gridFamilies(const CCanvasView& view, const TRect& clip, TLineFamily& across,
                  TLineFamily& down)
{
    // Fills in direction, origin and extent; step, last and colour are left to the caller. Without
    // a document the size counts as 0.
    const CMangaDoc* doc = view.document();
    const double s = view.renderScale();
    const int ox = view.workOriginX(), oy = view.workOriginY();
    const int w = doc ? doc->width() : 0, h = doc ? doc->height() : 0;
    across.vertical = true;
    across.origin = ox;
    across.from = std::max(oy, clip.y);
    // to is inclusive, so a line reaches the pixel just past the drawn document and closes its
    // edge: with oy 20, a height of 1000 and scale 0.5 it ends on row 520, or on the clip's last
    // row if that comes first.
    across.to = std::min(oy + int(h * s), clip.bottom() - 1);
    down.vertical = false;
    down.origin = oy;
    down.from = std::max(ox, clip.x);
    down.to = std::min(ox + int(w * s), clip.right() - 1);
}

} // namespace

void CViewOverlay::drawPixelGrid(CImage32& target, const TRect& clip) const
{
    const CMangaDoc* doc = m_view->document();
    // At least 1, as it is used as a divisor below.
    const int major = std::max(1, m_view->settings().grid.pixelGridMajor());
    TLineFamily across, down;
    gridFamilies(*m_view, clip, across, down);
    const double s = m_view->renderScale();
    auto opacity = [major](int i) {
        if (i % (major * major) == 0)
            return 112;
        return i % major == 0 ? 64 : 32;
    };
    for (TLineFamily* f : {&across, &down}) {
        f->step = s;
        // The index runs to the full width or height, so the document's far edge receives a line,
        // while index 0 at the near edge has none.
        f->last = f->vertical ? doc->width() : doc->height();
        f->colour = kBlack;
        drawFamily(target, clip, *f, opacity, true);
    }
}

// blue is true for the ordinary grid and false when the snap guide draws the same grid in red.
void CViewOverlay::drawPixelUnitGrid(CImage32& target, const TRect& clip, bool blue) const
{
    const CMangaDoc* doc = m_view->document();
    const TGridSettings& grid = m_view->settings().grid;
    TLineFamily across, down;
    gridFamilies(*m_view, clip, across, down);
    const double s = m_view->renderScale();
    across.step = s * grid.pixelWidth();
    // The count is cut to whole cells: a width of 1050 with cells of 100 has lines up to 1000, and
    // the remaining 50 stay open.
    across.last = doc->width() / grid.pixelWidth();
    down.step = s * grid.pixelHeight();
    down.last = doc->height() / grid.pixelHeight();
    across.colour = down.colour = blue ? kBlue : kRed;
    drawFamilies(target, clip, across, down, [](int i) { return i % 10 == 0 ? 64 : 32; });
}

void CViewOverlay::drawCmGrid(CImage32& target, const TRect& clip, bool blue) const
{
    const CMangaDoc* doc = m_view->document();
    const TGridSettings& grid = m_view->settings().grid;
    const int dpi = doc->dpi();
    const double s = m_view->renderScale();
    const bool dense = grid.isTooDense(s, dpi);
    TLineFamily across, down;
    gridFamilies(*m_view, clip, across, down);
    // Cell sizes stay fractional. Positions are floored line by line from the exact product, so
    // rounding does not add up over the page.
    const double cells[2] = {cmToPixelF(grid.cmWidth(), dpi), cmToPixelF(grid.cmHeight(), dpi)};
    const int counts[2] = {int(pixelToCm(doc->width(), dpi) / grid.cmWidth()),
                           int(pixelToCm(doc->height(), dpi) / grid.cmHeight())};
    TLineFamily* families[2] = {&across, &down};
    for (int k = 0; k < 2; ++k) {
        // A copy, because step and last are set twice: for the tenths and then for the cell lines.
        TLineFamily f = *families[k];
        f.colour = blue ? kBlue : kRed;
        if (dense) {
            f.step = s * cells[k] / 10.0;
            // Ten divisions for each whole cell and ten more, so that the partial cell after the
            // last whole one is divided as well.
            f.last = 10 * counts[k] + 10;
            // The half-cell line, such as index 5 or 15, is a little stronger at 48. Multiples of
            // ten stay at 32, because the cell line drawn afterwards lands on them.
            drawFamily(target, clip, f, [](int i) { return i % 5 == 0 && i % 10 != 0 ? 48 : 32; });
        }
        f.step = s * cells[k];
        f.last = counts[k];
        drawFamily(target, clip, f, [](int) { return 64; });
    }
}

void CViewOverlay::drawMmGrid(CImage32& target, const TRect& clip, bool blue) const
{
    const CMangaDoc* doc = m_view->document();
    const TGridSettings& grid = m_view->settings().grid;
    const int dpi = doc->dpi();
    const double s = m_view->renderScale();
    TLineFamily across, down;
    gridFamilies(*m_view, clip, across, down);
    across.step = s * mmToPixelF(grid.mmWidth(), dpi);
    across.last = int(pixelToMm(doc->width(), dpi) / grid.mmWidth());
    down.step = s * mmToPixelF(grid.mmHeight(), dpi);
    down.last = int(pixelToMm(doc->height(), dpi) / grid.mmHeight());
    across.colour = down.colour = blue ? kBlue : kRed;
    drawFamilies(target, clip, across, down, [](int) { return 64; });
}

void CViewOverlay::drawDivisionGrid(CImage32& target, const TRect& clip, bool blue) const
{
    const CMangaDoc* doc = m_view->document();
    const TGridSettings& grid = m_view->settings().grid;
    const double s = m_view->renderScale();
    const int ox = m_view->workOriginX(), oy = m_view->workOriginY();
    const int w = doc->width(), h = doc->height();
    const uint32_t colour = blue ? kBlue : kRed;
    // Division lines span the document's drawn height and width whole.
    for (int i = 1; i < grid.divisionsX(); ++i) {
        // Rounded to a canvas pixel before scaling, so that the line stands on the same canvas
        // position at each zoom. A width of 1000 in three parts gives 333 and 667; at scale 0.5
        // and origin 0 these are drawn at 166 and 333. Counting from 1 to one less than the
        // divisions leaves the outer edges free, and a single division draws nothing.
        const double p = std::round(double(w) / grid.divisionsX() * i);
        const double x = std::floor(s * p + ox);
        if (x >= clip.x && x < clip.right())
            lineV(target, int(x), oy, oy + int(h * s), colour, 64);
    }
    for (int i = 1; i < grid.divisionsY(); ++i) {
        const double p = std::round(double(h) / grid.divisionsY() * i);
        const double y = std::floor(s * p + oy);
        if (y >= clip.y && y < clip.bottom())
            lineH(target, ox, ox + int(w * s), int(y), colour, 64);
    }
}

// ---- The snap ruler's guides

void CViewOverlay::drawSnapGuides(CImage32& target, const TRect& clip) const
{
    // Not a const pointer: the four-point case below stores its vanishing point in the snap state
    // and may reset the points.
    CMangaDoc* doc = m_view->document();
    CSnapState* snap = doc ? doc->snapState() : nullptr;
    const CToolState* tools = doc ? doc->toolState() : nullptr;
    if (!snap || !tools || !tools->isBrushGroupOrSelectPen())
        return;
    const double z = m_view->transform()->zoom();
    const double s = m_view->renderScale();
    const int w = doc->width(), h = doc->height();
    const bool editing = snap->settingPoints;
    // Long enough to cross the document from a centre inside it: twice width plus height exceeds
    // the diagonal. At zoom 1 a page of 800 by 600 gives 2800 against a diagonal of 1000.
    const double reach = std::trunc(z * 2.0 * (w + h));
    auto line = [&](double x1, double y1, double x2, double y2, int opacity) {
        clippedDoubleLine(target, clip, x1, y1, x2, y2, kRed, kWhite, opacity);
    };
    // The base point a Ctrl click gave the script brush: a cross with a
    // square at its middle, so the painter sees where its strokes start.
    const CBrushInfo* brush = m_view->cursorBrush();
    const double residual = m_view->residualZoom();
    if (brush && brush->scriptHasBasePoint() && residual > 0.0) {
        const TPointD p = toWork(brush->options.baseX, brush->options.baseY);
        // The arm is divided by the residual zoom, so it grows in the work image as that zoom
        // falls: 30 at 0.5 becomes 60. The test above keeps the divisor positive.
        const double r = std::trunc(scaleUiF(30) / residual);
        line(p.x - r, p.y, p.x + r, p.y, 128);
        line(p.x, p.y - r, p.x, p.y + r, 128);
        const int px = int(std::floor(p.x)), py = int(std::floor(p.y));
        const int u2 = scaleUi(2), u3 = scaleUi(3), u5 = scaleUi(5), u7 = scaleUi(7);
        // At UI scale 1 the white square covers px - 3 to px + 3 and the red one px - 2 to px + 2,
        // leaving a white rim one pixel wide.
        const TRect squares[2] = {TRect(px - u3, py - u3, u7, u7), TRect(px - u2, py - u2, u5, u5)};
        const uint32_t colours[2] = {kWhite, kRed};
        for (int i = 0; i < 2; ++i) {
            const TRect q = intersectRects(squares[i], clip);
            if (q.width > 0 && q.height > 0)
                (void)target.blendRect(q.x, q.y, q.width, q.height, colours[i], 128);
        }
    }
    switch (snap->snapKind()) {
    case CSnapState::kParallel: {
        const TPointD centre = m_view->viewCenterOnCanvas();
        const TPointD c = toWork(centre.x, centre.y);
        const double dx = reach * std::cos(snap->angle), dy = reach * std::sin(snap->angle);
        const int opacity = editing ? 196 : 64;
        // The copies are moved along the axis that the lines cross more steeply: downward for
        // mostly horizontal lines, sideways for mostly vertical ones. Otherwise lines near that
        // axis would fall almost on top of each other.
        const bool wide = std::fabs(dx) > std::fabs(dy);
        const int k = (wide ? m_view->height() : m_view->width()) / 50;
        // k steps of 50 go to either side of the view centre. A view 800 high has k = 16, so
        // mostly horizontal lines are offset from -800 to 750.
        for (int t = -50 * k; t < 50 * k; t += 50) {
            const double ox = wide ? 0 : t, oy = wide ? t : 0;
            line(c.x + ox - dx, c.y + oy - dy, c.x + ox + dx, c.y + oy + dy, opacity);
        }
        if (editing) {
            const TPointD p = toWork(snap->pivot.x, snap->pivot.y);
            target.blendRect(int(p.x) - 3, int(p.y) - 3, 6, 6, kRed, opacity);
        }
        break;
    }
    case CSnapState::kXY: {
        const int ox = m_view->workOriginX(), oy = m_view->workOriginY();
        // Rounded up so that a partial cell still gets its line: a drawn height of 500 gives 5
        // rows, at 0, 111, 222, 333 and 444 from the origin.
        const int rows = (int(s * h) + 110) / 111, columns = (int(s * w) + 110) / 111;
        for (int j = 0; j < rows; ++j)
            for (int k = 0; k < 2; ++k) {
                // k = 0 is the red line and k = 1 the white one directly beside it.
                const int y = oy + 111 * j + k;
                // lineH and lineV cut to the image, not to the clip, so the position across has to
                // be tested here.
                if (y >= clip.y && y < clip.bottom())
                    lineH(target, clip.x, clip.right() - 1, y, k ? kWhite : kRed, 64);
            }
        for (int j = 0; j < columns; ++j)
            for (int k = 0; k < 2; ++k) {
                const int x = ox + 111 * j + k;
                if (x >= clip.x && x < clip.right())
                    lineV(target, x, clip.y, clip.bottom() - 1, k ? kWhite : kRed, 64);
            }
        break;
    }
    case CSnapState::kFourPoint: {
        const int n = snap->fourPointCount;
        const TPointD pointer = toWork(snap->pointer.x, snap->pointer.y);
        TPointD q[4];
        for (int i = 0; i < 4; ++i)
            q[i] = toWork(snap->fourPoints[i].x, snap->fourPoints[i].y);
        // Points are set in pairs, two for each line. With 0 or 2 set a new line is about to
        // start, and a cross marks the pointer while editing; with 1 or 3 a line stretches from
        // the pointer to the point set last. The first finished line stays in view from 2 on.
        if (n < 4) {
            if (editing && (n == 0 || n == 2)) {
                line(pointer.x - 30, pointer.y, pointer.x + 30, pointer.y, 196);
                line(pointer.x, pointer.y - 30, pointer.x, pointer.y + 30, 196);
            }
            if (n == 1 || n == 3)
                line(pointer.x, pointer.y, q[n - 1].x, q[n - 1].y, 196);
            if (n >= 2)
                line(q[0].x, q[0].y, q[1].x, q[1].y, 196);
            break;
        }
        // The vanishing point: where the lines through 0-1 and 2-3 meet.
        const TPointD* f = snap->fourPoints;
        const double d1x = f[1].x - f[0].x, d1y = f[1].y - f[0].y;
        const double d2x = f[3].x - f[2].x, d2y = f[3].y - f[2].y;
        const double cross = d1x * d2y - d1y * d2x;
        // A cross product of 0 means that the two lines are parallel or that a pair of points
        // coincides, so there is no meeting point to divide for. The points are reset, and the
        // next drawing starts from an empty set.
        if (cross == 0.0 || !std::isfinite(cross)) {
            snap->resetFourPoint();
            break;
        }
        // t is the position along the first line, in units of its own length. Points (0, 0), (10,
        // 0) and (20, 10), (20, 20) give a cross product of 100 and t = 2, so the lines meet at
        // (20, 0).
        const double t = ((f[2].x - f[0].x) * d2y - (f[2].y - f[0].y) * d2x) / cross;
        const TPointD v{f[0].x + t * d1x, f[0].y + t * d1y};
        // Kept in whole canvas pixels in the snap state. Nearly parallel lines meet very far away,
        // hence the saturating conversion.
        snap->vanishingPoint = {saturateTrunc(v.x), saturateTrunc(v.y)};
        const TPointD vw = toWork(v.x, v.y);
        // m1 and m2 lead from the vanishing point to the middles of the two set lines, and m is
        // their mean, the axis of the fan drawn below.
        const TPointD m1{(q[0].x + q[1].x) / 2 - vw.x, (q[0].y + q[1].y) / 2 - vw.y};
        const TPointD m2{(q[2].x + q[3].x) / 2 - vw.x, (q[2].y + q[3].y) / 2 - vw.y};
        const TPointD m{(m1.x + m2.x) / 2, (m1.y + m2.y) / 2};
        const double delta = safeAtan2(m1.y, m1.x) - safeAtan2(m.y, m.x);
        for (int j = 0; j <= 8; ++j) {
            // Nine rays in steps of half delta, from -2 delta to 2 delta about m. Those at j = 2
            // and j = 6 lie one whole delta to either side, the second along m1, and are drawn
            // stronger. Their length is ten times that of m.
            const double a = (j - 4) * delta / 2;
            const double rx = m.x * std::cos(a) - m.y * std::sin(a);
            const double ry = m.x * std::sin(a) + m.y * std::cos(a);
            line(vw.x, vw.y, vw.x + 10 * rx, vw.y + 10 * ry, j == 2 || j == 6 ? 128 : 64);
        }
        break;
    }
    case CSnapState::kRadial: {
        const TPointD c = toWork(snap->centre.x, snap->centre.y);
        const int opacity = editing ? 196 : 96;
        for (int i = 0; i < 32; ++i) {
            const double a = sectorAngle(i, 32), ca = std::cos(a), sa = std::sin(a);
            // The spokes start 25 pixels out, which leaves the middle free for the small cross
            // drawn after them.
            line(c.x + 25 * ca, c.y + 25 * sa, c.x + reach * ca, c.y + reach * sa, opacity);
        }
        line(c.x - 5, c.y, c.x + 5, c.y, opacity);
        line(c.x, c.y - 5, c.x, c.y + 5, opacity);
        break;
    }
    case CSnapState::kCircle: {
        const TPointD c = toWork(snap->centre.x, snap->centre.y);
        const int opacity = editing ? 196 : 128;
        const int spacing = w + h < 1000 ? scaleUi(30) : 100;
        // Enough rings to pass the document's far corner from a centre inside it: 3000 by 2000
        // gives a spacing of 100 and 100 rings, the last with a radius of 9900 canvas pixels.
        const int rings = 2 * (w + h) / spacing;
        for (int ring = 0; ring < rings; ++ring) {
            const double r = z * ring * spacing;
            // Rings wholly outside the clip draw nothing.
            if (c.x + r < clip.x || c.x - r >= clip.right() || c.y + r < clip.y
                || c.y - r >= clip.bottom())
                continue;
            double half = scaleUiF(7);
            int n = 48;
            // When 48 dashes with their gaps would not fit round the circle, their number follows
            // the circumference. With half at 7 the limit is 768: a radius of 100 has 628 round it
            // and gets 62 short dashes, while a radius of 200 keeps the 48 long ones.
            if ((2 * half + 2) * 48 > 2 * kPi * r) {
                n = std::max(4, int(2 * kPi * r / 10));
                half = 4;
            }
            for (int j = 0; j < n; ++j) {
                // Ring 0 has radius 0, so its dashes all sit on the centre. The first and the one
                // a quarter turn on are kept, and together they form a cross.
                if (ring == 0 && j != 0 && j != n / 4)
                    continue;
                const double th = 2 * kPi * j / n, ct = std::cos(th), st = std::sin(th);
                const double px = c.x + r * ct, py = c.y + r * st;
                // (st, -ct) is the tangent at the dash's point, so the dash lies along the circle
                // and not across it.
                line(px + half * st, py - half * ct, px - half * st, py + half * ct, opacity);
            }
        }
        break;
    }
    case CSnapState::kGrid: {
        // The same grids as drawGrid draws, with blue off. drawGrid steps back for the brush tools
        // while this snap is on, so the red and blue versions do not overlap there.
        const TGridSettings& grid = m_view->settings().grid;
        if (grid.isPixelUnit())
            drawPixelUnitGrid(target, clip, false);
        else if (grid.isCmUnit())
            drawCmGrid(target, clip, false);
        else if (grid.isMmUnit())
            drawMmGrid(target, clip, false);
        else if (grid.isDivisionUnit())
            drawDivisionGrid(target, clip, false);
        break;
    }
    default:
        break;
    }
}

// ---- The symmetry ruler

void CViewOverlay::drawSymmetryLine(CImage32& target, double x1, double y1, double x2,
                                    double y2) const
{
    const TPointD a = m_view->canvasToScreen(x1, y1), b = m_view->canvasToScreen(x2, y2);
    (void)drawDoubleLine(target, a.x - 1, a.y - 1, b.x - 1, b.y - 1, kSymmetryGreen, kWhite, 160);
}

void CViewOverlay::drawSymmetryRuler(CImage32& target, const TRect& /*clip*/,
                                     const CSymmetryRuler& ruler) const
{
    const CMangaDoc* doc = m_view->document();
    const CToolState* tools = doc ? doc->toolState() : nullptr;
    const CMangaLayer* layer = doc ? doc->currentLayer() : nullptr;
    if (!layer || !tools || ruler.isOff())
        return;
    // The ruler shows when the guides are visible for the layer's kind, or else while one of the
    // tools that isFillShapeOrSub56 accepts is active.
    if (!tools->guidesVisible(layer->isPen()) && !tools->isFillShapeOrSub56())
        return;
    const double w = doc->width(), h = doc->height();
    if (ruler.isMirror()) {
        if (ruler.mirrorAxis == 0)
            drawSymmetryLine(target, w / 2, 0, w / 2, h);
        else if (ruler.mirrorAxis == 1)
            drawSymmetryLine(target, 0, h / 2, w, h / 2);
    } else if (ruler.isRotational()) {
        for (int i = 0; i < ruler.sectorCount; ++i) {
            // Angle 0 points straight up, as the end is taken from sine and minus cosine on an
            // axis that grows downward. Width plus height as a length carries each ray beyond the
            // document's corners.
            const double a = sectorAngle(i, ruler.sectorCount);
            drawSymmetryLine(target, w / 2, h / 2, w / 2 + (w + h) * std::sin(a),
                             h / 2 - (w + h) * std::cos(a));
        }
    } else if (ruler.isGrid() && ruler.gridColumns > 0 && ruler.gridRows > 0) {
        const double cw = w / ruler.gridColumns, ch = h / ruler.gridRows;
        if (!ruler.gridStagger)
            for (int i = 0; i < ruler.gridRows; ++i)
                drawSymmetryLine(target, 0, i * ch, w, i * ch);
        for (int i = 0; i < ruler.gridColumns; ++i)
            drawSymmetryLine(target, i * cw, 0, i * cw, h);
        if (ruler.gridStagger)
            for (int i = 0; i < ruler.gridRows; ++i)
                for (int k = 0; k < ruler.gridColumns; ++k) {
                    // In staggered mode odd columns sit half a cell lower, so the horizontal lines
                    // are drawn one column at a time. With cells 200 high, column 0 has lines at
                    // 0, 200 and 400 and column 1 at 100, 300 and 500.
                    const double y = i * ch + (k % 2 ? ch / 2 : 0);
                    drawSymmetryLine(target, k * cw, y, (k + 1) * cw, y);
                }
    }
}

// ---- The curve ruler

void CViewOverlay::drawCurveRuler(CImage32& target, const TRect& clip, bool rotating) const
{
    CMangaDoc* doc = m_view->document();
    CSnapState* snap = doc ? doc->snapState() : nullptr;
    // Returning here leaves the path and the rectangles in the snap state as the last drawing set
    // them.
    if (rotating || !snap || !m_view->settings().showSnapHandles || !snap->isCurve())
        return;
    const bool editing = snap->settingPoints;
    const TPointD pointer = m_view->canvasToScreen(snap->pointer.x, snap->pointer.y);
    const int u2 = scaleUi(2), u3 = scaleUi(3);
    auto cross = [&](const TPointD& c, int half) {
        clippedDoubleLine(target, clip, c.x - half, c.y, c.x + half, c.y, kRed, kWhite, 196);
        clippedDoubleLine(target, clip, c.x, c.y - half, c.x, c.y + half, kRed, kWhite, 196);
    };
    if (editing && snap->curvePoints.size() < 2)
        cross(pointer, scaleUi(30));

    std::vector<TPointD> points;
    TRect bounds;
    for (const TPointD& p : snap->curvePoints) {
        const TPointD q = m_view->canvasToScreen(p.x, p.y);
        // Consecutive points that map to the same screen position are taken once, so the smoothing
        // gets no segment of length zero from the set points.
        if (!points.empty() && points.back().x == q.x && points.back().y == q.y)
            continue;
        points.push_back(q);
        // bounds gathers the set points alone. The pointer is appended later, so it does not widen
        // the frame.
        bounds.unitePoint(int(q.x), int(q.y));
    }
    // While editing, the pointer serves as a provisional last point and the curve follows it;
    // holding Ctrl shows the curve as set.
    if (editing && !isKeyDown(VK_CONTROL))
        points.push_back(pointer);
    if (!snap->curveClosed)
        for (const TPointD& p : points) {
            target.blendRect(int(p.x) - u3, int(p.y) - u3, 2 * u3, 2 * u3, kWhite, 196);
            target.blendRect(int(p.x) - u2, int(p.y) - u2, 2 * u2, 2 * u2, kRed, 196);
        }
    // The path is rebuilt at each drawing, in screen coordinates, and stays empty with fewer than
    // two points.
    snap->curvePath.clear();
    if (points.size() >= 2) {
        smoothPolyline(points, snap->curvePath);
        const int opacity = editing ? 196 : 96;
        for (size_t i = 1; i < snap->curvePath.size(); ++i) {
            // Copies of the ends, since clipping moves them and curvePath has to stay whole.
            double x0 = snap->curvePath[i - 1].x, y0 = snap->curvePath[i - 1].y;
            double x1 = snap->curvePath[i].x, y1 = snap->curvePath[i].y;
            if (clipLineToRect(x0, y0, x1, y1, clip))
                (void)drawDoubleLine(target, x0, y0, x1, y1, kRed, kWhite, opacity);
        }
    }
    if (!editing && !bounds.isNull()) {
        TRect frame = bounds;
        frame.inflate(scaleUi(15), scaleUi(15));
        const int least = scaleUi(150);
        // The bar above the frame takes its width, so a narrow curve is widened evenly to hold the
        // four buttons. At UI scale 1 a frame 90 wide moves 30 to the left and becomes 150.
        if (frame.width < least) {
            frame.x -= (least - frame.width) / 2;
            frame.width = least;
        }
        outlineRect(target, frame, kRed, 196);
        outlineRect(target, TRect(frame.x + 1, frame.y + 1, frame.width - 2, frame.height - 2),
                    kWhite, 196);
        const int u20 = scaleUi(20), u24 = scaleUi(24), u16 = scaleUi(16);
        const TRect bar(frame.x, frame.y - u24, frame.width, u24);
        target.blendTRect(bar, kRed, 196);
        // The rectangles are stored in the coordinates they are drawn in. They are filled from
        // left to right, each of the two flip buttons being placed from the right edge of the one
        // before; the close button hangs on the bar's right end.
        snap->panelRect = bar;
        snap->rotateButton = TRect(bar.x + u2, bar.y + u2, u20, u20);
        snap->flipVerticalButton = TRect(snap->rotateButton.right() + u2, bar.y + u2, u20, u20);
        snap->flipHorizontalButton =
            TRect(snap->flipVerticalButton.right() + u2, bar.y + u2, u20, u20);
        snap->closeButton = TRect(bar.right() - u2 - u20, bar.y + u2, u20, u20);
        const TRect* buttons[4] = {&snap->rotateButton, &snap->flipVerticalButton,
                                   &snap->flipHorizontalButton, &snap->closeButton};
        for (int i = 0; i < 4; ++i) {
            if (m_curveIcons[i].width > 0)
                (void)target.paste(buttons[i]->x, buttons[i]->y, m_curveIcons[i]);
            else
                target.fillTRect(*buttons[i], kWhite);
        }
        const int midX = frame.x + frame.width / 2, midY = frame.y + frame.height / 2;
        // The three stretch handles lie outside the frame: at the middle of the right side, at the
        // middle of the bottom and at the lower right corner.
        snap->stretchXHandle = TRect(frame.right(), midY - u16 / 2, u16, u16);
        snap->stretchYHandle = TRect(midX - u16 / 2, frame.bottom(), u16, u16);
        snap->stretchHandle = TRect(frame.right(), frame.bottom(), u16, u16);
        for (const TRect* r : {&snap->stretchXHandle, &snap->stretchYHandle, &snap->stretchHandle}) {
            const double cx = r->x + u16 / 2.0, cy = r->y + u16 / 2.0;
            fillCircle(target, cx, cy, u16 / 2.0, kRed);
            // A smaller white disc over the red one leaves a red ring two UI units wide.
            fillCircle(target, cx, cy, u16 / 2.0 - u2, kWhite);
        }
    }
    // During a rotation a cross marks the mean of the saved points. The average is taken in canvas
    // coordinates and mapped once; the test for an empty backup keeps the divisor from being 0.
    if (snap->rotateDrag && !snap->curveBackup.empty()) {
        TPointD mean;
        for (const TPointD& p : snap->curveBackup) {
            mean.x += p.x;
            mean.y += p.y;
        }
        const double n = double(snap->curveBackup.size());
        cross(m_view->canvasToScreen(mean.x / n, mean.y / n), scaleUi(30));
    }
}

// ---- Primitives

void CViewOverlay::drawHandle(CImage32& target, double x, double y, bool selected) const
{
    const TPointD c = m_view->canvasToScreen(x, y);
    const int cx = int(c.x), cy = int(c.y);
    const int side = int(std::ceil(handleSize()));
    // Both squares get even sides, so that halving them is exact and they share a centre. A handle
    // size of 7 gives an outer side of 8 and an inner one of 4.
    const int outer = side + side % 2;
    int inner = int(side * 0.7);
    inner += inner % 2;
    target.fillRect(cx - outer / 2, cy - outer / 2, outer, outer, selected ? kLightGrey : kBlack);
    target.fillRect(cx - inner / 2, cy - inner / 2, inner, inner, selected ? kBlack : kLightGrey);
}

void CViewOverlay::drawContrastLine(CImage32& target, double x1, double y1, double x2, double y2,
                                    int opacity) const
{
    const TPointD a = m_view->canvasToScreen(x1, y1), b = m_view->canvasToScreen(x2, y2);
    (void)drawDoubleLine(target, a.x, a.y, b.x, b.y, kBlack, kWhite, opacity);
}

void CViewOverlay::drawDot(CImage32& target, double x, double y, uint32_t outer, uint32_t inner,
                           double factor) const
{
    const TPointD c = m_view->canvasToScreen(x, y);
    // A handle size of 10 and factor 1 give a diameter of 12: an outer disc of radius 6 and an
    // inner one of 3.6. The size does not depend on the zoom.
    const double d = factor * handleSize() * 1.2;
    fillCircle(target, int(c.x), int(c.y), d / 2, outer);
    fillCircle(target, int(c.x), int(c.y), 0.3 * d, inner);
}

void CViewOverlay::drawDabMarks(CImage32& target, const CStrokeEngine& engine) const
{
    for (const TPointD& p : engine.copyRecord(0))
        drawDot(target, p.x, p.y, kDebugDotOuter, kLightGrey, 1.2);
}

void CViewOverlay::drawStrokeSamples(CImage32& target, const CPenStroke& stroke) const
{
    for (int i = 0; i < stroke.count(); ++i) {
        const TPenSample& s = stroke.sample(i);
        drawDot(target, s.x, s.y, kDebugDotOuter, kRed, 1.5);
    }
}

void CViewOverlay::drawContrastCurve(CImage32& target, const std::vector<TPointD>& points,
                                     int opacity) const
{
    if (points.size() < 2)
        return;
    if (points.size() == 2) {
        drawContrastLine(target, points[0].x, points[0].y, points[1].x, points[1].y, opacity);
        return;
    }
    std::vector<TPointD> screen, smooth;
    screen.reserve(points.size());
    for (const TPointD& p : points)
        screen.push_back(m_view->canvasToScreen(p.x, p.y));
    // Smoothed after the mapping, so the curve is built from the points as they appear on the
    // screen.
    smoothPolyline(screen, smooth);
    const TPointD& first = screen.front();
    const TPointD& last = screen.back();
    // The white copy is shifted across the general run of the curve: one pixel down when the ends
    // lie further apart sideways, else one pixel right. The choice is made once for the whole
    // curve, so the two copies keep the same offset from end to end.
    const bool wide = std::fabs(last.x - first.x) > std::fabs(last.y - first.y);
    const double ox = wide ? 0.0 : 1.0, oy = wide ? 1.0 : 0.0;
    for (size_t k = 1; k < smooth.size(); ++k)
        (void)drawLine(target, smooth[k - 1].x, smooth[k - 1].y, smooth[k].x, smooth[k].y, kBlack,
                       opacity);
    // A second pass, so that where the curve crosses itself or bends back, the black line does not
    // cover white already drawn.
    for (size_t k = 1; k < smooth.size(); ++k)
        (void)drawLine(target, smooth[k - 1].x + ox, smooth[k - 1].y + oy, smooth[k].x + ox,
                       smooth[k].y + oy, kWhite, opacity);
}

void CViewOverlay::drawTransformBox(CImage32& target, const CTransformState& transform) const
{
    if (!transform.isActive())
        return;
    if (transform.isPlainTransform()) {
        // The move tool's transform moves wherever it is pressed: it shows
        // no box to grab.
        if (transform.isMoving())
            return;
        std::vector<TPointD> outline;
        transform.outline(outline);
        for (size_t k = 0; k < outline.size(); ++k) {
            const TPointD& a = outline[k];
            // The modulo joins the last point to the first and closes the outline.
            const TPointD& b = outline[(k + 1) % outline.size()];
            drawContrastLine(target, a.x, a.y, b.x, b.y, 255);
        }
        for (const TPointD& p : outline)
            drawHandle(target, p.x, p.y, false);
    } else if (transform.isFreeTransform()) {
        for (int i = 0; i < 4; ++i) {
            const TPointD& a = transform.corner(i);
            const TPointD& b = transform.corner((i + 1) % 4);
            drawContrastLine(target, a.x, a.y, b.x, b.y, 255);
        }
        // Drawn after the four edges, so no edge runs over a handle. Each turn of the loop draws
        // one corner and the middle of the edge that follows it.
        for (int i = 0; i < 4; ++i) {
            const TPointD& a = transform.corner(i);
            const TPointD& b = transform.corner((i + 1) % 4);
            drawHandle(target, a.x, a.y, false);
            drawHandle(target, (a.x + b.x) / 2.0, (a.y + b.y) / 2.0, false);
        }
    } else {
        // The mesh is drawn along its rows, then along its columns, and its handles last so that
        // they lie on top.
        const int cols = transform.meshColumns, rows = transform.meshRows;
        std::vector<TPointD> line;
        for (int r = 0; r < rows; ++r) {
            line.clear();
            for (int c = 0; c < cols; ++c)
                line.push_back(transform.meshPoint(c, r));
            drawContrastCurve(target, line, 128);
        }
        for (int c = 0; c < cols; ++c) {
            line.clear();
            for (int r = 0; r < rows; ++r)
                line.push_back(transform.meshPoint(c, r));
            drawContrastCurve(target, line, 128);
        }
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const TPointD& p = transform.meshPoint(c, r);
                drawHandle(target, p.x, p.y, false);
            }
    }
}

// The lines are taken in the target's own coordinates, with no mapping from the canvas, and their
// colour is made opaque whatever alpha it carries.
void CViewOverlay::drawGuideMarks(CImage32& target, const TRect& clip, const TDebugOverlay& marks)
{
    for (const TDebugLine& l : marks.lines) {
        // A line wholly beside the clip changes nothing there.
        if (std::max(l.x1, l.x2) < clip.x || std::min(l.x1, l.x2) >= clip.x + clip.width
            || std::max(l.y1, l.y2) < clip.y || std::min(l.y1, l.y2) >= clip.y + clip.height)
            continue;
        (void)drawLine(target, l.x1, l.y1, l.x2, l.y2, l.colour | 0xFF000000u, 255);
    }
}

namespace {

constexpr int kCrosshairOpacity = 128;

} // namespace

void CViewOverlay::crosshairStrips(const CImage32& target, TPointD at, TRect& across, TRect& down)
{
    // Two pixels each (the red line and the white beside it), one spare
    // for the rounding of the position.
    across = TRect(0, int(std::floor(at.y)) - 1, target.width, 4);
    down = TRect(int(std::floor(at.x)) - 1, 0, 4, target.height);
}

void CViewOverlay::drawCrosshair(CImage32& target, const TRect& clip, TPointD at)
{
    TRect across, down;
    crosshairStrips(target, at, across, down);
    // The clip decides whether an arm is drawn at all; an arm that meets it is drawn across the
    // whole image.
    if (!intersectRects(across, clip).isNull())
        (void)drawDoubleLine(target, 0, at.y, target.width - 1, at.y, kRed, kWhite,
                             kCrosshairOpacity);
    if (!intersectRects(down, clip).isNull())
        (void)drawDoubleLine(target, at.x, 0, at.x, target.height - 1, kRed, kWhite,
                             kCrosshairOpacity);
}

} // namespace vemo

// ---- Page guides, guide lines and rulers

namespace vemo {

namespace {

constexpr uint32_t kPageGuideCyan = 0xFF4DE2E2u;
constexpr int kPageGuideOpacity = 196;
constexpr uint32_t kGuideLineBlue = 0xFF4080FFu;

} // namespace

// Asks for one-pixel rulers, which resize later replaces with ones of the view's length.
CViewOverlay::CViewOverlay(CCanvasView* view) : m_view(view)
{
    (void)m_horizontalRuler.resize(1, 1);
    (void)m_verticalRuler.resize(1, 1);
}

TPointD CViewOverlay::documentCentreOnScreen() const
{
    const CMangaDoc* doc = m_view->document();
    if (!doc)
        return {};
    return m_view->canvasToScreen(doc->width() / 2.0, doc->height() / 2.0);
}

// The callers lay out their points as if the view were not turned, about the document's centre on
// the screen, and this method turns them about that centre. The page guides and the trim marks all
// pass through here.
void CViewOverlay::drawGuideLine(CImage32& target, double x1, double y1, double x2, double y2,
                                 uint32_t colour, int opacity, bool thick) const
{
    const CViewTransform& vt = *m_view->transform();
    const TPointD c = documentCentreOnScreen();
    // A mirror reverses the sense of the turn. Unmirrored at a rotation of pi / 2, an offset of
    // (0, -5) from the centre becomes (-5, 0) before rounding.
    const double theta = vt.isMirrored() ? vt.rotation() : -vt.rotation();
    const double cs = std::cos(theta), sn = std::sin(theta);
    auto turn = [&](double& x, double& y) {
        const double dx = x - c.x, dy = y - c.y;
        // ceil minus 1 picks the pixel before a whole coordinate: 10.0 gives 9, while 10.2 gives
        // 10.
        x = std::ceil(c.x + cs * dx - sn * dy) - 1;
        y = std::ceil(c.y + sn * dx + cs * dy) - 1;
    };
    turn(x1, y1);
    turn(x2, y2);
    const TRect& r = m_clipRect;
    // An empty m_clipRect turns the test off. Otherwise a line is skipped when both ends lie
    // beyond the same side; a slanting line that misses a corner is still drawn.
    if (r.width > 0 && r.height > 0) {
        const double right = double(r.x) + r.width, bottom = double(r.y) + r.height;
        if ((x1 < r.x && x2 < r.x) || (y1 < r.y && y2 < r.y) || (x1 > right && x2 > right)
            || (y1 > bottom && y2 > bottom))
            return;
    }
    if (thick)
        (void)drawDoubleLine(target, x1, y1, x2, y2, colour, colour, opacity);
    else
        (void)drawLine(target, x1, y1, x2, y2, colour, opacity);
}

// (x, y) is the centre in screen pixels, while w and h are canvas pixels that the zoom scales: a
// centre at 400, a width of 600 and zoom 0.5 give edges at 250 and 550. The sides are drawn as
// four lines because the frame may stand turned.
void CViewOverlay::drawGuideRect(CImage32& target, double x, double y, double w, double h) const
{
    const double z = m_view->transform()->zoom();
    const double l = x - w * z / 2, t = y - h * z / 2, r = x + w * z / 2, b = y + h * z / 2;
    auto edge = [&](double ax, double ay, double bx, double by) {
        drawGuideLine(target, ax, ay, bx, by, kPageGuideCyan, kPageGuideOpacity, false);
    };
    edge(l, t, r, t);
    edge(r, t, r, b);
    edge(r, b, l, b);
    edge(l, b, l, t);
}

void CViewOverlay::drawGuideRectAtCentre(CImage32& target, double w, double h) const
{
    const TPointD c = documentCentreOnScreen();
    drawGuideRect(target, c.x, c.y, w, h);
}

namespace {

// The page guide's sizes for one view: pixels at the document's dpi, and
// the zoom that takes them to the screen.
struct TPageSizes {
    double wo = 0, ho = 0, wi = 0, hi = 0; // finished and inner page
    double bleed = 0, spine = 0;
    double zoom = 1;
    int dpi = 0;
    bool spread = false;
    // An inner page with either side at 0 counts as absent, and its frame is left out.
    bool hasInner() const { return wi > 0 && hi > 0; }
};

// Without a document the result keeps its defaults, with sizes of 0 and a zoom of 1. The lengths
// are in document pixels, so callers multiply by zoom to place them.
TPageSizes pageSizes(const CCanvasView& view)
{
    TPageSizes s;
    const CMangaDoc* doc = view.document();
    if (!doc)
        return s;
    const TComicGuide& g = doc->comicGuide();
    s.dpi = doc->dpi();
    s.wo = g.outerWidthPx(s.dpi);
    s.ho = g.outerHeightPx(s.dpi);
    s.wi = g.innerWidthPx(s.dpi);
    s.hi = g.innerHeightPx(s.dpi);
    s.bleed = cmToPixelF(g.nuritashi, s.dpi);
    s.spine = cmToPixelF(g.spineWidth, s.dpi);
    s.zoom = view.transform()->zoom();
    s.spread = g.spread != 0;
    return s;
}

} // namespace

void CViewOverlay::drawPageGuides(CImage32& target) const
{
    if (!m_view->document())
        return;
    const TPageSizes s = pageSizes(*m_view);
    // e is half a centimetre on the screen at the present zoom: at 254 dpi, which is 100 pixels
    // per centimetre, and zoom 0.5 it comes to 25 pixels.
    const double z = s.zoom, e = cmToPixelF(0.5 * z, s.dpi);
    auto cross = [&](double x, double y) {
        drawGuideLine(target, x, y - e, x, y + e, kPageGuideCyan, kPageGuideOpacity, false);
        drawGuideLine(target, x - e, y, x + e, y, kPageGuideCyan, kPageGuideOpacity, false);
    };
    const TPointD c = documentCentreOnScreen();
    if (!s.spread) {
        drawGuideRectAtCentre(target, s.wo + 2 * s.bleed, s.ho + 2 * s.bleed);
        drawGuideRectAtCentre(target, s.wo, s.ho);
        if (s.hasInner())
            drawGuideRectAtCentre(target, s.wi, s.hi);
        cross(c.x, c.y);
    } else {
        if (s.spine > 0) {
            drawGuideRect(target, c.x, c.y, s.spine, s.ho);
            cross(c.x, c.y);
        }
        // The bleed frame of each page has its bleed on the outer side only.
        const double lx = c.x - z * (s.wo + s.spine) / 2, rx = lx + z * (s.wo + s.spine);
        for (const double side : {-1.0, 1.0}) {
            const double px = side < 0 ? lx : rx;
            // The frame is one bleed wider and moves outward by half of that, so its inner edge
            // stays at the spine. With the left page at 1480, 1000 wide, and a bleed of 30, it
            // runs from 950 to 1980.
            drawGuideRect(target, px + side * z * s.bleed / 2, c.y, s.wo + s.bleed,
                          s.ho + 2 * s.bleed);
            drawGuideRect(target, px, c.y, s.wo, s.ho);
            if (s.hasInner())
                drawGuideRect(target, px, c.y, s.wi, s.hi);
            cross(px, c.y);
        }
    }
    drawTrimMarks(target);
}

void CViewOverlay::drawTrimMarks(CImage32& target) const
{
    const CMangaDoc* doc = m_view->document();
    if (!doc)
        return;
    const TPageSizes s = pageSizes(*m_view);
    const double z = s.zoom;
    // Half the width and height of the page including its bleed, in screen pixels; the marks start
    // at this distance from the page centre.
    const double hb = z * (s.wo + 2 * s.bleed) / 2, vb = z * (s.ho + 2 * s.bleed) / 2;
    const double d = z * s.bleed;
    // Two centimetres long, but no more than a twentieth of width plus height, so that small
    // documents are not crowded by their marks.
    const double m = std::min(z * cmToPixelF(2, s.dpi), z * (doc->width() + doc->height()) / 20.0);
    auto mark = [&](double x1, double y1, double x2, double y2) {
        drawGuideLine(target, x1, y1, x2, y2, kBlack, 255, true);
    };
    // The two marks each way at the corner on side sx, sy (each -1 or 1).
    auto corner = [&](double x, double cy, double sx, double sy) {
        const double cx0 = x + sx * hb, cy0 = cy + sy * vb;
        // An offset of 0 puts a mark in line with the bleed edge, an offset of d in line with the
        // finished edge. Both start at the bleed edge and run outward. With no bleed the two
        // coincide.
        for (const double off : {0.0, d}) {
            mark(cx0 - sx * off, cy0, cx0 - sx * off, cy0 + sy * m);
            mark(cx0, cy0 - sy * off, cx0 + sx * m, cy0 - sy * off);
        }
    };
    auto up = [&](double x, double cy) { mark(x, cy - vb, x, cy - vb - m); };
    auto down = [&](double x, double cy) { mark(x, cy + vb, x, cy + vb + m); };
    auto left = [&](double x, double cy) { mark(x - hb, cy, x - hb - m, cy); };
    auto right = [&](double x, double cy) { mark(x + hb, cy, x + hb + m, cy); };
    const TPointD c = documentCentreOnScreen();
    if (!s.spread) {
        for (const double sx : {-1.0, 1.0})
            for (const double sy : {-1.0, 1.0})
                corner(c.x, c.y, sx, sy);
        up(c.x, c.y);
        down(c.x, c.y);
        left(c.x, c.y);
        right(c.x, c.y);
        return;
    }
    // The marks at the middle of the spread come first, followed by those at the two edges of the
    // spine if it has a width.
    up(c.x, c.y);
    down(c.x, c.y);
    if (s.spine > 0) {
        for (const double side : {-1.0, 1.0}) {
            up(c.x + side * z * s.spine / 2, c.y);
            down(c.x + side * z * s.spine / 2, c.y);
        }
    }
    const double lx = c.x - z * (s.wo + s.spine) / 2, rx = lx + z * (s.wo + s.spine);
    for (const double sy : {-1.0, 1.0}) {
        // The left page gets its left corners and the right page its right ones, as the inner
        // sides meet at the spine. The same holds for the sideways marks at the end.
        corner(lx, c.y, -1, sy);
        corner(rx, c.y, 1, sy);
    }
    for (const double px : {lx, rx}) {
        up(px, c.y);
        down(px, c.y);
    }
    left(lx, c.y);
    right(rx, c.y);
}

void CViewOverlay::drawGuideLines(CImage32& target, const TRect& /*clip*/, bool rotating) const
{
    const CMangaDoc* doc = m_view->document();
    if (!doc || rotating || !m_view->settings().showGuides)
        return;
    const double w = doc->width(), h = doc->height();
    for (const TGuideLine& g : doc->guides()) {
        const bool vertical = g.dir == 0;
        // The line runs one document height or width past both edges. Mapping both ends through
        // the view keeps it attached to the canvas when the view is turned.
        const TPointD a = vertical ? m_view->canvasToScreen(g.pos, -h)
                                   : m_view->canvasToScreen(-w, g.pos);
        const TPointD b = vertical ? m_view->canvasToScreen(g.pos, 2 * h)
                                   : m_view->canvasToScreen(2 * w, g.pos);
        (void)drawLine(target, a.x, a.y, b.x, b.y, kGuideLineBlue, 255);
    }
}

void CViewOverlay::resize(int w, int h)
{
    // The thickness has to match the one drawRulers takes, which draws its corner box from the
    // same scaled 20. Lengths are held at 1 or more, so a view of size 0 still asks for a valid
    // image.
    const int t = scaleUi(20);
    (void)m_horizontalRuler.resize(std::max(w, 1), t);
    (void)m_verticalRuler.resize(t, std::max(h, 1));
}

namespace {

// The ticks of one ruler: along x for the top ruler, along y for the left.
// n ticks each way from the origin o, q screen pixels per centimetre; a tick
// of length L runs from t - 1 - L to t - 1 across the ruler.
void drawRulerTicks(CImage32& ruler, bool horizontal, double o, int n, double q, double sign,
                    uint32_t colour)
{
    // t is the thickness and length the long side, so the rest can treat both rulers alike; across
    // turns a tick the right way.
    const int t = horizontal ? ruler.height : ruler.width;
    const int length = horizontal ? ruler.width : ruler.height;
    auto across = [&](int at, int from, int to) {
        if (horizontal)
            ruler.drawVLine(at, from, to, colour, 255);
        else
            ruler.drawHLine(from, to, at, colour, 255);
    };
    for (int line = 1; line <= 2; ++line) {
        if (horizontal)
            ruler.drawHLine(0, length - 1, t - line, colour, 255);
        else
            ruler.drawVLine(t - line, 0, length - 1, colour, 255);
    }
    // Tick indices count tenths of a centimetre. Up to 999 ticks the major ones are whole
    // centimetres; longer rulers raise them to every 100th or 1000th.
    const int major = n <= 999 ? 10 : n <= 9999 ? 100 : 1000;
    for (const double way : {1.0, -1.0}) {
        // Far below a real position, yet halved so that the difference at - last cannot overflow.
        long long last = LLONG_MIN / 2;
        for (int i = 0; i <= n; ++i) {
            const double pos = std::floor(o + sign * way * i * q / 10);
            // Past the ruler's far end nothing more of this way can show.
            if ((sign * way > 0 && pos >= length) || (sign * way < 0 && pos < 0))
                break;
            const long long at = (long long)pos;
            if (i != 0 && i % major != 0) {
                // Ticks between whole centimetres need at least 50 pixels per centimetre, which is
                // 5 per tick. Major ticks and the origin bypass this test and the one for spacing.
                if (i % 10 != 0 && q < 50)
                    continue;
                if (std::llabs(at - last) <= 4)
                    continue;
            }
            // Recorded for ticks outside the ruler too, so the spacing test runs on without a
            // break when they come into view.
            last = at;
            if (at >= length || at < 0)
                continue;
            // Whole centimetres are 15 long, halves 10 and the rest 5.
            const int l = i % 10 == 0 ? 15 : i % 5 == 0 ? 10 : 5;
            across(int(at), t - 1 - l, t - 1);
            // Every tenth major tick, and the origin, is drawn two pixels wide.
            if (i % (10 * major) == 0)
                across(int(at) + 1, t - 1 - l, t - 1);
        }
    }
}

} // namespace

void CViewOverlay::drawRulers()
{
    const CViewTransform& vt = *m_view->transform();
    const bool mirrored = vt.isMirrored();
    const int t = scaleUi(20);
    // In a mirrored view the top ruler swaps black and white and its ticks count the other way;
    // the left ruler stays as it is.
    m_horizontalRuler.fill(mirrored ? kBlack : kWhite);
    m_verticalRuler.fill(kWhite);
    const CMangaDoc* doc = m_view->document();
    if (doc && m_view->settings().hideRulerScales == 0) {
        const TPointD o = m_view->canvasToScreen(0, 0);
        const int dpi = doc->dpi();
        const double q = cmToPixelF(1, dpi) * vt.zoom();
        auto millimetres = [&](int pixels) {
            // Ten times the pixels in centimetres is the length in millimetres: 1000 pixels at 254
            // dpi give 100 ticks. A transformed view takes half as many again, here 150.
            int n = int(pixelToCm(10.0 * pixels, dpi));
            if (vt.isTransformed())
                n = int(n * 1.5);
            return n;
        };
        drawRulerTicks(m_horizontalRuler, true, o.x, millimetres(doc->width()), q,
                       mirrored ? -1.0 : 1.0, mirrored ? kWhite : kBlack);
        drawRulerTicks(m_verticalRuler, false, o.y, millimetres(doc->height()), q, 1.0, kBlack);
    }
    const int u = t - 3 > 0 ? t - 3 : 1;
    // The corner box is painted after the ticks and covers those that ran into the first t - 1
    // rows of the left ruler.
    m_verticalRuler.fillRect(0, 0, t - 1, t - 1, kWhite);
    m_verticalRuler.drawHLine(0, u, 0, kBlack, 127);
    m_verticalRuler.drawHLine(0, u, u, kBlack, 127);
    m_verticalRuler.drawVLine(0, 1, t - 4, kBlack, 127);
    m_verticalRuler.drawVLine(u, 1, t - 4, kBlack, 127);
}

} // namespace vemo

// ---- Vector-object handles

namespace vemo {

void CViewOverlay::drawVectorHandles(CImage32& target, const CMangaLayer& layer) const
{
    const TPtrArray<CVectorObject>& objects = layer.vectorObjects().objects();
    // Nothing is drawn unless the list has a valid current object, even if other objects are
    // marked as selected.
    if (!m_handlesVisible || objects.isEmpty() || !objects.isValid(objects.current()))
        return;
    // Passed to drawHandle as its selected flag, so with several objects chosen the handles swap
    // to a light rim and a dark middle.
    const bool multi = objects.selectedCount() > 1;
    for (int i = 0; i < objects.count(); ++i) {
        const CVectorObject* o = objects.at(i);
        if (!o || !objects.isSelected(i) || o->points.empty())
            continue;
        const std::vector<TPointD>& p = o->points;
        const int kind = o->kind();
        // Rectangles, frames and plain polygons show their outline already.
        const bool outlineIsPolygon = kind == kVectorRect || kind == kVectorFrame
                                      || kind == kVectorFrameRect
                                      || (kind == kVectorPolygon && !o->props.round);
        if (!outlineIsPolygon)
            for (size_t k = 1; k < p.size(); ++k)
                drawContrastLine(target, p[k - 1].x, p[k - 1].y, p[k].x, p[k].y, 128);
        for (const TPointD& q : p)
            drawHandle(target, q.x, q.y, multi);
        // Frames get a further handle on the middle of each edge, the closing one included.
        if (kind == kVectorFrame)
            for (size_t k = 0; k < p.size(); ++k) {
                const TPointD& a = p[k];
                const TPointD& b = p[(k + 1) % p.size()];
                drawHandle(target, (a.x + b.x) / 2, (a.y + b.y) / 2, multi);
            }
    }
}

} // namespace vemo

// ---- Materials

namespace vemo {

namespace {

constexpr int kIconCount = 5;
constexpr int kIconSide = 30;
constexpr int kDimmedIcon = 64;

// The four corners of a picture's or a rectangle's frame, from the top left
// clockwise; a picture's turned with it about its centre.
std::vector<TPointD> frameCorners(const CMaterial& m)
{
    const TMaterialPlacement& p = m.placement;
    if (m.kind == kMaterialFrameRect)
        return {{p.x0, p.y0}, {p.x1, p.y0}, {p.x1, p.y1}, {p.x0, p.y1}};
    // Half the scaled size: a picture of 200 by 100 with mulx 1.5, muly 1 and no rotation, placed
    // at (500, 300), has corners from (350, 250) to (650, 350).
    const double hw = m.pixels.width / 2.0 * p.mulx, hh = m.pixels.height / 2.0 * p.muly;
    const double c = std::cos(p.rot), s = std::sin(p.rot);
    auto at = [&](double dx, double dy) {
        return TPointD{p.x + dx * c - dy * s, p.y + dx * s + dy * c};
    };
    return {at(-hw, -hh), at(hw, -hh), at(hw, hh), at(-hw, hh)};
}

// The frame's points: a polygon's own, else the four corners.
std::vector<TPointD> framePoints(const CMaterial& m)
{
    return m.kind == kMaterialFramePoly ? m.placement.points : frameCorners(m);
}

// Every point of a closed outline followed by the middle of the edge to
// the next one.
std::vector<TPointD> withMidpoints(const std::vector<TPointD>& points)
{
    // The result has twice as many points, corners and midpoints taking turns, and ends with the
    // middle of the closing edge. An empty outline stays empty.
    std::vector<TPointD> out;
    for (size_t i = 0; i < points.size(); ++i) {
        const TPointD& a = points[i];
        const TPointD& b = points[(i + 1) % points.size()];
        out.push_back(a);
        out.push_back({(a.x + b.x) / 2, (a.y + b.y) / 2});
    }
    return out;
}

} // namespace

void CViewOverlay::setIcon(int index, const CImage32& image)
{
    if (index >= 0 && index < kIconCount)
        (void)m_icons[index].copyFrom(image);
}

void CViewOverlay::drawMaterials(CImage32& target, const CMangaLayer& layer)
{
    const CMangaDoc* doc = m_view->document();
    const CToolState* tools = doc ? doc->toolState() : nullptr;
    const CMaterialList& list = layer.materials();
    // This return and the later ones leave m_iconBarRect as the last drawn panel set it.
    if (!tools || !list.hasMaterials() || !tools->isPathGroup())
        return;
    const int current = list.items.current();
    for (int i = 0; i < list.count(); ++i) {
        const CMaterial* m = list.items.at(i);
        if (!m)
            continue;
        const int opacity = i == current ? 128 : 64;
        const std::vector<TPointD> points = framePoints(*m);
        const bool polygon = m->kind == kMaterialFramePoly;
        for (size_t k = 0; k < points.size(); ++k) {
            TPointD a = points[k], b = points[(k + 1) % points.size()];
            // Corners of pictures and rectangles are floored to whole canvas pixels; the points of
            // a polygon are drawn where they are.
            if (!polygon) {
                a = {std::floor(a.x), std::floor(a.y)};
                b = {std::floor(b.x), std::floor(b.y)};
            }
            drawContrastLine(target, a.x, a.y, b.x, b.y, opacity);
        }
        if (i == current)
            for (const TPointD& q : withMidpoints(points))
                drawHandle(target, q.x, q.y, false);
    }
    const CMaterial* m = list.items.at(current);
    if (!m)
        return;
    const std::vector<TPointD> points = framePoints(*m);
    if (points.empty())
        return;
    // The panel hangs below the frame's lowest point, about its centre.
    double cx = 0.0, lowest = points.front().y;
    for (const TPointD& q : points) {
        cx += q.x;
        lowest = std::max(lowest, q.y);
    }
    // The lowest point is sought in canvas coordinates and mapped afterwards together with the
    // mean x.
    const TPointD anchor = m_view->canvasToScreen(cx / double(points.size()), lowest);
    // With the anchor at (400, 300) the bar covers x from 340 and y from 305, 150 wide and 30
    // high, room for five icons side by side.
    m_iconBarRect = TRect(int(anchor.x - 60), int(anchor.y + 5), kIconCount * kIconSide, kIconSide);
    (void)target.fillTRect(m_iconBarRect, kWhite);
    // One flag per slot: the first is dimmed unless the material is a bitmap, the second and third
    // when it cannot be raised or lowered, the fourth not at all, and the fifth for a bitmap.
    const bool dimmed[kIconCount] = {m->kind != kMaterialBitmap, !doc->canRaiseMaterial(),
                                     !doc->canLowerMaterial(), false, m->kind == kMaterialBitmap};
    for (int k = 0; k < kIconCount; ++k) {
        TBlendParam32 p;
        p.op = kBlendNormal;
        p.opacity = dimmed[k] ? kDimmedIcon : 255;
        (void)target.blitImage(p, m_iconBarRect.x + kIconSide * k, m_iconBarRect.y, m_icons[k]);
    }
}

void CViewOverlay::drawTintedRects(CImage32& target, const std::vector<TRect>& rects,
                                   uint32_t colour) const
{
    for (const TRect& r : rects) {
        const TPointD a = m_view->canvasToScreen(r.x, r.y);
        const TPointD b = m_view->canvasToScreen(r.x + r.width, r.y + r.height);
        // The mapped area is widened to whole pixels and the fill then drawn one pixel inside it,
        // which leaves gaps between neighbouring cells. An extent from 10.4 to 42.7 starts at 10
        // with width 33, and the fill covers pixels 11 to 41.
        const int x0 = int(std::floor(a.x)), y0 = int(std::floor(a.y));
        const int w = int(std::ceil(b.x - x0)), h = int(std::ceil(b.y - y0));
        (void)target.blendTRect(TRect(x0 + 1, y0 + 1, w - 2, h - 2), colour, 64);
    }
}

} // namespace vemo

// ---- Pen-layer stroke marks

namespace vemo {

void CViewOverlay::drawStrokeDirtyCells(CImage32& target) const
{
    const CPenLayerStrokes* strokes = markedStrokes();
    if (!strokes)
        return;
    std::vector<TRect> cells;
    strokes->lastArea.getDirtyCells(cells);
    drawTintedRects(target, cells, 0xFF00FF00u);
}

// The common gate of the stroke marks: null unless the current layer is a pen layer and no
// transform is active. The strokes still belong to the layer, so the pointer must not outlive it.
const CPenLayerStrokes* CViewOverlay::markedStrokes() const
{
    const CMangaDoc* doc = m_view->document();
    const CMangaLayer* layer = doc ? doc->currentLayer() : nullptr;
    if (!layer || !layer->isPen())
        return nullptr;
    const CTransformState* transform = m_view->transformState();
    if (transform && transform->isActive())
        return nullptr;
    return &layer->penStrokes();
}

// Gives the stroke's points in canvas coordinates as the ruler's copy 0 places them. The result is
// empty for a stroke without samples or a ruler that reports no copies.
std::vector<TPointD> CViewOverlay::strokePoints(const TPenLayerStroke& stroke,
                                                  const CSymmetryRuler& ruler) const
{
    std::vector<TPointD> out;
    const CPenStroke& samples = stroke.samples;
    if (ruler.copyCount() < 1 || samples.count() == 0)
        return out;
    const CMangaDoc* doc = m_view->document();
    const TPointD first(samples.samplePoint(0).x, samples.samplePoint(0).y);
    out.reserve(size_t(samples.count()));
    for (int i = 0; i < samples.count(); ++i) {
        double x = samples.samplePoint(i).x, y = samples.samplePoint(i).y;
        // x and y are local and rewritten by mapPoint, so the stored samples do not change. The
        // stroke's first sample goes along with each call.
        ruler.mapPoint(x, y, 0, doc->width(), doc->height(), first);
        out.push_back({x, y});
    }
    return out;
}

void CViewOverlay::drawStrokeLines(CImage32& target, const TPenLayerStroke& stroke,
                                   const CSymmetryRuler& ruler, uint32_t colour) const
{
    const std::vector<TPointD> p = strokePoints(stroke, ruler);
    // Starting at 1 means that a stroke with a single point draws no line.
    for (size_t i = 1; i < p.size(); ++i) {
        const TPointD a = m_view->canvasToScreen(p[i - 1].x, p[i - 1].y);
        const TPointD b = m_view->canvasToScreen(p[i].x, p[i].y);
        (void)drawLineAA(target, a.x, a.y, 255, b.x, b.y, 255, colour);
    }
}

void CViewOverlay::drawPenStrokePaths(CImage32& target, const CSymmetryRuler& ruler) const
{
    if (const CPenLayerStrokes* strokes = markedStrokes())
        for (const TPenLayerStroke& s : strokes->strokes)
            drawStrokeLines(target, s, ruler, s.colors.foreground);
}

void CViewOverlay::drawStrokePath(CImage32& target, const CSymmetryRuler& ruler, int index) const
{
    const CPenLayerStrokes* strokes = markedStrokes();
    // Callers may pass an index that names no stroke, such as -1; nothing is drawn then.
    if (strokes && index >= 0 && index < strokes->strokeCount())
        drawStrokeLines(target, strokes->strokes[size_t(index)], ruler, kRed);
}

void CViewOverlay::drawStrokePoints(CImage32& target, const CSymmetryRuler& ruler, int index) const
{
    const CPenLayerStrokes* strokes = markedStrokes();
    if (!strokes || index < 0 || index >= strokes->strokeCount())
        return;
    const std::vector<TPointD> p = strokePoints(strokes->strokes[size_t(index)], ruler);
    TPointD last;
    for (size_t i = 0; i < p.size(); ++i) {
        const TPointD q = m_view->canvasToScreen(p[i].x, p[i].y);
        const bool end = i == 0 || i + 1 == p.size();
        // The handles are thinned by their distance on the screen from the last one drawn; both
        // ends are kept. Points at x = 0, 6, 12, 18 and 20 on one row get handles at 0, 18 and 20,
        // and zooming in brings out more.
        if (!end && std::hypot(q.x - last.x, q.y - last.y) < 15)
            continue;
        drawHandle(target, p[i].x, p[i].y, false);
        last = q;
    }
}

void CViewOverlay::drawSelectedStrokePoints(CImage32& target, const CSymmetryRuler& ruler) const
{
    if (const CPenLayerStrokes* strokes = markedStrokes())
        for (const int i : strokes->selectedIndices())
            drawStrokePoints(target, ruler, i);
}

void CViewOverlay::drawSelectedStrokesBox(CImage32& target) const
{
    const CPenLayerStrokes* strokes = markedStrokes();
    if (!strokes)
        return;
    const TRect b = strokes->selectedBounds();
    if (b.width <= 0 || b.height <= 0)
        return;
    const TPointD a = m_view->canvasToScreen(b.x, b.y);
    const TPointD c = m_view->canvasToScreen(b.right(), b.bottom());
    // A mirrored or turned view can swap the mapped corners, so the smaller and larger coordinates
    // are sorted out before the frame is built.
    const int x0 = int(std::min(a.x, c.x)), y0 = int(std::min(a.y, c.y));
    const int x1 = int(std::max(a.x, c.x)), y1 = int(std::max(a.y, c.y));
    // The extra 1 makes up for outlineRect treating right and bottom as exclusive, so the lines
    // fall on x1 and y1.
    outlineRect(target, TRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1), kBlack, 255);
    const double xs[3] = {double(b.x), b.x + b.width / 2.0, double(b.right())};
    const double ys[3] = {double(b.y), b.y + b.height / 2.0, double(b.bottom())};
    // Eight dots, on the corners and the middles of the sides; the centre, where i and j are both
    // 1, is left out.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (i != 1 || j != 1)
                drawDot(target, xs[i], ys[j], kBlack, kLightGrey, 1.0);
}

} // namespace vemo
