// Every brush kind paints exactly the pixels it always has: a fixed stroke
// (a wave, the pressure rising to its middle and falling again) is drawn
// with each kind at a few settings into targets of every depth, and the
// pixels are summed into one checksum per kind. The checksums were taken
// before the kinds were gathered into one table; a row that hands a kind
// another's renderer, spacing or compositing changes its sum.
#include "brush/brush_info.h"
#include "brush/brush_kinds.h"
#include "brush/brush_presets.h"
#include "brush/dab_renderer.h"
#include "brush/pen_stroke.h"
#include "brush/stroke_buffers.h"
#include "brush/stroke_engine.h"
#include "brush/stroke_raster.h"
#include "brush/tip_image_cache.h"
#include "blend/pixel_color.h"
#include "canvas/cursor_choice.h"
#include "core/random.h"
#include "image/dirty_grid.h"
#include "image/image1.h"
#include "image/image32.h"
#include "image/image8.h"
#include "image/tile_image.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

constexpr int kWidth = 160;
constexpr int kHeight = 72;

struct THash {
    uint64_t value = 1469598103934665603ull;
    void add(uint64_t v)
    {
        for (int i = 0; i < 8; ++i) {
            value ^= (v >> (8 * i)) & 0xFFu;
            value *= 1099511628211ull;
        }
    }
};

// The layer under the stroke: soft bands, opaque where the depth has alpha,
// so that the smudging and blurring kinds have something to move.
uint32_t paintAt(int x, int y)
{
    const int r = 128 + int(100 * std::sin(x * 0.11));
    const int g = 128 + int(100 * std::cos(y * 0.17));
    const int b = (x * 3 + y * 5) & 0xFF;
    const uint32_t a = ((x / 20 + y / 12) % 4 == 0) ? 0x80u : 0xFFu;
    return a << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// The settings each kind is drawn with.
struct TSetting {
    double radius;
    double alpha;
    bool erase;
    bool antiAlias;
    bool soft;
};
const TSetting kSettings[] = {
    {5.0, 1.0, false, true, false},
    {14.0, 0.6, false, false, true},
    {9.0, 0.8, true, true, false},
};

// The brush of a kind, as the program makes it: its kind's options at
// their defaults, a script with the shipped marker script, the unified
// brush with its defaults, liquify by its own setter.
void makeBrush(CBrushInfo& brush, int kind, const TSetting& s)
{
    switch (brushKindFamily(kind)) {
    case kFamilyScript:
        presetMarker(brush, L"kind");
        break;
    case kFamilyUnified:
        brush.resetUnified();
        break;
    case kFamilyLiquify:
        brush.setLiquifyKind();
        break;
    default:
        brush.setKind(kind);
        break;
    }
    brush.setRadius(s.radius, true);
    brush.alpha = s.alpha;
    CBrushStroke& s0 = brush.unified.stroke[0];
    s0.uSizeControl.setEnabled(kInputPressure, true);
    if (!s0.tips.empty())
        s0.tips[0].uSoftEdge = s.soft ? 1 : 0;
}

// The tip picture of the image-tip kinds: a ring and a bar, so that a
// turn of the tip shows.
void makeTip(CImage32& tip)
{
    ASSERT_TRUE(tip.resize(24, 24));
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const double d = std::hypot(x - 11.5, y - 11.5);
            const bool on = (d >= 6.0 && d <= 10.0) || (y >= 10 && y <= 13 && x < 12);
            tip.setPixel(x, y, on ? 0xFF000000u : 0u);
        }
}

template <class Image>
struct TDepthLayer {
    CImageTile<Image, 128> layer{kWidth, kHeight};
    CImageTile<Image, 128> backup{kWidth, kHeight};
};

// The value a depth keeps of the painted colour.
template <class Image>
auto valueOf(uint32_t c);
template <>
auto valueOf<CImage1>(uint32_t c)
{
    return (c & 0xFF) < 100 ? 1 : 0;
}
template <>
auto valueOf<CImage8>(uint32_t c)
{
    return uint8_t(c >> 8);
}
template <>
auto valueOf<CImage16>(uint32_t c)
{
    return uint16_t((c >> 8 & 0xFF) * 257);
}
template <>
auto valueOf<CImage32>(uint32_t c)
{
    return c;
}
template <>
auto valueOf<CImage64>(uint32_t c)
{
    return color32To64(c);
}

template <class Image>
void strokeInto(THash& hash, int kind, const TSetting& setting)
{
    CBrushInfo brush;
    makeBrush(brush, kind, setting);
    TTipImageCache cache;
    CImage32 tip;
    makeTip(tip);
    ASSERT_TRUE(loadTipImageSlot(cache, tip, 0, 0));
    ASSERT_TRUE(loadTipImageSlot(cache, tip, 1, 0));
    brush.unified.stroke[0].setTipImageCache(&cache);

    CImage32 pattern32;
    CImage8 pattern8;
    CImage1 pattern1;
    ASSERT_TRUE(pattern32.resize(16, 16) && pattern8.resize(16, 16) && pattern1.resize(16, 16));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool on = ((x / 4 + y / 4) & 1) != 0;
            pattern32.setPixel(x, y, on ? 0xFF2060C0u : 0xFFE0A020u);
            pattern8.setPixel(x, y, on ? 200 : 30);
            pattern1.setPixel(x, y, on ? 1 : 0);
        }

    TDepthLayer<Image> d;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            d.layer.setPixel(x, y, valueOf<Image>(paintAt(x, y)));
    d.backup = d.layer;
    CStrokeBuffers buffers;
    ASSERT_TRUE(buffers.resize(kWidth, kHeight));
    CStrokeEngine engine;
    engine.setStrokeRasteriser(&rasteriseStroke);
    engine.setKind(brush.kind());
    engine.setEraseMode(setting.erase ? 1 : 0);
    engine.setCanvasInfo(kWidth, kHeight, 150, 0.0, 1.0);
    engine.setPatternSources(&pattern32, &pattern8, &pattern1);
    engine.setTargetGrid(nullptr, &d.layer, &d.backup, nullptr, &buffers);
    TDabColor colours;
    colours.initFromBrush(brush);
    colours.foreground = 0xFF102030u;
    colours.background = 0xFFF0E0D0u;
    colours.antiAlias = setting.antiAlias ? 1 : 0;

    CPenStroke stroke;
    stroke.setBrush(&brush);
    const int samples = 49;
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / (samples - 1);
        TPenSample sample;
        sample.set(kWidth * (0.06 + 0.88 * t), kHeight * (0.5 + 0.28 * std::sin(6.2832 * t)),
                   1.0 - std::fabs(2.0 * t - 1.0), 1.0, 0);
        stroke.addSample(sample);
    }
    seedRandom(7);
    TRect region;
    CDirtyGrid cells(kWidth, kHeight, 128);
    (void)engine.drawWholeStroke(stroke, colours, region, cells);

    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            hash.add(uint64_t(d.layer.getPixel(x, y)));
}

uint64_t kindChecksum(int kind)
{
    THash hash;
    for (const TSetting& s : kSettings) {
        strokeInto<CImage1>(hash, kind, s);
        strokeInto<CImage8>(hash, kind, s);
        strokeInto<CImage16>(hash, kind, s);
        strokeInto<CImage32>(hash, kind, s);
        strokeInto<CImage64>(hash, kind, s);
    }
    return hash.value;
}

// Taken from the code as it stood before the kind table.
const uint64_t kChecksums[kBrushKindCount] = {
    0xbfcaee38b2a225cfull, // 0
    0x13fae4c6ff8fd613ull, // 1
    0x3fe583489a008758ull, // 2
    0x86593c6d614a2948ull, // 3
    0x1546d49360dae311ull, // 4
    0x1037feb4bcad488dull, // 5
    0x3ca5b5604a70728eull, // 6
    0x1359dd251ae50249ull, // 7
    0xe7c885ad1b90b3b9ull, // 8
    0xbf39a6619683fa0eull, // 9
    0xc947b443cadd9180ull, // 10
    0x4e8f5f3e8d535392ull, // 11
    0xb94850628d493380ull, // 12
    0x8557e872e3ad1d04ull, // 13
    0x5996489a686b6122ull, // 14
    0x9339e347134a073dull, // 15
    0x5d882ed68f2fc954ull, // 16
    0x49fbd55041531eddull, // 17
    0xf6cef5f221567f30ull, // 18
    0x59b6963383bbb381ull, // 19
    0xce2c3508ae595c93ull, // 20
};

// What each kind answers to the engine's questions, one character each.
// First: soft dab with a hard and with a soft first tip, fine spacing with
// a hard and a soft first tip, the foreground applied at the kind's
// defaults, dithered on 1-bit layers, drawn again when snapped, the dab
// waiting for the direction with the waits on and off, and dabs too costly
// for the direct road at any size. Then the families: unified, script,
// liquify, eraser, edge, bitmap, scatter. Then what the painter meets with
// the brush tool over a raster layer: the canvas's cursor (b brush, e
// eraser, r restore, p pattern), the size given as a dot size, and whether
// every option at 1 erases through to the layers below.
const char* const kAnswers[kBrushKindCount] = {
    "0000001000 0000000 b00", // 0 pen
    "1111010000 0000000 b00", // 1 airbrush
    "0111010000 0000000 b00", // 2 watercolour
    "0101001000 0001000 e01", // 3 eraser
    "0000001000 0000000 b10", // 4 dot pen
    "0000001000 0000100 b00", // 5 edge, percent
    "0000001000 0000100 b00", // 6 edge, pixels
    "1100001001 0000000 b00", // 7 blur
    "1100001000 0000000 b00", // 8 finger
    "0000001000 0000000 b00", // 9 mix
    "0000001111 0100000 b00", // 10 script
    "0000101100 0000010 b00", // 11 bitmap
    "0000001100 0000010 b00", // 12 bitmap watercolour
    "0000101100 0000001 b00", // 13 scatter
    "0000001100 0000001 b00", // 14 scatter watercolour
    "0000001100 0000001 b00", // 15 scatter mix
    "0000001000 0000000 r00", // 16 restore
    "0100001000 0000000 p00", // 17 pattern
    "0000101000 0000000 b00", // 18 roller
    "0101001000 1000000 b00", // 19 unified
    "1100001000 0010000 b00", // 20 liquify
};

std::string kindAnswers(int kind)
{
    std::string out;
    const auto put = [&out](bool yes) { out += yes ? '1' : '0'; };
    CBrushInfo hard, soft;
    makeBrush(hard, kind, kSettings[0]);
    makeBrush(soft, kind, kSettings[1]);
    for (CBrushTip& tip : soft.unified.stroke[0].tips)
        tip.softDabBlocked = 0;
    put(hard.isSoftDab(0));
    put(soft.isSoftDab(0));
    put(hard.wantsFineSpacing());
    put(soft.wantsFineSpacing());
    put(hard.appliesForegroundColor());
    put(hard.dithersMonoLayers());
    put(hard.redrawsWhenSnapped());
    CStrokeEngine engine;
    engine.setKind(kind);
    engine.setDirectionWaitEnabled(1);
    put(dabNeedsDirection(hard, engine, 0));
    engine.setDirectionWaitEnabled(0);
    put(dabNeedsDirection(hard, engine, 0));
    put(hard.hasCostlyDabs());

    out += ' ';
    put(hard.isUnified());
    put(hard.isScript());
    put(hard.isKind20());
    put(hard.isErase());
    put(hard.isEdge());
    put(hard.isBitmapKind());
    put(hard.isScatterKind());

    out += ' ';
    TCursorInputs in;
    in.hasLayer = true;
    in.tools.setBrush();
    in.layerRaster = true;
    in.pointerInDocument = true;
    in.canEditCurrentLayer = true;
    in.canEditSelection = true;
    in.brushKind = kind;
    in.brushErases = hard.isErase() || (hard.isUnified() && hard.unified.isEraser());
    in.brushErasesThrough = hard.isEraseThrough();
    const int32_t cursor = cursorCodeFor(in);
    out += cursor == kCodeBrush          ? 'b'
           : cursor == kCodeErase        ? 'e'
           : cursor == kCodeRestoreBrush ? 'r'
           : cursor == kCodePatternBrush ? 'p'
                                         : '?';
    put(hard.hasDotSize());
    CBrushInfo allOn = hard;
    for (int32_t& v : allOn.options.value)
        v = 1;
    put(allOn.isEraseThrough());
    return out;
}

} // namespace

TEST(BrushKinds, EveryKindAnswersTheEnginesQuestionsAsItAlwaysHas)
{
    std::string table;
    for (int kind = 0; kind < kBrushKindCount; ++kind) {
        const std::string answers = kindAnswers(kind);
        table += "    \"" + answers + "\", // " + std::to_string(kind) + "\n";
        EXPECT_EQ(answers, kAnswers[kind]) << "kind " << kind;
    }
    if (::testing::Test::HasFailure())
        std::printf("The answers now:\n%s", table.c_str());
}

TEST(BrushKinds, EveryKindPaintsThePixelsItAlwaysHas)
{
    std::string table;
    for (int kind = 0; kind < kBrushKindCount; ++kind) {
        const uint64_t sum = kindChecksum(kind);
        char line[64];
        std::snprintf(line, sizeof line, "    0x%016" PRIx64 "ull, // %d\n", sum, kind);
        table += line;
        EXPECT_EQ(sum, kChecksums[kind]) << "kind " << kind;
    }
    if (::testing::Test::HasFailure())
        std::printf("The sums now:\n%s", table.c_str());
}

} // namespace MARROWLARK_UNITY_ID
