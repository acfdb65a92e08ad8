// The editor list's reorder rule: the dragged gradient lands just before
// the gradient of the row it is released on.
#include "controls/gradient_button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace vemo;

std::vector<CGradient> listOf(const std::wstring& names)
{
    std::vector<CGradient> list;
    for (wchar_t c : names) {
        CGradient g;
        g.setName(std::wstring(1, c));
        list.push_back(g);
    }
    return list;
}

std::wstring namesOf(const std::vector<CGradient>& list)
{
    std::wstring out;
    for (const CGradient& g : list)
        out += g.name();
    return out;
}

TEST(GradientListReorder, TheMovedGradientLandsBeforeTheDropRow)
{
    const struct {
        int pressed, dropRow;
        const wchar_t* order;
        int moved;
    } cases[] = {
        {0, 2, L"BACD", 1},  // the first onto C
        {3, 1, L"ADBC", 1},  // D onto B
        {1, 1, L"ABCD", -1}, // onto itself
        {1, -1, L"ABCD", -1}, // released above or below the rows
        {1, 4, L"ABCD", -1},
        {4, 0, L"ABCD", -1},
        {0, 3, L"BCAD", 2},  // onto the last row: before it, never after
    };
    for (const auto& c : cases) {
        std::vector<CGradient> list = listOf(L"ABCD");
        EXPECT_EQ(moveGradientRow(list, c.pressed, c.dropRow), c.moved) << c.pressed << " onto " << c.dropRow;
        EXPECT_EQ(namesOf(list), c.order) << c.pressed << " onto " << c.dropRow;
    }
}

} // namespace
