// One picture: its canvas size and resolution, a stack of at most 1024 layers
// arranged in folders with a selected flag per layer and a current layer, at
// most 16 selection masks with a current one, the comic page guide, the
// animation state, guide lines and saved snap rulers, the background, a few
// view options, and the caches that compositing, sampling and strokes work
// through.
//
// The document's class is put together from parts of its own header each,
// whose members are the document's: the properties its files store
// (document_properties.h), the faces over its layer tree
// (document_tree_faces.h; the tree itself is layer_tree.h) and over the
// command rules (command_rule_faces.h), its view-side state
// (document_view_state.h), the pre-edit copies (document_edit_copies.h) and
// the merged-image caches (document_merged_cache.h).
//
// A document does not own the four parts describing the current tool, the
// brushes and colours, snapping and the canvas options: it points to them.
// The application hands the same four to every document; temporary
// documents (brush previews, flattened loads) use a private TPartsBundle
// (parts_bundle.h).
//
// No lock: a document is changed by one thread at a time (the GUI thread, or
// the canvas worker thread while pen events run). The busy flag only tells
// views, timers and commands to skip their work during a whole-document
// operation.
#pragma once

#include "_manga/canvas_settings.h"
#include "_manga/comic_guide.h"
#include "_manga/command_rule_faces.h"
#include "_manga/document_edit_copies.h"
#include "_manga/document_merged_cache.h"
#include "_manga/document_properties.h"
#include "_manga/document_tree_faces.h"
#include "_manga/document_view_state.h"
#include "_manga/guide_line.h"
#include "_manga/layer_property.h"
#include "_manga/layer_tree.h"
#include "_manga/parts_bundle.h"
#include "_manga/snap_state.h"
#include "_manga/tool_state.h"
#include "brush/paint_state.h"
#include "brush/stroke_buffers.h"
#include "core/progress.h"
#include "core/ptr_array.h"
#include "core/rect.h"
#include "image/image1.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"
#include "image/tile_image.h"
#include "objects/object_host.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vemo {

class CColorManager;
class CLayerCompositor;
class CLayerMask;
class CMangaAnime;
class CMangaLayer;
class CMangaSelect;
class COverlayImageList;
class CVectorList;
class CVectorObject;
class CViewCache;

class CMangaDoc final : public CObjectHost,
                        public CDocumentProperties,
                        public CDocumentTreeFaces,
                        public CCommandRuleFaces<CMangaDoc>,
                        public CDocumentViewState,
                        public CDocumentEditCopies,
                        public CDocumentMergedCache {
public:
    using TLayerStack = CDocumentTreeFaces::TLayerStack;
    using TSelections = TPtrSlots<CMangaSelect>;

    static constexpr int kMaxLayers = CLayerTree::kMaxLayers;
    static constexpr int kMaxSelections = 16;
    static constexpr int kDefaultDpi = CDocumentProperties::kDefaultDpi;
    // minLayerId of an empty stack.
    static constexpr int kNoMinLayerId = CLayerTree::kNoMinLayerId;

    // ---- Construction and destruction

    // The four shared parts are not owned and must outlive the document.
    CMangaDoc(CToolState* toolState, CPaintState* paintState, CSnapState* snapState,
              CCanvasSettings* canvasSettings);
    // Points at the bundle's four members; the caller owns the bundle.
    explicit CMangaDoc(TPartsBundle* bundle);
    ~CMangaDoc();
    CMangaDoc(const CMangaDoc&) = delete;
    CMangaDoc& operator=(const CMangaDoc&) = delete;

    // ---- Plain accessors

    // Unique among the documents of one run: a window that remembers a
    // document by it is never fooled by a new one made at a freed address.
    uint64_t serial() const { return m_serial; }
    // The navigator's overview (document_view_state.h) fitted to w by h for
    // this canvas.
    void resizeOverview(int w, int h) { m_overview.resize(w, h, m_width, m_height); }
    void setBusy(bool on) { m_busy = on ? 1 : 0; }
    bool isBusy() const { return m_busy != 0; }
    int deepFlag() const { return m_deep; }
    bool isDeep() const { return m_deep == 1; }
    bool isNotDeep() const { return !isDeep(); }
    void setDeep(int deep) { m_deep = deep; }
    // 1 for the 16-bit and 64-bit kinds (3 and 5), else 0.
    void setDeepFromType(int layerType)
    {
        m_deep = (layerType == kLayerType16Bit || layerType == kLayerType64Bit) ? 1 : 0;
    }
    // Every layer's changed flag false (after saving).
    void clearChangedFlags();
    // Copies the settings of other: modified flag, change count, name, comic
    // guide, snap rulers, guide lines, create time, save revision, size,
    // dpi, layer channel bits, checkerboard flag and background colour. The
    // dark-checkerboard option stays; no cache is touched.
    void copySettingsFrom(const CMangaDoc& other);

    // ---- The shared parts and the owned sub-objects

    CToolState* toolState() const { return m_toolState; }
    CPaintState* paintState() const { return m_paintState; }
    CSnapState* snapState() const { return m_snapState; }
    CCanvasSettings* canvasSettings() const { return m_canvasSettings; }
    TComicGuide& comicGuide() { return m_comicGuide; }
    const TComicGuide& comicGuide() const { return m_comicGuide; }
    std::vector<TSnapRecord>& snaps() { return m_snaps; }
    const std::vector<TSnapRecord>& snaps() const { return m_snaps; }
    std::vector<TGuideLine>& guides() { return m_guides; }
    const std::vector<TGuideLine>& guides() const { return m_guides; }
    // Owned by the document; the animation state may be null.
    CMangaAnime* anime() const { return m_anime; }
    CViewCache* viewCache() const { return m_viewCache.get(); }
    CLayerCompositor* compositor() const { return m_compositor.get(); }
    COverlayImageList* overlays() const { return m_overlays.get(); }
    CColorManager* colorManager() const { return m_colorManager.get(); }
    CStrokeBuffers& strokeBuffers() { return m_strokeBuffers; }
    const CStrokeBuffers& strokeBuffers() const { return m_strokeBuffers; }
    // The stroke buffers' canvas-sized grids to the canvas size.
    void resizeStrokeBuffers();

    // ---- The pre-edit copies (document_edit_copies.h holds them)

    // The current layer's grid of its depth copied into the composite cache
    // of that depth, the other four emptied.
    void refreshCompositeCache();
    // The current selection's mask copied into the selection overlay.
    void refreshSelectionOverlay();
    // The current layer's mask copied into the mask overlay (empty without).
    void refreshMaskOverlay();
    // A stroke thrown away: its target back from the pre-edit copy inside
    // the rectangle (the target's coordinates). finishLayerStroke works on
    // the grid of the current layer's depth while the copies hold that
    // layer, finishMaskStroke on the current layer's mask, and
    // finishSelectionStroke on the current selection; each does nothing
    // when the copy and the target differ in size.
    void finishLayerStroke(const TRect& rect);
    void finishMaskStroke(const TRect& rect);
    void finishSelectionStroke(const TRect& rect);
    // Every pre-edit copy refilled for a newly current layer, the stroke
    // buffers sized, and in animation mode the frame of the layer's
    // top-level entry made current.
    void refreshForLayer(int index);

    // ---- Merged-image sampling (manga_doc_merged.cpp)
    //
    // The picture as shown, through the layer compositor (flatPixelAt walks
    // the stack itself). A cached tile or row stays as it was until
    // clearMergedCache, however the document changes: a reader empties the
    // caches before its series of reads.

    // Pixel of the tile cache, its 128 by 128 tile composed over
    // transparency on first use; 0 outside the canvas.
    uint32_t mergedPixel(int x, int y);
    // Row y of the row cache, composed over transparency 64 rows at a time;
    // with maskBySelection the current selection is laid over the rows it
    // composes (a row already cached is returned as it is). The row belongs
    // to the document and stays valid and unchanged until clearMergedCache
    // or setCanvasSize. Null outside the canvas, without the row table,
    // with maskBySelection and no current selection, and when memory for
    // the strip or the row cannot be had (never a row of undefined pixels).
    [[nodiscard]] const uint32_t* mergedRowCached(int y, bool maskBySelection);
    // The eyedropper's colour: the pixel composed over the document
    // background and laid over white. With clipToCanvas 0 outside the canvas
    // and a transparent pixel returned as it is.
    uint32_t samplePixel(int x, int y, bool blackLayerColours, bool skipDrafts,
                         bool clipToCanvas);
    // The pixel composed over the document background, not flattened; 0
    // for a column outside the canvas.
    uint32_t displayPixel(int x, int y);
    // The pixel composed over white with 1- and 8-bit layer colours reduced
    // to black or white; 0 for a column outside the canvas.
    uint32_t mergedPixelUncached(int x, int y);
    // A simplified composite for previews (no masks, clipping, folder
    // opacity or effects), laid over white; outside the canvas the
    // background colour (0 when transparent), not flattened.
    uint32_t flatPixelAt(int x, int y) const;
    // image resized to size's width by height and filled by nearest sampling
    // of flatPixelAt over the source rectangle. False for an empty size or
    // when the image cannot be sized.
    [[nodiscard]] bool sampleMergedScaled(const TRect& source, const TRect& size,
                                          CImage32& image) const;

    // ---- The selections (owned)

    int selectionCount() const { return m_selections.count(); }
    CMangaSelect* selectionAt(int i) const { return m_selections.at(i); }
    int currentSelectionIndex() const { return m_selections.current(); }
    CMangaSelect* currentSelection() const { return m_selections.currentItem(); }
    void setCurrentSelection(int i) { m_selections.setCurrent(i); }
    // A new empty selection appended and made current, owned by the
    // document; outIndex (when given) receives its index. Null, and nothing
    // changed, when 16 exist.
    CMangaSelect* addSelection(int* outIndex);
    // The same, with the mask sized w by h, its levels sized and its preview
    // sized to fit 50 by 50 and cleared.
    CMangaSelect* addSizedSelection(int w, int h);

    // ---- Current layer (manga_doc_tree.cpp)

    // The index clamped into the stack becomes current and the only
    // selected layer; then every pre-edit copy follows it and its folders
    // remember it as their last active child.
    void setCurrentLayer(int i);
    void setCurrentLayerById(int id);
    // setCurrentLayer without the copy of the layer's pixels: the copies of
    // every depth are emptied and hold no layer (cachedLayerId -1), so the
    // first stroke on the layer takes its copy, as a stroke does whenever
    // the copy is not of its layer. For a layer that an edit has just made,
    // which the edit's own undo takes away again.
    void setCurrentLayerCopyingLater(int i);

    // ---- Animation frames (manga_anime.cpp)

    // The next (previous) frame's layer made current, wrapping at both ends;
    // nothing with fewer than two frames.
    void stepFrame(bool forward);
    // Makes the frame at top-level index current: a folder frame through the
    // child that was current last (its lowest child when none is remembered
    // or the remembered one has gone), a layer frame itself. Nothing outside
    // the stack or for a folder without children.
    void selectFrameLayer(int index);

    // Animation is on and layer i is a top-level folder (manga_doc_tree.cpp).
    bool isAnimationFolder(int i) const;

    // The layers that show a drawn pixel at the canvas point, topmost first
    // (layer_pick.cpp): hidden, fully transparent, folder and masking layers
    // are passed over, drafts too with skipDrafts, and a clipping layer
    // counts only where its base has a pixel. False, the list untouched, for
    // a point outside the canvas; false with an empty list for no layer.
    bool pickLayersAt(int x, int y, bool skipDrafts, std::vector<int>& found);
    // Whether layer i has a drawn pixel at the canvas point: its materials,
    // or its pixels by kind (a vector layer's objects drawn for the row).
    bool layerHasPixelAt(int i, int x, int y);
    // The topmost visible object of vector layer i that covers the canvas
    // pixel, drawn into a one-pixel row of the canvas width; -1 none.
    int vectorObjectAt(int i, int x, int y);
    // skipClipping drops clipping layers while the canvas settings' pick
    // option says so.
    std::vector<int> layersInRect(const TRect& rect, bool selectedOnly, bool skipClipping) const
    {
        return m_tree.layersInRect(rect, selectedOnly, skipClipping && m_canvasSettings
                                                           && m_canvasSettings->pickSkipsClipping != 0);
    }

    // Not a test: gives the current layer a mask as the edit target when it
    // has none.
    void ensureCurrentMask();

    // ---- Whole-stack predicates, counts and bulk updates (manga_doc_tree.cpp)

    bool hasColoredMonoLayer() const;
    bool hasTextLayer() const;
    bool hasVectorLayer() const;
    bool has64bppLayer() const;
    bool hasClippingLayer() const;
    bool hasMaskingLayer() const;
    bool hasHalftoneLayer() const;
    bool hasOffCanvasLayer() const;
    // 32 when colour output is needed, else 8.
    int needsColorOutput() const;
    int maxSelectedDepth() const;
    int countNonFolders() const;
    int countTopLevel() const;
    int countVisibleObjects() const;
    int countObjectsOfKind11() const;
    void markAllLayersChanged();
    // Screens depend on the resolution: after the dpi changes every 8-bit
    // layer's halftone and its preview are built again, and every text
    // object is rasterised again at the new resolution.
    void rebuildHalftones();
    void invalidateLevel(int level);
    void updateLayersInRect(const TRect& rect);

    // ---- Bounds

    TRect selectionBounds(bool exact) const;

    // ---- Small operations

    // Position of a w by h item in the canvas by a 3 by 3 anchor (0 top-left
    // .. 8 bottom-right); other anchors leave x and y as they are.
    void anchorOffset(int w, int h, int anchor, int& x, int& y) const;
    bool isInside(int x, int y) const { return x >= 0 && x < m_width && y >= 0 && y < m_height; }
    bool isOutside(int x, int y) const { return !isInside(x, y); }
    // The i-th listed index; the layer count past the end; 0 below 0.
    int indexOrCount(const std::vector<int>& list, int i) const;
    // Object j of vector layer i (owned by the layer), or null.
    CVectorObject* vectorObjectAt(int i, int j) const;
    // The current layer's object list when it is a vector layer, else null.
    CVectorList* currentVectorList() const;
    // A new empty object at pos of a vector layer's list, current and the
    // only one selected (owned by the layer); null for another kind or a
    // full list.
    CVectorObject* insertVectorObject(CMangaLayer* layer, int pos);

    // ---- Caches, canvas size and memory (manga_doc_cache.cpp)

    // The composite cache of the current layer's depth follows the layer
    // over the 128-pixel tiles the rectangle (layer coordinates) touches;
    // (0, 0, layer width, layer height) copies the whole grid, the null
    // rectangle and a cache of another size change nothing.
    void updateCompositeRect(int x, int y, int w, int h);
    // The current layer's mask copied into the mask overlay inside the
    // rectangle (mask coordinates); nothing without a mask.
    void updateMaskOverlayRect(int x, int y, int w, int h);
    // The current selection copied into the selection overlay inside the
    // rectangle (canvas coordinates), after a command changed it there.
    void updateSelectionOverlay(int x, int y, int w, int h);
    // Every layer's thumbnail, or its caches and thumbnail, rebuilt.
    void updateAllThumbnails();
    void updateAllCaches();
    // refreshForLayer of the current layer, then markAncestorsActive.
    void refreshCurrent();
    // When the current layer has a mask: the mask removed (or merged into
    // the pixels), the layer's caches rebuilt, refreshCurrent.
    void removeCurrentMask();
    void applyCurrentMask();
    // Re-warps the selected, visible, unlocked layers from their effect
    // copies through the liquify displacement, over rect (current layer's
    // coordinates) grown by the largest displacement under it and aligned to
    // 128-pixel tiles. samplingMode: 0 nearest, 1 bilinear, 2 bicubic. With
    // markDirty the cells newly dirty first take the layers' pixels into
    // their effect copies.
    void warpSelectedLayers(int samplingMode, const TRect& rect, bool markDirty);
    // The largest |dx| and |dy| of the displacement tiles under rect (canvas
    // coordinates), in whole pixels plus one; (1, 1) without tiles.
    static void maxDisplacement(const CImageTile<CImage64, 128>& grid, const TRect& rect, int& mx,
                                int& my);
    // Both displacement grids emptied, then clearEffectCopies. The pending
    // flag is left to the commit.
    void clearLiquifyCache();
    // Liquify strokes have been recorded whose "Liquify Done" commit is
    // still to come: set by the liquify stroke's record, cleared by the
    // commit (and by a reset of the canvas, which drops the displacement).
    bool isLiquifyPending() const { return m_liquifyPending != 0; }
    void setLiquifyPending(bool on) { m_liquifyPending = on ? 1 : 0; }
    // Every layer's effect copy and dirty cells dropped.
    void clearEffectCopies();
    // The stroke work grids and marks emptied, the displacement kept; with
    // the flag also clearEffectCopies.
    void resetStrokeBuffers(bool alsoEffectCopies);
    // Every layer puts back the effect-copy tiles of its dirty cells (a
    // cancelled liquify) and forgets the cells.
    void flushDirtyRegions();
    bool anyDirtyRegions() const;
    // The size clamped into 1..32760 and stored; every document cache
    // resized (and so emptied). Layers and selections are not touched.
    void setCanvasSize(int w, int h);
    // An empty document of that size: no layers, one empty selection, the
    // comic guide fitted and hidden.
    void resetWithSize(int w, int h);

    // ---- New documents and whole-canvas changes (manga_doc_new.cpp)

    // A blank document of that size (clamped as setCanvasSize does) with one
    // empty layer of the kind (1..10) named from "Layer", current and
    // selected, and one selection of the canvas size.
    void initNew(int width, int height, int kind);

    // One 32-bit layer per image, the list's order bottom to top, the
    // canvas the size of the first image (an empty list gives 320 by 240
    // with one empty layer). With asFrames each layer sits alone in a
    // top-level folder of its own, an animation frame. False, with the
    // layers made so far kept, when the stack is full or a layer cannot be
    // filled: 1024 images fit, 512 as frames.
    [[nodiscard]] bool initFromLayerImages(const std::vector<const CImage32*>& images, bool asFrames);
    // initNew with the colour kind the canvas settings give new layers.
    void initNewDefault(int width, int height);
    // One layer of the image's depth holding it, the canvas its size.
    void initFromTileImage64(const CImageTile<CImage64, 128>& image);
    void initFromTileImage(const CImageTile<CImage32, 128>& image);
    void initFromTileImage8(const CImageTile<CImage8, 128>& image);
    void initFromTileImage1(const CImageTile<CImage1, 128>& image);
    void initFromImage32(const CImage32& image);
    void initFromImage8(const CImage8& image);
    void initFromImage1(const CImage1& image);
    // A layer at index filled from the plain images given (each may be
    // null), as insertImageLayer; null with 1024 layers.
    CMangaLayer* insertPlainImageLayer(int index, const CImage32* image32, const CImage8* image8,
                                       const CImage1* image1);
    // The other's settings, depth and size, with as many empty layers and
    // empty selections as it has; their contents come from the caller.
    void copyStructureFrom(const CMangaDoc& other);
    // A full copy of the other: layers (ids renumbered from 1), selections
    // and overlay images; its current layer current.
    void copyFrom(const CMangaDoc& other);
    // The other's selected layers (folders with their contents), cut by its
    // first selection and, when that holds anything, cropped to its pixel
    // bounds; one empty 32-bit layer when none is selected.
    void initFromSelectedLayers(const CMangaDoc& other);
    // A freshly filled layer's caches, thumbnail and histogram rebuilt, the
    // layer made current.
    void refreshAfterInit(CMangaLayer& layer);

    // Whole-canvas changes (resizing, scaling, turning): document_reshape.h.
    // The stroke buffers sized, then the reduced levels of the grid of the
    // layer's kind.
    void allocLayerLevels(CMangaLayer* layer);
    // Bytes held by the document's images, caches, layers and selections.
    uint64_t memoryUsage() const;
    // The largest size any layer's pixel grid would take fully allocated.
    uint64_t maxLayerBytes() const;
    // base followed by the smallest n >= 1 that no layer's name equals.
    std::wstring uniqueLayerName(const std::wstring& base) const;

    // ---- Creating and inserting layers (manga_doc_layers.cpp)
    //
    // Every add returns the new layer (owned by the document), current and
    // the only selected one, or null when 1024 layers exist (the selection
    // then collapses to the current layer). pos receives the index of the
    // new layer, or where it would have gone.

    // Where a new layer goes: the folder that will hold it (null at top
    // level) and the index. Into an open current folder (an empty one only
    // for non-folders), else beside the current layer in its folder, below
    // it when below is set. useTree false: directly above, top level.
    CMangaLayer* insertPosition(bool& inFolder, bool& below, bool folderKind, bool useTree,
                                int& pos) const;
    // Finishes a raster layer of 1, 8, 16, 32 or 64 bits put in at pos.
    void initAddedLayer(int bits, int maskingKind, CMangaLayer* parentFolder, CMangaLayer* layer,
                        int pos);
    CMangaLayer* addLayer32(int& pos, bool useTree, bool below);
    CMangaLayer* addLayer64(int& pos, bool useTree, bool below);
    // maskingKind: 0 plain, 1 mask layer, 2 stencil layer.
    CMangaLayer* addLayer8(int& pos, bool useTree, int maskingKind);
    // maskingKind is ignored.
    CMangaLayer* addLayer16(int& pos, bool useTree, int maskingKind);
    CMangaLayer* addLayer1(int& pos, bool useTree);
    // In animation mode with a frame folder current: a new top-level frame.
    CMangaLayer* addFolder(int& pos, bool useTree);
    CMangaLayer* addVectorLayer(int& pos, bool useTree);
    CMangaLayer* addTextLayer(int& pos, bool useTree);
    CMangaLayer* addPenLayer(int& pos, bool useTree);
    CMangaLayer* addAdjustLayer(int& pos, bool useTree);
    // By the layer channel bits: 8 gives 32 (gray: 8) bits, 16 gives 64
    // (gray: 16); anything else null.
    CMangaLayer* addColorLayer(int& pos, bool useTree, bool below);
    CMangaLayer* addGrayLayer(int& pos, bool useTree, int maskingKind);
    // A full copy of source (id and parent included) at index + 1.
    CMangaLayer* insertLayerCopy(int index, const CMangaLayer* source);
    // Copies of a folder and its contents (index order, the folder last)
    // directly above index, with fresh ids; the copied folder keeps its
    // source's parent. Returns the number of copies made.
    int insertLayerCopies(const std::vector<CMangaLayer*>& sources, int index);
    // A layer at index filled from the images given (the last one sets the
    // kind); none of them is taken over.
    CMangaLayer* insertImageLayer(int index, const CImageTile<CImage32, 128>* image32,
                                  const CImageTile<CImage8, 128>* image8,
                                  const CImageTile<CImage1, 128>* image1);
    // A 1-bit layer at the bottom, every pixel set, in the colour, named BG.
    CMangaLayer* addBackgroundLayer(uint32_t colour);

    // ---- Converting layer kinds (manga_doc_convert.cpp)

    // The layer rewritten in place as 1, 8, 32 or 64 bits by the pixel rule
    // of its kind, its other grids released, the document busy meanwhile
    // and progress reported row by row. Text, vector and pen layers become
    // 32 bits as they show; a 16-bit layer has no rule. False, nothing
    // changed, when the layer already is of the kind or has no rule. Mode 1
    // of the 8-bit conversion moves a 1-bit layer's grey colour into its
    // values (the layer turns black), mode 0 gives 255.
    bool convertTo1bpp(CMangaLayer& layer, TProgressFunc progress);
    bool convertTo8bpp(CMangaLayer& layer, int mode, TProgressFunc progress);
    bool convertTo32bpp(CMangaLayer& layer, TProgressFunc progress);
    bool convertTo64bpp(CMangaLayer& layer, TProgressFunc progress);
    void convertAllTo32bpp();
    void convertAllTo64bpp();
    static bool hasConversionRule(const CMangaLayer& layer, int kind);
    // The layers a filter acts on: the current folder alone when its mask is
    // edited, else every shown, unlocked raster layer selected in the tree
    // and every such folder whose mask is edited, ascending.
    std::vector<int> filterTargets() const;
    // Every 8-bit layer unscreened, every 1-bit layer 8 bits, every vector
    // layer 32 bits.
    void simplifyLayerKinds();
    // The current 8-bit layer's screen turned into its pixels (255 where the
    // screen is on for the value, else 0) and the screen switched off.
    // False for another kind.
    bool bakeHalftone(TProgressFunc progress);
    // The name of every text object of every vector layer, once each,
    // appended to names.
    void collectTextObjectNames(std::vector<std::wstring>& names) const;

    // ---- Merging layers (manga_doc_merge.cpp)

    // Layer i composited into the one below it by the lower layer's kind
    // (the upper one converted to it first; its blend mode, clipping,
    // masking and opacity as the kind keeps them) and removed, masks joined,
    // the lower layer current. False, nothing changed, without a layer below
    // or for a lower kind other than 1, 8, 32 or 64 bits.
    bool mergeDown(int i);
    bool mergeDownCurrent();
    // The current folder replaced by one 32-bit layer of what it shows, with
    // its name, place, clipping and masking (pass-through turned normal).
    bool mergeFolder();
    // The selected layers replaced by one 32-bit layer of what they show,
    // at the lowest one's place in its folder (top level when that folder
    // went with them).
    bool mergeSelected();

    // ---- Deleting and duplicating layers (manga_doc_stack.cpp)

    // The layer at index removed, a folder with everything inside it; the
    // current index keeps its number while it stays inside the stack, and
    // the current layer is selected alone. Nothing for an index outside.
    void deleteLayer(int index);
    // Every selected layer and everything inside selected folders removed,
    // top down; a link to a folder that went becomes top level. Without
    // force nothing happens when that would be every layer.
    void deleteSelected(bool force);
    void deleteSelectedLayers();
    bool hasSeveralSelected() const;
    // A copy of the current layer directly above it, same name and parent,
    // a new id, current; pos receives its index. A current folder with
    // contents is copied whole above itself (the copied folder current, pos
    // untouched) and null returned; null as well with 1024 layers.
    CMangaLayer* duplicateLayer(int& pos);
    // Copies of every selected layer as one block above the topmost one, in
    // its folder (copies inside copied folders stay inside the copies); the
    // topmost copy current. The caller makes sure there is room.
    void duplicateSelected();
    // The layer current without dropping a multi-selection holding it.
    void setCurrentKeepSelection(int index);

    // ---- What the objects of the document's vector layers ask of it
    int hostWidth() const override { return m_width; }
    int hostHeight() const override { return m_height; }
    int hostDpi() const override { return m_dpi; }
    TFrameDivision hostFrameDivision() const override;
    bool hostIs3DSnap() const override;

private:
    // setCurrentLayer's body; copyPixels false leaves the pixel copies
    // released (setCurrentLayerCopyingLater).
    void selectCurrentLayer(int i, bool copyPixels);
    // refreshForLayer, or with copyPixels false the same but for the copy
    // of the layer's pixels, which is released.
    void refreshCopiesFor(int index, bool copyPixels);
    // The pre-edit copies of the layer's pixels emptied and marked as
    // holding no layer; the stroke buffers sized for the current layer.
    void releaseCompositeCache();

    // A layer's cache upkeep as the document needs it: the reduced levels,
    // the edge effect and the content bounds of the grid of its kind,
    // wholly or over a rectangle of the grid.
    static void rebuildLayerCaches(CMangaLayer& layer);
    static void updateLayerCacheRect(CMangaLayer& layer, const TRect& rect);

private:
    // Construction steps.
    bool convertLayer(CMangaLayer& layer, int kind, int mode, TProgressFunc progress);
    // One empty layer at the top, owned here, current and selected alone.
    void appendEmptyLayer();
    void initBase(CToolState* toolState, CPaintState* paintState, CSnapState* snapState,
                  CCanvasSettings* canvasSettings);
    void initParts();
    void freeBase();
    static uint64_t nextSerial();

    CToolState* m_toolState = nullptr;
    CPaintState* m_paintState = nullptr;
    CSnapState* m_snapState = nullptr;
    CCanvasSettings* m_canvasSettings = nullptr;
    TComicGuide m_comicGuide;
    const uint64_t m_serial = nextSerial();
    std::vector<TSnapRecord> m_snaps;  // file element "Snaps"
    std::vector<TGuideLine> m_guides;  // file element "Guides"
    uint8_t m_busy = 0;
    uint8_t m_liquifyPending = 0;
    int32_t m_deep = 0;
    TSelections m_selections;  // 16 slots, given by the constructors
    CMangaAnime* m_anime = nullptr;    // owned (destroyDocumentAnime)
    std::unique_ptr<CViewCache> m_viewCache;
    std::unique_ptr<CLayerCompositor> m_compositor;
    std::unique_ptr<COverlayImageList> m_overlays;
    std::unique_ptr<CColorManager> m_colorManager;
    CStrokeBuffers m_strokeBuffers;
};

// Gives a layer copied from source (with sourceLayer its original there) an
// id that cannot clash: base + (old id - source's minLayerId + 1); a parent
// that source lacks becomes -1, any other parent moves by the same amount.
void renumberLayerIds(CMangaLayer& layer, const CMangaDoc& source, const CMangaLayer& sourceLayer,
                      int base);
// Sets the clipping flag of a new layer when flag is set.
void applyClipFlag(CMangaLayer& layer, bool flag);
// 0xFF000000 when the colour's luma is below 128, else 0xFFFFFFFF.
uint32_t blackOrWhiteFor(uint32_t argb);
// (0, 0, 0, 0xFFFF) when the 16-bit luma is below 0x8000, else all 0xFFFF.
uint64_t blackOrWhiteFor64(uint64_t colour);
// Blends one source pixel into the destination with the source-over form of
// a layer blend mode (1..22); mode 0 and modes above 22 change nothing.
void blendPixelByMode(int mode, uint32_t& destination, uint32_t source, unsigned opacity);
// The position of value in list, or -1 (also for a negative value).
int findIndex(const std::vector<int>& list, int value);

} // namespace vemo
