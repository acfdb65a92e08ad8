/*
 * Applies the level, inversion, posterize, tone curve, brightness, gradient map and Gaussian blur
 * filters to the layers of a document, and holds what they share around a preview or an apply.
 * Each filter is a small row struct with one run per pixel depth, handed to previewRow for a trial
 * or to applyRow for the lasting change. The target list decides which layers take part.
 * CFilterStage keeps copies of their grids, so that a finished result can be thrown away or
 * recorded with the old pixels in the undo history. The pointers in TFilterCore may be null, and
 * the functions here test each one before they use it.
 */
#include "commands/filter_command.h"

#include "_manga/layer_edit_grid.h"
#include "_manga/layer_mask.h"
#include "_manga/layer_property.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "brush/gradient.h"
#include "commands/filter_rows.h"
#include "filter/color_op.h"
#include "filter/gauss_blur.h"
#include "history/history_refresh.h"
#include "history/undo_history.h"

#include <initializer_list>
#include <memory>
#include <utility>
#include <variant>

namespace vemo {

namespace {

using filter_rows::activeSelection;
using filter_rows::applyRow;
using filter_rows::kPreviewMargin;
using filter_rows::previewRow;
using filter_rows::setupScopeFor;
using filter_rows::TRowKinds;
using filter_rows::TRule;

// ---- The rows

struct TLevelRow {
    // The flags stand for 64, 32, 8 and 1 bit pixels and then the 16-bit grid, which is not the
    // order of the run overloads below. Throughout the rows a false flag goes with an empty run,
    // so a change to one needs the same change to the other.
    static constexpr TRowKinds kinds{true, true, true, false, true};
    // Held by reference: the row is a temporary for one preview or apply call and must not outlive
    // the caller's parameters.
    const TLevelParams& params;
    // The colour depths take a setting for each of three channels, and the same one is given three
    // times, so the channels change alike.
    void run(const TFilterScope& s, CImageTile64& g) const
    {
        (void)levelTile64(s, g, params, params, params);
    }
    void run(const TFilterScope& s, CImageTile32& g) const
    {
        (void)levelTile32(s, g, params, params, params);
    }
    void run(const TFilterScope& s, CImageTile8& g) const { (void)levelTile8(s, g, params); }
    void run(const TFilterScope& s, CImageTile16& g) const { (void)levelTile16(s, g, params); }
    void run(const TFilterScope&, CImageTile1&) const { }
};

struct TNegaPosiRow {
    // The one row with all five flags set: inverting also has a meaning for 1-bit pixels, so no
    // run here is empty.
    static constexpr TRowKinds kinds{true, true, true, true, true};
    void run(const TFilterScope& s, CImageTile64& g) const { (void)negaPosiTile64(s, g); }
    void run(const TFilterScope& s, CImageTile32& g) const { (void)negaPosiTile32(s, g); }
    void run(const TFilterScope& s, CImageTile8& g) const { (void)negaPosiTile8(s, g); }
    void run(const TFilterScope& s, CImageTile16& g) const { (void)negaPosiTile16(s, g); }
    void run(const TFilterScope& s, CImageTile1& g) const { (void)negaPosiTile1(s, g); }
};

struct TPosterizeRow {
    static constexpr TRowKinds kinds{true, true, true, false, false};
    int levels;
    void run(const TFilterScope& s, CImageTile64& g) const { (void)posterizeTile64(s, g, levels); }
    void run(const TFilterScope& s, CImageTile32& g) const { (void)posterizeTile32(s, g, levels); }
    void run(const TFilterScope& s, CImageTile8& g) const { (void)posterizeTile8(s, g, levels); }
    void run(const TFilterScope&, CImageTile16&) const { }
    void run(const TFilterScope&, CImageTile1&) const { }
};

// Tone curve: 64-bit layers take tables 1 to 3 whole, the others the
// reduced tables (0 for 8-bit layers).
struct TToneCurveRow {
    static constexpr TRowKinds kinds{true, true, true, false, false};
    // Both members refer to tables owned by the caller. The reduced set is a local of the preview
    // or apply function, so it has to be a named variable that lives until the row has run.
    const TToneCurveTables& full;
    const std::array<std::vector<double>, 4>& reduced;
    void run(const TFilterScope& s, CImageTile64& g) const
    {
        (void)toneCurveTile64(s, g, full[1], full[2], full[3]);
    }
    void run(const TFilterScope& s, CImageTile32& g) const
    {
        (void)toneCurveTile32(s, g, reduced[1], reduced[2], reduced[3]);
    }
    void run(const TFilterScope& s, CImageTile8& g) const
    {
        (void)toneCurveTile8(s, g, reduced[0]);
    }
    void run(const TFilterScope&, CImageTile16&) const { }
    void run(const TFilterScope&, CImageTile1&) const { }
};

struct TToneCurve256Row {
    // The first flag is false because these tables have 256 entries, while the 64-bit run of the
    // other tone curve row works from tables of 65536. 64-bit layers are therefore left alone
    // here.
    static constexpr TRowKinds kinds{false, true, true, false, false};
    const std::vector<double>& gray;
    const std::vector<double>& red;
    const std::vector<double>& green;
    const std::vector<double>& blue;
    void run(const TFilterScope&, CImageTile64&) const { }
    void run(const TFilterScope& s, CImageTile32& g) const
    {
        (void)toneCurveTile32(s, g, red, green, blue);
    }
    void run(const TFilterScope& s, CImageTile8& g) const { (void)toneCurveTile8(s, g, gray); }
    void run(const TFilterScope&, CImageTile16&) const { }
    void run(const TFilterScope&, CImageTile1&) const { }
};

struct TGradMapRow {
    static constexpr TRowKinds kinds{true, true, false, false, false};
    // One table for each colour depth, since the selected layers may mix 32 and 64 bits. Both are
    // built before the row is made and have to outlive it.
    const TGradientTable& t32;
    const TGradientTable64& t64;
    void run(const TFilterScope& s, CImageTile64& g) const { gradientMapTile64(s, g, t64.entries.data()); }
    void run(const TFilterScope& s, CImageTile32& g) const { gradientMapTile32(s, g, t32.entries.data()); }
    void run(const TFilterScope&, CImageTile8&) const { }
    void run(const TFilterScope&, CImageTile16&) const { }
    void run(const TFilterScope&, CImageTile1&) const { }
};

struct TBrightnessContrastRow {
    static constexpr TRowKinds kinds{true, true, true, false, false};
    int brightness;
    int contrast;
    void run(const TFilterScope& s, CImageTile64& g) const
    {
        (void)brightnessContrastTile64(s, g, brightness, contrast);
    }
    void run(const TFilterScope& s, CImageTile32& g) const
    {
        (void)brightnessContrastTile32(s, g, brightness, contrast);
    }
    // 8-bit layers hold ink, not light: brighter means less ink.
    void run(const TFilterScope& s, CImageTile8& g) const
    {
        (void)brightnessContrastTile8(s, g, -brightness, contrast);
    }
    void run(const TFilterScope&, CImageTile16&) const { }
    void run(const TFilterScope&, CImageTile1&) const { }
};

struct TGaussRow {
    static constexpr TRowKinds kinds{true, true, true, false, true};
    // In pixels of the full-size layer; a preview on a reduced level changes it through
    // TRadiusAtScale.
    double radius;
    void run(const TFilterScope& s, CImageTile64& g) const { (void)gaussBlurTile64(s, g, radius); }
    void run(const TFilterScope& s, CImageTile32& g) const { (void)gaussBlurTile32(s, g, radius); }
    void run(const TFilterScope& s, CImageTile8& g) const { (void)gaussBlurTile8(s, g, radius); }
    void run(const TFilterScope& s, CImageTile16& g) const { (void)gaussBlurTile16(s, g, radius); }
    void run(const TFilterScope&, CImageTile1&) const { }
};

// A distance on a reduced level shrinks with it.
struct TRadiusAtScale {
    void operator()(TGaussRow& row, double scale) const
    {
        // A radius of 10 at scale 0.25 becomes 2.5, which covers the same part of the picture. At
        // scale 1 or above the radius stays as it was given.
        if (scale < 1.0)
            row.radius *= scale;
    }
};

constexpr size_t kCurveLength = 65536;
constexpr size_t kCurveLength256 = 256;

// Has to pass before reduceCurves, which indexes the tables without a check of its own; one table
// of another length refuses the whole set.
bool curvesValid(const TToneCurveTables& curves)
{
    for (const std::vector<double>& t : curves)
        if (t.size() != kCurveLength)
            return false;
    return true;
}

// Takes pointers because an initializer list cannot hold references; each is dereferenced, so none
// may be null.
bool curves256Valid(std::initializer_list<const std::vector<double>*> tables)
{
    for (const std::vector<double>* t : tables)
        if (t->size() != kCurveLength256)
            return false;
    return true;
}

// The four tables reduced to 256 entries: entry j = entry 256 j / 256.
std::array<std::vector<double>, 4> reduceCurves(const TToneCurveTables& curves)
{
    std::array<std::vector<double>, 4> reduced;
    for (size_t k = 0; k < 4; ++k) {
        reduced[k].resize(kCurveLength256);
        // Takes every 256th entry and scales its value from the 16-bit range to the 8-bit one.
        // Entry 128 reads index 32768, where a straight curve holds 32768, and gives 128. The last
        // entry, 255, reads index 65280, still inside a table of 65536. The division is in
        // floating point, so fractions are kept.
        for (size_t j = 0; j < kCurveLength256; ++j)
            reduced[k][j] = curves[k][256 * j] / 256.0;
    }
    return reduced;
}

} // namespace

// ---- The core and the frame

void TFilterCore::redrawAll() const
{
    if (view) {
        view->invalidateAll();
        view->updateView();
    }
}

// Gives layer indices in ascending order, each at most once, and an empty list when nothing can be
// filtered. CFilterStage relies on there being no duplicates.
std::vector<int> filterTargetLayers(const CMangaDoc& document)
{
    std::vector<int> targets;
    const CMangaLayer* current = document.currentLayer();
    // A current folder whose mask is edited is the sole target, even when other layers are
    // selected in the tree; if it is hidden or locked the list stays empty rather than falling
    // through to them.
    if (current && current->isFolder() && current->isEditingMask()) {
        // A locked or hidden folder keeps its mask as the user protected it.
        if (!current->isHiddenOrLocked())
            targets.push_back(document.currentLayerIndex());
        return targets;
    }
    for (int i = 0; i < document.layerCount(); ++i) {
        const CMangaLayer* layer = document.layerAt(i);
        if (!document.isSelectedInTree(i) || layer->isHiddenOrLocked())
            continue;
        // A folder has no pixels of its own, so it counts only while its mask is edited. Layers
        // that are neither raster nor such a folder are passed over although selected.
        if (layer->isRaster() || (layer->isFolder() && layer->isEditingMask()))
            targets.push_back(i);
    }
    return targets;
}

void runFilterCommand(TFilterCore& core, TFilterCommandFunc command)
{
    beginFilterPreviewWithCommand(core, command);
}

void beginFilterPreview(TFilterCore& core)
{
    if (core.preview)
        (void)core.preview->beginCurrentLayer(kPreviewMargin);
    core.redrawAll();
}

void endFilterPreview(TFilterCore& core)
{
    // The preview is ended and the view redrawn while the command mode is still on; the mode is
    // dropped last.
    endFilterPreviewKeepMode(core);
    if (core.controller)
        core.controller->setCommandMode(0);
}

// Sets the mode and the pending command before the preview begins, so both are in place by then.
// Unlike beginFilterPreview it asks for no redraw.
void beginFilterPreviewWithCommand(TFilterCore& core, TFilterCommandFunc command)
{
    if (core.controller) {
        core.controller->commandMode = 1;
        core.controller->pendingCommand = command;
    }
    if (core.preview)
        (void)core.preview->beginCurrentLayer(kPreviewMargin);
}

void endFilterPreviewKeepMode(TFilterCore& core)
{
    // Ended before the redraw, so that the view is not painted from a preview that is about to go.
    if (core.preview)
        core.preview->end();
    core.redrawAll();
}

void setupLayerFilterScope(TFilterScope& scope, const TFilterCore& core, const CMangaLayer& layer,
                           TProgressFunc progress)
{
    // Without a document the scope is reset to its defaults, so nothing from an earlier layer
    // stays in it.
    if (!core.document) {
        scope = TFilterScope();
        return;
    }
    // Offset and size are those of what is being edited, so while a mask is edited the scope
    // follows the mask and not the pixel grid.
    setupScopeFor(scope, *core.document, layer.editOffsetX(), layer.editOffsetY(),
                  layer.editWidth(), layer.editHeight(), progress);
}

// The history takes the layers as they stand at the call, so the pixels from before the change
// must be in them. After a filter has run, CFilterStage::record sees to that.
bool pushUndoLayers(TFilterCore& core, const std::vector<int>& targets, const std::string& name)
{
    if (!core.document || !core.history)
        return false;
    return core.history->pushLayers(*core.document, targets, false, name);
}

void commitLayers(TFilterCore& core, const std::vector<int>& targets)
{
    if (!core.document)
        return;
    for (int index : targets) {
        CMangaLayer* layer = core.document->layerAt(index);
        if (!layer)
            continue;
        // A pixel row filters the pixels of a layer whose mask is edited as
        // well, so both are brought up to date: the refresh of the layer
        // rebuilds the mask's levels too.
        layer->compactTiles();
        if (layer->isEditingMask())
            layer->mask()->image.compact();
        refreshLayerRebuild(core.view, layer);
    }
    // Once, after all layers are refreshed, rather than for each layer.
    if (core.view)
        core.view->updateView();
}

// ---- The stage of an apply

// Named, not anonymous: the stage's member holds them.
namespace filter_stage {

template <class Grid>
struct TKeptGrid {
    // Not owned: it points at the grid inside the layer. The layer must stay alive, and its grid
    // at the same address, until the stage is restored or recorded.
    Grid* layerGrid = nullptr;
    std::unique_ptr<Grid> copy;
};

// A copy of grid as it is, fill value included; null when it cannot be had.
template <class Grid>
std::unique_ptr<Grid> exactCopy(const Grid& grid)
{
    auto copy = std::make_unique<Grid>(grid);
    // A copy that ran out of memory shows itself by a size other than the source's, so the size is
    // the test for success.
    if (copy->width != grid.width || copy->height != grid.height)
        return nullptr;
    copy->defaultFill = grid.defaultFill;
    return copy;
}

} // namespace filter_stage

using filter_stage::exactCopy;
using filter_stage::TKeptGrid;

struct CFilterStage::TKept {
    // One alternative for each grid type, so that a single list can hold layers of mixed depths
    // and masks side by side.
    std::variant<TKeptGrid<CImageTile64>, TKeptGrid<CImageTile32>, TKeptGrid<CImageTile16>,
                 TKeptGrid<CImageTile8>, TKeptGrid<CImageTile1>>
        grid;
};

// Constructor and destructor are defined here because TKept is complete only in this file, and
// destroying the kept list needs the full type.
CFilterStage::CFilterStage() = default;
CFilterStage::~CFilterStage() = default;

// Must run before the filter touches a pixel, as the copies are the only record of the old state.
// With pixelsAlways the pixels are kept even while the mask is edited; with masks an edited mask
// is kept as well, so one layer can add two entries. New entries are added to those already held.
bool CFilterStage::keep(CMangaDoc& document, const std::vector<int>& targets, bool pixelsAlways, bool masks)
{
    const auto add = [this](auto& grid) {
        using Grid = std::remove_reference_t<decltype(grid)>;
        auto copy = exactCopy(grid);
        if (!copy)
            return false;
        m_kept.push_back(TKept{TKeptGrid<Grid>{&grid, std::move(copy)}});
        return true;
    };
    for (int index : targets) {
        CMangaLayer* layer = document.layerAt(index);
        if (!layer)
            continue;
        // Stays true when the layer has no grid to visit: a folder then simply adds nothing and is
        // no failure.
        bool ok = true;
        if (pixelsAlways || layer->isEditingLayer())
            visitEditedGrid(*layer, [&](auto& grid) { ok = add(grid); });
        if (ok && masks && layer->isEditingMask() && layer->mask())
            ok = add(layer->mask()->image);
        if (!ok) {
            // All or nothing: the copies made so far are dropped, so a later restore cannot put
            // back only some of the layers. The layers themselves have not been changed.
            m_kept.clear();
            return false;
        }
    }
    return true;
}

// Exchanges contents and not addresses, so the pointers to the layers' grids stay good and a
// second call undoes the first. That holds only while each grid is kept once: with two entries for
// one grid, the second pass would leave the old pixels in the layer.
void CFilterStage::swapAll()
{
    for (TKept& kept : m_kept)
        std::visit([](auto& k) { std::swap(*k.layerGrid, *k.copy); }, kept.grid);
}

void CFilterStage::restore()
{
    // The old pixels go back into the layers and the filtered ones land in the copies, which are
    // then freed.
    swapAll();
    m_kept.clear();
}

bool CFilterStage::record(TFilterCore& core, const std::vector<int>& targets, const std::string& name)
{
    // Say a layer holds the filtered pixels F and its copy the old ones O. This swap puts O in the
    // layer for the history to store, and the second swap brings F back, after which O is freed
    // from the stage.
    swapAll();
    if (!pushUndoLayers(core, targets, name)) {
        // The layers already hold their old pixels here, so dropping the copies throws the
        // filtered result away: a filter that cannot be undone is not left in the document.
        m_kept.clear();
        return false;
    }
    swapAll();
    m_kept.clear();
    return true;
}

// Returns false so that a caller can set the flag and report failure in one return statement.
bool failForMemory(TFilterCore& core)
{
    core.outOfMemory = true;
    return false;
}

// Counts the layers that would be filtered and not the selected ones: two selected layers, one of
// them locked, give false.
bool hasSeveralFilterTargets(const TFilterCore& core)
{
    return core.document && filterTargetLayers(*core.document).size() > 1;
}

bool isCurrentLayerMaskEdited(const TFilterCore& core)
{
    const CMangaLayer* layer = core.document ? core.document->currentLayer() : nullptr;
    return layer && layer->isEditingMask();
}

bool hasSelectionOutline(const TFilterCore& core)
{
    const CMangaSelect* selection = core.document ? core.document->currentSelection() : nullptr;
    return selection && selection->outline.hasOutline();
}

// Asks the document about its selected layers, not the filtered target list, and gives 0 when
// there is no document.
int filterTargetDepth(const TFilterCore& core)
{
    return core.document ? core.document->maxSelectedDepth() : 0;
}

// ---- The table colour filters

void previewLevelFilter(TFilterCore& core, const TLevelParams& params)
{
    previewRow(core, TLevelRow{params});
}

bool applyLevelFilter(TFilterCore& core, const TLevelParams& params, TProgressFunc progress)
{
    return applyRow(core, TLevelRow{params}, TRule::editTarget, false, "Filter (Level)", progress);
}

void previewNegaPosiFilter(TFilterCore& core)
{
    previewRow(core, TNegaPosiRow{});
}

bool applyNegaPosiFilter(TFilterCore& core, TProgressFunc progress)
{
    return applyRow(core, TNegaPosiRow{}, TRule::editTarget, false, "Filter (NegaPosi)", progress);
}

void previewPosterizeFilter(TFilterCore& core, int levels)
{
    previewRow(core, TPosterizeRow{levels});
}

bool applyPosterizeFilter(TFilterCore& core, int levels, TProgressFunc progress)
{
    return applyRow(core, TPosterizeRow{levels}, TRule::pixels, true, "Filter (Poster)", progress);
}

void previewToneCurveFilter(TFilterCore& core, const TToneCurveTables& curves)
{
    if (!curvesValid(curves))
        return;
    // Kept in a named local because the row only refers to it; the full tables stay with the
    // caller.
    const auto reduced = reduceCurves(curves);
    previewRow(core, TToneCurveRow{curves, reduced});
}

bool applyToneCurveFilter(TFilterCore& core, const TToneCurveTables& curves, TProgressFunc progress)
{
    if (!curvesValid(curves))
        return false;
    const auto reduced = reduceCurves(curves);
    return applyRow(core, TToneCurveRow{curves, reduced}, TRule::pixels, true, "", progress);
}

void previewToneCurve256Filter(TFilterCore& core, const std::vector<double>& gray,
                               const std::vector<double>& red, const std::vector<double>& green,
                               const std::vector<double>& blue)
{
    if (!curves256Valid({&gray, &red, &green, &blue}))
        return;
    previewRow(core, TToneCurve256Row{gray, red, green, blue});
}

bool applyToneCurve256Filter(TFilterCore& core, const std::vector<double>& gray,
                             const std::vector<double>& red, const std::vector<double>& green,
                             const std::vector<double>& blue, TProgressFunc progress)
{
    if (!curves256Valid({&gray, &red, &green, &blue}))
        return false;
    return applyRow(core, TToneCurve256Row{gray, red, green, blue}, TRule::pixels, true, "",
                    progress);
}

void previewBrightnessContrastFilter(TFilterCore& core, int brightness, int contrast)
{
    previewRow(core, TBrightnessContrastRow{brightness, contrast});
}

bool applyBrightnessContrastFilter(TFilterCore& core, int brightness, int contrast,
                                   TProgressFunc progress)
{
    return applyRow(core, TBrightnessContrastRow{brightness, contrast}, TRule::editTarget, false,
                    "Filter (Brightness/Contrast)", progress);
}

void previewGradMapFilter(TFilterCore& core, const CGradient& gradient, uint32_t fore, uint32_t back)
{
    TGradientTable t32;
    TGradientTable64 t64;
    gradient.buildTable(t32, fore, back);
    gradient.buildTable64(t64, fore, back);
    previewRow(core, TGradMapRow{t32, t64});
}

bool applyGradMapFilter(TFilterCore& core, const CGradient& gradient, uint32_t fore, uint32_t back,
                        TProgressFunc progress)
{
    TGradientTable t32;
    TGradientTable64 t64;
    gradient.buildTable(t32, fore, back);
    gradient.buildTable64(t64, fore, back);
    return applyRow(core, TGradMapRow{t32, t64}, TRule::pixels, false, "Filter (GradMap)", progress);
}


void previewGaussFilter(TFilterCore& core, double radius)
{
    // Only the preview passes the scale step, as it may work on a reduced level; the apply below
    // uses the radius unchanged.
    previewRow(core, TGaussRow{radius}, TRadiusAtScale{});
}

bool applyGaussFilter(TFilterCore& core, double radius, TProgressFunc progress)
{
    // Written as a negated comparison so that a radius that is not a number is refused together
    // with zero and negative ones. Nothing is changed or recorded in that case.
    if (!(radius > 0.0))
        return false;
    return applyRow(core, TGaussRow{radius}, TRule::editTarget, false, "Filter (Gauss)", progress);
}























} // namespace vemo
