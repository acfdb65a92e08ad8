#include "brush/dab_renderers.h"

#include "blend/pixel_color.h"
#include "brush/brush_info.h"
#include "brush/dab_depth_layers.h"
#include "brush/dab_renderer.h"
#include "brush/pen_stroke.h"
#include "brush/stroke_buffers.h"
#include "brush/stroke_engine.h"
#include "brush/tip_image_cache.h"
#include "core/random.h"
#include "image/tile_rows.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

constexpr double kHalfTurn = 3.14159265358979323846;

// Coverage of a stamp: the summed alpha (in whole pixels), its centre of
// mass and the count of touched pixels.
struct TStampMeasure {
    double area = 0, cx = 0, cy = 0;
    int touched = 0;

    void add(int x, int y, double a)
    {
        if (a <= 0)
            return;
        area += a;
        cx += a * x;
        cy += a * y;
        ++touched;
    }
    void finish()
    {
        if (area > 0) {
            cx /= area;
            cy /= area;
        }
    }
};

// An engine on layers of every depth, with stroke 0 of the brush holding one
// opaque black square tip (full coverage everywhere).
struct ImageTipFixture : ::testing::Test, test::TDabDepthLayers {
    TTipImageCache cache;

    void SetUp() override
    {
        ASSERT_TRUE(prepare());
        CImage32 square(32, 32);
        square.fill(0xFF000000u);
        ASSERT_TRUE(loadTipImageSlot(cache, square, 0, 0));
        brush.unified.stroke[0].setTipImageCache(&cache);
        engine.setTarget(nullptr, &layer32, &backup32, nullptr, &buffers);
    }

    // A dab of the kind at (x, y) with radius r, jittered as placement does
    // it; the options that turn or spread it are neutral unless set later.
    TStrokeDab dabAt(int kind, double x, double y, double r)
    {
        brush.type = kind;
        engine.setKind(kind);
        TStrokeDab d;
        d.init(&stroke, &colours);
        d.x = x;
        d.y = y;
        d.prevX = x - 1;
        d.prevY = y;
        d.radius = r;
        return d;
    }

    void neutralBitmap()
    {
        for (int& v : brush.options.value)
            v = 0;
        brush.options.value[2] = 50; // no turn
    }

    // Options that neither turn nor shrink the kind's tip: a bitmap kind
    // as neutralBitmap, a scatter kind with particles of the dab's diameter.
    void neutralFor(int kind)
    {
        for (int& v : brush.options.value)
            v = 0;
        if (kind >= kBrushKindScatter && kind <= kBrushKindScatterMix) {
            brush.options.value[1] = 100;
            brush.options.value[4] = 50;
        } else {
            brush.options.value[2] = 50;
        }
    }

    uint8_t render(TStrokeDab& dab)
    {
        const TDabRenderer renderer = dabRendererForKind(brush.type);
        EXPECT_NE(renderer, nullptr);
        uint8_t drew = 0;
        if (renderer)
            renderer(engine, dab, drew);
        return drew;
    }

    TStampMeasure colourCoverage() const
    {
        TStampMeasure m;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                m.add(x, y, double(buffers.color64[0].getPixel(x, y) >> 48) / 65535.0);
        m.finish();
        return m;
    }

    // Colour-buffer pixels with alpha outside rect.
    int colourOutside(const TRect& rect) const
    {
        int outside = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if ((buffers.color64[0].getPixel(x, y) >> 48) != 0 && !rect.contains(x, y))
                    ++outside;
        return outside;
    }

    // The pen's disc of the same centre, from coverage8 (then cleared).
    TStampMeasure penCoverage(double x, double y)
    {
        const int kind = brush.type;
        TStrokeDab d = dabAt(kBrushKindPen, x, y, 10.0);
        uint8_t drew = 0;
        renderDabPen(engine, d, drew);
        TStampMeasure m;
        for (int py = 0; py < kSize; ++py)
            for (int px = 0; px < kSize; ++px)
                m.add(px, py, buffers.coverage8.getPixel(px, py) / 255.0);
        m.finish();
        buffers.coverage8.clear();
        brush.type = kind;
        engine.setKind(kind);
        return m;
    }

    TStampMeasure layer8Coverage() const
    {
        TStampMeasure m;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                m.add(x, y, layer8.getPixel(x, y) / 255.0);
        m.finish();
        return m;
    }
};

} // namespace

// A square tip scaled to the dab's diameter covers diameter squared pixels,
// centred on the dab, at any turn of the tip (the turn moves coverage, it
// neither makes nor loses it).
TEST_F(ImageTipFixture, BitmapTipCoversItsAreaAroundTheCentre)
{
    struct Row {
        double angle;
        double x, y;
    } rows[] = {{0.0, 100.0, 100.0}, {kHalfTurn / 4, 100.0, 100.0}, {0.3, 60.25, 140.75}};
    for (const Row& row : rows) {
        buffers.clear(true, true);
        neutralBitmap();
        TStrokeDab dab = dabAt(kBrushKindBitmap, row.x, row.y, 10.0);
        prepareImageDab(brush, engine, dab);
        EXPECT_DOUBLE_EQ(dab.diameter, 20.0);
        dab.angle = row.angle;
        ASSERT_EQ(render(dab), 1) << row.angle;
        const TStampMeasure m = colourCoverage();
        EXPECT_NEAR(m.area, 400.0, 400.0 * 0.04) << row.angle;
        // The tip lands where a pen disc of the same dab lands.
        const TStampMeasure disc = penCoverage(row.x, row.y);
        EXPECT_NEAR(m.cx, disc.cx, 0.3) << row.angle;
        EXPECT_NEAR(m.cy, disc.cy, 0.3) << row.angle;
        EXPECT_TRUE(dab.rect.contains(int(row.x), int(row.y)));
        EXPECT_GE(dab.rect.width, 20);
        // Nothing lands outside the dab's rectangle.
        EXPECT_EQ(colourOutside(dab.rect), 0) << row.angle;
    }
}

// 8-bit layers take the ink of the foreground straight into the layer;
// 16- and 64-bit layers get nothing from an image tip.
TEST_F(ImageTipFixture, DepthsOfTheImageTips)
{
    neutralBitmap();
    bindDepth(8);
    TStrokeDab dab = dabAt(kBrushKindBitmap, 100.0, 100.0, 10.0);
    prepareImageDab(brush, engine, dab);
    dab.angle = 0;
    ASSERT_EQ(render(dab), 1);
    EXPECT_EQ(layer8.getPixel(100, 100), 255);
    EXPECT_NEAR(layer8Coverage().area, 400.0, 16.0);
    EXPECT_EQ(buffers.color64[0].presentTileCount(), 0u);

    for (int bits : {16, 64}) {
        buffers.clear(true, true);
        bindDepth(bits);
        TStrokeDab other = dabAt(kBrushKindScatter, 100.0, 100.0, 10.0);
        EXPECT_EQ(render(other), 0) << bits;
        EXPECT_EQ(buffers.color64[0].presentTileCount(), 0u) << bits;
        EXPECT_EQ(buffers.coverage16[0].presentTileCount(), 0u) << bits;
    }
    EXPECT_EQ(layer16.presentTileCount(), 0u);
    EXPECT_EQ(layer64.presentTileCount(), 0u);
}

// A 1-bit layer takes the tip straight as bits: dark paint sets the tip's
// square, light paint and erasing clear it, a colour tip sets its own dark
// pixels; nothing outside the dab's rectangle changes and no buffer is used.
TEST_F(ImageTipFixture, OneBitLayersTakeTheTipAsBits)
{
    struct Row {
        int kind;
        bool tinted;
        uint32_t foreground;
        uint8_t erase;
        int start;
    } rows[] = {
        {kBrushKindBitmap, true, 0xFF000000u, 0, 0},
        {kBrushKindBitmap, true, 0xFFFFFFFFu, 0, 1},
        {kBrushKindBitmap, true, 0xFF000000u, 1, 1},
        {kBrushKindBitmap, false, 0xFFFFFFFFu, 0, 0},
        {kBrushKindScatter, true, 0xFF202020u, 0, 0},
    };
    for (const Row& row : rows) {
        layer1.clear();
        layer1.fill(row.start);
        buffers.clear(true, true);
        neutralFor(row.kind);
        brush.options.value[row.kind == kBrushKindScatter ? 6 : 4] = row.tinted ? 1 : 0;
        colours.foreground = row.foreground;
        engine.setEraseMode(row.erase);
        bindDepth(1);
        TStrokeDab dab = dabAt(row.kind, 100.0, 100.0, 10.0);
        prepareImageDab(brush, engine, dab);
        dab.angle = 0;
        ASSERT_EQ(render(dab), 1) << row.foreground;
        int flipped = 0, outside = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (int(layer1.getPixel(x, y)) != row.start) {
                    ++flipped;
                    if (!dab.rect.contains(x, y))
                        ++outside;
                }
        EXPECT_NEAR(flipped, 400, 44) << row.foreground << " " << int(row.erase);
        EXPECT_EQ(outside, 0);
        EXPECT_EQ(int(layer1.getPixel(int(dab.x), int(dab.y))), row.start == 0 ? 1 : 0);
        EXPECT_EQ(buffers.color64[0].presentTileCount(), 0u);
    }
    engine.setEraseMode(0);
}

// A stroke without tip images draws nothing; the selection cuts the tip.
TEST_F(ImageTipFixture, NoTipAndTheSelection)
{
    neutralBitmap();
    brush.unified.stroke[0].setTipImageCache(nullptr);
    TStrokeDab dab = dabAt(kBrushKindBitmap, 100.0, 100.0, 10.0);
    EXPECT_EQ(render(dab), 0);
    EXPECT_EQ(buffers.color64[0].presentTileCount(), 0u);

    brush.unified.stroke[0].setTipImageCache(&cache);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < 100; ++x)
            selection.setPixel(x, y, 255);
    bindDepth(32, &selection);
    dab = dabAt(kBrushKindBitmap, 100.0, 100.0, 10.0);
    prepareImageDab(brush, engine, dab);
    dab.angle = 0;
    ASSERT_EQ(render(dab), 1);
    int left = 0, right = 0;
    for (int y = 80; y < 120; ++y)
        for (int x = 80; x < 120; ++x)
            if ((buffers.color64[0].getPixel(x, y) >> 48) != 0)
                ++(x < 100 ? left : right);
    EXPECT_GT(left, 150);
    EXPECT_EQ(right, 0);
}

// The two bitmap kinds each have an option that turns all of a stroke's tips
// by the one angle, further the higher it is set, and one that draws the
// brush's tip pictures at random instead of in turn.
TEST_F(ImageTipFixture, BitmapKindsTurnAStrokeAndDrawTipsAtRandomByTheirOptions)
{
    CImage32 bar(32, 8);
    bar.fill(0xFF000000u);
    ASSERT_TRUE(loadTipImageSlot(cache, bar, 1, 1));
    ASSERT_TRUE(loadTipImageSlot(cache, bar, 2, 2));
    ASSERT_EQ(brush.unified.stroke[0].cachedTipCount(), 3);
    const struct {
        int kind;
        int turnOption;
        int randomTipOption;
    } kinds[] = {{kBrushKindBitmap, 7, 8}, {kBrushKindBitmapWatercolor, 6, 7}};
    for (const auto& k : kinds) {
        const auto angleAt = [&](int turn, int sequence) {
            neutralBitmap();
            brush.options.value[k.turnOption] = turn;
            TStrokeDab dab = dabAt(k.kind, 100.0, 100.0, 10.0);
            dab.sequence = sequence;
            prepareImageDab(brush, engine, dab);
            return dab.angle;
        };
        const double straight = angleAt(0, 0);
        const double half = angleAt(50, 0) - straight;
        // This engine has begun no stroke, so the stroke's random draw is 0
        // and its turn is not nil.
        EXPECT_GT(std::abs(half), 0.1) << k.kind;
        EXPECT_NEAR(angleAt(100, 0) - straight, 2.0 * half, 1e-9) << k.kind;
        EXPECT_NEAR(angleAt(50, 5) - angleAt(0, 5), half, 1e-9) << k.kind << ": one turn for the stroke";

        const auto tipsInTurn = [&](int randomTips) {
            neutralBitmap();
            brush.options.value[k.randomTipOption] = randomTips;
            seedRandom(11);
            int inTurn = 0;
            for (int n = 0; n < 30; ++n) {
                TStrokeDab dab = dabAt(k.kind, 100.0, 100.0, 10.0);
                dab.sequence = n;
                prepareImageDab(brush, engine, dab);
                EXPECT_GE(dab.tipIndex, 0);
                EXPECT_LT(dab.tipIndex, 3);
                inTurn += dab.tipIndex == n % 3;
            }
            return inTurn;
        };
        EXPECT_EQ(tipsInTurn(0), 30) << k.kind;
        EXPECT_LT(tipsInTurn(1), 25) << k.kind << ": tips at random";
    }
}

// Scatter particles: at most the particle size of the dab's diameter, and
// their centres within one radius of the path.
TEST_F(ImageTipFixture, ScatterParticlesStayNearThePath)
{
    for (int& v : brush.options.value)
        v = 0;
    brush.options.value[1] = 50; // particle size
    brush.options.value[2] = 100; // randomness
    brush.options.value[4] = 50;
    seedRandom(7);
    double smallest = 1e9, largest = 0;
    for (int k = 0; k < 200; ++k) {
        TStrokeDab dab = dabAt(kBrushKindScatter, 128.0, 128.0, 10.0);
        dab.sequence = k;
        prepareImageDab(brush, engine, dab);
        EXPECT_LE(std::hypot(dab.x - 128.0, dab.y - 128.0), 10.0 + 1e-9);
        smallest = std::min(smallest, dab.diameter);
        largest = std::max(largest, dab.diameter);
        ASSERT_EQ(render(dab), 1);
    }
    EXPECT_LE(largest, 10.0 + 1e-9);
    EXPECT_GE(smallest, 0.0);
    EXPECT_LT(smallest, largest);
    const TStampMeasure m = colourCoverage();
    EXPECT_NEAR(m.cx, 128.0, 2.0);
    EXPECT_NEAR(m.cy, 128.0, 2.0);
    EXPECT_GT(m.touched, 50);
}

namespace {

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;

// The watercolour image kinds with the option slots of their mixing and
// refill rates.
struct TWetKind {
    int kind;
    int mixSlot;
    int refillSlot;
};
const TWetKind kWetKinds[] = {
    {kBrushKindBitmapWatercolor, 4, 5},
    {kBrushKindScatterWatercolor, 6, 7},
};

} // namespace

// The watercolour image kinds stamp the tip's square in the paint their
// copy carries, after it picked up from the painted canvas under the four
// corners: a fifth of the way from blue to red at full mixing.
TEST_F(ImageTipFixture, WetTipsStampTheCarriedPaintAfterPickingUp)
{
    layer32.fill(kRed);
    for (const TWetKind& wet : kWetKinds) {
        buffers.clear(true, true);
        neutralFor(wet.kind);
        brush.options.value[wet.mixSlot] = 100;
        brush.options.value[wet.refillSlot] = 0;
        TMixAccumulator& acc = engine.mixAccumulator(0);
        acc.init32(0, kBlue, 1.0, 1.0);
        TStrokeDab dab = dabAt(wet.kind, 100.0, 100.0, 10.0);
        prepareImageDab(brush, engine, dab);
        EXPECT_DOUBLE_EQ(dab.diameter, 20.0) << wet.kind;
        dab.angle = 0;
        ASSERT_EQ(render(dab), 1) << wet.kind;
        EXPECT_DOUBLE_EQ(acc.red, 51.0) << wet.kind;
        EXPECT_DOUBLE_EQ(acc.blue, 204.0) << wet.kind;
        EXPECT_EQ(color64To32(buffers.color64[0].getPixel(int(dab.x), int(dab.y))), 0xFF3300CCu)
            << wet.kind;
        const TStampMeasure m = colourCoverage();
        EXPECT_NEAR(m.area, 400.0, 16.0) << wet.kind;
        EXPECT_NEAR(m.cx, dab.x, 1.0) << wet.kind;
        EXPECT_NEAR(m.cy, dab.y, 1.0) << wet.kind;
        EXPECT_EQ(colourOutside(dab.rect), 0) << wet.kind;
        // The layer waits for the rasteriser.
        EXPECT_EQ(layer32.getPixel(int(dab.x), int(dab.y)), kRed);
    }
}

// On 8-bit layers the carried value goes straight into the layer; 1-, 16-
// and 64-bit layers get nothing from the mixing image kinds.
TEST_F(ImageTipFixture, MixingTipsOnEightBitsAndDepthsWithoutThem)
{
    for (const TWetKind& wet : kWetKinds) {
        layer8.clear();
        neutralFor(wet.kind);
        bindDepth(8);
        TMixAccumulator& acc = engine.mixAccumulator(0);
        acc = TMixAccumulator();
        acc.red = 180.0;
        acc.amount = 1.0;
        TStrokeDab dab = dabAt(wet.kind, 100.0, 100.0, 10.0);
        prepareImageDab(brush, engine, dab);
        dab.angle = 0;
        ASSERT_EQ(render(dab), 1) << wet.kind;
        EXPECT_EQ(layer8.getPixel(int(dab.x), int(dab.y)), 180) << wet.kind;
        EXPECT_NEAR(layer8Coverage().area, 400.0 * 180.0 / 255.0, 16.0) << wet.kind;
    }
    EXPECT_EQ(buffers.color64[0].presentTileCount(), 0u);
    for (int bits : {1, 16, 64}) {
        bindDepth(bits);
        for (int kind :
             {kBrushKindBitmapWatercolor, kBrushKindScatterWatercolor, kBrushKindScatterMix}) {
            TStrokeDab dab = dabAt(kind, 100.0, 100.0, 10.0);
            dab.first = 1;
            EXPECT_EQ(render(dab), 0) << bits << " " << kind;
        }
        EXPECT_EQ(buffers.color64[0].presentTileCount(), 0u) << bits;
        EXPECT_EQ(buffers.coverage16[0].presentTileCount(), 0u) << bits;
    }
    EXPECT_EQ(layer1.presentTileCount(), 0u);
    EXPECT_EQ(layer16.presentTileCount(), 0u);
    EXPECT_EQ(layer64.presentTileCount(), 0u);
}

// Scatter mixing stamps each particle in the mean colour under it: over
// transparent canvas nothing, over a uniform colour that same colour, over
// a red and blue border a mix of both; on 8-bit layers the mean value into
// the value buffer.
TEST_F(ImageTipFixture, ScatterMixStampsTheMeanUnderEachParticle)
{
    neutralFor(kBrushKindScatterMix);
    // A particle of the stroke's first spray at (x, 100).
    auto particle = [this](double x = 100.0, int sequence = 0) {
        TStrokeDab dab = dabAt(kBrushKindScatterMix, x, 100.0, 10.0);
        dab.first = 1;
        dab.sequence = sequence;
        prepareImageDab(brush, engine, dab);
        dab.angle = 0;
        dab.x = x;
        dab.y = 100.0;
        EXPECT_EQ(render(dab), 1);
    };
    particle();
    EXPECT_EQ(colourCoverage().touched, 0);

    layer32.fill(0xFF336699u);
    buffers.clear(true, true);
    particle();
    for (int x = 92; x <= 108; ++x)
        EXPECT_EQ(color64To32(buffers.color64[0].getPixel(x, 100)), 0xFF336699u) << x;

    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            layer32.setPixel(x, y, x < 100 ? kRed : kBlue);
    buffers.clear(true, true);
    particle();
    const uint32_t centre = color64To32(buffers.color64[0].getPixel(100, 100));
    EXPECT_EQ(centre >> 24, 0xFFu);
    EXPECT_GT((centre >> 16) & 0xFF, 60u);
    EXPECT_GT(centre & 0xFF, 60u);
    // Beyond the particle only the snapshot shows.
    EXPECT_EQ(color64To32(buffers.color64[0].getPixel(88, 100)), kRed);
    // A second particle of the same first spray, in the same cell, keeps
    // what the first one mixed.
    const uint32_t mixedLeft = color64To32(buffers.color64[0].getPixel(93, 100));
    ASSERT_NE(mixedLeft, kRed);
    particle(118.0, 1);
    EXPECT_EQ(color64To32(buffers.color64[0].getPixel(93, 100)), mixedLeft);

    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            layer8.setPixel(x, y, x < 100 ? 0 : 200);
    buffers.clear(true, true);
    bindDepth(8);
    particle();
    const uint16_t mixed = buffers.coverage16[0].getPixel(100, 100);
    EXPECT_GT(mixed, 20 * 257);
    EXPECT_LT(mixed, 180 * 257);
    EXPECT_EQ(buffers.coverage16[0].getPixel(104, 60), 200 * 256); // snapshot only
    EXPECT_EQ(layer8.getPixel(100, 100), 200); // the layer waits for the rasteriser

    // A layer offset moves the particle and the circle its mean comes from
    // alike, in document pixels.
    std::vector<uint16_t> plain;
    for (int x = 88; x <= 112; ++x)
        plain.push_back(buffers.coverage16[0].getPixel(x, 100));
    buffers.clear(true, true);
    engine.setLayerOffset(10, 0);
    particle();
    for (int x = 88; x <= 112; ++x)
        EXPECT_EQ(buffers.coverage16[0].getPixel(x + 10, 100), plain[size_t(x - 88)]) << x;
    engine.setLayerOffset(0, 0);
}

TEST(ImageTipMaths, AnglesSizesAndHue)
{
    struct Row {
        int angleOption;
        double angle;
    } rows[] = {{50, 0.0}, {0, kHalfTurn}, {100, -kHalfTurn}};
    for (const Row& row : rows) {
        double a = 1.0;
        jitterAngle(0, row.angleOption, 0, a);
        EXPECT_NEAR(a, row.angle, 1e-12) << row.angleOption;
    }
    double a = 0.5;
    jitterAngle(1, 50, 0, a);
    EXPECT_NEAR(a, 0.5, 1e-12); // follows the path unchanged

    int w = 0, h = 0;
    tipWorkSize(100, 50, 0.2, 0.0, w, h);
    EXPECT_EQ(w, 22);
    EXPECT_EQ(h, 12);
    tipWorkSize(0, 0, 1.0, 1.0, w, h);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);

    EXPECT_DOUBLE_EQ(scatterParticleDiameter(10.0, 50, 0), 10.0);

    // Hue jitter 0 and greys keep their colour; any jitter keeps the alpha
    // and the brightest channel.
    seedRandom(3);
    for (uint32_t c : {0x80FF0000u, 0xFF336699u, 0xFF808080u}) {
        uint32_t same = c;
        jitterHue(same, 0);
        EXPECT_EQ(same, c);
        for (int k = 0; k < 20; ++k) {
            uint32_t moved = c;
            jitterHue(moved, 100);
            EXPECT_EQ(moved >> 24, c >> 24);
            auto top = [](uint32_t v) {
                return std::max((v >> 16) & 0xFF, std::max((v >> 8) & 0xFF, v & 0xFF));
            };
            EXPECT_NEAR(double(top(moved)), double(top(c)), 1.0);
            if (c == 0xFF808080u) {
                EXPECT_EQ(moved, c);
            }
        }
    }
    uint32_t towards = 0xFF000000u;
    jitterColorTowards(towards, 0xFFFFFFFFu, 0);
    EXPECT_EQ(towards, 0xFF000000u);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
