// The pen-pressure gamma curve: y = x^gamma over the unit square. A click or
// a drag sets the gamma from the horizontal position (the left half soft
// curves below 1, the right half hard ones above 1); a double click gives the
// straight line back. The owner reads and writes gamma and learns of a
// change through its callback, which runs after every release.
#pragma once

#include "canvas/image_view.h"

#include <QtWidgets/QWidget>

#include <cstdint>

class WidgetBrushGamma : public QWidget {
    Q_OBJECT
public:
    explicit WidgetBrushGamma(QWidget* parent = nullptr);

    double gamma = 1.0;

    void setCallback(void (*callback)()) { m_callback = callback; }
    // Redraws the picture from gamma; the owner repaints.
    void redraw();
    void setGammaFromX(int x);
    void trackMouse(int x);
    void resizeView();
    // The value text drawn over the curve: two decimals and, beyond 1.2 or
    // below 0.8, the hard or soft mark.
    QString gammaText() const;

    const vemo::CImageView& view() const { return m_view; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    vemo::CImageView m_view;
    void (*m_callback)() = nullptr;
    // Long before any release: the first release always counts.
    int64_t m_doubleClickTime = INT64_MIN / 2;
};
