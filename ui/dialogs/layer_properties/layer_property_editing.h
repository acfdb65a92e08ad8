// Opening the property dialog for a layer of the current canvas and making
// its result one undo step (or none, when cancelled).
#pragma once

#include <functional>

class QImage;
class QWidget;

namespace vemo {

class CCanvasCore;
class CMangaDoc;
class DialogLayerProp;

// The dialog's picture of the layer at `index` (a folder composed of its
// layers): the document fitted into 200 by 200 at its aspect, both sides
// then scaled with the interface. An index outside the stack, or a layer
// that cannot be composed, gives the null image.
QImage layerPropertyPicture(CMangaDoc& document, int index);

// Runs the dialog; returns QDialog::Accepted for OK. The program runs it
// modally; tests answer in its place.
using TLayerDialogRunner = std::function<int(DialogLayerProp& dialog)>;

// For a raster layer, folder, pen or adjustment layer at `index`: the
// dialog, then the accepted values recorded once or the layer put back;
// the canvas redrawn, `widget` (the layer list) repainted and `refresh`
// run. Text and vector layers have dialogs of their own and are left alone,
// as are an index outside the document and a missing canvas. True when the
// dialog ran.
bool editLayerProperties(CCanvasCore* canvas, int index, QWidget* widget,
                         const std::function<void()>& refresh,
                         const TLayerDialogRunner& run = TLayerDialogRunner());

} // namespace vemo
