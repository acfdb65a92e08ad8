// A watch over a call that may never return: a test that exercises a
// limit, run against code whose limit is broken, would otherwise hang
// until the test runner's timeout, with no word of what hung.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace vemo {
namespace test {

// While it lives, a thread waits for it to go; past the limit it says what
// did not end in time, naming the test, and ends the test program (the
// watched call runs on, and cannot be stopped from outside).
class CCallWatchdog {
public:
    CCallWatchdog(std::chrono::seconds limit, std::string what)
        : m_what(std::move(what)), m_thread([this, limit] { watch(limit); })
    {
    }
    ~CCallWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    CCallWatchdog(const CCallWatchdog&) = delete;
    CCallWatchdog& operator=(const CCallWatchdog&) = delete;

private:
    void watch(std::chrono::seconds limit)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, limit, [this] { return m_done; }))
            return;
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::fprintf(stderr, "%s.%s: %s did not end within %lld s\n",
                     info ? info->test_suite_name() : "?", info ? info->name() : "?",
                     m_what.c_str(), static_cast<long long>(limit.count()));
        std::fflush(stderr);
        std::_Exit(1);
    }

    std::string m_what;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};

} // namespace test
} // namespace vemo
