// Two display-only pictures: WidgetImage32 shows a copy of a 32-bit image at
// its own size (the brush editor's texture previews), WidgetResource a
// picture of the program's resources stretched to whatever room its layout
// gives it (the About box, the pen input dialog).
#pragma once

#include <QtCore/QSize>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

namespace vemo {
class CImage32;
}

class WidgetImage32 : public QWidget {
    Q_OBJECT
public:
    explicit WidgetImage32(const vemo::CImage32* image, QWidget* parent = nullptr);
    explicit WidgetImage32(const QImage& image, QWidget* parent = nullptr);

    // A copy of the image, whose size becomes the size hint; a null image
    // keeps the picture there is (0 by 0 while there is none). Neither
    // resizes nor repaints: owners set it before the layout, or repaint.
    void setImage(const vemo::CImage32* image);
    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }

    QSize sizeHint() const override { return m_hint; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    QSize m_hint{-1, -1};
};

class WidgetResource : public QWidget {
    Q_OBJECT
public:
    // The picture at a resource path (":/images/..."); its size times the
    // interface scale is the size hint. A path that loads nothing gives an
    // empty picture of hint 0 by 0.
    explicit WidgetResource(const QString& path, QWidget* parent = nullptr);

    const QImage& image() const { return m_image; }
    QSize sizeHint() const override { return m_hint; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    QSize m_hint;
};
