// The gradient tool's option bar ("GradBar"): where the colours come from,
// the shape and the spread of the gradient, and the grid-snap box.
#pragma once

#include <functional>

class QToolBar;

namespace vemo {

class CPaintState;

// The fill list's item that stands for the custom gradient.
constexpr int kGradientCustomFill = 3;

// Appends the bar's controls to an empty bar. The grid-snap box starts
// disabled: it is usable only while a canvas shows its grid.
void fillGradientBar(QToolBar& bar);

// Connects the three lists to the gradient fields of the paint state (fill,
// shape and spread indexes) and writes their present values there once,
// since the bar is not kept between runs. Choosing an item stores all three;
// shape and spread are usable only while the fill is not the custom
// gradient. customChosen, when set, hears each choice of the fill list with
// whether it is the custom gradient (its editor opens and closes with it).
// The paint state outlives the bar.
void connectGradientBar(QToolBar& bar, CPaintState& paint,
                        std::function<void(bool custom)> customChosen);

} // namespace vemo
