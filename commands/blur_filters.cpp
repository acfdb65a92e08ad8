#include "commands/blur_filters.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "brush/paint_state.h"
#include "canvas/filter_preview.h"
#include "filter/cloud_sand.h"
#include "filter/motion_blur.h"
#include "filter/unsharp_mask.h"
#include "image/image_base.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace vemo {

namespace {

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
    if (!core.document || !core.history || targets.empty())
        return false;
    CFilterStage stage;
    if (!stage.keep(*core.document, targets, false, false))
        return failForMemory(core);
    const uint64_t failures = imageAllocFailureCount();
    bool ok = true;
    for (int index : targets) {
        CMangaLayer* layer = core.document->layerAt(index);
        if (!layer)
            continue;
        TFilterScope scope;
        setupLayerFilterScope(scope, core, *layer, progress);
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
            if (!layer || !layer->isEditingLayer())
                continue;
            TFilterScope scope;
            preview->setupScope(*layer, scope);
            run(scope, *entry, *layer, preview->scale);
        }
    }
    core.redrawAll();
}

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
        const double d = std::max(1.0, std::floor(distance * scale));
        if (layer.is32bpp() && entry.image32)
            (void)motionBlurTile32(scope, *entry.image32, d, angle);
        else if (layer.is8bpp() && entry.image8)
            (void)motionBlurTile8(scope, *entry.image8, d, angle);
    });
}

bool applyMotionBlurFilter(TFilterCore& core, double distance, double angle, TProgressFunc progress)
{
    if (!core.document || !std::isfinite(distance) || distance < 1.0 || !std::isfinite(angle))
        return false;
    std::vector<int> targets;
    for (int i : pixelTargets(*core.document))
        if (const CMangaLayer* l = core.document->layerAt(i); l->is32bpp() || l->is8bpp())
            targets.push_back(i);
    return applyToTargets(core, targets, "Filter (Motion Blur)", progress,
                          [&](const TFilterScope& scope, CMangaLayer& layer) {
                              return layer.is32bpp() ? motionBlurTile32(scope, layer.grid32, distance, angle)
                                                     : motionBlurTile8(scope, layer.grid8, distance, angle);
                          });
}

// ---- Unsharp mask

void previewUnsharpMaskFilter(TFilterCore& core, double radius, int amount)
{
    if (!(radius > 0.0))
        return;
    previewTargets(core, [&](const TFilterScope& scope, TFilterPreviewEntry& entry, const CMangaLayer& layer,
                             double scale) {
        const double r = scale < 1.0 ? radius * scale : radius;
        if (layer.is64bpp() && entry.image64)
            (void)unsharpMaskTile64(scope, *entry.image64, r, amount);
        else if (layer.is32bpp() && entry.image32)
            (void)unsharpMaskTile32(scope, *entry.image32, r, amount);
        else if (layer.is8bpp() && entry.image8)
            (void)unsharpMaskTile8(scope, *entry.image8, r, amount);
    });
}

bool applyUnsharpMaskFilter(TFilterCore& core, double radius, int amount, TProgressFunc progress)
{
    if (!core.document || !(radius > 0.0) || !std::isfinite(radius))
        return false;
    std::vector<int> targets;
    for (int i : pixelTargets(*core.document))
        if (const CMangaLayer* l = core.document->layerAt(i); l->is64bpp() || l->is32bpp() || l->is8bpp())
            targets.push_back(i);
    return applyToTargets(core, targets, "Filter (UnsharpMask)", progress,
                          [&](const TFilterScope& scope, CMangaLayer& layer) {
                              if (layer.is64bpp())
                                  return unsharpMaskTile64(scope, layer.grid64, radius, amount);
                              if (layer.is32bpp())
                                  return unsharpMaskTile32(scope, layer.grid32, radius, amount);
                              return unsharpMaskTile8(scope, layer.grid8, radius, amount);
                          });
}

// ---- Lens blur

int lensBlurPreviewRadius(int radius, double scale)
{
    return int(std::lround(radius * scale));
}

bool applyLensBlurFilter(TFilterCore& core, int radius, double exponent, TProgressFunc progress)
{
    if (!core.document || !core.history || radius < 0 || !(exponent > 0.0) || !std::isfinite(exponent))
        return false;
    CMangaLayer* layer = core.document->layerCount() ? core.document->currentLayer() : nullptr;
    if (!layer || !layer->is32bpp() || !layer->isEditingLayer())
        return false;
    const std::vector<int> targets{core.document->currentLayerIndex()};
    return applyToTargets(core, targets, "Filter (Lens Blur)", progress,
                          [&](const TFilterScope& scope, CMangaLayer& target) {
                              TLensBlur blur;
                              if (!blur.prepare(scope, target.grid32, radius, exponent))
                                  return false;
                              while (!blur.done && !blur.cancelled)
                                  blur.apply(kLensBudgetMs);
                              takeResult(target.grid32, blur.result);
                              return target.grid32.width == blur.result.width;
                          });
}

bool beginLensBlurPreview(TFilterCore& core, TLensBlur& state, int radius, double exponent)
{
    state = TLensBlur();
    if (!core.document || !core.preview || !core.document->layerCount())
        return false;
    CFilterPreview& preview = *core.preview;
    (void)preview.beginCurrentLayer(kBlurPreviewMargin);
    const CMangaLayer* layer = core.document->currentLayer();
    TFilterPreviewEntry* entry = preview.count() ? preview.entryAt(0) : nullptr;
    if (!layer || !layer->is32bpp() || !layer->isEditingLayer() || !entry || !entry->image32)
        return false;
    TFilterScope scope;
    preview.setupScope(*layer, scope);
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
    takeResult(*entry->image32, state.result);
    core.redrawAll();
    return !state.done;
}

// ---- Cloud and Sand

bool applyCloudSandFilter(TFilterCore& core, int mode, unsigned seed, TProgressFunc progress)
{
    if (!core.document || !core.history || (mode != 0 && mode != 1) || !core.document->layerCount())
        return false;
    CMangaLayer* layer = core.document->currentLayer();
    if (!layer || !layer->isEditingLayer() || !(layer->is32bpp() || layer->is8bpp()))
        return false;
    const CPaintState* paint = core.document->paintState();
    CPaintState fallback;
    if (!paint)
        paint = &fallback;
    TPerlinNoiseParams params;
    params.seed = seed;
    if (mode == 0)
        params.setCloud();
    else
        params.setSand();
    const std::vector<int> targets{core.document->currentLayerIndex()};
    return applyToTargets(core, targets, mode == 0 ? "Filter (Cloud)" : "Filter (Sand)", progress,
                          [&](const TFilterScope& scope, CMangaLayer& target) {
                              if (target.is32bpp()) {
                                  params.keepTransparency = target.isProtectAlpha();
                                  return cloudPerlinTile32(scope, target.grid32, paint->foreColor(),
                                                           paint->backColor(), params) == 1
                                         || emptyRegion(scope, target);
                              }
                              return cloudPerlinTile8(scope, target.grid8, paint->foreColorInverted(),
                                                      paint->backColorInverted(), params) == 1
                                     || emptyRegion(scope, target);
                          });
}

} // namespace vemo
