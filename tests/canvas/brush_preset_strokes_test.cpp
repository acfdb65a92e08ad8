// Every default brush leaves its own mark: one stroke of each preset across
// a layer that is half empty and half painted changes the layer, and no two
// presets change it alike (pixel sums and changed-pixel counts compared).
#include "canvas/stroke_tool.h"

#include "_manga/doc_builder.h"
#include "_manga/tool_state.h"
#include "brush/brush_presets.h"
#include "brush/paint_state.h"
#include "core/random.h"
#include "history/undo_history.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace vemo;
using namespace vemo::test;

namespace {

using TPreset = void (*)(CBrushInfo&, const std::wstring&);

struct TMark {
    uint64_t sum = 0;     // every channel of every pixel
    int changed = 0;      // pixels that differ from before the stroke
};

constexpr int kSide = 256;

// The painted half: opaque stripes, so that blurring and smudging have
// something to move.
void paintStripes(CMangaLayer& layer)
{
    for (int y = kSide / 2; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            layer.grid32.setPixel(x, y, ((x / 6) & 1) ? 0xFF2040C0u : 0xFFF0E080u);
    layer.grid32.compact();
}

uint64_t channelSum(uint32_t p)
{
    return (p >> 24) + ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
}

TMark strokeOf(TPreset preset)
{
    CTestDoc doc({{k32, kTopLevel, kCurrent}}, kSide, kSide);
    CMangaUndo history(doc.doc.get());
    CStrokeToolHost host(doc.doc.get(), &history);
    CStrokeTool tool(&host);
    CPaintState& paint = doc.parts.paintState;
    paint.brushCorrection = 0;
    paint.mainBrush.resetDefaults();
    preset(paint.mainBrush, L"preset");
    paint.setStrokeBrush(&paint.mainBrush);
    if (paint.mainBrush.isErase())
        doc.parts.toolState.setEraser();
    else
        doc.parts.toolState.setBrush();
    CMangaLayer& layer = doc.layer(0);
    paintStripes(layer);
    std::vector<uint32_t> before(size_t(kSide * kSide));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            before[size_t(y * kSide + x)] = layer.grid32.getPixel(x, y);

    seedRandom(77);
    // A diagonal from the empty half into the painted one, pressure rising.
    const int n = 40;
    TPenSample s;
    for (int i = 0; i <= n; ++i) {
        const double t = double(i) / n;
        s.set(30 + 190 * t, 40 + 180 * t, 0.3 + 0.7 * t, 1.0, i * 8);
        tool.processSample(s, false, true);
    }
    (void)tool.finishStroke(s);

    TMark mark;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const uint32_t p = layer.grid32.getPixel(x, y);
            mark.sum += channelSum(p);
            mark.changed += p != before[size_t(y * kSide + x)] ? 1 : 0;
        }
    return mark;
}

} // namespace

TEST(BrushPresetStrokes, EachPresetMarksTheLayerInItsOwnWay)
{
    struct TCase {
        const char* name;
        TPreset preset;
    };
    // The presets of the kinds the stroke engine draws. Presets that differ
    // only by a texture name (the textures are not loaded here) are listed
    // once; watercolour, smudge, mix and the image-tip kinds join once
    // their dab renderers exist.
    const TCase cases[] = {
        {"pen", presetPen},
        {"pen fade", presetPenFade},
        {"pencil", presetPenSoft},
        {"pencil canvas", presetAirCanvas},
        {"eraser", presetEraser},
        {"eraser canvas", presetEraserCanvas},
        {"edge", presetEdge},
        {"edge2", presetEdge2},
        {"air 50", presetAir50},
        {"air 100", presetAir100},
        {"blur", presetBlur},
    };
    std::vector<TMark> marks;
    for (const TCase& c : cases) {
        marks.push_back(strokeOf(c.preset));
        EXPECT_GT(marks.back().changed, 0) << c.name;
    }
    for (size_t i = 0; i < marks.size(); ++i)
        for (size_t j = i + 1; j < marks.size(); ++j)
            EXPECT_TRUE(marks[i].sum != marks[j].sum || marks[i].changed != marks[j].changed)
                << cases[i].name << " and " << cases[j].name;
}
