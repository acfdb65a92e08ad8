// One layer of a document: its property block, one pixel grid per depth with
// a second grid per depth for the untouched tiles of a running operation, the
// reduced levels of each grid, thumbnails, histograms, change tracking, and
// the sub-objects that carry the content of the other kinds (mask, edge
// effect, materials, vector objects, pen strokes, text).
//
// All five pixel grids exist in every layer and share the canvas size given
// to setCanvasSize; only the grid of the layer's kind carries content, the
// others stay empty (every tile absent with fill value 0). The kinds table in
// layer_property.h says which grid that is.
//
// The document owns its layers and hands each one a pointer back to itself
// (owner), which the layer never frees. A layer is used from one thread at a
// time; nothing here locks. Whoever changes pixels brings the reduced levels
// up to date explicitly (updateCacheArea over the changed rectangle, or
// updateCache): nothing marks them stale.
#pragma once

#include "_manga/layer_effect.h"
#include "_manga/layer_mask.h"
#include "_manga/layer_materials.h"
#include "_manga/layer_property.h"
#include "_manga/layer_text_vector.h"
#include "_manga/pen_layer_strokes.h"
#include "blend/blend_op.h"
#include "core/progress.h"
#include "core/rect.h"
#include "draw/tone_patterns.h"
#include "image/dirty_grid.h"
#include "image/image16.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"
#include "image/mipmap.h"
#include "image/tile_grid_ref.h"
#include "image/tile_image.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace vemo {

class CMangaDoc;

// The grids that keep a layer's tiles as they were before an operation that
// can still be cancelled, or that needs the untouched pixels, began. Empty
// outside such an operation.
struct TLayerSavedTiles {
    CImageTile64 grid64;
    CImageTile32 grid32;
    CImageTile16 grid16;
    CImageTile8 grid8;
    CImageTile1 grid1;
};

// The layer pyramids reduced pixel by pixel (rebuild, updatePixels): the
// 16-bit one, and the 1-bit one whose first level takes the 2 by 2
// coverage. The others go by cells (rebuildFull, updateRect).
template <class TImage>
constexpr bool kLevelsByPixel = std::is_same_v<TImage, CImage16> || std::is_same_v<TImage, CImage1>;

// A rectangle of a pyramid brought up to date, the way its depth keeps it.
template <class TImage>
void updateLevelsOf(CMipmap<TImage>& levels, int x, int y, int w, int h)
{
    if constexpr (kLevelsByPixel<TImage>)
        levels.updatePixels(x, y, w, h);
    else
        levels.updateRect(x, y, w, h);
}

class CMangaLayer {
public:
    static constexpr int kLevelSlots = 16; // compositor scratch, one per reduced level

    CMangaLayer();
    // Removes the mask first (handing its stream id over), then frees the rest.
    ~CMangaLayer();
    CMangaLayer(const CMangaLayer&) = delete;
    CMangaLayer& operator=(const CMangaLayer&) = delete;

    // ---- Lifecycle

    // Sets the owner, gives every grid the size, sets the kind and renders
    // the thumbnails (updateThumbnail).
    void initAs(int type, int width, int height, CMangaDoc* document);
    // Sets the owner and gives every grid the size.
    void setOwnerAndSize(int width, int height, CMangaDoc* document);
    void setOwner(CMangaDoc* document) { m_owner = document; }

    // ---- Where the grid lies (layer_geometry.cpp)

    // The content of the layer and of its mask, each where editTargets says,
    // moved by (dx, dy) and their grids re-fitted: offset on multiples of 128
    // and not positive, the grid covering canvas and content. A text layer
    // moves its text position, a pen layer its strokes (always); 16-bit
    // pixels stay where they are.
    void fitExtent(int dx, int dy);
    // fitExtent(0, 0) and a cache rebuild, unless the layer already lies at
    // the origin with exactly that size.
    void fitToCanvas(int w, int h);
    // The canvas size taken as it is: extras, levels and saved tiles resized,
    // the caches and the mask's levels rebuilt.
    void adoptCanvasSize(int w, int h);
    // Every object of the vector list, or only the selected ones, scaled by
    // its own rule (keepAspect handed on), then the caches rebuilt.
    void scaleVectorObjects(double sx, double sy, bool selectedOnly, bool keepAspect);
    // Everything but pixels, mask and materials (see manga_layer.cpp).
    void copyProperties(const CMangaLayer& source, CMangaDoc* document);
    // A full, independent copy of source (pixels, levels, mask, materials);
    // the histograms are computed afresh.
    void copyFrom(const CMangaLayer& source, CMangaDoc* document);

    // False when there is no mask. Otherwise a stream id the mask carries is
    // handed to the finalised stream, the mask is destroyed and the edit
    // target goes back to the layer.
    bool removeMask();
    // Inserts the finalised stream id (then forgets it), the mask's stream id
    // and the layer's, each only when set.
    void collectStreamIds(std::set<int64_t>& ids);

    // The layer's mask, made when there is none: the layer's width by height,
    // all zero, levels sized; the edit target becomes `target` when the mask
    // is enabled. An existing mask is returned as it is and the edit target
    // is not touched. The layer owns the mask.
    CLayerMask* createMask(int target);
    CLayerMask* createMaskForEdit() { return createMask(1); }

    // ---- Grid sizing and level upkeep (layer_grid.cpp)

    // The canvas size, then every pixel grid and its levels, the saved tiles,
    // the dirty cells, the materials and the edge effect: all sized, all
    // empty. The mask is not touched.
    void setCanvasSize(int w, int h);
    // setCanvasSize for grids already given that size by their owner (a
    // resize that makes them all before it changes anything): every grid's
    // levels, then adoptCanvasSize.
    void adoptCanvasGrids(int w, int h);
    void resizeGrids(int w, int h);
    void resizeSavedTiles();
    void resizeExtras(int w, int h);
    // Re-sizes (and empties) the levels of the kind's pyramid from its grid.
    void resizeLevelsOfKind();
    // 8-bit layers only: stores the screen (lines at least 5) and builds or
    // clears the tone patterns; with rebuild, grid1 takes grid8's size to
    // receive the screened preview. Other kinds: nothing at all.
    void setHalftone(int type, int lines, bool rebuild);
    void rebuildHalftone() { setHalftone(m_property.halftoneType, m_property.halftoneLine, true); }
    void releaseGrid64();
    void releaseGrid(int kind);
    // After a kind conversion: the grids of the other kinds lose their tiles.
    void releaseOtherGrids();
    void clearSavedTiles();
    // Folds uniform tiles of the kind's grid into fill values.
    void compactTiles();
    // The kind's levels over a rectangle of the grid, then the edge effect:
    // the level part of updateCacheArea without its compaction, and unlike
    // it also the levels of text layers. Kept for the callers that refresh
    // their other caches themselves.
    void updateLevelsXYWH(int x, int y, int w, int h);
    void updateLevelsRect(const TRect& r) { updateLevelsXYWH(r.x, r.y, r.width, r.height); }
    // The edge-effect output over a rectangle of the layer grid, or the whole
    // layer for null. Nothing while the effect is off.
    void updateEffect(const TRect* rect);

    // ---- Caches: levels, thumbnails, histograms, bounds (layer_cache.cpp)
    //
    // Derived from the pixels and never stored. Whoever changes pixels ends
    // with updateCacheArea over the changed rectangle or with updateCache.

    // Every reduced level of the kind's pyramid rebuilt from its grid and
    // compacted (a vector layer first redraws its objects, text layers get
    // their ten levels too), then the edge effect, an 8-bit layer's halftone
    // preview, contentBounds and, withThumbnail, the thumbnails. Folders and
    // adjustment layers only get the last steps.
    void updateCache(bool withThumbnail);
    // What the commands call after a change of a whole layer.
    void updateCacheAndThumbnail() { updateCache(true); }
    // The same inside a rectangle of the grid: the cells of every level
    // under it reduced again and compacted. A vector layer redraws all its
    // objects; a text layer's levels are left alone (renderText and
    // updateCache rebuild them).
    void updateCacheArea(int x, int y, int w, int h, bool withThumbnail);
    void updateCacheRect(const TRect& r) { updateCacheArea(r.x, r.y, r.width, r.height, true); }
    void updateCacheXYWH(int x, int y, int w, int h) { updateCacheArea(x, y, w, h, true); }
    void updateCacheRectFlag(const TRect& r, bool withThumbnail)
    {
        updateCacheArea(r.x, r.y, r.width, r.height, withThumbnail);
    }
    // Empties the reduced levels of what is edited: the kind's levels, the
    // edge-effect images and the thumbnails (an 8-bit layer's halftone
    // preview is rebuilt), or, while the mask is edited, the mask's levels
    // and preview.
    void clearLevels();

    // Renders the layer into the four images, each resized to the largest
    // rectangle of the source's aspect inside the owner's thumbnail box; only
    // the image of the kind gets pixels, the others are cleared. The source
    // is the layer (its content bounds when the owner's canvas settings fit
    // thumbnails to content), averaged from the smallest level at most twice
    // the thumbnail size. Vector layers draw their objects at thumbnail
    // scale, so the picture is right before their grid is drawn.
    void renderThumbnail(CImage64& image64, CImage32& image32, CImage16& image16,
                         CImage8& image8) const;
    // renderThumbnail into the layer's own thumbnails.
    void updateThumbnail();
    void refreshThumbnail() { updateThumbnail(); }
    // All four thumbnails filled with 0; the sizes stay.
    void clearThumbnails();
    // The four histograms (combined, red, green, blue) from the first level
    // not larger than 1536 by 1536: 64- and 32-bit layers count the pixels
    // with alpha, 8-bit layers every value into histogram 0; other kinds all
    // zeros. Clears the stale flag.
    void updateHistogram();

    // The 32-bit grid (level 0) or one of its levels 1..10, or the same level
    // of the edge-effect image while the effect is on; null for any other
    // level. The layer keeps ownership.
    CImageTile32* colorLevel(int level);
    const CImageTile32* colorLevel(int level) const;
    // The 64-bit grid or one of its levels 1..10; null for any other level.
    CImageTile64* color64Level(int level);
    const CImageTile64* color64Level(int level) const;

    // Bytes the grid of the kind would take with every tile allocated; 0 for
    // folders, vector, text and adjustment layers.
    int64_t maxBytes() const;
    // Kilobytes held by the allocated tiles of that grid and its ten levels,
    // plus the materials.
    int64_t memoryUsageKB() const;
    // Whether the grid of the kind (1..5, and the 32-bit grid of a pen layer)
    // holds an allocated tile or a non-zero fill value.
    bool hasContent() const;
    // Whether such a tile of a raster layer (1..5) meets the rectangle
    // (layer coordinates).
    bool hasContentIn(const TRect& rect) const;
    // The content by whole tiles in grid coordinates: raster and pen layers
    // the tiles with content (null when none), a text layer its text
    // rectangle, other kinds (0, 0, width, height).
    TRect tileBounds() const;
    void updateContentBounds() { contentBounds = tileBounds(); }
    // The pixel-exact content in grid coordinates, kept in contentRectCache:
    // the non-zero pixels of the kind's grid (the 32-bit one of a pen
    // layer), a text layer's text rectangle, null for other kinds.
    void updateContentRect();
    TRect contentRect();
    // A 1-, 8- or 32-bit layer's pixels into a plain image, 1- and 8-bit ones
    // as black with their value as alpha: the content rectangle's part with
    // crop, else the whole grid. False, image untouched, for other kinds or
    // for no content to crop to.
    bool toImage32(CImage32& image, bool crop) const;

    // ---- Halftone preview of an 8-bit layer (layer_cache.cpp)
    //
    // grid1 of an 8-bit layer with a halftone type holds grid8 screened with
    // the tone patterns; its levels give the reduced display. Only 8-bit
    // layers are touched: the 1-bit grid of any other kind is its pixels.

    // Empties the preview and its levels, then screens every tile of grid8
    // that holds content (when a halftone type is set).
    void rebuildHalftonePreview();
    void updateHalftonePreview() { rebuildHalftonePreview(); }
    // Screens the tiles under the rectangle and brings the preview's levels
    // up to date there; nothing without a halftone type.
    void renderHalftoneRect(int x, int y, int w, int h);
    void renderHalftoneXYWH(int x, int y, int w, int h) { renderHalftoneRect(x, y, w, h); }
    void updateHalftoneRect(const TRect& r) { renderHalftoneRect(r.x, r.y, r.width, r.height); }

    // ---- Reduction to the smallest kind that holds the pixels (layer_reduce.cpp)

    // A 32-bit layer whose visible pixels share one colour becomes 1-bit
    // (all of them opaque) or 8-bit (their alphas), coloured by it; an 8-bit
    // layer holding only 0 and 255 becomes 1-bit. False, with nothing
    // changed, when the pixels need the wider kind or for any other kind.
    bool reduceKind();
    bool reduceColorLayer();
    bool reduceGrayLayer();

    // ---- Cut to a selection (layer_selection_clip.cpp)

    // The pixels outside the 8-bit selection (canvas coordinates) erased,
    // the caches and thumbnail rebuilt; 16-bit and non-raster layers, and
    // any layer under a selection that holds nothing, left untouched.
    void clipToSelection(const CImageTile<CImage8, 128>& selection);

    // ---- The saved tiles of a stroke (layer_saved_tiles.cpp)

    // The kind's grid and savedTiles trade every tile that savedTiles holds
    // content in (pixels or a non-zero fill); twice gives both back. A
    // multi-layer stroke's commit records the old pixels in between.
    void swapSavedTiles();
    // Every content tile of the kind's grid copied into savedTiles.
    void copyToSavedTiles();
    // A running liquify or erase-through touched some cell.
    bool hasDirtyRegions() const;

    // ---- Property accessors

    CMangaDoc* owner() const { return m_owner; }
    const TLayerProperty& property() const { return m_property; }
    void setProperty(const TLayerProperty& p) { m_property = p; }
    int id() const { return m_property.id; }
    void setId(int v) { m_property.id = v; }
    int parentId() const { return m_property.parentId; }
    void setParentId(int v) { m_property.parentId = v; }
    bool isTopLevel() const { return m_property.parentId == -1; }
    TLayerType type() const { return TLayerType(m_property.type); }
    void setType(int v) { m_property.type = v; }
    int blendMode() const { return m_property.blend; }
    void setBlendMode(int v) { m_property.blend = v; }
    bool isPassThrough() const { return m_property.blend == 0; }
    bool isLuminous() const { return m_property.lumi != 0; }
    void setLuminous(bool v) { m_property.lumi = v ? 1 : 0; }
    bool isVisible() const { return m_property.visible != 0; }
    void setVisible(bool v) { m_property.visible = v ? 1 : 0; }
    int opacity() const { return m_property.opacity; }
    void setOpacity(int v) { m_property.opacity = uint8_t(v); }
    int opacity16() const { return m_property.opacity * 257; }
    uint32_t color() const { return m_property.color; }
    void setColor(uint32_t v) { m_property.color = v; }
    bool isDraft() const { return m_property.draft != 0; }
    void setDraft(bool v) { m_property.draft = v ? 1 : 0; }
    bool isLocked() const { return m_property.locked != 0; }
    void setLocked(bool v) { m_property.locked = v ? 1 : 0; }
    bool isHiddenOrLocked() const { return !isVisible() || isLocked(); }
    bool isClipping() const { return m_property.clipping != 0; }
    void setClipping(bool v) { m_property.clipping = v ? 1 : 0; }
    bool isProtectAlpha() const { return m_property.protectAlpha != 0; }
    void setProtectAlpha(bool v) { m_property.protectAlpha = v ? 1 : 0; }
    const std::wstring& name() const { return m_property.name; }
    void setName(const std::wstring& v) { m_property.name = v; }
    int frameNum() const { return m_property.frameNum; }
    void setFrameNum(int v) { m_property.frameNum = v; }
    bool isFolderOpen() const { return m_property.folderOpen != 0; }
    void setFolderOpen(bool v) { m_property.folderOpen = v ? 1 : 0; }
    bool isMaskLinked() const { return m_property.maskLink != 0; }
    void setMaskLinked(bool v) { m_property.maskLink = v ? 1 : 0; }
    bool isMasking() const { return m_property.masking != 0; }
    void setMasking(bool v) { m_property.masking = v ? 1 : 0; }
    int maskingType() const { return m_property.maskingType; }
    void setMaskingType(int v) { m_property.maskingType = v; }
    // The clipping byte when set, else the masking byte.
    int isClippingOrMasking() const
    {
        return m_property.clipping ? m_property.clipping : m_property.masking;
    }
    int halftoneType() const { return m_property.halftoneType; }
    int halftoneLines() const { return m_property.halftoneLine; }
    bool antialias() const { return m_property.aa != 0; }
    void setAntialias(bool v) { m_property.aa = v ? 1 : 0; }
    int offsetX() const { return m_property.offsetX; }
    int offsetY() const { return m_property.offsetY; }
    void setOffset(int x, int y)
    {
        m_property.offsetX = x;
        m_property.offsetY = y;
    }
    bool isAtOrigin() const { return m_property.offsetX == 0 && m_property.offsetY == 0; }
    bool isTileAligned() const { return m_property.offsetX % 128 == 0 && m_property.offsetY % 128 == 0; }
    // -1 = none.
    int64_t streamId() const { return m_streamId; }
    void setStreamId(int64_t v) { m_streamId = v; }
    int64_t finalizedStream() const { return m_finalizedStream; }
    // Two spare values of the record, carried and copied; -1 at construction.
    int spareValue1() const { return m_spare[0]; }
    void setSpareValue1(int v) { m_spare[0] = v; }
    int spareValue2() const { return m_spare[1]; }
    void setSpareValue2(int v) { m_spare[1] = v; }

    // ---- Sub-objects

    CLayerMask* mask() const { return m_mask; } // owned by the layer; null when none
    bool hasMask() const { return m_mask != nullptr; }
    bool isMaskEnabled() const { return m_mask && m_mask->enabled; }
    CMaterialList& materials() { return m_materials; }
    const CMaterialList& materials() const { return m_materials; }
    CLayerEffect& effect() { return m_effect; }
    const CLayerEffect& effect() const { return m_effect; }
    bool hasEffect() const { return m_effect.type() != 0; }
    CVectorList& vectorObjects() { return m_vectorObjects; }
    const CVectorList& vectorObjects() const { return m_vectorObjects; }
    CPenLayerStrokes& penStrokes() { return m_penStrokes; }
    const CPenLayerStrokes& penStrokes() const { return m_penStrokes; }
    TTextLayerData& textData() { return m_textData; }
    const TTextLayerData& textData() const { return m_textData; }
    bool isPenRendering() const { return isPen() && m_penStrokes.isRendering(); }
    // The move tool's questions. Transformable: unlocked and something to
    // move: a folder, a text layer, a 16-bit layer, selected visible vector
    // objects other than comic pages, or pixels (pen strokes) in the grid of
    // the kind. Point objects: an unlocked vector layer with a selected
    // object placed by a point list, whose points the move tool can edit.
    bool isTransformable() const;
    bool hasSelectedPointObjects() const;

    // ---- Pen-layer rendering (layer_pen_render.cpp)

    // Starts an incremental render of the strokes into grid32 at the owner
    // document's resolution. False without an owner document (nothing
    // starts) or when the render could not be set up.
    bool renderPenStrokes();
    // Every stroke's dabs collected again and the whole layer queued, so
    // that cells no stroke covers any more are cleared too.
    void redrawPenStrokes();
    // The next time slice of a running render (budgetMs, at least one
    // batch of cells). The rendered cells go into grid32 and, only while the
    // document's pre-edit copy holds this layer, into backupGrid (null: not
    // at all); rect receives their bounds (untouched when none was drawn)
    // and the levels are brought up to date there. done: the render ended
    // (false, at once, when none is running).
    void continuePenRender(CImageTile32* backupGrid, int budgetMs, TRect& rect, bool& done);

    // ---- Text-layer rendering (layer_text_vector.cpp)

    // Rasterises the text at the owner's resolution (600 dpi without an
    // owner) into grid32, which takes the text image's size with the image
    // at its origin (the text position places it on the canvas); rebuilds
    // the 32-bit levels and the thumbnails and marks the layer changed
    // (changed set, stored cleared). False for a layer that
    // is not a text layer or a text that cannot be drawn (nothing changed),
    // and when the grid cannot be had (the grid is then empty).
    bool renderText();

    // ---- Vector-layer rendering (layer_text_vector.cpp)

    // Redraws grid32 of a vector layer from its visible objects (the
    // selected ones where the pending move drag has taken them) and rebuilds
    // the 32-bit levels. Nothing for other kinds.
    void renderVectorObjects();
    // A vector layer's 3D objects each render their scene into their own
    // picture; other objects and kinds are left alone.
    void render3DObjects();
    void updateVectorImage() { renderVectorObjects(); }
    void refreshVectorImage() { renderVectorObjects(); }

    // ---- Kind predicates

    bool is1bpp() const { return m_property.type == kLayerType1Bit; }
    bool is8bpp() const { return m_property.type == kLayerType8Bit; }
    bool is8bppType() const { return is8bpp(); }
    bool is16bpp() const { return m_property.type == kLayerType16Bit; }
    bool is32bpp() const { return m_property.type == kLayerType32Bit; }
    bool is32bppType() const { return is32bpp(); }
    bool is64bpp() const { return m_property.type == kLayerType64Bit; }
    bool is64bppType() const { return is64bpp(); }
    bool isColor64() const { return is64bpp(); }
    bool isFolder() const { return m_property.type == kLayerTypeFolder; }
    bool isVector() const { return m_property.type == kLayerTypeVector; }
    bool isText() const { return m_property.type == kLayerTypeText; }
    bool isPen() const { return m_property.type == kLayerTypePen; }
    bool isPenType() const { return isPen(); }
    bool isAdjust() const { return m_property.type == kLayerTypeAdjust; }
    bool isRaster() const { return inKinds(1, 5); }
    bool isRasterOrFolder() const { return inKinds(1, 6); }
    bool isRasterFolderOrPen() const { return inKinds(1, 6) || isPen(); }
    bool isPaintable() const { return inKinds(1, 5) || isPen(); }
    bool isMono() const { return inKinds(1, 2); }
    bool isGray() const { return inKinds(2, 3); }
    bool isColor() const { return inKinds(4, 5); }
    bool isColor32() const { return is32bpp() || isPen(); }
    bool usesColorGrid() const { return is32bpp() || isText() || isPen(); }
    bool rendersToColorGrid() const { return is32bpp() || isVector() || isText() || isPen(); }
    // The grid of the kind (by the kinds table); none for folders and
    // adjustments.
    TTileGridRef kindGrid() { return gridRefOf(*this, layerGridDepth(type())); }
    TConstTileGridRef kindGrid() const { return gridRefOf(*this, layerGridDepth(type())); }
    // The grid of a raster layer (kinds 1..5), then the same or a pen
    // layer's 32-bit grid: the grids that hold painted pixels. None for
    // other kinds.
    TTileGridRef rasterGrid() { return isRaster() ? kindGrid() : TTileGridRef(); }
    TConstTileGridRef rasterGrid() const { return isRaster() ? kindGrid() : TConstTileGridRef(); }
    TTileGridRef paintedGrid() { return isPen() ? TTileGridRef(&grid32) : rasterGrid(); }
    TConstTileGridRef paintedGrid() const
    {
        return isPen() ? TConstTileGridRef(&grid32) : rasterGrid();
    }
    // The reduced levels bound to a grid of the layer's depth.
    template <class TGrid>
    auto& levelsLike(const TGrid&)
    {
        return pickByDepth<TPlainImageOf<TGrid>>(mip1, mip8, mip16, mip32, mip64);
    }
    template <class TGrid>
    const auto& levelsLike(const TGrid&) const
    {
        return pickByDepth<TPlainImageOf<TGrid>>(mip1, mip8, mip16, mip32, mip64);
    }

    // ---- Size

    // By the kinds table: the grid of the kind, or the canvas size.
    int width() const;
    int height() const;
    int canvasWidth() const { return m_canvasWidth; }
    int canvasHeight() const { return m_canvasHeight; }
    TRect cachedContentRect() const { return contentRectCache; }
    int editWidth() const { return isEditingMask() ? m_mask->width() : width(); }
    int editHeight() const { return isEditingMask() ? m_mask->height() : height(); }
    int editOffsetX() const { return isEditingMask() ? m_mask->offsetX() : offsetX(); }
    int editOffsetY() const { return isEditingMask() ? m_mask->offsetY() : offsetY(); }

    // ---- Edit target

    // t when a mask exists and is enabled, else 0.
    void setEditTarget(int t) { m_property.editTarget = isMaskEnabled() ? t : 0; }
    int editTarget() const { return m_property.editTarget; }
    bool isEditingLayer() const { return !m_mask || m_property.editTarget == 0; }
    bool isEditingMask() const { return m_mask && m_property.editTarget == 1; }
    // Which of layer and mask a move or transform acts on.
    void editTargets(bool& outLayer, bool& outMask) const;
    bool isRasterEditTarget() const { return isEditingMask() || isRaster(); }
    bool isVectorEditTarget() const { return !isEditingMask() && isVector(); }

    // ---- Move drag

    void setMoveDelta(double dx, double dy);
    void addMoveDelta(double dx, double dy);
    void commitMoveDelta();
    // The pending and saved displacements under the document's one-axis
    // constraint.
    double moveDeltaX() const;
    double moveDeltaY() const;
    double moveSavedX() const;
    double moveSavedY() const;
    int moveDx() const;
    int moveDy() const;

    // ---- Change tracking

    void markChanged();
    // markChanged for a change of the property block alone (name, opacity,
    // blend mode, visibility, halftone, edge effect, frames): what shows the
    // layer is drawn again, and its chunks stay as saved.
    void markPropertyChanged();
    void setChanged(bool flag)
    {
        m_changed = flag ? 1 : 0;
        m_stored = 0;
    }
    bool isChanged() const { return m_changed != 0; }
    int64_t changeTime() const { return m_changeTime; }
    int changeCount() const { return m_changeCount; }
    bool isStored() const { return m_stored != 0; }
    // Whether a save writes the layer's chunks anew: its pixels or records
    // changed since the file was written (isChanged), or it was never written
    // to it (isStored). A fast save takes every other layer's chunks from the
    // previous file; a change of the property block alone (markPropertyChanged)
    // is written with the document's records and leaves them there.
    bool needsChunksWritten() const { return m_changed != 0 || m_stored != 0; }
    void setStored(bool v) { m_stored = v ? 1 : 0; }
    bool isHistogramStale() const { return m_histogramStale != 0; }
    void setHistogramStale(bool v) { m_histogramStale = v ? 1 : 0; }
    // Returns and clears the poll flag of the layer list's thumbnail refresh.
    bool takeChangedFlag();

    // ---- Compositing queries

    TBlendOp compositeOp() const;
    TBlendOp compositeOpKeepAlpha() const;
    bool isClipBase() const;
    // Slot `level` (a negative level is slot 0, above 15 null). Owned by the
    // layer; the compositor fills them.
    CImage32* levelBuffer(int level);
    CImage32* clipBaseBuffer(int level);
    CImage64* levelBuffer64(int level);
    CImage64* clipBaseBuffer64(int level);
    TRect* clipBaseRect(int level);
    // Stale flags: a level outside 0..15 addresses slot 0.
    void setLevelFlag(bool flag, int level) { m_levelBufferStale[flagSlot(level)] = flag ? 1 : 0; }
    bool levelFlag(int level) const { return m_levelBufferStale[flagSlot(level)] != 0; }
    void setClipBaseFlag(bool flag, int level) { m_clipBaseStale[flagSlot(level)] = flag ? 1 : 0; }
    bool clipBaseFlag(int level) const { return m_clipBaseStale[flagSlot(level)] != 0; }

    // ---- Pixel-side members, read and written directly by the compositor,
    // the stroke engine, the caches and the history.

    // The five pixel grids, deepest first.
    CImageTile64 grid64;
    CImageTile32 grid32;
    CImageTile16 grid16;
    CImageTile8 grid8;
    CImageTile1 grid1;
    TLayerSavedTiles savedTiles;
    CDirtyGrid dirtyCells; // cells touched by a running liquify
    // One pyramid per grid, bound to it; the 1-bit one has 8-bit levels.
    CMipmap<CImage64> mip64;
    CMipmap<CImage32> mip32;
    CMipmap<CImage16> mip16;
    CMipmap<CImage8> mip8;
    CMipmap<CImage1> mip1;
    CImage64 thumb64;
    CImage32 thumb32;
    CImage16 thumb16;
    CImage8 thumb8;
    TTonePatterns tonePatterns; // the halftone screen of an 8-bit layer
    TRect contentBounds;        // tile bounds as last computed
    TRect contentRectCache;     // pixel-exact content, layer coordinates
    std::array<std::vector<int32_t>, 4> histograms; // luminance, red, green, blue
    std::vector<CMangaLayer*> ancestorChain;       // filled by the document; not owned
    std::array<CImage32, kLevelSlots> levelBuffers;
    std::array<CImage32, kLevelSlots> clipBaseBuffers;
    std::array<CImage64, kLevelSlots> levelBuffers64;
    std::array<CImage64, kLevelSlots> clipBaseBuffers64;
    std::array<TRect, kLevelSlots> clipBaseRects;

private:
    CMangaDoc* m_owner = nullptr; // not owned
    TLayerProperty m_property;
    int64_t m_streamId = -1;
    int64_t m_finalizedStream = -1;
    uint8_t m_levelBufferStale[kLevelSlots] = {};
    uint8_t m_clipBaseStale[kLevelSlots] = {};
    CLayerMask* m_mask = nullptr; // owned
    CMaterialList m_materials;
    CLayerEffect m_effect;
    CVectorList m_vectorObjects;
    CPenLayerStrokes m_penStrokes;
    TTextLayerData m_textData;
    int m_canvasWidth = 1;
    int m_canvasHeight = 1;
    uint8_t m_changed = 0;
    int64_t m_changeTime = 0;
    int m_changeCount = 0;
    uint8_t m_stored = 1;
    uint8_t m_histogramStale = 0;
    uint8_t m_changedSincePoll = 0;
    int m_spare[3] = {-1, -1, 0};

    bool inKinds(int first, int last) const
    {
        return m_property.type >= first && m_property.type <= last;
    }
    static int flagSlot(int level) { return level < 0 || level >= kLevelSlots ? 0 : level; }
    static int bufferSlot(int level) { return level < 0 ? 0 : level; }
    double constrainedX(double dx, double dy) const;
    double constrainedY(double dx, double dy) const;
    void copyKindGrid(const CMangaLayer& source, int kind);
    // The text reduction: grid32's ten levels sized and rebuilt, compacted.
    void rebuildTextLevels();
};

// 1-bit nearest-neighbour scaling of the whole source into the destination
// region that rect covers once scaled by the size ratio (each side one pixel
// larger, to close gaps). Progress goes through the callback when given.
void scaleTile1Region(CImageTile1& dst, const CImageTile1& src, const TRect& rect,
                      TProgressFunc progress);

// The extent rule along one axis: content at x of width w on a canvas side
// of w0 gives the grid's offset, the content's position in the grid and the
// grid's size.
void fitRect(int x, int w, int w0, int& offset, int& paste, int& size);

// A layer's tile bounds on the canvas: moved by its offset for the raster
// kinds (1..5), as they are for the others.
TRect layerContentRect(const CMangaLayer& layer);

} // namespace vemo
