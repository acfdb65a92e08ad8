#include "draw/dab_over32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace vemo;

// Every destination alpha against every weight, for colours of every kind
// of alpha and destinations whose channels are the colour's, partly the
// colour's, at the extremes or anything. The runs have odd lengths, so the
// pixels left after the last group of eight take the plain rule too.
TEST(DabOverSpan32, EqualsThePerPixelRule)
{
    const uint32_t colours[] = {0xFF3060C0u, 0x80C08020u, 0x01FF00FFu,
                                0x00123456u, 0xFE000000u, 0xFFFFFFFFu};
    std::mt19937 random(7);
    for (const uint32_t colour : colours) {
        const TDabOver32 over(colour);
        for (int kind = 0; kind < 4; ++kind) {
            std::vector<uint32_t> pixels;
            std::vector<uint8_t> weights;
            for (uint32_t da = 0; da < 256; ++da) {
                for (uint32_t t = 0; t < 256; ++t) {
                    const uint32_t any = random() & 0x00FFFFFFu;
                    uint32_t rgb = any;
                    if (kind == 0)
                        rgb = colour & 0x00FFFFFFu;
                    else if (kind == 1)
                        rgb = (colour & 0x0000FF00u) | (any & 0x00FF00FFu);
                    else if (kind == 2)
                        rgb = (t & 1) ? 0x00FFFFFFu : 0u;
                    pixels.push_back((da << 24) | rgb);
                    weights.push_back(uint8_t(t));
                }
            }
            std::vector<uint32_t> expected = pixels;
            for (size_t i = 0; i < expected.size(); ++i)
                if (weights[i] != 0)
                    over(expected[i], weights[i]);
            std::vector<uint32_t> got = pixels;
            for (size_t at = 0, run = 1; at < got.size(); at += run, run = run % 61 + 2) {
                const size_t n = std::min(run, got.size() - at);
                dabOverSpan32(got.data() + at, weights.data() + at, int(n), colour);
            }
            for (size_t i = 0; i < got.size(); ++i)
                ASSERT_EQ(got[i], expected[i])
                    << std::hex << "colour " << colour << " pixel " << pixels[i] << " weight "
                    << std::dec << int(weights[i]);
        }
    }
}

// The rule by hand on a few pixels: the mix divides exactly, and the
// shortcuts give what the mix would.
TEST(DabOverSpan32, WorkedPixels)
{
    struct TCase {
        uint32_t colour;
        uint32_t pixel;
        uint8_t weight;
        uint32_t expected;
    };
    const TCase cases[] = {
        {0xFF3060C0u, 0x00000000u, 255, 0xFF3060C0u}, // empty, full weight
        {0xFF3060C0u, 0x00FFFFFFu, 128, 0x803060C0u}, // empty: the colour at the weight
        {0xFF3060C0u, 0x80C08020u, 0, 0x80C08020u},   // no weight
        {0xFF3060C0u, 0xFFC08020u, 255, 0xFF3060C0u}, // opaque colour, full weight
        {0xFF3060C0u, 0xFFC08020u, 51, 0xFFA37940u},  // opaque: div255 of each mix
        {0xFF3060C0u, 0x80C08020u, 128, 0xBF5F6A8Au}, // translucent: divided by A
        {0x803060C0u, 0x403060C0u, 255, 0x9F3060C0u}, // same channels: the alpha only
        {0x803060C0u, 0xFF3060C0u, 200, 0xFF3060C0u}, // same channels, opaque: unchanged
    };
    for (const TCase& c : cases) {
        uint32_t pixels[9];
        uint8_t weights[9];
        for (int i = 0; i < 9; ++i) {
            pixels[i] = c.pixel;
            weights[i] = c.weight;
        }
        dabOverSpan32(pixels, weights, 9, c.colour);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(pixels[i], c.expected) << std::hex << c.colour << " over " << c.pixel;
    }
}

} // namespace
