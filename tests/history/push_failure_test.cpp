// A push whose filling runs out of memory reports false, as a push that
// cannot store its record does, with no push left open: the edit that
// asked for it puts back what it began, and the history stays usable.
//
// This binary's operator new can be told to fail: t_failAfter counts the
// allocations of the current thread still allowed; -1 never fails.
#include "history/undo_history.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {
thread_local long t_failAfter = -1;
} // namespace

void* operator new(std::size_t size)
{
    if (t_failAfter == 0) {
        t_failAfter = -1;
        throw std::bad_alloc();
    }
    if (t_failAfter > 0)
        --t_failAfter;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace vemo {
namespace {

TEST(HistoryPushFailure, ThrowingFillLeavesNoPushOpen)
{
    CMangaUndo history(nullptr);
    const std::vector<int> layers{1, 2, 3};
    const std::string name = "a name too long to sit inside the string";
    bool recorded = false;
    for (long allowed = 0; !recorded && allowed < 64; ++allowed) {
        SCOPED_TRACE(allowed);
        t_failAfter = allowed;
        try {
            recorded = history.pushLayersMove(layers, 4, 5, name);
        } catch (const std::bad_alloc&) {
            ADD_FAILURE() << "the push threw";
        }
        if (!recorded) {
            EXPECT_EQ(history.count(), 0);
        }
        t_failAfter = -1;
    }
    ASSERT_TRUE(recorded);
    EXPECT_EQ(history.count(), 1);
    // Another push begins: none was left open.
    EXPECT_TRUE(history.pushLayersMove(layers, 1, 1, name));
    EXPECT_EQ(history.count(), 2);
}

} // namespace
} // namespace vemo
