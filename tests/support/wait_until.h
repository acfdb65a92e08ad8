// Waiting in a test for what another thread brings about.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

namespace vemo {
namespace test {

// A wait's limit. What the tests wait for takes milliseconds; two minutes
// is far beyond anything a busy machine makes of that, so passing it means
// the test hangs.
class TWaitLimit {
public:
    static constexpr std::chrono::seconds kLimit{120};

    TWaitLimit() : m_end(std::chrono::steady_clock::now() + kLimit) {}

    // Once the limit has passed: says so, naming the test, and stops the
    // test program there, since the threads it waits with would keep it
    // (and a return would leave them running into the next test).
    void check() const
    {
        if (std::chrono::steady_clock::now() < m_end)
            return;
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::fprintf(stderr, "%s.%s: what the test waited for did not come within %lld s\n",
                     info ? info->test_suite_name() : "?", info ? info->name() : "?",
                     static_cast<long long>(kLimit.count()));
        std::fflush(stderr);
        std::abort();
    }

private:
    std::chrono::steady_clock::time_point m_end;
};

// Returns once done() holds; a test that never gets there stops as
// TWaitLimit says.
inline void waitUntil(const std::function<bool()>& done)
{
    const TWaitLimit limit;
    while (!done()) {
        limit.check();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace test
} // namespace vemo
