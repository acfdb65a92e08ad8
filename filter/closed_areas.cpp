/*
 * Finds areas enclosed by lines inside a lasso and paints them into a result mask. The public
 * forms differ only in how a reference pixel is judged to be a line; closedAreas turns that test
 * into a 1-bit line map, floods from each lasso pixel not yet visited and keeps the floods that
 * were not blocked. When a gap size is given, buildGapMask1 first marks small openings in the
 * lines, using the grow and erode operations that squareMorph provides. Those operations replace
 * their mask only on success.
 */
#include "filter/closed_areas.h"

#include "draw/flood_fill.h"

#include <algorithm>
#include <new>
#include <vector>

namespace vemo {

namespace {

using TBits = std::vector<uint8_t>;

// The kinds differ only in the test in morphBit; the counting passes are shared.
enum class TMorph { kGrow, kShrink, kErode };

// The new bit from the set pixels counted in a window of `inside` image
// pixels: grow wants any, shrink all 2r + 1 (the outside empty), erode all
// of those inside (the outside taking no part).
uint8_t morphBit(TMorph kind, int set, int inside, int r)
{
    // Shrink and erode differ only at the image border. With r = 1 on the left edge the window has
    // 2 image pixels; if both are set, shrink gives 0 because it wants 3, and erode gives 1.
    switch (kind) {
    case TMorph::kGrow:
        return uint8_t(set > 0);
    case TMorph::kShrink:
        return uint8_t(set == 2 * r + 1);
    default:
        return uint8_t(set == inside);
    }
}

// The work rectangle of a morph: bits holds its pixels row by row; the
// image around it is W by H and empty outside the rectangle.
struct TMorphArea {
    TRect rect;
    int imageWidth;
    int imageHeight;
};

// The horizontal pass, by running counts along each row.
void rowPass(TBits& bits, const TMorphArea& a, int r, TMorph kind)
{
    const int w = a.rect.width, h = a.rect.height, ox = a.rect.x;
    // prefix[i] is the number of set pixels before column i, so any window count is one
    // subtraction whatever r is. It is built from the whole row first, which is why the row can
    // then be overwritten in place.
    std::vector<int> prefix(size_t(w) + 1);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = bits.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x)
            prefix[size_t(x) + 1] = prefix[size_t(x)] + row[x];
        for (int x = 0; x < w; ++x) {
            // The window is cut twice: to the image for the number of pixels that take part, and
            // to the rectangle for those that can be set. With a rectangle starting at x = 20 and
            // r = 3, its first pixel has the window 17 to 23, so 7 take part but at most 4 are
            // set, and an erode clears it.
            const int lo = std::max(ox + x - r, 0), hi = std::min(ox + x + r, a.imageWidth - 1);
            const int from = std::max(lo - ox, 0), to = std::min(hi - ox, w - 1);
            const int set = to >= from ? prefix[size_t(to) + 1] - prefix[size_t(from)] : 0;
            row[x] = morphBit(kind, set, hi - lo + 1, r);
        }
    }
}

// The vertical pass, row by row: a count per column of the set pixels in
// the rows y - r .. y + r slides down, so the image is read in row order.
void columnPass(TBits& bits, const TMorphArea& a, int r, TMorph kind)
{
    const int w = a.rect.width, h = a.rect.height, oy = a.rect.y;
    // A copy is needed because a row is subtracted r + 1 steps after it was added, when bits
    // already holds its result.
    TBits source(bits);
    std::vector<int> count(size_t(w), 0);
    auto add = [&](int y, int sign) {
        if (y < 0 || y >= h)
            return;
        const uint8_t* row = source.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x)
            count[size_t(x)] += sign * row[x];
    };
    // Preloads rows 0 to r - 1, so that the first step only has to add row r. With r = 2, step 3
    // adds row 5 and removes row 0, leaving rows 1 to 5. Rows outside the rectangle are empty and
    // add skips them.
    for (int y = 0; y < r && y < h; ++y)
        add(y, 1);
    for (int y = 0; y < h; ++y) {
        add(y + r, 1);
        add(y - r - 1, -1);
        uint8_t* row = bits.data() + size_t(y) * size_t(w);
        const int inside = std::min(oy + y + r, a.imageHeight - 1) - std::max(oy + y - r, 0) + 1;
        for (int x = 0; x < w; ++x)
            row[x] = morphBit(kind, count[size_t(x)], inside, r);
    }
}

// Works only over the tiles with content (grown by r for a grow): every
// result pixel beyond them is empty whatever the kind.
bool squareMorph(CImageTile1& mask, int r, TMorph kind)
{
    // A radius of 0 or less leaves the mask unchanged and counts as success.
    if (r <= 0 || mask.width <= 0 || mask.height <= 0)
        return true;
    const int w = mask.width, h = mask.height;
    TMorphArea area{mask.tileBounds(), w, h};
    if (area.rect.isNull())
        return true; // nothing set stays nothing set
    // Only a grow can set pixels beyond the present content, so only it needs the larger
    // rectangle, cut back to the image.
    if (kind == TMorph::kGrow) {
        area.rect.inflate(r, r);
        area.rect = intersectRects(area.rect, TRect(w, h));
    }
    const TRect& rc = area.rect;
    try {
        TBits bits(size_t(rc.width) * size_t(rc.height));
        for (int y = 0; y < rc.height; ++y)
            for (int x = 0; x < rc.width; ++x)
                bits[size_t(y) * size_t(rc.width) + size_t(x)] =
                    mask.getPixel(rc.x + x, rc.y + y) & 1;
        // A square window splits into a row pass and a column pass over its result, so the cost
        // per pixel does not depend on r.
        rowPass(bits, area, r, kind);
        columnPass(bits, area, r, kind);
        CImageTile1 out(w, h);
        if (out.width != w)
            return false;
        for (int y = 0; y < rc.height; ++y)
            for (int x = 0; x < rc.width; ++x)
                if (bits[size_t(y) * size_t(rc.width) + size_t(x)])
                    out.setPixel(rc.x + x, rc.y + y, 1);
        out.compact();
        // The mask is replaced as the last step, so each failure return above leaves it as it was.
        mask = std::move(out);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Kind 1 wants opaque pixels, 2 dark ones, and any other value both at once.
struct TLineTest {
    int kind;
    int threshold;

    bool colour(unsigned alpha, unsigned brightness, unsigned top, unsigned scaled) const
    {
        // Written as a sum because top - scaled would wrap around in unsigned arithmetic for a
        // threshold above top. With 8-bit channels and threshold 100, dark means a brightness of
        // at most 155 and opaque an alpha of at least 100.
        const bool dark = brightness + scaled <= top;
        const bool opaque = alpha >= scaled;
        return kind == 1 ? opaque : (kind == 2 ? dark : dark && opaque);
    }
    bool operator()(uint64_t c) const
    {
        const unsigned b = unsigned(c & 0xffff), g = unsigned((c >> 16) & 0xffff);
        const unsigned r = unsigned((c >> 32) & 0xffff), a = unsigned(c >> 48);
        // The threshold is given on the 8-bit scale and multiplied by 256 for 16-bit channels: 100
        // becomes 25600, so dark reaches up to 39935.
        return colour(a, (r + g + b) / 3, 65535, 256u * unsigned(threshold));
    }
    bool operator()(uint32_t c) const
    {
        const unsigned b = c & 0xff, g = (c >> 8) & 0xff, r = (c >> 16) & 0xff, a = c >> 24;
        return colour(a, (r + g + b) / 3, 255, unsigned(threshold));
    }
};

// Every pixel of the area with a non-zero value in from gets the value in to
// (a bitwise or).
void orInto(const CImageTile8& from, CImageTile8& to, const TRect& area)
{
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            if (const uint8_t v = from.getPixel(x, y))
                to.setPixel(x, y, uint8_t(to.getPixel(x, y) | v));
}

template <class Ref, class IsLine>
int closedAreas(CImageTile8& result, const Ref& ref, const CImageTile8& lasso, int kind,
                uint8_t value, bool skipNarrow, int gapSize, IsLine isLine)
{
    const int w = lasso.width, h = lasso.height;
    // All images must agree in size, as they share coordinates. A value of 0 is refused because
    // painted pixels are recognised by being non-zero, both in region and in visited. The 0
    // returned here, or for a failed allocation, looks the same as finding nothing to flood.
    if (ref.width != result.width || ref.height != result.height || ref.width != w
        || ref.height != h || value == 0 || w <= 0 || h <= 0)
        return 0;
    TRect area = lasso.tileBounds();
    if (area.isNull())
        return 0;
    // The margin of 2 pixels brings lines just outside the lasso's tiles into the line map. Pixels
    // beyond the area are never tested and stay unset there.
    area.inflate(2, 2);
    area = intersectRects(area, TRect(w, h));

    CImageTile1 lines(w, h);
    CImageTile8 region(w, h), visited(w, h);
    if (lines.width != w || region.width != w || visited.width != w)
        return 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            if (isLine(ref.getPixel(x, y)))
                lines.setPixel(x, y, 1);
    CImageTile1 gap;
    if (gapSize > 0 && !buildGapMask1(lines, gap, gapSize))
        return 0;

    int floods = 0;
    // With a gap size, pass 0 floods with the gap mask and pass 1 without it; otherwise only pass
    // 1 runs. visited is kept between the passes, so pass 1 starts only from pixels still
    // unmarked.
    for (int pass = gapSize > 0 ? 0 : 1; pass < 2; ++pass) {
        for (int y = area.y; y < area.y + area.height; ++y)
            for (int x = area.x; x < area.x + area.width; ++x) {
                if (visited.getPixel(x, y) || !lasso.getPixel(x, y) || lines.getPixel(x, y))
                    continue;
                TFloodFillStats stats{};
                const bool flooded = pass == 0
                    ? floodFillMultiRefMasked(x, y, lines, region, lasso, gap, value, 0, &stats)
                    : floodFillMasked(x, y, lines, region, lasso, value, 0, &stats);
                ++floods;
                const TRect painted = region.tileBounds();
                // With skipNarrow a flood of 4 pixels is discarded and one of 5 is kept.
                if (flooded && !stats.blocked && (!skipNarrow || stats.count > 4))
                    orInto(region, result, painted);
                // Rejected floods are marked too, otherwise every further pixel of the same area
                // would start the flood again. region may be cleared only after both copies have
                // been taken from it.
                orInto(region, visited, painted);
                if (!flooded && visited.getPixel(x, y) == 0)
                    visited.setPixel(x, y, value); // a failed flood must not stall the scan
                region.clear();
            }
    }
    // For kind 3 the line pixels inside the lasso are painted as well, whether or not they border
    // a kept area. This overwrites the result instead of combining bits.
    if (kind == 3)
        for (int y = area.y; y < area.y + area.height; ++y)
            for (int x = area.x; x < area.x + area.width; ++x)
                if (lasso.getPixel(x, y) && lines.getPixel(x, y))
                    result.setPixel(x, y, value);
    // Counts the floods started, including rejected and failed ones: three separate areas of which
    // one is blocked give 3.
    return floods;
}

} // namespace

bool extendMaskTile1(CImageTile1& mask, int r) { return squareMorph(mask, r, TMorph::kGrow); }

bool shrinkMask(CImageTile1& mask, int r) { return squareMorph(mask, r, TMorph::kShrink); }

bool erodeMask(CImageTile1& mask, int r) { return squareMorph(mask, r, TMorph::kErode); }

bool buildGapMask1(const CImageTile1& lines, CImageTile1& gap, int g)
{
    CImageTile1 closed(lines);
    if (closed.width != lines.width || closed.height != lines.height)
        return false;
    // Growing and then eroding by the same g closes openings up to 2g pixels wide. In a long
    // horizontal line lacking x = 40 to 42, g = 2 grows both ends until they meet at 41, and the
    // erode brings the line back with the opening filled. Erode is used because shrink would treat
    // the outside as empty and eat away lines that reach the image border.
    if (!extendMaskTile1(closed, g) || !erodeMask(closed, g))
        return false;
    // Removing the original lines leaves just the pixels that the closing added: 40 to 42 in the
    // example above.
    for (int y = 0; y < closed.height; ++y)
        for (int x = 0; x < closed.width; ++x)
            if (lines.getPixel(x, y))
                closed.setPixel(x, y, 0);
    closed.compact();
    gap = std::move(closed);
    return true;
}

int findClosedAreas64(CImageTile8& result, const CImageTile64& ref, const CImageTile8& lasso,
                      int kind, uint8_t value, int threshold, bool skipNarrow, int gapSize)
{
    const TLineTest test{kind, threshold};
    return closedAreas(result, ref, lasso, kind, value, skipNarrow, gapSize,
                       [test](uint64_t c) { return test(c); });
}

int findClosedAreas32(CImageTile8& result, const CImageTile32& ref, const CImageTile8& lasso,
                      int kind, uint8_t value, int threshold, bool skipNarrow, int gapSize)
{
    const TLineTest test{kind, threshold};
    return closedAreas(result, ref, lasso, kind, value, skipNarrow, gapSize,
                       [test](uint32_t c) { return test(c); });
}

int findClosedAreas8(CImageTile8& result, const CImageTile8& ref, const CImageTile8& lasso,
                     int kind, uint8_t value, int threshold, bool skipNarrow, int gapSize)
{
    // Here the line test is the plain value: at threshold 128, 128 is a line and 127 is not. A
    // threshold of 0 makes every pixel a line, so no flood starts. The kind matters only for
    // painting the lines when it is 3.
    return closedAreas(result, ref, lasso, kind, value, skipNarrow, gapSize,
                       [threshold](uint8_t v) { return v >= threshold; });
}

int findClosedAreas1(CImageTile8& result, const CImageTile1& ref, const CImageTile8& lasso,
                     int kind, uint8_t value, int /*threshold*/, bool skipNarrow, int gapSize)
{
    // The lowest bit alone decides, so the threshold is ignored; as in the 8-bit form, kind has no
    // effect on the test.
    return closedAreas(result, ref, lasso, kind, value, skipNarrow, gapSize,
                       [](uint8_t v) { return (v & 1) != 0; });
}

} // namespace vemo
