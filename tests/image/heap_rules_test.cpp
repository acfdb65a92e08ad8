// The C library's heap rules the program sets: a large block mapped on its
// own and given back with its owner, an arena keeping little free memory
// at its end, and under an address-space limit two heaps in all, so that
// each thread does not reserve a heap of its own out of the limit.
#include "core/memory_room.h"
#include "image/image_base.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <malloc.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define HEAP_RULES_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define HEAP_RULES_SANITIZED 1
#endif
#endif

namespace {

// The heaps malloc_info reports: one per arena.
int heapCount()
{
    char* text = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&text, &size);
    if (!f)
        return -1;
    malloc_info(0, f);
    std::fclose(f);
    int count = 0;
    for (const char* p = text; (p = std::strstr(p, "<heap nr=")) != nullptr; ++p)
        ++count;
    std::free(text);
    return count;
}

// In a child process: optionally under an address-space limit, the heap
// rule applied as the program's start does, then eight threads that each
// allocate while all of them live. Its exit status is the heap count.
int heapsOfEightThreads(bool limited)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (limited) {
            struct rlimit limit {};
            limit.rlim_cur = limit.rlim_max = rlim_t(8) << 30;
            if (::setrlimit(RLIMIT_AS, &limit) != 0)
                ::_exit(100);
        }
        vemo::applyHeapRules();
        std::mutex mutex;
        std::condition_variable all;
        int arrived = 0;
        std::vector<std::thread> threads;
        for (int i = 0; i < 8; ++i) {
            threads.emplace_back([&] {
                void* block = std::malloc(1000);
                std::unique_lock<std::mutex> lock(mutex);
                ++arrived;
                all.notify_all();
                all.wait(lock, [&] { return arrived >= 9; });
                std::free(block);
            });
        }
        int heaps = 0;
        {
            std::unique_lock<std::mutex> lock(mutex);
            all.wait(lock, [&] { return arrived >= 8; });
            heaps = heapCount();
            ++arrived;
        }
        all.notify_all();
        for (std::thread& t : threads)
            t.join();
        ::_exit(heaps < 0 ? 101 : heaps);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

TEST(HeapRules, TwoHeapsInAllUnderAnAddressSpaceLimit)
{
#ifdef HEAP_RULES_SANITIZED
    GTEST_SKIP() << "the sanitizer's allocator replaces the C library's";
#endif
    const int limited = heapsOfEightThreads(true);
    ASSERT_GT(limited, 0);
    ASSERT_LT(limited, 100) << "the child could not set its limit or read its heaps";
    EXPECT_LE(limited, 2) << "eight threads under an address-space limit made " << limited << " heaps";
    // Without a limit each thread keeps the heap of its own that spares it
    // waiting on the others.
    EXPECT_GT(heapsOfEightThreads(false), 2);
}

TEST(HeapRules, LargeBlocksAreMappedAndArenasKeepLittleAtTheirEnd)
{
#ifdef HEAP_RULES_SANITIZED
    GTEST_SKIP() << "the sanitizer's allocator replaces the C library's";
#endif
    // The rule is set where pixel memory is decided; this makes sure that
    // file is part of the test program.
    ASSERT_TRUE(vemo::imageAllocationPermitted(64));

    // The library's own rule would raise its mapping threshold past a
    // freed 8 MB block, and take the next 5 MB from the heap, which keeps
    // it after its owner is gone.
    void* eight = std::malloc(size_t(8) << 20);
    ASSERT_NE(eight, nullptr);
    std::memset(eight, 1, 4096);
    std::free(eight);
    const size_t mappedBefore = mallinfo2().hblks;
    void* five = std::malloc(size_t(5) << 20);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(mallinfo2().hblks, mappedBefore + 1) << "a 5 MB block came from the heap";
    std::free(five);
    EXPECT_EQ(mallinfo2().hblks, mappedBefore) << "a freed 5 MB block stayed mapped";

    // Twelve blocks of 1 MB at the heap's end, freed: more than 8 MB free
    // there goes back to the system (the library's own rule, raised past
    // the 8 MB block above, would keep 16 MB).
    std::vector<void*> blocks;
    for (int i = 0; i < 12; ++i) {
        blocks.push_back(std::malloc(size_t(1) << 20));
        ASSERT_NE(blocks.back(), nullptr);
        std::memset(blocks.back(), 1, size_t(1) << 20);
    }
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        std::free(*it);
    EXPECT_LE(mallinfo2().keepcost, size_t(8) << 20) << "the heap kept " << (mallinfo2().keepcost >> 20)
                                                      << " MB free at its end";
}
