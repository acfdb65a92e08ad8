// The brush control panel: the size and opacity of the brush the next
// strokes draw with, edited in place in that brush.
#pragma once

#include <QtWidgets/QWidget>

#include <functional>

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

    QDoubleSpinBox* sizeEdit() const { return m_size; }
    QSpinBox* opacityEdit() const { return m_opacity; }

private:
    vemo::CPaintState* m_paint;
    std::function<bool()> m_busy;
    QDoubleSpinBox* m_size;
    QSpinBox* m_opacity;
    bool m_showing = false;
};
