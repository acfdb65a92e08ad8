// The brush control panel: the size, opacity, stabiliser level,
// anti-aliasing and options (the kind's or a script's) of the brush the next
// strokes draw with, edited in place in that brush.
#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QScrollArea;
class QSlider;
class QSpinBox;
class QTimer;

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

    // Option row i: a slider, or a check box for a 0..1 range, with the
    // option's name and its value as shown (plus its display offset). A
    // moved slider marks the options pending and stores them when it is
    // released or half a second after its last move; a click on a check box
    // stores them at once.
    static constexpr int kOptionRows = 10;
    QSlider* optionSlider(int i) const;
    QCheckBox* optionCheck(int i) const;
    QLabel* optionName(int i) const;
    QLabel* optionValue(int i) const;
    QLabel* baseHint() const { return m_baseHint; }
    QScrollArea* optionArea() const { return m_optionArea; }
    bool optionsPending() const { return m_optionsPending; }
    // The rows' values into the brush; refused while busy (the rows then
    // show the brush again).
    void storeOptions();

    QDoubleSpinBox* sizeEdit() const { return m_size; }
    QSpinBox* opacityEdit() const { return m_opacity; }
    QComboBox* stabilizerCombo() const { return m_stabilizer; }
    QComboBox* aaCombo() const { return m_aa; }

Q_SIGNALS:
    // The options went into the brush: its previews are out of date.
    void optionsStored();

private:
    struct TOptionRow {
        QLabel* name;
        QSlider* slider;
        QCheckBox* check;
        QLabel* value;
    };
    void buildOptionRows();
    void updateOptions();
    void onOptionSlider();

    vemo::CPaintState* m_paint;
    std::function<bool()> m_busy;
    QDoubleSpinBox* m_size;
    QSpinBox* m_opacity;
    QComboBox* m_stabilizer;
    QComboBox* m_aa;
    bool m_showing = false;
    TOptionRow m_rows[kOptionRows] = {};
    QLabel* m_baseHint = nullptr;
    QScrollArea* m_optionArea = nullptr;
    QTimer* m_optionTimer = nullptr;
    bool m_optionsPending = false;
};
