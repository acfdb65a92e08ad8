// Starting a thread of the program's own. It can fail: a process at its
// thread limit (ulimit -u, a container's pid limit) or near the end of its
// address space (ulimit -v, where each thread's stack must still fit) gets
// no new thread, and std::thread then throws. Every thread of the program
// starts here, so that the failure is a plain false its starter answers by
// doing the work itself (or going without), and so that tests and the
// program's own hook can make every start fail.
#pragma once

#include <cstdint>
#include <functional>
#include <thread>

namespace vemo {

// Starts body on a new thread held by `thread` (which must not be
// joinable). False when no thread could be started: `thread` stays empty
// and body is not run.
[[nodiscard]] bool tryStartThread(std::thread& thread, std::function<void()> body);

// How many starts have failed since the program began, on any thread.
uint64_t threadStartFailureCount();

// Test hook: when set, it is asked before every start and makes the start
// fail by returning true. nullptr removes it. Process-wide; tests install it
// through CThreadStartFailScope.
using TThreadStartFailHook = bool (*)();
void setThreadStartFailHook(TThreadStartFailHook hook);

// Makes every thread start fail (or those the hook refuses) for the
// lifetime of the object.
class CThreadStartFailScope {
public:
    CThreadStartFailScope();
    explicit CThreadStartFailScope(TThreadStartFailHook hook) { setThreadStartFailHook(hook); }
    ~CThreadStartFailScope() { setThreadStartFailHook(nullptr); }
    CThreadStartFailScope(const CThreadStartFailScope&) = delete;
    CThreadStartFailScope& operator=(const CThreadStartFailScope&) = delete;
};

} // namespace vemo
