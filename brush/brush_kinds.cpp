/*
 * Defines the constant table that gives each brush kind its behaviour, along with two searches
 * over it for the editor's lists. Option tables and choice defaults come first because the rows
 * keep pointers to them; a row also names some options by slot number, so a table and its row have
 * to change together. Direct look-ups index the table by kind value, which a compile-time check
 * protects, while the menu functions scan it, since list order differs from kind order. The
 * included header declares the table extern, and that gives the constexpr definition external
 * linkage; without it the table would be local to this file.
 */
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
// Slot 0 is the one the eraser's row passes to eraseThroughOption. kEraserChoice resets no
// options, so those defaults leave this switch as they find it.
constexpr TBrushKindOption kEraserOptions[] = {
    {L"貫通消し", 0, 1, 0, 0, false, 100, "", -1}, // erase through the layers
};
// Slot 0 has to stay the width, because the edge family is defined as keeping its width in options
// 0. The row takes its option count from the array's size, so adding an entry here needs no second
// number changed.
constexpr TBrushKindOption kEdgePercentOptions[] = {
    {L"ふち幅 (%)", 5, 80, 25, 0, false, 34, " (%)", -1}, // edge width, percent
    {L"色の入れ替え", 0, 1, 0, 0, false, 69, "", -1},     // swap the two colours
};
// Same slots as the percent table but another unit: slot 0 runs from 1 to 100 pixels and starts at
// 2, where the percent kind runs from 5 to 80 and starts at 25. A width is therefore meaningless
// without its kind.
constexpr TBrushKindOption kEdgePixelsOptions[] = {
    {L"ふち幅 (px)", 1, 100, 2, 0, false, 34, " (px)", -1}, // edge width, pixels
    {L"色の入れ替え", 0, 1, 0, 0, false, 69, "", -1},
};
// The single slot is the one kBlurChoice resets, so choosing blur brings the amount back to 40.
constexpr TBrushKindOption kBlurOptions[] = {
    {L"ぼかし量", 0, 100, 40, 0, false, 12, "", -1}, // blur amount
};
// kFingerChoice resets no options, so unlike the blur amount this value is not put back to 50 by
// the choice defaults.
constexpr TBrushKindOption kFingerOptions[] = {
    {L"柔らかさ", 0, 100, 50, 0, false, 53, "", -1}, // softness
};
// The bitmap row refers to these slots by number: 0 is the drawing interval read by
// kSpacingTipInterval, 1 the direction option, 4 the foreground tint, 7 the one random turn per
// stroke and 8 the random tip. Inserting an entry in the middle shifts the later ones, so the
// row's numbers must move too. The angle is stored as 0 to 100 with an offset of -50, so the
// default 50 stands for 50 - 50 = 0.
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
// Slots 0 to 3 match the bitmap table, but mixing and refill replace the three colour entries, so
// what follows moves up by one: the stroke turn is slot 6 here, not 7, and the random tip 7, not
// 8. The row names 5 as its refill option. The interval starts at 25 percent, half that of the
// plain bitmap kind.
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
// Scatter has no drawing interval, as its dabs are counted by travelled length, so slot 0 is the
// strength. That puts rotation along the stroke at slot 3 instead of 1, and the row's direction
// option is 3 accordingly; its foreground option is 6.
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
// The first six slots keep the scatter order, so the direction option is still 3. Mixing and
// refill follow at 6 and 7, and the row names 7 for the refill.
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
// These are the first six entries of the scatter watercolour table with the same defaults. The
// kind has neither a foreground nor a refill slot, so those columns of its row stay at -1.
constexpr TBrushKindOption kScatterMixOptions[] = {
    {L"散布強さ", 1, 100, 80, 0, false, 23, "", -1},
    {L"粒子サイズ", 5, 100, 50, 0, false, 24, "", -1},
    {L"粒子ランダム", 0, 100, 20, 0, false, 25, "", -1},
    {L"沿って回転", 0, 1, 1, 0, false, 40, "", -1},
    {L"回転角", 0, 100, 50, -50, false, 41, "", -1},
    {L"ランダム回転", 0, 100, 100, 0, false, 42, "", -1},
};
// Slot 0 starts off here, while the other tables with this label start it on. The pattern row
// names no foreground option, so that column reads -1 for this kind.
constexpr TBrushKindOption kPatternOptions[] = {
    {L"前景色の適用", 0, 1, 0, 0, false, 21, "", -1},
    {L"トーン化する", 0, 1, 0, 0, false, 37, "", -1}, // turn into a tone
};
// Slots 3 to 5 are three separate switches of which only repeated drawing starts on; nothing in
// the table makes them exclude one another. The last two are marked as needing several tips. The
// row names slot 0 as the foreground option.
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
// Pressure drives opacity but not size, the reverse of the pen. The rows keep the address of these
// constants, so they must stay objects of static lifetime.
constexpr TKindChoiceDefaults kAirbrushChoice = {0.3, true, false, 0.8, 70.0, 0, false};
// Opacity and size both follow pressure here, where the pen varies only its size.
constexpr TKindChoiceDefaults kEraserChoice = {1.0, true, true, 0.5, 20.0, 0, false};
// The reset count of 2 covers both watercolour slots, returning mixing to 70 and refill to 30; a
// third option would need a 3 here. This is the only set that turns the soft edge off, although a
// watercolour brush file that leaves the setting out is read as having it on.
constexpr TKindChoiceDefaults kWatercolorChoice = {0.7, true, true, 0.5, 80.0, 2, true};
// The count of 1 covers the whole blur table, which has a single slot.
constexpr TKindChoiceDefaults kBlurChoice = {1.0, true, true, 0.8, 50.0, 1, false};
// As with the pen, pressure changes only the size, down to a smallest size of 0.
constexpr TKindChoiceDefaults kFingerChoice = {1.0, false, true, 0.0, 50.0, 0, false};
// Shared by both edge kinds. Resetting one option restores the width from the chosen kind's own
// table, 25 percent or 2 pixels, and leaves the colour swap in slot 1 alone.
constexpr TKindChoiceDefaults kEdgeChoice = {1.0, false, true, 0.6, 15.0, 1, false};
// The mix row has no option table, so there is nothing to reset and the count must stay 0.
constexpr TKindChoiceDefaults kMixChoice = {0.3, true, true, 0.6, 80.0, 0, false};

// pages() replaces the default set instead of adding to it, so every page wanted has to be listed.
// The option page is left out, matching a row without options, and so is the texture page, even
// though the row carries the texture trait.
constexpr uint8_t kUnifiedPages = kPageStrokes | kPagePressure | kPagePostProcessing;

} // namespace

// clang-format off
constexpr TBrushKindRow kBrushKindRows[kBrushKindCount] = {
    kindRow(kBrushKindPen, "pen")
        .renderer(&renderDabPen).composite(kCompositePen)
        .inMenu(kKindMenuOrdinary, 0).name(2).chosenWith(kPenChoice)
        .traits(kTraitPostProcessing | kTraitTexture | kTraitBlendMode | kTraitMonoLayers | kTraitMaskLayers),
    kindRow(kBrushKindAirbrush, "air")
        .renderer(&renderDabAirbrush).minSpacing(0.15).composite(kCompositeAirbrush)
        .inMenu(kKindMenuOrdinary, 1).name(3).chosenWith(kAirbrushChoice)
        .traits(kTraitPostProcessing | kTraitTexture | kTraitBlendMode | kTraitMonoLayers | kTraitMaskLayers |
                kTraitMonoNoise | kTraitNoSnapRedraw)
        .softDab(kAnswerYes).fineSpacing(kAnswerYes),
    kindRow(kBrushKindWatercolor, "wc").options(kWatercolorOptions)
        .renderer(&renderDabWatercolor).minSpacing(0.15).composite(kCompositeWet)
        .inMenu(kKindMenuOrdinary, 3).name(13).chosenWith(kWatercolorChoice)
        .traits(kTraitSoftEdge | kTraitPostProcessing | kTraitTexture | kTraitBlendMode | kTraitWet |
                kTraitMonoNoise | kTraitNoSnapRedraw | kTraitSoftByDefault | kTraitListSoftEdge)
        .softDab(kAnswerSoftTip).fineSpacing(kAnswerYes).refillOption(1),
    kindRow(kBrushKindEraser, "erase").options(kEraserOptions)
        .renderer(&renderDabEraser).spacingFrom(kSpacingSoftTip).composite(kCompositeEraser)
        .preview(kPreviewEraser).inMenu(kKindMenuOrdinary, 2).name(4).chosenWith(kEraserChoice)
        .traits(kTraitSoftEdge | kTraitPostProcessing | kTraitTexture | kTraitMonoLayers | kTraitMaskLayers |
                kTraitListSoftEdge)
        .softDab(kAnswerSoftTip).fineSpacing(kAnswerSoftTip).eraseThroughOption(0),
    kindRow(kBrushKindDotPen, nullptr)
        .renderer(&renderDabDot).placement(kPlaceDot).composite(kCompositeDot)
        .traits(kTraitBlendMode | kTraitMonoLayers | kTraitDotSize),
    kindRow(kBrushKindEdgePercent, "edge").options(kEdgePercentOptions)
        .renderer(&renderDabEdge).composite(kCompositeEdges)
        .inMenu(kKindMenuOrdinary, 6).name(33).chosenWith(kEdgeChoice).family(kFamilyEdge)
        .traits(kTraitPostProcessing | kTraitBlendMode | kTraitMonoLayers | kTraitMaskLayers),
    kindRow(kBrushKindEdgePixels, "edge2").options(kEdgePixelsOptions)
        .renderer(&renderDabEdge2).composite(kCompositeEdges)
        .inMenu(kKindMenuOrdinary, 7).name(33, "2").chosenWith(kEdgeChoice).family(kFamilyEdge)
        .traits(kTraitPostProcessing | kTraitBlendMode | kTraitMonoLayers | kTraitMaskLayers),
    kindRow(kBrushKindBlur, "blur").options(kBlurOptions)
        .renderer(&renderDabBlur).minSpacing(0.2).composite(kCompositeBlur)
        .preview(kPreviewMixing).inMenu(kKindMenuOrdinary, 4).name(10).chosenWith(kBlurChoice)
        .traits(kTraitCanvasColour | kTraitCostlyDabs)
        .softDab(kAnswerYes),
    kindRow(kBrushKindFinger, "finger").options(kFingerOptions)
        .renderer(&renderDabFinger).minSpacing(0.05).composite(kCompositeMix)
        .preview(kPreviewMixing).inMenu(kKindMenuOrdinary, 5).name(30).chosenWith(kFingerChoice)
        .traits(kTraitCanvasColour)
        .softDab(kAnswerYes),
    kindRow(kBrushKindMix, "mix")
        .renderer(&renderDabMix).composite(kCompositeMix)
        .preview(kPreviewMixing).inMenu(kKindMenuOrdinary, 8).name(48).chosenWith(kMixChoice)
        .traits(kTraitSoftEdge | kTraitCanvasColour),
    kindRow(kBrushKindScript, "program")
        .renderer(&renderDabScript).placement(kPlaceScript).minSpacing(0.01).composite(kCompositeScript)
        .marksOwnCells().inMenu(kKindMenuScript, 0).name(31).family(kFamilyScript)
        .traits(kTraitBlendMode | kTraitMonoLayers | kTraitCostlyDabs)
        .direction(kDirectionAlways),
    kindRow(kBrushKindBitmap, "bitmap").options(kBitmapOptions)
        .renderer(&renderDabBitmap).spacingFrom(kSpacingTipInterval).composite(kCompositeTip)
        .inMenu(kKindMenuImageTip, 0).name(17).family(kFamilyBitmap)
        .traits(kTraitPostProcessing | kTraitTipImage | kTraitTexture | kTraitBlendMode | kTraitMonoLayers)
        .foregroundOption(4).direction(kDirectionOption, 1).tipOptions(7, 8),
    kindRow(kBrushKindBitmapWatercolor, "bitmapwc").options(kBitmapWatercolorOptions)
        .opacityByPressureWhenChosen()
        .renderer(&renderDabBitmapWatercolor).spacingFrom(kSpacingTipInterval).composite(kCompositeWet)
        .inMenu(kKindMenuImageTip, 1).name(36).family(kFamilyBitmap)
        .traits(kTraitPostProcessing | kTraitTipImage | kTraitTexture | kTraitBlendMode | kTraitWet)
        .refillOption(5).direction(kDirectionOption, 1).tipOptions(6, 7),
    kindRow(kBrushKindScatter, "scatter").options(kScatterOptions).opacityByPressureWhenChosen()
        .renderer(&renderDabScatter).placement(kPlaceScatter).minSpacing(0.02).composite(kCompositeTip)
        .inMenu(kKindMenuImageTip, 2).name(22).family(kFamilyScatter)
        .traits(kTraitTipImage | kTraitTexture | kTraitBlendMode | kTraitMonoLayers)
        .foregroundOption(6).direction(kDirectionOption, 3),
    kindRow(kBrushKindScatterWatercolor, "scatterwc").options(kScatterWatercolorOptions)
        .opacityByPressureWhenChosen()
        .renderer(&renderDabScatterWatercolor).placement(kPlaceScatter).minSpacing(0.02).composite(kCompositeWet)
        .inMenu(kKindMenuImageTip, 3).name(29).family(kFamilyScatter)
        .traits(kTraitTipImage | kTraitTexture | kTraitBlendMode | kTraitWet)
        .refillOption(7).direction(kDirectionOption, 3),
    kindRow(kBrushKindScatterMix, "scattermix").options(kScatterMixOptions).opacityByPressureWhenChosen()
        .renderer(&renderDabScatterMix).placement(kPlaceScatter).composite(kCompositeMix)
        .preview(kPreviewMixing).inMenu(kKindMenuImageTip, 4).name(66).family(kFamilyScatter)
        .traits(kTraitTipImage)
        .direction(kDirectionOption, 3),
    kindRow(kBrushKindRestore, nullptr)
        .renderer(&renderDabRestore).minSpacing(0.15).composite(kCompositeRestore)
        .cursor(kKindCursorRestore)
        .traits(kTraitBlendMode | kTraitCanvasColour | kTraitMonoLayers),
    kindRow(kBrushKindPattern, "pattern").options(kPatternOptions)
        .renderer(&renderDabPattern).minSpacing(0.15).composite(kCompositePattern)
        .inMenu(kKindMenuImageTip, 5).name(35).cursor(kKindCursorPattern)
        .traits(kTraitSoftEdge | kTraitTipImage | kTraitBlendMode | kTraitCanvasColour | kTraitMonoLayers |
                kTraitListSoftEdge)
        .softDab(kAnswerSoftTip),
    kindRow(kBrushKindRoller, "roller").options(kRollerOptions)
        .renderer(&renderDabRoller).minSpacing(0.15).composite(kCompositeRoller)
        .inMenu(kKindMenuImageTip, 6).name(43)
        .traits(kTraitTipImage | kTraitBlendMode | kTraitMonoLayers | kTraitRibbons | kTraitWholeTips)
        .foregroundOption(0),
    kindRow(kBrushKindUnified, "unified")
        .renderer(&renderDabUnified).placement(kPlaceUnified).spacingFrom(kSpacingStroke)
        .composite(kCompositeUnified).inMenu(kKindMenuUnified, 0).pages(kUnifiedPages)
        .family(kFamilyUnified)
        .traits(kTraitSoftEdge | kTraitPostProcessing | kTraitTipImage | kTraitTexture |
                kTraitBlendMode | kTraitWet | kTraitMonoLayers | kTraitMaskLayers | kTraitRibbons)
        .softDab(kAnswerUnblockedSoftTip).fineSpacing(kAnswerSoftTip).direction(kDirectionStrokeOwn),
    kindRow(kBrushKindLiquify, nullptr).notChoosable()
        .renderer(&renderDabLiquify).minSpacing(0.05).composite(kCompositeLiquify)
        .preview(kPreviewLiquify).family(kFamilyLiquify)
        .traits(kTraitBlendMode | kTraitMonoLayers)
        .softDab(kAnswerYes).direction(kDirectionLiquifyMode),
};
// clang-format on

namespace {

// A row in another kind's place gives that kind its look-ups.
constexpr bool rowsInKindOrder()
{
    // Also catches a kind added at the end of the enum without a row: the array's size follows
    // kBrushKindCount, the unfilled element defaults to kBrushKindPen, and that differs from its
    // index. Too many rows already fail to compile.
    for (int i = 0; i < kBrushKindCount; ++i)
        if (kBrushKindRows[i].kind != i)
            return false;
    return true;
}
// Runs at compile time, so a misplaced row stops the build. Only order is checked; option slot
// numbers and menu positions are not.
static_assert(rowsInKindOrder(), "one row per kind, in kind order");

} // namespace

int brushKindInMenu(TKindMenu menu, int position)
{
    // Rows outside every list keep kKindMenuNone and position 0, so without this test asking for
    // position 0 would return the dot pen, the first such row.
    if (menu == kKindMenuNone)
        return -1;
    // Position is compared explicitly because rows stand in kind order. Position 2 of the ordinary
    // list passes the pen (0), airbrush (1) and watercolour (3) before it finds the eraser. If two
    // rows shared a position, the first would win and the second could not be reached.
    for (const TBrushKindRow& row : kBrushKindRows)
        if (row.menu == menu && row.menuPosition == position)
            return row.kind;
    // Reached for a negative position or one past the end, such as 7 in the image tip list, which
    // ends at 6. Test for -1 before looking up a row, since brushKindRow(-1) quietly yields the
    // pen.
    return -1;
}

int brushKindMenuSize(TKindMenu menu)
{
    // Keeps the dot pen, restore and liquify, which belong to no list, from being counted as a
    // list of three.
    if (menu == kKindMenuNone)
        return 0;
    int n = 0;
    // Counts rows without looking at their positions. Stepping from 0 to the size less one reaches
    // every entry only while positions have no gaps or repeats: the seven image tip kinds use
    // exactly 0 to 6, and removing one means renumbering those after it.
    for (const TBrushKindRow& row : kBrushKindRows)
        n += row.menu == menu ? 1 : 0;
    return n;
}

} // namespace vemo
