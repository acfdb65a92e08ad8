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

} // namespace vemo
