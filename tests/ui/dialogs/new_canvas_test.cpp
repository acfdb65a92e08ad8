// The new canvas dialog: its pages' size handling, templates and history,
// the settings kept across starts, and what OK and Cancel give.
#include "support/offscreen_application.h"
#include "ui/dialogs/color_management/dialog_cms.h"
#include "ui/dialogs/new_canvas/dialog_new.h"
#include "ui/dialogs/new_canvas/widget_bg.h"
#include "ui/dialogs/new_canvas/widget_new_anime.h"
#include "ui/dialogs/new_canvas/widget_new_comic.h"
#include "ui/dialogs/new_canvas/widget_new_standard.h"
#include "ui/dialogs/new_canvas/widget_select_color_profile.h"

#include "brush/paint_state.h"
#include "color/color_manager.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>

namespace {

// Drives the new canvas pages and dialogs offscreen, each test on widgets it builds itself and on
// files in a temporary folder of its own. The page tests set or type into the controls and read
// back the pixel sizes, templates and history. The dialog tests follow one path: restore from a
// QSettings file, change a page, take the choice, store, then restore into a second dialog. A test
// that leaves a page's fields changed cannot affect the next, since gtest builds a new fixture
// object for each test.
class NewCanvas : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Widgets cannot be built without a QApplication, so it has to exist before the test body
        // runs. A failed ASSERT in SetUp makes gtest skip the body.
        ASSERT_TRUE(vemo::test::offscreenApplication());
        ASSERT_TRUE(dir.isValid());
    }
    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Types text into the field as a user does, so textEdited fires.
    static void type(QLineEdit* field, const QString& text)
    {
        // The old text goes first, or the keys would be inserted into it. setText would be shorter
        // but emits only textChanged, and the pages would not see an edit by the user.
        field->selectAll();
        field->del();
        // The keys arrive one by one, so a page handles every partial text as well: "21" is first
        // seen as "2", then as "21".
        QTest::keyClicks(field, text);
    }
    // Removed with its contents when the fixture goes, so settings and history files never carry
    // over between tests.
    QTemporaryDir dir;
};

// Covers the conversion between a field's text and its pixel count. A length is divided by 2.54,
// multiplied by the resolution and cut down to a whole number, not rounded.
TEST_F(NewCanvas, StandardPageFieldsFollowTheResolution)
{
    WidgetNewStandard page;
    EXPECT_EQ(page.pixelWidth(), 1600);
    EXPECT_EQ(page.pixelHeight(), 1200);
    EXPECT_EQ(page.dpi(), 350);
    // The handler is called directly and the box is then set to match, so page and box both stand
    // at cm before the typing starts. Only the width changes unit; the height stays in pixels for
    // the check further down.
    page.onUnitXChanged(kUnitCm);
    page.widthUnitBox()->setCurrentIndex(kUnitCm);
    type(page.widthField(), QStringLiteral("21"));
    // 21 / 2.54 * 350 = 2893.7, cut to 2893.
    EXPECT_EQ(page.pixelWidth(), 2893);
    page.setDpi(600);
    // 21 / 2.54 * 600 = 4960.6, cut to 4960. The count comes from the text again, not from scaling
    // the old 2893, which would lose the cut fraction.
    EXPECT_EQ(page.pixelWidth(), 4960) << "a field in cm is read again at the new resolution";
    EXPECT_EQ(page.pixelHeight(), 1200) << "a field in pixels keeps its count";
    // The partial texts 2, 25, 250 and 2500 are within the limit; only the last key passes 20000,
    // and the field's text is then replaced along with the count.
    type(page.heightField(), QStringLiteral("25000"));
    EXPECT_EQ(page.heightField()->text(), QStringLiteral("20000"));
    EXPECT_EQ(page.pixelHeight(), 20000);
}

// Choosing a template fills both fields and both units. The texts are compared as strings because
// the trailing zero of "21.0" belongs to the template's own form.
TEST_F(NewCanvas, StandardTemplates)
{
    struct Case {
        int index;
        int dpi;
        const char* width;
        const char* height;
        int unit;
        int pixelWidth;
        int pixelHeight;
    };
    const Case cases[] = {
        {3, 350, "21.0", "29.7", kUnitCm, 2893, 4092},
        {13, 350, "740", "640", kUnitPixel, 740, 640},
        {6, 2400, "51.5", "72.8", kUnitCm, 48661, 68787}, // the opener caps these
    };
    for (const Case& c : cases) {
        WidgetNewStandard page;
        // The resolution is set before the template, so the third case works at 2400 dpi: 51.5 /
        // 2.54 * 2400 = 48661.4. Unlike a typed number, a template's size is not held to 20000 by
        // the page.
        page.setDpi(c.dpi);
        page.templateBox()->setCurrentIndex(c.index);
        EXPECT_EQ(page.widthField()->text(), QString::fromLatin1(c.width)) << c.index;
        EXPECT_EQ(page.heightField()->text(), QString::fromLatin1(c.height)) << c.index;
        EXPECT_EQ(page.widthUnit(), c.unit) << c.index;
        EXPECT_EQ(page.heightUnit(), c.unit) << c.index;
        EXPECT_EQ(page.pixelWidth(), c.pixelWidth) << c.index;
        EXPECT_EQ(page.pixelHeight(), c.pixelHeight) << c.index;
        // The same text is typed back in. The edit itself blanks the template, not a difference in
        // the value.
        type(page.heightField(), page.heightField()->text());
        EXPECT_EQ(page.templateBox()->currentIndex(), 0) << "an edit blanks the template";
    }
}

// The history drops a repeated size and holds at most twenty entries, with the newest at the
// front.
TEST_F(NewCanvas, SizeHistoryKeepsTwentyDistinctSizesNewestFirst)
{
    WidgetNewStandard page;
    page.addHistoryEntry();
    page.addHistoryEntry();
    ASSERT_EQ(page.history().size(), 1u) << "the same size twice is one entry";
    // The start size plus 101 to 120 makes 21 distinct sizes, one more than fits. The oldest, 1600
    // by 1200, falls off the end, which leaves 120 in front and 101 at the back.
    for (int i = 1; i <= 20; ++i) {
        page.widthField()->setText(QString::number(100 + i));
        page.addHistoryEntry();
    }
    ASSERT_EQ(page.history().size(), 20u);
    EXPECT_EQ(page.history().front().width, 120);
    EXPECT_EQ(page.history().back().width, 101) << "the first size dropped out";
    // The entry's values are width, height, width unit, height unit and resolution. Units 0, 1 and
    // 2 print as px, cm and inch, and a whole number prints without decimals.
    EXPECT_EQ(WidgetNewStandard::historyLine({1600, 1200, 0, 0, 350}),
              QStringLiteral("1600 px * 1200 px (350 dpi)"));
    EXPECT_EQ(WidgetNewStandard::historyLine({21, 29.7, 1, 1, 350}),
              QStringLiteral("21 cm * 29.7 cm (350 dpi)"));
    EXPECT_EQ(WidgetNewStandard::historyLine({2.5, 3, 2, 2, 72}),
              QStringLiteral("2.5 inch * 3 inch (72 dpi)"));
}

// Goes through reading a file with bad values, writing it back, reading it again and recalling its
// rows. Bad values give a fallback for that value alone; the rest of the entry is kept.
TEST_F(NewCanvas, SizeHistoryFileIsReadAsWritten)
{
    const QString path = file("NewHistory.ini");
    {
        // Lives in a block of its own so that its destructor writes the file out before
        // loadHistory opens it.
        QSettings ini(path, QSettings::IniFormat);
        const auto entry = [&ini](int n, const char* w, const char* unit, int dpi) {
            const QString g = QString::number(n) + QLatin1Char('/');
            ini.setValue(g + QStringLiteral("width"), QString::fromLatin1(w));
            ini.setValue(g + QStringLiteral("height"), QStringLiteral("29.7"));
            ini.setValue(g + QStringLiteral("widthUnit"), QString::fromLatin1(unit));
            ini.setValue(g + QStringLiteral("heightUnit"), QStringLiteral("cm"));
            ini.setValue(g + QStringLiteral("dpi"), dpi);
        };
        entry(0, "21", "cm", 350);
        // Two faults in one group: a width that is no number is read as 0, and "CM" is not matched
        // to "cm", so the unit falls back to pixels. The height of 29.7 cm and the 600 dpi
        // survive.
        entry(1, "abc", "CM", 600);
        entry(3, "99", "px", 72); // group 2 is missing: reading stops before it
    }
    WidgetNewStandard page;
    page.loadHistory(path);
    ASSERT_EQ(page.history().size(), 2u);
    EXPECT_EQ(page.history()[0], (SizeHistoryEntry{21, 29.7, kUnitCm, kUnitCm, 350}));
    EXPECT_EQ(page.history()[1], (SizeHistoryEntry{0, 29.7, kUnitPixel, kUnitCm, 600}));

    // Saving and loading must give equal entries, the 0 and the fraction 29.7 included, so the
    // file holds what the entry holds and not the limited pixel count.
    page.saveHistory(path);
    WidgetNewStandard again;
    again.loadHistory(path);
    EXPECT_EQ(again.history(), page.history());

    // Recalling a row puts the entry's size, units and resolution back.
    page.updateHistoryList();
    // The row comes from the view's model, which is why updateHistoryList has to run first. Row 0
    // is the newest entry, and its width reads "21", not the "21.0" a template would write.
    page.onHistoryClick(page.historyView()->model()->index(0, 0));
    EXPECT_EQ(page.widthField()->text(), QStringLiteral("21"));
    EXPECT_EQ(page.widthUnit(), kUnitCm);
    EXPECT_EQ(page.pixelWidth(), 2893);
    page.onHistoryClick(page.historyView()->model()->index(1, 0));
    EXPECT_EQ(page.pixelWidth(), 1) << "a recalled 0 is limited to 1";
}

// The page's getters read the boxes at the time of the call, so the test sets a box and asks at
// once, with no step between.
TEST_F(NewCanvas, AnimationPageReadsItsBoxes)
{
    WidgetNewAnime page;
    EXPECT_EQ(page.frameCount(), 8);
    EXPECT_TRUE(page.folderPerFrame());
    EXPECT_EQ(page.fps(), 8);
    EXPECT_EQ(page.backgroundIndex(), 0);
    // Frame counts are held to 1 to 180, and text that is no number counts as 1. The row with 24
    // stays last because the end of the test expects to find it in the box.
    const std::pair<const char*, int> frames[] = {{"500", 180}, {"abc", 1}, {"0", 1}, {"24", 24}};
    for (const auto& f : frames) {
        page.frameCountBox()->setEditText(QString::fromLatin1(f.first));
        EXPECT_EQ(page.frameCount(), f.second) << f.first;
    }
    page.frameRateBox()->setCurrentIndex(0);
    EXPECT_EQ(page.fps(), 60);
    page.setFps(12);
    EXPECT_EQ(page.fps(), 12);
    // The rate is chosen from a fixed list, so a number without an entry cannot be shown and the
    // 12 set before stays.
    page.setFps(7);
    EXPECT_EQ(page.fps(), 12) << "a rate not in the list changes nothing";
    // Typing into a size field must leave the frame count alone, which the last check confirms.
    type(page.widthField(), QStringLiteral("640"));
    EXPECT_EQ(page.pixelWidth(), 640);
    EXPECT_EQ(page.frameCountBox()->currentText(), QStringLiteral("24"));
}

// An editable QComboBox comes with a completer that extends typed text to a matching entry. Here
// that would turn "3" into "30", a valid but unwanted number.
TEST_F(NewCanvas, TypedNumbersAreNotCompletedToAnEntry)
{
    // Each editable box's list holds an entry that starts with what is
    // typed ("30" for "3"); the typed number is the one taken. The boxes
    // are shown and have the focus, as where a person types.
    const auto typeInto = [](QWidget& page, QComboBox* box, const QString& text) {
        page.show();
        // The order matters: keyboard focus is given only in an active window, and the line edit
        // works with its completer once it has the focus. Typing into a hidden page would pass
        // without testing the completion.
        QApplication::setActiveWindow(&page);
        box->setFocus();
        type(box->lineEdit(), text);
    };
    WidgetNewAnime anime;
    typeInto(anime, anime.frameCountBox(), QStringLiteral("3"));
    EXPECT_EQ(anime.frameCountBox()->currentText(), QStringLiteral("3"));
    EXPECT_EQ(anime.frameCount(), 3);
    typeInto(anime, anime.resolutionBox(), QStringLiteral("6"));
    EXPECT_EQ(anime.dpi(), 6);
    WidgetNewComic comic;
    typeInto(comic, comic.resolutionBox(), QStringLiteral("3"));
    EXPECT_EQ(comic.dpi(), 3);
}

// The comic page works in millimetres and rounds to the nearest pixel, where the standard page
// cuts. Its start width is 210 mm: 210 / 25.4 * 600 = 4960.6 gives 4961, not 4960.
TEST_F(NewCanvas, ComicPageDocumentSizes)
{
    struct Case {
        int templateIndex;
        const char* dpi;
        bool spread;
        const char* spine;
        int width;
        int height;
    };
    // The spine is in millimetres: 10 of them at 600 dpi are 236 pixels, the step from 12378 to
    // 12614. A spread with no spine is narrower than two single pages, 12378 against 2 * 6307 =
    // 12614, so doubling the single width would be wrong.
    const Case cases[] = {
        {0, "600", false, "", 4961, 7323}, // the page's start values
        {3, "600", false, "", 6307, 8835},
        {3, "600", true, "0", 12378, 8835},
        {3, "600", true, "10", 12614, 8835},
        {1, "600", false, "", 5197, 7252},
        {1, "350", false, "", 3031, 4230},
    };
    for (const Case& c : cases) {
        WidgetNewComic page;
        page.resolutionBox()->setEditText(QString::fromLatin1(c.dpi));
        page.templateBox()->setCurrentIndex(c.templateIndex);
        if (c.spread) {
            // Clicked before the spine is filled in, because the field is enabled by the spread
            // and holds "0" after the click. The case's own spine goes in over that.
            page.spreadBox()->click();
            page.spineField()->setText(QString::fromLatin1(c.spine));
        }
        EXPECT_EQ(page.documentWidth(), c.width) << c.templateIndex << " " << c.dpi;
        EXPECT_EQ(page.documentHeight(), c.height) << c.templateIndex << " " << c.dpi;
    }
}

// A spread and the four-panel template cannot be on together. Whichever is chosen last wins and
// switches the other off: the template unchecks the box, and the box puts the template back to
// index 0.
TEST_F(NewCanvas, ComicSpreadAndFourPanelTemplatesExcludeEachOther)
{
    WidgetNewComic page;
    page.spreadBox()->click();
    EXPECT_TRUE(page.spineField()->isEnabled());
    EXPECT_EQ(page.spineField()->text(), QStringLiteral("0"));
    page.templateBox()->setCurrentIndex(WidgetNewComic::kTemplateYonkoma);
    EXPECT_FALSE(page.spreadBox()->isChecked());
    EXPECT_TRUE(page.frameWidthBox()->isEnabled());
    page.spreadBox()->click();
    EXPECT_EQ(page.templateBox()->currentIndex(), 0);
    // Putting the template back to index 0 does not empty the size fields; the outer width reads
    // 25.7 here.
    EXPECT_EQ(page.sizeField(WidgetNewComic::kOuterWidth)->text(), QStringLiteral("25.7"));
    page.resolutionBox()->setEditText(QStringLiteral("300"));
    // The caption gives the frame width in millimetres at the current resolution, so it follows
    // the 300 set just before. 1.35 mm at 300 dpi is about 16 pixels.
    EXPECT_EQ(page.frameWidthCaption()->text(), QStringLiteral("1.35 mm"));
}

// Names of up to 29 characters pass unchanged. From 30 on, the first 30 are kept and dots added,
// so a name of exactly 30 loses nothing but still grows to 33.
TEST_F(NewCanvas, ProfileNamesAreShortenedPast29Characters)
{
    const QString d29(29, QLatin1Char('a')), d30(30, QLatin1Char('b')), d40(40, QLatin1Char('c'));
    EXPECT_EQ(WidgetSelectColorProfile::shortenProfileName(d29), d29);
    EXPECT_EQ(WidgetSelectColorProfile::shortenProfileName(d30), d30 + QStringLiteral("..."));
    EXPECT_EQ(WidgetSelectColorProfile::shortenProfileName(d40),
              d40.left(30) + QStringLiteral("..."));
}

// A path that cannot be read as a profile of the slot's colour space shows as "-----", while the
// path itself is kept until the user picks something else.
TEST_F(NewCanvas, AProfileOfTheOtherSpaceIsShownAsNone)
{
    const QString notAProfile = file("fake.icc");
    QFile f(notAProfile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not an icc profile");
    // Closed here so that the bytes are on disk before the picker reads the file.
    f.close();
    WidgetSelectColorProfile picker(nullptr, nullptr);
    picker.rgbPath = notAProfile;
    // rgbPath is a plain member, and setting it does not touch the label; updateLabels brings the
    // two in line.
    picker.updateLabels();
    EXPECT_EQ(picker.rgbLabel()->text(), QStringLiteral("-----"));
    picker.onComboProfileRGB(0);
    EXPECT_EQ(picker.rgbPath, notAProfile) << "the caption entry changes nothing";
    // Entry 0 is the caption and entry 1 is "-----", which clears the path. The profiles start at
    // entry 2.
    picker.onComboProfileRGB(1);
    EXPECT_TRUE(picker.rgbPath.isEmpty());
}

// Colour space is read from the profile itself, not from the slot its path was given for. A path
// in the wrong slot loads nothing, and neither does an empty path or a missing file.
TEST_F(NewCanvas, ProfilesReachOnlyTheSlotOfTheirColourSpace)
{
    // Writes a profile to the test's folder and returns its path. It takes over the handle and
    // closes it. The first save has no buffer and only reports the size, the second fills the
    // bytes. The checks are EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    const auto writeProfile = [this](const char* name, cmsHPROFILE profile) {
        cmsUInt32Number size = 0;
        EXPECT_TRUE(cmsSaveProfileToMem(profile, nullptr, &size));
        QByteArray bytes(int(size), '\0');
        EXPECT_TRUE(cmsSaveProfileToMem(profile, bytes.data(), &size));
        cmsCloseProfile(profile);
        QFile f(file(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return file(name);
    };
    const QString rgb = writeProfile("rgb.icc", cmsCreate_sRGBProfile());
    // Little CMS can build this ink limiting link in memory, and its header names CMYK as the
    // colour space, which is all the slot check needs. No profile file has to come with the tests.
    const QString cmyk = writeProfile("cmyk.icc", cmsCreateInkLimitingDeviceLink(cmsSigCmykData, 300));
    struct Case {
        QString rgbPath, cmykPath;
        bool hasRgb, hasCmyk;
    };
    const Case cases[] = {
        {rgb, cmyk, true, true},
        {cmyk, rgb, false, false}, // swapped: neither lands in the wrong slot
        {QString(), cmyk, false, true},
        {file("missing.icc"), QString(), false, false},
    };
    for (const Case& c : cases) {
        // A new manager for each case, so a profile loaded by an earlier row cannot make a later
        // one look filled.
        vemo::CColorManager manager;
        WidgetSelectColorProfile::applyPaths(&manager, c.rgbPath, c.cmykPath);
        EXPECT_EQ(manager.hasRgbProfile(), c.hasRgb) << c.rgbPath.toStdString();
        EXPECT_EQ(manager.hasCmykProfile(), c.hasCmyk) << c.cmykPath.toStdString();
    }
    WidgetSelectColorProfile picker(nullptr, nullptr);
    // One CMYK file in both slots: the RGB label must show none while the CMYK label shows some
    // name. The name's wording is left open.
    picker.rgbPath = cmyk;
    picker.cmykPath = cmyk;
    picker.updateLabels();
    EXPECT_EQ(picker.rgbLabel()->text(), QStringLiteral("-----"));
    EXPECT_NE(picker.cmykLabel()->text(), QStringLiteral("-----"));
}

// A system folder may hold two profiles of one description (one file a
// copy or a variant of the other): the rows of both profile boxes, the new
// canvas dialog's and Color Management Settings', tell them apart by their
// file names; a description of its own shows alone.
TEST_F(NewCanvas, ProfilesOfOneNameAreToldApartByTheirFiles)
{
    // Paths and descriptions are matched by position, so each pair of lists must have the same
    // length and order. The files need not exist, since the rows are built from these lists.
    vemo::TColorProfileSettings lists;
    lists.cmykPaths = {L"/usr/share/color/icc/ghostscript/default_cmyk.icc",
                       L"/usr/share/color/icc/ghostscript/gray_to_k.icc",
                       L"/usr/share/color/icc/ghostscript/ps_cmyk.icc"};
    lists.cmykDescriptions = {"Artifex CMYK SWOP Profile", "Artifex PS CMYK Profile",
                              "Artifex PS CMYK Profile"};
    const std::string longName(40, 'r');
    lists.rgbPaths = {L"/a/wide.icc", L"/b/wide.icm", L"/c/srgb.icc"};
    lists.rgbDescriptions = {longName, longName, "sRGB"};
    // The new canvas picker shortens the 40 characters to 30 and dots before it adds the file
    // name, so the part that tells the rows apart is never cut off. The settings dialog shows the
    // whole description.
    const QString cut = QString::fromStdString(longName).left(30) + QStringLiteral("...");
    const QStringList cmykRows = {QStringLiteral("Artifex CMYK SWOP Profile"),
                                  QStringLiteral("Artifex PS CMYK Profile (gray_to_k.icc)"),
                                  QStringLiteral("Artifex PS CMYK Profile (ps_cmyk.icc)")};
    const QStringList rgbPickerRows = {cut + QStringLiteral(" (wide.icc)"),
                                       cut + QStringLiteral(" (wide.icm)"), QStringLiteral("sRGB")};
    const QStringList rgbCmsRows = {QString::fromStdString(longName) + QStringLiteral(" (wide.icc)"),
                                    QString::fromStdString(longName) + QStringLiteral(" (wide.icm)"),
                                    QStringLiteral("sRGB")};
    const auto rows = [](const QComboBox* box) {
        QStringList texts;
        for (int i = 2; i < box->count(); ++i) // after the caption and "-----"
            texts << box->itemText(i);
        return texts;
    };
    WidgetSelectColorProfile picker(nullptr, &lists);
    EXPECT_EQ(rows(picker.cmykBox()), cmykRows);
    EXPECT_EQ(rows(picker.rgbBox()), rgbPickerRows) << "the file follows the shortened name";
    // Entry 3 is the second profile row, after the caption and "-----". Its data holds the bare
    // description, without the file name that was added for display.
    EXPECT_EQ(picker.cmykBox()->itemData(3).toString(), QStringLiteral("Artifex PS CMYK Profile"));
    vemo::CColorManager manager;
    DialogCMS settings(manager, lists, [] {}, QString());
    EXPECT_EQ(rows(settings.cmykBox()), cmykRows);
    EXPECT_EQ(rows(settings.rgbBox()), rgbCmsRows);
}

TEST_F(NewCanvas, SwatchColourTurnsTheBackgroundToColour)
{
    WidgetNewStandard page;
    // Stands in for the colour dialog, which would otherwise open and wait for a person. The
    // reference carries the colour in and out, and the return value tells OK from Cancel.
    page.swatch()->setColorChooser([](QWidget*, quint32& c) {
        c = 0xFF3366CCu;
        return true;
    });
    QTest::mouseClick(page.swatch(), Qt::LeftButton);
    EXPECT_EQ(page.backgroundIndex(), 1);
    EXPECT_EQ(page.backgroundColor(), 0xFF3366CCu);
    page.swatch()->setColorChooser([](QWidget*, quint32&) { return false; });
    QTest::mouseClick(page.swatch(), Qt::LeftButton);
    EXPECT_EQ(page.backgroundColor(), 0xFF3366CCu) << "Cancel keeps the colour";
}

// With an empty settings file the pages' own start values hold. The first argument of choice comes
// back as the layer kind, while transparency follows from the background index 0.
TEST_F(NewCanvas, FirstRunGivesThePageDefaults)
{
    QSettings settings(file("Config.ini"), QSettings::IniFormat);
    DialogNew dialog;
    dialog.restore(settings, QString());
    const TNewCanvasChoice c = dialog.choice(4, 2);
    EXPECT_EQ(c.tab, DialogNew::kTabStandard);
    EXPECT_EQ(c.spec.width, 1600);
    EXPECT_EQ(c.spec.height, 1200);
    EXPECT_EQ(c.spec.dpi, 350);
    EXPECT_EQ(c.spec.layerKind, 4);
    EXPECT_TRUE(c.spec.transparent);
    dialog.store(settings, QString());
    QStringList keys = settings.allKeys();
    keys.sort();
    // Sizes are stored twice, as pixel counts and as the field's text, so that "21.0" can come
    // back as typed. No colour is written for a transparent background, and none of the animation
    // page's keys. Both lists are sorted because only the set of keys matters.
    QStringList expected{"newDialog/bgIndex",   "newDialog/dpi",         "newDialog/height",
                         "newDialog/heightStr", "newDialog/heightUnit",  "newDialog/layer",
                         "newDialog/profileCMYK", "newDialog/profileRGB", "newDialog/tabIndex",
                         "newDialog/width",     "newDialog/widthStr",    "newDialog/widthUnit"};
    expected.sort();
    EXPECT_EQ(keys, expected);
}

TEST_F(NewCanvas, TheAnimationTabComesBackAsItWasLeft)
{
    QSettings settings(file("Config.ini"), QSettings::IniFormat);
    {
        DialogNew dialog;
        dialog.restore(settings, QString());
        dialog.tabs()->setCurrentIndex(DialogNew::kTabAnimation);
        WidgetNewAnime* page = dialog.animePage();
        page->onUnitXChanged(kUnitCm);
        page->widthUnitBox()->setCurrentIndex(kUnitCm);
        type(page->widthField(), QStringLiteral("12.5"));
        page->frameCountBox()->setEditText(QStringLiteral("24"));
        page->setFps(12);
        page->setBackgroundIndex(1);
        const TNewCanvasChoice c = dialog.choice(4, 2);
        // 12.5 / 2.54 * 350 = 1722.4, cut to 1722.
        EXPECT_EQ(c.spec.width, 1722);
        EXPECT_TRUE(c.spec.animation);
        EXPECT_EQ(c.spec.frames, 24);
        EXPECT_EQ(c.spec.fps, 12);
        EXPECT_FALSE(c.spec.transparent);
        dialog.store(settings, QString());
    }
    EXPECT_FALSE(settings.contains(QStringLiteral("newDialog/width")))
        << "the other tabs' keys are not written";
    EXPECT_EQ(settings.value(QStringLiteral("newDialog/animeFps")).toInt(), 12);
    DialogNew again;
    again.restore(settings, QString());
    // restore only notes the tab, and it is selected when the dialog is shown. This dialog never
    // is, so the note is checked and not the tab widget.
    EXPECT_EQ(again.tabToSelect, DialogNew::kTabAnimation);
    EXPECT_EQ(again.animePage()->widthField()->text(), QStringLiteral("12.5"));
    EXPECT_EQ(again.animePage()->widthUnit(), kUnitCm);
    EXPECT_EQ(again.animePage()->pixelWidth(), 1722);
    EXPECT_EQ(again.animePage()->frameCount(), 24);
    EXPECT_EQ(again.animePage()->fps(), 12);
    EXPECT_EQ(again.animePage()->backgroundIndex(), 1);
}

TEST_F(NewCanvas, StandardColourAndHistoryAreKeptAcrossStarts)
{
    QSettings settings(file("Config.ini"), QSettings::IniFormat);
    const QString history = file("NewHistory.ini");
    {
        DialogNew dialog;
        dialog.restore(settings, history);
        WidgetNewStandard* page = dialog.standardPage();
        page->templateBox()->setCurrentIndex(3);
        // The swatch gets its colour directly, without the chooser. The background index is then
        // set through a static function, which belongs to the class and not to this page object.
        page->swatch()->setBackground(1, 0xFF3366CCu);
        WidgetNewStandard::setBackgroundIndex(1);
        const TNewCanvasChoice c = dialog.choice(4, 2);
        EXPECT_EQ(c.spec.width, 2893);
        EXPECT_FALSE(c.spec.transparent);
        EXPECT_EQ(c.spec.background, 0xFF3366CCu);
        dialog.store(settings, history);
    }
    // The colour is stored as three separate numbers: 0xFF3366CC gives 0x33, 0x66 and 0xCC, and
    // comes back with full alpha.
    EXPECT_EQ(settings.value(QStringLiteral("newDialog/bgColorR")).toInt(), 0x33);
    EXPECT_EQ(settings.value(QStringLiteral("newDialog/bgColorG")).toInt(), 0x66);
    EXPECT_EQ(settings.value(QStringLiteral("newDialog/bgColorB")).toInt(), 0xCC);
    DialogNew again;
    again.restore(settings, history);
    WidgetNewStandard* page = again.standardPage();
    EXPECT_EQ(page->widthField()->text(), QStringLiteral("21.0"));
    EXPECT_EQ(page->widthUnit(), kUnitCm);
    EXPECT_EQ(page->pixelWidth(), 2893);
    EXPECT_EQ(page->backgroundIndex(), 1);
    EXPECT_EQ(page->backgroundColor(), 0xFF3366CCu);
    // Nothing here calls addHistoryEntry; taking the choice and storing it is enough to put the
    // size used into the history file.
    ASSERT_EQ(page->history().size(), 1u);
    EXPECT_EQ(page->history()[0], (SizeHistoryEntry{21, 29.7, kUnitCm, kUnitCm, 350}));
}

// Values from the file are limited to 1 to 20000 on both pages, so 0 and -4 become 1 while 90000
// and 50000 become 20000.
TEST_F(NewCanvas, HandEditedSettingsAreLimited)
{
    QSettings settings(file("Config.ini"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("newDialog/width"), 0);
    settings.setValue(QStringLiteral("newDialog/height"), 90000);
    settings.setValue(QStringLiteral("newDialog/animeWidth"), 50000);
    settings.setValue(QStringLiteral("newDialog/animeHeight"), -4);
    settings.setValue(QStringLiteral("newDialog/tabIndex"), 9);
    DialogNew dialog;
    dialog.restore(settings, QString());
    TNewCanvasChoice c = dialog.choice(4, 2);
    EXPECT_EQ(c.spec.width, 1);
    EXPECT_EQ(c.spec.height, 20000);
    // choice reads the selected tab, so the animation sizes can be seen only after switching to
    // it. The switch also gives show a selection that tab index 9 must not disturb.
    dialog.tabs()->setCurrentIndex(DialogNew::kTabAnimation);
    c = dialog.choice(4, 2);
    EXPECT_EQ(c.spec.width, 20000);
    EXPECT_EQ(c.spec.height, 1);
    dialog.show();
    EXPECT_EQ(dialog.tabs()->currentIndex(), DialogNew::kTabAnimation)
        << "a tab index that names no tab leaves the selection alone";
}

TEST_F(NewCanvas, OkGivesTheChoiceAndCancelGivesNothing)
{
    QSettings settings(file("Config.ini"), QSettings::IniFormat);
    const QString history = file("NewHistory.ini");
    // Queues the answer before the dialog exists. The timer can fire only once the modal dialog
    // runs its event loop, and by then the dialog is the active modal widget.
    const auto answer = [](bool ok) {
        QTimer::singleShot(0, [ok] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            ok ? dialog->accept() : dialog->reject();
        });
    };
    // Cancel goes first, while the settings are still empty; after an OK the check for no keys
    // would mean nothing.
    answer(false);
    EXPECT_FALSE(runNewCanvasDialog(nullptr, &settings, history, nullptr, false, 4, 2));
    EXPECT_TRUE(settings.allKeys().isEmpty()) << "Cancel writes nothing";
    EXPECT_FALSE(QFile::exists(history));
    answer(true);
    const auto choice = runNewCanvasDialog(nullptr, &settings, history, nullptr, false, 4, 2);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->spec.width, 1600);
    EXPECT_EQ(settings.value(QStringLiteral("newDialog/width")).toInt(), 1600);
    EXPECT_TRUE(QFile::exists(history));
}

} // namespace
