/*
 * Sets a slider's range so that its largest value brings the content's end to the bottom of the
 * page: ten rows of 20 on a page of 150 give 0..50.
 */
#include "ui/widgets/scroll_range.h"

#include <QtWidgets/QAbstractSlider>

#include <algorithm>
#include <cstdint>

namespace vemo {

namespace {

void setRange(QAbstractSlider& bar, int64_t total, int pageHeight, int singleStep)
{
    const int64_t maximum = std::clamp<int64_t>(total - pageHeight, 0, INT32_MAX);
    bar.setRange(0, int(maximum));
    bar.setPageStep(pageHeight);
    bar.setSingleStep(singleStep);
}

} // namespace

void setScrollRange(QAbstractSlider& bar, int rows, int rowHeight, int pageHeight)
{
    // Widened before the product: 100,000,000 rows of 30 pixels would overflow an int.
    setRange(bar, int64_t(rows) * rowHeight, pageHeight, rowHeight);
}

void setScrollRangePixels(QAbstractSlider& bar, int totalHeight, int pageHeight)
{
    setRange(bar, totalHeight, pageHeight, 10);
}

int sliderValue(const QAbstractSlider& bar)
{
    return bar.value();
}

} // namespace vemo
