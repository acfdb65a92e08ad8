// The logic of the gradient stop bar: one period of the edited gradient
// across a strip with a 10-pixel margin on each side, a square marker per
// stop, and presses and drags that select a stop and move it strictly
// between its neighbours (the end stops stay at 0 and 1). It draws into its
// own screen image and takes the widget's integer positions.
#pragma once

#include "brush/gradient.h"
#include "canvas/image_view.h"

namespace vemo {

class CGradEditView : public CImageView {
public:
    static constexpr int kMargin = 10;

    void resizeBar(int w, int h);
    // The gradient under the colours (alpha forced opaque) over a
    // checkerboard, the background around it, and the markers.
    void render(const CGradient& gradient, uint32_t fore, uint32_t back, uint32_t background);
    // The first stop whose marker centre is within reach of the point, or -1.
    int hitStop(const CGradient& gradient, int x, int y) const;
    void press(const CGradient& gradient, int x, int y);
    void drag(CGradient& gradient, int x, int y);
    void release() { m_dragged = -1; }
    bool isOverStop(const CGradient& gradient, int x, int y) const { return hitStop(gradient, x, y) >= 0; }
    bool isDragging() const { return m_dragged >= 0; }

    int selectedStop() const { return m_selected; }
    void setSelectedStop(int i) { m_selected = i; }
    // The marker centre of stop i.
    int markerX(const CGradient& gradient, int i) const;
    int markerY() const { return height / 2; }

private:
    int stripWidth() const { return std::max(1, width - 2 * kMargin); }

    int m_selected = 0;
    int m_dragged = -1;
    TGradientTable m_table;
};

} // namespace vemo
