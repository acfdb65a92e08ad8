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

// Left to its own rule the C library raises the size from which a block is
// mapped on its own to the largest one freed so far (up to 32 MB), and the
// free memory an arena keeps at its end to twice that; malloc_trim, which
// the pixel chunks' janitor calls once a closed document's chunks gave their
// memory back, empties only the free blocks inside an arena and the end of
// the first one, not the end of a worker's. (One or two arenas for every
// thread would let the trim reach all of them, but cost an open as much as
// these rules do.)
void applyHeapRules()
{
#ifdef __GLIBC__
    constexpr int kMappedBlockBytes = 4 << 20;
    constexpr int kKeptArenaBytes = 8 << 20;
    (void)::mallopt(M_MMAP_THRESHOLD, kMappedBlockBytes);
    (void)::mallopt(M_TRIM_THRESHOLD, kKeptArenaBytes);
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        (void)::mallopt(M_ARENA_MAX, 2);
#endif
}

} // namespace vemo
