// The text dialog: what its editor stores, the size steps, rotation, the
// live preview's timing, the edges; placing a new text layer with it and
// editing a text as one undo step each; the font picker.
#include "ui/dialogs/text/dialog_text.h"
#include "ui/dialogs/text/dialog_text_font.h"
#include "ui/dialogs/text/text_editing.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "core/numeric.h"
#include "core/timer.h"
#include "core/wait_cursor.h"
#include "history/history_apply.h"
#include "history/undo_history.h"
#include "objects/font_list.h"
#include "objects/text_info.h"
#include "ui/app/app_state.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolButton>

#include <string>
#include <vector>

using namespace vemo;

namespace {

// Tests the text dialog alone first, then through placeNewText and editText on a real canvas. In
// the first half a dialog's controls are set and storeTextInfo, loadTextInfo or the settings show
// what came of it. Previews run only when previewTick is called with a time, so the tests pass in
// their own clock values instead of waiting. The canvas tests hand over a function that acts as
// the user and returns the dialog's result code. All dialogs share DialogText::memory(), so both
// fixtures reset it before each test.
class TextDialogTest : public ::testing::Test, uitest::WithApplication {
protected:
    // The memory outlives any one dialog, so without this a size or face chosen in one test would
    // turn up in the next.
    void SetUp() override { DialogText::memory() = TTextDialogMemory(); }
    // Built without settings. Base classes are constructed before members, so WithApplication
    // comes ahead of this widget.
    DialogText dialog{nullptr};
};

TEST_F(TextDialogTest, EditorTextBecomesLines)
{
    // A break ends a line and does not open another after it: "ab\ncd\n" is two lines, and "\n"
    // alone is one empty line. Only an editor with nothing in it has no text.
    struct Case {
        const char* name;
        QString editor;
        bool hasText;
        std::vector<std::wstring> lines;
    };
    const Case cases[] = {
        {"two lines each ending in a break", QStringLiteral("ab\ncd\n"), true, {L"ab", L"cd"}},
        {"two lines, two breaks between", QStringLiteral("ab\n\ncd"), true, {L"ab", L"", L"cd"}},
        {"a lone break is one empty line", QStringLiteral("\n"), true, {L""}},
        {"one line without a break", QStringLiteral("ab"), true, {L"ab"}},
        {"nothing at all", QString(), false, {}},
    };
    for (const Case& c : cases) {
        dialog.editor()->setPlainText(c.editor);
        EXPECT_EQ(dialog.hasText(), c.hasText) << c.name;
        // OK follows hasText(), so a single empty line can be accepted but an empty editor cannot.
        EXPECT_EQ(dialog.okButton()->isEnabled(), c.hasText) << c.name;
        CTextInfo text;
        // An old line is put in first to show that storing replaces the lines and does not append.
        // For the empty editor it must vanish too.
        text.addLine(L"old");
        dialog.storeTextInfo(text);
        EXPECT_EQ(text.lines, c.lines) << c.name;
    }
}

TEST_F(TextDialogTest, LoadingAndStoringKeepsTheText)
{
    // Every field is given a value of its own, so one that is lost or swapped on the way through
    // the controls shows up in the comparison.
    CTextInfo text;
    text.lines = {L"first", L"second"};
    text.size = 24;
    text.unit = 1;
    text.charSpacing = 3;
    text.lineSpacing = -2;
    text.bold = true;
    text.align = 2;
    text.color = 0xFF336699u;
    text.rotation = degToRad(30.0);
    text.edgeWidth[0] = 2;
    text.edgeColor[0] = 0xFF00FF00u;
    dialog.loadTextInfo(text);
    // Loading writes a break after each line, the last included. Storing reads that final break as
    // the end of "second", so the round trip does not gain an empty line.
    EXPECT_EQ(dialog.editor()->toPlainText(), QStringLiteral("first\nsecond\n"));
    CTextInfo back;
    dialog.storeTextInfo(back);
    EXPECT_EQ(back.lines, text.lines);
    EXPECT_EQ(back.size, 24);
    EXPECT_EQ(back.unit, 1);
    EXPECT_EQ(back.charSpacing, 3);
    EXPECT_EQ(back.lineSpacing, -2);
    EXPECT_TRUE(back.bold);
    EXPECT_EQ(back.align, 2);
    EXPECT_EQ(back.color, 0xFF336699u);
    // The text holds radians and the controls whole degrees. The conversion there and back may
    // leave a tiny error, hence the tolerance.
    EXPECT_NEAR(radToDeg(back.rotation), 30.0, 1e-9);
    EXPECT_EQ(back.edgeWidth[0], 2);
    EXPECT_EQ(back.edgeColor[0], 0xFF00FF00u);
}

TEST_F(TextDialogTest, RotationRoundsHalvesAwayFromZero)
{
    CTextInfo text;
    text.addLine(L"x");
    // Half a degree below zero tells the roundings apart: away from zero gives -1, while adding a
    // half and taking the floor would give 0.
    text.rotation = degToRad(-0.5);
    dialog.loadTextInfo(text);
    EXPECT_EQ(dialog.rotationSlider()->value(), -1);
    EXPECT_EQ(dialog.rotationCombo()->currentText(), QStringLiteral("-1"));
    // The value is only text in the editable box and matches no row of its list, so no index is
    // current.
    EXPECT_EQ(dialog.rotationCombo()->currentIndex(), -1);
}

TEST_F(TextDialogTest, SizeSteps)
{
    // Outside pixels the step is 0.5 below 20 and 1 from 20 up. At 20 itself the two directions
    // differ: down gives 19.5, up gives 21. In pixels the step is 1, so 10 goes to 9 or 11. An
    // empty result marks the ends of the range, 1 going down and 1024 going up.
    struct Case {
        const char* from;
        bool pixels;
        const char* minus; // "" when the step does nothing
        const char* plus;
    };
    const Case cases[] = {
        {"10", false, "9.5", "10.5"}, {"1.5", false, "1.0", "2.0"}, {"1", false, "", "1.5"},
        {"20", false, "19.5", "21"},  {"21", false, "20", "22"},    {"19.5", false, "19.0", "20"},
        {"19", false, "18.5", "19.5"}, {"1024", false, "1023", ""}, {"10", true, "9", "11"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(textSizeMinus(QString::fromLatin1(c.from), c.pixels), QString::fromLatin1(c.minus))
            << c.from;
        EXPECT_EQ(textSizePlus(QString::fromLatin1(c.from), c.pixels), QString::fromLatin1(c.plus))
            << c.from;
    }
    // Through the buttons: from 10 "-" gives 9.5; from 1 it does nothing.
    dialog.sizeCombo()->setEditText(QStringLiteral("10"));
    QTest::mouseClick(dialog.minusButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.sizeCombo()->currentText(), QStringLiteral("9.5"));
    // The button's new size also reaches the shared memory at once, before the dialog is accepted.
    EXPECT_EQ(DialogText::memory().size, 9.5);
    dialog.sizeCombo()->setEditText(QStringLiteral("1"));
    QTest::mouseClick(dialog.minusButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.sizeCombo()->currentText(), QStringLiteral("1"));
}

TEST_F(TextDialogTest, ASizeThatIsNotANumberKeepsTheTextSize)
{
    CTextInfo text;
    text.size = 14;
    // Sizes below 1 are turned away just like text that is no number, so "0.5" leaves the 14 alone
    // as "abc" does.
    for (const char* bad : {"", "abc", "0", "0.5"}) {
        dialog.sizeCombo()->setEditText(QString::fromLatin1(bad));
        dialog.storeTextInfo(text);
        EXPECT_EQ(text.size, 14) << bad;
    }
}

// The size box passes through empty or tiny texts while a size is typed;
// what the next dialog opens with, and what the settings keep, is the last
// real size. A settings file with a size no text can take is not believed.
TEST_F(TextDialogTest, OnlyARealSizeIsRememberedAndSaved)
{
    // Declared before the settings and therefore destroyed after them, so the directory still
    // exists when QSettings writes its last changes.
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("t.ini")), QSettings::IniFormat);
    {
        DialogText first(&settings);
        first.sizeCombo()->setEditText(QStringLiteral("24"));
        // None of these may replace the 24, though the box still reads "abc" when the settings are
        // saved.
        for (const char* passing : {"", "0", "0.5", "abc"})
            first.sizeCombo()->setEditText(QString::fromLatin1(passing));
        first.saveSettings();
    }
    EXPECT_EQ(settings.value(QStringLiteral("text/fontSize")).toDouble(), 24.0);
    DialogText second(&settings);
    EXPECT_EQ(second.sizeCombo()->currentText(), QStringLiteral("24"));

    // "nan" is worth a case of its own, because it does convert to a double and so is not caught
    // by a failed conversion.
    for (const char* stored : {"0", "-3", "nan", "abc"}) {
        // The memory still holds 24 from the dialogs above. With it reset, the stored value is the
        // only other source, and the size falls back to 10.
        DialogText::memory() = TTextDialogMemory();
        settings.setValue(QStringLiteral("text/fontSize"), QString::fromLatin1(stored));
        DialogText fromFile(&settings);
        EXPECT_EQ(fromFile.sizeCombo()->currentText(), QStringLiteral("10")) << stored;
    }
}

TEST_F(TextDialogTest, RotationBoxMovesTheSliderOnlyForNumbers)
{
    int previews = 0;
    dialog.previewHook = [&previews](DialogText&) { ++previews; };
    dialog.rotationCombo()->setEditText(QStringLiteral("0"));
    // With everything selected, the first typed character replaces the old text instead of being
    // added to it.
    dialog.rotationCombo()->lineEdit()->selectAll();
    // The keys arrive one at a time, so the box passes through "1", "12" and "12a", and the slider
    // follows the first two.
    QTest::keyClicks(dialog.rotationCombo()->lineEdit(), QStringLiteral("12a"));
    EXPECT_EQ(dialog.rotationSlider()->value(), 12); // "12" moved it, "12a" did not
    dialog.rotationSlider()->setValue(0);
    (void)dialog.previewTick(1 << 30);
    // The typing and the slider reset above have asked for previews. The far-off tick before this
    // line uses them up, so the count starts from a settled state.
    previews = 0;
    dialog.rotationCombo()->lineEdit()->selectAll();
    QTest::keyClicks(dialog.rotationCombo()->lineEdit(), QStringLiteral("45"));
    EXPECT_EQ(dialog.rotationSlider()->value(), 45);
    // A choice in the box previews at the next tick.
    EXPECT_TRUE(dialog.previewTick(elapsedMs()));
    // "45" changes the box twice, at "4" and at "45", yet gives one preview: requests are merged
    // until the next tick.
    EXPECT_EQ(previews, 1);
}

TEST_F(TextDialogTest, PreviewWaitsASecondAfterTheLastChange)
{
    int previews = 0;
    dialog.previewHook = [&previews](DialogText&) { ++previews; };
    // Even a time far ahead starts nothing when no change is waiting.
    EXPECT_FALSE(dialog.previewTick(1 << 30)); // nothing changed yet
    // The clock is read on both sides of markChanged, so the true moment of the change lies
    // between before and t. That makes before + 999 surely too early and t + 1000 surely late
    // enough, however slowly the test runs.
    const int64_t before = elapsedMs();
    dialog.markChanged();
    const int64_t t = elapsedMs();
    EXPECT_FALSE(dialog.previewTick(before + 900));
    EXPECT_FALSE(dialog.previewTick(before + 999));
    EXPECT_EQ(previews, 0);
    EXPECT_TRUE(dialog.previewTick(t + 1000));
    EXPECT_EQ(previews, 1);
    // The preview used up the change, so more waiting does not repeat it.
    EXPECT_FALSE(dialog.previewTick(t + 5000)); // once per change
    // Releasing the rotation slider previews at the next tick.
    dialog.onSliderRotDone();
    // The current time is enough here; letting go of the slider skips the one-second wait.
    EXPECT_TRUE(dialog.previewTick(elapsedMs()));
    EXPECT_EQ(previews, 2);
}

TEST_F(TextDialogTest, TheSecondEdgeNeedsTheFirst)
{
    // Set while the second edge's box may still be used or not, because setValue works on a
    // disabled box as well. Only the user is kept out.
    dialog.edgeWidth2()->setValue(5);
    dialog.edgeWidth1()->setValue(0);
    EXPECT_FALSE(dialog.edgeWidth2()->isEnabled());
    EXPECT_FALSE(dialog.exchangeButton()->isEnabled());
    EXPECT_FALSE(dialog.edgeColorLabel1()->isEnabled());
    EXPECT_TRUE(dialog.edgeColorLabel2()->isEnabled());
    CTextInfo text;
    dialog.storeTextInfo(text);
    EXPECT_EQ(text.edgeWidth[1], 5); // still stored
    dialog.edgeWidth1()->setValue(3);
    EXPECT_TRUE(dialog.edgeWidth2()->isEnabled());
    EXPECT_TRUE(dialog.exchangeButton()->isEnabled());
    // The widths 3 and 5 change places. The swap needs a first edge, and the button for it was off
    // while that width was 0.
    dialog.onSwap(false);
    EXPECT_EQ(dialog.edgeWidth1()->value(), 5);
    EXPECT_EQ(dialog.edgeWidth2()->value(), 3);
    EXPECT_EQ(DialogText::memory().edgeColor1, 0xFF000000u);
    dialog.onClear(false);
    EXPECT_EQ(dialog.edgeWidth1()->value(), 0);
    EXPECT_EQ(DialogText::memory().edgeColor1, 0xFFFFFFFFu);
}

TEST_F(TextDialogTest, TheFacesAreTheInstalledOnes)
{
    ASSERT_GT(dialog.faceCombo()->count(), 0);
    // The box lists exactly as many faces as textFaceNames() gives, with no extra row for a
    // heading.
    EXPECT_EQ(size_t(dialog.faceCombo()->count()), textFaceNames().size());
    const int dejavu = dialog.faceCombo()->findText(QStringLiteral("DejaVu Sans"));
    // findText gives -1 when the face is not installed. The test stops here instead of choosing
    // that row.
    ASSERT_GE(dejavu, 0);
    dialog.selectFontRow(dejavu);
    CTextInfo text;
    dialog.storeTextInfo(text);
    EXPECT_EQ(text.face, L"DejaVu Sans");
    EXPECT_FALSE(text.vertical);
    // The face is remembered as its row in the box, not by name, so the number means something
    // only against the same list of faces.
    EXPECT_EQ(DialogText::memory().faceIndex, dejavu);
}

TEST_F(TextDialogTest, SettingsKeepFaceSizeAndUnit)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("t.ini")), QSettings::IniFormat);
    // Written before the dialog is built, since the constructor is what reads them.
    settings.setValue(QStringLiteral("text/fontSize"), 33.5);
    settings.setValue(QStringLiteral("text/fontUnit"), 1);
    DialogText withSettings(&settings);
    EXPECT_EQ(withSettings.sizeCombo()->currentText(), QStringLiteral("33.5"));
    EXPECT_EQ(withSettings.unitCombo()->currentIndex(), 1);
    withSettings.sizeCombo()->setEditText(QStringLiteral("12"));
    // The typed 12 gets into the settings through this call, replacing the stored 33.5.
    withSettings.saveSettings();
    EXPECT_EQ(settings.value(QStringLiteral("text/fontSize")).toDouble(), 12.0);
}

TEST_F(TextDialogTest, ThePickerOpensAtTheChosenFaceAndChoosesOnClick)
{
    ASSERT_GE(dialog.faceCombo()->count(), 2);
    // Row 1 and not 0, so that opening at the chosen face shows as a scrolled list.
    dialog.faceCombo()->setCurrentIndex(1);
    DialogTextFont picker(&dialog);
    picker.resize(400, 300);
    picker.show();
    WidgetTextFont* list = picker.list();
    const int row = vemo::CFontPickerView::rowHeight();
    // The chosen face would be at the top when scrolled by one row height. A list that nearly fits
    // the window cannot scroll that far, so its maximum limits the value.
    EXPECT_EQ(list->scrollBar()->value(),
              std::min(row, list->scrollBar()->maximum()));
    // No row is framed until the pointer is over the list.
    EXPECT_EQ(list->view().hoveredFace(), -1);
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(20, 2));
    // The click is 2 pixels below the top of the view, so the scroll offset is added to find the
    // place in the list. Scrolled by one full row, (2 + row) / row gives 1; unscrolled, it gives
    // 0.
    const int chosen = (2 + list->scrollBar()->value()) / row;
    EXPECT_EQ(dialog.faceCombo()->currentIndex(), chosen);
    // One click both chooses and closes; no separate OK is needed.
    EXPECT_FALSE(picker.isVisible());
}

// ---- On a canvas

class TextOnCanvasTest : public ::testing::Test, uitest::WithApplication {
protected:
    void SetUp() override
    {
        DialogText::memory() = TTextDialogMemory();
        // The canvas tests work through the document, so a failure to create it ends the test
        // here.
        ASSERT_TRUE(canvas.initDocument32(200, 120, 0));
    }
    CMangaDoc& doc() { return *canvas.document(); }
    CCanvasCore canvas{AppState::instance()};
};

TEST_F(TextOnCanvasTest, ANewTextIsOneRecordedLayerNamedAfterItsFirstLine)
{
    // Counts are taken beforehand and compared as differences, so the test does not depend on how
    // many layers or records a new document starts with.
    const int layers = doc().layerCount();
    const int records = canvas.history()->count();
    TUpdateFlags flags = 0;
    // The last argument takes the place of running the dialog: it receives the DialogText ready
    // for use, acts as the user, and its return value counts as OK or Cancel.
    ASSERT_TRUE(placeNewText(&canvas, nullptr, nullptr, 30, 40, true, 0xFF0000FFu, flags,
                             [](DialogText& d) {
                                 d.faceCombo()->setCurrentIndex(
                                     d.faceCombo()->findText(QStringLiteral("DejaVu Sans")));
                                 d.sizeCombo()->setEditText(QStringLiteral("24"));
                                 d.unitCombo()->setCurrentIndex(1);
                                 QTest::keyClicks(d.editor(), QStringLiteral("Hello"));
                                 // Return adds a break in the editor and does not press OK, so
                                 // "World" becomes a second line.
                                 QTest::keyClick(d.editor(), Qt::Key_Return);
                                 QTest::keyClicks(d.editor(), QStringLiteral("World"));
                                 return int(QDialog::Accepted);
                             }));
    ASSERT_EQ(doc().layerCount(), layers + 1);
    // Adding the layer, filling in its text and naming it count as a single record, which is why
    // the one undo below removes it all.
    EXPECT_EQ(canvas.history()->count(), records + 1);
    const CMangaLayer& layer = *doc().currentLayer();
    ASSERT_TRUE(layer.isText());
    EXPECT_EQ(layer.name(), L"Hello");
    const CTextInfo& text = layer.textData().text();
    EXPECT_EQ(text.lines, (std::vector<std::wstring>{L"Hello", L"World"}));
    EXPECT_EQ(text.face, L"DejaVu Sans");
    EXPECT_EQ(text.size, 24);
    EXPECT_EQ(text.color, 0xFF0000FFu);
    EXPECT_EQ(layer.textData().x(), 30);
    EXPECT_GT(layer.grid32.width, 1); // rendered
    EXPECT_NE(flags, 0u);

    undo(canvas.document(), nullptr, canvas.history(), nullptr);
    EXPECT_EQ(doc().layerCount(), layers);
}

TEST_F(TextOnCanvasTest, CancelledOrEmptyLeavesNoLayer)
{
    const int layers = doc().layerCount();
    const int records = canvas.history()->count();
    const int current = doc().currentLayerIndex();
    TUpdateFlags flags = 0;
    // Two ways to end up with nothing: Cancel after typing a word, and OK with the editor left
    // empty.
    for (int result : {int(QDialog::Rejected), int(QDialog::Accepted)}) {
        // The call returns true here too, so true does not mean that a layer was added. Only the
        // counts tell.
        ASSERT_TRUE(placeNewText(&canvas, nullptr, nullptr, 5, 5, true, 0xFF000000u, flags,
                                 [result](DialogText& d) {
                                     if (result == QDialog::Rejected)
                                         QTest::keyClicks(d.editor(), QStringLiteral("gone"));
                                     return result;
                                 }));
        EXPECT_EQ(doc().layerCount(), layers);
        EXPECT_EQ(canvas.history()->count(), records);
        // Any layer added for the preview would have become the current one, so the selection has
        // to return to where it was as well.
        EXPECT_EQ(doc().currentLayerIndex(), current);
    }
}

TEST_F(TextOnCanvasTest, EditingATextIsOneRecordAndCancelPutsItBack)
{
    TUpdateFlags flags = 0;
    ASSERT_TRUE(placeNewText(&canvas, nullptr, nullptr, 10, 10, true, 0xFF000000u, flags,
                             [](DialogText& d) {
                                 QTest::keyClicks(d.editor(), QStringLiteral("One"));
                                 return int(QDialog::Accepted);
                             }));
    const int index = doc().currentLayerIndex();
    const int records = canvas.history()->count();
    // The preview writes into the live text; Cancel puts the old one back.
    ASSERT_TRUE(editText(&canvas, nullptr, nullptr, index, -1, flags, [](DialogText& d) {
        // The stored line "One" comes back with its closing break.
        EXPECT_EQ(d.editor()->toPlainText(), QStringLiteral("One\n"));
        d.editor()->setPlainText(QStringLiteral("Previewed"));
        // The busy cursor shows while the preview rasterises, and goes.
        const int waits = waitCursorCount();
        // The time lies far ahead, so the changed text is previewed at once without the one-second
        // wait.
        EXPECT_TRUE(d.previewTick(1 << 30));
        // The count goes up by one per busy cursor shown, which proves that it appeared although
        // it is gone again by now.
        EXPECT_EQ(waitCursorCount(), waits + 1);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        return int(QDialog::Rejected);
    }));
    EXPECT_EQ(doc().layerAt(index)->textData().text().lines, std::vector<std::wstring>{L"One"});
    // Neither the preview nor its withdrawal leaves a record, so undo never meets a cancelled
    // edit.
    EXPECT_EQ(canvas.history()->count(), records);

    ASSERT_TRUE(editText(&canvas, nullptr, nullptr, index, -1, flags, [](DialogText& d) {
        d.editor()->setPlainText(QStringLiteral("Two\n"));
        return int(QDialog::Accepted);
    }));
    EXPECT_EQ(doc().layerAt(index)->textData().text().lines, std::vector<std::wstring>{L"Two"});
    // The layer's name follows the new first line, as it did when the text was placed.
    EXPECT_EQ(doc().layerAt(index)->name(), L"Two");
    EXPECT_EQ(canvas.history()->count(), records + 1);
    // One step back is enough to bring back the text that was there before the accepted edit.
    undo(canvas.document(), nullptr, canvas.history(), nullptr);
    EXPECT_EQ(doc().layerAt(index)->textData().text().lines, std::vector<std::wstring>{L"One"});
}

} // namespace
