// The wait cursor shown during long operations.
//
// Stands in for loading the system wait cursor and setting it: the wait cursor
// is pushed on Qt's application override-cursor stack, and the handle returned
// is a token for that push. Restoring tokens in reverse order of the begins
// unwinds the stack exactly; a token is restored at most once.
#pragma once

#include <cstdint>

namespace vemo {

// Opaque: what beginWaitCursor pushed. A default-constructed handle pushed
// nothing, so restoring it does nothing.
struct TCursorHandle {
    uint32_t token = 0;
};

// Counts the call and shows the wait cursor. The cursor changes only when a
// QGuiApplication exists and this is its thread; elsewhere only the count
// changes and the handle restores nothing.
TCursorHandle beginWaitCursor();

// Ends the wait cursor pushed for this handle (GUI thread). Unknown, empty or
// already restored handles do nothing.
void restoreCursor(TCursorHandle handle);

// Number of beginWaitCursor calls so far (never decremented).
int waitCursorCount();

} // namespace vemo
