/*
 * Draws the document's picture with the new canvas laid over it as a frame. setDocument stores a
 * thumbnail and its scale, setTarget the anchor and the size in document pixels, and render
 * combines them anew at each paint. Neither setter asks for a repaint, so that is left to the
 * caller.
 */
#include "ui/dialogs/canvas_size/widget_resize_image.h"
#include "ui/widgets/paint_memory_edge.h"

#include "_manga/manga_doc.h"
#include "commands/document_size.h"
#include "core/ui_utils.h"

#include <QtGui/QPainter>

#include <vector>

namespace {

int side()
{
    return vemo::scaleUi(200);
}

} // namespace

WidgetResizeImage::WidgetResizeImage(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize WidgetResizeImage::sizeHint() const
{
    return QSize(side(), side());
}

void WidgetResizeImage::setDocument(const vemo::CMangaDoc* doc)
{
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    if (!doc || !vemo::documentPreview(*doc, side(), side(), pixels, w, h)) {
        m_thumbnail = QImage();
        return;
    }
    m_thumbnail = QImage(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        std::copy(pixels.begin() + ptrdiff_t(y) * w, pixels.begin() + ptrdiff_t(y + 1) * w,
                  reinterpret_cast<uint32_t*>(m_thumbnail.scanLine(y)));
    // Thumbnail pixels per document pixel, taken from the size the preview really got: a document
    // 2000 wide shown 200 wide gives 0.1.
    m_scaleX = double(w) / doc->width();
    m_scaleY = double(h) / doc->height();
}

void WidgetResizeImage::setTarget(int anchor, int width, int height)
{
    m_anchor = anchor;
    m_targetWidth = width;
    m_targetHeight = height;
}

QImage WidgetResizeImage::render() const
{
    const int n = side();
    QImage buffer(n, n, QImage::Format_RGB32);
    for (int y = 0; y < n; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(buffer.scanLine(y));
        for (int x = 0; x < n; ++x)
            row[x] = ((x % 8 < 4) == (y % 8 < 4)) ? 0xFFE0E0E0u : 0xFFC0C0C0u;
    }
    QPainter painter(&buffer);
    const int tw = m_thumbnail.width(), th = m_thumbnail.height();
    const int x0 = n / 2 - tw / 2, y0 = n / 2 - th / 2;
    painter.drawImage(x0, y0, m_thumbnail);
    const int w = int(m_targetWidth * m_scaleX + 0.5), h = int(m_targetHeight * m_scaleY + 0.5);
    const int anchor = (m_anchor >= 0 && m_anchor <= 8) ? m_anchor : 0;
    const int column = anchor % 3, row = anchor / 3;
    // The frame shares the edge or middle of the thumbnail that the anchor names. With tw 200 and
    // w 100, columns 0, 1 and 2 shift it by 0, 50 and 100; a w of 300 gives 0, -50 and -100, so it
    // reaches past the picture.
    const int x = column == 0 ? x0 : (column == 1 ? x0 + (tw - w) / 2 : x0 + tw - w);
    const int y = row == 0 ? y0 : (row == 1 ? y0 + (th - h) / 2 : y0 + th - h);
    painter.setPen(QColor(255, 0, 0, 128));
    // A one-pixel pen makes drawRect cover one pixel more than its size each way, hence w - 1. The
    // inner line lies one pixel further in and needs sides of at least 3.
    painter.drawRect(x, y, w - 1, h - 1);
    if (w > 2 && h > 2) {
        painter.setPen(QColor(255, 255, 255, 128));
        painter.drawRect(x + 1, y + 1, w - 3, h - 3);
    }
    return buffer;
}

void WidgetResizeImage::paintEvent(QPaintEvent*)
{
    // What a paint meets running out of memory ends here, not in Qt.
    vemo::paintAtMemoryEdge(this, [&] {
        QPainter painter(this);
        painter.drawImage(0, 0, render());
    });
}
