// The Layer menu's commands that paint or erase the current selection on
// layers: fill it with a colour, clear it on the current layer, on the
// selected layers, or on every shown layer that has pixels under it.
//
// Each commits a pending liquify, checks its guards before anything is
// recorded, pushes one region record under its fixed name, changes, compacts
// and refreshes. Without a selection the whole edit target is filled or
// cleared. A layer kind without pixels these commands know (a 16-bit layer,
// folders, vector, text, pen and adjustment layers) records and changes
// nothing.
//
// Threads: as every edit command, on the thread that runs the controller.
#pragma once

#include "history/update_flags.h"

#include <cstdint>
#include <vector>

namespace vemo {

class CMangaEvent;
class CMangaLayer;

// "Fill (Selected)": the colour (ARGB, its alpha used as given) into the
// current edit target through the selection: source over at 64 and 32 bits
// (keeping the alpha under protect alpha), the value 255 - luma mixed in at
// 8 bits and in a mask, bits set at 1 bit. 545; 0 when refused (hidden or
// locked layer, pointer down, kind without pixels, record not stored).
TUpdateFlags fillSelection(CMangaEvent* controller, uint32_t colour);
// fillSelection with the paint state's foreground colour as it is stored.
TUpdateFlags fillSelectionWithForeColor(CMangaEvent* controller);

// "Clear (Selected)": the selected part of the current edit target erased,
// the whole of it without a selection. 545; 0 when refused as the fill.
TUpdateFlags clearSelected(CMangaEvent* controller);

// "Clear (Many R)" (a selection) or "Clear (Many)" (none): one record of the
// listed layers, then each shown, unlocked one cleared as clearSelected
// does (a mask with a plain subtraction). 545 when recorded; 0 for an empty
// list or a record not stored.
TUpdateFlags clearLayers(CMangaEvent* controller, const std::vector<int>& indices);

// The menu's clear: refused while the pointer is down; clearLayers over the
// selected layers when there are several, else clearSelected.
TUpdateFlags clearCommand(CMangaEvent* controller);

// Every shown, unlocked layer whose pixels meet the selection's tile bounds
// cleared there through clearLayers; nothing without a selection.
TUpdateFlags clearThrough(CMangaEvent* controller);

// Whether the layer's materials can be drawn into its pixels: a 32-, 8- or
// 1-bit layer that has some. 16- and 64-bit layers have no rule here, so
// their materials are never dropped.
bool canRasterizeMaterials(const CMangaLayer& layer);

// The current layer's materials drawn into its pixels (source over) and
// deleted, under one snapshot of the layer with the name. 2592; 0 when
// refused by canRasterizeMaterials or the record cannot be stored.
TUpdateFlags rasterizeMaterials(CMangaEvent* controller, const char* name);

} // namespace vemo
