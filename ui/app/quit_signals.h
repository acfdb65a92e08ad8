// A terminate, interrupt or hang-up signal (a session ending, kill, Ctrl+C)
// closes the main window the ordinary way, so its settings are saved as at
// any close. The signal handler only writes a byte to a pipe; the window is
// closed from the event loop.
#pragma once

class QWidget;

// Installs the handlers for window; call once, after the window exists. A
// second signal while the first is handled does the same again.
void closeOnQuitSignals(QWidget* window);
