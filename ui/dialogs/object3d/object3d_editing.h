// The 3D dialog on a 3D layer of a canvas: the layer's 3D object edited on
// copies; accepted, the edit becomes one undo step ("Vector(3D)") and the
// layer shows the new picture.
#pragma once

#include "history/update_flags.h"

#include <functional>

class Dialog3D;
class QWidget;

namespace vemo {

class CCanvasCore;

using T3DDialogRunner = std::function<int(Dialog3D& dialog)>;

// Whether layer layerIndex holds a 3D object.
bool has3DObject(CCanvasCore* canvas, int layerIndex);
// True when the dialog ran (the layer holds a 3D object).
bool edit3DObject(CCanvasCore* canvas, QWidget* parent, int layerIndex, TUpdateFlags& flags,
                  const T3DDialogRunner& run = T3DDialogRunner());

} // namespace vemo
