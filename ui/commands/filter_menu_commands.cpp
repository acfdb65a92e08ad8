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

#include <cstring>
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

// The row kinds: a row whose dialog filterDialogRow opens, a row that runs
// its canvas command at once, a row never shown. Each with: id, English text,
// text id (0: the English text in every language), shortcut command, (the
// command,) the enable rule.
#define ROW(id, english, textId, command, rule) \
    documentRow(kGroupFilter, id, english, textId ? kMenu : kNone, textId, command, filterDialogRow, nullptr, rule)
#define RUN(id, english, textId, command, run, rule) \
    documentRow(kGroupFilter, id, english, textId ? kMenu : kNone, textId, command, nullptr, run, rule)
#define HIDDEN(id, english, textId, command, rule) \
    hiddenRow(documentRow(kGroupFilter, id, english, textId ? kMenu : kNone, textId, command, nullptr, nullptr, rule))

// The rows in menu order; the menu layout places them.
constexpr TActionRow kRows[] = {
    ROW("action_FilterLevel", "&Levels...", 10, "FilterLevel", colourOrGrey),
    ROW("action_FilterBright", "&Brightness/Contrast...", 77, "FilterBrightness", colourOrGreyPixels),
    ROW("action_FilterHue", "&Hue...", 11, "FilterHue", colourPixels),
    ROW("action_FilterToneCurve", "&Tone Curve...", 44, "FilterToneCurve", colourOrGreyPixels),
    ROW("action_FilterPoster", "&Posterization...", 78, "FilterPoster", colourOrGrey),
    HIDDEN("action_FilterColorBalance", "&Color Balance...", 45, "FilterColorBalance", colourPixels),
    ROW("action_FilterGradMap", "&Gradation Map...", 61, "FilterGradMap", gradationMap),
    RUN("action_FilterNegaPosi", "Negative-Positive Inversion", 73, "FilterNegaPosi", onFilterNegaPosi, anyDepth),
    RUN("action_FilterMonoY", "Monochrome (Brightness)", 74, "FilterMonoY", onFilterMonoY, colourPixels),
    RUN("action_FilterMonoRGB", "Monochrome (RGB Average)", 75, "FilterMonoRGB", onFilterMonoRGB, colourPixels),
    ROW("action_FilterChannelOp", "&Channel Operation...", 46, "FilterChannelOp", channelOp),
    ROW("action_FilterChromaticAberration", "Chromatic Aberration...", 49, "FilterChromaticAberration", colourPixels),
    ROW("action_FilterUnsharpMask", "&Unsharp Mask...", 58, nullptr, colourOrGreyPixels),
    ROW("action_FilterGauss", "&Gaussian Blur...", 12, "FilterGauss", colourOrGrey),
    ROW("action_FilterMotionBlur", "&Motion Blur...", 52, nullptr, motionBlur),
    HIDDEN("action_FilterRadialBlur", "&Radial Blur...", 0, nullptr, motionBlur),
    ROW("action_FilterLensBlur", "&Lens Blur...", 59, nullptr, lensBlur),
    HIDDEN("action_FilterMedian", "Median...", 0, nullptr, never),
    ROW("action_FilterMosaic", "Mo&saic...", 13, "FilterMosaic", colourOrGrey),
    ROW("action_FilterExtract", "E&xtracting Lines...", 22, "FilterExtract", colourPixels),
    HIDDEN("action_FilterSwirl", "Swirl...", 0, nullptr, never),
    HIDDEN("action_FilterWave", "Wave...", 0, nullptr, never),
    RUN("action_FilterCloud", "Cloud", 33, "FilterCloud", onFilterCloud, pattern),
    RUN("action_FilterSand", "Sand", 34, "FilterSand", onFilterSand, pattern),
    ROW("action_FilterWagara", "Japanese Pattern...", 60, nullptr, anyDepthPixels),
    ROW("action_FilterNoise", "Noise...", 76, nullptr, anyDepth),
    ROW("action_FilterLineConcent", "Line (Concentrated)...", 55, nullptr, lines),
    ROW("action_FilterLineRyusen", "Line (Parallel)...", 56, nullptr, lines),
    ROW("action_FilterLineUrchin", "Line (Sea Urchin Flash)...", 57, nullptr, lines),
};

#undef ROW
#undef RUN
#undef HIDDEN

// The colour filter rows and their dialogs.
const struct {
    const char* id;
    bool (*run)(const TFilterDialogHost&, QWidget*);
} kColourDialogs[] = {
    {"action_FilterHue", runHueDialog},
    {"action_FilterColorBalance", runColorBalanceDialog},
    {"action_FilterChannelOp", runChannelOpDialog},
    {"action_FilterChromaticAberration", runChromaticAberrationDialog},
    {"action_FilterMosaic", runMosaicDialog},
    {"action_FilterExtract", runLineExtractDialog},
    {"action_FilterNoise", runNoiseDialog},
};

bool (*colourDialogOf(const TActionRow& row))(const TFilterDialogHost&, QWidget*)
{
    for (const auto& d : kColourDialogs)
        if (row.id && std::strcmp(row.id, d.id) == 0)
            return d.run;
    return nullptr;
}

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

bool isFilterDialogRow(const TActionRow& row)
{
    if (!row.id)
        return false;
    for (const char* id : {"action_FilterLevel", "action_FilterBright", "action_FilterToneCurve", "action_FilterPoster",
                           "action_FilterGauss", "action_FilterGradMap"})
        if (std::strcmp(row.id, id) == 0)
            return true;
    return colourDialogOf(row) != nullptr || isBlurFilterDialogRow(row);
}

bool runFilterDialog(const TActionRow& row, const TFilterDialogHost& host, QWidget* centreOver)
{
    TFilterCore core;
    if (!row.id || !host.currentCore || !host.currentCore(core))
        return false;
    beginFilterPreview(core);
    // OK applies while the preview still stands; the preview ends after.
    const auto run = [](auto&& dialog) {
        if (dialog.exec() != QDialog::Accepted)
            return false;
        dialog.apply();
        return true;
    };
    bool applied = false;
    if (std::strcmp(row.id, "action_FilterLevel") == 0)
        applied = run(DialogFilterLevel(host, centreOver));
    else if (std::strcmp(row.id, "action_FilterBright") == 0)
        applied = run(DialogFilterBright(host, centreOver));
    else if (std::strcmp(row.id, "action_FilterPoster") == 0)
        applied = run(DialogFilterPoster(host, centreOver));
    else if (std::strcmp(row.id, "action_FilterGauss") == 0)
        applied = run(DialogFilterGauss(host, centreOver));
    else if (std::strcmp(row.id, "action_FilterToneCurve") == 0)
        applied = run(DialogFilterToneCurve(host, centreOver));
    else if (const auto colour = colourDialogOf(row))
        applied = colour(host, centreOver);
    else if (isBlurFilterDialogRow(row))
        applied = runBlurFilterDialog(row, host, centreOver);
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
