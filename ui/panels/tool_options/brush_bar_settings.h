// The brush and dot bars' values kept in Config.ini: anti-aliasing,
// stabilizer level, zero pressure at both ends and dot size, read into the
// paint state at start and written from it at close.
#pragma once

class QSettings;

namespace vemo {

class CPaintState;

// "tool/brushAA", "tool/brushCorrection" (a level, shown as the nearest
// item of the stabilizer list; level 2 when absent), "tool/brushBothZero"
// and "tool/dotPixel" (a size, kept to the list's 1..3). A missing key
// leaves its value; text where a number belongs reads as 0. Then, when
// "env/initAA" is on (its default), anti-aliasing is on whatever
// "tool/brushAA" held.
void loadBrushBarSettings(const QSettings& config, CPaintState& paint);
void saveBrushBarSettings(QSettings& config, const CPaintState& paint);

} // namespace vemo
