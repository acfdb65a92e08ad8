#include "core/memory_shortfall.h"

#include <atomic>
#include <new>

namespace vemo {

namespace {

std::atomic<uint64_t> g_shortfalls{0};

// As the library's own operator new does without a handler; the nothrow
// forms turn the exception into their null.
[[noreturn]] void countAndThrow()
{
    g_shortfalls.fetch_add(1, std::memory_order_relaxed);
    throw std::bad_alloc();
}

} // namespace

uint64_t memoryShortfalls()
{
    return g_shortfalls.load(std::memory_order_relaxed);
}

void noteMemoryShortfall()
{
    g_shortfalls.fetch_add(1, std::memory_order_relaxed);
}

void countFailedAllocations()
{
    std::set_new_handler(&countAndThrow);
}

} // namespace vemo
