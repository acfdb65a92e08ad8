// What a print of the document puts on the paper: the flattened picture
// (on white when the paper is transparent, the active-layer-only view flag
// honoured, no colour management), where it goes on the page, and the
// small preview of the print dialog. The printer itself is the
// interface's; these work on plain Qt images and rectangles.
#pragma once

#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtGui/QImage>

namespace vemo {

class CMangaDoc;

enum TPrintMode : int {
    kPrintFitPaper = 0,    // as large as the paper allows, proportions kept
    kPrintImageResolution, // the document's dpi on the printer's, times the scale
};

// The flattened document as an ARGB32 image; a null image when it could
// not be made.
QImage printPicture(CMangaDoc& doc);

// The rectangle, in printer pixels, that the picture of imageSize fills on
// a paper of paperSize, centred. zoomPercent applies to the image
// resolution mode only.
QRect printTargetRect(QSize paperSize, QSize imageSize, int mode, double printerDpi, int documentDpi,
                      int zoomPercent);

// The dialog's 250 x 250 preview: the paper fitted into it on a
// checkerboard, the picture on the paper as it will print, the paper's
// outline.
QImage printPreview(const QImage& picture, QSize paperSize, int mode, double printerDpi, int documentDpi,
                    int zoomPercent);

} // namespace vemo
