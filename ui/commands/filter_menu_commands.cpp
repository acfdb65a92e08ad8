#include "ui/commands/filter_menu_commands.h"

#include "_manga/command_rules.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "commands/color_filter_commands.h"
#include "commands/filter_command.h"
#include "history/update_flags.h"
#include "ui/commands/blur_filter_menu.h"
#include "ui/commands/document_rows.h"
#include "ui/commands/layer_menu_commands.h"
#include "ui/commands/layer_menu_rows.h"
#include "ui/dialogs/filters/colour_filter_dialogs.h"
#include "ui/dialogs/filters/dialog_filter_bright.h"
#include "ui/dialogs/filters/dialog_filter_gauss.h"
#include "ui/dialogs/filters/dialog_filter_level.h"
#include "ui/dialogs/filters/dialog_filter_poster.h"
#include "ui/dialogs/filters/dialog_filter_tone_curve.h"
#include "ui/dialogs/filters/filter_dialog_host.h"

#include <iterator>

namespace vemo {

namespace {

const CMangaDoc& doc(const CCanvasCore& canvas) { return *canvas.document(); }

// The depth class of the filter targets: 32, 8, 1 or 0.
int depth(const CCanvasCore& c)
{
    const int d = doc(c).maxSelectedDepth();
    return d >= 32 ? 32 : (d >= 8 ? 8 : (d >= 1 ? 1 : 0));
}

int rasterTargets(const CCanvasCore& c)
{
    int n = 0;
    for (int i : filterTargetLayers(doc(c)))
        n += doc(c).layerAt(i)->isRaster() ? 1 : 0;
    return n;
}

bool pixels(const CCanvasCore& c)
{
    const CMangaLayer* layer = doc(c).layerCount() ? doc(c).currentLayer() : nullptr;
    return layer && layer->isEditingLayer();
}

bool one(const CCanvasCore& c) { return rasterTargets(c) == 1; }
bool single(const CCanvasCore& c) { return filterTargetLayers(doc(c)).size() <= 1; }
bool selected(const CCanvasCore& c) { return hasSelection(doc(c)); }

bool never(const CCanvasCore&) { return false; }
bool colourOrGrey(const CCanvasCore& c) { return depth(c) == 8 || depth(c) == 32; }
bool colourOrGreyPixels(const CCanvasCore& c) { return colourOrGrey(c) && pixels(c); }
bool colourPixels(const CCanvasCore& c) { return depth(c) == 32 && pixels(c); }
bool channelOp(const CCanvasCore& c) { return colourPixels(c) && !selected(c); }
bool gradationMap(const CCanvasCore& c) { return colourPixels(c) && single(c); }
bool pattern(const CCanvasCore& c) { return colourOrGreyPixels(c) && single(c); }
bool anyDepth(const CCanvasCore& c) { return depth(c) != 0; }
bool anyDepthPixels(const CCanvasCore& c) { return anyDepth(c) && pixels(c); }
bool motionBlur(const CCanvasCore& c) { return one(c) && colourOrGreyPixels(c); }
bool lensBlur(const CCanvasCore& c) { return one(c) && colourPixels(c); }
bool lines(const CCanvasCore& c) { return one(c) && anyDepthPixels(c); }

constexpr TTextTable kMenu = kTextTableMenuLayer;
constexpr TTextTable kNone = kTextTableNone;

// The row kinds: a row whose handler opens its dialog, a row that runs its
// canvas command at once, a row never shown. Each with: id, English text,
// text id (0: the English text in every language), shortcut command, (the
// handler or the command,) the enable rule.
#define ROW(id, english, textId, command, handler, rule) \
    documentRow(kGroupFilter, id, english, textId ? kMenu : kNone, textId, command, handler, nullptr, rule)
#define RUN(id, english, textId, command, run, rule) \
    documentRow(kGroupFilter, id, english, textId ? kMenu : kNone, textId, command, nullptr, run, rule)
#define HIDDEN(id, english, textId, command, rule) \
    hiddenRow(documentRow(kGroupFilter, id, english, textId ? kMenu : kNone, textId, command, nullptr, nullptr, rule))

// The rows in menu order; the menu layout places them.
constexpr TActionRow kRows[] = {
    ROW("action_FilterLevel", "&Levels...", 10, "FilterLevel", onFilterLevel, colourOrGrey),
    ROW("action_FilterBright", "&Brightness/Contrast...", 77, "FilterBrightness", onFilterBright, colourOrGreyPixels),
    ROW("action_FilterHue", "&Hue...", 11, "FilterHue", onFilterHue, colourPixels),
    ROW("action_FilterToneCurve", "&Tone Curve...", 44, "FilterToneCurve", onFilterToneCurve, colourOrGreyPixels),
    ROW("action_FilterPoster", "&Posterization...", 78, "FilterPoster", onFilterPoster, colourOrGrey),
    hiddenRow(ROW("action_FilterColorBalance", "&Color Balance...", 45, "FilterColorBalance", onFilterColorBalance,
                  colourPixels)),
    ROW("action_FilterGradMap", "&Gradation Map...", 61, "FilterGradMap", onFilterGradMap, gradationMap),
    RUN("action_FilterNegaPosi", "Negative-Positive Inversion", 73, "FilterNegaPosi", onFilterNegaPosi, anyDepth),
    RUN("action_FilterMonoY", "Monochrome (Brightness)", 74, "FilterMonoY", onFilterMonoY, colourPixels),
    RUN("action_FilterMonoRGB", "Monochrome (RGB Average)", 75, "FilterMonoRGB", onFilterMonoRGB, colourPixels),
    ROW("action_FilterChannelOp", "&Channel Operation...", 46, "FilterChannelOp", onFilterChannelOp, channelOp),
    ROW("action_FilterChromaticAberration", "Chromatic Aberration...", 49, "FilterChromaticAberration", onFilterChromaticAberration,
        colourPixels),
    ROW("action_FilterUnsharpMask", "&Unsharp Mask...", 58, nullptr, onFilterUnsharpMask, colourOrGreyPixels),
    ROW("action_FilterGauss", "&Gaussian Blur...", 12, "FilterGauss", onFilterGauss, colourOrGrey),
    ROW("action_FilterMotionBlur", "&Motion Blur...", 52, nullptr, onFilterMotionBlur, motionBlur),
    HIDDEN("action_FilterRadialBlur", "&Radial Blur...", 0, nullptr, motionBlur),
    ROW("action_FilterLensBlur", "&Lens Blur...", 59, nullptr, onFilterLensBlur, lensBlur),
    HIDDEN("action_FilterMedian", "Median...", 0, nullptr, never),
    ROW("action_FilterMosaic", "Mo&saic...", 13, "FilterMosaic", onFilterMosaic, colourOrGrey),
    ROW("action_FilterExtract", "E&xtracting Lines...", 22, "FilterExtract", onFilterExtract, colourPixels),
    HIDDEN("action_FilterSwirl", "Swirl...", 0, nullptr, never),
    HIDDEN("action_FilterWave", "Wave...", 0, nullptr, never),
    RUN("action_FilterCloud", "Cloud", 33, "FilterCloud", onFilterCloud, pattern),
    RUN("action_FilterSand", "Sand", 34, "FilterSand", onFilterSand, pattern),
    ROW("action_FilterWagara", "Japanese Pattern...", 60, nullptr, onFilterWagara, anyDepthPixels),
    ROW("action_FilterNoise", "Noise...", 76, nullptr, onFilterNoise, anyDepth),
    ROW("action_FilterLineConcent", "Line (Concentrated)...", 55, nullptr, onFilterLineConcent, lines),
    ROW("action_FilterLineRyusen", "Line (Parallel)...", 56, nullptr, onFilterLineRyusen, lines),
    ROW("action_FilterLineUrchin", "Line (Sea Urchin Flash)...", 57, nullptr, onFilterLineUrchin, lines),
};

#undef ROW
#undef RUN
#undef HIDDEN

uint32_t runMonoCommand(CCanvasCore* canvas, int mode)
{
    uint32_t committed = 0;
    if (!menuCommandController(canvas, committed))
        return committed;
    TFilterCore core;
    if (!filterCoreOf(canvas, core) || !applyMonoFilter(core, mode, nullptr))
        return committed;
    return committed | update_flag::LAYER | update_flag::NAVI | update_flag::CHILD;
}

} // namespace

const TActionRow* filterMenuRows() { return kRows; }

std::size_t filterMenuRowCount() { return std::size(kRows); }

bool isFilterDialogRow(const TActionRow& row) { return row.run && !row.canvasCommand; }

bool runLevelDialog(const TFilterDialogHost& host, QWidget* centreOver)
{
    return runModalFilterDialog<DialogFilterLevel>(host, centreOver);
}

bool runBrightDialog(const TFilterDialogHost& host, QWidget* centreOver)
{
    return runModalFilterDialog<DialogFilterBright>(host, centreOver);
}

bool runPosterDialog(const TFilterDialogHost& host, QWidget* centreOver)
{
    return runModalFilterDialog<DialogFilterPoster>(host, centreOver);
}

bool runGaussDialog(const TFilterDialogHost& host, QWidget* centreOver)
{
    return runModalFilterDialog<DialogFilterGauss>(host, centreOver);
}

bool runToneCurveDialog(const TFilterDialogHost& host, QWidget* centreOver)
{
    return runModalFilterDialog<DialogFilterToneCurve>(host, centreOver);
}

bool runFilterDialog(TFilterDialogRun dialog, const TFilterDialogHost& host, QWidget* centreOver)
{
    TFilterCore core;
    if (!dialog || !host.currentCore || !host.currentCore(core))
        return false;
    // OK applies while the preview still stands; the preview ends after.
    beginFilterPreview(core);
    const bool applied = dialog(host, centreOver);
    if (host.currentCore(core))
        endFilterPreview(core);
    return applied;
}

TUpdateFlags onFilterNegaPosi(CCanvasCore* canvas)
{
    uint32_t committed = 0;
    if (!menuCommandController(canvas, committed))
        return committed;
    TFilterCore core;
    if (!filterCoreOf(canvas, core) || !applyNegaPosiFilter(core, nullptr))
        return committed;
    return committed | update_flag::LAYER | update_flag::NAVI | update_flag::CHILD;
}

TUpdateFlags onFilterMonoY(CCanvasCore* canvas) { return runMonoCommand(canvas, 0); }

TUpdateFlags onFilterMonoRGB(CCanvasCore* canvas) { return runMonoCommand(canvas, 1); }

} // namespace vemo
