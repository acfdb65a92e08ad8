// The built-in stopwatch table: 72 numbered slots, each summing the time
// between begin and end calls (milliseconds and performance-counter ticks), or
// counting events. Hot paths bracket their steps with fixed slot numbers; the
// debug and benchmark windows switch recording on while they show and print
// the totals.
//
// Slots and their users (the number is the contract between recorder and
// report; the reset groups below clear one report's slots):
//   0        unused                         | reset 0-7
//   1, 2     view renderer (timing)         | 3 view renderer (count)
//   4 - 7    view renderer steps            |
//   8 - 11   stroke tool, adding a pen sample | reset 8-12
//   12       stroke tool, finishing a stroke  |
//   13 - 15, 19 stroke engine; 16 dab renderers; 17 stroke commit;
//            18 stroke finish                 | reset 13-19
//   20       stroke engine; 21 - 29 dab renderers (read in ticks);
//   30       dab renderers, one count per item | reset 20-30
//   31 - 35  layer edge effect               | reset 31-35
//   36, 37   pen-layer strokes               | reset 36-37
//   38, 40   reading a document; 39 writing  | reset 38-40
//   41 - 49  bucket fill and its kernels     | reset 41-49
//   50 - 56  capturing pixels for a transform | reset 50-56
//   57 - 62  applying a transform            | reset 57-62
//   63 - 65  filling a shape drawn with a tool | reset 63-65
//   66 - 68, 70 shape and fill commits; 69, 71 their counts | reset 66-71
//
// No locks: the GUI thread and the canvas worker record into the table at
// once, and a lost update between them is tolerated (the totals are
// diagnostics). The fields are relaxed atomics only so that such concurrent
// use is defined behaviour; they cost a plain load or store. Two overlapping
// begin-end pairs on one slot measure from the later begin.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace vemo {

class CProfiler {
public:
    static constexpr unsigned kSlotCount = 72;

    CProfiler(); // recording off, every slot zero

    CProfiler(const CProfiler&) = delete;
    CProfiler& operator=(const CProfiler&) = delete;

    // Recording. Each does nothing while recording is off or for a slot
    // above 71 (a negative slot number converts to one); while off it reads
    // no clock.
    void begin(unsigned slot);
    void end(unsigned slot); // adds the time since the slot's last begin
    void count(unsigned slot); // adds 1 to both totals

    // Totals, whether or not recording is on; 0 for a slot above 71.
    // Milliseconds are summed in wrapping 32-bit arithmetic.
    int32_t totalMs(unsigned slot) const;
    int64_t totalTicks(unsigned slot) const;

    bool enabled() const { return m_enabled.load(std::memory_order_relaxed); }
    // Switching leaves the totals as they are.
    void setEnabled(bool on) { m_enabled.store(on, std::memory_order_relaxed); }

    // Resets set the totals of their slots to 0; start values stay.
    void clearAll(); // 0 - 71
    void resetSlot(unsigned slot);
    void resetSlots0to7();   // after the stroke timing report, before a benchmark
    void resetSlots8to12();  // after the canvas debug report, with the next three
    void resetSlots13to19();
    void resetSlots20to30();
    void resetSlots31to35();
    void resetSlots36to37();
    void resetSlots38to40(); // after the open or save log line
    void resetSlots41to49(); // after the fill timing report
    void resetSlots50to56();
    void resetSlots57to62(); // after the transform timing report
    void resetSlots63to65(); // after the selection timing report, with the next
    void resetSlots66to71();

private:
    void resetRange(unsigned first, unsigned last);

    std::atomic<bool> m_enabled{false};
    std::array<std::atomic<int32_t>, kSlotCount> m_msStart{};
    std::array<std::atomic<int32_t>, kSlotCount> m_msTotal{};
    std::array<std::atomic<int64_t>, kSlotCount> m_tickStart{};
    std::array<std::atomic<int64_t>, kSlotCount> m_tickTotal{};
};

// The process-wide profiler, created on first use and alive until the process
// ends; never null, not owned by the caller.
CProfiler* profiler();

// Times one step into a slot of the process-wide profiler: begin on
// construction, end when the scope closes (whatever way it is left).
class CProfilerSpan {
public:
    explicit CProfilerSpan(unsigned slot) : m_slot(slot) { profiler()->begin(slot); }
    ~CProfilerSpan() { profiler()->end(m_slot); }
    CProfilerSpan(const CProfilerSpan&) = delete;
    CProfilerSpan& operator=(const CProfilerSpan&) = delete;

private:
    unsigned m_slot;
};

} // namespace vemo
