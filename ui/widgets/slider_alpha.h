// The slider of the tool bars (opacities, tolerances): a plain slider with
// a size that fits a bar at every interface scale. Its creator sets the
// orientation, range and value.
#pragma once

#include <QtWidgets/QSlider>

namespace vemo {

class QSliderAlpha : public QSlider {
public:
    QSliderAlpha();
    QSize sizeHint() const override; // 100 by 12 at scale 1
};

} // namespace vemo
