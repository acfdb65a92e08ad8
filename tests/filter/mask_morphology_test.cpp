// Grow, shrink and border of 8-bit masks against a reference that works
// from distances: a pixel of a grown set lies within the element's distance
// of a set pixel, a pixel of a shrunk set farther than it from every unset
// one. Grey masks are taken level by level (the largest level whose set
// reaches the pixel), which is what a maximum over the element means.
#include "filter/mask_morphology.h"

#include "core/progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vemo {
namespace {

// The numeric value of a shape appears in the failure traces: 0 square, 1 disc, 2 full disc.
enum class Shape { square, disc, fullDisc };

// Returning 0 refuses the progress report, and the operation must then fail and leave its mask
// alone.
int refuse(TProgress) { return 0; }

// An untiled image stored row by row, simple enough to serve as the expected value. at does not
// check its range, so callers must stay inside w by h.
struct TPlain {
    int w = 0, h = 0;
    std::vector<uint8_t> v;
    uint8_t at(int x, int y) const { return v[size_t(y) * size_t(w) + size_t(x)]; }
};

// Writes just the nonzero pixels and relies on resize to leave the others 0. It uses EXPECT
// because ASSERT cannot be used in a function that returns a value.
CImageTile8 tileFrom(const TPlain& p)
{
    CImageTile8 m;
    EXPECT_TRUE(m.resize(p.w, p.h));
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            if (p.at(x, y))
                m.setPixel(x, y, p.at(x, y));
    m.compact();
    return m;
}

// A drawing over three tile columns and three tile rows: a block touching
// the left and top edges, a disc, a grey block overlapping it, a lone
// grey pixel, a diagonal line, and a whole uniform tile.
TPlain drawing()
{
    TPlain p{300, 270, std::vector<uint8_t>(300 * 270, 0)};
    // Drops points outside the image. The 300 is the row length and must change together with p.w.
    auto set = [&](int x, int y, uint8_t v) {
        if (x >= 0 && y >= 0 && x < p.w && y < p.h)
            p.v[size_t(y) * 300 + size_t(x)] = v;
    };
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 50; ++x)
            set(x, y, 255);
    // The disc reaches from 70 to 190 on both axes, so the loop bounds cover all of it.
    for (int y = 60; y < 200; ++y)
        for (int x = 60; x < 200; ++x)
            if ((x - 130) * (x - 130) + (y - 130) * (y - 130) <= 60 * 60)
                set(x, y, 255);
    // Drawn after the disc, so the overlap drops from 255 to 120: (170, 150) is one such pixel.
    // Swapping the two blocks would change the drawing.
    for (int y = 150; y < 210; ++y)
        for (int x = 170; x < 240; ++x)
            set(x, y, 120);
    set(270, 40, 200);
    // The line falls one row every three columns and ends at (289, 259), still inside the image.
    for (int i = 0; i < 90; ++i)
        set(200 + i, 230 + i / 3, 255);
    for (int y = 128; y < 256; ++y)
        for (int x = 0; x < 128; ++x)
            set(x, y, 255);
    return p;
}

// Distances from every pixel to the nearest of a set of points on the
// image and the ring just outside it, in both metrics, gathered row by row:
// first the nearest point along each row, then the best row.
struct TDistances {
    // The Euclidean distance is kept squared, which keeps it an exact integer.
    std::vector<int64_t> chebyshev, euclid2;
};

// If points is empty, all distances stay at kFar and no pixel counts as near.
TDistances distancesTo(int w, int h, const std::vector<std::pair<int, int>>& points)
{
    const int ew = w + 2, eh = h + 2; // the ring included, shifted by one
    // Marks a row without points. The sweeps take minimums, so a value never rises above it and
    // the test g >= kFar finds exactly such rows.
    constexpr int64_t kFar = INT_MAX / 4;
    std::vector<int64_t> along(size_t(ew) * size_t(eh), kFar);
    for (const auto& q : points)
        along[size_t(q.second + 1) * size_t(ew) + size_t(q.first + 1)] = 0;
    // Two sweeps give the distance along the row. With one point at index 2 of 5, the first gives
    // far, far, 0, 1, 2 and the second 2, 1, 0, 1, 2.
    for (int y = 0; y < eh; ++y) {
        int64_t* row = along.data() + size_t(y) * size_t(ew);
        for (int x = 1; x < ew; ++x)
            row[x] = std::min(row[x], row[x - 1] + 1);
        for (int x = ew - 2; x >= 0; --x)
            row[x] = std::min(row[x], row[x + 1] + 1);
    }
    TDistances d{std::vector<int64_t>(size_t(w) * size_t(h), kFar),
                 std::vector<int64_t>(size_t(w) * size_t(h), kFar)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int64_t& c = d.chebyshev[size_t(y) * size_t(w) + size_t(x)];
            int64_t& e = d.euclid2[size_t(y) * size_t(w) + size_t(x)];
            // For a fixed row the point nearest along it is the best in both metrics, so one
            // candidate per row is enough. The ring rows -1 and h are included.
            for (int qy = -1; qy <= h; ++qy) {
                const int64_t g = along[size_t(qy + 1) * size_t(ew) + size_t(x + 1)];
                if (g >= kFar)
                    continue;
                const int64_t dy = std::abs(qy - y);
                // With g = 3 and dy = 4 the candidates are 4 for the square metric and 9 + 16 = 25
                // for the squared Euclidean one.
                c = std::min(c, std::max(g, dy));
                e = std::min(e, g * g + dy * dy);
            }
        }
    return d;
}

// Says whether pixel i lies within r of the points that d was built from. At r = 1 the square
// takes 9 pixels, the disc 5 and the full disc 9, since its limit of 2 admits the diagonals. At r
// = 0 just distance 0 passes.
bool within(Shape shape, int r, const TDistances& d, size_t i)
{
    switch (shape) {
    case Shape::square:
        return d.chebyshev[i] <= r;
    case Shape::disc:
        return d.euclid2[i] <= int64_t(r) * r;
    case Shape::fullDisc:
        return d.euclid2[i] <= int64_t(r) * r + r; // (r + 1/2)^2 between integers
    }
    return false;
}

// The points a pixel on the other side must be near: for a grow the set's
// pixels next to an unset one (the nearest set pixel to an unset one always
// is one), for a shrink the unset pixels next to a set one, and the ring
// outside the image when the border counts as empty.
std::vector<std::pair<int, int>> edgePoints(const TPlain& p, int t, bool grow, TMaskEdge edge)
{
    // A pixel belongs to the set of level t when its value is at least t, so the sets of higher
    // levels lie inside those of lower ones.
    auto in = [&](int x, int y) { return p.at(x, y) >= t; };
    std::vector<std::pair<int, int>> points;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const bool here = in(x, y);
            // Keeps set pixels for a grow and unset ones for a shrink.
            if (here != grow)
                continue;
            for (const auto& d : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int nx = x + d.first, ny = y + d.second;
                // Neighbours outside the image are skipped, so the image border by itself makes no
                // edge point here.
                if (nx >= 0 && ny >= 0 && nx < p.w && ny < p.h && in(nx, ny) != here) {
                    points.push_back({x, y});
                    break;
                }
            }
        }
    // A shrink that ignores the border adds no ring; on a full mask its list is then empty and
    // nothing is shrunk.
    if (!grow && edge == TMaskEdge::kEdgeEmpty) {
        // The top and bottom rows run from -1 to p.w and so hold the four corners; the side
        // columns below leave them out.
        for (int x = -1; x <= p.w; ++x) {
            points.push_back({x, -1});
            points.push_back({x, p.h});
        }
        for (int y = 0; y < p.h; ++y) {
            points.push_back({-1, y});
            points.push_back({p.w, y});
        }
    }
    return points;
}

// The reference of one source, its distance maps kept per level and kind.
class CReference {
public:
    // Keeps a reference to source, not a copy, so the source must outlive this object and stay
    // unchanged while its maps are in use.
    explicit CReference(const TPlain& source) : m_source(source)
    {
        // Zero is left out because it is the background that the output starts from.
        for (uint8_t v : source.v)
            if (v)
                m_levels.insert(v);
    }

    // Builds the expected image level by level, lowest first. Each level overwrites what lower
    // ones wrote, so a pixel ends with the largest level that reaches it: a 120 within reach of a
    // 255 first gets 120, then 255.
    TPlain operator()(Shape shape, int r, bool grow, TMaskEdge edge)
    {
        const TPlain& p = m_source;
        TPlain out{p.w, p.h, std::vector<uint8_t>(p.v.size(), 0)};
        for (int t : m_levels) {
            // A grow does not depend on the border rule, so it has one kind; a shrink has two.
            const int kind = grow ? 0 : edge == TMaskEdge::kEdgeEmpty ? 1 : 2;
            // The key leaves out shape and radius, since the distances do not depend on them. Kind
            // stays below 3, so t * 3 + kind is unique: level 120 uses 360 to 362.
            TDistances& slot = m_maps[t * 3 + kind];
            // operator[] makes an empty slot on first use, so an empty vector means the map has
            // not been computed yet.
            if (slot.chebyshev.empty())
                slot = distancesTo(p.w, p.h, edgePoints(p, t, grow, edge));
            for (size_t i = 0; i < p.v.size(); ++i) {
                // A grow takes members and pixels near one; a shrink keeps members that are not
                // near an unset pixel.
                const bool member = p.v[i] >= t, near = within(shape, r, slot, i);
                if (grow ? (member || near) : (member && !near))
                    out.v[i] = uint8_t(t);
            }
        }
        return out;
    }

private:
    // A reference member; passing a temporary to the constructor would leave it dangling.
    const TPlain& m_source;
    std::set<int> m_levels;
    // Distance maps by level and kind, filled on demand and shared by all radii and shapes.
    std::map<int, TDistances> m_maps;
};

// Pairs each reference shape with the element under test; within must use the same shape limits as
// these.
TMaskElement elementOf(Shape shape, int r)
{
    switch (shape) {
    case Shape::square:
        return squareMaskElement(r);
    case Shape::disc:
        return discMaskElement(r);
    case Shape::fullDisc:
        return fullDiscMaskElement(r);
    }
    return {};
}

// The sizes are compared first, because want.at is not range checked. It gives up after five wrong
// pixels, so a badly wrong mask does not flood the log.
void expectSame(const TPlain& want, const CImageTile8& got)
{
    ASSERT_EQ(got.width, want.w);
    ASSERT_EQ(got.height, want.h);
    int wrong = 0;
    for (int y = 0; y < want.h && wrong < 5; ++y)
        for (int x = 0; x < want.w && wrong < 5; ++x)
            if (got.getPixel(x, y) != want.at(x, y)) {
                // The int casts print the values as numbers; a uint8_t would be printed as a
                // character.
                ADD_FAILURE() << "at (" << x << ", " << y << "): " << int(got.getPixel(x, y))
                              << " instead of " << int(want.at(x, y));
                ++wrong;
            }
}

TEST(MaskMorphologyTest, GrowAndShrinkMatchTheDistanceReference)
{
    const TPlain source = drawing();
    const CImageTile8 mask = tileFrom(source);
    // One reference serves all the loops below, so each distance map is computed once.
    CReference reference(source);
    struct TOp {
        const char* name;
        bool grow;
        TMaskEdge edge;
    };
    const TOp ops[] = {
        {"grow", true, TMaskEdge::kEdgeIgnored},
        {"shrink, border eats", false, TMaskEdge::kEdgeEmpty},
        {"shrink, border ignored", false, TMaskEdge::kEdgeIgnored},
    };
    // Radius 0 must give the source back. At 260 a shrink with an eating border leaves nothing, as
    // no pixel of a 270-row image is more than 135 from the ring.
    for (const int r : {0, 1, 2, 3, 4, 7, 20, 50, 130, 260}) {
        for (const Shape shape : {Shape::square, Shape::disc, Shape::fullDisc}) {
            for (const TOp& op : ops) {
                SCOPED_TRACE(std::string(op.name) + " r " + std::to_string(r) + " shape "
                             + std::to_string(int(shape)));
                CImageTile8 result;
                ASSERT_TRUE(morphMask8(mask, result, elementOf(shape, r), op.grow, op.edge,
                                       nullptr));
                expectSame(reference(shape, r, op.grow, op.edge), result);
            }
        }
    }
}

TEST(MaskMorphologyTest, InPlaceFormsAndBorderMatchTheirDefinitions)
{
    const TPlain source = drawing();
    CReference reference(source);
    // The lambdas below spell the 9 out, so r and they must change together.
    const int r = 9;
    auto grown = [&](Shape s, int n) { return reference(s, n, true, TMaskEdge::kEdgeIgnored); };
    auto shrunk = [&](Shape s, int n, TMaskEdge e) { return reference(s, n, false, e); };
    // The subtraction is done in int and may go below 0, so it is clamped before it is narrowed.
    auto minus = [](TPlain a, const TPlain& b) {
        for (size_t i = 0; i < a.v.size(); ++i)
            a.v[i] = uint8_t(std::max(0, a.v[i] - b.v[i]));
        return a;
    };
    struct TRow {
        const char* name;
        std::function<bool(CImageTile8&)> run;
        TPlain want;
    };
    const auto band = [&](TBorderPlace place, bool round) {
        // place and round are captured by value because the returned lambda outlives this call.
        // The band goes to a second image and is then moved into m, which gives it the in-place
        // form of the other rows.
        return [place, round](CImageTile8& m) {
            CImageTile8 b;
            if (!borderMask8(m, b, 9, place, round, nullptr))
                return false;
            m = std::move(b);
            return true;
        };
    };
    // shrinkMask and erodeMask differ in the border: the first treats the outside as empty, the
    // second ignores it. A centred border of 9 splits into 5 outwards and 4 inwards.
    const TRow rows[] = {
        {"extendMaskTile8", [](CImageTile8& m) { return extendMaskTile8(m, 9, nullptr); },
         grown(Shape::square, r)},
        {"extendMaskRoundTile8",
         [](CImageTile8& m) { return extendMaskRoundTile8(m, 9, nullptr); },
         grown(Shape::disc, r)},
        {"shrinkMask", [](CImageTile8& m) { return shrinkMask(m, 9, nullptr); },
         shrunk(Shape::square, r, TMaskEdge::kEdgeEmpty)},
        {"erodeMask", [](CImageTile8& m) { return erodeMask(m, 9, nullptr); },
         shrunk(Shape::square, r, TMaskEdge::kEdgeIgnored)},
        {"shrinkMaskTile8 kind 1",
         [](CImageTile8& m) { return shrinkMaskTile8(m, 9, 1, nullptr); },
         shrunk(Shape::disc, r, TMaskEdge::kEdgeEmpty)},
        {"border inside", band(TBorderPlace::kBorderInside, false),
         minus(source, shrunk(Shape::square, 9, TMaskEdge::kEdgeEmpty))},
        {"border outside", band(TBorderPlace::kBorderOutside, true),
         minus(grown(Shape::disc, 9), source)},
        {"border centred", band(TBorderPlace::kBorderCentre, true),
         minus(grown(Shape::disc, 5), shrunk(Shape::disc, 4, TMaskEdge::kEdgeEmpty))},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Each call changes its mask, so every row starts from a fresh one.
        CImageTile8 mask = tileFrom(source);
        ASSERT_TRUE(row.run(mask));
        expectSame(row.want, mask);
    }
}

// Worked examples: the cross, the kinds of the round shrink at the border,
// and the values a grow keeps.
TEST(MaskMorphologyTest, WorkedExamples)
{
    struct TRow {
        const char* name;
        int w, h;
        std::function<uint8_t(int, int)> start;
        std::function<bool(CImageTile8&)> run;
        std::function<uint8_t(int, int)> want;
    };
    // Both axes use the half-open range a to b: 3, 6 is the block of columns and rows 3 to 5.
    const auto inBlock = [](int x, int y, int a, int b) {
        return x >= a && x < b && y >= a && y < b;
    };
    const auto full = [](int, int) { return uint8_t(255); };
    const auto one = [](int px, int py, uint8_t v) {
        // Copies px, py and v, which are gone once the outer lambda returns.
        return [=](int x, int y) { return uint8_t(x == px && y == py ? v : 0); };
    };
    const TRow rows[] = {
        {"3 by 3 block grown by the cross of 1", 8, 8,
         [&](int x, int y) { return uint8_t(inBlock(x, y, 3, 6) ? 255 : 0); },
         [](CImageTile8& m) { return expandMask(m, 1, nullptr); },
         [&](int x, int y) {
             // The block grows from 3..5 to 2..6 on both axes, but the cross does not reach the
             // corners: 25 - 4 = 21 pixels.
             const bool corner = (x == 2 || x == 6) && (y == 2 || y == 6);
             return uint8_t(inBlock(x, y, 2, 7) && !corner ? 255 : 0);
         }},
        {"full mask, round shrink kind 1 by 2 clears a band at the border", 10, 9, full,
         [](CImageTile8& m) { return shrinkMaskTile8(m, 2, 1, nullptr); },
         [](int x, int y) { return uint8_t(x >= 2 && y >= 2 && x < 8 && y < 7 ? 255 : 0); }},
        {"full mask, round shrink kind 2 keeps everything", 10, 9, full,
         [](CImageTile8& m) { return shrinkMaskTile8(m, 2, 2, nullptr); },
         [](int, int) { return uint8_t(255); }},
        {"single grey pixel grown round by 3 keeps its value", 16, 16, one(8, 8, 128),
         [](CImageTile8& m) { return extendMaskRoundTile8(m, 3, nullptr); },
         [](int x, int y) {
             // The squared radius is 9, so (10, 10) at 8 is inside and (11, 9) at 10 is not.
             return uint8_t((x - 8) * (x - 8) + (y - 8) * (y - 8) <= 9 ? 128 : 0);
         }},
        {"3 by 3 block through the row pass then the column pass of 1", 8, 8,
         [&](int x, int y) { return uint8_t(inBlock(x, y, 3, 6) ? 255 : 0); },
         [](CImageTile8& m) {
             CImageTile8 rows;
             // The column pass widens what the row pass has already widened, so the corners fill
             // in and the result is the whole 5 by 5 block.
             return expandMaskPass1(m, rows, 1, nullptr) && expandMaskPass2(rows, m, 1, nullptr);
         },
         [&](int x, int y) { return uint8_t(inBlock(x, y, 2, 7) ? 255 : 0); }},
        {"the row pass of 2 widens a pixel along its row only", 8, 8, one(4, 4, 90),
         [](CImageTile8& m) {
             CImageTile8 rows;
             const bool ok = expandMaskPass1(m, rows, 2, nullptr);
             m = std::move(rows);
             return ok;
         },
         [](int x, int y) { return uint8_t(y == 4 && x >= 2 && x <= 6 ? 90 : 0); }},
        {"full mask, shrink passes by 1 clear the border pixels", 7, 6, full,
         [](CImageTile8& m) {
             CImageTile8 rows;
             return shrinkMaskPass1(m, rows, 1, nullptr) && shrinkMaskPass2(rows, m, 1, nullptr);
         },
         [](int x, int y) { return uint8_t(x >= 1 && y >= 1 && x < 6 && y < 5 ? 255 : 0); }},
        {"full mask, erode passes by 3 keep it full", 7, 6, full,
         [](CImageTile8& m) {
             CImageTile8 rows;
             // No pixel of a 6-row mask is more than 3 from the outside, so if the border counted
             // as empty nothing would be left.
             return erodeMaskPass1(m, rows, 3, nullptr) && erodeMaskPass2(rows, m, 3, nullptr);
         },
         [](int, int) { return uint8_t(255); }},
        {"a single pixel is gone after the column shrink pass of 1", 8, 8, one(3, 3, 255),
         [](CImageTile8& m) {
             CImageTile8 cols;
             // The pixels above and below are unset, so this pass clears the pixel without the row
             // pass.
             const bool ok = shrinkMaskPass2(m, cols, 1, nullptr);
             m = std::move(cols);
             return ok;
         },
         [](int, int) { return uint8_t(0); }},
        {"a radius of 0 changes nothing", 8, 8, one(3, 4, 77),
         [](CImageTile8& m) { return shrinkMaskTile8(m, 0, 1, nullptr); },
         [](int x, int y) { return uint8_t(x == 3 && y == 4 ? 77 : 0); }},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        CImageTile8 mask;
        ASSERT_TRUE(mask.resize(row.w, row.h));
        for (int y = 0; y < row.h; ++y)
            for (int x = 0; x < row.w; ++x)
                if (const uint8_t v = row.start(x, y))
                    mask.setPixel(x, y, v);
        ASSERT_TRUE(row.run(mask));
        for (int y = 0; y < row.h; ++y)
            for (int x = 0; x < row.w; ++x)
                ASSERT_EQ(mask.getPixel(x, y), row.want(x, y)) << x << ", " << y;
    }
}

TEST(MaskMorphologyTest, OneBitMasksTakeTheSameShapes)
{
    // A 3 by 3 block in an 8 by 8 1-bit mask, grown by 1: the row and column
    // passes give the 5 by 5 block, the cross grow the same without corners;
    // the shrink passes of the block leave its centre.
    CImageTile1 block;
    ASSERT_TRUE(block.resize(8, 8));
    for (int y = 3; y < 6; ++y)
        for (int x = 3; x < 6; ++x)
            block.setPixel(x, y, 1);
    // expandMask works in place, so cross starts as a copy and block stays intact for the shrink
    // below.
    CImageTile1 rows, square, cross(block), shrunk;
    ASSERT_TRUE(expandMaskPass1(block, rows, 1, nullptr));
    ASSERT_TRUE(expandMaskPass2(rows, square, 1, nullptr));
    ASSERT_TRUE(expandMask(cross, 1, nullptr));
    // rows still holds the grown block here, so the pass must replace its contents and not add to
    // them.
    ASSERT_TRUE(shrinkMaskPass1(block, rows, 1, nullptr));
    ASSERT_TRUE(shrinkMaskPass2(rows, shrunk, 1, nullptr));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool in5 = x >= 2 && x < 7 && y >= 2 && y < 7;
            const bool corner = (x == 2 || x == 6) && (y == 2 || y == 6);
            EXPECT_EQ(square.getPixel(x, y), in5 ? 1 : 0) << x << ", " << y;
            EXPECT_EQ(cross.getPixel(x, y), in5 && !corner ? 1 : 0) << x << ", " << y;
            EXPECT_EQ(shrunk.getPixel(x, y), x == 4 && y == 4 ? 1 : 0) << x << ", " << y;
        }
}

// The 1-bit forms: a set pixel grows to the disc or the square, a full mask
// loses a border band to the round shrink of kind 1 and nothing to kind 2
// or to a kind without a pre-erosion, and a refused progress keeps the bits.
TEST(MaskMorphologyTest, OneBitMasksGrowAndShrinkByTheSameForms)
{
    struct TRow {
        const char* name;
        bool full;
        std::function<bool(CImageTile1&)> run;
        std::function<bool(int, int)> want;
    };
    // Centred on (6, 6), the pixel that is set below when a row does not start full; the two must
    // agree.
    const auto disc2 = [](int x, int y) { return (x - 6) * (x - 6) + (y - 6) * (y - 6) <= 4; };
    const TRow rows[] = {
        {"a set pixel grown round by 2 is the disc of 13", false,
         [](CImageTile1& m) { return extendMaskRoundTile1(m, 2, nullptr); }, disc2},
        {"grown square by 2 it is a 5 by 5 block", false,
         [](CImageTile1& m) { return extendMaskTile1(m, 2, nullptr); },
         [](int x, int y) { return std::abs(x - 6) <= 2 && std::abs(y - 6) <= 2; }},
        {"a full mask shrunk round by 2, kind 1, loses its border band", true,
         [](CImageTile1& m) { return shrinkMaskTile1(m, 2, 1, nullptr); },
         [](int x, int y) { return x >= 2 && y >= 2 && x < 11 && y < 10; }},
        {"kind 2 keeps it whole", true, [](CImageTile1& m) { return shrinkMaskTile1(m, 2, 2, nullptr); },
         [](int, int) { return true; }},
        {"kind 0 keeps every set pixel", true, [](CImageTile1& m) { return shrinkMaskTile1(m, 3, 0, nullptr); },
         [](int, int) { return true; }},
    };
    // Counts the expected disc itself, so the 13 in the row's name is checked too. The disc spans
    // 4 to 8 and fits inside the 13 by 12 mask.
    int ones = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 13; ++x)
            ones += disc2(x, y);
    EXPECT_EQ(ones, 13);
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        CImageTile1 mask;
        ASSERT_TRUE(mask.resize(13, 12));
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 13; ++x)
                if (row.full || (x == 6 && y == 6))
                    mask.setPixel(x, y, 1);
        ASSERT_TRUE(row.run(mask));
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 13; ++x)
                ASSERT_EQ(mask.getPixel(x, y), row.want(x, y) ? 1 : 0) << x << ", " << y;
    }
    CImageTile1 mask;
    ASSERT_TRUE(mask.resize(40, 40));
    mask.setPixel(20, 20, 1);
    // Lets the coming call report at once, so that refuse is asked even if another report has just
    // been made.
    resetProgressThrottleForTest();
    EXPECT_FALSE(extendMaskRoundTile1(mask, 4, refuse));
    EXPECT_EQ(mask.getPixel(20, 20), 1);
    // A grow by 4 would have set this neighbour, so a 0 shows that no part of the result was kept.
    EXPECT_EQ(mask.getPixel(21, 20), 0);
}

TEST(MaskMorphologyTest, RefusedProgressLeavesTheMaskAsItWas)
{
    const TPlain source = drawing();
    const std::function<bool(CImageTile8&)> calls[] = {
        [](CImageTile8& m) { return extendMaskTile8(m, 5, refuse); },
        [](CImageTile8& m) { return shrinkMask(m, 5, refuse); },
        [](CImageTile8& m) {
            return shrinkMaskTile8(m, 5, 2, refuse);
        },
        [](CImageTile8& m) {
            return extendMaskRoundTile8(m, 5, refuse);
        },
    };
    for (const auto& call : calls) {
        CImageTile8 mask = tileFrom(source);
        // Done for each call, since the report of the one before could otherwise hold this one's
        // back.
        resetProgressThrottleForTest();
        EXPECT_FALSE(call(mask));
        // Compares the whole mask, so a partly written result would show too.
        expectSame(source, mask);
    }
}

TEST(MaskMorphologyTest, EmptyMasksAndBadArgumentsChangeNothing)
{
    CImageTile8 empty;
    ASSERT_TRUE(empty.resize(200, 150));
    CImageTile8 result;
    for (const bool grow : {true, false}) {
        ASSERT_TRUE(morphMask8(empty, result, discMaskElement(30), grow, TMaskEdge::kEdgeEmpty,
                               nullptr));
        EXPECT_FALSE(result.hasContent());
        // An empty result still takes the size of its source.
        EXPECT_EQ(result.width, 200);
    }
    TMaskElement widening;
    widening.reach = 1;
    // The middle half-width is smaller than those beside it, and morphMask8 must refuse such an
    // element.
    widening.halfWidths = {3, 1, 3};
    EXPECT_FALSE(morphMask8(empty, result, widening, true, TMaskEdge::kEdgeEmpty, nullptr));
    // Source and result may not be the same image.
    EXPECT_FALSE(morphMask8(empty, empty, squareMaskElement(1), true, TMaskEdge::kEdgeEmpty,
                            nullptr));
    CImageTile8 band;
    // A border of width 0 is refused, unlike a shrink by 0, which succeeds and changes nothing.
    EXPECT_FALSE(borderMask8(empty, band, 0, TBorderPlace::kBorderInside, false, nullptr));
}

} // namespace
} // namespace vemo
