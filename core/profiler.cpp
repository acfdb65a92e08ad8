/*
 * Records elapsed time and event counts in a fixed table of slots. begin stores two clock
 * readings, end adds the differences to the slot's totals, and count bumps the same totals by one.
 * Reports read the totals and clear them by group through resetRange. The recording calls check
 * the enabled flag first, while reading and resetting work regardless of it.
 */
#include "core/profiler.h"

#include "core/invariant.h"
#include "core/timer.h"

namespace vemo {

namespace {

// Relaxed order promises nothing between fields, so a reader on another thread may see a slot's
// new milliseconds with its old ticks.
constexpr auto kRelaxed = std::memory_order_relaxed;

// The low 32 bits of the process clock; intervals are taken in unsigned
// 32-bit arithmetic, so a wrap of the clock costs nothing.
uint32_t clockMs32()
{
    return static_cast<uint32_t>(elapsedMs());
}

} // namespace

CProfiler::CProfiler()
{
    clearAll();
    // clearAll leaves the start values alone, so they are zeroed here.
    for (unsigned i = 0; i < kSlotCount; ++i) {
        m_msStart[i].store(0, kRelaxed);
        m_tickStart[i].store(0, kRelaxed);
    }
}

void CProfiler::begin(unsigned slot)
{
    if (!m_enabled.load(kRelaxed) || slot >= kSlotCount)
        return;
    m_msStart[slot].store(static_cast<int32_t>(clockMs32()), kRelaxed);
    m_tickStart[slot].store(performanceCounter(), kRelaxed);
}

void CProfiler::end(unsigned slot)
{
    // The flag is tested again, so switching recording off between begin and end drops that
    // interval.
    if (!m_enabled.load(kRelaxed) || slot >= kSlotCount)
        return;
    // Unsigned subtraction survives a wrap: a start of 0xFFFFFFF0 and an end of 0x10 give 32 ms.
    const uint32_t ms = clockMs32() - static_cast<uint32_t>(m_msStart[slot].load(kRelaxed));
    const int64_t ticks = performanceCounter() - m_tickStart[slot].load(kRelaxed);
    // A plain read-modify-write: a concurrent update may be lost, never torn.
    const uint32_t msTotal = static_cast<uint32_t>(m_msTotal[slot].load(kRelaxed)) + ms;
    m_msTotal[slot].store(static_cast<int32_t>(msTotal), kRelaxed);
    m_tickTotal[slot].store(m_tickTotal[slot].load(kRelaxed) + ticks, kRelaxed);
}

void CProfiler::count(unsigned slot)
{
    if (!m_enabled.load(kRelaxed) || slot >= kSlotCount)
        return;
    // The sum is unsigned because signed overflow would be undefined behaviour.
    const uint32_t msTotal = static_cast<uint32_t>(m_msTotal[slot].load(kRelaxed)) + 1u;
    m_msTotal[slot].store(static_cast<int32_t>(msTotal), kRelaxed);
    m_tickTotal[slot].store(m_tickTotal[slot].load(kRelaxed) + 1, kRelaxed);
}

int32_t CProfiler::totalMs(unsigned slot) const
{
    return slot < kSlotCount ? m_msTotal[slot].load(kRelaxed) : 0;
}

int64_t CProfiler::totalTicks(unsigned slot) const
{
    return slot < kSlotCount ? m_tickTotal[slot].load(kRelaxed) : 0;
}

void CProfiler::resetRange(unsigned first, unsigned last)
{
    VEMO_ASSERT(first <= last && last < kSlotCount);
    // Both ends are inclusive, and the second test keeps the writes inside the arrays on its own.
    // An interval open during a reset is still added in full by its end.
    for (unsigned i = first; i <= last && i < kSlotCount; ++i) {
        m_msTotal[i].store(0, kRelaxed);
        m_tickTotal[i].store(0, kRelaxed);
    }
}

void CProfiler::clearAll()
{
    resetRange(0, kSlotCount - 1);
}

void CProfiler::resetSlot(unsigned slot)
{
    // Filtering here keeps an out-of-range slot from reaching the assertion in resetRange.
    if (slot < kSlotCount)
        resetRange(slot, slot);
}

void CProfiler::resetSlots0to7()
{
    // The group ranges from here on adjoin without overlap and together cover 0 to 71, so moving
    // one boundary means changing its neighbour too.
    resetRange(0, 7);
}

void CProfiler::resetSlots8to12()
{
    resetRange(8, 12);
}

void CProfiler::resetSlots13to19()
{
    resetRange(13, 19);
}

void CProfiler::resetSlots20to30()
{
    resetRange(20, 30);
}

void CProfiler::resetSlots31to35()
{
    resetRange(31, 35);
}

void CProfiler::resetSlots36to37()
{
    resetRange(36, 37);
}

void CProfiler::resetSlots38to40()
{
    resetRange(38, 40);
}

void CProfiler::resetSlots41to49()
{
    resetRange(41, 49);
}

void CProfiler::resetSlots50to56()
{
    resetRange(50, 56);
}

void CProfiler::resetSlots57to62()
{
    resetRange(57, 62);
}

void CProfiler::resetSlots63to65()
{
    resetRange(63, 65);
}

void CProfiler::resetSlots66to71()
{
    resetRange(66, 71);
}

CProfiler* profiler()
{
    // Built on first use, so a hot path running during another module's
    // static initialisation still finds it; lives until the process ends.
    static CProfiler instance;
    return &instance;
}

} // namespace vemo
