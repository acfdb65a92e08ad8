/*
 * Checks the process-wide language setting: which language test, code and locale belong to an
 * index, and how the on/off switch and the stored argument behave beside them. The tests work on
 * the one object that instance() returns, so what one test sets would reach the next; the
 * fixture's teardown puts it back. Tests that need an untouched process or read no stored setting
 * do without the fixture. holdingTests() folds the thirteen language tests into one bit mask, so a
 * single comparison shows both that the right test holds and that no other does.
 */
#include "core/ui_language.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

namespace {

using vemo::UiLanguage;

// Leaves the process-wide state as a fresh one after each test.
class UiLanguageState : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The null QString matters: the fresh state is checked with isNull(), which a merely empty
        // string would not satisfy.
        UiLanguage* lang = UiLanguage::instance();
        lang->setLanguage(0);
        lang->setEnabled(true);
        lang->setArgument(QString());
    }
};

// The tests in index order 1..13; which of them hold.
int holdingTests(const UiLanguage* l)
{
    // The place in this array decides the bit: entry i sets bit i + 1, so Simplified Chinese at
    // place 1 gives 1 << 2 = 4. Bit 0 stays clear, which makes English, index 0, a mask of 0.
    const bool tests[] = {l->isJapanese(),   l->isChineseSimplified(), l->isChineseTraditional(),
                          l->isKorean(),     l->isPortuguese(),        l->isSpanish(),
                          l->isGerman(),     l->isFrench(),            l->isRussian(),
                          l->isHindi(),      l->isBengali(),           l->isPolish(),
                          l->isJapaneseHiragana()};
    int mask = 0;
    for (int i = 0; i < 13; ++i)
        mask |= tests[i] ? 1 << (i + 1) : 0;
    return mask;
}

TEST(UiLanguageFresh, StartsInEnglishWithTheSwitchOn)
{
    // Only a new process shows the state as the first call makes it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process, and the threadsafe style starts the program anew for
    // it, so an instance that earlier tests have changed is not inherited. The outcome can come
    // back only as the exit code, and _Exit leaves without running static destructors.
    EXPECT_EXIT(
        {
            const UiLanguage* l = UiLanguage::instance();
            const bool fresh = l->language() == 0 && l->isEnabled() && l->argument().isNull() &&
                               l->code() == "en" && l->locale() == QLocale("en") &&
                               holdingTests(l) == 0 && l == UiLanguage::instance();
            std::_Exit(fresh ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(UiLanguageState, EachIndexHasExactlyItsTestAndCode)
{
    const char* codes[] = {"en", "ja", "zh_Hans", "zh_Hant", "ko", "pt", "es",
                           "de", "fr", "ru", "hi",      "bn",      "pl", "ja"};
    UiLanguage* l = UiLanguage::instance();
    for (int i = 0; i < 14; ++i) {
        l->setLanguage(i);
        EXPECT_EQ(l->language(), i);
        EXPECT_EQ(l->code(), QString(codes[i])) << i;
        EXPECT_EQ(l->locale(), QLocale(QString(codes[i]))) << i;
        // Index 3 must give exactly 8; a second test that held as well would add its bit and fail
        // the comparison.
        EXPECT_EQ(holdingTests(l), i == 0 ? 0 : 1 << i) << i;
    }
    // The hiragana entry reads as Japanese for the locale.
    l->setLanguage(13);
    EXPECT_EQ(l->locale().language(), QLocale::Japanese);
    EXPECT_FALSE(l->isJapanese());
}

TEST_F(UiLanguageState, SwitchOffFailsEveryTestButKeepsCodeAndLocale)
{
    UiLanguage* l = UiLanguage::instance();
    // Set once before the loop, so this also shows that choosing a language does not turn the
    // switch on again.
    l->setEnabled(false);
    for (int i = 0; i < 14; ++i) {
        l->setLanguage(i);
        EXPECT_FALSE(l->isEnabled());
        EXPECT_EQ(holdingTests(l), 0) << i;
    }
    l->setLanguage(1);
    EXPECT_EQ(l->code(), "ja");
    EXPECT_EQ(l->locale().language(), QLocale::Japanese);
}

TEST_F(UiLanguageState, IndexOutsideTheTableIsStoredAndReadsAsNoLanguage)
{
    UiLanguage* l = UiLanguage::instance();
    // 14 is the first index past the table of 0 to 13. The extremes would expose a lookup made
    // without a range check.
    for (int index : {14, 20, -1, INT_MIN, INT_MAX}) {
        l->setLanguage(index);
        EXPECT_EQ(l->language(), index);
        EXPECT_EQ(holdingTests(l), 0) << index;
        EXPECT_TRUE(l->code().isEmpty()) << index;
        EXPECT_EQ(l->locale(), QLocale::c()) << index;
    }
}

TEST_F(UiLanguageState, ArgumentIsKeptUntilReplaced)
{
    UiLanguage* l = UiLanguage::instance();
    l->setArgument(QStringLiteral("<b>a.kvp</b>"));
    EXPECT_EQ(l->argument(), QStringLiteral("<b>a.kvp</b>"));
    l->setLanguage(3);
    EXPECT_EQ(l->argument(), QStringLiteral("<b>a.kvp</b>"));
    l->setArgument(QString());
    EXPECT_TRUE(l->argument().isNull());
}

TEST(UiLanguageLocale, ChineseScriptsPickTheirCountries)
{
    EXPECT_EQ(vemo::localeForLanguage(2).country(), QLocale::China);
    EXPECT_EQ(vemo::localeForLanguage(3).country(), QLocale::Taiwan);
    EXPECT_EQ(vemo::localeForLanguage(0).language(), QLocale::English);
}

TEST(UiLanguagePercent, Texts)
{
    // The share of 255 is rounded to nearest: 2 is 0.78 and gives 1, 128 is 50.2 and gives 50, 129
    // is 50.6 and gives 51. Values outside 0 to 255 count as the nearer end. INT_MAX times 100
    // does not fit an int, so the limit has to hold before such a product.
    const struct {
        int alpha;
        const char* text;
    } cases[] = {{0, "0 %"},     {1, "0 %"},     {2, "1 %"},     {127, "50 %"},  {128, "50 %"},
                 {129, "51 %"},  {254, "100 %"}, {255, "100 %"}, {300, "100 %"}, {-1, "0 %"},
                 {-300, "0 %"}, {INT_MIN, "0 %"}, {INT_MAX, "100 %"}};
    for (const auto& c : cases)
        EXPECT_EQ(UiLanguage::alphaPercentText(c.alpha), QString(c.text)) << c.alpha;
    // Unlike the alpha text, this one does not clamp: -3 and 250 come out as they went in.
    EXPECT_EQ(UiLanguage::percentText(-3), QStringLiteral("-3 %"));
    EXPECT_EQ(UiLanguage::percentText(0), QStringLiteral("0 %"));
    EXPECT_EQ(UiLanguage::instance()->percentText(250), QStringLiteral("250 %"));
}

} // namespace
