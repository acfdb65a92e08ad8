// The point picker of the comic line dialogs: a press or a drag puts the
// point (fx, fy), fractions of the widget clamped to 0..1; the release tells
// the dialog. As a centre picker it draws a cross and a dot; as a direction
// picker a disc with an arrow from the middle toward the point.
#pragma once

#include <QtWidgets/QWidget>

#include <functional>

namespace vemo {

class WidgetLinePicker : public QWidget {
public:
    enum TMode { centre, direction };

    WidgetLinePicker(TMode mode, QWidget* parent = nullptr);

    double fx() const { return m_fx; }
    double fy() const { return m_fy; }
    void setPoint(double fx, double fy);
    // The direction of the point seen from the middle, radians, 0 to the
    // right and growing clockwise on screen.
    double angle() const;
    QSize sizeHint() const override;

    std::function<void()> onChanged;  // after every press and move
    std::function<void()> onReleased; // after the release

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setFromMouse(const QPoint& pos);

    TMode m_mode;
    double m_fx = 0.5, m_fy = 0.5;
    bool m_dragging = false;
    int m_side = 150;
};

} // namespace vemo
