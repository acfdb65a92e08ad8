/*
 * Provides a millisecond clock and a nanosecond counter; CLapTimer measures laps on the former and
 * keeps them in a short queue.
 */
#include "core/timer.h"

#include <QtCore/QElapsedTimer>

#include <chrono>

namespace vemo {

int64_t elapsedMs()
{
    // A function-local static, so the first call may come from any thread.
    static const QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

int64_t performanceCounter()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t performanceFrequency()
{
    // Must match the nanoseconds performanceCounter() casts to.
    return 1000000000;
}

void debugTrace()
{
}

void debugTrace2()
{
}

void debugTrace3()
{
}

void CLapTimer::start()
{
    m_start = static_cast<uint32_t>(elapsedMs());
}

void CLapTimer::lap()
{
    // Unsigned subtraction survives a wrap of the low 32 bits: from 0xFFFFFFF0 to 0x10 gives 32
    // ms. m_start stays, so repeated laps all count from the same start.
    addLap(static_cast<uint32_t>(elapsedMs()) - m_start);
}

void CLapTimer::addLap(uint32_t ms)
{
    m_laps.push_back(ms);
    while (m_laps.size() > size_t(kMaxLaps))
        m_laps.pop_front();
}

uint32_t CLapTimer::averageMs() const
{
    if (m_laps.empty())
        return 0;
    uint64_t sum = 0; // ten 32-bit laps may exceed 32 bits
    for (uint32_t v : m_laps)
        sum += v;
    return static_cast<uint32_t>(sum / m_laps.size());
}

} // namespace vemo
