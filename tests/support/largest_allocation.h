// The largest image allocation a piece of code asks for, and all it asks
// for together. A reader that believes a hostile header asks for
// gigabytes, at once or tile by tile; the scope refuses every request above
// its bound and every one past four times the bound in all, so the machine
// never pays for the mistake, and keeps the counts for the test to hold
// against a limit.
#pragma once

#include "image/image_base.h"

#include <atomic>
#include <cstddef>

namespace vemo {
namespace test {

class CLargestAllocationScope {
public:
    explicit CLargestAllocationScope(size_t refuseAbove = size_t(64) << 20) : m_scope(&record)
    {
        largest() = 0;
        total() = 0;
        bound() = refuseAbove;
    }
    size_t largestRequest() const { return largest().load(); }
    size_t totalRequested() const { return total().load(); }

private:
    static std::atomic<size_t>& largest()
    {
        static std::atomic<size_t> value{0};
        return value;
    }
    static std::atomic<size_t>& total()
    {
        static std::atomic<size_t> value{0};
        return value;
    }
    static std::atomic<size_t>& bound()
    {
        static std::atomic<size_t> value{0};
        return value;
    }
    static bool record(size_t size)
    {
        size_t seen = largest().load();
        while (size > seen && !largest().compare_exchange_weak(seen, size)) {
        }
        const size_t all = total().fetch_add(size) + size;
        return size > bound().load() || all > 4 * bound().load();
    }

    CImageAllocFailScope m_scope;
};

} // namespace test
} // namespace vemo
