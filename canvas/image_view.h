// The screen images the windows paint without a copy: the canvas view's
// screen buffers and the custom controls' pictures.
#pragma once

#include "core/rect.h"
#include "image/image32.h"

#include <QImage>

class QPaintDevice;
class QPainter;
class QRect;
class QString;

namespace vemo {

// A 32-bit image whose pixels live in a Qt image, so that the document
// window paints it without a copy. Format_RGB32: the screen is opaque, and
// painting an RGB32 image needs no premultiplication.
class CImageView : public CImage32 {
public:
    CImageView(); // 8 by 8
    CImageView(int width, int height);
    ~CImageView() override;
    CImageView(const CImageView&) = delete;
    CImageView& operator=(const CImageView&) = delete;

    // Same size: true, pixels kept. Else a new Qt image (pixels undefined);
    // false and the 1 by 1 image when it cannot be had.
    [[nodiscard]] bool resize(int width, int height) override;
    void releaseBuffer() override;

    // The Qt image over the pixels (a null image after a failed resize).
    const QImage& qimage() const { return m_image; }
    // The whole image at (0, 0); a null painter draws nothing.
    void draw(QPainter* painter) const;
    void drawAt(QPainter& painter, int x, int y) const;
    // The part (sx, sy, sw, sh) of the image at (x, y).
    void drawPart(QPainter& painter, int x, int y, int sx, int sy, int sw, int sh) const;
    // The rectangle of the image at the same position.
    void drawRect(QPainter& painter, const TRect& rect) const;
    void drawRect(QPainter& painter, const QRect& rect) const;

private:
    QImage m_image;
};

// A 32-bit image over a plain top-down buffer of its own that a Qt painter
// can also draw into (text, the brush-size grid's cells) and that paints onto
// a window in one image draw. The pixels are addressed like any plain image,
// so every 32-bit operation keeps its inline addressing; the painting surface
// is a Qt image over the same bytes (Format_ARGB32, the straight 0xAARRGGBB
// words of the pixels). Unlike CImageView its alpha is kept.
class CImageViewWin32 : public CImage32 {
public:
    CImageViewWin32(); // 8 by 8
    CImageViewWin32(int width, int height);
    CImageViewWin32(const CImageViewWin32&) = delete;
    CImageViewWin32& operator=(const CImageViewWin32&) = delete;

    // Same size: true, pixels kept. Sizes below 1 read as 1. Else a new
    // buffer (pixels undefined); false and the 1 by 1 image when it cannot
    // be had.
    [[nodiscard]] bool resize(int width, int height) override;
    void releaseBuffer() override;

    // The painting surface over the pixels: a painter opened on it draws
    // straight into the image. Valid until the next resize.
    QImage& getDC() { return m_surface; }
    // The whole image at (x, y), a part (sx, sy, w, h) at (x, y), or the part
    // inside a rectangle at its own position, copied (not blended) onto the
    // painter's device.
    void draw(QPainter& painter, int x, int y) const;
    void draw(QPainter& painter, int x, int y, int sx, int sy, int w, int h) const;
    void draw(QPainter& painter, const TRect& rect) const;
    // The same straight onto a window (any paint device): a painter is
    // opened on it for the one copy. A widget takes it only while it paints.
    void drawToWindow(QPaintDevice* window) const;
    void drawToWindow(QPaintDevice* window, int x, int y) const;
    void drawToWindow(QPaintDevice* window, const TRect& rect) const;
    void drawToWindow(QPaintDevice* window, int x, int y, int sx, int sy, int w, int h) const;

private:
    void wrapSurface();
    QImage m_surface;
};

// Fills `image` with the picture at `resourcePath` (a ":/" resource or a
// file) scaled to the image's current size, opaque. False, with the image
// unchanged, when the picture cannot be read.
bool loadBitmapResource(CImage32& image, const QString& resourcePath);

// Resizes `image` to width by height and fills it with the top-left width by
// height of `source` (a window's grab), opaque; what the source does not
// cover is black. False when the size cannot be had.
bool captureDC(CImage32& image, const QImage& source, int width, int height);

} // namespace vemo
