// The commit of the transform box: the captured pixels of every target,
// moved, scaled, rotated, flipped or distorted as the transform state says,
// are drawn into their layers under one undo record.
//
// The saved pixels are put back first, so the record holds every target as
// it was before the transform began; then, under the view's document lock,
// the source area is erased (not for a copy move) and the floating pixels
// are drawn through the texture mapping of their depth. The geometry is
// read once into a local copy, so a repaint that runs meanwhile never sees
// half-applied corners. A transform without changes ends with the layers
// exactly as before and no record.
//
// Targets drawn: raster layers of 1, 8, 32 and 64 bits whose pixels receive
// edits (a 1-bit layer always samples nearest), layer masks that receive
// edits (their source area erased even for a copy move), and pen layers,
// whose strokes follow a plain or free transform and are drawn again (all
// of them, or only the selected ones while a path tool is current; a mesh
// leaves them). A folder moves its layers of 1, 8, 32 and 64 bits and their
// masks, each from its copy taken at the capture (pen, text, vector and
// 16-bit layers inside keep their pixels), and its own mask. Locked targets
// and folder layers are skipped, hidden ones too unless includeHidden.
//
// A plain or free transform that shrinks to a half or less draws 8-, 32-
// and 64-bit pixels and masks from the captured pixels' reduced copy of
// that size (a quarter or less from the next, and so on), so the shrink
// averages instead of skipping pixels; a mesh and a 1-bit layer always draw
// from the full size.
//
// With multi-threading on, each target is drawn tile by tile on the
// parallel-for: every 128 by 128 tile a cell touches is made first, then
// the tiles are drawn side by side, each from the cells moved into its own
// coordinates.
//
// Undo: one "Transform 1" / "Transform 8" / "Transform 32" / "Transform 64"
// / "Transform Pen" snapshot for a single target of a layer without a mask,
// one "Transform F" record of a single folder's range; otherwise one
// "Transform M" record of exactly the targets and the folders' ranges, with
// the selection whenever it travels with the pixels.
//
// The selection: the box transforms it with the pixels, through the same
// cells and sampling, so the outline ends where the pixels went; the move
// tool's cut move shifts it by the whole pixels the pixels moved; a copy
// move leaves it on the source. A selection that travelled becomes a
// shaped selection.
#pragma once

#include "core/progress.h"
#include "history/update_flags.h"

namespace vemo {

class CMangaEvent;

constexpr int kBilinearSampling = 1;

// sampling: 0 nearest, 1 bilinear, 2 bicubic. Always ends the transform. 0
// without an active transform or without changes; else LAYER, OBJECT,
// NAVI_R and CHILD. When the record cannot be stored the layers stay as
// before the transform and 0 comes back. progress (may be null) is asked
// between the batches of threaded drawing; when it refuses, the layers and
// the undo list are put back as before the transform and 0 comes back, as
// when memory runs out before the layers are drawn; memory that runs out
// after it leaves them drawn with their record. Never throws std::bad_alloc.
TUpdateFlags applyTransform(CMangaEvent* controller, int sampling, bool includeHidden,
                            TProgressFunc progress);

// The sampling the view's transform strip chose; bilinear without a view.
int transformSampling(const CMangaEvent* controller);

// Escape: the layers exactly as before the transform, no record.
TUpdateFlags cancelTransform(CMangaEvent* controller);

} // namespace vemo
