// The program's start and end: single instance, the application object, the
// interface scale, the main window, the event loop, and the teardown in the
// reverse order.
#pragma once

#include <QtCore/QStringList>

// The application attributes the program sets before its QApplication:
// its top-level windows are plain raster windows (no GL surface).
void setApplicationAttributes();

// The body of main. Returns 0 when another instance runs and has taken this
// start's files (or none were given), otherwise the event loop's result.
int runProgram(int argc, char** argv);

// The files of the command line as the decoded argument list gives them
// (the program's own name dropped), each made absolute against the current
// folder so that another instance can open them; empty arguments are
// skipped.
QStringList commandLineFiles(const QStringList& arguments);
