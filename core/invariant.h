// VEMO_ASSERT(condition): a check of an invariant the code itself keeps (a
// tile index inside its grid, a scratch slot in 0..15, a push that is begun
// before it is ended), never of a value that came from a file, a user or a
// script: those get the quiet refusal their callers document.
//
// Active in every build without NDEBUG, so the default build that tests and
// CI use (optimised, asserts kept) stops at the first broken invariant: the
// file, line and condition go to stderr and the process aborts. With NDEBUG
// it compiles to nothing; the condition is never evaluated, but still
// compiled, so a variable read only by a check raises no warning.
//
// Hot loops stay free of it: a check belongs where an index is made or handed
// on, not in the per-pixel reads that follow.
#pragma once

namespace vemo {

// Reports the failed check and aborts; never returns.
[[noreturn]] void invariantFailed(const char* file, int line, const char* condition);

} // namespace vemo

#ifdef NDEBUG
#define VEMO_ASSERT(condition) (true ? (void)0 : (void)(condition))
#else
#define VEMO_ASSERT(condition)                                                                     \
    (__builtin_expect(!!(condition), 1) ? (void)0                                                  \
                                        : ::vemo::invariantFailed(__FILE__, __LINE__, #condition))
#endif
