/*
 * Turns brush sizes and opacities into panel text, typed text back into sizes, and wheel movement
 * into steps. Typed text goes through readDecimal, with a second try once its separators are
 * repaired, and then through clampSize; stepBrushSize ends in the same clamp. Only CWheelSteps
 * holds state, its sum between calls.
 */
#include "controls/brush_control.h"

#include "brush/brush_info.h"
#include "core/text_convert.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vemo {

namespace {

double clampSize(double size)
{
    return std::clamp(size, CBrushInfo::kMinRadius, CBrushInfo::kMaxRadius);
}

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

std::string brushSizeText(double size)
{
    if (size >= 15.0)
        return intToString(int(std::trunc(size)));
    return sizeNumberText(std::round(size * 10.0) * 0.1);
}

std::string sizeNumberText(double size)
{
    return doubleToString(size);
}

std::string opacityPercentText(double alpha)
{
    return intToString(int(std::round(alpha * 100.0))) + " %";
}

bool readDecimal(const std::string& text, double& value)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    size_t first = 0;
    size_t last = text.size();
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    // from_chars takes no leading plus, so one is skipped here.
    if (first < last && text[first] == '+')
        ++first;
    if (first == last || text[first] == '+' || text[first] == ' ')
        return false;
    double v = 0.0;
    const char* end = text.data() + last;
    const std::from_chars_result r = std::from_chars(text.data() + first, end, v);
    // Demanding that r.ptr reach the end rejects "12px"; value stays untouched on failure.
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

TTypedSize readTypedSize(const std::string& text)
{
    double read = 0.0;
    if (!readDecimal(text, read)) {
        // "1,,5" becomes "1..5" and then "1.5".
        std::string decimal = text;
        replaceAll(decimal, ",", ".");
        replaceAll(decimal, "..", ".");
        if (!readDecimal(decimal, read))
            read = 0.0;
    }
    TTypedSize typed;
    typed.size = clampSize(read);
    // -3 gives 0.1 and 5000 gives 2000, both with rewrite set.
    typed.rewrite = typed.size != read && read != 0.0;
    return typed;
}

double stepBrushSize(double d, bool down)
{
    // The bounds differ by direction: from exactly 1, down gives 0.9 and up gives 1.5.
    if (down)
        d -= d <= 1.0 ? 0.1 : d <= 15.0 ? 0.5 : 1.0;
    else
        d += d < 1.0 ? 0.1 : d < 15.0 ? 0.5 : 1.0;
    return clampSize(d);
}

int CWheelSteps::add(int angleDelta)
{
    m_sum += angleDelta;
    if (m_sum > -kNotch && m_sum < kNotch)
        return 0;
    const int step = m_sum < 0 ? -1 : 1;
    // A single delta of 360 therefore makes one step, not three.
    m_sum = 0;
    return step;
}

} // namespace vemo
