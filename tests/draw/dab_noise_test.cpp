/*
 * Checks that the noise texture is built from a seed tied to its generation number, leaves the
 * caller's random generator alone and is built once when several threads ask for it first. Texture
 * and counter are shared by the whole process, so the tests compare generations with the one they
 * find, and the check that needs an untouched process runs in a child.
 */
#include "draw/dab_noise.h"

#include "core/random.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using namespace vemo;

std::vector<uint8_t> currentPixels()
{
    const uint8_t* p = noiseTexturePixels();
    // No texture gives an empty vector.
    if (!p)
        return {};
    return std::vector<uint8_t>(p, p + kNoiseTextureSize * kNoiseTextureSize);
}

// The bytes build number g must hold, made by the generator on a thread of
// its own.
std::vector<uint8_t> expectedPixels(uint32_t generation)
{
    std::vector<uint8_t> v(size_t(kNoiseTextureSize) * kNoiseTextureSize);
    // Seeding here instead would change the calling thread's own sequence.
    std::thread t([&] {
        seedRandom(noiseTextureSeed(generation));
        for (uint8_t& b : v)
            b = uint8_t(vemo::random() & 0xFF);
    });
    t.join();
    return v;
}

TEST(DabNoise, EveryBuildRepeatsItsSeededSequence)
{
    (void)noiseAt(0, 0); // the first build, whenever it happens
    for (int k = 0; k < 2; ++k) {
        // Read before the build, because a build uses the current number for its seed and then
        // raises it by one.
        const uint32_t g = noiseTextureGeneration();
        buildNoiseTexture();
        EXPECT_EQ(noiseTextureGeneration(), g + 1);
        const std::vector<uint8_t> now = currentPixels();
        ASSERT_EQ(now, expectedPixels(g));
        EXPECT_NE(now, expectedPixels(g + 1)); // the next build gives new values
        // Pixels lie row by row, so (5, 7) is entry 7 * size + 5.
        EXPECT_EQ(noiseAt(5, 7), now[7 * kNoiseTextureSize + 5]);
    }
}

TEST(DabNoise, BuildLeavesTheCallersGeneratorAlone)
{
    seedRandom(4242);
    const int a = vemo::random(), b = vemo::random();
    seedRandom(4242);
    buildNoiseTexture();
    EXPECT_EQ(vemo::random(), a);
    EXPECT_EQ(vemo::random(), b);
}

TEST(DabNoise, ValuesSpreadOverAllBytes)
{
    const std::vector<uint8_t> p = currentPixels();
    ASSERT_FALSE(p.empty());
    std::vector<int> histogram(256);
    for (uint8_t b : p)
        ++histogram[b];
    for (int v = 0; v < 256; ++v) {
        EXPECT_GT(histogram[v], 700) << v; // about 1024 each
        EXPECT_LT(histogram[v], 1400) << v;
    }
}

TEST(DabNoise, DestroyedTextureReadsZeroUntilRebuilt)
{
    (void)noiseAt(0, 0);
    destroyNoiseTexture();
    EXPECT_EQ(noiseTexturePixels(), nullptr);
    EXPECT_EQ(noiseAt(3, 3), 0);
    buildNoiseTexture();
    EXPECT_NE(noiseTexturePixels(), nullptr);
}

// In a fresh process, lookups racing on several threads build the texture
// exactly once.
TEST(DabNoise, FirstLookupBuildsOnceAcrossThreads)
{
    // This style starts the test program anew for the child; a plain fork would inherit a texture
    // built by earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::vector<std::thread> threads;
            std::vector<int> seen(8);
            for (int i = 0; i < 8; ++i)
                threads.emplace_back([&seen, i] { seen[size_t(i)] = noiseAt(17, 33); });
            for (std::thread& t : threads)
                t.join();
            bool same = true;
            for (int v : seen)
                same = same && v == seen[0];
            std::exit(noiseTextureGeneration() == 1 && same ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
