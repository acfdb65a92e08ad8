// The brush and dot bars' values kept in Config.ini: anti-aliasing,
// stabilizer level, zero pressure at both ends and dot size, read into the
// paint state at start and written from it at close; with the stabilizer
// list's levels, which the bar shows and the file keeps.
#pragma once

class QSettings;

namespace vemo {

class CPaintState;

// The stabilizer list's index to its level: 0..40 as they are, then 50 to
// 100 in steps of 10; and back, clamped to the list.
int sliderToValue(int index);
int valueToSlider(int level);
constexpr int kStabilizerItemCount = 47;

// "tool/brushAA", "tool/brushCorrection" (a level, shown as the nearest
// item of the stabilizer list; level 2 when absent), "tool/brushBothZero"
// and "tool/dotPixel" (a size, kept to the list's 1..3). A missing key
// leaves its value; text where a number belongs reads as 0. Then, when
// "env/initAA" is on (its default), anti-aliasing is on whatever
// "tool/brushAA" held.
void loadBrushBarSettings(const QSettings& config, CPaintState& paint);
void saveBrushBarSettings(QSettings& config, const CPaintState& paint);

} // namespace vemo
