/*
 * Turns attribute text from the XML part into checked numbers and bounds plane sizes and offsets.
 * The readers fetch an attribute, substitute the default when its text is empty, and otherwise
 * hand it to the strict parsers. Parsing and range checking are separate steps: a number that
 * parses may still be out of bounds.
 */
#include "formats/kvp/kvp_options.h"

#include "core/text_convert.h"
#include "core/xml_helpers.h"

#include <charconv>
#include <cmath>

namespace vemo {

// With allowEmpty a side may be 0, so 0 x 50 passes; negative sides fail either way.
bool isKvpPlaneSizeValid(int w, int h, bool allowEmpty)
{
    const int low = allowEmpty ? 0 : 1;
    if (w < low || h < low || w > kKvpMaxSide || h > kKvpMaxSide)
        return false;
    // Widened before multiplying, so the product cannot overflow int.
    return int64_t(w) * int64_t(h) <= kKvpMaxPlanePixels;
}

bool isKvpOffsetValid(int offset)
{
    return offset >= -kKvpMaxOffset && offset <= kKvpMaxOffset;
}

// The whole text must be one decimal number in int range: "12px", " 12" and "+-5" fail. On failure
// value keeps what it held.
bool parseKvpInt(const std::string& text, int& value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes "-" but not "+"; stored numbers may carry either.
    if (first != last && *first == '+') {
        ++first;
        if (first == last || *first == '-')
            return false;
    }
    if (first == last)
        return false;
    int v = 0;
    const std::from_chars_result r = std::from_chars(first, last, v, 10);
    if (r.ec != std::errc() || r.ptr != last)
        return false;
    value = v;
    return true;
}

bool parseKvpDouble(const std::string& text, double& value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') {
        ++first;
        if (first == last || *first == '-')
            return false;
    }
    if (first == last)
        return false;
    // from_chars would read "inf", "nan" and hexadecimal forms only as the
    // stream writes none of them; a leading letter is never a stored number.
    const char c = *first == '-' && first + 1 != last ? first[1] : *first;
    // For "-.5" the character tested is the point; a lone "-" is tested itself and refused.
    if (!((c >= '0' && c <= '9') || c == '.'))
        return false;
    double v = 0.0;
    const std::from_chars_result r = std::from_chars(first, last, v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

// Malformed text returns false instead of falling back to the default.
bool readKvpInt(const TiXmlElement* element, const char* name, int defaultValue, int& value)
{
    const std::string text = xmlAttr(element, name);
    if (text.empty()) {
        value = defaultValue;
        return true;
    }
    return parseKvpInt(text, value);
}

bool readKvpDouble(const TiXmlElement* element, const char* name, double defaultValue,
                   double& value)
{
    const std::string text = xmlAttr(element, name);
    if (text.empty()) {
        value = defaultValue;
        return true;
    }
    return parseKvpDouble(text, value);
}

bool readKvpBool(const TiXmlElement* element, const char* name, bool defaultValue)
{
    return parseBool(xmlAttr(element, name), defaultValue ? 1 : 0) != 0;
}

} // namespace vemo
