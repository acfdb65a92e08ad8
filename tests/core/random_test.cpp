#include "core/random.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(Random, ClassicSequenceFromSeed1)
{
    // First values of the classic C runtime generator seeded with 1.
    vemo::seedRandom(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int v : expected)
        EXPECT_EQ(vemo::random(), v);
}

TEST(Random, StateIsPerThread)
{
    vemo::seedRandom(7);
    std::vector<int> mine;
    for (int i = 0; i < 5; ++i)
        mine.push_back(vemo::random());

    std::vector<int> other;
    std::thread t([&] {
        vemo::seedRandom(7);
        for (int i = 0; i < 5; ++i)
            other.push_back(vemo::random());
    });
    t.join();
    EXPECT_EQ(mine, other);
}

TEST(Random, RangesHold)
{
    vemo::seedRandom(12345);
    double sum = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        int v = vemo::random();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, vemo::randomMax());
        double u = vemo::random01();
        ASSERT_GE(u, 0.0);
        ASSERT_LE(u, 1.0);
        double r = vemo::randomRange(-3.0, 5.0);
        ASSERT_GE(r, -3.0);
        ASSERT_LE(r, 5.0);
        sum += vemo::gaussianRandom(10.0, 2.0);
    }
    EXPECT_NEAR(sum / n, 10.0, 0.1);
}

} // namespace
