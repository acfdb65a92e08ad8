/*
 * Provides two 32-bit images that QPainter can draw without a conversion, by letting a CImage32
 * and a QImage share one pixel buffer. In CImageView the QImage owns the pixels and the base
 * class's data points into them; in CImageViewWin32 the base class owns them and the QImage is a
 * borrowed wrapper. Both must therefore replace buffer, pointer and size together, which is what
 * their resize and releaseBuffer do. The functions at the end fill any CImage32 from a picture and
 * force its alpha to opaque.
 */
#include "canvas/image_view.h"

#include <QPaintDevice>
#include <QPainter>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cstring>

namespace vemo {

CImageView::CImageView() : CImage32(true)
{
    // Gives data a valid target before resize runs; if the allocation fails, the image remains a
    // single fallback pixel.
    data = &fallback;
    (void)resize(8, 8);
}

CImageView::CImageView(int w, int h) : CImage32(true)
{
    data = &fallback;
    (void)resize(w, h);
}

CImageView::~CImageView()
{
    // The pixels are the Qt image's: the base class must not free them.
    data = nullptr;
}

bool CImageView::resize(int w, int h)
{
    // The size may be raised here, so the comparison and the allocation below use the adjusted
    // values.
    raiseImageSize(w, h);
    // An unchanged size keeps the buffer and its pixels. After releaseBuffer the null QImage
    // forces a new allocation even at the same size.
    if (w == width && h == height && !m_image.isNull())
        return true;
    // The old picture goes first, so two large buffers are not held at once, and data is moved off
    // the memory just freed.
    m_image = QImage();
    data = &fallback;
    size_t pitchBytes = 0, bytes = 0;
    if (imageBufferSize(w, h, 4, pitchBytes, bytes) && bytes <= imageMemoryCap()) {
        QImage image(w, h, QImage::Format_RGB32);
        // The base class steps through rows by its own pitch, so a QImage with a different row
        // length cannot be used and counts as a failure.
        if (!image.isNull() && size_t(image.bytesPerLine()) == pitchBytes) {
            m_image = std::move(image);
            // Taken after the move, when m_image alone holds the buffer; on a shared QImage,
            // bits() would make a deep copy. The new pixels are uninitialized until written.
            data = reinterpret_cast<uint32_t*>(m_image.bits());
            setSize(w, h, 4);
            return true;
        }
    }
    // On failure the size shrinks to the one fallback pixel, so width and height still describe
    // what data points at.
    setSize(1, 1, 4);
    return false;
}

void CImageView::releaseBuffer()
{
    m_image = QImage();
    data = nullptr;
}

void CImageView::draw(QPainter* painter) const
{
    if (painter)
        drawAt(*painter, 0, 0);
}

void CImageView::drawAt(QPainter& painter, int x, int y) const
{
    if (!m_image.isNull())
        painter.drawImage(QPoint(x, y), m_image);
}

// The rectangle is both source and target, so the part lands where a full draw at (0, 0) would put
// it. drawPart takes the two positions separately.
void CImageView::drawRect(QPainter& painter, const TRect& rect) const
{
    if (!m_image.isNull())
        painter.drawImage(QPoint(rect.x, rect.y), m_image,
                          QRect(rect.x, rect.y, rect.width, rect.height));
}

void CImageView::drawRect(QPainter& painter, const QRect& rect) const
{
    drawRect(painter, TRect(rect.left(), rect.top(), rect.width(), rect.height()));
}

void CImageView::drawPart(QPainter& painter, int x, int y, int sx, int sy, int sw, int sh) const
{
    if (!m_image.isNull())
        painter.drawImage(QPoint(x, y), m_image, QRect(sx, sy, sw, sh));
}

// ---- CImageViewWin32

CImageViewWin32::CImageViewWin32()
{
    (void)resize(8, 8);
}

CImageViewWin32::CImageViewWin32(int w, int h)
{
    (void)resize(w, h);
}

bool CImageViewWin32::resize(int w, int h)
{
    raiseImageSize(w, h);
    if (w == width && h == height && data && !m_surface.isNull())
        return true;
    // The wrapper is dropped before the base class can free or move the pixels it points to;
    // releaseBuffer keeps the same order.
    m_surface = QImage();
    const bool ok = CImage32::resize(w, h);
    // Done on failure too, because the base class may have changed data and size either way.
    wrapSurface();
    return ok;
}

void CImageViewWin32::releaseBuffer()
{
    m_surface = QImage();
    CImage32::releaseBuffer();
}

// Must run after each change of data, width, height or pitch. The pitch is passed on so that Qt
// steps through rows exactly as the base class does.
void CImageViewWin32::wrapSurface()
{
    // The surface borrows the pixels: it never owns or copies them.
    m_surface = data ? QImage(reinterpret_cast<uchar*>(data), width, height, pitch,
                              QImage::Format_ARGB32)
                     : QImage();
}

void CImageViewWin32::draw(QPainter& painter, int x, int y) const
{
    draw(painter, x, y, 0, 0, width, height);
}

void CImageViewWin32::draw(QPainter& painter, int x, int y, int sx, int sy, int w, int h) const
{
    if (m_surface.isNull())
        return;
    const QPainter::CompositionMode mode = painter.compositionMode();
    // Source mode replaces the target's pixels, alpha included, instead of blending. The painter
    // belongs to the caller, so its mode is put back afterwards.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(x, y), m_surface, QRect(sx, sy, w, h));
    painter.setCompositionMode(mode);
}

void CImageViewWin32::draw(QPainter& painter, const TRect& rect) const
{
    draw(painter, rect.x, rect.y, rect.x, rect.y, rect.width, rect.height);
}

void CImageViewWin32::drawToWindow(QPaintDevice* window) const
{
    drawToWindow(window, 0, 0, 0, 0, width, height);
}

void CImageViewWin32::drawToWindow(QPaintDevice* window, int x, int y) const
{
    drawToWindow(window, x, y, 0, 0, width, height);
}

void CImageViewWin32::drawToWindow(QPaintDevice* window, const TRect& rect) const
{
    drawToWindow(window, rect.x, rect.y, rect.x, rect.y, rect.width, rect.height);
}

void CImageViewWin32::drawToWindow(QPaintDevice* window, int x, int y, int sx, int sy, int w,
                                   int h) const
{
    // A paint device takes one painter at a time, so nothing is drawn while another is active on
    // it.
    if (!window || window->paintingActive())
        return;
    QPainter painter(window);
    // Opening the painter can fail, as on a widget outside its paint event; the call then draws
    // nothing.
    if (painter.isActive())
        draw(painter, x, y, sx, sy, w, h);
}

// ---- Filling images from pictures

namespace {

// Copies the top-left of an ARGB32 picture into the image row by row, then
// makes every pixel opaque.
void copyOpaque(CImage32& image, const QImage& picture)
{
    // Only the overlap is copied: a 60 by 90 picture into a 100 by 80 image copies 60 by 80. The
    // picture must have 4 bytes per pixel, which both callers ensure by converting it.
    const int w = std::min(image.width, picture.width());
    const int h = std::min(image.height, picture.height());
    for (int y = 0; y < h; ++y) {
        if (uint32_t* row = image.pixelAddress(0, y))
            std::memcpy(row, picture.constScanLine(y), size_t(w) * 4);
    }
    // Covers the whole image, so pixels beyond the picture keep their colour and become opaque
    // too.
    image.applyBitOp(1, 0xFF000000u);
}

} // namespace

bool loadBitmapResource(CImage32& image, const QString& resourcePath)
{
    QImage picture(resourcePath);
    if (picture.isNull())
        return false;
    // The picture is stretched to the image's present size, ignoring its proportions. Conversion
    // comes last because smooth scaling may return another format. Until this has succeeded the
    // image is untouched.
    picture = picture.scaled(image.width, image.height, Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull())
        return false;
    copyOpaque(image, picture);
    return true;
}

bool captureDC(CImage32& image, const QImage& source, int w, int h)
{
    if (!image.resize(w, h))
        return false;
    // Whatever the source does not cover stays opaque black; a null source gives an all-black
    // image and still returns true.
    image.fill(0xFF000000u);
    if (!source.isNull())
        copyOpaque(image, source.convertToFormat(QImage::Format_ARGB32));
    else
        image.applyBitOp(1, 0xFF000000u);
    return true;
}

} // namespace vemo
