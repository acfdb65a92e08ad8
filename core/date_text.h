// Date and time text for file names, logs and the document's time stamp.
//
// Numbers are padded by zeroPad: years to 4 digits, all other parts to 2.
// The "today" and "now" variants read the current local time.
#pragma once

#include <ctime>
#include <string>

namespace vemo {

// v in decimal with one "0" in front for each of: v < 1000 and width > 3,
// v < 100 and width > 2, v <= 9 and width > 1 (widths up to 4 are honoured).
std::string zeroPad(int v, int width);

// "yyyymmdd".
std::string formatDateCompact(int year, int month, int day);
std::string todayCompact();

// year, separator, month, separator, day.
std::string formatDate(int year, int month, int day, const std::string& separator);
std::string todayDate(const std::string& separator);

// "hhmm".
std::string formatHourMinuteCompact(int hour, int minute);
std::string nowHourMinuteCompact();

// "hhmmss".
std::string formatTimeCompact(int hour, int minute, int second);
std::string nowTimeCompact();

// "hh:mm".
std::string formatHourMinute(int hour, int minute);
std::string nowHourMinute();

// hour, ":", minute, separator, second (the first separator is always ":").
std::string formatTime(int hour, int minute, int second, const std::string& separator);
std::string nowTime(const std::string& separator);

// Local time of t as "yyyy-mm-ddThh:mm:ss", no zone. Documents store this
// form, so it never changes. Empty when t cannot be converted.
std::string isoDateTime(std::time_t t);

// isoDateTime followed by the local zone's offset from UTC at t, "+hh:mm"
// or "-hh:mm".
std::string isoDateTimeOffset(std::time_t t);

// The current local time in the form of isoDateTimeOffset.
std::string nowIsoDateTime();

} // namespace vemo
