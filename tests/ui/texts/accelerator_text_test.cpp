/*
 * Runs a table of UTF-8 menu texts through stripAccelerator and stripAcceleratorAndEllipsis and
 * compares both results with the expected ones.
 */
#include "ui/texts/accelerator_text.h"

#include <gtest/gtest.h>

using namespace vemo;

namespace {

struct TCase {
    const char* text;
    const char* withoutMark;
    const char* withoutMarkAndDots;
};

// Blanks are not trimmed: "Open (&O)..." keeps the one before its mark. With two marks only the
// last goes, and an unclosed "(&" stays. "Wait...(&W)" loses its mark first, then its dots.
const TCase kCases[] = {
    {"File(&F)", "File", "File"},
    {"New(&N)...", "New...", "New"},
    {"Open (&O)...", "Open ...", "Open "},
    // A ")" later in the text means the mark is not the text's suffix.
    {"Size(&S) (px)", "Size(&S) (px)", "Size(&S) (px)"},
    {"&File", "&File", "&File"},
    {"Brush", "Brush", "Brush"},
    {"", "", ""},
    {"(&", "(&", "(&"},
    {"(&A)", "", ""},
    // Only the last "..." goes, wherever it stands.
    {"a...b...", "a...b...", "a...b"},
    {"Wait...(&W)", "Wait...", "Wait"},
    {"(&X) and (&Y)", "(&X) and ", "(&X) and "},
    {"新規(&N)...", "新規...", "新規"},
};

} // namespace

TEST(AcceleratorText, StripsTheTrailingMarkAndTheLastEllipsis)
{
    for (const TCase& c : kCases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(stripAccelerator(text), QString::fromUtf8(c.withoutMark)) << c.text;
        EXPECT_EQ(stripAcceleratorAndEllipsis(text), QString::fromUtf8(c.withoutMarkAndDots)) << c.text;
    }
}
