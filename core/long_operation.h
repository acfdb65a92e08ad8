// What a long engine operation tells its host: it begins (with the wait
// cursor), it ends, it is still working (idle), and the progress callback
// it should report to. The engine never reaches into the interface, so the
// host installs hooks; none is installed today, so a long operation shows
// the wait cursor and runs without progress reports.
//
// Plain variables without locks: GUI thread only.
#pragma once

#include "core/progress.h"

#include <cstdint>

namespace vemo {

using TBeginHook = void (*)(uint8_t flag);
using TPlainHook = void (*)();

// Null empties a slot.
void setBeginHook(TBeginHook hook);
void setEndHook(TPlainHook hook);
void setIdleHook(TPlainHook hook);
void setProgressHook(TProgressFunc hook);

// Shows the wait cursor, keeping the one shown before, then calls the begin
// hook with the flag's low 8 bits. The gradient fills and the automatic
// selection pass 1, everything else 0.
void beginLongOperation(int flag);
// Calls the end hook, then shows again the cursor kept by the matching
// begin. Begins and ends pair up innermost first, so a long operation inside
// another leaves the outer one's wait cursor up until the outer end.
void endLongOperation();
// The idle hook, when one is set.
void idleHook();
// The progress hook; null when none is set.
TProgressFunc progressHook();

// beginLongOperation for the object's lifetime.
class CLongOperationScope {
public:
    explicit CLongOperationScope(int flag) { beginLongOperation(flag); }
    ~CLongOperationScope() { endLongOperation(); }
    CLongOperationScope(const CLongOperationScope&) = delete;
    CLongOperationScope& operator=(const CLongOperationScope&) = delete;
};

} // namespace vemo
