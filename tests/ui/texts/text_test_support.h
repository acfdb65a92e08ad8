// Helpers shared by the interface text tests: one application object, the
// interface language states a table answers for, a fixture that gives every
// test a fresh language state, and a translator with a fixed list.
#pragma once

#include "core/ui_language.h"
#include "support/list_translator.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>

#include <initializer_list>
#include <string>

namespace texttest {

// One application for the whole binary, made on first use (offscreen).
inline QApplication* application() { return uitest::application(); }

// An interface state and the column of a table row it reads: 0 ja,
// 1 zh_Hans, 2 zh_Hant, 3 ko, 4 pt, 5 es, 6 de, 7 fr, 8 ru; -1 English.
struct LanguageState {
    const char* name;
    int index;
    bool enabled;
    int column;
};

inline const LanguageState kStates[] = {
    {"en", 0, true, -1},      {"ja", 1, true, 0},         {"zh_Hans", 2, true, 1},
    {"zh_Hant", 3, true, 2},  {"ko", 4, true, 3},         {"pt", 5, true, 4},
    {"es", 6, true, 5},       {"de", 7, true, 6},         {"fr", 8, true, 7},
    {"ru", 9, true, 8},       {"hi", 10, true, -1},       {"bn", 11, true, -1},
    {"pl", 12, true, -1},     {"ja_hira", 13, true, -1},  {"off", 1, false, -1},
    {"index 20", 20, true, -1}, {"index -1", -1, true, -1}};

inline void use(const LanguageState& s)
{
    vemo::UiLanguage::instance()->setLanguage(s.index);
    vemo::UiLanguage::instance()->setEnabled(s.enabled);
}

inline const LanguageState& state(const char* name)
{
    for (const LanguageState& s : kStates) {
        if (std::string(s.name) == name)
            return s;
    }
    ADD_FAILURE() << "no state " << name;
    return kStates[0];
}

inline void use(const char* name)
{
    use(state(name));
}

// Which of ja..ru have texts of their own in a row.
inline const char* const kAll = "111111111";
inline const char* const kCjk = "111100000";
inline const char* const kCjkRu = "111100001";
inline const char* const kNone = "000000000";

// A named id and the English of its row: checked against the table so that
// a row moved in the data file cannot leave a name pointing at another text.
struct NamedRow {
    int id;
    const char* en;
};

template <class Lookup>
void expectNamedRows(Lookup lookup, std::initializer_list<NamedRow> rows)
{
    use("en");
    for (const NamedRow& r : rows)
        EXPECT_EQ(lookup(r.id), QString::fromUtf8(r.en)) << r.id;
}

class TextTableTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(application()); }
    void TearDown() override
    {
        use(kStates[0]);
        vemo::UiLanguage::instance()->setArgument(QString());
    }
};

using vemo::test::ListTranslator;

} // namespace texttest
