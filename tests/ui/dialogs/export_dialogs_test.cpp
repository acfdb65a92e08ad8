// The export dialog and the save questions: what the limit edits give and
// keep, which rows JPEG shows, what the run remembers, the JPEG slider's
// range, and when the PSD question's box may be used.
#include "ui/dialogs/export/dialog_agif.h"
#include "ui/dialogs/export/dialog_apng.h"
#include "ui/dialogs/export/dialog_export.h"
#include "ui/dialogs/export/dialog_mp4.h"
#include "ui/dialogs/export/save_option_dialogs.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "support/offscreen_application.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>

#include <gtest/gtest.h>

namespace {

// Exercises the export dialog and the per-format save dialogs by setting their controls and
// reading the values they report. The export dialog keeps its choices in a settings object passed
// to it, here an ini file in a temporary folder, so a second dialog on the same object shows what
// was kept. The animation dialogs take no such object and keep their choices when
// rememberChoices() is called. A new dialog is therefore built wherever a test needs to see what
// survived.
class ExportDialogs : public ::testing::Test {
protected:
    ExportDialogs() : config(dir.filePath("Config.ini"), QSettings::IniFormat)
    {
        vemo::test::offscreenApplication();
    }
    // Must stay ahead of config: members are initialised in order of declaration, and the settings
    // path is taken from this folder.
    QTemporaryDir dir;
    QSettings config;
};

// One limit as typed, with the state of the fit box and whether a limit should come out of it.
struct TLimitCase {
    const char* width;
    const char* height;
    bool fit;
    bool limited;
};

TEST_F(ExportDialogs, TheLimitNeedsTheBoxAndTwoWholeNumbersAndOnlyThenIsKept)
{
    // The valid case stands last on purpose: the limit it stores is what the dialog after the loop
    // reads.
    const TLimitCase cases[] = {
        {"640", "480", false, false}, {"64a", "480", true, false}, {"640", "", true, false},
        {"0", "480", true, false},    {"-5", "480", true, false},  {"640", "480", true, true},
    };
    for (const TLimitCase& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height + (c.fit ? " fit" : ""));
        // Starts with nothing stored, so a width found below was written by this case.
        config.clear();
        DialogExport dialog(nullptr, &config, false);
        dialog.fitBox()->setChecked(c.fit);
        dialog.widthEdit()->setText(QString::fromLatin1(c.width));
        dialog.heightEdit()->setText(QString::fromLatin1(c.height));
        int width = 0;
        int height = 0;
        // Asking for the limit also stores it, but just when it is valid. The two numbers are
        // checked in that case alone.
        EXPECT_EQ(dialog.limitSize(width, height), c.limited);
        EXPECT_EQ(config.contains("exportDialog/width"), c.limited);
        if (c.limited) {
            EXPECT_EQ(width, 640);
            EXPECT_EQ(height, 480);
        }
    }
    // The kept limit fills the next dialog's edits; 800 when none is kept.
    DialogExport kept(nullptr, &config, false);
    EXPECT_EQ(kept.widthEdit()->text(), QStringLiteral("640"));
    config.clear();
    DialogExport fresh(nullptr, &config, false);
    EXPECT_EQ(fresh.heightEdit()->text(), QStringLiteral("800"));
}

TEST_F(ExportDialogs, EachDialogShowsItsTexts)
{
    DialogExport dialog(nullptr, &config, false);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Export Settings"));
    EXPECT_EQ(dialog.formatBox()->itemText(0), QStringLiteral("PNG (24-bit PNG)"));
    EXPECT_EQ(dialog.formatBox()->itemText(1), QStringLiteral("PNG (Transparent PNG)"));
    EXPECT_EQ(dialog.fitBox()->text(), QStringLiteral("Fits in the following size"));
    EXPECT_EQ(DialogPng().windowTitle(), QStringLiteral("Save Settings"));
    // These short-lived dialogs last for one statement; they are built, read and destroyed.
    EXPECT_EQ(DialogPsd().windowTitle(), QStringLiteral("Save PSD Settings"));
    EXPECT_EQ(DialogPsd().noAlphaBox()->text(), QStringLiteral("Do not save alpha channel (24bpp)"));
    EXPECT_EQ(DialogAPNG().windowTitle(), QStringLiteral("APNG Settings"));
    EXPECT_EQ(DialogAPNG().infiniteBox()->text(), QStringLiteral("Infinite Loop"));
    EXPECT_EQ(DialogAGIF().windowTitle(), QStringLiteral("Animated GIF Settings"));
    EXPECT_EQ(DialogAGIF().infiniteBox()->text(), QStringLiteral("Infinite Loop"));
    EXPECT_EQ(DialogMP4().windowTitle(), QStringLiteral("MP4 Settings"));
    EXPECT_EQ(DialogMP4().fps(), 12);
}

TEST_F(ExportDialogs, OnlyJpegShowsTheQualityRowsAndTheRunRemembersTheChoices)
{
    {
        DialogExport dialog(nullptr, &config, true);
        // isVisible() is false for a child of a hidden window, so the dialog has to be shown
        // before the rows are checked.
        dialog.show();
        for (int format = 0; format < 4; ++format) {
            dialog.formatBox()->setCurrentIndex(format);
            // Setting the index from code does not send the signal Qt reserves for a user's
            // choice, so the handler is called directly.
            dialog.onFormat(format);
            EXPECT_EQ(dialog.qualitySlider()->isVisible(), format == 2) << format;
        }
        // The loop ended on format 3, so the 2 that the next dialog reads back comes from this
        // call.
        dialog.onFormat(2);
        dialog.fitBox()->setChecked(true);
        dialog.onCheckLimit(true);
        dialog.qualitySlider()->setValue(42);
        EXPECT_EQ(dialog.qualityValue()->text(), QStringLiteral("42"));
        EXPECT_TRUE(dialog.forceBox()->isEnabled());
        EXPECT_TRUE(dialog.widthEdit()->isEnabled());
    }
    DialogExport again(nullptr, &config, false);
    EXPECT_EQ(again.format(), 2);
    EXPECT_TRUE(again.fitBox()->isChecked());
    EXPECT_EQ(again.quality(), 42);
    EXPECT_FALSE(again.forceBox()->isChecked());
    // Format and fit box are as before, so the difference lies in the last constructor argument:
    // true above, false here.
    EXPECT_FALSE(again.forceBox()->isEnabled());
}

// Choosing JPEG grows the dialog by its rows about its centre, and going
// back shrinks it the same way: centred over the main window, it stays so.
TEST_F(ExportDialogs, TheDialogGrowsAndShrinksAboutItsCentre)
{
    DialogExport dialog(nullptr, &config, false);
    dialog.formatBox()->setCurrentIndex(0);
    dialog.onFormat(0);
    dialog.show();
    // The geometry is compared from here on, so the window must have been placed on the screen
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QRect before = dialog.geometry();
    dialog.formatBox()->setCurrentIndex(2);
    dialog.onFormat(2);
    const QRect grown = dialog.geometry();
    ASSERT_GT(grown.height(), before.height()) << "JPEG's rows did not grow the dialog";
    // One pixel of slack allows for halving an odd growth: 31 more rows cannot be shared evenly
    // above and below.
    EXPECT_LE((grown.center() - before.center()).manhattanLength(), 1)
        << "from " << before.x() << "," << before.y() << " " << before.width() << "x" << before.height() << " to "
        << grown.x() << "," << grown.y() << " " << grown.width() << "x" << grown.height();
    dialog.formatBox()->setCurrentIndex(0);
    dialog.onFormat(0);
    EXPECT_EQ(dialog.geometry().height(), before.height());
    EXPECT_LE((dialog.geometry().center() - before.center()).manhattanLength(), 1);
}

TEST_F(ExportDialogs, TheJpegSliderKeepsToFiveToHundred)
{
    DialogJpeg dialog;
    // Values outside 5 to 100 are moved to the nearer end, and the label shows the corrected
    // number, not the one given.
    for (const auto& [given, shown] : {std::pair{3, 5}, std::pair{60, 60}, std::pair{150, 100}}) {
        dialog.setQuality(given);
        EXPECT_EQ(dialog.quality(), shown);
        EXPECT_EQ(dialog.valueLabel()->text(), QString::number(shown));
    }
}

TEST_F(ExportDialogs, ThePsdQuestionComesOnlyForAFlatOpaqueDocument)
{
    vemo::TPartsBundle parts;
    vemo::CMangaDoc doc(&parts);
    doc.initNew(8, 8, vemo::kLayerType32Bit);
    // Makes the whole layer opaque, the state in which dropping the alpha channel loses nothing.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            doc.layerAt(0)->grid32.setPixel(x, y, 0xFF336699u);
    DialogPsd dialog;
    EXPECT_TRUE(dialog.isNoAlpha());
    EXPECT_TRUE(isPsdOptionApplicable(doc));
    dialog.updateEnabled(doc);
    EXPECT_TRUE(dialog.noAlphaBox()->isEnabled());

    // A single pixel with alpha 0x80 is enough to rule the option out.
    doc.layerAt(0)->grid32.setPixel(3, 3, 0x80336699u);
    EXPECT_FALSE(isPsdOptionApplicable(doc));
    // The box does not follow the document by itself; it is brought up to date by this call.
    dialog.updateEnabled(doc);
    EXPECT_FALSE(dialog.noAlphaBox()->isEnabled());
}

TEST_F(ExportDialogs, TheApngDialogReadsItsRateAndLoopAndKeepsOnlyWhatWasWritten)
{
    {
        DialogAPNG dialog;
        EXPECT_EQ(dialog.fps(), 12);
        // Text that is not a number falls back to 8, while numbers are held between 1 and 120: 0
        // becomes 1 and 500 becomes 120.
        for (const auto& [text, fps] : {std::pair{"24", 24}, std::pair{"x", 8}, std::pair{"0", 1},
                                        std::pair{"500", 120}}) {
            dialog.fpsBox()->setEditText(QString::fromLatin1(text));
            EXPECT_EQ(dialog.fps(), fps) << text;
        }
        EXPECT_TRUE(dialog.infiniteBox()->isChecked());
        EXPECT_FALSE(dialog.loopSpin()->isEnabled());
        // A play count of 0 stands for endless looping, as in the APNG format itself; the spin box
        // counts once the infinite box is off.
        EXPECT_EQ(dialog.playCount(), 0);
        dialog.infiniteBox()->setChecked(false);
        EXPECT_TRUE(dialog.loopSpin()->isEnabled());
        dialog.loopSpin()->setValue(7);
        dialog.transparentBox()->setChecked(true);
        EXPECT_EQ(dialog.playCount(), 7);
    }
    {
        // The first dialog was changed but never told to remember, so this one starts with the
        // defaults.
        DialogAPNG notWritten;
        EXPECT_TRUE(notWritten.infiniteBox()->isChecked()) << "nothing kept without a written export";
        notWritten.infiniteBox()->setChecked(false);
        notWritten.loopSpin()->setValue(7);
        notWritten.transparentBox()->setChecked(true);
        notWritten.setFps(30);
        // Stores the loop, the count and the transparency. The rate of 30 set just above is left
        // out, as the next dialog's 12 shows.
        notWritten.rememberChoices();
    }
    DialogAPNG next;
    EXPECT_FALSE(next.infiniteBox()->isChecked());
    EXPECT_TRUE(next.transparentBox()->isChecked());
    EXPECT_EQ(next.playCount(), 7);
    EXPECT_EQ(next.fps(), 12) << "the frame rate is not kept";
}

TEST_F(ExportDialogs, TheGifDialogReadsItsRateAndKeepsTheLoopOnlyWhenWritten)
{
    {
        DialogAGIF dialog;
        EXPECT_EQ(dialog.fps(), 12);
        EXPECT_EQ(dialog.fpsBox()->count(), 12);
        dialog.setFps(30);
        EXPECT_EQ(dialog.fps(), 30);
        // Unreadable text falls back to the same 8 as in the APNG dialog.
        dialog.fpsBox()->setEditText(QStringLiteral("fast"));
        EXPECT_EQ(dialog.fps(), 8);
        EXPECT_TRUE(dialog.isInfinite());
        // Dropped with the dialog, since rememberChoices() is not called in this block.
        dialog.infiniteBox()->setChecked(false);
    }
    {
        DialogAGIF written;
        EXPECT_TRUE(written.isInfinite()) << "nothing kept without a written export";
        written.infiniteBox()->setChecked(false);
        written.setFps(5);
        written.rememberChoices();
    }
    DialogAGIF next;
    EXPECT_FALSE(next.isInfinite());
    EXPECT_EQ(next.fps(), 12) << "the frame rate is not kept";
    // Puts the endless loop back. The kept choice outlives the dialogs, and this test itself
    // expects to start from an infinite loop when it is run again in the same process.
    next.infiniteBox()->setChecked(true);
    next.rememberChoices();
}

} // namespace
