// What the default-brush presets make of a freshly reset brush.
#include "brush/brush_presets.h"

#include "brush/brush_info.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

using TPreset = void (*)(CBrushInfo&, const std::wstring&);

// Looks only at the pressure input of the first stroke's size control; a size driven by another
// input, or by a later stroke, reads as false here.
bool sizeByPressure(const CBrushInfo& b)
{
    return b.unified.stroke[0].uSizeControl.pressureOn();
}

bool opacityByPressure(const CBrushInfo& b)
{
    return b.unified.stroke[0].uOpacityControl.pressureOn();
}

} // namespace

// Each row runs one preset on a brush of its own, so nothing carries over between rows. The
// doubles are compared exactly, so a preset that computes a value instead of storing the literal
// can fail on the last bit.
TEST(BrushPresets, SizeKindOpacityAndTexture)
{
    struct TCase {
        const char* name;
        TPreset preset;
        int kind;
        double radius;
        bool size;
        bool opacity;
        double minR;
        double alpha;
        const wchar_t* texture;
        double effect;
        int softEdge;
    };
    // The rows differ where presets are easily mixed up: the pencil on canvas expects alpha 0.75
    // and effect 0.25, the eraser on the same canvas 1.0 and 0.5.
    const TCase cases[] = {
        {"pen", presetPen, 0, 15, true, false, 0, 1.0, L"", 0.5, 0},
        {"pencil", presetPenSoft, 0, 10, true, true, 0.3, 1.0, L"", 0.5, 0},
        {"pencil canvas", presetAirCanvas, 1, 12, true, true, 0.1, 0.75, L"preset_canvas.kvp", 0.25, 0},
        {"eraser", presetEraser, 3, 8.5, true, true, 0.6, 1.0, L"", 0.5, 0},
        // The eraser's canvas keeps the texture strength and the opacity.
        {"eraser canvas", presetEraserCanvas, 3, 50, true, true, 0.6, 1.0, L"preset_canvas.kvp", 0.5, 1},
        {"watercolour noise", presetWatercolorNoise, 2, 80, true, true, 0.5, 0.75, L"preset_noise.kvp", 0.25, 1},
        {"smudge", presetFinger, 8, 50, true, false, 0.6, 1.0, L"", 0.5, 0},
        {"mix 70", presetMix70, 9, 70, true, true, 0.7, 0.2, L"", 0.5, 0},
        {"edge2", presetEdge2, 6, 15, true, false, 0.2, 1.0, L"", 0.5, 0},
    };
    for (const TCase& c : cases) {
        CBrushInfo b;
        c.preset(b, L"Name");
        EXPECT_EQ(b.kind(), c.kind) << c.name;
        // Both curR and R must hold the preset's radius, fractions included: the eraser's 8.5 may
        // not be rounded in either.
        EXPECT_EQ(b.curR, c.radius) << c.name;
        EXPECT_EQ(b.R, c.radius) << c.name;
        EXPECT_EQ(sizeByPressure(b), c.size) << c.name;
        EXPECT_EQ(opacityByPressure(b), c.opacity) << c.name;
        EXPECT_EQ(b.minR, c.minR) << c.name;
        EXPECT_EQ(b.alpha, c.alpha) << c.name;
        EXPECT_EQ(b.unified.stroke[0].textureFile(), c.texture) << c.name;
        EXPECT_EQ(b.unified.stroke[0].textureEffect(), c.effect) << c.name;
        // Indexing the first tip needs a preset that leaves at least one tip in the first stroke.
        EXPECT_EQ(b.unified.stroke[0].tips[0].uSoftEdge, c.softEdge) << c.name;
        EXPECT_EQ(b.name, L"Name") << c.name;
    }
    // The smudge's 0.2 sits in the stroke's own uOpacity, while its alpha stays 1.0 in the table
    // above, so no column there would notice it change.
    CBrushInfo smudge;
    presetFinger(smudge, L"");
    EXPECT_EQ(smudge.unified.stroke[0].uOpacity, 0.2);
}

TEST(BrushPresets, FadeInAndOut)
{
    CBrushInfo b;
    // Set to a non-zero value first, so that the 0.0 expected below proves the preset cleared it.
    b.pp.inkInLen = 0.4;
    presetPenFade(b, L"Fade");
    EXPECT_TRUE(b.pp.on);
    EXPECT_EQ(b.pp.fadeInLen, 0.5);
    EXPECT_EQ(b.pp.fadeOutLen, 0.5);
    EXPECT_EQ(b.pp.fadeFunc, CBrushPP::kSmooth);
    EXPECT_EQ(b.pp.inkInLen, 0.0);
    EXPECT_EQ(b.pp.inkFunc, CBrushPP::kInkDrop);
}

TEST(BrushPresets, ClampedSizesAndOptionValues)
{
    struct TCase {
        const char* name;
        TPreset preset;
        int kind;
        double radius;
        // Only the slots listed are checked; an empty list, as for the arrow, checks none.
        std::vector<std::pair<int, int>> options; // slot, value
    };
    const TCase cases[] = {
        {"flat brush", presetBitmapWc, 12, 80, {{0, 10}, {1, 1}, {3, 0}}},
        {"leaf", presetScatterWc, 14, 100, {{1, 30}, {2, 40}}},
        {"particle", presetScatter150b, 13, 150, {{1, 20}, {2, 100}, {7, 40}}},
        {"star", presetScatter100, 13, 100, {{0, 15}, {1, 30}, {2, 70}, {7, 70}}},
        {"arrow", presetRoller30, 18, 30, {}},
        {"image", presetBitmap, 11, 80, {{0, 60}, {4, 0}}},
        {"roller", presetRoller80b, 18, 80, {{0, 0}, {2, 100}}},
    };
    for (const TCase& c : cases) {
        CBrushInfo b;
        c.preset(b, L"n");
        EXPECT_EQ(b.kind(), c.kind) << c.name;
        EXPECT_EQ(b.curR, c.radius) << c.name;
        EXPECT_EQ(b.R, c.radius) << c.name;
        // One value serves every row here, so it has no column.
        EXPECT_EQ(b.minR, 0.8) << c.name;
        for (const auto& o : c.options)
            EXPECT_EQ(b.options.value[o.first], o.second) << c.name << " option " << o.first;
    }
    // A brush of the kind already keeps its other option values.
    CBrushInfo b;
    b.setKind(kBrushKindScatter);
    // The 3 is a marker: a preset that reset the options of a brush already of its kind would wipe
    // it, while slot 2 must still come out as 50.
    b.options.value[5] = 3;
    presetScatter150(b, L"n");
    EXPECT_EQ(b.options.value[5], 3);
    EXPECT_EQ(b.options.value[2], 50);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
