// The parameters of every filter whose dialog is laid out from its entry:
// ranges, the first opening's positions and values, what is kept for the
// next opening, and the radius maps at the positions their dialogs name.
// The expected rows are written from the dialogs' own descriptions, not
// from the entry table, so a changed number shows here even for a filter
// no scenario opens.
#include "commands/filter_entries.h"

#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;
using K = TFilterKeep;
using P = TFilterParamKind;

struct TExpectedParam {
    int textId;          // caption text, or 0 for a caption of its own
    const char* caption; // that caption, or null
    P kind;
    int low, high;
    int firstPosition; // where the control stands at the first opening
    double firstValue; // the value that position hands the filter
    K keep;
    std::vector<int> items = {}; // a combo's entries
};

struct TExpectedEntry {
    const char* id;
    int titleText;
    int periodMs, quietMs; // the preview timer and the rest before a preview
    bool previewOnChange;  // no timer: every change previews at once
    std::vector<TExpectedParam> params;
};

const std::vector<TExpectedEntry>& expectedEntries()
{
    static const std::vector<TExpectedEntry> entries = {
        {"action_FilterBright", 1700, 100, 50, false,
         {{1701, nullptr, P::slider, -100, 100, 0, 0, K::never},
          {1702, nullptr, P::slider, -100, 100, 0, 0, K::never}}},
        {"action_FilterHue", 103, 100, 50, false,
         {{100, nullptr, P::slider, -180, 180, 0, 0, K::never},
          {101, nullptr, P::slider, 0, 200, 100, 100, K::never},
          {102, nullptr, P::slider, 0, 200, 100, 100, K::never}}},
        {"action_FilterPoster", 1800, 0, 0, true, {{1801, nullptr, P::spin, 2, 128, 4, 4, K::onChange}}},
        {"action_FilterChromaticAberration", 400, 100, 50, false,
         {{0, "X", P::slider, -64, 64, 5, 5, K::onChange},
          {0, "Y", P::slider, -64, 64, 0, 0, K::onChange}}},
        // Radius 1.0 is position 4 of 200, which hands the filter 0.975.
        {"action_FilterUnsharpMask", 500, 100, 500, false,
         {{501, nullptr, P::slider, 0, 200, 4, 0.975, K::onChange},
          {502, nullptr, P::slider, 1, 300, 100, 100, K::onChange}}},
        // Radius 4.0 is position 29 of 200, which hands the filter 3.94375.
        {"action_FilterGauss", 600, 100, 500, false,
         {{601, nullptr, P::slider, 0, 200, 29, 3.94375, K::onChange}}},
        {"action_FilterMosaic", 900, 0, 0, true, {{901, nullptr, P::spin, 2, 256, 16, 16, K::onHide}}},
        {"action_FilterNoise", 1600, 100, 500, false,
         {{1601, nullptr, P::slider, 1, 255, 50, 50, K::onChange},
          {1602, nullptr, P::combo, 0, 1, 0, 0, K::never, {1603, 1604}}}},
    };
    return entries;
}

// The position a dialog's control takes at the first opening: a mapped
// slider stands where the map's start value is.
int firstPosition(const TFilterParam& p)
{
    return p.map.count ? filterParamPosition(p, p.map.start) : p.start;
}

TEST(FilterEntryTable, EveryParameterDialogHasTheRangesStartsAndKeptValuesOfItsFilter)
{
    std::vector<std::string> laidOut;
    for (std::size_t i = 0; i < filterEntryCount(); ++i)
        if (filterEntries()[i].dialog == TFilterDialogKind::parameters && filterEntries()[i].paramCount > 0)
            laidOut.push_back(filterEntries()[i].id);
    std::vector<std::string> expectedIds;
    for (const TExpectedEntry& e : expectedEntries())
        expectedIds.push_back(e.id);
    // Each entry laid out from its table is one of these, in menu order.
    EXPECT_EQ(laidOut, expectedIds);

    for (const TExpectedEntry& expected : expectedEntries()) {
        SCOPED_TRACE(expected.id);
        const TFilterEntry* entry = findFilterEntry(expected.id);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->look.titleText, expected.titleText);
        EXPECT_EQ(entry->look.previewOnChange, expected.previewOnChange);
        if (!expected.previewOnChange) {
            EXPECT_EQ(entry->look.periodMs, expected.periodMs);
            EXPECT_EQ(entry->look.quietMs, expected.quietMs);
        }
        ASSERT_EQ(entry->paramCount, int(expected.params.size()));
        const TFilterValues start = entry->startValues();
        for (int i = 0; i < entry->paramCount; ++i) {
            SCOPED_TRACE(i);
            const TFilterParam& p = entry->param(i);
            const TExpectedParam& want = expected.params[std::size_t(i)];
            EXPECT_EQ(p.textId, want.textId);
            EXPECT_EQ(std::string(p.caption ? p.caption : ""), std::string(want.caption ? want.caption : ""));
            EXPECT_EQ(p.kind, want.kind);
            EXPECT_EQ(p.low, want.low);
            EXPECT_EQ(p.high, want.high);
            EXPECT_EQ(firstPosition(p), want.firstPosition);
            EXPECT_NEAR(filterParamValue(p, firstPosition(p)), want.firstValue, 1e-9);
            EXPECT_NEAR(start[std::size_t(i)], p.map.count ? p.map.start : want.firstValue, 1e-9);
            EXPECT_EQ(p.keep, want.keep);
            std::vector<int> items;
            for (int item : p.items)
                if (item)
                    items.push_back(item);
            EXPECT_EQ(items, want.items);
        }
    }
}

// The radius sliders spread their 200 positions over the radii as the
// dialogs give them: most of the travel for the small radii.
TEST(FilterEntryTable, TheRadiusMapsGiveTheRadiiOfTheirPositions)
{
    const struct {
        const char* id;
        int position;
        double radius;
    } cases[] = {
        {"action_FilterGauss", 0, 0.5},       {"action_FilterGauss", 40, 5.25},
        {"action_FilterGauss", 79, 9.88125},  {"action_FilterGauss", 80, 10},
        {"action_FilterGauss", 81, 11},       {"action_FilterGauss", 120, 50},
        {"action_FilterGauss", 170, 150},     {"action_FilterGauss", 200, 500},
        {"action_FilterUnsharpMask", 0, 0.5}, {"action_FilterUnsharpMask", 80, 10},
        {"action_FilterUnsharpMask", 100, 30}, {"action_FilterUnsharpMask", 120, 50},
        {"action_FilterUnsharpMask", 170, 100}, {"action_FilterUnsharpMask", 200, 300},
    };
    for (const auto& c : cases) {
        const TFilterEntry* entry = findFilterEntry(c.id);
        ASSERT_NE(entry, nullptr) << c.id;
        EXPECT_NEAR(filterParamValue(entry->param(0), c.position), c.radius, 1e-9) << c.id << " " << c.position;
    }
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
