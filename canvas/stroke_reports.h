// The timing reports of the profiler's slot groups (core/profiler.h lists
// the slots and who records them): lines of text for the benchmark log and
// the resets that begin the next measurement. The canvas window prints them
// after each stroke; the benchmark window and the stroke benchmark too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vemo {

class CCanvasCore;

// Resets of the slot groups, after the report of the group was printed.
void beginStrokeTiming(); // 8-12, 13-19, 31-35, 20-30
void resetStrokeTimers(); // 0-7
void endStrokeTimers();   // 41-49
void endViewTimers();     // 63-65, then 66-71
void resetUndoTimers();   // 57-62

// One line: the view update stages (slots 1-7) and their total; slot 3 is a
// count and stays out of the total.
std::vector<std::wstring> strokeTimingReport();
// Two lines: the selection phases (slots 63-71).
std::vector<std::wstring> selectionTimingReport();
// One line: the undo and edit phases (slots 57-62).
std::vector<std::wstring> undoTimingReport();
// Three lines: the total of the fill phases (slots 41-49), then the phases.
std::vector<std::wstring> fillTimingReport();
// The stroke phases (slots 8-35), the stroke's sample and dab counts, the
// length of the dabs' path and the brush script's log (which it empties).
// The stroke line names the edge-effect variant when the current layer of
// the core's document carries an effect.
std::vector<std::wstring> canvasDebugReport(const CCanvasCore& core);

// One line of what the core holds: "[L] a MB  [V] b MB  [M] c/d MB  [U] e MB"
// with the document's and the view's buffers, the screen tile cache's use
// and capacity, and the undo history (two decimals under 10 MB).
std::wstring memoryReport(const CCanvasCore& core);
// The same line from the figures, in bytes except the cache's megabytes.
std::wstring memoryReportLine(int64_t documentBytes, int64_t viewBytes, double cacheMB,
                              double cacheCapacityMB, int64_t undoBytes);

} // namespace vemo
