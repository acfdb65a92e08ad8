/*
 * Checks the transform and colour balance tables, which are separate lookups with separate id
 * ranges. The English of each listed row is compared in full, then ids around and between the rows
 * are tried in every language state and must come back empty.
 */
#include "ui/texts/transform_texts.h"

#include "support/unity_id.h"
#include "text_test_support.h"

#include <climits>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

using texttest::kStates;
using texttest::use;
using vemo::colorBalanceTexts;
using vemo::transformTexts;

class TransformTexts : public texttest::TextTableTest {};

struct Row {
    int id;
    const char* en;
};
// The gaps in the numbering are deliberate test data: 3, 8, 9, 12 and 13 are expected to be empty
// below.
const Row kTransformRows[] = {
    {0, "Transform Image (Apply Free Transform by moving a vertex while holding down the Ctrl key.)"},
    {1, "Ok"},
    {2, "Cancel"},
    {4, "Perspective"},
    {5, "Nearest neighbor (Jaggies)"},
    {6, "Bilinear (Smooth)"},
    {7, "Bicubic (Sharp)"},
    {10, "Column"},
    {11, "Row"},
    {14, "Flip"},
    {15, "Fix Center"},
    {16, "Fix Diagonal"},
    {17, "Bilateral Symmetry"},
    {18, "Upper and lower symmetry"},
    {19, "Lock Translation and Rotation"},
};
const Row kColorBalanceRows[] = {
    {200, "Color Balance"}, {201, "Red"},  {202, "Green"},  {203, "Blue"},
    {204, "Cyan"},          {205, "Mazenda"}, {206, "Yellow"}, {207, "Reset"},
};

// The other languages follow the coverage checked in
// dialog_language_texts_test.cpp.
TEST_F(TransformTexts, EveryRowHoldsItsEnglishText)
{
    // Set explicitly, because the lookups answer in whichever language is current.
    use("en");
    for (const Row& row : kTransformRows)
        EXPECT_EQ(transformTexts(row.id), QString::fromUtf8(row.en)) << row.id;
    for (const Row& row : kColorBalanceRows)
        EXPECT_EQ(colorBalanceTexts(row.id), QString::fromUtf8(row.en)) << row.id;
}

TEST_F(TransformTexts, IdsWithoutRowsAreEmptyInEveryLanguage)
{
    for (const auto& s : kStates) {
        use(s);
        // 200 is a valid colour balance id, so an empty answer shows that the transform lookup
        // does not reach into the other table. 20 is just past the last row.
        for (int id : {3, 8, 9, 12, 13, 20, 200, -1, INT_MIN}) {
            EXPECT_TRUE(transformTexts(id).isEmpty()) << s.name << " " << id;
            // The empty text must also be non-null, which a default-constructed QString is not.
            EXPECT_FALSE(transformTexts(id).isNull()) << s.name << " " << id;
        }
        // 199 and 208 sit on either side of the rows 200 to 207, and 0 is a row of the transform
        // table only.
        for (int id : {0, 199, 208, -1, INT_MAX})
            EXPECT_TRUE(colorBalanceTexts(id).isEmpty()) << s.name << " " << id;
    }
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
