/*
 * Flattens a document into one Qt image, works out where that image lands on a sheet of paper, and
 * draws a small picture of the result. Printing takes the image from printPicture and its place
 * from printTargetRect; printPreview calls the same placement function and scales its answer down,
 * so screen and paper agree. Nothing is kept between calls.
 */
#include "commands/document_print.h"

#include "_manga/manga_doc.h"
#include "core/rect.h"
#include "image/image32.h"
#include "render/layer_compositor.h"

#include <QtGui/QPainter>

#include <cstring>

namespace vemo {

namespace {

constexpr int kPreviewSide = 250;

QRect centred(QSize box, int w, int h) { return QRect(box.width() / 2 - w / 2, box.height() / 2 - h / 2, w, h); }

} // namespace

QImage printPicture(CMangaDoc& doc)
{
    // A resize that reports success is still checked against the document's size, so a picture of
    // other dimensions ends as a null image.
    CImage32 flat;
    if (!flat.resize(doc.width(), doc.height()) || flat.width != doc.width() || flat.height != doc.height())
        return QImage();
    TRenderOptions render;
    render.activeLayerOnly = doc.showActiveLayerOnly() ? 1 : 0;
    render.setBackgroundOr(doc, 0xFFFFFFFFu);
    if (!doc.compositor() || !doc.compositor()->flattenToImage(flat, render, nullptr))
        return QImage();
    QImage picture(flat.width, flat.height, QImage::Format_ARGB32);
    if (picture.isNull())
        return picture;
    // Copied row by row because QImage finds its rows through scanLine; both sides hold 4 bytes a
    // pixel.
    for (int y = 0; y < flat.height; ++y)
        std::memcpy(picture.scanLine(y), flat.pixelPtrConst(0, y), size_t(flat.width) * 4);
    return picture;
}

QRect printTargetRect(QSize paperSize, QSize imageSize, int mode, double printerDpi, int documentDpi,
                      int zoomPercent)
{
    if (mode == kPrintFitPaper) {
        const TRect fit = fitAspect(paperSize.width(), paperSize.height(), imageSize.width(), imageSize.height());
        return centred(paperSize, fit.width, fit.height);
    }
    // Printer pixels per image pixel: 600 dpi paper, a 300 dpi document and 50 percent zoom give
    // 600 / 300 * 0.5 = 1.0. A resolution of 0 or less counts as 1, which keeps the division
    // defined.
    const double s = printerDpi / double(documentDpi > 0 ? documentDpi : 1) * (zoomPercent / 100.0);
    const double w = imageSize.width() * s;
    const double h = imageSize.height() * s;
    // A picture larger than the paper gets a negative corner: 3000 pixels on a 2000 pixel sheet
    // start at 1000 - 1500 = -500.
    return QRect(paperSize.width() / 2 - int(w * 0.5), paperSize.height() / 2 - int(h * 0.5), int(w), int(h));
}

QImage printPreview(const QImage& picture, QSize paperSize, int mode, double printerDpi, int documentDpi,
                    int zoomPercent)
{
    QImage preview(kPreviewSide, kPreviewSide, QImage::Format_ARGB32);
    for (int y = 0; y < kPreviewSide; ++y)
        for (int x = 0; x < kPreviewSide; ++x)
            preview.setPixel(x, y, ((x / 8 + y / 8) % 2) ? 0xFFE0E0E0u : 0xFFF0F0F0u);
    if (paperSize.isEmpty())
        return preview;
    const TRect fit = fitAspect(kPreviewSide, kPreviewSide, paperSize.width(), paperSize.height());
    const QSize box(kPreviewSide, kPreviewSide);
    const QRect paper = centred(box, fit.width, fit.height);
    QPainter painter(&preview);
    painter.fillRect(paper, Qt::white);
    if (!picture.isNull()) {
        // The print's own placement, scaled from the paper to its preview.
        const QRect target = printTargetRect(paperSize, picture.size(), mode, printerDpi, documentDpi, zoomPercent);
        // Preview pixels per printer pixel: a sheet 2000 wide shown 125 wide gives 0.0625.
        const double k = double(paper.width()) / paperSize.width();
        const QRectF shown(paper.x() + target.x() * k, paper.y() + target.y() * k, target.width() * k,
                           target.height() * k);
        // At image resolution the picture may reach past the sheet; the clip keeps it off the
        // checkerboard.
        painter.setClipRect(paper);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(shown, picture);
        painter.setClipping(false);
    }
    painter.setPen(QColor(0, 0, 0, 128));
    // QPainter draws a rectangle's right and bottom lines one pixel beyond its size, so it is
    // shrunk by one to stay on the paper.
    painter.drawRect(paper.adjusted(0, 0, -1, -1));
    return preview;
}

} // namespace vemo
