/*
 * Builds date and time text from calendar fields. The format functions only join zeroPad results;
 * the today and now variants read the clock once and hand the fields to the matching format
 * function, so one text never mixes two instants. The ISO functions convert a time value instead
 * and return an empty string when that fails.
 */
#include "core/date_text.h"

#include "core/text_convert.h"

namespace vemo {

namespace {

// localtime_r writes into the caller's struct rather than a shared static one, so calls on
// different threads do not overwrite each other's result.
bool localTime(std::time_t t, std::tm& out)
{
    return localtime_r(&t, &out) != nullptr;
}

std::tm nowLocal()
{
    std::tm tm{};
    // A failed conversion may leave fields half written, so they are zeroed again; todayCompact
    // then gives "19000100".
    if (!localTime(std::time(nullptr), tm))
        tm = std::tm{};
    return tm;
}

} // namespace

std::string zeroPad(int v, int width)
{
    // Each test adds at most one zero: 7 at width 4 passes all three and gives "0007", 42 passes
    // two and gives "0042". Longer numbers are never cut.
    std::string pad;
    if (v < 1000 && width > 3)
        pad += '0';
    if (v < 100 && width > 2)
        pad += '0';
    if (v <= 9 && width > 1)
        pad += '0';
    return pad + intToString(v);
}

std::string formatDateCompact(int year, int month, int day)
{
    return zeroPad(year, 4) + zeroPad(month, 2) + zeroPad(day, 2);
}

std::string todayCompact()
{
    const std::tm tm = nowLocal();
    // std::tm counts years from 1900 and months from 0.
    return formatDateCompact(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

std::string formatDate(int year, int month, int day, const std::string& separator)
{
    return zeroPad(year, 4) + separator + zeroPad(month, 2) + separator + zeroPad(day, 2);
}

std::string todayDate(const std::string& separator)
{
    const std::tm tm = nowLocal();
    return formatDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, separator);
}

std::string formatHourMinuteCompact(int hour, int minute)
{
    return zeroPad(hour, 2) + zeroPad(minute, 2);
}

std::string nowHourMinuteCompact()
{
    const std::tm tm = nowLocal();
    return formatHourMinuteCompact(tm.tm_hour, tm.tm_min);
}

std::string formatTimeCompact(int hour, int minute, int second)
{
    return zeroPad(hour, 2) + zeroPad(minute, 2) + zeroPad(second, 2);
}

std::string nowTimeCompact()
{
    const std::tm tm = nowLocal();
    return formatTimeCompact(tm.tm_hour, tm.tm_min, tm.tm_sec);
}

std::string formatHourMinute(int hour, int minute)
{
    return zeroPad(hour, 2) + ":" + zeroPad(minute, 2);
}

std::string nowHourMinute()
{
    const std::tm tm = nowLocal();
    return formatHourMinute(tm.tm_hour, tm.tm_min);
}

std::string formatTime(int hour, int minute, int second, const std::string& separator)
{
    return zeroPad(hour, 2) + ":" + zeroPad(minute, 2) + separator + zeroPad(second, 2);
}

std::string nowTime(const std::string& separator)
{
    const std::tm tm = nowLocal();
    return formatTime(tm.tm_hour, tm.tm_min, tm.tm_sec, separator);
}

namespace {

std::string isoText(const std::tm& tm)
{
    return formatDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, "-") + "T"
        + formatTime(tm.tm_hour, tm.tm_min, tm.tm_sec, ":");
}

std::string offsetText(const std::tm& tm)
{
    // Seconds east of UTC. The sign is split off first so that division and remainder work on a
    // non-negative number: -12600 gives 3 hours and 1800 / 60 = 30 minutes, "-03:30".
    const long off = tm.tm_gmtoff;
    const long a = off < 0 ? -off : off;
    return std::string(off < 0 ? "-" : "+") + zeroPad(int(a / 3600), 2) + ":"
        + zeroPad(int(a % 3600 / 60), 2);
}

} // namespace

std::string isoDateTime(std::time_t t)
{
    std::tm tm{};
    if (!localTime(t, tm))
        return std::string();
    return isoText(tm);
}

std::string isoDateTimeOffset(std::time_t t)
{
    std::tm tm{};
    if (!localTime(t, tm))
        return std::string();
    // Both parts use the same tm, so the offset is the one in force at t, daylight saving
    // included.
    return isoText(tm) + offsetText(tm);
}

std::string nowIsoDateTime()
{
    return isoDateTimeOffset(std::time(nullptr));
}

} // namespace vemo
