// The text dialog's two uses on a canvas: placing a new text layer with the
// text tool, and editing the text of a text layer or of a text object. The
// dialog previews into the live text; the result is one undo step, or none
// when it is cancelled.
#pragma once

#include "history/update_flags.h"

#include <cstdint>
#include <functional>

class DialogText;
class QSettings;
class QWidget;

namespace vemo {

class CCanvasCore;

// Runs the dialog; QDialog::Accepted for OK. The program runs it modally;
// tests answer in its place.
using TTextDialogRunner = std::function<int(DialogText& dialog)>;

// A new text layer at canvas (x, y) in the foreground colour: the dialog
// for a new text; accepted with text, the layer is kept with its record,
// otherwise it goes again. flags receives what to refresh. True when the
// dialog ran.
bool placeNewText(CCanvasCore* canvas, QSettings* settings, QWidget* parent, int x, int y,
                  bool antialias, uint32_t foreColor, TUpdateFlags& flags,
                  const TTextDialogRunner& run = TTextDialogRunner());

// The text of text layer layerIndex (objectIndex -1) or of its text object
// objectIndex, edited in the dialog. True when the dialog ran.
bool editText(CCanvasCore* canvas, QSettings* settings, QWidget* parent, int layerIndex,
              int objectIndex, TUpdateFlags& flags,
              const TTextDialogRunner& run = TTextDialogRunner());

} // namespace vemo
