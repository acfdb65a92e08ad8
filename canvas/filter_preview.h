// The running filter preview of one canvas view: while a filter dialog is
// open, private copies of the previewed layers, taken from the reduced level
// the view shows, which the filter changes and the view compositor draws in
// place of the layers. The layers themselves are never touched.
//
// Preview level: from the view's zoom, the mipmap level the display
// composes at (TMipLevel): level 0 above zoom 0.5, else the level k with
// zoom in (2^-(k+1), 2^-k]; scale = 2^-level. A zoom below every level
// previews at full size.
//
// A copy has the full size of the level it comes from but holds pixels only
// in the previewed region: the visible rectangle in level pixels, relative
// to the grid copied, one tile wider and taller, grown by the margin. Every
// caller passes a margin of 32, and every change of a dialog value begins
// again, so a filter always starts from fresh copies.
//
// Threads: the dialogs, the filter commands and the repaint use it on the
// GUI thread; the controller's restart while panning runs on the pen
// thread. begin, end and clear replace the entries under the exclusive side
// of the view's document lock, which a repaint holds shared; active is
// atomic. The filters write into the copies on the GUI thread, between
// repaints.
#pragma once

#include "core/rect.h"
#include "filter/filter_scope.h"
#include "image/image1.h"
#include "image/image16.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"
#include "image/tile_image.h"

#include <atomic>
#include <vector>

namespace vemo {

class CCanvasView;
class CMangaDoc;
class CMangaLayer;

// The copies of one previewed layer. The pointers are owned by the entry
// and freed by the preview's clear; null means no copy of that kind.
struct TFilterPreviewEntry {
    int layerIndex = -1; // may be -1, or outside the stack
    CImageTile64* image64 = nullptr;
    CImageTile32* image32 = nullptr;
    // 8-bit layers, and 1-bit layers previewed at a reduced level (whose
    // levels are 8-bit).
    CImageTile8* image8 = nullptr;
    CImageTile1* image1 = nullptr;       // 1-bit layers at level 0
    CImageTile16* imageMask = nullptr;   // the mask's level, when the mask is edited

    TFilterPreviewEntry() = default;
    explicit TFilterPreviewEntry(int index) : layerIndex(index) {}
    ~TFilterPreviewEntry() { release(); }
    TFilterPreviewEntry(const TFilterPreviewEntry&) = delete;
    TFilterPreviewEntry& operator=(const TFilterPreviewEntry&) = delete;
    TFilterPreviewEntry(TFilterPreviewEntry&& other) noexcept;
    TFilterPreviewEntry& operator=(TFilterPreviewEntry&& other) noexcept;

    void release();
};

class CFilterPreview {
public:
    // The owning view (not owned; may be null: such a preview has no
    // document and copies nothing). Empty, inactive, scale 1.
    explicit CFilterPreview(CCanvasView* view);
    ~CFilterPreview() = default;
    CFilterPreview(const CFilterPreview&) = delete;
    CFilterPreview& operator=(const CFilterPreview&) = delete;

    // ---- The record, read by the compositor and the filters

    CCanvasView* view = nullptr; // not owned
    // The current selection's mask at the preview level (the mask itself at
    // level 0); the selection's, not owned. Null before the first region.
    const CImageTile8* selectionLevel = nullptr;
    // The offset of the layer (or mask) of the last region, times the
    // scale, truncated.
    int offsetX = 0;
    int offsetY = 0;
    // The preview level's size relative to the document; filters with a
    // distance multiply it in below 1.
    double scale = 1.0;
    std::atomic<bool> active{false};
    std::vector<TFilterPreviewEntry> entries; // in the order begin was given

    // ---- Operations

    bool isActive() const { return active.load(std::memory_order_acquire); }
    // Starts or restarts the preview: active, the level chosen, the old
    // copies freed, then one entry per index in order. A raster layer whose
    // pixels are edited gets a copy of its level (16-bit layers none); a
    // layer whose mask is edited, of any kind, a copy of the mask's level.
    // False when a copy could not be made (that copy is missing, the rest
    // complete).
    bool begin(const std::vector<int>& indices, int margin);
    // begin with the current layer alone, or -1 when there are no layers.
    bool beginCurrentLayer(int margin);
    // Inactive, then clear.
    void end();
    // Every copy freed, the entry list emptied.
    void clear();

    int count() const { return int(entries.size()); }
    // -1 outside 0 .. count - 1.
    int layerIndexAt(int i) const;
    // The first entry of that layer, -1 when none.
    int findEntry(int layerIndex) const;
    // Null outside the entries; the preview keeps ownership.
    TFilterPreviewEntry* entryAt(int i);
    const TFilterPreviewEntry* entryAt(int i) const;
    void offsets(int& x, int& y) const
    {
        x = offsetX;
        y = offsetY;
    }

    // The region of the layer's preview level to work on, in that level's
    // pixels relative to the grid: kind 0 the edit target's grid, 1 the
    // pixel grid, 2 the mask (the pixel grid without one). Sets
    // selectionLevel, offsetX, offsetY and scale.
    TRect previewRegion(const CMangaLayer& layer, int kind);
    // The same for the current layer (its mask's offset when the mask is
    // edited), without side effects; the visible rectangle is first cut to
    // the selection's tile bounds when the selection has a tile. Null
    // without a view, document or current layer.
    TRect selectionRegion() const;
    // What the view hands a filter for the copies of a layer: a reset scope
    // with the preview's selection level as mask while the current
    // selection limits anything, the layer's region (kind 0) as work
    // rectangle and the preview offsets.
    void setupScope(const CMangaLayer& layer, TFilterScope& scope);

private:
    int m_level = 0;

    CMangaDoc* document() const;
    double zoom() const; // 1 without a view
    // Level and scale from the view's zoom.
    void chooseLevel();
    // The visible canvas rectangle; null without a view.
    TRect visibleRect() const;
};

} // namespace vemo
