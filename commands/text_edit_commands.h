// The edit commands around the text dialog and the 3D dialog: a new text
// layer made by the text tool (placed, then kept with its record or taken
// back), an existing text layer or text object edited, and a 3D object's
// scene written back. The dialogs preview into the live layer or object;
// these commands put the text as it was before the dialog into the undo
// record and refresh what shows it.
#pragma once

#include "history/update_flags.h"

#include <cstdint>

namespace vemo {

class CMangaEvent;
class CMangaLayer;
class CTextInfo;
class CVectorObject;

// A new text layer above the current one, its text at canvas (x, y) in
// colour; index and previous receive its index and the current index before
// (-1 for none). Null when no layer can be added (nothing changed).
CMangaLayer* beginNewTextLayer(CMangaEvent* controller, int x, int y, uint32_t colour, int& index,
                               int& previous);
// The layer kept: its record "Layer (Add Text)", its text rendered, named
// after its first line. Without a record the layer is taken back (0).
TUpdateFlags commitNewTextLayer(CMangaEvent* controller, int index, int previous);
// The new layer deleted again and the previous one made current.
TUpdateFlags cancelNewTextLayer(CMangaEvent* controller, int index, int previous);

// What lies under canvas point (x, y): the topmost visible text layer whose
// picture covers it, and the topmost visible text object of the current
// vector layer whose rectangle holds it; -1 for none.
int textLayerAt(CMangaEvent* controller, int x, int y);
int textObjectAt(CMangaEvent* controller, int x, int y);
// Neither lies there: a click there places a new text.
bool isFreeOfText(CMangaEvent* controller, int x, int y);

// The text of a text layer, or of text object objectIndex of a vector layer
// (objectIndex -1 for a text layer); null when there is none.
CTextInfo* editableText(CMangaEvent* controller, int layerIndex, int objectIndex);
// Renders the text where it lives (the layer's text, or the object rebuilt)
// and refreshes the view; for the dialog's live preview.
void previewText(CMangaEvent* controller, int layerIndex, int objectIndex);
// The edit kept: the text goes back to before for the record, then takes
// after and renders. With after null the edit is dropped (before restored).
TUpdateFlags finishTextEdit(CMangaEvent* controller, int layerIndex, int objectIndex,
                            const CTextInfo& before, const CTextInfo* after);

// The 3D object of a vector layer: the layer's current object when it is a
// 3D object, else its first 3D object; objectIndex receives its index.
CVectorObject* find3DObject(CMangaEvent* controller, int layerIndex, int& objectIndex);
// Records object objectIndex of the layer ("Vector(3D)"), lets apply change
// it, renders its picture again and refreshes the layer.
TUpdateFlags commit3DEdit(CMangaEvent* controller, int layerIndex, int objectIndex,
                          void (*apply)(CVectorObject& object, void* data), void* data);

} // namespace vemo
