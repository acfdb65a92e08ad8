#include "formats/kvp/tip_documents.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "brush/brush_info.h"
#include "brush/brush_kinds.h"
#include "brush/brush_tip_images.h"
#include "brush/paint_state.h"
#include "brush/tip_image_cache.h"
#include "core/file_name_component.h"
#include "formats/kvp/kvp_document.h"
#include "formats/kvp/kvp_options.h"
#include "formats/kvp/kvp_summary.h"
#include "image/image32.h"
#include "image/image_base.h"
#include "image/tile_image.h"
#include "render/layer_compositor.h"

#include <QtCore/QFileInfo>
#include <QtCore/QString>

#include <algorithm>
#include <memory>

namespace vemo {

namespace {

bool namesDocument(const std::wstring& name)
{
    return QFileInfo(QString::fromStdWString(name))
               .suffix()
               .compare(QLatin1String("kvp"), Qt::CaseInsensitive)
        == 0;
}

// The bounds of the pixels with any alpha; empty when there are none.
TRect coveredBounds(const CImageTile32& grid)
{
    const TRect tiles = grid.contentBounds();
    int x0 = tiles.x + tiles.width, y0 = tiles.y + tiles.height, x1 = tiles.x - 1, y1 = tiles.y - 1;
    for (int y = tiles.y; y < tiles.y + tiles.height; ++y)
        for (int x = tiles.x; x < tiles.x + tiles.width; ++x)
            if (grid.getPixel(x, y) >> 24) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    return x1 < x0 ? TRect() : TRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

bool toPicture(const CImageTile32& grid, const TRect& area, CImage32& out)
{
    if (!out.resize(area.width, area.height) || out.width != area.width
        || out.height != area.height)
        return false;
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x)
            out.setPixelUnchecked(x, y, grid.getPixel(area.x + x, area.y + y));
    return true;
}

// What the tips of the document will take at most, before any is made: a
// roller tip is the whole canvas, any other the painted tiles of its layer
// (a folder or another kind without tiles counts as the canvas). Layers
// without painted tiles draw nothing and make no tip.
uint64_t plannedTipBytes(const CMangaDoc& doc, bool crop)
{
    const TRect canvas(0, 0, doc.width(), doc.height());
    uint64_t total = 0;
    int tips = 0;
    for (int i = 0; i < doc.layerCount() && tips < TTipImageCache::kSlotCount; ++i) {
        const CMangaLayer* layer = doc.layerAt(i);
        if (!layer)
            continue;
        const TRect painted = layer->tileBounds();
        if (painted.isNull())
            continue;
        // A layer's tiles can lie off the canvas by its offset; the tip is
        // never larger than the canvas.
        total += crop ? tipImageBytes(std::min(painted.width, canvas.width), std::min(painted.height, canvas.height))
                      : tipImageBytes(canvas.width, canvas.height);
        ++tips;
    }
    return total;
}

int refuse(TKvpTipRefusal* refusal, TKvpTipRefusal why)
{
    if (refusal)
        *refusal = why;
    return 0;
}

} // namespace

uint64_t tipImageBytes(int width, int height)
{
    const uint64_t pixels = uint64_t(std::max(0, width)) * uint64_t(std::max(0, height));
    return pixels * 5 + pixels * 5 / 3;
}

int loadKvpTipImages(TTipImageCache& cache, const std::wstring& path, int brushKind, TKvpTipRefusal* refusal)
{
    clearTipSlots(cache);
    if (refusal)
        *refusal = kKvpTipsAccepted;
    TKvpInfo info;
    if (!readKvpInfo(path, info) || info.width < 1 || info.height < 1 || info.width > kMaxTipSide
        || info.height > kMaxTipSide)
        return refuse(refusal, kKvpTipsUnreadable);
    auto parts = std::make_unique<TPartsBundle>();
    CMangaDoc doc(parts.get());
    TKvpLoadParam param;
    param.loadPixels = true;
    param.buildCaches = false;
    // The summary and the document are two reads of the file: the size is
    // checked again on what was actually loaded.
    if (!openKvp(doc, path, param, nullptr) || doc.width() > kMaxTipSide
        || doc.height() > kMaxTipSide || !doc.compositor())
        return refuse(refusal, kKvpTipsUnreadable);
    const bool crop = (brushKindTraits(brushKind) & kTraitWholeTips) == 0;
    const uint64_t limit = std::min<uint64_t>(kMaxKvpTipBytes, imageMemoryCap() / 2);
    if (plannedTipBytes(doc, crop) > limit)
        return refuse(refusal, kKvpTipsTooLarge);
    doc.compositor()->setDocument(&doc);
    int slot = 0;
    for (int i = 0; i < doc.layerCount() && slot < TTipImageCache::kSlotCount; ++i) {
        CImageTile32 drawn;
        if (!doc.compositor()->composeLayerToTiles(drawn, *doc.layerAt(i)))
            continue;
        const TRect covered = coveredBounds(drawn);
        if (covered.isNull())
            continue; // nothing to draw with
        CImage32 picture;
        if (!toPicture(drawn, crop ? covered : TRect(0, 0, drawn.width, drawn.height), picture))
            continue;
        if (loadTipImageSlot(cache, picture, path, slot, i))
            ++slot;
    }
    return slot;
}

int loadBrushTipImagesWithDocuments(TBrushImageSet& set, CBrushInfo& brush,
                                    const std::wstring& folder, TKvpTipRefusal* refusal)
{
    if (refusal)
        *refusal = kKvpTipsAccepted;
    const int read = loadBrushTipImages(set, brush, folder);
    if (brush.isUnified() || !brush.usesTipImage())
        return read;
    CBrushStroke& first = brush.unified.stroke[0];
    const std::wstring name = first.tipCount() > 0 ? first.tips[0].file() : std::wstring();
    // A bare file name of the folder only, as for every other tip.
    if (!isPlainFileName(name) || !namesDocument(name))
        return read;
    first.setTipImageCache(&set.tipCaches[0]);
    return loadKvpTipImages(set.tipCaches[0], folder + name, brush.kind(), refusal);
}

} // namespace vemo
