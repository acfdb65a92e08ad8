// One stroke of a unified brush on its tab of the unified page: how the
// stroke composites with the others (merge method and blend), its drawing
// method, anti-aliasing, dab interval, width and opacity with their pen
// inputs, the choice among its tips, its colour and colour mixing, colour
// jitter, scatter, stippling and offset. The page shows a stroke and hands
// its values back; a dragged slider asks for a store once it has rested for
// more than 300 ms, and again when it is released.
#pragma once

#include "core/curve.h"

#include <QtWidgets/QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class WidgetColorSelector;
class WidgetInputControls;

namespace vemo {
class CBrushStroke;
class CBrushUnified;
}

class WidgetBrushEditStroke : public QWidget {
    Q_OBJECT
public:
    // The sliders in page order.
    enum TSlider : int {
        kAASoftness,
        kInterval,
        kWidth,
        kOpacity,
        kWcMix,
        kWcWater,
        kWcExt,
        kJitterHue,
        kJitterLight,
        kJitterAlpha,
        kScatterTimes,
        kScatterSize,
        kScatterJitter,
        kScatterSpread,
        kStippleDensity,
        kOffsetX,
        kOffsetY,
        kSliderCount
    };
    enum TCombo : int { kMerge, kBlend, kDraw, kAA, kTipIndex, kTipOrder, kColor, kMix, kComboCount };
    enum TCheck : int { kPrioritizeAA, kOpacityByInterval, kScatter, kStipple, kOffsetPressure, kCheckCount };
    enum TInputs : int { kWidthInputs, kOpacityInputs, kWcMixInputs, kWcWaterInputs, kWcExtInputs, kInputsCount };

    explicit WidgetBrushEditStroke(QWidget* parent = nullptr);

    // -1 until the first stroke is shown.
    int strokeIndex = -1;

    // Shows stroke `stroke`; its input curves and specified colour are
    // edited in place in the block, which must outlive the page's binding
    // (unbind lets go).
    void getBrushUnified(vemo::CBrushUnified& unified, int stroke);
    void unbind();
    // The page's values into the stroke.
    void store(vemo::CBrushStroke& stroke) const;
    void updateValueLabels();
    double interval() const;
    bool storePending() const { return m_storePending; }
    // The stroke's specified colour as the selector chose it.
    void setStrokeColor(uint32_t argb);

    QComboBox* combo(int i) const { return m_combos[i]; }
    QCheckBox* check(int i) const { return m_checks[i]; }
    QSlider* slider(int i) const { return m_sliders[i]; }
    QLabel* valueLabel(int i) const { return m_values[i]; }
    WidgetInputControls* inputs(int i) const { return m_inputs[i]; }
    WidgetColorSelector* colorSelector() const { return m_color; }

Q_SIGNALS:
    // A control changed: the dialog stores every page.
    void edited();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    QComboBox* m_combos[kComboCount] = {};
    QCheckBox* m_checks[kCheckCount] = {};
    QSlider* m_sliders[kSliderCount] = {};
    QLabel* m_values[kSliderCount] = {};
    WidgetInputControls* m_inputs[kInputsCount] = {};
    WidgetColorSelector* m_color = nullptr;
    vemo::CBrushStroke* m_stroke = nullptr;
    vemo::CPiecewiseMap m_intervalMap;
    bool m_storePending = false;
    int64_t m_lastSliderMove = 0;
    int m_timer = 0;
};
