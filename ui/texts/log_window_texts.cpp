/*
 * Turns an id into a fixed English text by array position.
 */
#include "ui/texts/log_window_texts.h"

namespace {

// The order has to follow TLogWindowTextId, whose values are the indexes.
constexpr const char* kTexts[] = {
    "Debug Log", "Benchmark Log", "Clear", "Information", "Add Log",
    "Add WM Log", "Clear Log", "---", " Threads CPU",
    "Show Img/Copy", "Debug Log (See Sample 5)",
};

} // namespace

QString logWindowTexts(int id)
{
    // Both -1 and 11 give an empty string.
    if (id < 0 || id >= static_cast<int>(sizeof(kTexts) / sizeof(kTexts[0])))
        return QString();
    return QString::fromUtf8(kTexts[id]);
}
