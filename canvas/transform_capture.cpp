// Capture, restore and release of the transform state's targets.
//
// A capture runs in two phases so that a shortage of memory leaves the
// document untouched: first every copy (saved, floating, pyramid, a
// folder's layer copies) is made for every target, then, with cut, the
// captured pixels are erased from the layers.
//
// Exactness. Every write into a layer is limited to the captured rectangle
// K (the source rectangle in the layer's coordinates): the selection is
// blended in only over K, and without a selection only K is cleared, not
// the whole grid, so a restore of K gives back every pixel whatever the
// cached content bounds were. The tiles K touches are recorded at capture
// (present or absent with its fill value) and set back after the pixels,
// so a restored grid has its old tile structure as well.
//
// The selection mask is canvas-sized: a floating pixel that lies outside
// the canvas is outside the selection and is dropped, as the erase never
// reaches it.
#include "canvas/transform_state.h"

#include "_manga/layer_edit_grid.h"
#include "_manga/layer_mask.h"
#include "_manga/layer_property.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "canvas/canvas_view.h"
#include "canvas/command_frame.h"
#include "core/profiler.h"
#include "history/history_refresh.h"
#include "image/region_blend.h"
#include "image/tile_rows.h"
#include "render/flatten.h"
#include "render/view_cache.h"

#include <memory>
#include <new>
#include <utility>

namespace vemo {

namespace {

template <class T>
using TTile = CImageTile<T, 128>;

// Profiler slots of the capture phases.
enum : unsigned {
    kSlotBounds = 50,
    kSlotCopies = 51,
    kSlotKeep = 52,
    kSlotPyramids = 53,
    kSlotCut = 54,
    kSlotCaches = 55,
    kSlotFolder = 56,
};

class CTransformCaptureProfileScope {
public:
    explicit CTransformCaptureProfileScope(unsigned slot) : m_slot(slot) { profiler()->begin(slot); }
    ~CTransformCaptureProfileScope() { profiler()->end(m_slot); }
    CTransformCaptureProfileScope(const CTransformCaptureProfileScope&) = delete;
    CTransformCaptureProfileScope& operator=(const CTransformCaptureProfileScope&) = delete;

private:
    unsigned m_slot;
};

// A new empty image of w by h; null when it cannot be had (the caller owns
// the result).
template <class T>
TTile<T>* newImage(int w, int h)
{
    std::unique_ptr<TTile<T>> im(new (std::nothrow) TTile<T>());
    if (!im || !im->resize(w < 0 ? 0 : w, h < 0 ? 0 : h))
        return nullptr;
    return im.release();
}

// A deep copy; null when memory runs out (the caller owns the result).
template <class T>
TTile<T>* copyOf(const TTile<T>& src)
{
    std::unique_ptr<TTile<T>> copy(new (std::nothrow) TTile<T>(src));
    if (!copy || copy->width != src.width || copy->height != src.height)
        return nullptr;
    return copy.release();
}

// Whether out, made by copying grid's rect into an empty image, holds every
// pixel: a tile of out can be absent only because its source was blank, or
// because it could not be allocated. Only absent tiles over source rows
// with content are looked at pixel by pixel, which is rare.
template <class T>
bool copyIsComplete(const TTile<T>& out, const TTile<T>& grid, const TRect& rect)
{
    for (int r = 0; r < out.rows; ++r)
        for (int c = 0; c < out.cols; ++c) {
            if (out.tile(c, r))
                continue;
            const TRect piece = intersectRects(TRect(c * 128, r * 128, 128, 128),
                                               TRect(out.width, out.height));
            for (int y = piece.y; y < piece.bottom(); ++y) {
                if (!grid.hasLineData(rect.x + piece.x, rect.y + y, piece.width))
                    continue;
                for (int x = piece.x; x < piece.right(); ++x)
                    if (grid.getPixel(rect.x + x, rect.y + y) != 0)
                        return false;
            }
        }
    return true;
}

// The pixels of grid inside rect into a new image of rect's size, pixel
// (0, 0) at rect's corner, through op 2: empty source rows cost nothing.
// Null when memory for the copy, or for one of its tiles, runs out (the
// caller owns the result).
template <class T>
TTile<T>* copyRectOut(const TTile<T>& grid, const TRect& rect)
{
    std::unique_ptr<TTile<T>> out(newImage<T>(rect.width, rect.height));
    if (!out)
        return nullptr;
    TTileBlendParam<T> p = tile_rows_detail::TRowOps<T>::defaults();
    p.op = kBlendOr;
    (void)blit(*out, p, 0, 0, grid, rect.x, rect.y, rect.width, rect.height);
    if (!copyIsComplete(*out, grid, rect))
        return nullptr;
    return out.release();
}

// A pyramid whose base is the image; null when it cannot be had.
template <class T>
CMipmap<T>* pyramidOver(TTile<T>* base)
{
    std::unique_ptr<CMipmap<T>> mip(new (std::nothrow) CMipmap<T>());
    if (!mip)
        return nullptr;
    mip->base = base;
    mip->rebuildFull();
    return mip.release();
}

template <class T>
TTileCellRecord recordCells(const TTile<T>& grid, const TRect& rect)
{
    TTileCellRecord rec;
    TRect r = intersectRects(rect, TRect(grid.width, grid.height));
    if (r.isNull())
        return rec;
    r.toCells(128);
    rec.cells = r;
    rec.present.reserve(size_t(r.width) * size_t(r.height));
    rec.fills.reserve(size_t(r.width) * size_t(r.height));
    for (int row = r.y; row < r.y + r.height; ++row)
        for (int col = r.x; col < r.x + r.width; ++col) {
            rec.present.push_back(grid.tile(col, row) ? 1 : 0);
            rec.fills.push_back(uint64_t(grid.fillValue(col, row)));
        }
    return rec;
}

// The recorded tile structure back: a tile that was absent becomes its
// fill value again (its pixels are that value once restored), one that was
// present exists again.
template <class T>
void reapplyCells(TTile<T>& grid, const TTileCellRecord& rec)
{
    using Pixel = typename TTile<T>::Pixel;
    if (rec.isEmpty())
        return;
    size_t k = 0;
    for (int row = rec.cells.y; row < rec.cells.y + rec.cells.height; ++row)
        for (int col = rec.cells.x; col < rec.cells.x + rec.cells.width; ++col, ++k) {
            if (col >= grid.cols || row >= grid.rows)
                continue;
            if (!rec.present[k])
                grid.setTileUniform(col, row, Pixel(rec.fills[k]));
            else if (!grid.tile(col, row))
                (void)grid.getOrCreateTileChecked(col, row);
        }
}

// Everything of the image outside keep (image coordinates) cleared.
template <class T>
void clearOutside(TTile<T>& im, const TRect& keep)
{
    const TRect all(im.width, im.height);
    const TRect in = intersectRects(keep, all);
    if (in.isNull()) {
        (void)fillRect(im, 0, 0, im.width, im.height, 0);
        return;
    }
    (void)fillRect(im, 0, 0, im.width, in.y, 0);
    (void)fillRect(im, 0, in.bottom(), im.width, im.height - in.bottom(), 0);
    (void)fillRect(im, 0, in.y, in.x, in.height, 0);
    (void)fillRect(im, in.right(), in.y, im.width - in.right(), in.height, 0);
}

// The selection's rectangle source blended into the grid at (x, y) by op;
// blend is the blend for the grid's depth, Param its parameters.
template <class Param, class Grid, class Blend>
void blendSelection(Grid& g, TBlendOp op, int x, int y, const CImageTile8& sel, const TRect& source,
                    Blend blend)
{
    Param p;
    p.op = op;
    (void)blend(p, g, x, y, sel, source, nullptr);
}

// ---- Keeping the selected part of a floating image (op 51 for colour,
// 57 for values and masks), the selection's rectangle source at (0, 0).

void keepBySelection(CImageTile64& f, const CImageTile8& sel, const TRect& source)
{
    blendSelection<TBlendParam64>(f, kBlendEraseOutside, 0, 0, sel, source, &blendTile8ToTile64Rect);
}
void keepBySelection(CImageTile32& f, const CImageTile8& sel, const TRect& source)
{
    blendSelection<TBlendParam32>(f, kBlendEraseOutside, 0, 0, sel, source, &blendTile8ToTile32Rect);
}
void keepBySelection(CImageTile8& f, const CImageTile8& sel, const TRect& source)
{
    blendSelection<TBlendParam8>(f, kBlendIntersect, 0, 0, sel, source, &blendTile8ToTile8Rect);
}
void keepBySelection(CImageTile1& f, const CImageTile8& sel, const TRect& source)
{
    blendSelection<TBlendParam1>(f, kBlendIntersect, 0, 0, sel, source, &blendTile8ToTile1Rect);
}
void keepBySelection(CImageTile16& f, const CImageTile8& sel, const TRect& source)
{
    blendSelection<TBlendParam16>(f, kBlendIntersect, 0, 0, sel, source, &blendTile8ToTile16Rect);
}

// ---- Erasing the selected part from a layer grid (op 50 for colour, 7
// for values), the selection's rectangle source at k.

void cutBySelection(CImageTile64& g, const CImageTile8& sel, const TRect& source, const TRect& k)
{
    blendSelection<TBlendParam64>(g, kBlendErase, k.x, k.y, sel, source, &blendTile8ToTile64Rect);
}
void cutBySelection(CImageTile32& g, const CImageTile8& sel, const TRect& source, const TRect& k)
{
    blendSelection<TBlendParam32>(g, kBlendErase, k.x, k.y, sel, source, &blendTile8ToTile32Rect);
}
void cutBySelection(CImageTile8& g, const CImageTile8& sel, const TRect& source, const TRect& k)
{
    blendSelection<TBlendParam8>(g, kBlendSub, k.x, k.y, sel, source, &blendTile8ToTile8Rect);
}
void cutBySelection(CImageTile1& g, const CImageTile8& sel, const TRect& source, const TRect& k)
{
    blendSelection<TBlendParam1>(g, kBlendSub, k.x, k.y, sel, source, &blendTile8ToTile1Rect);
}

// What a capture keeps and cuts by.
struct TCaptureContext {
    CMangaDoc* document = nullptr;
    const CImageTile8* selection = nullptr; // null: no selection content
    TRect source;                           // the source rectangle, canvas pixels
    TRect canvas;                           // (0, 0, width, height)
};

// The source rectangle in a layer's (or mask's) own coordinates.
TRect inLayer(const TRect& source, int offsetX, int offsetY)
{
    return TRect(source, -offsetX, -offsetY);
}

// The floating image keeps what is selected: with a selection its
// coverage, for a pen layer (rectangle) all of it; in both cases nothing
// outside the canvas, which no selection reaches.
template <class T>
void keepSelected(TTile<T>& floating, const TCaptureContext& cx, bool rectangle)
{
    if (!cx.selection && !rectangle)
        return;
    if (!rectangle)
        keepBySelection(floating, *cx.selection, cx.source);
    clearOutside(floating, TRect(cx.canvas, -cx.source.x, -cx.source.y));
}

template <class T>
bool captureGrid(const TTile<T>& grid, const TRect& k, const TCaptureContext& cx, bool rectangle,
                 TTile<T>*& saved, TTile<T>*& floating, CMipmap<T>*& mip, TTileCellRecord& cells)
{
    {
        CTransformCaptureProfileScope p(kSlotCopies);
        saved = copyRectOut(grid, k);
        floating = saved ? copyOf(*saved) : nullptr;
        if (!floating)
            return false;
        cells = recordCells(grid, k);
    }
    {
        CTransformCaptureProfileScope p(kSlotKeep);
        keepSelected(*floating, cx, rectangle);
    }
    CTransformCaptureProfileScope p(kSlotPyramids);
    mip = pyramidOver(floating);
    return mip != nullptr;
}

// Erases from grid what the floating copy took: the selection's coverage
// over k, or all of k (for a pen layer only what lies on the canvas).
template <class T>
void transformCaptureCutGrid(TTile<T>& grid, const TRect& k, const TCaptureContext& cx, bool rectangle,
             int offsetX, int offsetY)
{
    if (cx.selection && !rectangle) {
        cutBySelection(grid, *cx.selection, cx.source, k);
        return;
    }
    TRect r = k;
    if (rectangle)
        r = intersectRects(k, inLayer(cx.canvas, offsetX, offsetY));
    if (!r.isNull())
        (void)fillRect(grid, r.x, r.y, r.width, r.height, 0);
}

// A private copy of a folder member: its kind, id, pixel grids and mask.
// Null when memory runs out (the caller owns the result).
CMangaLayer* copyMember(const CMangaLayer& c)
{
    std::unique_ptr<CMangaLayer> copy(new (std::nothrow) CMangaLayer());
    if (!copy)
        return nullptr;
    copy->setType(c.type());
    copy->setId(c.id());
    auto take = [](auto& to, const auto& from) {
        to = from;
        return to.width == from.width && to.height == from.height;
    };
    bool ok = true;
    if (c.is64bpp())
        ok = take(copy->grid64, c.grid64) && ok;
    if (c.isColor32())
        ok = take(copy->grid32, c.grid32) && ok;
    ok = take(copy->grid8, c.grid8) && ok;
    ok = take(copy->grid1, c.grid1) && ok;
    if (const CLayerMask* mask = c.mask()) {
        CLayerMask* m = copy->createMask(0);
        ok = m && take(m->image, mask->image) && ok;
        if (m)
            m->setOffset(mask->offsetX(), mask->offsetY());
    }
    return ok ? copy.release() : nullptr;
}

// The layers a folder's capture covers: its contents and the folder.
void folderSpan(const CMangaDoc& doc, int index, int& first, int& last)
{
    if (!doc.folderRange(index, first, last))
        first = last = index;
}

bool captureFolder(CMangaDoc& doc, int index, const TRect& k, const TCaptureContext& cx,
                   TTransformTarget& t)
{
    t.saved32 = newImage<CImage32>(k.width, k.height);
    t.floating32 = newImage<CImage32>(k.width, k.height);
    if (!t.saved32 || !t.floating32)
        return false;
    {
        CTransformCaptureProfileScope p(kSlotFolder);
        CImageTile32 solo;
        renderLayerSolo(index, solo, nullptr, doc, nullptr);
        TBlendParam32 param;
        param.op = kBlendOr;
        (void)blit(*t.floating32, param, 0, 0, solo, cx.source.x, cx.source.y, k.width, k.height);
    }
    {
        CTransformCaptureProfileScope p(kSlotKeep);
        keepSelected(*t.floating32, cx, false);
    }
    {
        CTransformCaptureProfileScope p(kSlotPyramids);
        t.mip32 = pyramidOver(t.floating32);
        if (!t.mip32)
            return false;
    }
    CTransformCaptureProfileScope p(kSlotCopies);
    int first = 0, last = 0;
    folderSpan(doc, index, first, last);
    for (int j = first; j <= last; ++j) {
        const CMangaLayer* c = doc.layerAt(j);
        if (!c)
            continue;
        CMangaLayer* copy = copyMember(*c);
        if (!copy)
            return false;
        t.layerCopies.push_back(copy);
    }
    return true;
}

// The target's saved pixels, floating copy and its levels at a grid's depth.
template <class TTarget, class TGrid>
auto& savedLike(TTarget& t, const TGrid&)
{
    return pickEditedDepth<TPlainImageOf<TGrid>>(t.saved1, t.saved8, t.saved32, t.saved64);
}

template <class TTarget, class TGrid>
auto& floatingLike(TTarget& t, const TGrid&)
{
    return pickEditedDepth<TPlainImageOf<TGrid>>(t.floating1, t.floating8, t.floating32,
                                                 t.floating64);
}

template <class TTarget, class TGrid>
auto& mipLike(TTarget& t, const TGrid&)
{
    return pickEditedDepth<TPlainImageOf<TGrid>>(t.mip1, t.mip8, t.mip32, t.mip64);
}

// The pixels and mask of one layer as its edit targets say; a folder (only
// with a document) captures its rendering and copies of its range.
bool captureOf(CMangaDoc* doc, int index, const CMangaLayer& layer, const TCaptureContext& cx,
               TTransformTarget& t)
{
    bool image = false, mask = false;
    layer.editTargets(image, mask);
    const TRect k = inLayer(cx.source, layer.offsetX(), layer.offsetY());
    t.layerIndex = index;
    if (image) {
        bool ok = true;
        if (layer.isFolder()) {
            ok = doc && captureFolder(*doc, index, k, cx, t);
        } else {
            // 16-bit layers: only their mask moves.
            visitPaintedGrid(layer, [&](const auto& grid) {
                ok = captureGrid(grid, k, cx, layer.isPen(), savedLike(t, grid),
                                 floatingLike(t, grid), mipLike(t, grid), t.imageCells);
            });
        }
        if (!ok)
            return false;
    }
    if (mask && layer.hasMask()) {
        const CLayerMask& m = *layer.mask();
        const TRect km = inLayer(cx.source, m.offsetX(), m.offsetY());
        return captureGrid(m.image, km, cx, false, t.savedMask, t.floatingMask, t.mipMask,
                           t.maskCells);
    }
    return true;
}

bool transformCaptureCaptureLayer(CMangaDoc& doc, int index, const TCaptureContext& cx, TTransformTarget& t)
{
    return captureOf(&doc, index, *doc.layerAt(index), cx, t);
}

// The captured grid's caches over k, and the document's copies of it when
// it is the current layer.
void refreshRect(CMangaDoc& doc, CMangaLayer& layer, const TRect& k)
{
    CTransformCaptureProfileScope p(kSlotCaches);
    const TRect r = intersectRects(k, TRect(layer.width(), layer.height()));
    if (r.isNull())
        return;
    updateLayerCachesRect(layer, r);
    syncPreEditCopies(doc, &layer, &r);
}

void cutFolderMember(CMangaDoc& doc, CMangaLayer& c, const TCaptureContext& cx)
{
    const TRect k = inLayer(cx.source, c.offsetX(), c.offsetY());
    {
        CTransformCaptureProfileScope p(kSlotCut);
        // Pen, text, vector and 16-bit members stay.
        if (!visitEditedGrid(c, [&](auto& grid) {
                transformCaptureCutGrid(grid, k, cx, false, c.offsetX(), c.offsetY());
            }))
            return;
    }
    refreshRect(doc, c, k);
}

void cutLayer(CMangaDoc& doc, const TTransformTarget& t, const TCaptureContext& cx)
{
    CMangaLayer& layer = *doc.layerAt(t.layerIndex);
    bool image = false, mask = false;
    layer.editTargets(image, mask);
    if (!image)
        return; // masks are never cut
    const int ox = layer.offsetX(), oy = layer.offsetY();
    const TRect k = inLayer(cx.source, ox, oy);
    {
        CTransformCaptureProfileScope p(kSlotCut);
        if (layer.isFolder()) {
            int first = 0, last = 0;
            folderSpan(doc, t.layerIndex, first, last);
            for (int j = first; j <= last; ++j)
                if (CMangaLayer* c = doc.layerAt(j))
                    if (j != t.layerIndex)
                        cutFolderMember(doc, *c, cx);
            return;
        }
        if (!visitPaintedGrid(layer,
                              [&](auto& grid) { transformCaptureCutGrid(grid, k, cx, layer.isPen(), ox, oy); }))
            return;
    }
    refreshRect(doc, layer, k);
}

// The saved pixels pasted back at k (op 0), then the tile structure.
template <class T>
bool putBack(TTile<T>& grid, const TTile<T>* saved, const TRect& k, const TTileCellRecord& cells)
{
    if (!saved)
        return false;
    (void)paste(grid, k.x, k.y, *saved);
    reapplyCells(grid, cells);
    return true;
}

void restoreFolder(CMangaDoc& doc, const TTransformTarget& t)
{
    for (const CMangaLayer* copy : t.layerCopies) {
        for (int s = 0; s < doc.layerCount(); ++s) {
            CMangaLayer* layer = doc.layerAt(s);
            if (!layer || layer->id() != copy->id())
                continue;
            if (!visitEditedGrid(*layer, [copy](auto& grid) { grid = sameDepthGrid(*copy, grid); }))
                continue;
            updateLayerCaches(*layer);
            syncPreEditCopies(doc, layer, nullptr);
        }
    }
}

void restoreTarget(CMangaDoc& doc, const TTransformTarget& t, const TRect& source)
{
    CMangaLayer* layer = doc.layerAt(t.layerIndex);
    if (!layer)
        return;
    bool image = false, mask = false;
    layer->editTargets(image, mask);
    if (image) {
        const TRect k = inLayer(source, layer->offsetX(), layer->offsetY());
        bool wrote = false;
        if (layer->isFolder())
            restoreFolder(doc, t);
        else
            visitPaintedGrid(*layer, [&](auto& grid) {
                wrote = putBack(grid, savedLike(t, grid), k, t.imageCells);
            });
        if (wrote)
            refreshRect(doc, *layer, k);
    }
    if (mask && layer->hasMask() && t.savedMask) {
        CLayerMask& m = *layer->mask();
        const TRect km = inLayer(source, m.offsetX(), m.offsetY());
        (void)putBack(m.image, t.savedMask, km, t.maskCells);
        const TRect r = intersectRects(km, TRect(m.width(), m.height()));
        if (!r.isNull())
            m.updateLevelsRect(r);
    }
}

// The area the capture or restore changed, on the view and in the view
// cache.
void invalidateSource(CCanvasView* view, CMangaDoc& doc, const TRect& source)
{
    if (source.width <= 0 || source.height <= 0)
        return;
    if (view)
        view->invalidateRect(source);
    else if (CViewCache* cache = doc.viewCache())
        cache->invalidateRegion(source.x, source.y, source.width, source.height);
}

} // namespace

bool captureFolderMember(CMangaDoc& doc, int index, const CMangaLayer& copy, const TRect& source,
                         TTransformTarget& t)
{
    if (copy.isFolder() || copy.isPen())
        return false;
    TCaptureContext cx;
    cx.document = &doc;
    cx.canvas = TRect(doc.width(), doc.height());
    cx.source = source;
    const CMangaSelect* selection = doc.currentSelection();
    if (selection && selection->mask.hasContent())
        cx.selection = &selection->mask;
    return captureOf(nullptr, index, copy, cx, t);
}

CMangaDoc* CTransformState::document() const
{
    return view ? view->document() : nullptr;
}

bool CTransformState::capture(bool cut)
{
    CMangaDoc* doc = document();
    // A capture over targets still held would lose the pixels they saved.
    if (!doc || isActive() || !targets.empty())
        return false;
    CEditLock exclusive(view);
    resetGeometry(cut);

    TCaptureContext cx;
    cx.document = doc;
    cx.canvas = TRect(doc->width(), doc->height());
    {
        CTransformCaptureProfileScope p(kSlotBounds);
        sourceRect = doc->selectionBounds(true);
    }
    cx.source = sourceRect;
    const CMangaSelect* selection = doc->currentSelection();
    if (selection && selection->mask.hasContent())
        cx.selection = &selection->mask;

    std::vector<TTransformTarget> captured;
    for (int i = 0; i < doc->layerCount(); ++i) {
        const CMangaLayer* layer = doc->layerAt(i);
        if (!layer || !doc->isLayerFlagged(i) || doc->isInSelectedFolder(i)
            || !layer->isRasterFolderOrPen())
            continue;
        captured.emplace_back();
        if (!transformCaptureCaptureLayer(*doc, i, cx, captured.back()))
            return false; // nothing was cut yet; the copies are freed
    }
    if (cut) {
        for (const TTransformTarget& t : captured)
            cutLayer(*doc, t, cx);
        invalidateSource(view, *doc, sourceRect);
    }
    targets = std::move(captured);
    return true;
}

bool CTransformState::beginTransform()
{
    if (!capture(true))
        return false;
    active.store(true, std::memory_order_release);
    return true;
}

bool CTransformState::beginFreeTransform()
{
    if (!capture(true))
        return false;
    mode = kModeFree;
    computeCorners();
    active.store(true, std::memory_order_release);
    return true;
}

bool CTransformState::beginMeshTransform()
{
    if (!capture(true))
        return false;
    mode = kModeMesh;
    computeMesh();
    active.store(true, std::memory_order_release);
    return true;
}

bool CTransformState::beginFlagged(bool cut)
{
    if (!capture(cut))
        return false;
    moving = true;
    active.store(true, std::memory_order_release);
    return true;
}

void CTransformState::restore()
{
    CMangaDoc* doc = document();
    if (!doc || targets.empty())
        return;
    CEditLock exclusive(view);
    for (const TTransformTarget& t : targets)
        restoreTarget(*doc, t, sourceRect);
    invalidateSource(view, *doc, sourceRect);
}

void CTransformState::releaseTargets()
{
    // Renders that start from now on skip the preview; the lock waits for
    // those still reading the targets.
    active.store(false, std::memory_order_release);
    if (!targets.empty()) {
        CEditLock exclusive(view);
        std::vector<TTransformTarget> gone;
        gone.swap(targets);
    }
    moving = false;
}

} // namespace vemo
