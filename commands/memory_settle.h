// What an operation that memory ran out in leaves behind it: how to tell
// that it ran out, and the document put in order for the painter to go on.
//
// The interface's edges (the command dispatcher, the canvas window's pen
// events, a panel's buttons) read memoryFailures before a handler and after
// it: a difference means memory ran out somewhere inside, whether it came
// out as std::bad_alloc or only as a failure return.
#pragma once

#include "history/update_flags.h"

#include <cstdint>

namespace vemo {

class CCanvasCore;

// Image allocations refused and operator new calls that found no memory,
// since the start, on any thread.
uint64_t memoryFailures();

// What a canvas's history and document were before an operation, to settle
// them by afterwards.
struct TMemoryMark {
    const CCanvasCore* canvas = nullptr; // the canvas it was taken of
    uint64_t failures = 0;
    uint32_t historySerial = 0;
    bool hadDocument = false;
};
TMemoryMark memoryMark(const CCanvasCore* canvas);

// Whether memory ran out since the mark was taken.
bool ranOutSince(const TMemoryMark& mark);

// After an operation that memory ran out in, on the interface thread with
// no stroke running, for the canvas current now (another than the mark's
// when the operation changed it, which is then only redrawn): what it kept (its undo record, when it pushed one)
// stays, and everything in the document is taken as changed, so the next
// fast save writes what the screen shows rather than the old file's
// chunks; the document is modified when a record was pushed; every layer's
// levels and the merged picture are rebuilt where memory allows, and the
// whole view is drawn again. Returns the flags that refresh every panel
// from the document.
TUpdateFlags settleAfterMemoryFailure(CCanvasCore* canvas, const TMemoryMark& mark);

} // namespace vemo
