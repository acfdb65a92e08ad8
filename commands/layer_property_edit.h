// Editing a layer's properties in a dialog that shows its changes on the
// canvas while it is open. The opener keeps the layer's state before the
// dialog; an accepted edit puts that state back, records it as one undo
// step and then writes the dialog's values, so undo always returns to the
// state before the dialog; a cancelled edit only puts the state back.
#pragma once

#include "_manga/layer_property.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vemo {

class CMangaDoc;
class CMangaLayer;
class CMangaUndo;

// The layer's property block and its effect's settings.
struct TLayerPropertyState {
    TLayerProperty property;
    int effectType = 0;
    int effectWidth = 1;
    int effectAlpha = 0;
};

TLayerPropertyState layerPropertyState(const CMangaLayer& layer);

// The property dialog's picture of the layer at index (a folder composed of
// its layers): the document's whole area at width by height, a few samples
// of each pixel's area averaged, rows of straight-alpha 0xAARRGGBB. False,
// the pixels empty, for an index outside the stack, a size below 1 or a
// layer that cannot be composed.
bool layerPropertyThumbnail(CMangaDoc& doc, int index, int width, int height,
                            std::vector<uint32_t>& pixels);
void restoreLayerPropertyState(CMangaLayer& layer, const TLayerPropertyState& state);

// What the dialog hands back. Unset fields keep the layer's value; an empty
// name keeps the old name. The halftone applies to 8-bit layers, the effect
// to 32-bit layers, the frame count to top-level layers of a document in
// animation mode; the rest to every layer.
struct TLayerPropertyEdit {
    std::wstring name;
    bool draft = false;
    std::optional<uint32_t> color;
    std::optional<int> opacity; // 0..255
    std::optional<int> blend;   // 0..22
    int halftoneType = 0;       // THalftoneType
    int halftoneLines = 60;
    int effectType = 0;
    int effectWidth = 1; // the layer clamps it to 1..10
    std::optional<int> frames;
};

// The accepted dialog: `before` put back, one property record with an empty
// name, then the edit; the document marked modified. False, with the layer
// as before the dialog and nothing recorded, when the index is outside the
// document or the record cannot be stored.
[[nodiscard]] bool commitLayerPropertyEdit(CMangaDoc& document, CMangaUndo& history, int index,
                                           const TLayerPropertyState& before,
                                           const TLayerPropertyEdit& edit);
// The cancelled dialog: `before` put back and the layer's caches rebuilt.
void revertLayerPropertyEdit(CMangaDoc& document, int index, const TLayerPropertyState& before);

} // namespace vemo
