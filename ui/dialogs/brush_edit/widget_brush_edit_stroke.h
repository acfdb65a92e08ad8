// One stroke of a unified brush on its tab of the unified page: how the
// stroke composites with the others (merge method and blend), its drawing
// method, anti-aliasing, dab interval, width and opacity with their pen
// inputs. The page shows a
// stroke and hands its values back; a dragged slider asks for a store once
// it has rested for more than 300 ms, and again when it is released.
#pragma once

#include "core/curve.h"

#include <QtWidgets/QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class WidgetInputControls;

namespace vemo {
class CBrushStroke;
class CBrushUnified;
}

class WidgetBrushEditStroke : public QWidget {
    Q_OBJECT
public:
    enum TSlider : int { kAASoftness, kInterval, kWidth, kOpacity, kSliderCount };

    explicit WidgetBrushEditStroke(QWidget* parent = nullptr);

    // -1 until the first stroke is shown.
    int strokeIndex = -1;

    // Shows stroke `stroke`; its input curves are edited in place in the
    // block, which must outlive the page's binding (unbind lets go).
    void getBrushUnified(vemo::CBrushUnified& unified, int stroke);
    void unbind();
    // The page's values into the stroke.
    void store(vemo::CBrushStroke& stroke) const;
    void updateValueLabels();
    double interval() const;
    bool storePending() const { return m_storePending; }

    QComboBox* mergeCombo() const { return m_merge; }
    QComboBox* blendCombo() const { return m_blend; }
    QComboBox* drawCombo() const { return m_draw; }
    QComboBox* aaCombo() const { return m_aa; }
    QCheckBox* prioritizeAABox() const { return m_prioritizeAA; }
    QCheckBox* opacityByIntervalBox() const { return m_opacityByInterval; }
    QSlider* slider(int i) const { return m_sliders[i]; }
    WidgetInputControls* widthInputs() const { return m_widthInputs; }
    WidgetInputControls* opacityInputs() const { return m_opacityInputs; }
    QLabel* valueLabel(int i) const { return m_values[i]; }

Q_SIGNALS:
    // A control changed: the dialog stores every page.
    void edited();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    QComboBox* m_merge;
    QComboBox* m_blend;
    QComboBox* m_draw;
    QComboBox* m_aa;
    QCheckBox* m_prioritizeAA;
    QCheckBox* m_opacityByInterval;
    QSlider* m_sliders[kSliderCount] = {};
    QLabel* m_values[kSliderCount] = {};
    WidgetInputControls* m_widthInputs;
    WidgetInputControls* m_opacityInputs;
    vemo::CPiecewiseMap m_intervalMap;
    bool m_storePending = false;
    int64_t m_lastSliderMove = 0;
    int m_timer = 0;
};
