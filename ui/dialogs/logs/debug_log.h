// Diagnostic output: the Debug Log and Benchmark Log windows as sinks, the
// stopwatch of timing lines, and the status-bar message.
//
// The program writes no log file. Both windows exist only after a person
// opened them (from the About box); before that, and while a window is
// hidden, every write is one pointer test and nothing else. Closing a window
// hides it, so its text lives until the program ends. GUI thread only.
#pragma once

#include <QtCore/QString>

#include <cstdint>
#include <string>
#include <vector>

class DialogBench;
class DialogDebug;
class QWidget;

// A Debug Log entry, gated by "Add Log": "[n] text" and a blank line, n
// counting written entries from 0 (debugLogWM shares the count).
void debugLog(const QString& text);
// The same, gated by "Add WM Log": the pen-input event trace.
void debugLogWM(const QString& text);
void debugLogLines(const std::vector<std::wstring>& lines);
// Status line index (0 to 8) of the Debug Log, hidden or not; other
// indexes are ignored.
void debugStatus(int index, const QString& text);
// "label: ms ms -> fps fps" with fps = 1000 / ms (0 for 0 ms).
void debugStatusFps(int index, const QString& label, uint32_t ms);

// A Benchmark Log line while that window shows; lost otherwise.
void benchLog(const QString& text);
void benchLogLines(const std::vector<std::wstring>& lines);
// The stopwatch: benchTimerLog writes label + milliseconds since the last
// benchTimerStart + " [ms]" (running totals; the start is not reset).
void benchTimerStart();
void benchTimerLog(const QString& label);

// Keeps the message for the main window's status bar, which shows a new one
// on its next 100 ms tick.
void showStatusMessage(const QString& text);

// The window the log windows are made over: the main window hands itself in
// as it is built; without one they stand alone.
void setLogWindowOwner(QWidget* owner);
// Make the window on first use (child of the owner) and show it.
void openDebugLog();
void openBenchmarkLog();
DialogDebug* debugLogWindow();     // null before openDebugLog
DialogBench* benchmarkLogWindow(); // null before openBenchmarkLog

// The number the next Debug Log entry carries.
int debugLogLineCount();
