/*
 * Pins the stored names of the layer blend modes, the blend operation chosen for each mode, and
 * which operations may skip an empty source. Mode numbers and names are written out as literals
 * because saved text has to keep its meaning: reordering the modes must fail here. Anything
 * unknown, number or name, falls back to normal.
 */
#include <gtest/gtest.h>

#include <string>

#include "blend/blend_modes.h"
#include "blend/blend_op.h"

using namespace vemo;

namespace {

TEST(BlendModes, NamesRoundTripThroughStoredText)
{
    const char* names[kBlendModeCount] = {"through", "normal", "mul", "add", "sub", "inverse",
                                          "div", "overlay", "screen", "light", "dark", "diff",
                                          "exclusion", "dodge", "burn", "ldodge", "lburn",
                                          "softlight", "hardlight", "hue", "saturation", "color",
                                          "luminosity"};
    for (int mode = 0; mode < kBlendModeCount; ++mode) {
        EXPECT_EQ(blendModeName(mode), names[mode]);
        EXPECT_EQ(blendModeFromName(blendModeName(mode)), mode);
    }
}

TEST(BlendModes, UnknownValuesAndNamesFallBackToNormal)
{
    for (int mode : {-1, 23, 1000})
        EXPECT_EQ(blendModeName(mode), "normal") << mode;
    // 23 is one past the last mode, so it is written as "normal" and reads back as normal.
    EXPECT_EQ(blendModeFromName(blendModeName(23)), kModeNormal);
    for (const char* name : {"", "Hue", "HUE", "hue ", " hue", "normalx", "norm", "Normal"})
        EXPECT_EQ(blendModeFromName(name), kModeNormal) << '"' << name << '"';
    EXPECT_EQ(blendModeFromName("hue"), kModeHue);
    // The explicit length keeps the zero byte and the x in the string. A comparison that stopped
    // at the zero byte would wrongly find "hue".
    EXPECT_EQ(blendModeFromName(std::string("hue\0x", 5)), kModeNormal);
}

TEST(BlendModes, OpForLayerMode)
{
    struct TCase {
        int mode;
        int keepAlpha;
        int over;
    };
    // In each row the second operation is the first plus 23. Modes 6 to 22 follow mode + 3 when
    // alpha is kept, but 2 to 5 do not, so the mapping can't be reduced to one offset. Mode 0 and
    // the out-of-range values share normal's pair.
    const TCase cases[] = {
        {0, 4, 27},   {1, 4, 27},   {2, 8, 31},   {3, 5, 28},   {4, 7, 30},   {5, 26, 49},
        {6, 9, 32},   {7, 10, 33},  {8, 11, 34},  {9, 12, 35},  {10, 13, 36}, {11, 14, 37},
        {12, 15, 38}, {13, 16, 39}, {14, 17, 40}, {15, 18, 41}, {16, 19, 42}, {17, 20, 43},
        {18, 21, 44}, {19, 22, 45}, {20, 23, 46}, {21, 24, 47}, {22, 25, 48}, {23, 4, 27},
        {-1, 4, 27},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(blendOpForLayerMode(c.mode, true), c.keepAlpha) << c.mode;
        EXPECT_EQ(blendOpForLayerMode(c.mode, false), c.over) << c.mode;
    }
}

TEST(BlendOp, SkipsEmptySource)
{
    for (int op = -3; op <= 80; ++op) {
        // These operations alter the destination even where the source is empty, so skipping them
        // would change the result.
        const bool changesOnEmpty = op == 0 || op == 1 || op == 8 || op == 51 || op == 53 || op == 57
            || op == 59 || op == 64;
        EXPECT_EQ(blendOpSkipsEmptySource(op), !changesOnEmpty) << op;
    }
    EXPECT_FALSE(blendOpSkipsEmptySource(kBlendMul));
    EXPECT_TRUE(blendOpSkipsEmptySource(kBlendMulOver));
}

} // namespace
