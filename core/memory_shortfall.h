// Memory that ran out anywhere in the process, counted where it is met, so
// that the edge of an operation (a menu command, a pen event, a panel's
// button) can tell afterwards that something inside it went without, also
// where the code inside reported it only as a failure return (a null from
// new (std::nothrow), a push that could not store its record).
#pragma once

#include <cstdint>

namespace vemo {

// Failures counted since the start, on any thread.
uint64_t memoryShortfalls();

// Counts one; for code that meets memory running out in a way that the
// new-handler below does not see.
void noteMemoryShortfall();

// Installs the process's new-handler: every operator new that finds no
// memory is counted before it throws std::bad_alloc (or returns null, for
// the nothrow forms). Called once at the start; more is harmless.
void countFailedAllocations();

} // namespace vemo
