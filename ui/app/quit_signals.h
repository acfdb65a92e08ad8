// A terminate, interrupt or hang-up signal (a session ending, kill, Ctrl+C)
// closes the program's windows the ordinary way, the main window last, so
// its settings are saved and its questions asked as at any close. The
// signal handler only writes a byte to a pipe; the windows are closed from
// the event loop.
#pragma once

class QWidget;

// Installs the handlers for window; call once, after the window exists. A
// second signal while the first is handled does the same again.
void closeOnQuitSignals(QWidget* window);

// What a quit signal does: every other visible top-level window of the
// program closes (a message box waiting for its answer stays), then the
// main window, from the event loop.
void closeProgramWindows(QWidget* window);
