// The 1-bit ink rule of the canvas settings: the threshold and matrix
// modes at the levels where they turn, and the ends every mode keeps.
#include "draw/halftone.h"

#include <gtest/gtest.h>

namespace vemo {
namespace {

TEST(HalftoneTest, ModesTurnAtTheirThresholds)
{
    const struct {
        int mode;
        int x, y, v;
        bool on;
    } rows[] = {
        {1, 5, 9, 127, false}, {1, 5, 9, 128, true},
        // Bayer entry 8 at (1, 0): threshold 16 x 8 = 128, inked above it.
        {2, 1, 0, 128, false}, {2, 1, 0, 129, true},
        {2, 5, 4, 129, true}, // the matrix repeats every 4 pixels
        {2, 0, 0, 1, true},   // entry 0: every level above 0
        // Line matrices: entry 4y + x and 4x + y.
        {3, 3, 0, 48, false}, {3, 3, 0, 49, true}, {4, 0, 3, 48, false}, {4, 0, 3, 49, true},
    };
    for (const auto& r : rows) {
        THalftone h;
        h.setMode(r.mode);
        EXPECT_EQ(h.pixelOn(r.x, r.y, r.v), r.on)
            << "mode " << r.mode << " at (" << r.x << ", " << r.y << ") level " << r.v;
    }
}

TEST(HalftoneTest, LevelZeroNeverInksAndTheDotScreenInksLevel255)
{
    for (const int mode : {0, 1, 2, 3, 4}) {
        THalftone h;
        h.setMode(mode);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                ASSERT_FALSE(h.pixelOn(x, y, 0)) << "mode " << mode;
                if (mode < 2) {
                    ASSERT_TRUE(h.pixelOn(x, y, 255)) << "mode " << mode;
                }
            }
    }
}

TEST(HalftoneTest, TheDefaultIsADotScreenThatGrowsWithTheLevel)
{
    const THalftone h;
    EXPECT_EQ(h.mode(), 0);
    EXPECT_EQ(h.lines(), 60);
    EXPECT_EQ(h.dpi(), 600);
    int previous = -1;
    for (const int v : {16, 64, 128, 192, 240}) {
        int inked = 0;
        for (int y = 0; y < 56; ++y)
            for (int x = 0; x < 56; ++x)
                inked += h.pixelOn(x, y, v) ? 1 : 0;
        EXPECT_GT(inked, previous) << "level " << v;
        EXPECT_GT(inked, 0);
        EXPECT_LT(inked, 56 * 56);
        previous = inked;
    }
}

} // namespace
} // namespace vemo

namespace vemo {
namespace {

TEST(HalftoneTest, AMatrixSetByHandThresholdsEachCellAndRefusesEntriesOutsideIt)
{
    THalftone h;
    h.setMode(5); // a mode of its own: the matrix decides
    h.setMatrixSize(2);
    EXPECT_EQ(h.matrixSize(), 2);
    h.setMatrixEntry(1, 0, 40);
    h.setMatrixEntry(0, 1, 0x1FF); // masked to 8 bits: 255
    h.setMatrixEntry(2, 0, 7);     // outside the matrix: ignored
    h.setMatrixEntry(-1, 0, 7);
    EXPECT_EQ(h.matrixEntry(1, 0), 40);
    EXPECT_EQ(h.matrixEntry(0, 1), 255);
    EXPECT_EQ(h.matrixEntry(0, 0), 0);
    const struct {
        int x, y, v;
        bool on;
    } rows[] = {
        {0, 0, 1, true},                       // entry 0
        {1, 0, 160, false}, {1, 0, 161, true}, // 2 x 2 x 40 = 160
        {3, 2, 161, true},                     // repeats every 2 pixels
        {0, 1, 255, false},                    // 4 x 255 is past 255: never inked
    };
    for (const auto& r : rows)
        EXPECT_EQ(h.pixelOn(r.x, r.y, r.v), r.on) << r.x << "," << r.y << " level " << r.v;
    h.clearMatrix();
    EXPECT_TRUE(h.pixelOn(1, 0, 1));
    // No matrix at all answers as the threshold, never dividing by its size.
    h.setMatrixSize(0);
    EXPECT_FALSE(h.pixelOn(3, 3, 127));
    EXPECT_TRUE(h.pixelOn(3, 3, 128));
    h.setMatrixSize(-4);
    EXPECT_EQ(h.matrixSize(), 0);
}

} // namespace
} // namespace vemo
