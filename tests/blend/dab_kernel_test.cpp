/*
 * Pins the round brush dab from its falloff curve to its pixels: profiles, the integer tables
 * sampled from them, the per-thread cache behind the table builder, the kernel record that owns a
 * table, and the bounds, spans and opacity helpers used in painting. Expected tables are either
 * recomputed from the profile functions or built after clearing the cache, so a stale cached value
 * shows up as a mismatch. The profile tests come first because the table tests take those
 * functions as their reference.
 */
#include "blend/dab_kernel.h"
#include "draw/dab_geometry.h"
#include "draw/dab_paint.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace vemo;

// Tables from buildDabKernelTable are released with std::free; the default delete of unique_ptr
// would not match that allocation.
struct TFreeDeleter {
    void operator()(int* p) const { std::free(p); }
};
using TTable = std::unique_ptr<int, TFreeDeleter>;

// Copies the built table into a vector so that tables can be compared by value, and frees the
// original on return. A refused build gives an empty vector.
std::vector<int> table(double radius, int scale, int kind, double exponent)
{
    int count = -1;
    TTable t(buildDabKernelTable(radius, scale, kind, exponent, &count));
    if (!t)
        return {};
    return std::vector<int>(t.get(), t.get() + count);
}

// ---- Soft profiles

TEST(DabProfile, CentreEdgeAndFade)
{
    for (double e : {0.3, 1.0, 2.0, 7.5}) {
        EXPECT_DOUBLE_EQ(softDabProfile(0.0, e), 1.0) << e;
        EXPECT_DOUBLE_EQ(softDabProfileWide(0.0, e), 1.0) << e;
    }
    // The 0.81 is the distance 0.9 squared. The fade has not begun at 0.9, so the bare exponential
    // is expected.
    EXPECT_DOUBLE_EQ(softDabProfile(0.9, 1.0), std::exp(-0.81 / 0.1458));
    EXPECT_DOUBLE_EQ(softDabProfileWide(0.9, 1.0), std::exp(-0.81 / 0.22217778));
    EXPECT_DOUBLE_EQ(softDabProfile(1.0, 1.0), 0.0);
    EXPECT_DOUBLE_EQ(softDabProfileWide(1.0, 1.0), 0.0);
    // Between 0.9 and 1 the curve fades linearly; beyond 1 it goes negative.
    EXPECT_DOUBLE_EQ(softDabProfile(0.95, 1.0), std::exp(-0.9025 / 0.1458) * 0.5);
    // The fade factor is (1 - t) / 0.1, which is -2 at t = 1.2. Code that samples past the edge
    // has to clamp, as the tables do.
    EXPECT_LT(softDabProfile(1.2, 1.0), 0.0);
    // The exponent bends the distance before the curve.
    EXPECT_DOUBLE_EQ(softDabProfile(0.5, 2.0), std::exp(-(0.0625) / 0.1458));
}

// ---- Kernel tables: the worked examples

struct TTableCase {
    const char* name;
    double radius;
    int scale;
    // 0 takes the narrow profile, 1 the wide one, and any other number the plain distance, rising
    // from the centre.
    int kind;
    double exponent;
    int count;       // expected entries
    int h;           // the index scale, trunc(4 r) (1 below 0.25)
};

class DabKernelTable : public testing::TestWithParam<TTableCase> {};

// Recomputes each entry from the profile functions, then checks the ends and the direction of the
// curve.
TEST_P(DabKernelTable, Shape)
{
    const TTableCase& c = GetParam();
    const std::vector<int> t = table(c.radius, c.scale, c.kind, c.exponent);
    ASSERT_EQ(int(t.size()), c.count);
    EXPECT_EQ(dabKernelTableSize(c.radius), c.count);
    for (int i = 0; i < c.count; ++i) {
        // Entries are spaced by squared distance, so a lookup needs no square root. At radius 10,
        // h is 40: entry 10 stands for t = sqrt(10 / 40) = 0.5, where kind 0 at scale 255 gives
        // 45.
        double tt = std::sqrt(double(i) / c.h);
        double e = c.exponent < 1 ? 1 : (c.exponent > 100 ? 100 : c.exponent);
        double v = c.kind == 0 ? softDabProfile(tt, e)
                               : (c.kind == 1 ? softDabProfileWide(tt, e) : tt);
        // Entries past h lie beyond t = 1, where the profiles turn negative and the plain distance
        // exceeds 1. Without the clamp they would leave the range 0 to scale.
        v = std::min(1.0, std::max(0.0, v));
        EXPECT_EQ(t[i], int(c.scale * v)) << "entry " << i;
    }
    if (c.kind == 0 || c.kind == 1) {
        EXPECT_EQ(t[0], c.scale);
        if (c.h < c.count) {
            EXPECT_EQ(t[c.h], 0); // t = 1
        }
        for (int i = 1; i < c.count && i <= c.h; ++i)
            EXPECT_LE(t[i], t[i - 1]) << "entry " << i;
    } else {
        EXPECT_EQ(t[0], 0);
        // The other kinds reach full scale at the edge and stay there for the spare entries.
        for (int i = c.h; i < c.count; ++i)
            EXPECT_EQ(t[i], c.scale) << "entry " << i;
    }
}

// In these cases the count is h + 20. Radii 0.1 and -3 would give h below 1 and are raised to it;
// 0.3 gets there by itself, as trunc(1.2) is 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, DabKernelTable,
    testing::Values(TTableCase{"tiny_kind0", 0.1, 255, 0, 1.0, 21, 1},
                    TTableCase{"tiny_kind1", 0.1, 65535, 1, 1.0, 21, 1},
                    TTableCase{"negative_radius", -3.0, 255, 0, 1.0, 21, 1},
                    TTableCase{"r10_kind0", 10.0, 255, 0, 1.0, 60, 40},
                    TTableCase{"r10_kind1", 10.0, 200, 1, 1.0, 60, 40},
                    TTableCase{"r10_kind2", 10.0, 255, 2, 1.0, 60, 40},
                    TTableCase{"r10_other_kind", 10.0, 255, 7, 1.0, 60, 40},
                    TTableCase{"r2_5_exp3", 2.5, 65535, 0, 3.0, 30, 10},
                    TTableCase{"r0_3", 0.3, 255, 0, 1.0, 21, 1},
                    TTableCase{"r1500", 1500.0, 255, 0, 1.0, 6020, 6000}),
    [](const testing::TestParamInfo<TTableCase>& i) { return std::string(i.param.name); });

// The exponent is held to 1 to 100 and NaN counts as 1. The last line shows that a value inside
// the range does change the table.
TEST(DabKernelTable, ExponentIsClamped)
{
    EXPECT_EQ(table(10.0, 255, 0, 0.5), table(10.0, 255, 0, 1.0));
    EXPECT_EQ(table(10.0, 255, 0, 250.0), table(10.0, 255, 0, 100.0));
    EXPECT_EQ(table(10.0, 255, 1, std::nan("")), table(10.0, 255, 1, 1.0));
    EXPECT_NE(table(10.0, 255, 0, 2.0), table(10.0, 255, 0, 1.0));
}

TEST(DabKernelTable, RefusesRadiiNoRendererTakes)
{
    // The start value of 7 shows that a refused build resets the count to 0. The pointer is
    // optional, as the infinity call below leaves it out.
    int count = 7;
    EXPECT_EQ(buildDabKernelTable(std::nan(""), 255, 0, 1.0, &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(buildDabKernelTable(kMaxDabRadius * 2, 255, 0, 1.0, &count), nullptr);
    EXPECT_EQ(buildDabKernelTable(std::numeric_limits<double>::infinity(), 255, 0, 1.0),
              nullptr);
    EXPECT_EQ(dabKernelTableSize(std::nan("")), 0);
}

// ---- The per-thread cache of profile values

struct TKernelKey {
    double radius;
    int scale;
    int kind;
    double exponent;
};

std::vector<int> table(const TKernelKey& k)
{
    return table(k.radius, k.scale, k.kind, k.exponent);
}

// Table requests as a stroke makes them: radii sharing an index scale (one
// pair of them with entry counts one apart), changing scales, kinds and
// exponents (some of them the same key after clamping), more distinct keys
// than a thread keeps, returns to keys seen before, and one table longer
// than any kept.
std::vector<TKernelKey> kernelKeySequence()
{
    const double justBelow8 = std::nextafter(8.0, 0.0); // h 31 like 7.9, one entry more
    // The first three radii share h = 128. At radius 10, exponents 0.5 and 1 clamp to one key, as
    // do 250 and 100. Scale 0 makes a table of zeros, and radius 3000 gives the longest one.
    std::vector<TKernelKey> keys = {
        {32.0, 255, 0, 1.0},    {32.1, 255, 0, 1.0},      {32.2, 128, 0, 1.0},
        {7.9, 255, 1, 1.0},     {justBelow8, 255, 1, 1.0}, {7.9, 65535, 1, 1.0},
        {0.1, 255, 0, 1.0},     {0.2, 40000, 1, 1.0},     {-5.0, 255, 0, 1.0},
        {10.0, 255, 0, 0.5},    {10.0, 255, 0, 1.0},      {10.0, 255, 0, 250.0},
        {10.0, 255, 0, 100.0},  {10.0, 255, 1, std::nan("")}, {10.0, 255, 2, 3.0},
        {10.0, 255, 7, 1.0},    {10.0, 0, 0, 2.5},        {3000.0, 255, 0, 1.0},
    };
    // Nine radii with nine different index scales push earlier entries out before the first keys
    // return.
    for (double r : {3.3, 5.0, 17.5, 40.0, 64.2, 90.0, 150.0, 300.0, 1500.0})
        keys.push_back({r, 200, 0, 1.7});
    keys.push_back({32.05, 255, 0, 1.0}); // back to the first index scale
    keys.push_back({justBelow8, 255, 1, 1.0});
    return keys;
}

// Each table as a build with nothing cached before it makes it.
std::vector<std::vector<int>> freshTables(const std::vector<TKernelKey>& keys)
{
    std::vector<std::vector<int>> fresh;
    for (const TKernelKey& k : keys) {
        // Clearing before each build keeps values of an earlier key out of the reference.
        clearDabKernelCache();
        fresh.push_back(table(k));
    }
    clearDabKernelCache();
    return fresh;
}

TEST(DabKernelCache, TablesEqualFreshBuilds)
{
    const std::vector<TKernelKey> keys = kernelKeySequence();
    // Keys 3 and 4 are the two radii just below 8, so this line depends on the order of the list.
    // They share h = 31 but differ in length by one: the index scale alone does not settle a
    // table's size.
    ASSERT_EQ(dabKernelTableSize(keys[3].radius) + 1, dabKernelTableSize(keys[4].radius));
    const std::vector<std::vector<int>> fresh = freshTables(keys);
    for (size_t i = 0; i < keys.size(); ++i)
        ASSERT_EQ(int(fresh[i].size()), dabKernelTableSize(keys[i].radius)) << i;
    // The first pass starts from an empty cache; the later ones meet whatever the previous pass
    // left behind.
    for (int pass = 0; pass < 3; ++pass)
        for (size_t i = 0; i < keys.size(); ++i)
            ASSERT_EQ(table(keys[i]), fresh[i]) << "pass " << pass << ", key " << i;
    // Backwards, so the keys come back in another order of eviction.
    for (size_t i = keys.size(); i-- > 0;)
        ASSERT_EQ(table(keys[i]), fresh[i]) << "key " << i;
}

TEST(DabKernelCache, ThreadsBuildTheSameTables)
{
    const std::vector<TKernelKey> keys = kernelKeySequence();
    const std::vector<std::vector<int>> fresh = freshTables(keys);
    // Workers only count mismatches, and the main thread makes the one check after joining them.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&keys, &fresh, &mismatches, t] {
            for (int pass = 0; pass < 4; ++pass)
                for (size_t i = 0; i < keys.size(); ++i) {
                    // Each thread walks the keys with its own stride. The list has 29 keys, a
                    // prime number, so strides 1 to 4 reach every key once per pass. With 30 keys,
                    // stride 2 would skip half of them.
                    const size_t j = (i * size_t(t + 1) + size_t(pass)) % keys.size();
                    if (table(keys[j]) != fresh[j])
                        ++mismatches;
                }
        });
    // Joining first makes the count final and keeps the captured vectors alive while the workers
    // read them.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(mismatches.load(), 0);
}

// ---- The kernel record

TEST(DabKernel, BuildSetsRadiusFieldsAndTable)
{
    TDabKernel k;
    EXPECT_EQ(k.table, nullptr);
    EXPECT_EQ(k.indexScale, 0);
    k.clear(); // safe before any build

    // A radius below 1 is stored as 1, yet the table keeps the 21 entries of the radius passed in.
    k.build(0.1, 255, 0, 1.0);
    ASSERT_NE(k.table, nullptr);
    EXPECT_EQ(k.tableSize, 21);
    EXPECT_EQ(k.radius, 1.0);
    EXPECT_EQ(k.radiusInt, 1);
    EXPECT_EQ(k.radiusIntSquared, 1);
    // The record stores trunc(4 * 0.1) = 0, although the table itself was built with the scale
    // raised to 1.
    EXPECT_EQ(k.indexScale, 0);

    // Building again replaces the earlier table. 4 * 10.7 = 42.8 gives index scale 42 and 62
    // entries, and the squared radius comes from the truncated 10, not from 10.7.
    k.build(10.7, 65535, 1, 1.0);
    EXPECT_EQ(k.tableSize, 62);
    EXPECT_EQ(k.radius, 10.7);
    EXPECT_EQ(k.radiusInt, 10);
    EXPECT_EQ(k.radiusIntSquared, 100);
    EXPECT_EQ(k.indexScale, 42);
    EXPECT_EQ(k.table[0], 65535);

    k.setCenter(-3.7, 12.9);
    EXPECT_EQ(k.centreX, -3.7);
    // The integer centre is cut towards zero: -3.7 becomes -3, where floor would give -4.
    EXPECT_EQ(k.centreXInt, -3);
    EXPECT_EQ(k.centreYInt, 12);

    // clear frees the table and resets the geometry; the index scale stays.
    k.clear();
    EXPECT_EQ(k.table, nullptr);
    EXPECT_EQ(k.centreX, 0.0);
    EXPECT_EQ(k.centreXInt, 0);
    EXPECT_EQ(k.radius, 1.0);
    EXPECT_EQ(k.radiusInt, 1);
    EXPECT_EQ(k.indexScale, 42);
}

TEST(DabKernel, MoveHandsTheTableOver)
{
    TDabKernel a;
    a.build(5.0, 255, 0, 1.0);
    // Comparing addresses shows that the table is handed over, not copied. The source must end up
    // null, or two kernels would own one block.
    const int* t = a.table;
    TDabKernel b(std::move(a));
    EXPECT_EQ(b.table, t);
    EXPECT_EQ(a.table, nullptr);
    TDabKernel c;
    // The target already holds a table, so the move assignment has to cope with replacing one.
    c.build(2.0, 255, 0, 1.0);
    c = std::move(b);
    EXPECT_EQ(c.table, t);
    EXPECT_EQ(c.radiusInt, 5);
}

TEST(DabKernel, FalloffCoverageFollowsTheRule)
{
    TDabKernel k;
    k.build(6.6, 255, 0, 1.0);
    k.setCenter(10.9, 20.2); // integer centre (10, 20), integer radius 6
    // The grid reaches 10 pixels each way from the integer centre, well past the radius of 6, so
    // the zero area is covered too.
    for (int py = 10; py <= 30; ++py)
        for (int px = 0; px <= 20; ++px)
            for (int c : {0, 1, 128, 255}) {
                const int d2 = (px - 10) * (px - 10) + (py - 20) * (py - 20);
                int expected = 0;
                if (d2 < 36) {
                    // The index uses the integer radius: d2 = 18 reads entry 4 * 18 / 6 = 12.
                    // Adding 1 and v >> 8 divides by 255 without a division: 255 * 255 + 1 =
                    // 65026, plus 254 is 65280, and the shift gives 255. A bare shift would give
                    // 254.
                    const int v = c * k.table[4 * d2 / 6] + 1;
                    expected = (v + (v >> 8)) >> 8;
                }
                ASSERT_EQ(k.falloffCoverage(px, py, c), expected) << px << "," << py;
            }
    TDabKernel empty;
    // A kernel without a table covers nothing.
    EXPECT_EQ(empty.falloffCoverage(0, 0, 255), 0);
}

// ---- Geometry

TEST(DabGeometry, Thresholds)
{
    // Both limits are inclusive: radius 3 still counts as tiny and 256 already as large.
    EXPECT_TRUE(isTinyDab(3.0));
    EXPECT_FALSE(isTinyDab(3.0001));
    EXPECT_FALSE(isLargeDab(TDabPoint(0, 0, 255.99)));
    EXPECT_TRUE(isLargeDab(TDabPoint(0, 0, 256.0)));
}

struct TBoundsCase {
    TDabPoint dab;
    int width, height;
    bool ok;
    TRect rect;
};

TEST(DabGeometry, TileBounds)
{
    // Edges round outwards and are then clipped. Centre 10.5 with radius 2 spans 8.5 to 12.5, so
    // columns 8 to 12, five wide. With radius 4.9 at x = 105 the left edge is 100.1, outside the
    // image. The 1e300 cases need the range settled before any conversion to int.
    const TBoundsCase cases[] = {
        {{10.5, 10.0, 2.0}, 100, 100, true, {8, 8, 5, 4}},
        {{10.0, 10.0, 2.0}, 100, 100, true, {8, 8, 4, 4}},
        {{1.0, 1.0, 3.0}, 100, 100, true, {0, 0, 4, 4}},
        {{99.5, 50.0, 1.0}, 100, 100, true, {98, 49, 2, 2}},
        {{-5.0, 10.0, 4.0}, 100, 100, false, {}},
        {{105.0, 10.0, 4.9}, 100, 100, false, {}},
        {{1e300, 10.0, 4.0}, 100, 100, false, {}},
        {{-1e300, 10.0, 1e301}, 100, 100, true, {0, 0, 100, 100}},
        {{50.0, 50.0, std::nan("")}, 100, 100, false, {}},
        {{50.0, 50.0, -1.0}, 100, 100, false, {}},
        {{50.0, 50.0, 0.0}, 100, 100, false, {}},
    };
    CImageTile8 image(100, 100);
    for (const TBoundsCase& c : cases) {
        TRect r(1, 2, 3, 4);
        const bool ok = dabTileBounds(c.dab, image, r);
        EXPECT_EQ(ok, c.ok) << c.dab.x << "," << c.dab.y << " r " << c.dab.radius;
        // The rectangle is compared only on success; after a refusal its content is left open.
        if (ok && c.ok) {
            EXPECT_EQ(r, c.rect) << c.dab.x << "," << c.dab.y << " r " << c.dab.radius;
        }
        TRect r2;
        // The width and height form must accept and refuse the same dabs as the image form.
        EXPECT_EQ(dabBounds(c.dab, c.width, c.height, r2), c.ok);
    }
}

TEST(DabGeometry, CircleSpans)
{
    std::vector<TPointI> s;
    buildCircleSpans(s, 0);
    // Each row adds a left and a right point, so radius 0 gives the same point twice.
    EXPECT_EQ(s, (std::vector<TPointI>{{0, 0}, {0, 0}}));

    s.assign(1, TPointI(9, 9)); // appended after what is there
    buildCircleSpans(s, 2);
    const std::vector<TPointI> r2 = {{9, 9},  {0, -2},  {0, -2}, {-1, -1}, {1, -1}, {-2, 0},
                                     {2, 0},  {-1, 1},  {1, 1},  {0, 2},   {0, 2}};
    EXPECT_EQ(s, r2);

    s.clear();
    buildCircleSpans(s, -1);
    EXPECT_TRUE(s.empty());

    s.clear();
    buildCircleSpans(s, 100);
    ASSERT_EQ(s.size(), size_t(2 * 201));
    for (size_t i = 0; i < s.size(); i += 2) {
        const int y = s[i].y;
        const int h = s[i + 1].x;
        // The half width must be the largest integer inside the circle. On row y = 60 that is 80,
        // as 6400 + 3600 = 10000 still fits and 81 does not.
        EXPECT_EQ(s[i].x, -h);
        EXPECT_LE(h * h + y * y, 100 * 100);
        EXPECT_GT((h + 1) * (h + 1) + y * y, 100 * 100);
    }

    std::vector<TPointD> d;
    buildCircleSpansD(d, 2);
    ASSERT_EQ(d.size(), size_t(10));
    // The left end is the negated half width, so the top row starts at -0.0. An equality test
    // cannot tell that from 0.0, hence signbit.
    EXPECT_TRUE(std::signbit(d[0].x));
    EXPECT_EQ(d[1].x, 0.0);
    EXPECT_FALSE(std::signbit(d[1].x));
    // The double form keeps the exact half width sqrt(3), where the integer form cuts it to 1.
    EXPECT_DOUBLE_EQ(d[3].x, std::sqrt(3.0));
    EXPECT_DOUBLE_EQ(d[2].x, -std::sqrt(3.0));
    EXPECT_EQ(d[4].x, -2.0);
    EXPECT_EQ(d[4].y, 0.0);
}

// ---- Paint value helpers

TEST(DabPaint, OpacityScaling)
{
    struct TCase {
        uint32_t x, o, r8;
    };
    // Products are divided by 255 and cut: 100 * 100 / 255 = 39.2 gives 39, and opacity 255 leaves
    // a value unchanged.
    for (const TCase& c : {TCase{255, 255, 255}, TCase{255, 0, 0}, TCase{0, 255, 0},
                           TCase{255, 128, 128}, TCase{100, 100, 39}, TCase{200, 254, 199}}) {
        EXPECT_EQ(scaleByOpacity8(c.x, c.o), c.r8) << c.x << "*" << c.o;
        EXPECT_EQ(uint32_t(scaleByOpacity8(c.x, c.o)), c.x * c.o / 255) << c.x << "*" << c.o;
    }
    EXPECT_EQ(scaleByOpacity16(65535, 65535), 65535);
    EXPECT_EQ(scaleByOpacity16(65535, 32768), 32768);
    EXPECT_EQ(scaleByOpacity16(1000, 30000), 1000u * 30000u / 65535u);
    // Only the alpha byte is scaled, 128 * 128 / 255 = 64 or 0x40; the colour bytes stay as they
    // are.
    EXPECT_EQ(scaleAlphaByOpacity32(0x80FF2010u, 128), 0x40FF2010u);
    EXPECT_EQ(scaleAlphaByOpacity64(0xFFFF123456789ABCull, 32768), 0x8000123456789ABCull);

    TDabPaint8 p8;
    p8.value = 200;
    p8.opacity = 128;
    scaleByOpacity8(p8);
    EXPECT_EQ(p8.value, 100);
    TDabPaint32 p32;
    p32.value = 0xFF102030u;
    p32.opacity = 51;
    scaleAlphaByOpacity32(p32);
    EXPECT_EQ(p32.value, 0x33102030u);
}

TEST(DabPaint, Defaults)
{
    const TDabPaint64 p;
    EXPECT_EQ(p.rimWidth, 0);
    EXPECT_EQ(p.kernelKind, 0);
    EXPECT_EQ(p.exponent, 1.0);
    // The OR is 0 only if every one of these flags is off by default.
    EXPECT_EQ(p.soft | p.noise | p.maxMode | p.overMode | p.lockAlpha | p.antialias, 0);
    EXPECT_EQ(p.source, nullptr);
    const TDabTarget t;
    EXPECT_EQ(t.mask, nullptr);
    EXPECT_EQ(t.textureStrength, 255);
    // The paint type is picked from the image type at compile time, and 1-bit images share the
    // 8-bit paint.
    static_assert(std::is_same_v<TDabPaint<CImage1>, TDabPaint8>);
    static_assert(std::is_same_v<TDabPaint<CImage64>, TDabPaint64>);
    static_assert(std::is_same_v<TDabMask, TDabTarget>);
}

} // namespace
