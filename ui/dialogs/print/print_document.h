// File > Print: the current document on one page of the system's default
// printer, through the print dialog.
#pragma once

class QPrinter;
class QWidget;

namespace vemo {
class CMangaDoc;
}

// The whole print job; without a printer a warning says so. False when
// nothing was printed.
bool printDocument(QWidget* parent, vemo::CMangaDoc* doc);

// The job on a printer already set up (a PDF file in tests): the dialog,
// then one page. False on cancel or when the printer would not paint.
bool printDocumentOn(QPrinter& printer, vemo::CMangaDoc* doc);
