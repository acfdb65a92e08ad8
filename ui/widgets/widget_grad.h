// The gradient bar's button: the gradient the tool would draw now, from
// the bar's three choices and the current custom gradient, with a gear at
// its right edge; any press opens the gradient editor. Its owner repaints
// it when the choices, the colours or the custom gradient change.
#pragma once

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <functional>

namespace vemo {

class CGradient;
class CPaintState;

class WidgetGrad : public QWidget {
    Q_OBJECT
public:
    explicit WidgetGrad(QWidget* parent = nullptr);
    // Where the picture comes from: the paint state's bar choices and
    // colours (it outlives the button) and the list's current gradient
    // (null for none), read each time the button paints. Until then the
    // button shows the checkerboard.
    void setSources(const CPaintState* paint, std::function<const CGradient*()> customGradient);

    QSize sizeHint() const override; // 120 by 24 at scale 1
    // What a press does: the editor shown (unset, nothing).
    std::function<void()> pressed;
    // The picture as the button paints it, gear included.
    QImage picture() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const CPaintState* m_paint = nullptr;
    std::function<const CGradient*()> m_custom;
    QImage m_gear;
};

} // namespace vemo
