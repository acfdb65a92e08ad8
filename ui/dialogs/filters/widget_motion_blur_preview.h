// The motion blur dialog's thumbnail: the current layer, small, blurred
// with the dialog's distance and direction. It is drawn again on every
// paint; the dialog asks for a paint when the slider or the direction
// picker is released, not while they are dragged.
#pragma once

#include "ui/dialogs/filters/filter_dialog_host.h"

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <functional>

namespace vemo {

class WidgetMotionBlurPreview : public QWidget {
public:
    WidgetMotionBlurPreview(TFilterDialogHost host, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // The distance and angle (radians) the thumbnail is blurred with.
    std::function<double()> distance;
    std::function<double()> angle;
    // Draws the thumbnail into the picture; without a canvas the last
    // picture stays.
    void render();
    const QImage& picture() const { return m_picture; }
    int renderCount() const { return m_renders; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TFilterDialogHost m_host;
    int m_w = 200;
    int m_h = 150;
    QImage m_picture;
    int m_renders = 0;
};

} // namespace vemo
