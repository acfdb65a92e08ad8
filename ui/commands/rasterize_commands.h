// File > Rasterize: the current document flattened, by the options of its
// dialog, into a new unsaved document window named "Untitled". The source
// document is left as it was.
#pragma once

#include "history/update_flags.h"

class DocumentWindows;
class WidgetCanvas;
struct TRasterChoices;

namespace vemo {

struct TCommandContext;

// The dialog over the current canvas window; on OK its choices are
// remembered and the new window opened. Nothing without a canvas window,
// without a free document slot or while the canvas refuses commands.
TUpdateFlags onFileRasterize(TCommandContext& context);

// The source window's document flattened by the choices into a new window
// of the document area; the new window, or null (after the memory message)
// when the picture or its document could not be made.
WidgetCanvas* rasterizeIntoNewWindow(WidgetCanvas& source, const TRasterChoices& choices,
                                     DocumentWindows& windows);

} // namespace vemo
