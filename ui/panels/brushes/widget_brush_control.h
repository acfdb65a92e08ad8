// The brush control panel: the size, opacity, stabiliser level,
// anti-aliasing and options (the kind's or a script's) of the brush the next
// strokes draw with, edited in place in that brush.
//
// The size row is a filled bar over 0.1..150 that a drag past its right end
// takes on up to 2000 (at twice its width), and a field for a typed size;
// the wheel over the panel steps the size. The opacity row is a one-knob bar
// over 1..100 % and its percentage.
#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSlider;
class QTimer;

namespace vemo {
class CPaintState;
class WidgetTrackbarSimple;
class WidgetTrackbarSimple2;
}

class WidgetBrushControl : public QWidget {
    Q_OBJECT
public:
    explicit WidgetBrushControl(vemo::CPaintState* paint, QWidget* parent = nullptr);
    ~WidgetBrushControl() override;

    // The one panel, for the bars' plain callbacks; null before it is made.
    static WidgetBrushControl* instance();

    // As the list panel's: while busy, edits are refused.
    void setBusyCheck(std::function<bool()> busy) { m_busy = std::move(busy); }

    QSize sizeHint() const override;

    // The refresh entry point: shows the current brush's values.
    void updateControl();
    // A size from elsewhere (the size panel), clamped to 0.1..2000, shown
    // as set; the other controls are not shown again.
    void setSize(double size);
    // One size step from the number in the size field (not from the brush).
    void stepBrushSize(bool down);
    void increaseBrushSize() { stepBrushSize(false); }
    void decreaseBrushSize() { stepBrushSize(true); }
    // The size field's number; -1 when it holds none.
    double editValue() const;
    // The opacity knob's percentage, and a percentage into the brush.
    double opacityPercent() const;
    void setOpacityPercent(double percent);
    // Combo index 0 is the global level (-1), then 0..40 and 50..100 by tens.
    void onStabilizer(int index);
    // Stroke 0's anti-aliasing: global, on, off.
    void onAA(int index);

    // What the two bars' callbacks do after a press, move or release.
    void sizeBarDrag();
    void sizeBarRelease();
    void opacityBarDrag();
    void opacityBarRelease();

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

    // Set by a hide and cleared by a show, only while closing is clear
    // (closing is set from construction until the window is set up).
    bool hidden = false;
    bool closing = true;

    vemo::WidgetTrackbarSimple2* sizeBar() const { return m_sizeBar; }
    QLineEdit* sizeEdit() const { return m_sizeEdit; }
    vemo::WidgetTrackbarSimple* opacityBar() const { return m_opacityBar; }
    QLabel* opacityLabel() const { return m_opacityLabel; }
    QComboBox* stabilizerCombo() const { return m_stabilizer; }
    QComboBox* aaCombo() const { return m_aa; }

Q_SIGNALS:
    // The size bar is held at a new size: the canvas shows the brush's
    // outline of that size, the list and the preview's size box follow.
    void sizeDragged(double size);
    // The size bar was let go: the canvas drops the outline, the preview
    // draws its stroke again.
    void sizeDragEnded();
    // A size typed, stepped or set: the list and the previews follow.
    void sizeSet();
    // The opacity bar was let go: the previews follow.
    void opacityReleased();
    // The options went into the brush: its previews are out of date.
    void optionsStored();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct TOptionRow {
        QLabel* name;
        QSlider* slider;
        QCheckBox* check;
        QLabel* value;
    };
    bool busy() const { return m_busy && m_busy(); }
    void onEditChange();
    void showSize(double size);
    void buildOptionRows();
    void updateOptions();
    void onOptionSlider();

    vemo::CPaintState* m_paint;
    std::function<bool()> m_busy;
    vemo::WidgetTrackbarSimple2* m_sizeBar;
    QLineEdit* m_sizeEdit;
    vemo::WidgetTrackbarSimple* m_opacityBar;
    QLabel* m_opacityLabel;
    QComboBox* m_stabilizer;
    QComboBox* m_aa;
    bool m_showing = false;
    TOptionRow m_rows[kOptionRows] = {};
    QLabel* m_baseHint = nullptr;
    QScrollArea* m_optionArea = nullptr;
    QTimer* m_optionTimer = nullptr;
    bool m_optionsPending = false;
};
