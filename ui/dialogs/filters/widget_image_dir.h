// The direction picker of the motion blur dialog: a grey disc with a
// needle pointing along the angle (0 to the right, growing clockwise on
// screen). A press or a drag points the needle at the mouse; the release
// tells the dialog. With the focus the arrow keys turn it in steps.
#pragma once

#include <QtWidgets/QWidget>

#include <functional>

namespace vemo {

class WidgetImageDir : public QWidget {
public:
    explicit WidgetImageDir(QWidget* parent = nullptr);

    static constexpr double kKeyStepDegrees = 15.0;

    double angle() const { return m_angle; }
    void setAngle(double radians);
    // The angle a press at `pos` gives: from the picture's centre.
    double angleAt(const QPoint& pos) const;
    QSize sizeHint() const override;

    // Called after a release.
    std::function<void()> onReleased;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double m_angle = 0.0;
    bool m_dragging = false;
    int m_side = 150;
};

} // namespace vemo
