// The brush-script editor's preview: the image the dialog renders its
// stroke into, shown unscaled and always as large as the widget. Mouse
// input over it does nothing.
#pragma once

#include "canvas/image_view.h"

#include <QtWidgets/QWidget>

class WidgetBS : public QWidget {
    Q_OBJECT
public:
    explicit WidgetBS(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    vemo::CImageView& previewImage() { return m_image; }

protected:
    void mousePressEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent*) override {}
    void mouseMoveEvent(QMouseEvent*) override {}
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    vemo::CImageView m_image;
};
