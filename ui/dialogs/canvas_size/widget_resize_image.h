// The anchor preview of the canvas-size dialog: the document fitted into a
// square with a frame showing where the new canvas lies.
#pragma once

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

namespace vemo {
class CMangaDoc;
}

class WidgetResizeImage : public QWidget {
    Q_OBJECT
public:
    explicit WidgetResizeImage(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    void setDocument(const vemo::CMangaDoc* doc);
    void setTarget(int anchor, int width, int height);
    // The picture paintEvent draws.
    QImage render() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_thumbnail;
    double m_scaleX = 1.0, m_scaleY = 1.0;
    int m_anchor = 4;
    int m_targetWidth = 1, m_targetHeight = 1;
};
