// Every built-in brush preset draws: one stroke over a painted layer changes
// it, and differently from the stroke of every other preset (by the summed
// change of its pixels or by how many pixels it changed). The stroke goes
// over paint so that the erasers, blur, finger and mixing brushes have
// something to work on. The canvas and sketchbook airbrushes differ only in
// their paper texture, a native document that is read above the engine, so
// here they draw alike and are not compared with each other.
//
// A second table strokes the image-tip presets as the program loads them:
// the tip each names, read from a fresh tip folder after the program has
// written its own tips there.
#include "brush/brush_info.h"
#include "brush/brush_presets.h"
#include "brush/brush_tip_images.h"
#include "brush/dab_renderer.h"
#include "brush/paint_state.h"
#include "brush/pen_stroke.h"
#include "brush/stroke_buffers.h"
#include "brush/stroke_engine.h"
#include "brush/stroke_raster.h"
#include "brush/tip_image_cache.h"
#include "core/random.h"
#include "image/dirty_grid.h"
#include "image/image32.h"
#include "image/image8.h"
#include "image/tile_image.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace vemo;

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 80;

using TPreset = void (*)(CBrushInfo&, const std::wstring&);

// The unified presets take no name.
template <void (*Preset)(CBrushInfo&)>
void unnamed(CBrushInfo& brush, const std::wstring&)
{
    Preset(brush);
}

struct TPresetRow {
    const char* name;
    TPreset preset;
    int textureTwin = -1; // the row that differs only in its texture document
};

const TPresetRow kPresets[] = {
    {"pen", presetPen},
    {"pen fade", presetPenFade},
    {"pen soft", presetPenSoft},
    {"air canvas", presetAirCanvas, 4},
    {"air sketch", presetAirSketch, 3},
    {"eraser", presetEraser},
    {"air 50", presetAir50},
    {"air 100", presetAir100},
    {"watercolour", presetWatercolor},
    {"watercolour noise", presetWatercolorNoise},
    {"blur", presetBlur},
    {"finger", presetFinger},
    {"mix 100", presetMix100},
    {"mix 70", presetMix70},
    {"edge", presetEdge},
    {"edge 2", presetEdge2},
    {"scatter 150", presetScatter150},
    {"scatter 150b", presetScatter150b},
    {"scatter 100", presetScatter100},
    {"scatter 100b", presetScatter100b},
    {"scatter 100c", presetScatter100c},
    {"bitmap", presetBitmap},
    {"pattern", presetPattern},
    // The image-tip watercolours.
    {"bitmap watercolour", presetBitmapWc},
    {"scatter watercolour", presetScatterWc},
    {"scatter watercolour 2", presetScatterWc2},
    // The roller and unified presets.
    {"roller 60", presetRoller60},
    {"roller 60b", presetRoller60b},
    {"roller 60c", presetRoller60c},
    {"roller 30", presetRoller30},
    {"roller 80", presetRoller80},
    {"roller 80b", presetRoller80b},
    {"unified watercolour", unnamed<presetUnifiedBrushA>},
    {"unified smudge", unnamed<presetUnifiedBrushB>},
    {"unified pen", unnamed<presetUnifiedBrushC>},
    {"unified pen watercolour", unnamed<presetUnifiedBrushD>},
    // The script brushes, each running its shipped script.
    {"marker", presetMarker},
    {"fluffy", presetFluffy},
    {"symmetry", presetSymmetry},
    {"symmetry rotate", presetSymmetryRotate},
    {"symmetry rotate 2", presetSymmetryRotate2},
    {"thorn", presetThorn},
    {"kakeami", presetKakeami},
    {"polka dot", presetPolkaDot},
    {"analog", presetAnalog},
};

// The painted layer: soft colour bands across, opaque.
uint32_t paintAt(int x, int y)
{
    const int r = 128 + int(100 * std::sin(x * 0.11));
    const int g = 128 + int(100 * std::cos(y * 0.17));
    const int b = (x * 3 + y * 5) & 0xFF;
    return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// Each preset's own tip picture: a black disc of a radius of its own on a
// transparent square, so the presets that differ only in their tips differ.
void makeTip(CImage32& tip, int variant)
{
    ASSERT_TRUE(tip.resize(32, 32));
    const double radius = 5.0 + variant % 11;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            tip.setPixel(x, y, std::hypot(x - 15.5, y - 15.5) <= radius ? 0xFF000000u : 0u);
}

struct TStrokeChange {
    uint64_t sum = 0; // summed change of every channel
    int changed = 0;  // pixels that changed
};

// One stroke of the brush, whose tips are already bound.
TStrokeChange strokeWith(CBrushInfo& brush)
{
    CImage32 pattern;
    EXPECT_TRUE(pattern.resize(16, 16));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pattern.setPixel(x, y, ((x / 4 + y / 4) & 1) ? 0xFF2060C0u : 0xFFE0A020u);

    CImageTile32 layer(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            layer.setPixel(x, y, paintAt(x, y));
    CImageTile32 backup = layer;
    CStrokeBuffers buffers;
    EXPECT_TRUE(buffers.resize(kWidth, kHeight));
    CStrokeEngine engine;
    engine.setStrokeRasteriser(&rasteriseStroke);
    engine.setKind(brush.kind());
    engine.setCanvasInfo(kWidth, kHeight, 150, 0.0, 1.0);
    engine.setPatternSources(&pattern, nullptr, nullptr);
    engine.setTarget(nullptr, &layer, &backup, nullptr, &buffers);
    TDabColor colours;
    colours.initFromBrush(brush);
    colours.foreground = 0xFF102030u;
    colours.background = 0xFFF0E0D0u;

    // A wave across the layer, pressure up to 1 at its middle and back.
    CPenStroke stroke;
    stroke.setBrush(&brush);
    const int samples = 65;
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / (samples - 1);
        TPenSample sample;
        sample.set(kWidth * (0.05 + 0.9 * t), kHeight * (0.5 + 0.25 * std::sin(6.2832 * t)),
                   1.0 - std::fabs(2.0 * t - 1.0), 1.0, 0);
        stroke.addSample(sample);
    }
    if (brush.pp.on)
        stroke.applyPressureProcessing(brush.pp);
    seedRandom(11);
    TRect region;
    CDirtyGrid cells(kWidth, kHeight, 128);
    (void)engine.drawWholeStroke(stroke, colours, region, cells);

    TStrokeChange change;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t a = layer.getPixel(x, y), b = paintAt(x, y);
            if (a == b)
                continue;
            ++change.changed;
            for (int shift = 0; shift < 32; shift += 8)
                change.sum += uint64_t(std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
        }
    }
    return change;
}

TStrokeChange strokeOf(int row)
{
    CBrushInfo brush;
    kPresets[row].preset(brush, L"preset");
    TTipImageCache cache;
    CImage32 tip;
    makeTip(tip, row);
    EXPECT_TRUE(loadTipImageSlot(cache, tip, 0, 0));
    brush.unified.stroke[0].setTipImageCache(&cache);
    return strokeWith(brush);
}

// The presets that draw with the tip they name (the roller presets name
// theirs too, but their kind has no dab renderer yet).
const TPresetRow kImagePresets[] = {
    {"bitmap watercolour", presetBitmapWc},    {"scatter watercolour", presetScatterWc},
    {"scatter watercolour 2", presetScatterWc2}, {"scatter 150", presetScatter150},
    {"scatter 150b", presetScatter150b},       {"scatter 100", presetScatter100},
    {"scatter 100b", presetScatter100b},       {"scatter 100c", presetScatter100c},
    {"bitmap", presetBitmap},                  {"pattern", presetPattern},
};

} // namespace

TEST(BuiltinPresetStrokes, EachDrawsAStrokeOfItsOwn)
{
    const int count = int(sizeof(kPresets) / sizeof(kPresets[0]));
    std::vector<TStrokeChange> strokes;
    for (int i = 0; i < count; ++i) {
        strokes.push_back(strokeOf(i));
        EXPECT_GT(strokes.back().changed, 0) << kPresets[i].name;
    }
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            if (kPresets[i].textureTwin == j)
                continue;
            EXPECT_TRUE(strokes[size_t(i)].sum != strokes[size_t(j)].sum
                        || strokes[size_t(i)].changed != strokes[size_t(j)].changed)
                << kPresets[i].name << " draws as " << kPresets[j].name;
        }
    }
}

TEST(BuiltinPresetStrokes, ImagePresetsDrawWithTheTipsTheProgramWrites)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::wstring folder = (dir.path() + QLatin1Char('/')).toStdWString();
    ASSERT_EQ(installTipPresets(folder), kTipPresetCount);
    std::vector<TStrokeChange> strokes;
    for (const TPresetRow& row : kImagePresets) {
        CBrushInfo brush;
        row.preset(brush, L"preset");
        TBrushImageSet set;
        EXPECT_EQ(loadBrushTipImages(set, brush, folder), 1) << row.name;
        strokes.push_back(strokeWith(brush));
        EXPECT_GT(strokes.back().changed, 0) << row.name;
    }
    // Presets that share every value but the tip draw apart by their tips.
    const int count = int(strokes.size());
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            EXPECT_TRUE(strokes[size_t(i)].sum != strokes[size_t(j)].sum ||
                        strokes[size_t(i)].changed != strokes[size_t(j)].changed)
                << kImagePresets[i].name << " draws as " << kImagePresets[j].name;
}
