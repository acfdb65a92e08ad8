// The screen images the windows paint without a copy: the canvas view's
// screen buffers and the custom controls' pictures.
#pragma once

#include "core/rect.h"
#include "image/image32.h"

#include <QImage>

class QPainter;

namespace vemo {

// A 32-bit image whose pixels live in a Qt image, so that the document
// window paints it without a copy. Format_RGB32: the screen is opaque, and
// painting an RGB32 image needs no premultiplication.
class CImageView : public CImage32 {
public:
    CImageView(); // 1 by 1
    ~CImageView() override;
    CImageView(const CImageView&) = delete;
    CImageView& operator=(const CImageView&) = delete;

    // Same size: true, pixels kept. Else a new Qt image (pixels undefined);
    // false and the 1 by 1 image when it cannot be had.
    [[nodiscard]] bool resize(int width, int height) override;
    void releaseBuffer() override;

    // The Qt image over the pixels (a null image after a failed resize).
    const QImage& qimage() const { return m_image; }
    void drawAt(QPainter& painter, int x, int y) const;
    // The rectangle of the image at the same position.
    void drawRect(QPainter& painter, const TRect& rect) const;

private:
    QImage m_image;
};

} // namespace vemo
