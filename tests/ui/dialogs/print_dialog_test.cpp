// Printing: the dialog's choices and preview, where the picture lands on
// the paper, and a whole print job to a PDF file whose page is the paper
// asked for.
#include "commands/document_print.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/dialogs/print/dialog_print.h"
#include "ui/dialogs/print/print_document.h"
#include "ui/texts/print_texts.h"
#include "ui/widgets/picture_widgets.h"

#include "support/canvas_app_services.h"
#include "support/offscreen_application.h"
#include "_manga/layer_property.h"
#include "_manga/manga_doc.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMainWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks printing in layers: the text table, the rectangle arithmetic of printTargetRect, the
// DialogPrint controls with their 250 by 250 preview, and last a job through printDocumentOn. The
// dialog tests build DialogPrint directly from a paper rectangle, a picture and two resolutions,
// so they need no printer. The job test lets printDocumentOn open its own dialog, which a timer
// accepts, and then reads the PDF back as text. SetUp comes first in each test because Qt widgets
// need an application object.
class Printing : public ::testing::Test {
protected:
    void SetUp() override { vemo::test::offscreenApplication(); }
};

TEST_F(Printing, TheTextsOfTheDialog)
{
    EXPECT_EQ(vemo::printTexts(0), QStringLiteral("Print"));
    EXPECT_EQ(vemo::printTexts(1), QStringLiteral("Print to Fit Paper"));
    EXPECT_EQ(vemo::printTexts(2), QStringLiteral("Use Image Resolution"));
    EXPECT_EQ(vemo::printTexts(3), QStringLiteral("Printing Scale"));
    // Index 4 lies just past the four dialog texts and gives an empty string. The no-printer
    // warning has an index of its own.
    EXPECT_TRUE(vemo::printTexts(4).isEmpty());
    EXPECT_FALSE(vemo::printTexts(vemo::kPrintTextNoPrinter).isEmpty()) << "the no-printer warning says something";
}

TEST_F(Printing, ThePictureIsCentredFittedOrAtItsPhysicalSize)
{
    // Fitting scales by the tighter side and centres the rest: 500 by 500 on 1000 by 2000 doubles
    // to 1000 by 1000, leaving 500 above. At image resolution the size is pixels times printer dpi
    // over document dpi times zoom, so 300 pixels at 300 dpi cover 1200 dots at 1200 dpi. Halves
    // are cut off: 4961 at 50 percent becomes 2480, and the left margin (4961 - 2480) / 2 becomes
    // 1240.
    const struct {
        QSize paper, image;
        int mode;
        double printerDpi;
        int docDpi, zoom;
        QRect expected;
    } cases[] = {
        {{1000, 2000}, {500, 500}, vemo::kPrintFitPaper, 600, 600, 100, {0, 500, 1000, 1000}},
        {{2000, 1000}, {300, 600}, vemo::kPrintFitPaper, 600, 600, 100, {750, 0, 500, 1000}},
        {{4961, 7016}, {4961, 7016}, vemo::kPrintImageResolution, 600, 600, 100, {0, 0, 4961, 7016}},
        {{4961, 7016}, {4961, 7016}, vemo::kPrintImageResolution, 600, 600, 50, {1240, 1754, 2480, 3508}},
        {{1200, 1200}, {300, 300}, vemo::kPrintImageResolution, 1200, 300, 100, {0, 0, 1200, 1200}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vemo::printTargetRect(c.paper, c.image, c.mode, c.printerDpi, c.docDpi, c.zoom), c.expected)
            << c.paper.width() << "x" << c.paper.height() << " mode " << c.mode << " zoom " << c.zoom;
}

TEST_F(Printing, TheScaleCountsOnlyAtImageResolutionAndThePreviewFollowsIt)
{
    QImage picture(100, 50, QImage::Format_ARGB32);
    picture.fill(0xFFFF0000u);
    DialogPrint dialog(QRect(0, 0, 1000, 1000), 300, picture, 300);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Print"));
    EXPECT_FALSE(dialog.scaleBox()->isEnabled());
    // Fit to paper: the picture fills the paper's width.
    EXPECT_EQ(dialog.preview().pixel(125, 125), 0xFFFF0000u);
    // The 100 by 50 picture fits the 1000 by 1000 paper as 1000 by 500, from y 250 to 750. In the
    // preview, a quarter of that size, it starts near y 62, so y 60 is still white paper.
    EXPECT_EQ(dialog.preview().pixel(125, 60), 0xFFFFFFFFu);
    dialog.modeBox()->setCurrentIndex(vemo::kPrintImageResolution);
    EXPECT_TRUE(dialog.scaleBox()->isEnabled());
    const QImage atHundred = dialog.preview();
    // With both resolutions at 300, the picture takes 100 by 50 dots at 100 percent and 400 by 200
    // at 400, so the two previews must differ.
    dialog.scaleBox()->setEditText(QStringLiteral("400"));
    EXPECT_NE(dialog.preview(), atHundred) << "typing a scale redraws the preview";
    // The picture widget at the top shows the 250 by 250 preview as drawn.
    ASSERT_NE(dialog.previewWidget(), nullptr);
    EXPECT_EQ(dialog.layout()->itemAt(0)->widget(), dialog.previewWidget());
    EXPECT_EQ(dialog.previewWidget()->image().size(), QSize(250, 250));
    // Both sides are converted to one format first, because images of different formats do not
    // compare equal in QImage.
    EXPECT_EQ(dialog.previewWidget()->image().convertToFormat(QImage::Format_ARGB32), dialog.preview().convertToFormat(QImage::Format_ARGB32));
    dialog.scaleBox()->setEditText(QStringLiteral("big"));
    // Text that is not a number gives a zoom of 0.
    EXPECT_EQ(dialog.zoomPercent(), 0);
    dialog.modeBox()->setCurrentIndex(vemo::kPrintFitPaper);
    EXPECT_FALSE(dialog.scaleBox()->isEnabled());
}

// Each print opens its dialog centred on the main window: the place the
// last one was moved to is not kept.
TEST_F(Printing, EveryShowingCentresTheDialogOnTheMainWindow)
{
    QMainWindow main;
    main.setGeometry(100, 80, 900, 700);
    main.show();
    QImage picture(100, 50, QImage::Format_ARGB32);
    picture.fill(0xFFFF0000u);
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        DialogPrint dialog(QRect(0, 0, 1000, 1000), 300, picture, 300);
        dialog.show();
        // Centres are whole pixels, so rounding and odd sizes may shift them a little; 2 covers
        // that.
        EXPECT_LE((dialog.geometry().center() - main.geometry().center()).manhattanLength(), 2);
        // Moves the first dialog 240 pixels away by the same measure, so a kept position would
        // fail the check in the second round.
        dialog.move(dialog.pos() + QPoint(150, 90));
        dialog.hide();
    }
}

TEST_F(Printing, AJobToAPdfFileHasThePaperAsked)
{
    vemo::test::CCanvasServices services;
    WidgetCanvas window(nullptr, nullptr, &services);
    ASSERT_TRUE(window.initNew(40, 30, 0, vemo::kLayerType32Bit));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    QTimer accept;
    accept.setInterval(10);
    // printDocumentOn does not return while its dialog is open, so the dialog is accepted from a
    // timer. The timer repeats because the dialog may not be up at the first tick.
    QObject::connect(&accept, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<DialogPrint*>(QApplication::activeModalWidget()))
            dialog->accept();
    });
    accept.start();
    {
        // The printer lives in a block of its own, so it is gone and has let go of the file before
        // the PDF is read.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A5));
        ASSERT_TRUE(printDocumentOn(printer, window.document()));
    }
    accept.stop();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // By length: the page streams hold NUL bytes.
    const QString text = QString::fromLatin1(bytes.constData(), bytes.size());
    const QRegularExpressionMatch box =
        QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]")).match(text);
    ASSERT_TRUE(box.hasMatch());
    // A5 is 148 x 210 mm: 419.5 x 595.3 points.
    EXPECT_NEAR(box.captured(1).toDouble(), 419.5, 1.0);
    EXPECT_NEAR(box.captured(2).toDouble(), 595.3, 1.0);
    // The \W keeps "/Type /Pages", the page tree node, out of the count.
    EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("/Type /Page\\W"))), 1) << "one page";
}

} // namespace
