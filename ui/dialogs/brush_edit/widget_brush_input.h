// The curve of one input (pressure, speed, ...) of a brush's input block,
// edited with the mouse in place in the block. Grey and deaf while no block
// is bound, the input is off or the widget is disabled; the change callback
// runs after every release of an edit.
#pragma once

#include "canvas/image_view.h"
#include "controls/curve_editor.h"

#include <QtWidgets/QWidget>

#include <functional>

namespace vemo {
class CBrushInputs;
}

class WidgetBrushInput : public QWidget {
    Q_OBJECT
public:
    explicit WidgetBrushInput(QWidget* parent = nullptr);

    void bind(vemo::CBrushInputs* inputs, int input);
    vemo::CBrushInputs* inputs() const { return m_inputs; }
    int input() const { return m_input; }
    std::function<void()> changeCallback;
    // Asked before every edit; an edit it refuses changes nothing.
    std::function<bool()> mayEdit;

    void redraw();
    const vemo::CImageView& view() const { return m_view; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool editable() const;

    vemo::CBrushInputs* m_inputs = nullptr;
    int m_input = 0;
    vemo::CCurveEditor m_editor;
    vemo::CImageView m_view;
};
