// The canvas-size and image-size dialogs: their units, the proportion rule,
// and the commands that run them on a document.
#include "_manga/manga_doc.h"
#include "history/history_apply.h"
#include "history/undo_history.h"
#include "support/offscreen_application.h"
#include "ui/commands/document_size_commands.h"
#include "ui/dialogs/canvas_size/dialog_canvas_resize.h"
#include "ui/dialogs/image_size/dialog_canvas_reso2.h"
#include "ui/dialogs/new_canvas/dialog_bg_color.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>

namespace {

// Checks two size dialogs first on their own, by typing into their fields and reading the
// resulting pixels or text, and then through the commands that open them, together with the
// background colour command. For the commands, a hook replaces the modal run: it receives the
// prepared dialog, changes it and returns accepted or rejected. The command then applies the
// values to the document and records them in the history, and undo shows what was recorded.
class DocumentSizeDialogs : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(vemo::test::offscreenApplication()); }
    static void type(QLineEdit* field, const char* text)
    {
        // Empties the field and sends real key presses, so the field handles them as user input,
        // which setText would not do. An empty text just leaves the field cleared.
        field->selectAll();
        field->del();
        QTest::keyClicks(field, QString::fromLatin1(text));
    }
};

TEST_F(DocumentSizeDialogs, CanvasSizeUnits)
{
    struct Case {
        int unit;
        int dpi;
        const char* text;
        int width;
    };
    // Unit 0 is pixels, 1 percent, 2 centimetres and 3 inches. Half of 1001 is 500.5, cut to 500;
    // 2.54 cm and 1 inch are both 600 pixels at 600 dpi. Pixels stop at 20000. An empty field, or
    // a fraction where pixels or percent need a whole number, gives the minimum of 1.
    const Case cases[] = {
        {1, 600, "50", 500},   {1, 600, "50.5", 1}, {2, 600, "2.54", 600}, {3, 600, "1", 600},
        {0, 600, "30000", 20000}, {0, 600, "", 1},  {0, 600, "12.5", 1},
    };
    for (const Case& c : cases) {
        DialogCanvasResize dialog;
        dialog.setDpi(c.dpi);
        dialog.setCanvasSize(1001, 700);
        // The unit is chosen before typing, because switching it converts the text already in the
        // field.
        dialog.widthUnitBox()->setCurrentIndex(c.unit);
        type(dialog.widthField(), c.text);
        EXPECT_EQ(dialog.newWidth(), c.width) << c.text << " unit " << c.unit;
    }
}

TEST_F(DocumentSizeDialogs, CanvasSizeUnitSwitchConvertsTheTypedPixels)
{
    DialogCanvasResize dialog;
    dialog.setDpi(350);
    dialog.setCanvasSize(800, 600);
    EXPECT_EQ(dialog.anchor(), 4);
    EXPECT_TRUE(dialog.deleteCroppedArea());
    type(dialog.widthField(), "1000");
    dialog.widthUnitBox()->setCurrentIndex(2);
    // 1000 / 350 * 2.54 = 7.257, shown with two decimals.
    EXPECT_EQ(dialog.widthField()->text(), QStringLiteral("7.26"));
    dialog.widthUnitBox()->setCurrentIndex(0);
    // The way back gives the whole pixels again; even the rounded 7.26 cm comes to 1000.4.
    EXPECT_EQ(dialog.widthField()->text(), QStringLiteral("1000"));
    dialog.anchorButton(8)->click();
    EXPECT_EQ(dialog.anchor(), 8);
}

TEST_F(DocumentSizeDialogs, ImageSizeKeepsTheProportions)
{
    struct Case {
        int widthUnit, heightUnit;
        const char* typed;
        const char* height;
    };
    // The image is 1000 x 500 at 300 dpi. A width of 1001 asks for a height of 500.5, which rounds
    // up to 501. With different units the height is converted after scaling: 600 pixels wide means
    // 300 high, which is 2.54 cm or 1.00 inch, and 500 wide is half, so 50 percent.
    const Case cases[] = {
        {0, 0, "2000", "1000"}, {0, 0, "1001", "501"}, {1, 1, "50", "50"},
        {1, 1, "50.5", "50.5"}, {0, 1, "500", "50"},   {0, 2, "600", "2.54"}, {0, 3, "600", "1.00"},
    };
    for (const Case& c : cases) {
        DialogCanvasReso2 dialog;
        dialog.setImageSize(1000, 500, 300);
        dialog.widthUnitBox()->setCurrentIndex(c.widthUnit);
        dialog.heightUnitBox()->setCurrentIndex(c.heightUnit);
        type(dialog.widthField(), c.typed);
        EXPECT_EQ(dialog.heightField()->text(), QString::fromLatin1(c.height)) << c.typed;
    }
    DialogCanvasReso2 loose;
    loose.setImageSize(1000, 500, 300);
    loose.constrainBox()->setChecked(false);
    type(loose.widthField(), "2000");
    // Without the constraint the height keeps the value it was loaded with.
    EXPECT_EQ(loose.heightField()->text(), QStringLiteral("500"));
}

TEST_F(DocumentSizeDialogs, ImageSizeCentimetresUseTheDialogsResolution)
{
    DialogCanvasReso2 dialog;
    dialog.setImageSize(1000, 500, 300);
    dialog.widthUnitBox()->setCurrentIndex(2);
    dialog.widthField()->setText(QStringLiteral("2.54"));
    EXPECT_EQ(dialog.newWidth(), 300);
    dialog.resolutionField()->setText(QStringLiteral("600"));
    // The text is still 2.54. The pixels are worked out from the current resolution when asked
    // for, so doubling it doubles the width.
    EXPECT_EQ(dialog.newWidth(), 600);
    dialog.resolutionField()->setText(QStringLiteral("abc"));
    EXPECT_EQ(dialog.resolution(), 0);
    // An unreadable resolution counts as 0, and the width then falls back to 1 instead of 0.
    EXPECT_EQ(dialog.newWidth(), 1);
}

struct DocumentSizeCommands : DocumentSizeDialogs {
    // Declared before the document, which is given its address, so it is built first and destroyed
    // last.
    vemo::TPartsBundle parts;
    vemo::CMangaDoc doc{&parts};
    void SetUp() override
    {
        // The override replaces the base version, so the application has to be set up by this
        // explicit call.
        DocumentSizeDialogs::SetUp();
        doc.initNew(200, 100, vemo::kLayerType32Bit);
        doc.setDpi(300);
    }
};

TEST_F(DocumentSizeCommands, CanvasSizeAppliesWhatWasAcceptedAsOneRecord)
{
    vemo::CMangaUndo history(&doc);
    TDocumentDialogHooks hooks;
    hooks.run = [](QDialog&) { return int(QDialog::Accepted); };
    // Accepting the dialog untouched returns 0, the same answer as Cancel.
    EXPECT_EQ(execCanvasResizeDialog(nullptr, doc, history, hooks), 0u)
        << "the preset size changes nothing";
    hooks.run = [](QDialog& d) {
        auto& dialog = static_cast<DialogCanvasResize&>(d);
        dialog.widthField()->setText(QStringLiteral("300"));
        dialog.anchorButton(0)->setChecked(true);
        return int(QDialog::Accepted);
    };
    EXPECT_NE(execCanvasResizeDialog(nullptr, doc, history, hooks), 0u);
    EXPECT_EQ(doc.width(), 300);
    hooks.run = [](QDialog& d) {
        // Changes the field before cancelling, so the check proves that the typed value was
        // dropped.
        static_cast<DialogCanvasResize&>(d).widthField()->setText(QStringLiteral("50"));
        return int(QDialog::Rejected);
    };
    EXPECT_EQ(execCanvasResizeDialog(nullptr, doc, history, hooks), 0u);
    EXPECT_EQ(doc.width(), 300) << "Cancel leaves the document";
    (void)vemo::undo(&doc, nullptr, &history, nullptr);
    // One undo goes from 300 straight back to 200, so the cancelled run left no record on top.
    EXPECT_EQ(doc.width(), 200);
}

TEST_F(DocumentSizeCommands, ImageSizeResamplesOrChangesOnlyTheResolution)
{
    vemo::CMangaUndo history(&doc);
    TDocumentDialogHooks hooks;
    hooks.run = [](QDialog& d) {
        static_cast<DialogCanvasReso2&>(d).resolutionField()->setText(QStringLiteral("72"));
        return int(QDialog::Accepted);
    };
    // Returns 0 even though the resolution did change: the pixels stayed as they were.
    EXPECT_EQ(execResolutionDialog(nullptr, doc, history, hooks), 0u);
    EXPECT_EQ(doc.dpi(), 72);
    EXPECT_EQ(doc.width(), 200);
    hooks.run = [](QDialog& d) {
        auto& dialog = static_cast<DialogCanvasReso2&>(d);
        // The key lands after the preset 200 and makes it 2000; the height follows from 100 to
        // 1000.
        QTest::keyClicks(dialog.widthField(), QStringLiteral("0"));  // 2000
        return int(QDialog::Accepted);
    };
    EXPECT_NE(execResolutionDialog(nullptr, doc, history, hooks), 0u);
    EXPECT_EQ(doc.width(), 2000);
    EXPECT_EQ(doc.height(), 1000) << "the proportions were kept";
}

TEST_F(DocumentSizeCommands, BackgroundColourPreviewsAndRecordsOnlyAnAcceptedChange)
{
    vemo::CMangaUndo history(&doc);
    doc.setBackgroundColor(0xFFFFFFFFu);
    int previews = 0;
    // Drags the picker to black and releases: the document previews it.
    const auto pickBlack = [this, &previews](int answer) {
        // The answer is captured by value because the returned hook runs after pickBlack has
        // ended.
        return [this, &previews, answer](QDialog& d) {
            auto& dialog = static_cast<DialogBgColor&>(d);
            dialog.show();
            WidgetColorBG* w = dialog.pickerWidget();
            // The picker's bottom left corner is black.
            QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(0, w->height() - 1));
            QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(0, w->height() - 1));
            // The document already carries the colour before the dialog is answered, so Cancel has
            // to restore it.
            EXPECT_EQ(doc.backgroundColor(), 0xFF000000u) << "previewed while open";
            EXPECT_GE(previews, 1);
            return answer;
        };
    };
    const auto preview = [&previews] { ++previews; };
    TDocumentDialogHooks hooks;
    hooks.run = pickBlack(QDialog::Rejected);
    EXPECT_EQ(execBackgroundColorDialog(nullptr, doc, history, preview, hooks), 0u);
    EXPECT_EQ(doc.backgroundColor(), 0xFFFFFFFFu) << "Cancel puts the old colour back";
    // Undo returns 0 when the history holds nothing to take back.
    EXPECT_EQ(vemo::undo(&doc, nullptr, &history, nullptr), 0u) << "and records nothing";

    // Accepts without touching the picker, so the colour is still the white that was there before.
    hooks.run = [](QDialog& d) {
        d.show();
        return int(QDialog::Accepted);
    };
    EXPECT_EQ(execBackgroundColorDialog(nullptr, doc, history, preview, hooks), 0u)
        << "the same colour records nothing";

    hooks.run = pickBlack(QDialog::Accepted);
    EXPECT_NE(execBackgroundColorDialog(nullptr, doc, history, preview, hooks), 0u);
    EXPECT_EQ(doc.backgroundColor(), 0xFF000000u);
    (void)vemo::undo(&doc, nullptr, &history, nullptr);
    EXPECT_EQ(doc.backgroundColor(), 0xFFFFFFFFu);
}

} // namespace
