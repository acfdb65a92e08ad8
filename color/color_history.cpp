/*
 * Keeps a swatch list newest first, erasing at most one entry before each insertion at the front.
 */
#include "color/color_history.h"

#include <algorithm>

namespace vemo {

void addHistoryColor(TSwatchList& history, uint32_t colour)
{
    // Alpha goes first, so 0x00112233 and 0x80112233 count as one colour.
    const uint32_t c = colour | 0xFF000000u;
    auto same = std::find_if(history.begin(), history.end(), [c](const TSwatchEntry& e) { return e.color == c; });
    if (same != history.end())
        history.erase(same);
    else if (history.size() >= kColorHistoryMax)
        history.erase(history.begin() + (kColorHistoryMax - 1));
    history.insert(history.begin(), TSwatchEntry{c, L"NONAME"});
}

} // namespace vemo
