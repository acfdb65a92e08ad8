#include "canvas/image_view.h"

#include <QPainter>

namespace vemo {

CImageView::CImageView() : CImage32(true)
{
    data = &fallback;
    (void)resize(1, 1);
}

CImageView::~CImageView()
{
    // The pixels are the Qt image's: the base class must not free them.
    data = nullptr;
}

bool CImageView::resize(int w, int h)
{
    raiseImageSize(w, h);
    if (w == width && h == height && !m_image.isNull())
        return true;
    m_image = QImage();
    data = &fallback;
    size_t pitchBytes = 0, bytes = 0;
    if (imageBufferSize(w, h, 4, pitchBytes, bytes) && bytes <= imageMemoryCap()) {
        QImage image(w, h, QImage::Format_RGB32);
        if (!image.isNull() && size_t(image.bytesPerLine()) == pitchBytes) {
            m_image = std::move(image);
            data = reinterpret_cast<uint32_t*>(m_image.bits());
            setSize(w, h, 4);
            return true;
        }
    }
    setSize(1, 1, 4);
    return false;
}

void CImageView::releaseBuffer()
{
    m_image = QImage();
    data = nullptr;
}

void CImageView::drawAt(QPainter& painter, int x, int y) const
{
    if (!m_image.isNull())
        painter.drawImage(QPoint(x, y), m_image);
}

void CImageView::drawRect(QPainter& painter, const TRect& rect) const
{
    if (!m_image.isNull())
        painter.drawImage(QPoint(rect.x, rect.y), m_image,
                          QRect(rect.x, rect.y, rect.width, rect.height));
}

} // namespace vemo
