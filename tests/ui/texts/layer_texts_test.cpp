/*
 * Checks the layer texts and the Layer menu texts by switching the interface language with use()
 * and looking rows up by id. One helper compares each row with its English text, using masks that
 * say which languages differ; other tests pin exact wordings, ids without a row, named ids and the
 * menu's entry list. The language is shared state, so each lookup depends on the latest use()
 * call.
 */
#include "ui/texts/layer_menu_texts.h"
#include "ui/mainwindow/menu_layout.h"
#include "ui/texts/layer_texts.h"

#include "support/unity_id.h"
#include "text_test_support.h"

#include <cstring>
#include <initializer_list>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

using texttest::kStates;
using texttest::use;

class LayerTexts : public texttest::TextTableTest { };

// The lang field is a state name for use(), and text is UTF-8.
struct Text {
    const char* lang;
    int id;
    const char* text;
};

// Which languages (ja..ru, see text_test_support.h) word a row themselves;
// the others show its English text. A '0' also stands for a language whose
// word is the English one.
struct Coverage {
    // Both ends are inclusive. The mask has one character per language in the order ja, zh_Hans,
    // zh_Hant, ko, pt, es, de, fr, ru: "111111011" means that only German reads like the English.
    int from, to;
    const char* mask;
};

template <class Lookup>
void expectCoverage(Lookup lookup, int last, std::initializer_list<Coverage> runs, const char* rest)
{
    for (int id = 0; id <= last; ++id) {
        // Set again for each id, because the loop over the states below leaves another language
        // active.
        use("en");
        const QString english = lookup(id);
        // Gaps between the rows are skipped here; a test below checks a sample of them.
        if (english.isEmpty())
            continue;
        const char* mask = rest;
        // The first matching run wins, so a single-row exception must stand before a wider run
        // that includes it.
        for (const Coverage& c : runs) {
            if (id >= c.from && id <= c.to) {
                mask = c.mask;
                break;
            }
        }
        for (const auto& s : kStates) {
            use(s);
            const QString text = lookup(id);
            // A state with a negative column has no place in the mask and must show English;
            // testing that first keeps the index in range.
            if (s.column >= 0 && mask[s.column] == '1')
                EXPECT_NE(text, english) << s.name << " " << id;
            else
                EXPECT_EQ(text, english) << s.name << " " << id;
        }
    }
}

TEST_F(LayerTexts, EachLanguageWordsTheRowsItCovers)
{
    // Blend-mode rows whose word is the English one: "Normal" in German,
    // French and Spanish, and the like.
    expectCoverage(vemo::layerTexts, 499,
                   {{7, 7, "101100000"},
                    {310, 310, "111100001"},
                    {311, 320, "111111111"},
                    {0, 6, "111111111"},
                    {300, 304, "111111111"},
                    {331, 331, "111111111"},
                    {400, 400, "111111011"},
                    {401, 402, "111111111"},
                    {403, 403, "111110111"},
                    {332, 333, "100000000"},
                    {428, 428, "100000000"}},
                   "111100000");
    // Row 24 also lies in the run 0 to 31, so its own mask has to come before that run.
    expectCoverage(vemo::menuLayerTexts, 103,
                   {{53, 53, "110100000"},
                    {24, 24, "111100011"},
                    {32, 32, "111111011"},
                    {33, 33, "111111001"},
                    {34, 34, "111111011"},
                    {0, 31, "111111111"}},
                   "111100000");
}

TEST_F(LayerTexts, RowsInTheirLanguages)
{
    // The coverage test only tells a text from the English one; these rows pin the wording itself.
    // Rows 323 and 324 share one Korean word, which is allowed.
    const Text texts[] = {
        {"en", 0, "Add Layer"},
        {"zh_Hans", 7, "Add Layer (Halftone)"},
        {"zh_Hant", 7, "添加圖層 (半色調)"},
        {"fr", 310, "Normal"},
        {"ru", 310, "Нормальный"},
        {"de", 400, "Name"},
        {"es", 403, "Color"},
        {"es", 313, "Superposición "}, // the blank belongs to the text
        {"ko", 323, "색조"},
        {"ko", 324, "색조"},
        {"ja_hira", 0, "Add Layer"},
        {"ja", 315, "通過"},
        {"off", 315, "Pass Through"},
    };
    for (const Text& t : texts) {
        use(t.lang);
        EXPECT_EQ(vemo::layerTexts(t.id), QString::fromUtf8(t.text)) << t.lang << " " << t.id;
    }
}

TEST_F(LayerTexts, IdsWithoutRowsAreEmptyInEveryLanguage)
{
    for (const auto& s : kStates) {
        use(s);
        // Several ids sit at the edges of the rows: 8 follows row 7, 309 precedes row 310, and 500
        // is one past the range the coverage test walks.
        for (int id : {8, 99, 111, 206, 307, 309, 334, 429, 500, -1})
            EXPECT_TRUE(vemo::layerTexts(id).isEmpty()) << s.name << " " << id;
        for (int id : {54, 79, 99, 104, -1})
            EXPECT_TRUE(vemo::menuLayerTexts(id).isEmpty()) << s.name << " " << id;
    }
}

TEST_F(LayerTexts, NamedIdsAreTheirRows)
{
    // Pairing each constant with its English text shows up a constant that no longer matches its
    // row.
    texttest::expectNamedRows(vemo::layerTexts, {
        {vemo::kLayerTextAdd, "Add Layer"},
        {vemo::kLayerTextAddFolder, "Add Layer Folder"},
        {vemo::kLayerTextOpacity, "Opacity"},
        {vemo::kLayerTextProtectAlpha, "Protect Alpha"},
        {vemo::kLayerTextVisible, "Visible"},
        {vemo::kLayerTextDraft, "Draft"},
        {vemo::kLayerTextPassThrough, "Pass Through"},
        {vemo::kLayerTextMergeWithBackground, "Merge Including Background Color (Recommended)"},
    });
}

TEST_F(LayerTexts, LayerMenuTitlesAndEntries)
{
    const Text texts[] = {
        {"en", 0, "Layer(&L)"},      {"ja", 0, "レイヤー(&L)"}, {"ru", 0, "Слой(&L)"},
        {"en", 71, "Aling Bottom Right"}, {"en", 103, "Enable Layer Mask"},
        {"ja_hira", 0, "Layer(&L)"},
    };
    for (const Text& t : texts) {
        use(t.lang);
        EXPECT_EQ(vemo::menuLayerTexts(t.id), QString::fromUtf8(t.text)) << t.lang << " " << t.id;
    }
    use("en");
    // Starting at -1 lets id 0 pass; after that each id must be greater than the one before, which
    // also rules out duplicates.
    int previous = -1;
    bool sawConvertMask = false;
    for (const vemo::MenuTextEntry& e : vemo::menuTextEntries(vemo::kTextTableMenuLayer)) {
        EXPECT_GT(e.id, previous);
        previous = e.id;
        EXPECT_FALSE(vemo::menuLayerTexts(e.id).isEmpty()) << e.objectName;
        // The flag stays set once any entry pairs id 50 with this object name.
        sawConvertMask |= e.id == 50 && std::strcmp(e.objectName, "action_LayerConvertMask") == 0;
    }
    EXPECT_TRUE(sawConvertMask);
    EXPECT_STREQ(vemo::menuTextEntries(vemo::kTextTableMenuLayer).begin()->objectName, "menu_Layer");
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
