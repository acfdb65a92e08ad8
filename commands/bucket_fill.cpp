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

class CBucketTiming {
public:
    explicit CBucketTiming(unsigned slot) : m_slot(slot) { profiler()->begin(slot); }
    ~CBucketTiming() { profiler()->end(m_slot); }
    CBucketTiming(const CBucketTiming&) = delete;
    CBucketTiming& operator=(const CBucketTiming&) = delete;

private:
    unsigned m_slot;
};

bool isRaster(const CMangaLayer& layer)
{
    const int t = layer.type();
    return t >= kLayerType1Bit && t <= kLayerType64Bit;
}

bool findRegion(CMangaEvent* controller, CMangaDoc& doc, const CMangaLayer& layer,
                const CPaintState& paint, int x, int y, int reference, const TRect* limit,
                CImageTile8& region)
{
    const int w = doc.width(), h = doc.height();
    if (reference == 0) {
        if (paint.bucketLeakSize > 0)
            return closedRegionMerged(controller, x, y, region, limit);
        if (!region.resize(w, h))
            return false;
        doc.clearMergedCache();
        const CBucketTiming timing(kBucketFloodSlot);
        const bool found = floodFillDocumentRef(doc, region, x, y, 255, paint.bucketThreshold,
                                                false, limit, nullptr);
        doc.clearMergedCache();
        return found;
    }
    if (reference != 1)
        return false;
    if (paint.bucketLeakSize > 0) {
        CImageTile8 barrier;
        if (!barrier.resize(w, h) || !region.resize(w, h))
            return false;
        buildLayerBarrierOnCanvas(layer, barrier, x, y, paint.bucketThreshold);
        return floodFillClosingGaps(x, y, limit, barrier, region, paint.bucketLeakSize);
    }
    const CBucketTiming timing(kBucketFloodSlot);
    return layerRegionOnCanvas(layer, w, h, x, y, paint.bucketThreshold, limit, region);
}

} // namespace

bool bucketFillCommand(CMangaEvent* controller, CImageTile8& region, uint32_t fillValue)
{
    (void)commitLiquify(controller);
    TEditContext context(controller);
    CMangaLayer* layer = context.currentLayer();
    const CPaintState* paint = commandPaintState(controller);
    if (!layer || !context.history || !paint)
        return false;
    if (paint->bucketExtend != 0) {
        const CBucketTiming timing(kBucketExpandSlot);
        if (paint->bucketExtend > 0 && !extendMaskTile8(region, paint->bucketExtend, nullptr))
            return false;
        if (paint->bucketExtend < 0 && !shrinkMask(region, -paint->bucketExtend, nullptr))
            return false;
    }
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
        if (selection->mask.getPixel(x, y) == 0)
            return false;
        bounds = selection->mask.contentBounds();
        limit = &bounds;
    }
    const CWaitCursorScope cursor;
    CImageTile8 region;
    if (!findRegion(controller, *context.doc, *layer, *paint, x, y, reference, limit, region))
        return false;
    const bool painted = bucketFillCommand(controller, region, fillValue);
    if (dragMask && dragMask->width == region.width && dragMask->height == region.height) {
        TBlendParam8 unite;
        unite.op = kBlendOr;
        const TRect used = region.tileBounds();
        (void)blitFromRect(*dragMask, unite, used.x, used.y, region, used);
    }
    return painted;
}

} // namespace vemo
