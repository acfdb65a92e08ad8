// The product name, the window title and the start-up trace.
#pragma once

#include <QtCore/QString>

// "Marrowlark": the organisation and application name of the settings and
// data folders.
QString productName();

// The main window's title: the product name and the word size of this build,
// " (64bit)" or " (32bit)". Only shown; the single-instance key does not use
// it.
QString programTitle();

// The title of a document window. path is the document's name (the file
// path, or "Untitled" for a new one); fullPath adds " - " and the path (not
// for "Untitled"); a document shown in more than one window gets " #" and
// viewNumber; a colour profile name, when given, follows in " < ... >".
QString canvasWindowTitle(const QString& path, bool fullPath, int windowsOfDocument, int viewNumber,
                          const QString& profileName);

// With MARROWLARK_TRACE=1 in the environment, writes "marrowlark: " and the
// text as a line to standard error: start-up milestones, handed-over files
// and the window's widget tree, for scenario tests and for a person looking
// into a start that goes wrong. Otherwise nothing.
bool startupTraceEnabled();
void startupTrace(const QString& text);
