// What every document edit command shares: the controller's parts it works
// on and the commit of a pending liquify (canvas/command_frame.h, which the
// canvas core uses as well), the guards, the undo pushes for the
// current layer and for a list of layers, and the refresh helpers that bring
// the layer caches, the document's working copies, the view and the
// document's modified and changed marks up to date after a change.
//
// An edit command is a free function taking the canvas controller first. It
// commits a pending liquify, tests the command-running flag and its target,
// takes the wait cursor for long work, pushes exactly one undo record under
// its fixed name before it changes anything, changes, compacts uniform
// tiles, refreshes through the helpers below and returns the update flags
// for the panels. A command whose record cannot be stored (the history is
// out of memory) changes nothing and returns 0.
//
// Regions handed to the layer and mask helpers are in the coordinates of the
// grid concerned (a layer's grid lies at the layer offset, a mask's at the
// mask offset); the helpers add the offset before they invalidate the view,
// which works in canvas pixels. Selections lie at the canvas origin.
//
// Every helper accepts a null view (the document's own caches are still
// brought up to date); the commands accept a controller without a view or
// document and then do nothing.
//
// Threads: commands run on the thread that runs the controller (the GUI
// thread for menus and panels, the canvas worker for the tools while the
// event-thread option is on); the two never edit at once. While a command
// changes the stack or frees tiles it holds the view's document lock on its
// exclusive side (CEditLock), so a render on another thread never reads
// freed tiles.
#pragma once

#include "canvas/command_frame.h"
#include "core/rect.h"
#include "history/update_flags.h"
#include "image/tile_image.h"

#include <string>
#include <vector>

namespace vemo {

// The controller's parts are declared in canvas/command_frame.h.
class CMangaLayer;
class CMangaSelect;
class CVectorObject;

// ---- The start every command shares

// What a command works on, read from the controller once: each part null
// when the controller (or the controller itself) lacks it.
struct TEditContext {
    CMangaEvent* controller = nullptr;
    CMangaDoc* doc = nullptr;
    CMangaUndo* history = nullptr;
    CCanvasView* view = nullptr;

    explicit TEditContext(CMangaEvent* controller);
    // The document's current layer as it is now; null without a document
    // or for an empty stack.
    CMangaLayer* currentLayer() const;
    // Layer `index` of the document; null without a document or outside
    // the stack.
    CMangaLayer* layerAt(int index) const;
};

// The guards and steps of a command's start, taken in this order.
enum TEditStart : unsigned {
    kEditRefuseDuringStroke = 1u << 0, // declined while a freehand stroke is in progress
    kEditNeedsHistory = 1u << 1,       // declined without a document and a history
    kEditCommitLiquify = 1u << 2,      // a pending liquify committed (its result ignored)
    kEditNeedsCurrentLayer = 1u << 3,  // declined without a history and a current layer
};
// The start of a command that changes the layer stack.
inline constexpr unsigned kEditStackChange =
    kEditRefuseDuringStroke | kEditNeedsHistory | kEditCommitLiquify;

// Takes the steps the flags name (TEditStart) in their order and stops at
// the first guard that declines: false then, and nothing after that guard
// has run (a liquify committed before it stays committed).
[[nodiscard]] bool beginEdit(const TEditContext& context, unsigned steps);

// ---- Commit and undo helpers

// commitLiquify, then one record of the listed layers under the name. False
// (nothing recorded) when either could not be stored.
[[nodiscard]] bool pushUndoLayers(CMangaEvent* controller, const std::vector<int>& indices,
                                  const std::string& name);
// For each listed layer (indices outside the stack are skipped): its grid
// compacted, then refreshLayer without freeing the composite caches while
// its pixels are the edit target, refreshMask while its mask is.
void commitLayers(CMangaEvent* controller, const std::vector<int>& indices);
// One record of a rectangle of the layer's grid at its depth (64, 32, 8 or 1
// bits). False, and no record, for the other kinds and when it could not be
// stored.
[[nodiscard]] bool pushLayerRect(CMangaUndo& history, const CMangaLayer& layer, const TRect& rect,
                                 int index, const std::string& name);
// One region record of the current layer by its depth (64, 32, 8 or 1 bits):
// the whole grid, or the cells of the selection's allocated tiles moved into
// the layer's coordinates. No record (true) for other kinds; false when the
// record could not be stored or there is no current layer. Does not commit
// the liquify.
[[nodiscard]] bool pushUndoCurrentLayer(CMangaEvent* controller, const std::string& name);
// The current layer's grid compacted and the changed region refreshed: the
// selection's tile bounds (moved into layer coordinates) when it holds
// anything, else the whole grid. Nothing for other depths.
void commitCurrentLayer(CMangaEvent* controller);
// The region a coverage paint touches: canvasRect the cells of the
// coverage's used tiles cut to the coverage; targetRect that moved by minus
// the layer's edit offset and, when the selection holds anything, cut to
// the selection's tile bounds (moved the same way). selection may be null.
void coverageBounds(const CMangaLayer& layer, const CMangaSelect* selection,
                    const CImageTile8& coverage, TRect& canvasRect, TRect& targetRect);
// The mip level of a scale: 0 (level scale 1) above 0.5, level i (1..9,
// level scale 2^-i) above 2^-(i+1); else -1 with the outputs untouched. The
// residual is the scale divided by the level scale.
int mipLevelForScale(double scale, double& levelScale, double& residual);

// ---- Refresh helpers for layers and masks (view first; the document is the
// layer's). Each sets the document's modified flag and the changed mark of
// the layer and of every folder above it.

// Levels of the rectangle, the document's working copy there, the view
// there moved by the layer offset.
void refreshLayerRect(CCanvasView* view, CMangaLayer* layer, int x, int y, int w, int h);
void refreshLayerRectR(CCanvasView* view, CMangaLayer* layer, const TRect& rect);
// Levels, bounds and thumbnails rebuilt; with clearComposite the document's
// merged picture and working copies refilled; the whole view invalidated.
void refreshLayer(CCanvasView* view, CMangaLayer* layer, bool clearComposite = true);
// Every reduced level of the edit target rebuilt, composite caches refilled,
// the whole view.
void refreshEditTargetLevels(CCanvasView* view, CMangaLayer* layer);
// The layer's and the mask's levels rebuilt and the mask overlay refilled,
// then refreshEditTargetLevels.
void refreshLayerAndMask(CCanvasView* view, CMangaLayer* layer);
// Without a mask: nothing, 0. Else the mask's levels in the rectangle, the
// view there moved by the mask offset, the document's mask overlay there;
// 1.
int refreshMaskRect(CCanvasView* view, CMangaLayer* layer, int x, int y, int w, int h);
int refreshMaskRectR(CCanvasView* view, CMangaLayer* layer, const TRect& rect);
// refreshMaskRect over the whole mask; 0 without a mask.
int refreshMask(CCanvasView* view, CMangaLayer* layer);

// ---- Refresh helpers for a selection (canvas coordinates). None sets the
// modified flag or a changed mark.

// The mask compacted, its derived levels in the rectangle, the document's
// selection overlay there, the whole view.
void refreshSelectionRect(CCanvasView* view, CMangaSelect* selection, int x, int y, int w, int h);
void refreshSelectionRectR(CCanvasView* view, CMangaSelect* selection, const TRect& rect);
void refreshSelection(CCanvasView* view, CMangaSelect* selection);
// The mask compacted, its levels rebuilt in the rectangle, the selection
// overlay refilled, the whole view.
void rebuildSelectionRect(CCanvasView* view, CMangaSelect* selection, int x, int y, int w, int h);
void rebuildSelectionRectR(CCanvasView* view, CMangaSelect* selection, const TRect& rect);
// After "Select (Clear)": the levels freed, the overlay refilled, the view.
void refreshSelectionNone(CCanvasView* view, CMangaSelect* selection);
// After "Select (All)": the levels fully selected, the overlay refilled, the
// view.
void refreshSelectionAll(CCanvasView* view, CMangaSelect* selection);

// ---- Refresh helpers for vector objects

// The view's object layers re-rendered (the current layer's, every one for
// an empty stack); the object's thumbnail reset when one is given; the
// layer's caches rebuilt; changed marks; the whole view; modified flag last.
void refreshVectorObject(CMangaEvent* controller, CMangaLayer* layer, CVectorObject* object);
// The same with the view invalidated only in the rectangle (canvas pixels,
// no offset added).
void refreshVectorObjectRect(CMangaEvent* controller, CMangaLayer* layer, CVectorObject* object,
                             int x, int y, int w, int h);
// The current object of the current vector layer: a 3D object's picture
// rendered again, its thumbnail redrawn, the layer's objects drawn again
// into its image, its caches and thumbnail rebuilt, modified flag. No view
// and no changed mark.
// Nothing unless the current layer is a vector layer with a current object.
void refreshCurrentVectorObject(CMangaDoc* document);

// ---- Shared steps of the layer commands

// The document's merged picture dropped and the whole view invalidated,
// after a change of the stack or of a property that the picture shows.
void refreshDocumentView(CMangaEvent* controller);
// refreshDocumentView, then the document marked modified.
void finishDocumentChange(CMangaEvent* controller);
// finishDocumentChange, then the update flags of the record type the
// command pushed (historyUpdateFlags), for the command to return.
TUpdateFlags finishRecordedChange(CMangaEvent* controller, int undoType);

// A layer a command put into the document and has not recorded yet: unless
// recorded() was called first, the end of the scope takes it out again and
// makes the layer current before it current again, so that memory running
// out between the addition and its record (a thrown std::bad_alloc, or a
// push that returned false) leaves the document as it was.
class CUnrecordedLayer {
public:
    CUnrecordedLayer(CMangaDoc& doc, CMangaLayer* layer, int previousCurrent)
        : m_doc(doc), m_layer(layer), m_previous(previousCurrent)
    {
    }
    ~CUnrecordedLayer();
    void recorded() { m_layer = nullptr; }
    CUnrecordedLayer(const CUnrecordedLayer&) = delete;
    CUnrecordedLayer& operator=(const CUnrecordedLayer&) = delete;

private:
    CMangaDoc& m_doc;
    CMangaLayer* m_layer;
    int m_previous;
};

} // namespace vemo
