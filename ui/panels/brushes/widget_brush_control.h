// The brush control panel: the size, opacity, stabiliser level and
// anti-aliasing of the brush the next strokes draw with, edited in place in
// that brush.
#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

namespace vemo {
class CPaintState;
}

class WidgetBrushControl : public QWidget {
    Q_OBJECT
public:
    explicit WidgetBrushControl(vemo::CPaintState* paint, QWidget* parent = nullptr);

    // As the list panel's: while busy, edits are refused.
    void setBusyCheck(std::function<bool()> busy) { m_busy = std::move(busy); }

    // The refresh entry point: shows the current brush's values.
    void updateControl();
    // What the two controls do when the user changes them.
    void setSize(double radius);
    void setOpacityPercent(int percent);
    // Combo index 0 is the global level (-1), then 0..40 and 50..100 by tens.
    void onStabilizer(int index);
    // Stroke 0's anti-aliasing: global, on, off.
    void onAA(int index);

    QDoubleSpinBox* sizeEdit() const { return m_size; }
    QSpinBox* opacityEdit() const { return m_opacity; }
    QComboBox* stabilizerCombo() const { return m_stabilizer; }
    QComboBox* aaCombo() const { return m_aa; }

private:
    vemo::CPaintState* m_paint;
    std::function<bool()> m_busy;
    QDoubleSpinBox* m_size;
    QSpinBox* m_opacity;
    QComboBox* m_stabilizer;
    QComboBox* m_aa;
    bool m_showing = false;
};
