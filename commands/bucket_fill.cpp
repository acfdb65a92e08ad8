/*
 * Finds the area connected to a clicked pixel and fills it in the current layer's edit target.
 * bucketFill checks the layer and selection, then gets a region from a plain flood or a
 * gap-closing one, depending on the leak size. Each route passes that region to bucketFillCommand,
 * which grows or shrinks it, smooths its edge and paints it. Since that happens in place, the
 * region is united into the drag mask only afterwards, so the mask receives the shape as painted.
 */
#include "commands/bucket_fill.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "_manga/merged_row_source.h"
#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "brush/paint_state.h"
#include "commands/coverage_fill.h"
#include "commands/edit_command.h"
#include "commands/fill_regions.h"
#include "core/long_operation.h"
#include "core/profiler.h"
#include "canvas/command_frame.h"
#include "filter/closed_region.h"
#include "filter/mask_edges.h"
#include "filter/mask_morphology.h"
#include "image/tile_rows.h"

namespace vemo {

namespace {

// The fill timing report's slots: 43 the expand or shrink, 47 the flood,
// 49 the fill.
constexpr unsigned kBucketExpandSlot = 43, kBucketFloodSlot = 47, kBucketFillSlot = 49;

// Times a slot for as long as the object lives, so early returns still end what was begun. Copying
// is deleted because a second destructor would end the slot twice.
class CBucketTiming {
public:
    explicit CBucketTiming(unsigned slot) : m_slot(slot) { profiler()->begin(slot); }
    ~CBucketTiming() { profiler()->end(m_slot); }
    CBucketTiming(const CBucketTiming&) = delete;
    CBucketTiming& operator=(const CBucketTiming&) = delete;

private:
    unsigned m_slot;
};

// A range test, so it relies on the raster kinds lying together in the enum, from 1-bit to 64-bit.
bool isRaster(const CMangaLayer& layer)
{
    const int t = layer.type();
    return t >= kLayerType1Bit && t <= kLayerType64Bit;
}

// Unites the painted region into the drag's mask over the region's tiles,
// so that the drag can tell what it filled already.
void uniteIntoDragMask(const CImageTile8& region, CImageTile8* dragMask)
{
    // A drag mask of another size is left alone, as its pixels would not match the region's one to
    // one.
    if (!dragMask || dragMask->width != region.width || dragMask->height != region.height)
        return;
    TBlendParam8 unite;
    unite.op = kBlendOr;
    // Clipped because tile bounds come in whole tiles and may reach past the image's right and
    // bottom edges.
    const TRect used = intersectRects(region.tileBounds(), TRect(region.width, region.height));
    (void)blitFromRect(*dragMask, unite, used.x, used.y, region, used);
}

// The plain floods: the merged image (reference 0) or the current layer's
// edit target at its exact offset (reference 1).
bool plainRegion(CMangaDoc& doc, const CMangaLayer& layer, const CPaintState& paint, int x,
                 int y, int reference, const TRect* limit, CImageTile8& region)
{
    const int w = doc.width(), h = doc.height();
    if (reference == 0) {
        if (!region.resize(w, h))
            return false;
        // Emptied before the flood as well as after it, so the flood cannot pick up rows merged
        // earlier.
        doc.clearMergedCache();
        bool found = false;
        {
            // The inner block ends the timing right after the flood, keeping the cache clearing
            // and the idle hook out of the measured time.
            const CBucketTiming timing(kBucketFloodSlot);
            found = floodFillDocumentRef(doc, region, x, y, 255, paint.bucketThreshold, false,
                                         limit, nullptr);
        }
        // The merged rows are of no more use once the region is known.
        doc.clearMergedCache();
        idleHook();
        return found;
    }
    if (reference != 1)
        return false;
    bool found = false;
    {
        const CBucketTiming timing(kBucketFloodSlot);
        found = layerRegionOnCanvas(layer, w, h, x, y, paint.bucketThreshold, limit, region);
    }
    idleHook();
    return found;
}

} // namespace

bool bucketFillMergedClosing(CMangaEvent* controller, int x, int y, uint32_t fillValue,
                             const TRect* limit, CImageTile8* dragMask)
{
    CImageTile8 region;
    if (!closedRegionMerged(controller, x, y, region, limit))
        return false;
    const bool painted = bucketFillCommand(controller, region, fillValue);
    uniteIntoDragMask(region, dragMask);
    return painted;
}

bool bucketFillLayerClosing(CMangaEvent* controller, int x, int y, uint32_t fillValue,
                            const CMangaLayer& layer, const TRect* limit, CImageTile8* dragMask)
{
    const CMangaDoc* doc = TEditContext(controller).doc;
    const CPaintState* paint = commandPaintState(controller);
    if (!doc || !paint)
        return false;
    CImageTile8 barrier, region;
    // Barrier and region are both canvas-sized, so the seed, the limit and the fill all share
    // canvas coordinates and no offset is needed later.
    if (!barrier.resize(doc->width(), doc->height())
        || !region.resize(doc->width(), doc->height()))
        return false;
    buildLayerBarrierOnCanvas(layer, barrier, x, y, paint->bucketThreshold);
    // Here the threshold has already done its work in the barrier; the flood itself takes only the
    // leak size.
    if (!floodFillClosingGaps(x, y, limit, barrier, region, paint->bucketLeakSize))
        return false;
    const bool painted = bucketFillCommand(controller, region, fillValue);
    uniteIntoDragMask(region, dragMask);
    return painted;
}

// Region is both input and output: on return it holds the grown and smoothed shape, which callers
// rely on for the drag mask. Growing and smoothing come before the fill, so if either fails
// nothing has been recorded.
bool bucketFillCommand(CMangaEvent* controller, CImageTile8& region, uint32_t fillValue)
{
    (void)commitLiquify(controller);
    TEditContext context(controller);
    CMangaLayer* layer = context.currentLayer();
    const CPaintState* paint = commandPaintState(controller);
    if (!layer || !context.history || !paint)
        return false;
    // The sign picks the direction and the size the distance: 2 grows the region by 2 pixels, -2
    // shrinks it by 2, and 0 skips the step.
    if (paint->bucketExtend != 0) {
        const CBucketTiming timing(kBucketExpandSlot);
        if (paint->bucketExtend > 0 && !extendMaskTile8(region, paint->bucketExtend, nullptr))
            return false;
        if (paint->bucketExtend < 0 && !shrinkMask(region, -paint->bucketExtend, nullptr))
            return false;
    }
    // Smoothing follows the growing so that it works on the final edge; the other way round, the
    // morphology would be fed the softened one.
    if (paint->bucketAA
        && !smoothMaskEdges(region, intersectRects(region.tileBounds(),
                                                   TRect(region.width, region.height))))
        return false;
    const CBucketTiming timing(kBucketFillSlot);
    return fillCoverageEditTarget(controller, fillValue, region, "Fill (Bucket)",
                                  "Fill Mask (Bucket)");
}

bool bucketFill(CMangaEvent* controller, int x, int y, uint32_t fillValue, int reference,
                CImageTile8* dragMask)
{
    (void)commitLiquify(controller);
    TEditContext context(controller);
    CMangaLayer* layer = context.currentLayer();
    const CPaintState* paint = commandPaintState(controller);
    if (!layer || !paint || layer->isHiddenOrLocked() || !isRaster(*layer))
        return false;
    const CMangaSelect* selection = context.doc->currentSelection();
    TRect bounds;
    const TRect* limit = nullptr;
    if (selection && selection->mask.hasContent()) {
        // Only coverage 0 refuses the click; a seed on a faintly selected pixel, even at 1, still
        // fills.
        if (selection->mask.getPixel(x, y) == 0)
            return false;
        bounds = selection->mask.contentBounds();
        // The limit points at a local, so it is valid only during this call. It stays null without
        // a selection, leaving the flood unbounded by one.
        limit = &bounds;
    }
    // Waits and the interface's hooks around the flood and the fill.
    const CLongOperationScope busy(1);
    // A leak size above 0 always returns from this block, so the plain flood below runs only with
    // gap closing off.
    if (paint->bucketLeakSize > 0) {
        if (reference == 0)
            return bucketFillMergedClosing(controller, x, y, fillValue, limit, dragMask);
        if (reference == 1)
            return bucketFillLayerClosing(controller, x, y, fillValue, *layer, limit, dragMask);
        return false;
    }
    CImageTile8 region;
    if (!plainRegion(*context.doc, *layer, *paint, x, y, reference, limit, region))
        return false;
    const bool painted = bucketFillCommand(controller, region, fillValue);
    uniteIntoDragMask(region, dragMask);
    return painted;
}

} // namespace vemo
