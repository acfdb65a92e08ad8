/*
 * Moves the brush and dot bar values between the settings file and the paint state, and converts
 * between stabilizer list positions and levels. Loading passes the stored level through the list
 * and back, so the paint state receives a level the list can show.
 */
#include "ui/app/brush_bar_settings.h"

#include "brush/paint_state.h"

#include <QtCore/QSettings>

#include <algorithm>

namespace vemo {

namespace {

const QString kAAKey = QStringLiteral("tool/brushAA");
const QString kCorrectionKey = QStringLiteral("tool/brushCorrection");
const QString kBothZeroKey = QStringLiteral("tool/brushBothZero");
const QString kDotPixelKey = QStringLiteral("tool/dotPixel");
const QString kInitAAKey = QStringLiteral("env/initAA");

constexpr int kDefaultCorrectionItem = 2;
constexpr int kDotSizeItems = 3;

} // namespace

int sliderToValue(int index) { return index <= 40 ? index : 10 * index - 360; }

int valueToSlider(int level)
{
    // The division rounds down: level 59 gives 419 / 10 = 41, which is level 50 again. The clamp
    // turns a negative level into item 0 and level 500 (86) into item 46, level 100.
    const int index = level <= 40 ? level : (level + 360) / 10;
    return std::clamp(index, 0, kStabilizerItemCount - 1);
}

void loadBrushBarSettings(const QSettings& config, CPaintState& paint)
{
    if (config.contains(kAAKey))
        paint.brushAA = config.value(kAAKey).toBool();
    const int item = config.contains(kCorrectionKey) ? valueToSlider(config.value(kCorrectionKey).toInt())
                                                     : kDefaultCorrectionItem;
    // Unlike the other values here, this one is set even when its key is missing.
    paint.brushCorrection = sliderToValue(item);
    if (config.contains(kBothZeroKey))
        paint.brushBothZero = config.value(kBothZeroKey).toBool();
    if (config.contains(kDotPixelKey))
        paint.dotBrush.options.dotSize = std::clamp(config.value(kDotPixelKey).toInt(), 1, kDotSizeItems);
    // Has to follow the brushAA read above, which would otherwise overwrite it.
    if (config.value(kInitAAKey, true).toBool())
        paint.brushAA = true;
}

void saveBrushBarSettings(QSettings& config, const CPaintState& paint)
{
    config.setValue(kAAKey, paint.brushAA);
    config.setValue(kCorrectionKey, paint.brushCorrection);
    config.setValue(kBothZeroKey, paint.brushBothZero);
    config.setValue(kDotPixelKey, paint.dotBrush.options.dotSize);
}

} // namespace vemo
