#include "brush/brush_kinds.h"

#include "brush/brush_script.h"
#include "brush/dab_renderers.h"
#include "brush/dab_renderers_ribbon.h"

#include <iterator>

namespace vemo {

namespace {

// The options of each kind, slot by slot; the labels are the program's own
// texts, the numbers the editor's texts for them.
constexpr TBrushKindOption kWatercolorOptions[] = {
    {L"混ざりやすさ", 0, 100, 70, 0, false, 14, "", -1}, // ease of mixing
    {L"色補充", 0, 100, 30, 0, false, 15, "", -1},       // colour refill
};
constexpr TBrushKindOption kEraserOptions[] = {
    {L"貫通消し", 0, 1, 0, 0, false, 100, "", -1}, // erase through the layers
};
constexpr TBrushKindOption kEdgePercentOptions[] = {
    {L"ふち幅 (%)", 5, 80, 25, 0, false, 34, " (%)", -1}, // edge width, percent
    {L"色の入れ替え", 0, 1, 0, 0, false, 69, "", -1},     // swap the two colours
};
constexpr TBrushKindOption kEdgePixelsOptions[] = {
    {L"ふち幅 (px)", 1, 100, 2, 0, false, 34, " (px)", -1}, // edge width, pixels
    {L"色の入れ替え", 0, 1, 0, 0, false, 69, "", -1},
};
constexpr TBrushKindOption kBlurOptions[] = {
    {L"ぼかし量", 0, 100, 40, 0, false, 12, "", -1}, // blur amount
};
constexpr TBrushKindOption kFingerOptions[] = {
    {L"柔らかさ", 0, 100, 50, 0, false, 53, "", -1}, // softness
};
constexpr TBrushKindOption kBitmapOptions[] = {
    {L"描画間隔", 2, 100, 50, 0, false, 18, "", -1},    // drawing interval
    {L"沿って回転", 0, 1, 1, 0, false, 40, "", -1},     // rotate along the stroke
    {L"回転角", 0, 100, 50, -50, false, 41, "", -1},    // rotation angle
    {L"ランダム回転", 0, 100, 0, 0, false, 42, "", 55}, // random rotation
    {L"前景色の適用", 0, 1, 1, 0, false, 21, "", -1},   // apply the foreground colour
    {L"色ジッター", 0, 100, 0, 0, false, 27, "", -1},   // colour jitter
    {L"色相ジッター", 0, 100, 0, 0, false, 28, "", -1}, // hue jitter
    {L"ランダム回転2", 0, 100, 0, 0, false, 54, "", 56},
    {L"ランダム素材", 0, 1, 0, 0, true, 67, "", -1}, // random tip image
};
constexpr TBrushKindOption kBitmapWatercolorOptions[] = {
    {L"描画間隔", 2, 100, 25, 0, false, 18, "", -1},
    {L"沿って回転", 0, 1, 1, 0, false, 40, "", -1},
    {L"回転角", 0, 100, 50, -50, false, 41, "", -1},
    {L"ランダム回転", 0, 100, 0, 0, false, 42, "", 55},
    {L"混ざりやすさ", 0, 100, 70, 0, false, 14, "", -1},
    {L"色補充", 0, 100, 30, 0, false, 15, "", -1},
    {L"ランダム回転2", 0, 100, 0, 0, false, 54, "", 56},
    {L"ランダム素材", 0, 1, 0, 0, true, 67, "", -1},
};
constexpr TBrushKindOption kScatterOptions[] = {
    {L"散布強さ", 1, 100, 20, 0, false, 23, "", -1},     // scatter strength
    {L"粒子サイズ", 5, 100, 30, 0, false, 24, "", -1},   // particle size
    {L"粒子ランダム", 0, 100, 20, 0, false, 25, "", -1}, // particle randomness
    {L"沿って回転", 0, 1, 1, 0, false, 40, "", -1},
    {L"回転角", 0, 100, 50, -50, false, 41, "", -1},
    {L"ランダム回転", 0, 100, 100, 0, false, 42, "", -1},
    {L"前景色の適用", 0, 1, 1, 0, false, 21, "", -1},
    {L"色ジッター", 0, 100, 40, 0, false, 27, "", -1},
    {L"色相ジッター", 0, 100, 0, 0, false, 28, "", -1},
};
constexpr TBrushKindOption kScatterWatercolorOptions[] = {
    {L"散布強さ", 1, 100, 80, 0, false, 23, "", -1},
    {L"粒子サイズ", 5, 100, 50, 0, false, 24, "", -1},
    {L"粒子ランダム", 0, 100, 20, 0, false, 25, "", -1},
    {L"沿って回転", 0, 1, 1, 0, false, 40, "", -1},
    {L"回転角", 0, 100, 50, -50, false, 41, "", -1},
    {L"ランダム回転", 0, 100, 100, 0, false, 42, "", -1},
    {L"混ざりやすさ", 0, 100, 70, 0, false, 14, "", -1},
    {L"色補充", 0, 100, 30, 0, false, 15, "", -1},
};
constexpr TBrushKindOption kScatterMixOptions[] = {
    {L"散布強さ", 1, 100, 80, 0, false, 23, "", -1},
    {L"粒子サイズ", 5, 100, 50, 0, false, 24, "", -1},
    {L"粒子ランダム", 0, 100, 20, 0, false, 25, "", -1},
    {L"沿って回転", 0, 1, 1, 0, false, 40, "", -1},
    {L"回転角", 0, 100, 50, -50, false, 41, "", -1},
    {L"ランダム回転", 0, 100, 100, 0, false, 42, "", -1},
};
constexpr TBrushKindOption kPatternOptions[] = {
    {L"前景色の適用", 0, 1, 0, 0, false, 21, "", -1},
    {L"トーン化する", 0, 1, 0, 0, false, 37, "", -1}, // turn into a tone
};
constexpr TBrushKindOption kRollerOptions[] = {
    {L"前景色の適用", 0, 1, 1, 0, false, 21, "", -1},
    {L"色相", 0, 100, 0, 0, false, 47, "", -1}, // hue
    {L"色相ジッター", 0, 100, 0, 0, false, 28, "", -1},
    {L"一巡だけ描画", 0, 1, 0, 0, false, 44, "", -1}, // draw the tip images once through
    {L"繰り返し描画", 0, 1, 1, 0, true, 45, "", 58},  // draw them repeatedly
    {L"ランダム描画", 0, 1, 0, 0, true, 46, "", 57},  // draw them at random
};

// What choosing an ordinary kind sets: alpha, opacity and size by
// pressure, the smallest size, the size, the options reset, soft edge off.
constexpr TKindChoiceDefaults kPenChoice = {1.0, false, true, 0.0, 10.0, 0, false};
constexpr TKindChoiceDefaults kAirbrushChoice = {0.3, true, false, 0.8, 70.0, 0, false};
constexpr TKindChoiceDefaults kEraserChoice = {1.0, true, true, 0.5, 20.0, 0, false};
constexpr TKindChoiceDefaults kWatercolorChoice = {0.7, true, true, 0.5, 80.0, 2, true};
constexpr TKindChoiceDefaults kBlurChoice = {1.0, true, true, 0.8, 50.0, 1, false};
constexpr TKindChoiceDefaults kFingerChoice = {1.0, false, true, 0.0, 50.0, 0, false};
constexpr TKindChoiceDefaults kEdgeChoice = {1.0, false, true, 0.6, 15.0, 1, false};
constexpr TKindChoiceDefaults kMixChoice = {0.3, true, true, 0.6, 80.0, 0, false};

template <size_t N>
constexpr int countOf(const TBrushKindOption (&)[N])
{
    return int(N);
}

#define KIND_OPTIONS(table) table, countOf(table)
#define KIND_NO_OPTIONS nullptr, 0

constexpr uint8_t kKindPages = kPageOption | kPagePressure | kPageTexture | kPagePostProcessing;
constexpr uint8_t kUnifiedPages = kPageStrokes | kPagePressure | kPagePostProcessing;

} // namespace

// clang-format off
constexpr TBrushKindRow kBrushKindRows[kBrushKindCount] = {
    // kind, keyword, options, choosable, opacity by pressure when chosen,
    // renderer, placement, spacing, smallest spacing, composite, marks its cells,
    // preview, menu, position, name text, suffix, choice defaults, pages,
    // traits
    {kBrushKindPen, "pen", KIND_NO_OPTIONS, true, false,
     &renderDabPen, kPlaceSpaced, kSpacingFixed, 0.1, kCompositePen, false,
     kPreviewPlain, kKindMenuOrdinary, 0, 2, "", &kPenChoice, kKindPages,
     kTraitPostProcessing | kTraitTexture | kTraitBlendMode | kTraitMonoLayers | kTraitMaskLayers},
    {kBrushKindAirbrush, "air", KIND_NO_OPTIONS, true, false,
     &renderDabAirbrush, kPlaceSpaced, kSpacingFixed, 0.15, kCompositeAirbrush, false,
     kPreviewPlain, kKindMenuOrdinary, 1, 3, "", &kAirbrushChoice, kKindPages,
     kTraitPostProcessing | kTraitTexture | kTraitBlendMode | kTraitMonoLayers | kTraitMaskLayers},
    {kBrushKindWatercolor, "wc", KIND_OPTIONS(kWatercolorOptions), true, false,
     &renderDabWatercolor, kPlaceSpaced, kSpacingFixed, 0.15, kCompositeWet, false,
     kPreviewPlain, kKindMenuOrdinary, 3, 13, "", &kWatercolorChoice, kKindPages,
     kTraitSoftEdge | kTraitPostProcessing | kTraitTexture | kTraitBlendMode | kTraitWet},
    {kBrushKindEraser, "erase", KIND_OPTIONS(kEraserOptions), true, false,
     &renderDabEraser, kPlaceSpaced, kSpacingSoftTip, 0.1, kCompositeEraser, false,
     kPreviewEraser, kKindMenuOrdinary, 2, 4, "", &kEraserChoice, kKindPages,
     kTraitSoftEdge | kTraitPostProcessing | kTraitTexture | kTraitMonoLayers | kTraitMaskLayers},
    {kBrushKindDotPen, nullptr, KIND_NO_OPTIONS, true, false,
     &renderDabDot, kPlaceDot, kSpacingFixed, 0.1, kCompositeDot, false,
     kPreviewPlain, kKindMenuNone, 0, -1, "", nullptr, kKindPages,
     kTraitBlendMode | kTraitMonoLayers},
    {kBrushKindEdgePercent, "edge", KIND_OPTIONS(kEdgePercentOptions), true, false,
     &renderDabEdge, kPlaceSpaced, kSpacingFixed, 0.1, kCompositeEdges, false,
     kPreviewPlain, kKindMenuOrdinary, 6, 33, "", &kEdgeChoice, kKindPages,
     kTraitPostProcessing | kTraitBlendMode | kTraitMonoLayers | kTraitMaskLayers},
    {kBrushKindEdgePixels, "edge2", KIND_OPTIONS(kEdgePixelsOptions), true, false,
     &renderDabEdge2, kPlaceSpaced, kSpacingFixed, 0.1, kCompositeEdges, false,
     kPreviewPlain, kKindMenuOrdinary, 7, 33, "2", &kEdgeChoice, kKindPages,
     kTraitPostProcessing | kTraitBlendMode | kTraitMonoLayers | kTraitMaskLayers},
    {kBrushKindBlur, "blur", KIND_OPTIONS(kBlurOptions), true, false,
     &renderDabBlur, kPlaceSpaced, kSpacingFixed, 0.2, kCompositeBlur, false,
     kPreviewMixing, kKindMenuOrdinary, 4, 10, "", &kBlurChoice, kKindPages,
     kTraitCanvasColour},
    {kBrushKindFinger, "finger", KIND_OPTIONS(kFingerOptions), true, false,
     &renderDabFinger, kPlaceSpaced, kSpacingFixed, 0.05, kCompositeMix, false,
     kPreviewMixing, kKindMenuOrdinary, 5, 30, "", &kFingerChoice, kKindPages,
     kTraitCanvasColour},
    {kBrushKindMix, "mix", KIND_NO_OPTIONS, true, false,
     &renderDabMix, kPlaceSpaced, kSpacingFixed, 0.1, kCompositeMix, false,
     kPreviewMixing, kKindMenuOrdinary, 8, 48, "", &kMixChoice, kKindPages,
     kTraitSoftEdge | kTraitCanvasColour},
    {kBrushKindScript, "program", KIND_NO_OPTIONS, true, false,
     &renderDabScript, kPlaceScript, kSpacingFixed, 0.01, kCompositeScript, true,
     kPreviewPlain, kKindMenuScript, 0, 31, "", nullptr, kKindPages,
     kTraitBlendMode | kTraitMonoLayers},
    {kBrushKindBitmap, "bitmap", KIND_OPTIONS(kBitmapOptions), true, false,
     &renderDabBitmap, kPlaceSpaced, kSpacingTipInterval, 0.1, kCompositeTip, false,
     kPreviewPlain, kKindMenuImageTip, 0, 17, "", nullptr, kKindPages,
     kTraitPostProcessing | kTraitTipImage | kTraitTexture | kTraitBlendMode | kTraitMonoLayers},
    {kBrushKindBitmapWatercolor, "bitmapwc", KIND_OPTIONS(kBitmapWatercolorOptions), true, true,
     &renderDabBitmapWatercolor, kPlaceSpaced, kSpacingTipInterval, 0.1, kCompositeWet, false,
     kPreviewPlain, kKindMenuImageTip, 1, 36, "", nullptr, kKindPages,
     kTraitPostProcessing | kTraitTipImage | kTraitTexture | kTraitBlendMode | kTraitWet},
    {kBrushKindScatter, "scatter", KIND_OPTIONS(kScatterOptions), true, true,
     &renderDabScatter, kPlaceScatter, kSpacingFixed, 0.02, kCompositeTip, false,
     kPreviewPlain, kKindMenuImageTip, 2, 22, "", nullptr, kKindPages,
     kTraitTipImage | kTraitTexture | kTraitBlendMode | kTraitMonoLayers},
    {kBrushKindScatterWatercolor, "scatterwc", KIND_OPTIONS(kScatterWatercolorOptions), true, true,
     &renderDabScatterWatercolor, kPlaceScatter, kSpacingFixed, 0.02, kCompositeWet, false,
     kPreviewPlain, kKindMenuImageTip, 3, 29, "", nullptr, kKindPages,
     kTraitTipImage | kTraitTexture | kTraitBlendMode | kTraitWet},
    {kBrushKindScatterMix, "scattermix", KIND_OPTIONS(kScatterMixOptions), true, true,
     &renderDabScatterMix, kPlaceScatter, kSpacingFixed, 0.1, kCompositeMix, false,
     kPreviewMixing, kKindMenuImageTip, 4, 66, "", nullptr, kKindPages,
     kTraitTipImage},
    {kBrushKindRestore, nullptr, KIND_NO_OPTIONS, true, false,
     &renderDabRestore, kPlaceSpaced, kSpacingFixed, 0.15, kCompositeRestore, false,
     kPreviewPlain, kKindMenuNone, 0, -1, "", nullptr, kKindPages,
     kTraitBlendMode | kTraitCanvasColour | kTraitMonoLayers},
    {kBrushKindPattern, "pattern", KIND_OPTIONS(kPatternOptions), true, false,
     &renderDabPattern, kPlaceSpaced, kSpacingFixed, 0.15, kCompositePattern, false,
     kPreviewPlain, kKindMenuImageTip, 5, 35, "", nullptr, kKindPages,
     kTraitSoftEdge | kTraitTipImage | kTraitBlendMode | kTraitCanvasColour | kTraitMonoLayers},
    {kBrushKindRoller, "roller", KIND_OPTIONS(kRollerOptions), true, false,
     &renderDabRoller, kPlaceSpaced, kSpacingFixed, 0.15, kCompositeRoller, false,
     kPreviewPlain, kKindMenuImageTip, 6, 43, "", nullptr, kKindPages,
     kTraitTipImage | kTraitBlendMode | kTraitMonoLayers},
    {kBrushKindUnified, "unified", KIND_NO_OPTIONS, true, false,
     &renderDabUnified, kPlaceUnified, kSpacingStroke, 0.1, kCompositeUnified, false,
     kPreviewPlain, kKindMenuUnified, 0, -1, "", nullptr, kUnifiedPages,
     kTraitSoftEdge | kTraitPostProcessing | kTraitTipImage | kTraitTexture |
     kTraitBlendMode | kTraitWet | kTraitMonoLayers | kTraitMaskLayers},
    // Liquify has no dab renderer: its dabs are placed and stamp nothing.
    {kBrushKindLiquify, nullptr, KIND_NO_OPTIONS, false, false,
     nullptr, kPlaceSpaced, kSpacingFixed, 0.05, kCompositeLiquify, false,
     kPreviewLiquify, kKindMenuNone, 0, -1, "", nullptr, kKindPages,
     kTraitBlendMode | kTraitMonoLayers},
};
// clang-format on

#undef KIND_OPTIONS
#undef KIND_NO_OPTIONS

namespace {

// A row in another kind's place gives that kind its look-ups.
constexpr bool rowsInKindOrder()
{
    for (int i = 0; i < kBrushKindCount; ++i)
        if (kBrushKindRows[i].kind != i)
            return false;
    return true;
}
static_assert(rowsInKindOrder(), "one row per kind, in kind order");

} // namespace

int brushKindInMenu(TKindMenu menu, int position)
{
    if (menu == kKindMenuNone)
        return -1;
    for (const TBrushKindRow& row : kBrushKindRows)
        if (row.menu == menu && row.menuPosition == position)
            return row.kind;
    return -1;
}

int brushKindMenuSize(TKindMenu menu)
{
    if (menu == kKindMenuNone)
        return 0;
    int n = 0;
    for (const TBrushKindRow& row : kBrushKindRows)
        n += row.menu == menu ? 1 : 0;
    return n;
}

} // namespace vemo
