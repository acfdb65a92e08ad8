#include "core/thread_slice.h"

#if defined(__linux__)
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#endif

namespace vemo {

#if defined(__linux__) && defined(SYS_sched_setattr)
namespace {

// The kernel's record for sched_setattr (its first version, 48 bytes); the
// C library offers no wrapper for the call.
struct TSchedAttr {
    uint32_t size;
    uint32_t policy;
    uint64_t flags;
    int32_t nice;
    uint32_t priority;
    uint64_t runtime;  // the turn asked for, in nanoseconds
    uint64_t deadline;
    uint64_t period;
};

} // namespace

bool askShortTurns(int microseconds)
{
    if (microseconds <= 0)
        return false;
    TSchedAttr attr;
    std::memset(&attr, 0, sizeof attr);
    attr.size = sizeof attr;
    attr.policy = SCHED_OTHER;
    // The thread's own niceness, kept: setattr sets it too.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    if (errno != 0)
        return false;
    attr.nice = nice;
    attr.runtime = uint64_t(microseconds) * 1000u;
    return syscall(SYS_sched_setattr, 0, &attr, 0u) == 0;
}
#else
bool askShortTurns(int) { return false; }
#endif

} // namespace vemo
