// The logic of the brush control panel's size and opacity rows that is not
// widget logic: the texts the size field and the opacity label show, what a
// typed size stores, the size steps of the wheel and the size commands, and
// the wheel's accumulator. The size bar itself is a CTrackbarFill with the
// map of setupBrushSizeBar.
#pragma once

#include <string>

namespace vemo {

// The size as the panel shows a brush's: whole pixels (truncated) from 15
// up, below that rounded to a tenth ("2.3" for 2.25, "7" for 7).
std::string brushSizeText(double size);

// A size the panel sets itself: up to 6 significant digits in the shorter
// of the fixed and exponent forms ("2000", "0.1", "1.5").
std::string sizeNumberText(double size);

// The opacity as its label shows it: the percentage rounded (halves away
// from zero) and " %" ("100 %", "0 %" for 0.004).
std::string opacityPercentText(double alpha);

// A decimal number with a point over the whole text (blanks around it
// allowed), independent of the locale; false for anything else, also for
// infinities and non-numbers.
bool readDecimal(const std::string& text, double& value);

// What a typed size stores: the number read, else after every "," became
// "." and every ".." a ".", else 0; clamped to [0.1, 2000]. rewrite is true
// when the clamp changed a number other than 0: the field then shows
// sizeNumberText(size). An empty field or a 0 stores 0.1 and stays as typed.
struct TTypedSize {
    double size = 0.1;
    bool rewrite = false;
};
TTypedSize readTypedSize(const std::string& text);

// One size step from d, clamped to [0.1, 2000]: down by 0.1 up to 1, by 0.5
// up to 15, by 1 above; up by 0.1 below 1, by 0.5 below 15, by 1 from 15.
double stepBrushSize(double d, bool down);

// The wheel over the panel: vertical angle deltas add up until they reach a
// notch (120) either way; then one step is made (down for a negative sum)
// and the sum starts again from 0, so the rest of a larger delta is
// dropped.
class CWheelSteps {
public:
    static constexpr int kNotch = 120;
    // -1 for a step down, 1 for a step up, 0 for none yet.
    int add(int angleDelta);
    int sum() const { return m_sum; }
    void reset() { m_sum = 0; }

private:
    int m_sum = 0;
};

} // namespace vemo
