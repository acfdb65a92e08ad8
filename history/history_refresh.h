// The refresh commands that undo and redo run after putting pixels back, and
// the layer and document upkeep they rely on.
//
// A refresh brings everything derived from a layer's pixels up to date: the
// reduced levels of the layer's kind, its edge effect, its mask's levels,
// its bounds; the document's merged picture, its pre-edit copies of the
// current layer (a stroke composes over those, so they must follow an undo)
// and its view cache; then it marks the document modified and the layer
// changed, and asks the view, when there is one, to redraw. A null view is
// accepted everywhere.
#pragma once

#include "core/rect.h"
#include "history/history_view.h"
#include "image/mipmap.h"

namespace vemo {

class CMangaDoc;
class CMangaLayer;

// The layer's derived data rebuilt wholly from its pixels: the levels of its
// kind, the edge effect, the mask's levels, the bounds.
void updateLayerCaches(CMangaLayer& layer);
// The same with every level of its kind compacted, as compactLevels over the
// whole grid after it would, in the same pass.
void updateLayerCachesCompacted(CMangaLayer& layer);
// The same for a 32-bit layer whose levels were fed while its grid was
// written (any other feed, or layer, rebuilds whole).
void updateLayerCachesCompacted(CMangaLayer& layer, CMipmap32::CLevelFeed& feed);
// The same over a rectangle of the layer's grid.
void updateLayerCachesRect(CMangaLayer& layer, const TRect& rect);

// Caches and thumbnail of the layer rebuilt; with rebuild the document's
// merged picture and pre-edit copies too; the whole view invalidated; the
// document modified and the layer changed.
void refreshLayer(CHistoryView* view, CMangaLayer* layer, bool rebuild);
void refreshLayerRebuild(CHistoryView* view, CMangaLayer* layer);
// The layer's caches in the rectangle (layer pixels), the document's caches
// there, the view there moved by the layer's offset; document modified,
// layer changed.
void refreshLayerRect(CHistoryView* view, CMangaLayer* layer, int x, int y, int width, int height);
void refreshLayerRectR(CHistoryView* view, CMangaLayer* layer, const TRect& rect);
// For a layer with a mask: the mask's levels in the rectangle (mask pixels),
// the view there moved by the mask's offset, document modified, layer
// changed, the document recomposed there. Nothing without a mask.
void refreshMaskRect(CHistoryView* view, CMangaLayer* layer, int x, int y, int width, int height);
void refreshMaskRectR(CHistoryView* view, CMangaLayer* layer, const TRect& rect);
void refreshMask(CHistoryView* view, CMangaLayer* layer);

// The layer, and every folder holding it, marked changed: an undo or redo
// that puts anything of a layer back (pixels, mask, properties) calls it, for
// the fast save copies the stored chunks of every layer nothing marked. The
// document (null for a layer of none) is not marked modified here.
void markLayerRestored(CMangaDoc* document, CMangaLayer* layer);

// The document's copies of the current layer's pixels (what a stroke
// composes over) brought up to date over a rectangle of that layer's grid,
// or wholly for null; nothing when layer is not the current one.
void syncPreEditCopies(CMangaDoc& document, const CMangaLayer* layer, const TRect* rect);
// Every layer's saved tiles emptied (the untouched pixels an operation in
// progress keeps; none is in progress once an undo ran).
void clearEffectCopies(CMangaDoc& document);

} // namespace vemo
