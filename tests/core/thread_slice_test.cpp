#include "core/thread_slice.h"

#include <gtest/gtest.h>

#include <thread>

#if defined(__linux__)
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#endif

namespace vemo {
namespace {

// A thread's request for short turns is what the kernel then holds for it
// (where the kernel takes such requests at all), and only for that thread;
// a turn of no length is not asked.
TEST(ThreadSlice, TheTurnAskedForIsTheThreadsOwn)
{
    EXPECT_FALSE(askShortTurns(0));
#if defined(__linux__) && defined(SYS_sched_getattr)
    struct {
        uint32_t size, policy;
        uint64_t flags;
        int32_t nice;
        uint32_t priority;
        uint64_t runtime, deadline, period;
    } attr{};
    const auto runtimeNow = [&attr] {
        attr = {};
        return syscall(SYS_sched_getattr, 0, &attr, sizeof attr, 0u) == 0 ? attr.runtime : 0;
    };
    const uint64_t before = runtimeNow();
    bool taken = false;
    uint64_t after = 0;
    std::thread([&] {
        taken = askShortTurns(300);
        after = runtimeNow();
    }).join();
    if (!taken)
        GTEST_SKIP() << "this kernel takes no such request";
    EXPECT_EQ(after, 300000u);
    EXPECT_EQ(runtimeNow(), before); // the asking thread's alone
#endif
}

} // namespace
} // namespace vemo
