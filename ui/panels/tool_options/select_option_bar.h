// The selection tool's option bar's ("SelectBar", built with the shape
// bars) Transform, Free Transform and Mesh Transform buttons, which start a
// transform box of the selected pixels (or commit the one in progress).
#pragma once

#include <functional>

class QToolBar;

namespace vemo {

// The transform a button (or a Select menu row) starts.
enum TSelectTransformKind : int {
    kSelectTransformPlain = 0,
    kSelectTransformMesh = 1,
    kSelectTransformFree = 2,
};

// Each button's press runs transform with its kind. With the start-up trace
// on, the buttons' places are traced each time the bar shows, so a scenario
// can press them.
void connectSelectBar(QToolBar& bar, const std::function<void(TSelectTransformKind)>& transform);

} // namespace vemo
