#include "core/random.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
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

// The classic sequence from a seed, worked out here from its formula.
std::vector<int> classicSequence(uint32_t seed, int n)
{
    std::vector<int> values;
    uint32_t x = seed;
    for (int i = 0; i < n; ++i) {
        x = x * 214013u + 2531011u;
        values.push_back(int((x >> 16) & 0x7FFF));
    }
    return values;
}

TEST(Random, StateIsPerThread)
{
    // Three threads draw in strict turns, one value each, so a generator
    // shared between them would hand each only every third value. Two seed
    // first; the third never seeds and starts as if seeded with 1.
    struct TDrawer {
        bool seeds;
        uint32_t seed;
    };
    const TDrawer drawers[] = {{true, 7}, {true, 99}, {false, 1}};
    constexpr int kThreads = 3;
    constexpr int kDraws = 8;
    std::mutex mutex;
    std::condition_variable turnChanged;
    int turn = 0;
    int seeded = 0;
    std::vector<int> got[kThreads];
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            std::unique_lock<std::mutex> lock(mutex);
            if (drawers[t].seeds)
                vemo::seedRandom(drawers[t].seed);
            ++seeded;
            turnChanged.notify_all();
            // Nobody draws before every thread has had its chance to seed.
            turnChanged.wait(lock, [&] { return seeded == kThreads; });
            for (int i = 0; i < kDraws; ++i) {
                turnChanged.wait(lock, [&] { return turn % kThreads == t; });
                got[t].push_back(vemo::random());
                ++turn;
                turnChanged.notify_all();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(got[t], classicSequence(drawers[t].seed, kDraws)) << "thread " << t;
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
