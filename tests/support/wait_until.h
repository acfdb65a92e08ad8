// Waiting in a test for what another thread brings about.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace vemo {
namespace test {

// Returns once done() holds. There is deliberately no time limit: a busy
// machine may take any time to get there, and a wait that never ends is the
// test runner's time-out to report.
inline void waitUntil(const std::function<bool()>& done)
{
    while (!done())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace test
} // namespace vemo
