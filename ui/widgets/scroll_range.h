// One scroll model for the custom-drawn lists beside a plain scroll bar: the
// content is drawn at an offset equal to the bar's value, and Qt keeps the
// value inside a new range.
#pragma once

class QAbstractSlider;

namespace vemo {

// 0 .. rows * rowHeight - pageHeight (0 when shorter than the page); one row
// per arrow click, one page per page step.
void setScrollRange(QAbstractSlider& bar, int rows, int rowHeight, int pageHeight);
// 0 .. totalHeight - pageHeight (0 when shorter), 10 pixels per arrow click.
void setScrollRangePixels(QAbstractSlider& bar, int totalHeight, int pageHeight);
// The content offset in pixels.
int sliderValue(const QAbstractSlider& bar);

} // namespace vemo
