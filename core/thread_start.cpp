/*
 * Turns a failed thread creation into a false return and a count. Each start asks the installed
 * hook first and creates the real thread only if the hook lets it.
 */
#include "core/thread_start.h"

#include <atomic>
#include <new>
#include <system_error>

namespace vemo {

namespace {

std::atomic<TThreadStartFailHook> g_threadStartFailHook{nullptr};
std::atomic<uint64_t> g_threadStartFailures{0};

bool refuseEveryStart() { return true; }

} // namespace

bool tryStartThread(std::thread& thread, std::function<void()> body)
{
    // Loaded once, so a hook removed meanwhile cannot become null between test and call.
    if (TThreadStartFailHook hook = g_threadStartFailHook.load(std::memory_order_acquire)) {
        if (hook()) {
            g_threadStartFailures.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
    }
    try {
        // Assigning to a joinable thread would call std::terminate. If construction throws, the
        // assignment is not reached.
        thread = std::thread(std::move(body));
        return true;
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    g_threadStartFailures.fetch_add(1, std::memory_order_relaxed);
    return false;
}

uint64_t threadStartFailureCount()
{
    return g_threadStartFailures.load(std::memory_order_relaxed);
}

void setThreadStartFailHook(TThreadStartFailHook hook)
{
    g_threadStartFailHook.store(hook, std::memory_order_release);
}

CThreadStartFailScope::CThreadStartFailScope()
{
    setThreadStartFailHook(&refuseEveryStart);
}

} // namespace vemo
