// A thread that answers the user (the pen's worker) asks the scheduler for
// short turns on the processor: on a machine kept busy by other programs
// its next turn then comes within a fraction of a millisecond of its wake
// instead of after a whole default turn of the program it interrupts. Its
// share of the processor stays what it was (no priority is raised, so no
// privilege is needed); kernels without the request leave the thread as it
// was.
#pragma once

namespace vemo {

// The turn of the threads a pen or a key waits on (the window's and the
// canvas worker's): a few of their usual pieces of work.
inline constexpr int kInteractiveTurnMicroseconds = 300;

// Asks short turns of about `microseconds` for the calling thread; false
// where the kernel refuses or cannot take the request.
bool askShortTurns(int microseconds);

} // namespace vemo
