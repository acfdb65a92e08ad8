/*
 * Previews and applies motion blur, unsharp mask and lens blur, and applies Cloud and Sand, on
 * layers whose pixels are being edited. Small row structs carry a filter's settings, with a run
 * overload for each pixel format it handles. Applies go through applyToTargets, which keeps
 * copies, runs the filter, records one undo step and commits. The motion blur and unsharp mask
 * previews go through previewTargets, which filters scaled copies and redraws. The lens blur
 * preview instead keeps a TLensBlur between calls: beginLensBlurPreview has to succeed first, then
 * stepLensBlurPreview is called until it returns false.
 */
#include "commands/blur_filters.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "brush/paint_state.h"
#include "canvas/filter_preview.h"
#include "core/long_operation.h"
#include "commands/filter_rows.h"
#include "filter/cloud_sand.h"
#include "filter/motion_blur.h"
#include "filter/unsharp_mask.h"
#include "image/image_base.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vemo {

namespace {

using filter_rows::rowTakesLayer;
using filter_rows::runRowOnPixels;
using filter_rows::TRowKinds;
using filter_rows::visitRowCopies;

constexpr int kBlurPreviewMargin = 32;
constexpr int kLensBudgetMs = 100;

// The layers a pixel filter may change: the targets whose pixels (not
// their masks) are edited.
std::vector<int> pixelTargets(const CMangaDoc& document)
{
    std::vector<int> out;
    for (int i : filterTargetLayers(document))
        if (const CMangaLayer* layer = document.layerAt(i); layer && layer->isRaster() && layer->isEditingLayer())
            out.push_back(i);
    return out;
}

// Runs `run(scope, layer)` on every pixel target, inside one record. A run
// that fails for lack of memory, or any allocation that fails on the way,
// leaves every target as it was and records nothing.
template <class Run>
bool applyToTargets(TFilterCore& core, const std::vector<int>& targets, const std::string& name,
                    TProgressFunc progress, Run&& run)
{
    // This refusal does not go through failForMemory: having nothing to work on is not a lack of
    // memory.
    if (!core.document || !core.history || targets.empty())
        return false;
    CFilterStage stage;
    // The copies have to be taken before the first run, because restore puts the targets back from
    // them.
    if (!stage.keep(*core.document, targets, false, false))
        return failForMemory(core);
    // The count is compared again after the runs, so an allocation that failed inside a filter
    // without run reporting it still undoes the whole apply.
    const uint64_t failures = imageAllocFailureCount();
    bool ok = true;
    for (int index : targets) {
        CMangaLayer* layer = core.document->layerAt(index);
        if (!layer)
            continue;
        TFilterScope scope;
        setupLayerFilterScope(scope, core, *layer, progress);
        // After one failure ok stays false and run is not called for the targets left.
        ok = ok && run(scope, *layer);
    }
    if (!ok || imageAllocFailureCount() != failures) {
        stage.restore();
        return failForMemory(core);
    }
    if (!stage.record(core, targets, name))
        return failForMemory(core);
    commitLayers(core, targets);
    return true;
}

// Runs `run(scope, entry, layer, scale)` on every copy of a fresh preview
// of the targets, then redraws.
template <class Run>
void previewTargets(TFilterCore& core, Run&& run)
{
    if (!core.document)
        return;
    if (CFilterPreview* preview = core.preview) {
        (void)preview->begin(filterTargetLayers(*core.document), kBlurPreviewMargin);
        for (int i = 0; i < preview->count(); ++i) {
            TFilterPreviewEntry* entry = preview->entryAt(i);
            const CMangaLayer* layer = core.document->layerAt(entry->layerIndex);
            // Targets whose pixels are not being edited keep an unfiltered copy, since the apply
            // passes over them too.
            if (!layer || !layer->isEditingLayer())
                continue;
            TFilterScope scope;
            preview->setupScope(*layer, scope);
            run(scope, *entry, *layer, preview->scale);
        }
    }
    core.redrawAll();
}

// The pixel targets of a row's kinds.
template <class Row>
std::vector<int> rowTargets(const CMangaDoc& document)
{
    std::vector<int> out;
    // pixelTargets lists only indexes that hold a layer, so layerAt can be dereferenced unchecked;
    // the row's kinds then narrow the list to the formats the filter handles.
    for (int i : pixelTargets(document))
        if (rowTakesLayer<Row>(*document.layerAt(i)))
            out.push_back(i);
    return out;
}

// The first three flags of kinds stand for 64-, 32- and 8-bit layers and must agree with the run
// overloads: this row has false, true, true and runs on CImageTile32 and CImageTile8.
struct TMotionBlurRow {
    static constexpr TRowKinds kinds{false, true, true, false, false};
    double distance, angle;
    bool run(const TFilterScope& s, CImageTile32& g) const { return motionBlurTile32(s, g, distance, angle); }
    bool run(const TFilterScope& s, CImageTile8& g) const { return motionBlurTile8(s, g, distance, angle); }
};

struct TUnsharpMaskRow {
    static constexpr TRowKinds kinds{true, true, true, false, false};
    double radius;
    int amount;
    bool run(const TFilterScope& s, CImageTile64& g) const { return unsharpMaskTile64(s, g, radius, amount); }
    bool run(const TFilterScope& s, CImageTile32& g) const { return unsharpMaskTile32(s, g, radius, amount); }
    bool run(const TFilterScope& s, CImageTile8& g) const { return unsharpMaskTile8(s, g, radius, amount); }
};

// The lens blur is written for colour pixels only.
struct TLensBlurKinds {
    static constexpr TRowKinds kinds{false, true, false, false, false};
};

// Cloud and Sand paint the foreground and background colours into colour
// layers, and their inverted greys (ink) into 8-bit layers.
// Modes 0 and 1 sum gradient noise, 2 and 3 smoothed random lattices.
struct TCloudSandRow {
    static constexpr TRowKinds kinds{false, true, true, false, false};
    // Held by reference, so the paint state has to outlive the row.
    const CPaintState& paint;
    TPerlinNoiseParams params;
    TValueNoiseParams lattice;
    bool valueNoise;
    bool protectAlpha;
    bool run(const TFilterScope& s, CImageTile32& g) const
    {
        if (valueNoise) {
            // run is const, so protectAlpha goes into a copy of the settings; only the 32-bit
            // overload uses it.
            TValueNoiseParams colour = lattice;
            colour.keepTransparency = protectAlpha;
            return cloudValueNoiseTile32(s, g, paint.foreColor(), paint.backColor(), colour) == 1;
        }
        TPerlinNoiseParams colour = params;
        colour.keepTransparency = protectAlpha;
        return cloudPerlinTile32(s, g, paint.foreColor(), paint.backColor(), colour) == 1;
    }
    bool run(const TFilterScope& s, CImageTile8& g) const
    {
        if (valueNoise)
            return cloudValueNoiseTile8(s, g, paint.foreColorInverted(), paint.backColorInverted(), lattice)
                == 1;
        return cloudPerlinTile8(s, g, paint.foreColorInverted(), paint.backColorInverted(), params) == 1;
    }
};

// The target becomes an exact copy of the lens blur's result.
void takeResult(CImageTile32& target, const CImageTile32& result)
{
    target = result;
}

// Nothing to draw is not a failure.
bool emptyRegion(const TFilterScope& scope, const CMangaLayer& layer)
{
    int x0, y0, x1, y1;
    return !scope.clampedWorkRect(layer.width(), layer.height(), x0, y0, x1, y1);
}

} // namespace

// ---- Motion blur

void previewMotionBlurFilter(TFilterCore& core, double distance, double angle)
{
    previewTargets(core, [&](const TFilterScope& scope, TFilterPreviewEntry& entry, const CMangaLayer& layer,
                             double scale) {
        // The distance shrinks with the preview while the angle stays: 10 at scale 0.25 becomes
        // 2.5, and 2 becomes 0.5, raised to 1.
        const TMotionBlurRow row{std::max(1.0, distance * scale), angle};
        visitRowCopies<TMotionBlurRow>(entry, layer, [&](auto& copy) { (void)row.run(scope, copy); });
    });
}

bool applyMotionBlurFilter(TFilterCore& core, double distance, double angle, TProgressFunc progress)
{
    // A distance under 1 is refused here, whereas the preview raises it to 1. NaN needs the
    // isfinite test, since it is not less than 1 and would pass that comparison.
    if (!core.document || !std::isfinite(distance) || distance < 1.0 || !std::isfinite(angle))
        return false;
    const CLongOperationScope busy(0);
    const TMotionBlurRow row{distance, angle};
    return applyToTargets(core, rowTargets<TMotionBlurRow>(*core.document), "Filter (Motion Blur)", progress,
                          [&](const TFilterScope& scope, CMangaLayer& layer) {
                              return runRowOnPixels(row, scope, layer);
                          });
}

// ---- Unsharp mask

void previewUnsharpMaskFilter(TFilterCore& core, double radius, int amount)
{
    // The negated comparison turns NaN away along with 0 and negative values.
    if (!(radius > 0.0))
        return;
    previewTargets(core, [&](const TFilterScope& scope, TFilterPreviewEntry& entry, const CMangaLayer& layer,
                             double scale) {
        // Radius 4 at scale 0.5 becomes 2, while at scale 2 it stays 4.
        const TUnsharpMaskRow row{scale < 1.0 ? radius * scale : radius, amount};
        visitRowCopies<TUnsharpMaskRow>(entry, layer, [&](auto& copy) { (void)row.run(scope, copy); });
    });
}

bool applyUnsharpMaskFilter(TFilterCore& core, double radius, int amount, TProgressFunc progress)
{
    if (!core.document || !(radius > 0.0) || !std::isfinite(radius))
        return false;
    const TUnsharpMaskRow row{radius, amount};
    return applyToTargets(core, rowTargets<TUnsharpMaskRow>(*core.document), "Filter (UnsharpMask)", progress,
                          [&](const TFilterScope& scope, CMangaLayer& layer) {
                              return runRowOnPixels(row, scope, layer);
                          });
}

// ---- Lens blur

int lensBlurPreviewRadius(double radius, double scale)
{
    const double r = radius * scale;
    if (!(r > 0.0))
        return 0;
    // Capping before rounding keeps the result within int. A radius of 5 at scale 0.5 gives 2.5
    // and so 3; a product of 0.4 rounds to 0.
    return int(std::lround(std::min(r, double(1 << 20)))); // far past any disc that fits a layer
}

bool applyLensBlurFilter(TFilterCore& core, int radius, double exponent, TProgressFunc progress)
{
    if (!core.document || !core.history || radius < 0 || !(exponent > 0.0) || !std::isfinite(exponent))
        return false;
    CMangaLayer* layer = core.document->layerCount() ? core.document->currentLayer() : nullptr;
    if (!layer || !rowTakesLayer<TLensBlurKinds>(*layer) || !layer->isEditingLayer())
        return false;
    const std::vector<int> targets{core.document->currentLayerIndex()};
    return applyToTargets(core, targets, "Filter (Lens Blur)", progress,
                          [&](const TFilterScope& scope, CMangaLayer& target) {
                              TLensBlur blur;
                              // A false from prepare makes applyToTargets restore the layer and
                              // report a lack of memory.
                              if (!blur.prepare(scope, target.grid32, radius, exponent))
                                  return false;
                              // Cancelling ends the loop but is not a failure: the result so far
                              // is taken into the layer and recorded like a finished one.
                              while (!blur.done && !blur.cancelled)
                                  blur.apply(kLensBudgetMs);
                              takeResult(target.grid32, blur.result);
                              // A copy that did not come out at the result's width counts as
                              // failed.
                              return target.grid32.width == blur.result.width;
                          });
}

bool beginLensBlurPreview(TFilterCore& core, TLensBlur& state, double radius, double exponent)
{
    // Reset first, so that a refused start leaves nothing of an earlier blur in state.
    state = TLensBlur();
    if (!core.document || !core.preview || !core.document->layerCount())
        return false;
    CFilterPreview& preview = *core.preview;
    (void)preview.beginCurrentLayer(kBlurPreviewMargin);
    const CMangaLayer* layer = core.document->currentLayer();
    TFilterPreviewEntry* entry = preview.count() ? preview.entryAt(0) : nullptr;
    if (!layer || !rowTakesLayer<TLensBlurKinds>(*layer) || !layer->isEditingLayer() || !entry || !entry->image32)
        return false;
    TFilterScope scope;
    preview.setupScope(*layer, scope);
    // The scope, the pixels and the radius all belong to the preview copy, so the blur runs at the
    // preview's scale and leaves the layer itself alone.
    return state.prepare(scope, *entry->image32, lensBlurPreviewRadius(radius, preview.scale), exponent);
}

bool stepLensBlurPreview(TFilterCore& core, TLensBlur& state, int budgetMs, bool parallel)
{
    if (!core.preview || state.done || !core.preview->count())
        return false;
    TFilterPreviewEntry* entry = core.preview->entryAt(0);
    if (!entry || !entry->image32)
        return false;
    parallel ? state.apply(budgetMs) : state.render(budgetMs);
    // The result is copied in full after each step, which lets the redraw show the blur as it
    // grows.
    takeResult(*entry->image32, state.result);
    core.redrawAll();
    return !state.done;
}

// ---- Cloud and Sand

bool applyCloudSandFilter(TFilterCore& core, int mode, unsigned seed, TProgressFunc progress)
{
    if (!core.document || !core.history || mode < 0 || mode > 3 || !core.document->layerCount())
        return false;
    CMangaLayer* layer = core.document->currentLayer();
    if (!layer || !layer->isEditingLayer() || !rowTakesLayer<TCloudSandRow>(*layer))
        return false;
    const CPaintState* paint = core.document->paintState();
    // The fallback stands at function level because the row keeps a reference to it until
    // applyToTargets is done.
    CPaintState fallback;
    if (!paint)
        paint = &fallback;
    // Even modes are Cloud and odd ones Sand, while 2 and up select the lattices: mode 3 gives 3 %
    // 2 = 1, so Sand, with valueNoise true.
    const bool cloud = mode % 2 == 0;
    TPerlinNoiseParams params;
    params.seed = seed;
    TValueNoiseParams lattice;
    lattice.seed = seed;
    if (cloud) {
        params.setCloud();
        lattice.setCloud();
    } else {
        params.setSand();
        lattice.setSand();
    }
    const TCloudSandRow row{*paint, params, lattice, mode >= 2, layer->isProtectAlpha()};
    const std::vector<int> targets{core.document->currentLayerIndex()};
    return applyToTargets(core, targets, cloud ? "Filter (Cloud)" : "Filter (Sand)", progress,
                          [&](const TFilterScope& scope, CMangaLayer& target) {
                              // A false from run is accepted when the work area is empty; without
                              // the second test an empty area could undo the apply and be reported
                              // as a lack of memory.
                              return runRowOnPixels(row, scope, target) || emptyRegion(scope, target);
                          });
}

} // namespace vemo
