#include "canvas/filter_preview.h"

#include "_manga/layer_edit_grid.h"
#include "_manga/layer_mask.h"
#include "_manga/layer_property.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "blend/blend_op.h"
#include "canvas/canvas_view.h"
#include "canvas/view_transform.h"
#include "image/mipmap.h"
#include "image/tile_rows.h"

#include <cmath>
#include <memory>
#include <new>
#include <optional>
#include <utility>

namespace vemo {

namespace {

template <class P>
void deleteAndNull(P*& p)
{
    delete p;
    p = nullptr;
}

// The grid shown at a level: the grid itself at level 0, else its
// pyramid's level (null when missing).
template <class T>
const CImageTile<typename CMipmap<T>::TLevelImage, 128>* levelOf(
    const CImageTile<typename CMipmap<T>::TLevelImage, 128>& grid, const CMipmap<T>& mip,
    int level)
{
    return level == 0 ? &grid : mip.level(unsigned(level));
}

// The preview level of a zoom and its scale; a zoom below every level
// previews at full size.
int previewLevel(double zoom, double& scale)
{
    const TMipLevel mip(zoom);
    const int level = mip.level > 0 ? mip.level : 0;
    scale = level > 0 ? mip.scale : 1.0;
    return level;
}

// A copy of src of src's size holding src's pixels inside region (op 2:
// empty source rows cost nothing); null when it cannot be had (the caller
// owns the result).
template <class T>
CImageTile<T, 128>* copyRegion(const CImageTile<T, 128>* src, const TRect& region)
{
    if (!src)
        return nullptr;
    std::unique_ptr<CImageTile<T, 128>> copy(new (std::nothrow) CImageTile<T, 128>());
    if (!copy || !copy->resize(src->width, src->height))
        return nullptr;
    TTileBlendParam<T> p = tile_rows_detail::TRowOps<T>::defaults();
    p.op = kBlendOr;
    (void)blit(*copy, p, region.x, region.y, *src, region.x, region.y, region.width,
               region.height);
    return copy.release();
}

// The entry's copy of the layer's pixels at the level, in the slot of their
// depth; false when it cannot be had.
template <class Grid>
bool copyPixels(TFilterPreviewEntry& entry, const CMangaLayer& layer, const Grid& grid, int level,
                const TRect& region)
{
    auto*& copy = pickEditedDepth<TPlainImageOf<Grid>>(entry.image1, entry.image8, entry.image32, entry.image64);
    copy = copyRegion(levelOf(grid, layer.levelsLike(grid), level), region);
    return copy != nullptr;
}

// Reduced levels of a 1-bit layer are 8-bit.
bool copyPixels(TFilterPreviewEntry& entry, const CMangaLayer& layer, const CImageTile1& grid, int level,
                const TRect& region)
{
    if (level == 0)
        return (entry.image1 = copyRegion(&grid, region)) != nullptr;
    return (entry.image8 = copyRegion(layer.mip1.level(unsigned(level)), region)) != nullptr;
}

int scaled(double s, int v)
{
    return int(std::trunc(s * v));
}

} // namespace

// ---- The entry

TFilterPreviewEntry::TFilterPreviewEntry(TFilterPreviewEntry&& other) noexcept
{
    *this = std::move(other);
}

TFilterPreviewEntry& TFilterPreviewEntry::operator=(TFilterPreviewEntry&& other) noexcept
{
    if (this == &other)
        return *this;
    release();
    layerIndex = other.layerIndex;
    std::swap(image64, other.image64);
    std::swap(image32, other.image32);
    std::swap(image8, other.image8);
    std::swap(image1, other.image1);
    std::swap(imageMask, other.imageMask);
    return *this;
}

void TFilterPreviewEntry::release()
{
    deleteAndNull(image64);
    deleteAndNull(image32);
    deleteAndNull(image8);
    deleteAndNull(image1);
    deleteAndNull(imageMask);
}

// ---- The preview

CFilterPreview::CFilterPreview(CCanvasView* owner) : view(owner) { }

CMangaDoc* CFilterPreview::document() const
{
    return view ? view->document() : nullptr;
}

void CFilterPreview::chooseLevel()
{
    m_level = previewLevel(zoom(), scale);
}

double CFilterPreview::zoom() const
{
    return view ? view->transform()->zoom() : 1.0;
}

TRect CFilterPreview::visibleRect() const
{
    return view ? view->visibleRect() : TRect();
}

TRect CFilterPreview::previewRegion(const CMangaLayer& layer, int kind)
{
    chooseLevel();
    selectionLevel = nullptr;
    const CMangaDoc* doc = document();
    if (const CMangaSelect* selection = doc ? doc->currentSelection() : nullptr)
        selectionLevel =
            m_level == 0 ? &selection->mask : selection->levels.level(unsigned(m_level));
    int dx = layer.offsetX(), dy = layer.offsetY();
    if (kind == 0) {
        dx = layer.editOffsetX();
        dy = layer.editOffsetY();
    } else if (kind == 2 && layer.mask()) {
        dx = layer.mask()->offsetX();
        dy = layer.mask()->offsetY();
    }
    const TRect r = visibleRect();
    const double s = scale;
    offsetX = scaled(s, dx);
    offsetY = scaled(s, dy);
    return TRect(scaled(s, r.x - dx), scaled(s, r.y - dy), scaled(s, r.width + 128),
                 scaled(s, r.height + 128));
}

TRect CFilterPreview::selectionRegion() const
{
    const CMangaDoc* doc = document();
    const CMangaLayer* layer = doc ? doc->currentLayer() : nullptr;
    if (!layer)
        return TRect();
    double s = 1.0;
    (void)previewLevel(zoom(), s);
    TRect r = visibleRect();
    const CMangaSelect* selection = doc->currentSelection();
    if (selection && selection->mask.hasContent())
        r = intersectRects(r, selection->mask.tileBounds());
    int dx = layer->offsetX(), dy = layer->offsetY();
    if (layer->isEditingMask()) {
        dx = layer->mask()->offsetX();
        dy = layer->mask()->offsetY();
    }
    return TRect(scaled(s, r.x - dx), scaled(s, r.y - dy), scaled(s, r.width + 128),
                 scaled(s, r.height + 128));
}

void CFilterPreview::setupScope(const CMangaLayer& layer, TFilterScope& scope)
{
    scope = TFilterScope();
    scope.workRect = previewRegion(layer, 0);
    scope.maskOffsetX = offsetX;
    scope.maskOffsetY = offsetY;
    // The selection limits the preview exactly when it limits the apply.
    const CMangaDoc* doc = document();
    const CMangaSelect* selection = doc ? doc->currentSelection() : nullptr;
    scope.mask = selection && selection->activeMask() ? selectionLevel : nullptr;
}

bool CFilterPreview::begin(const std::vector<int>& indices, int margin)
{
    // A repaint reads the copies under the shared side of the document lock:
    // they are replaced under the exclusive side.
    std::optional<CDocumentWriteLocker> exclusive;
    if (view)
        exclusive.emplace(view->documentLock());
    active.store(true, std::memory_order_release);
    chooseLevel();
    clear();
    // The screen tiles show the layers (or the last copies); the new copies
    // must be composed afresh.
    if (view)
        view->dropScreenTiles();
    const CMangaDoc* doc = document();
    bool ok = true;
    entries.reserve(indices.size());
    for (int index : indices) {
        TFilterPreviewEntry entry(index);
        const CMangaLayer* layer = doc ? doc->layerAt(index) : nullptr;
        if (layer && layer->isRaster() && layer->isEditingLayer()) {
            TRect region = previewRegion(*layer, 1);
            region.inflate(margin, margin);
            const int k = m_level;
            bool copied = true; // 16-bit layers are previewed without a copy
            visitEditedGrid(*layer, [&](const auto& grid) { copied = copyPixels(entry, *layer, grid, k, region); });
            ok = copied && ok;
        }
        if (layer && layer->isEditingMask()) {
            const CLayerMask& mask = *layer->mask();
            TRect region = previewRegion(*layer, 2);
            region.inflate(margin, margin);
            entry.imageMask = copyRegion(levelOf(mask.image, mask.mipmap, m_level), region);
            ok = entry.imageMask && ok;
        }
        entries.push_back(std::move(entry));
    }
    return ok;
}

bool CFilterPreview::beginCurrentLayer(int margin)
{
    const CMangaDoc* doc = document();
    const int index = doc && doc->layerCount() > 0 ? doc->currentLayerIndex() : -1;
    return begin(std::vector<int>{index}, margin);
}

void CFilterPreview::end()
{
    std::optional<CDocumentWriteLocker> exclusive;
    if (view)
        exclusive.emplace(view->documentLock());
    const bool wasActive = active.exchange(false, std::memory_order_acq_rel);
    entries.clear();
    // The tiles composed from the copies give way to the layers again.
    if (view && wasActive)
        view->dropScreenTiles();
}

void CFilterPreview::clear()
{
    std::optional<CDocumentWriteLocker> exclusive;
    if (view)
        exclusive.emplace(view->documentLock());
    entries.clear();
}

int CFilterPreview::layerIndexAt(int i) const
{
    return i >= 0 && i < count() ? entries[size_t(i)].layerIndex : -1;
}

int CFilterPreview::findEntry(int layerIndex) const
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].layerIndex == layerIndex)
            return int(i);
    return -1;
}

TFilterPreviewEntry* CFilterPreview::entryAt(int i)
{
    return i >= 0 && i < count() ? &entries[size_t(i)] : nullptr;
}

const TFilterPreviewEntry* CFilterPreview::entryAt(int i) const
{
    return i >= 0 && i < count() ? &entries[size_t(i)] : nullptr;
}

} // namespace vemo
