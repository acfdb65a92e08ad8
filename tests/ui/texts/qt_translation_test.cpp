/*
 * Checks which Qt translation file each interface language loads, and what installing one does to
 * Qt's own button texts. Tests that need the files ask for them first through a requirement macro.
 * Installed translators are found as children of the application object, which outlives each test,
 * so the fixture's teardown clears them.
 */
#include "ui/texts/qt_translation.h"

#include "core/ui_language.h"
#include "support/outside_tool.h"
#include "text_test_support.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTranslator>

namespace {

class QtTranslation : public texttest::TextTableTest {
protected:
    // Whether Qt's own translations (Debian: qttranslations5-l10n) are there.
    static bool qtTranslationsInstalled()
    {
        // The Japanese file stands in for the whole set: if it exists, the others are taken to be
        // there too.
        return QFileInfo::exists(QDir(vemo::qtTranslationsFolder()).filePath(QStringLiteral("qt_ja.qm")));
    }
    void TearDown() override
    {
        // A translator left behind would keep Qt's buttons Japanese in later tests, and would
        // break the check that a missing translation leaves no translator child.
        for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
        texttest::TextTableTest::TearDown();
    }
};

TEST_F(QtTranslation, EveryLanguageWithQtTextsFindsItsFile)
{
    MARROWLARK_REQUIRE_INSTALLED(qtTranslationsInstalled(), "Qt's translations (qttranslations5-l10n)");
    // Indexes 1 and 13 share the Japanese file. Index 20 is no known language and must load
    // nothing, like 10 and 11.
    const struct {
        int index;
        const char* file; // empty: Qt has no translation for it
    } cases[] = {{1, "qt_ja.qm"},    {2, "qt_zh_CN.qm"}, {3, "qt_zh_TW.qm"}, {4, "qt_ko.qm"},
                 {5, "qt_pt_BR.qm"}, {6, "qt_es.qm"},    {7, "qt_de.qm"},    {8, "qt_fr.qm"},
                 {9, "qt_ru.qm"},    {10, ""},           {11, ""},           {12, "qt_pl.qm"},
                 {13, "qt_ja.qm"},   {20, ""}};
    for (const auto& c : cases) {
        // A new translator for each case, so the path checked below cannot be left over from an
        // earlier load.
        QTranslator translator;
        const bool loaded = vemo::loadQtTranslation(translator, vemo::localeForLanguage(c.index),
                                                    vemo::qtTranslationsFolder());
        // Compares the name's first character with the terminator: an empty name means the load
        // must fail.
        EXPECT_EQ(loaded, *c.file != 0) << c.index;
        if (loaded) {
            EXPECT_EQ(QFileInfo(translator.filePath()).fileName(), QString(c.file)) << c.index;
        }
    }
}

TEST_F(QtTranslation, InstalledTranslationTranslatesQtsButtons)
{
    MARROWLARK_REQUIRE_INSTALLED(qtTranslationsInstalled(), "Qt's translations (qttranslations5-l10n)");
    texttest::use("ja");
    ASSERT_TRUE(vemo::installQtTranslation());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"),
              QString::fromUtf8("キャンセル"));
}

TEST_F(QtTranslation, MissingTranslationInstallsNothing)
{
    // Hindi is index 10, one of the languages without a Qt file, so this test holds whether or not
    // the translations are installed.
    texttest::use("hi");
    EXPECT_FALSE(vemo::installQtTranslation());
    EXPECT_TRUE(QCoreApplication::instance()->findChildren<QTranslator*>().isEmpty());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

} // namespace
