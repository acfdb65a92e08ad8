// The selection tool's option bar's ("SelectBar", built with the shape
// bars) Transform, Free Transform and Mesh Transform buttons, which start a
// transform box of the selected pixels (or commit the one in progress).
#pragma once

class QObject;
class QToolBar;

namespace vemo {

// Connects each button's press to the receiver's slot of the same command:
// onSelectTransformTransform(), onSelectTransformFree() and
// onSelectTransformMesh(). With the start-up trace on, the buttons' places
// are traced each time the bar shows, so a scenario can press them.
void connectSelectBar(QToolBar& bar, QObject& receiver);

} // namespace vemo
