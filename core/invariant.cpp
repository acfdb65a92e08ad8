/*
 * Reports a failed VEMO_ASSERT and ends the process, out of line so checks stay small.
 */
#include "core/invariant.h"

#include <cstdio>
#include <cstdlib>

namespace vemo {

__attribute__((cold, noinline)) void invariantFailed(const char* file, int line,
                                                     const char* condition)
{
    std::fprintf(stderr, "%s:%d: invariant failed: %s\n", file, line, condition);
    // abort() need not flush open streams.
    std::fflush(stderr);
    std::abort();
}

} // namespace vemo
