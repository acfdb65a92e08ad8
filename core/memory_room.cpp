#include "core/memory_room.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace vemo {

uint64_t addressSpaceLeft()
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return UINT64_MAX;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return UINT64_MAX;
    unsigned long long pages = 0;
    const bool read = std::fscanf(f, "%llu", &pages) == 1;
    std::fclose(f);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (!read || pageSize <= 0)
        return UINT64_MAX;
    const uint64_t mapped = uint64_t(pages) * uint64_t(pageSize);
    const uint64_t cap = uint64_t(limit.rlim_cur);
    return mapped < cap ? cap - mapped : 0;
}

void fitHeapsToAddressSpace()
{
#ifdef __GLIBC__
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        (void)::mallopt(M_ARENA_MAX, 2);
#endif
}

} // namespace vemo
