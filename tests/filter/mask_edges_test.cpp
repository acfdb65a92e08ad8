// Edge smoothing of fill masks: the worked ramps of a step and of a bump,
// interiors kept full, nothing past the image.
#include "filter/mask_edges.h"

#include <gtest/gtest.h>

#include <vector>

namespace vemo {
namespace {

// Pixels that start at 255 stay 255; the ramps are written into the empty pixels around them. In
// the first case the third value is 187, not the plain ramp's 153, because the column scan adds
// its share there.
TEST(MaskEdgesTest, StepsAndBumpsGetTheirRamps)
{
    const struct {
        const char* what;
        std::vector<std::vector<int>> before, after;
    } rows[] = {
        {"a step: rising ramp, the column scan's ramp mixed in",
         {{0, 0, 0, 255, 255}, {255, 255, 255, 255, 255}},
         {{51, 102, 187, 255, 255}, {255, 255, 255, 255, 255}}},
        {"a bump: a tent above it and short tents beside it",
         {{0, 0, 0, 0, 0}, {0, 255, 255, 0, 0}},
         {{0, 126, 129, 0, 0}, {85, 255, 255, 85, 0}}},
        {"an empty mask stays empty", {{0, 0, 0}, {0, 0, 0}}, {{0, 0, 0}, {0, 0, 0}}},
        {"a full mask stays full", {{255, 255}, {255, 255}}, {{255, 255}, {255, 255}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The width comes from the first row, so the rows of a case must have equal lengths.
        const int h = int(row.before.size()), w = int(row.before[0].size());
        CImageTile8 mask;
        ASSERT_TRUE(mask.resize(w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                mask.setPixel(x, y, uint8_t(row.before[size_t(y)][size_t(x)]));
        ASSERT_TRUE(smoothMaskEdges(mask, TRect(w, h)));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                EXPECT_EQ(mask.getPixel(x, y), row.after[size_t(y)][size_t(x)]) << x << ", " << y;
    }
}

// A ramp leaves out the full values at its ends: rising over 3 pixels goes up by 255 / 5 = 51,
// giving 51, 102, 153, and falling is 255 minus those.
TEST(MaskEdgesTest, RampKindsAlongARowAndDownAColumn)
{
    const struct {
        int kind, n;
        std::vector<int> values;
    } ramps[] = {
        {0, 3, {51, 102, 153}},       // rising
        {1, 2, {126, 129}},           // tent
        {2, 3, {204, 153, 102}},      // falling
        {3, 4, {171, 85, 84, 170}},   // notch
    };
    for (const auto& r : ramps) {
        SCOPED_TRACE(r.kind);
        CImageTile8 image;
        ASSERT_TRUE(image.resize(8, 8));
        // Both writers move their position on by n, so the checks below count from the literal 2
        // and 1.
        int x = 2, y = 1;
        writeEdgeRampRow(image, r.kind, x, 5, r.n);
        // The two ramps do not meet: the longest covers columns 2 to 5 of row 5 and rows 1 to 4 of
        // column 6, which leaves (6, 5) empty for the end check.
        writeEdgeRampColumn(image, r.kind, 6, y, r.n);
        EXPECT_EQ(x, 2 + r.n);
        EXPECT_EQ(y, 1 + r.n);
        for (int j = 0; j < r.n; ++j) {
            EXPECT_EQ(image.getPixel(2 + j, 5), r.values[size_t(j)]) << j;
            EXPECT_EQ(image.getPixel(6, 1 + j), r.values[size_t(j)]) << j;
        }
        // The pixels just before and just after the ramp must stay untouched.
        EXPECT_EQ(image.getPixel(1, 5), 0);
        EXPECT_EQ(image.getPixel(2 + r.n, 5), 0);
    }
}

// A large disc over several tiles: the inside and the outside far from the
// edge keep their values, and the edge gains values between.
TEST(MaskEdgesTest, ADiscKeepsItsInsideAndGainsSoftEdges)
{
    CImageTile8 mask;
    ASSERT_TRUE(mask.resize(400, 300));
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            if ((x - 200) * (x - 200) + (y - 150) * (y - 150) <= 120 * 120)
                mask.setPixel(x, y, 255);
    // Smoothing then starts from a compacted mask and not from freshly written tiles.
    mask.compact();
    ASSERT_TRUE(smoothMaskEdges(mask, mask.tileBounds()));
    int partial = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            // Squared distances keep the test in integers. Between radius 120 and 125 no exact
            // value is demanded, partial values are just counted.
            const int d2 = (x - 200) * (x - 200) + (y - 150) * (y - 150);
            const int v = mask.getPixel(x, y);
            if (d2 <= 120 * 120)
                ASSERT_EQ(v, 255) << x << ", " << y;
            else if (d2 > 125 * 125)
                ASSERT_EQ(v, 0) << x << ", " << y;
            else
                partial += v > 0 && v < 255;
        }
    // The mask held only 0 and 255 before, so smoothing that did nothing would count 0 here.
    EXPECT_GT(partial, 100);
}

} // namespace
} // namespace vemo
