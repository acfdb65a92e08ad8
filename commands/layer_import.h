// Files added to an open document as layers: a picture becomes one new
// 32-bit layer, a kvp document gives all of its layers. File > Open as
// Layer and files dropped on the layer list come here.
#pragma once

#include "core/progress.h"
#include "history/update_flags.h"

#include <string>

namespace vemo {

class CImage32;
class CMangaEvent;

enum TLayerImportResult : int {
    kLayerImported = 0,
    kLayerImportNothing,  // no picture or document of a kind read here, or it could not be read
    kLayerImportRefused,  // a document cannot join at the current layer's place
    kLayerImportedDamaged, // imported, but the file was damaged: what it lacked is clear
};

// The image as a new 32-bit layer above the current one at (0, 0), named
// name, as one undo record under undoName: clipped when the layer above
// the current one would make a new layer clipped, its grid at least the
// canvas size. 0 (nothing changed) when the
// command is refused or the layer cannot be made or recorded.
TUpdateFlags importImageAsLayer(CMangaEvent* controller, const CImage32& image, const std::wstring& name,
                                const std::string& undoName);

// The file by its suffix: a picture (jpg, jpeg, jpe, png, bmp, gif, tif, tiff) through
// importImageAsLayer, named after the file; a kvp document's layers after a
// whole-document undo record, where canImportAsLayer allows them. flags
// receives what changed.
int importFileAsLayer(CMangaEvent* controller, const std::wstring& path, TProgressFunc progress,
                      TUpdateFlags& flags);

// The image as a new layer (or, on a vector layer, an image object) under
// undoName, scaled down by area averaging to fit the canvas when it is wider
// or taller, keeping its aspect; centred on the canvas when asked, else at
// (0, 0). 0 when it cannot be added.
TUpdateFlags importImageFitted(CMangaEvent* controller, const CImage32& image, bool centre,
                               const std::string& undoName, TProgressFunc progress);

} // namespace vemo
