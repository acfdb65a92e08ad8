// The colour history's rule: newest first, no repeats, at most 256.
#include "color/color_history.h"

#include <gtest/gtest.h>

using namespace vemo;

TEST(ColorHistory, NewestFirstWithoutRepeats)
{
    TSwatchList h;
    addHistoryColor(h, 0x00112233u);
    addHistoryColor(h, 0xFF445566u);
    addHistoryColor(h, 0xFF112233u);
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0].color, 0xFF112233u);
    EXPECT_EQ(h[1].color, 0xFF445566u);
    h[1].name = L"named";
    addHistoryColor(h, 0xFF445566u);
    EXPECT_EQ(h[0].name, L"NONAME"); // a re-used colour comes back unnamed
}

TEST(ColorHistory, AFullHistoryDropsTheOldest)
{
    TSwatchList h;
    for (uint32_t i = 0; i < kColorHistoryMax; ++i)
        addHistoryColor(h, i);
    ASSERT_EQ(h.size(), kColorHistoryMax);
    addHistoryColor(h, 0xFFABCDEFu);
    ASSERT_EQ(h.size(), kColorHistoryMax);
    EXPECT_EQ(h[0].color, 0xFFABCDEFu);
    EXPECT_EQ(h.back().color, 0xFF000001u); // colour 0, the oldest, is gone
}
