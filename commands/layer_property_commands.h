// Edit commands that change the properties of layers rather than their
// pixels or their place in the stack: blend mode, clipping, opacity, lock,
// protect alpha, draft, visibility, layer colour, the edit target, the mask
// link and the layer mask itself (add, remove, apply, enable), with the
// predicates the Layer menu asks before it enables its items.
//
// Each command takes the controller first, records one undo entry before it
// changes the document and returns the update flags for the panels: 0 when
// it was refused (nothing recorded, nothing changed) or when its record
// could not be stored (nothing changed either).
//
// The commands that change what a stroke draws into (the edit target and
// the mask commands) are refused while a freehand stroke is in progress.
//
// The flag commands act on the current layer when exactly one layer is
// selected (one "Opacity"-style record of that layer) and on every selected
// layer otherwise (one "Opacity2"-style record over the list).
#pragma once

#include "history/update_flags.h"

#include <string>

namespace vemo {

class CCanvasView;
class CMangaDoc;
class CMangaEvent;
class CMangaLayer;
class CMangaUndo;

// The settings keys behind CCanvasSettings::undoLayerVisibility ("layer
// visibility changes are recorded") and CCanvasSettings::newFolderType
// (1: new folders blend normal), as the settings file names them.
inline constexpr const char* kUndoLayerVisibleKey = "env/undoLayerVisible";
inline constexpr const char* kLayerFolderTypeKey = "env/layerFolderType";

// ---- Commands on one layer

// The current layer's blend mode (0..22; any other value is refused).
TUpdateFlags setBlendCommand(CMangaEvent* controller, int blendMode);
// Layer `index` edits its pixels (target 0, only while it edits its mask) or
// its enabled mask (target 1, only while it edits its pixels); the record
// keeps the earlier target under the given name.
TUpdateFlags setEditTargetCommand(CMangaEvent* controller, int index, int target,
                                  const std::string& name);
// Inverts the mask link of layer `index`, which must have a mask.
TUpdateFlags toggleMaskLinkCommand(CMangaEvent* controller, int index, const std::string& name);
// Records the visible flag of every layer ("Layer Visible"); the caller then
// changes the visibility. False when the record could not be stored.
[[nodiscard]] bool pushLayerVisibleUndo(CMangaDoc* document, CMangaUndo* history);
// Shows or hides layer `index`. Recorded ("Layer Visible") only while the
// canvas settings record visibility changes; refused for an invalid index or
// when the layer already has that visibility.
TUpdateFlags setLayerVisibleCommand(CMangaEvent* controller, int index, bool visible);
// The foreground colour becomes the layer colour of the selected 1- and
// 8-bit layers; the record ("LayerColor") lists every selected raster layer
// that is neither hidden nor locked.
TUpdateFlags setLayerColorFromFore(CMangaEvent* controller);
// The current layer gets a mask at its size, the edit target ("Layer
// Mask"); refused when it has one.
TUpdateFlags addLayerMaskCommand(CMangaEvent* controller);
// The current layer's mask removed ("Remove Mask").
TUpdateFlags removeMaskCommand(CMangaEvent* controller);
// The current layer's mask merged into its pixels ("Apply Mask").
TUpdateFlags applyMaskCommand(CMangaEvent* controller);
// The current layer's mask enabled or disabled ("Enable LM"); disabling
// moves the edit target back to the pixels.
TUpdateFlags toggleMaskEnabledCommand(CMangaEvent* controller);

// ---- Flag commands on the current layer or the selected layers

// "Clipping" / "Clipping2": the inverse of the current layer's clipping
// flag; in the second form only layers whose folders are all open change.
TUpdateFlags toggleClippingCommand(CMangaEvent* controller);
// "Opacity" / "Opacity2": the low byte of the argument.
TUpdateFlags setOpacityCommand(CMangaEvent* controller, int opacity);
// "Locked" / "Locked2", "ProtectAlpha" / "ProtectAlpha2", "Draft" /
// "Draft2": the inverse of the current layer's flag for every target.
TUpdateFlags toggleLockCommand(CMangaEvent* controller);
TUpdateFlags toggleProtectAlphaCommand(CMangaEvent* controller);
TUpdateFlags toggleDraftCommand(CMangaEvent* controller);
// An 8-bit current layer that is no masking layer becomes one of the kind
// (TMaskingType); a masking layer of the other kind switches to this one;
// one of this kind becomes a plain layer again ("Layer Property
// (Masking)"). Refused for other layers and for a clipping layer.
TUpdateFlags toggleMaskingKindCommand(CMangaEvent* controller, int kind);

// ---- Predicates (no change)

bool canAddMaskView(const CCanvasView* view);
bool hasCurrentMaskView(const CCanvasView* view);
// A raster current layer with an enabled mask.
bool isCurrentMaskEnabledView(const CCanvasView* view);
bool hasCurrentMaskView2(const CCanvasView* view);
// Not hidden or locked and at most one layer selected: a text layer, a
// folder, or a raster layer with content.
bool currentLayerHasCopyableContent(const CCanvasView* view);
// At most one layer selected: a raster or vector layer, or a folder while
// the selection is empty.
bool currentLayerTransformable(const CCanvasView* view);
bool canAddLayerView(const CCanvasView* view);
// A pointer drag or a translated transform runs, unless the view's transform
// is active without its moving flag.
bool isPointerEditActive(const CMangaEvent* controller);
// The transform's moving flag while one is active; true when none is.
bool isTransformMoveOrIdle(const CMangaEvent* controller);
// parentId unless it is -1; then the layer's parent id (-1 without a layer).
int resolveParentId(const CMangaLayer* layer, int parentId);

} // namespace vemo
