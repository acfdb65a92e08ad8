/*
 * Prints a document's picture on one page after asking for the placement. printDocument picks a
 * printer and hands it to printDocumentOn, which renders the picture, runs the dialog and paints
 * with the mode and scale chosen there. The paper size, the resolutions and the picture given to
 * the dialog are the same ones used for painting, so preview and print start from equal values.
 */
#include "ui/dialogs/print/print_document.h"

#include "_manga/manga_doc.h"
#include "commands/document_print.h"
#include "core/wait_cursor.h"
#include "ui/dialogs/print/dialog_print.h"
#include "ui/texts/message_box.h"
#include "ui/texts/print_texts.h"

#include <QtGui/QPainter>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>

bool printDocumentOn(QPrinter& printer, vemo::CMangaDoc* doc)
{
    if (!doc)
        return false;
    const double dpi = printer.resolution();
    const QRectF paperRect = printer.paperRect(QPrinter::DevicePixel);
    const QSize paper(int(paperRect.width()), int(paperRect.height()));
    // The wait cursor covers only the rendering and is restored before the null check, so neither
    // the early return nor the dialog keeps it.
    const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
    const QImage picture = vemo::printPicture(*doc);
    vemo::restoreCursor(cursor);
    if (picture.isNull())
        return false;
    // The page starts at (0, 0) because full-page painting below also puts the origin at the
    // paper's corner.
    DialogPrint dialog(QRect(QPoint(0, 0), paper), dpi, picture, doc->dpi(), nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The whole paper is the page: the picture is placed on it, not on the
    // printable area inside the margins.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(vemo::printTargetRect(paper, picture.size(), dialog.mode(), dpi, doc->dpi(),
                                            dialog.zoomPercent()),
                      picture);
    // end() reports whether painting was finished properly, and that becomes the result of the
    // job.
    return painter.end();
}

bool printDocument(QWidget* parent, vemo::CMangaDoc* doc)
{
    if (!doc)
        return false;
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // Without a default printer the first usable one in the system's list is taken; the warning
    // appears only when there is none at all.
    if (info.isNull())
        for (const QPrinterInfo& candidate : QPrinterInfo::availablePrinters())
            if (!candidate.isNull()) {
                info = candidate;
                break;
            }
    if (info.isNull()) {
        vemo::execMessageBox(parent, QMessageBox::Warning, vemo::printTexts(vemo::kPrintTextNoPrinter));
        return false;
    }
    // HighResolution makes the printer work at its own resolution, which printDocumentOn then
    // reads as the dpi for the paper size and the placement.
    QPrinter printer(info, QPrinter::HighResolution);
    return printDocumentOn(printer, doc);
}
