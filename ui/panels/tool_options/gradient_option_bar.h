// The gradient tool's option bar ("GradBar"): where the colours come from,
// the shape and the spread of the gradient, the button that shows the
// gradient they give and opens the editor, and the grid-snap box.
#pragma once

#include <functional>

class QToolBar;

namespace vemo {

class CGradient;
class CPaintState;
class WidgetGrad;

// The fill list's item that stands for the custom gradient.
constexpr int kGradientCustomFill = 3;

// Appends the bar's controls to an empty bar. The grid-snap box starts
// disabled: it is usable only while a canvas shows its grid.
void fillGradientBar(QToolBar& bar);

// What the bar asks of its window.
struct TGradientBarHooks {
    // Each choice of the fill list, with whether it is the custom gradient
    // (the editor opens and closes with it).
    std::function<void(bool custom)> customChosen;
    // The list's current gradient, which the button shows for the custom
    // fill; null for none.
    std::function<const CGradient*()> customGradient;
    // A press on the button: the editor shown.
    std::function<void()> openEditor;
};

// Connects the three lists to the gradient fields of the paint state (fill,
// shape and spread indexes) and the button to the paint state and the hooks,
// and writes the lists' present values there once, since the bar is not
// kept between runs. Choosing an item runs updateGradPreview. The paint
// state outlives the bar.
void connectGradientBar(QToolBar& bar, CPaintState& paint, TGradientBarHooks hooks);

// The three lists' indexes stored in the paint state, shape and spread
// usable only while the fill is not the custom gradient, and the button
// repainted: after a choice, and whenever the custom gradient, its place in
// the list or the colours change.
void updateGradPreview(QToolBar& bar, CPaintState& paint);

// The fill list set to the custom gradient without a choice being made (the
// editor was opened another way); the paint state follows at the next
// updateGradPreview.
void selectCustomGradientFill(QToolBar& bar);

// The bar's button, or null.
WidgetGrad* gradientButton(const QToolBar& bar);

} // namespace vemo
