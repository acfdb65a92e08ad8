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

// Under an address-space limit, keeps the C library from giving each new
// thread a heap of its own: every such heap reserves 64 MB of address space
// up front, so a few dozen threads would spend a limit of several hundred
// MB before a picture is opened. Without a limit it does nothing. Called
// before the program's own threads start; once is enough, more is harmless.
void fitHeapsToAddressSpace();

} // namespace vemo
