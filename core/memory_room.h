// The room the process itself has left, apart from what the machine has
// free: an address-space limit (ulimit -v, prlimit --as) counts every byte
// the process has mapped, touched or not, so a process under one runs out
// long before the machine does.
#pragma once

#include <cstdint>

namespace vemo {

// The address-space limit less the process's mapped size (VmSize);
// UINT64_MAX when there is no limit or it cannot be read.
uint64_t addressSpaceLeft();

// The C library's process-wide heap rules, in one place that every start
// calls (the program's main, the tests' and the benchmarks' start), before
// any thread of its own starts; once is enough, more is harmless:
// - a block of 4 MB or more is mapped on its own and given back with its
//   owner, and an arena gives back free memory beyond 8 MB at its end: the
//   pixel buffers of a document come and go in blocks, and left to the
//   defaults rounds of opening and closing a document left 70 MB behind in
//   the workers' arenas;
// - under an address-space limit (ulimit -v, prlimit --as) two heaps in
//   all, not one per thread: each new heap reserves 64 MB of address space
//   up front, so a few dozen threads would spend a limit of several hundred
//   MB before a picture is opened. Without a limit the C library's own
//   count stands.
void applyHeapRules();

} // namespace vemo
