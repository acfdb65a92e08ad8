// Edit commands that change the layer stack of a document: adding a layer of
// any kind, duplicating, deleting, merging, gathering layers into a new
// folder, dissolving a folder and moving layers to another place.
//
// Each takes the controller first, commits a pending liquify, records
// exactly one undo entry (before the change; an addition right after it,
// with the index it produced) and returns the update flags for the panels.
// A refused command records and changes nothing and returns 0; so does one
// whose record cannot be stored (an addition made before its record is
// taken back). Every command here is refused while a freehand stroke is in
// progress: the stroke's pre-stroke copies belong to the current layer, and
// changing it under the stroke would leave the drawn pixels unrecorded.
//
// The stack stays a tree: a folder's contents lie directly below it, and no
// command gives a layer a parent that is the layer itself, one of its
// descendants, or no folder at all.
#pragma once

#include "history/update_flags.h"

namespace vemo {

class CMangaEvent;

// The merge dialog's choices, in its order ("Preserve Invisible Layers",
// "Preserve Text Layers", "Merge Including Background Color
// (Recommended)").
struct TMergeAllOptions {
    bool preserveInvisible = false; // layers hidden in the tree stay unmerged
    bool preserveText = false;      // text stays out of the image and in the stack
    bool includeBackground = false; // the background colour goes under the image
};

// The kinds of addLayerCommand.
enum TAddLayerKind : int {
    kAddFolder = 0,        // "Layer Add (Folder)", pass through
    kAddFolderNormal = 1,  // blend normal, recorded without a name
    kAddLayer1 = 2,        // "Layer Add (1bpp)"
    kAddLayer8 = 3,        // "Layer Add (8bpp)"
    kAddLayer16 = 4,       // "Layer Add (16bpp)"
    kAddLayer32 = 5,       // "Layer Add (32bpp)"
    kAddLayer64 = 6,       // "Layer Add (64bpp)"
    kAddColorLayer = 7,    // 64bpp in a deep document, else 32bpp; no name
    kAddGrayLayer = 8,     // 16bpp in a deep document, else 8bpp; no name
    kAddVectorLayer = 9,   // "Layer Add (Vector)"
    kAdd3DLayer = 10,      // "Layer Add (3D)": a vector layer holding a 3D stage
    kAddTextLayer = 11,    // "Layer Add (Text)"
    kAddPenLayer = 12,     // "Layer Add (Pen)"
    kAddAdjustLayer = 13,  // "Layer Add (Adjust)"
    kAddMaskLayer = 14,    // "Layer Add (Mask)": an 8bpp mask layer
    kAddStencilLayer = 15, // "Layer Add (Stencil)": an 8bpp stencil layer
};

// The undo name of an add kind; null for a kind outside the table.
const char* addLayerUndoName(int kind);

// ---- Adding

// One layer of the kind (TAddLayerKind; anything else does nothing) by the
// current layer, as the document places new layers; it becomes current.
TUpdateFlags addLayerCommand(CMangaEvent* controller, int kind);
// A folder directly above the current layer in the current layer's folder:
// blend normal when the flag is false, pass through when it is true
// ("Layer Add Above (Folder)").
TUpdateFlags addFolderAboveCommand(CMangaEvent* controller, bool normalBlend);

// ---- Duplicating and deleting

// Under a single selection duplicateCurrentLayer, else
// duplicateSelectedLayers; refused when the copies would not fit.
TUpdateFlags duplicateLayersCommand(CMangaEvent* controller);
// The current layer copied above itself ("Layer (Duplicate)"), a folder
// with contents as a whole ("Folder (Duplicate)"); the copy becomes current.
TUpdateFlags duplicateCurrentLayer(CMangaEvent* controller);
// Every selected layer (a folder with its contents) copied above itself
// ("Layers (Duplicate)"); the copies become the selection.
TUpdateFlags duplicateSelectedLayers(CMangaEvent* controller);
// Under a single selection deleteCurrentLayer, else
// deleteSelectedLayersCommand; refused by the document's delete test.
TUpdateFlags deleteLayersCommand(CMangaEvent* controller);
// The current layer's mask when it is the edit target ("Remove Mask");
// else the current layer ("Layer (Delete)"), a folder with all its contents
// ("Layer (Deletes)"). Refused when it would leave no layer or the layer or
// a folder holding it is locked.
TUpdateFlags deleteCurrentLayer(CMangaEvent* controller);
// Every selected layer with the contents of selected folders ("Layer
// (Deletes)"). Refused when that would leave no layer or the current layer
// is locked in the tree.
TUpdateFlags deleteSelectedLayersCommand(CMangaEvent* controller);
// "Delete Draft": every draft layer (a folder with its contents) removed
// under one document record; the topmost remaining layer becomes current.
// Refused (0, nothing recorded) unless canDeleteDraftLayers: a document of
// drafts alone would be left without a layer.
TUpdateFlags deleteDraftLayers(CMangaEvent* controller);
// Some layer is a draft and some is not.
bool canDeleteDraftLayers(CMangaEvent* controller);

// ---- Merging

// The current layer composited into the layer below ("Merge Down"), when the
// document allows that merge.
TUpdateFlags mergeDownCommand(CMangaEvent* controller);
// The current folder with its contents becomes one 32bpp layer ("Merge
// Folder").
TUpdateFlags mergeFolderCommand(CMangaEvent* controller);
// The selected layers become one 32bpp layer ("Merge Selected").
TUpdateFlags mergeSelectedCommand(CMangaEvent* controller);
// The shown document becomes one 32bpp layer at the bottom, the layers the
// options preserve staying above it ("Merge All").
TUpdateFlags mergeAllWithOptions(CMangaEvent* controller, const TMergeAllOptions& options);
// The whole document composited with its background becomes a document of
// one 32bpp layer ("Merge All").
TUpdateFlags mergeAllCommand(CMangaEvent* controller);

// ---- Folders and moves

// The selected layers with contents gathered into a new folder above the
// topmost of them ("Combine In Folder").
TUpdateFlags combineInFolder(CMangaEvent* controller);
// With at most one layer selected and a folder current: the folder's
// children move to its parent and the folder goes ("Dissolve Folder",
// recorded as a document snapshot).
TUpdateFlags dissolveFolder(CMangaEvent* controller);
// The layer list's drop: the layer at source (or the selected layers with
// contents) moved into the gap below target slot t (between the layers at
// t - 1 and t), under the parent newParentId (-1: the parent of the layer
// below the gap). Returns NAVI_R | CHILD | LAYER_R (2336), or 0 when
// refused.
TUpdateFlags moveLayersTo(CMangaEvent* controller, int target, int source, int newParentId);
// The single-layer form ("Layer (Insert)", a folder with its contents
// "Layer (Inserts)"). Refused (0) for a folder dropped inside itself.
TUpdateFlags moveLayerTo(CMangaEvent* controller, int target, int source, int newParentId);
// The several-layer form ("Layer (Inserts)").
TUpdateFlags moveSelectedLayersTo(CMangaEvent* controller, int target, int newParentId);

} // namespace vemo
