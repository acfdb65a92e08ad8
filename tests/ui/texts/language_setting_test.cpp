/*
 * Checks how a stored language number becomes the interface language. A choice function maps the
 * number and a locale to an index and an on/off switch; other calls apply that choice to the
 * shared UiLanguage instance, or read and write the number in an INI file. Number 0 follows the
 * locale, 1 is English with the switch off, and 2 to 14 mean index 1 to 13. The last test needs
 * the real system locale, so it does its work in child processes.
 */
#include "ui/texts/language_setting.h"

#include "core/ui_language.h"
#include "text_test_support.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <climits>
#include <cstdlib>

namespace {

using vemo::LanguageChoice;
using vemo::languageChoiceForSetting;
using vemo::UiLanguage;

class LanguageSetting : public texttest::TextTableTest {};

// Chinese is split by region: TW and HK give 3, while CN, SG and MO give 2. A language with no
// index of its own, such as it_IT, shares index 0 with English but keeps the switch on, so both
// fields have to be checked.
TEST(LanguageChoiceForSetting, FollowsTheSystemLocaleForSettingZero)
{
    const struct {
        const char* locale;
        int index;
        bool enabled;
    } cases[] = {
        {"ja_JP.UTF-8", 1, true}, {"zh_TW.UTF-8", 3, true}, {"zh_HK.UTF-8", 3, true},
        {"zh_CN.UTF-8", 2, true}, {"zh_SG", 2, true},       {"zh_MO", 2, true},
        {"ko_KR.UTF-8", 4, true}, {"pt_BR.UTF-8", 5, true}, {"pt_PT", 5, true},
        {"es_MX", 6, true},       {"de_DE.UTF-8", 7, true}, {"de_AT", 7, true},
        {"fr_CA", 8, true},       {"ru_RU.UTF-8", 9, true}, {"hi_IN", 10, true},
        {"bn_BD", 11, true},      {"pl_PL.UTF-8", 12, true}, {"en_US.UTF-8", 0, false},
        {"en_GB", 0, false},      {"it_IT.UTF-8", 0, true}, {"C.UTF-8", 0, true},
        {"C", 0, true},           {"POSIX", 0, true},       {"", 0, true},
    };
    for (const auto& c : cases) {
        const LanguageChoice choice = languageChoiceForSetting(0, QLocale(QString(c.locale)));
        EXPECT_EQ(choice.index, c.index) << c.locale;
        EXPECT_EQ(choice.enabled, c.enabled) << c.locale;
    }
}

TEST(LanguageChoiceForSetting, OtherSettingsIgnoreTheSystem)
{
    const QLocale japanese(QStringLiteral("ja_JP"));
    // The Japanese locale alone would give index 1 with the switch on, so 0 and off show that it
    // was not consulted.
    const LanguageChoice english = languageChoiceForSetting(1, japanese);
    EXPECT_EQ(english.index, 0);
    EXPECT_FALSE(english.enabled);
    for (int setting = 2; setting <= 14; ++setting) {
        const LanguageChoice choice = languageChoiceForSetting(setting, japanese);
        EXPECT_EQ(choice.index, setting - 1) << setting;
        EXPECT_TRUE(choice.enabled) << setting;
    }
    // Numbers outside 0 to 14 fall back to index 0 with the switch on, unlike setting 1. INT_MIN
    // also catches a "setting - 1" done before the range check, which would overflow.
    for (int setting : {15, 100, -1, INT_MIN, INT_MAX}) {
        const LanguageChoice choice = languageChoiceForSetting(setting, japanese);
        EXPECT_EQ(choice.index, 0) << setting;
        EXPECT_TRUE(choice.enabled) << setting;
    }
}

TEST_F(LanguageSetting, ApplySetsTheState)
{
    UiLanguage* lang = UiLanguage::instance();
    vemo::applyLanguageSetting(0, QLocale(QStringLiteral("zh_HK")));
    EXPECT_EQ(lang->language(), 3);
    EXPECT_TRUE(lang->isChineseTraditional());
    EXPECT_EQ(lang->code(), QStringLiteral("zh_Hant"));

    vemo::applyLanguageSetting(1, QLocale(QStringLiteral("ja_JP")));
    EXPECT_EQ(lang->language(), 0);
    EXPECT_FALSE(lang->isEnabled());
    EXPECT_EQ(lang->code(), QStringLiteral("en"));

    // Setting 14 is index 13, hiragana, which still reports a Japanese locale; the C locale passed
    // here plays no part.
    vemo::applyLanguageSetting(14, QLocale::c());
    EXPECT_TRUE(lang->isJapaneseHiragana());
    EXPECT_EQ(lang->locale().language(), QLocale::Japanese);
}

TEST_F(LanguageSetting, FileReadsZeroWhenMissingOrNotANumber)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = vemo::languageSettingsFile(dir.path());
    EXPECT_TRUE(file.endsWith(QStringLiteral("/Language.ini")));
    // No file has been written yet, and 0 makes a first start follow the system.
    EXPECT_EQ(vemo::readLanguageSetting(file), 0);

    // 4294967299 is 2^32 + 3, so a reader that cut it to 32 bits would return 3 instead of 0.
    // QSettings reads "1, 2" as a list because of the comma, and drops the quotes around "7". The
    // -2 comes back as it is: range checks belong to the choice, not to the reading.
    const struct {
        const char* contents;
        int setting;
    } cases[] = {
        {"[language]\nindex=3\n", 3},
        {"[language]\nindex=14\n", 14},
        {"[language]\nindex=-2\n", -2},
        {"[language]\nindex=abc\n", 0},
        {"[language]\nindex=\n", 0},
        {"[language]\nindex=99999999999999\n", 0},
        {"[language]\nindex=4294967299\n", 0},
        {"[language]\nindex=1, 2\n", 0},
        {"[language]\nindex=\"7\"\n", 7},
        {"[other]\nindex=5\n", 0},
        {"\xff\xfe\x00garbage[[[\n", 0},
    };
    // A new file for each case: QSettings keeps what it read of a file
    // until its size or time stamp (in whole seconds) changes.
    int n = 0;
    for (const auto& c : cases) {
        const QString file = dir.filePath(QStringLiteral("case%1.ini").arg(++n));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.contents);
        // Closing flushes the buffered bytes, so that the read below finds them on disk.
        f.close();
        EXPECT_EQ(vemo::readLanguageSetting(file), c.setting) << c.contents;
    }
}

TEST_F(LanguageSetting, WrittenSettingIsReadBackAndChosenAtTheNextStart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Neither "new" nor "folder" exists yet, so writing has to create both.
    const QString file = vemo::languageSettingsFile(dir.filePath(QStringLiteral("new/folder")));
    ASSERT_TRUE(vemo::writeLanguageSetting(file, 5));
    EXPECT_EQ(vemo::readLanguageSetting(file), 5);

    // The return value is the stored setting, 5, while the language applied is index 4; the
    // Russian locale counts only once the setting is 0.
    EXPECT_EQ(vemo::chooseInterfaceLanguage(file, QLocale(QStringLiteral("ru_RU"))), 5);
    EXPECT_EQ(UiLanguage::instance()->language(), 4);
    EXPECT_TRUE(UiLanguage::instance()->isKorean());

    ASSERT_TRUE(vemo::writeLanguageSetting(file, 0));
    EXPECT_EQ(vemo::chooseInterfaceLanguage(file, QLocale(QStringLiteral("ru_RU"))), 0);
    EXPECT_TRUE(UiLanguage::instance()->isRussian());
}

TEST_F(LanguageSetting, WriteFailureIsReported)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A plain file where the folder should be.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(vemo::writeLanguageSetting(
        vemo::languageSettingsFile(dir.filePath(QStringLiteral("blocker/sub"))), 2));
}

// The system locale as the process environment gives it. Qt reads the
// variables itself, so no locale needs to be installed; each case runs in a
// new process because Qt keeps the system locale once read.
TEST(LanguageSettingEnvironment, SystemLocaleFromLang)
{
    // In this style the child starts the test program afresh and inherits LANG as set below, so Qt
    // has not yet read a locale there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // These would take precedence over LANG and hide the value under test.
    const char* cleared[] = {"LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LANGUAGE"};
    QByteArray saved[4];
    for (int i = 0; i < 4; ++i) {
        saved[i] = qgetenv(cleared[i]);
        qunsetenv(cleared[i]);
    }
    const QByteArray savedLang = qgetenv("LANG");
    // Both results travel in one exit status: German is 7 * 2 + 1 = 15, and English with the
    // switch off is 0.
    const struct {
        const char* lang;
        int code; // index * 2 + switch
    } cases[] = {{"ja_JP.UTF-8", 3}, {"zh_TW.UTF-8", 7}, {"zh_HK.UTF-8", 7}, {"zh_CN.UTF-8", 5},
                 {"ko_KR.UTF-8", 9}, {"de_DE.UTF-8", 15}, {"en_US.UTF-8", 0}, {"C.UTF-8", 1}};
    for (const auto& c : cases) {
        qputenv("LANG", c.lang);
        // The new folder holds no settings file, so the setting reads as 0 and the system locale
        // decides.
        EXPECT_EXIT(
            {
                QTemporaryDir dir;
                vemo::chooseInterfaceLanguage(vemo::languageSettingsFile(dir.path()));
                const UiLanguage* lang = UiLanguage::instance();
                std::_Exit(lang->language() * 2 + (lang->isEnabled() ? 1 : 0));
            },
            ::testing::ExitedWithCode(c.code), "")
            << c.lang;
    }
    for (int i = 0; i < 4; ++i) {
        // A null array means the variable was not set, so it stays unset.
        if (!saved[i].isNull())
            qputenv(cleared[i], saved[i]);
    }
    if (savedLang.isNull())
        qunsetenv("LANG");
    else
        qputenv("LANG", savedLang);
}

} // namespace
