/*
 * Makes the scaled hint the smallest size a layout gives the slider.
 */
#include "ui/widgets/slider_alpha.h"

#include "core/ui_utils.h"

namespace vemo {

QSliderAlpha::QSliderAlpha() { setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum); }

QSize QSliderAlpha::sizeHint() const { return QSize(scaleUi(100), scaleUi(12)); }

} // namespace vemo
