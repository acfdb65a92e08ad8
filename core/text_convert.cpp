/*
 * Converts numbers, booleans, colours and wide text to strings and back. Floating-point text comes
 * from a stream fixed to the classic locale or from std::to_chars, so a changed global locale
 * cannot alter it. The parsers report no errors: unusable text yields a fallback value instead.
 * The functions keep no state between calls, apart from the default text that setDefaultText
 * stores and applyDefaultText reads.
 */
#include "core/text_convert.h"

#include <QtCore/QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>

namespace vemo {

namespace {

// Widens char by char without decoding, so it suits only ASCII, such as the number text its
// callers pass.
std::wstring widenAscii(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

// A stream that writes numbers the same under every global locale.
std::ostringstream classicStream()
{
    std::ostringstream os;
    os.imbue(std::locale::classic());
    return os;
}

std::string fixedText(double v, int decimals)
{
    std::ostringstream os = classicStream();
    os << std::fixed << std::setprecision(decimals) << v;
    return os.str();
}

// Number of binary digits after the point in the exact stored value of a
// finite v: v * 10^k is an integer exactly when k reaches it (10^k = 2^k 5^k
// and the odd numerator keeps its factor of 5^k).
int binaryFractionDigits(double v)
{
    int exp = 0;
    double mant = std::frexp(std::fabs(v), &exp);
    // Zero has no set bit, so the loop below would never end on it.
    if (mant == 0.0)
        return 0;
    // The mantissa has at most 53 bits, so scaling by 2^53 gives an exact integer. For 2.5, frexp
    // gives 0.625 and exp 2; m is 5 * 2^50 and exp -51, and 50 shifts leave m = 5 and exp = -1, so
    // the result is 1.
    uint64_t m = uint64_t(std::ldexp(mant, 53));
    exp -= 53;
    while ((m & 1) == 0) {
        m >>= 1;
        ++exp;
    }
    return exp >= 0 ? 0 : -exp;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A function-local static is built on first use, so it is ready even when called during static
// initialization.
std::wstring& defaultText()
{
    static std::wstring text;
    return text;
}

} // namespace

std::string wstringToUtf8(const std::wstring& text)
{
    const size_t end = text.find(L'\0');
    const std::wstring head = end == std::wstring::npos ? text : text.substr(0, end);
    const QByteArray utf8 = QString::fromStdWString(head).toUtf8();
    return std::string(utf8.constData(), size_t(utf8.size()));
}

std::wstring utf8ToWString(const std::string& text)
{
    // The length is passed as an int, so it is capped first; bytes beyond INT32_MAX are dropped.
    return QString::fromUtf8(text.data(), int(std::min<size_t>(text.size(), size_t(INT32_MAX))))
        .toStdWString();
}

std::string intToString(int v)
{
    // %d ignores the locale; only the ' flag would group digits.
    return std::to_string(v);
}

std::wstring intToWString(int v)
{
    return widenAscii(std::to_string(v));
}

std::wstring doubleToWString(double v)
{
    std::ostringstream os = classicStream();
    os << std::setprecision(17) << v;
    return widenAscii(os.str());
}

std::string doubleToString(double v)
{
    std::ostringstream os = classicStream();
    os << v;
    return os.str();
}

std::string doubleToExactString(double v)
{
    if (!std::isfinite(v))
        return "0";
    // The longest shortest-form double, such as -2.2250738585072014e-308, takes 24 characters.
    // to_chars writes no terminating NUL, hence the explicit end pointer below.
    char buffer[32];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

std::string formatDouble(double v, int decimals)
{
    const double t = std::trunc(v);
    const double f = std::fabs(v - t);
    // With 2 decimals eps is 0.001, so 3.0004 prints as "3". A negative count gives 1.0, which
    // every finite fraction is below. For an infinity or NaN, f is NaN and the test below fails.
    const double eps = decimals < 0 ? 1.0 : std::pow(0.1, decimals + 1);

    if (f < eps) {
        // Converting a double outside the int range is undefined, so the range is checked first.
        // Going through int also turns -0.0 into "0".
        if (t >= double(INT32_MIN) && t <= double(INT32_MAX))
            return intToString(int(t));
        return fixedText(t, 0); // beyond 32 bits: the whole number, no point
    }
    // Infinities and NaN must leave here, because binaryFractionDigits works only on finite
    // values.
    if (decimals <= 1 || !std::isfinite(v))
        return fixedText(v, decimals < 0 ? 0 : decimals);

    int places = decimals;
    // With 3 decimals, 2.5 needs 1 digit and prints as "2.5", while the stored value of 2.1 needs
    // 51, so it keeps all 3 places.
    const int needed = binaryFractionDigits(v);
    if (needed >= 1 && needed <= decimals - 1)
        places = needed;
    return fixedText(v, places);
}

std::wstring formatDoubleW(double v, int decimals)
{
    return widenAscii(formatDouble(v, decimals));
}

std::string boolToString(bool b)
{
    return b ? "true" : "false";
}

int parseBool(const std::string& text, int defaultValue)
{
    if (text == "true")
        return 1;
    if (text == "false")
        return 0;
    return defaultValue;
}

int parseBoolOrFalse(const std::string& text)
{
    return parseBool(text, 0);
}

std::string byteToHex(uint8_t b)
{
    static const char digits[] = "0123456789abcdef";
    return std::string{digits[b >> 4], digits[b & 15]};
}

std::string bytesToHex(const void* data, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    if (!data || n == 0)
        return out;
    out.resize(n * 2);
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) {
        out[2 * i] = digits[p[i] >> 4];
        out[2 * i + 1] = digits[p[i] & 15];
    }
    return out;
}

std::string toHex(uint32_t v, int minDigits)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // The body runs at least once, so 0 gives "0" rather than an empty text. For v = 10 and
    // minDigits = 2, the loop gives "A" and the padding "0A".
    do {
        out.insert(out.begin(), digits[v & 15]);
        v >>= 4;
    } while (v != 0);
    // Clamping before the cast keeps a negative minDigits from becoming a huge width.
    const size_t width = size_t(std::clamp(minDigits, 0, 32));
    if (out.size() < width)
        out.insert(0, width - out.size(), '0');
    return out;
}

bool isHexString(const std::string& text)
{
    for (char c : text) {
        if (hexDigit(c) < 0)
            return false;
    }
    return true;
}

uint32_t parseHex(const std::string& text)
{
    uint32_t v = 0;
    for (char c : text) {
        const int d = hexDigit(c);
        // Unsigned arithmetic makes overflow well defined: a ninth digit pushes the first one out.
        // "1aF" runs 1, 26, 431.
        v = v * 16u + uint32_t(d < 0 ? 0 : d);
    }
    return v;
}

std::string colorToHex(uint32_t color)
{
    // Each channel is padded to two digits, which keeps the text at seven characters: 0xFF0A00FF
    // gives "#0A00FF".
    return "#" + toHex((color >> 16) & 0xFF, 2) + toHex((color >> 8) & 0xFF, 2)
        + toHex(color & 0xFF, 2);
}

uint32_t parseColorHex(const std::string& text)
{
    std::string digits;
    if (text.size() == 6)
        digits = text;
    else if (text.size() == 7)
        digits = text.substr(1);
    else
        return 0xFF000000u;
    // parseHex reads a bad character as 0, so without this check "12G456" would pass as 0x120456.
    if (!isHexString(digits))
        return 0xFF000000u;
    return 0xFF000000u | parseHex(digits);
}

void toLowerW(std::wstring& text)
{
    for (wchar_t& c : text) {
        if (c >= L'A' && c <= L'Z')
            c = wchar_t(c - L'A' + L'a');
    }
}

void toUpperW(std::wstring& text)
{
    for (wchar_t& c : text) {
        if (c >= L'a' && c <= L'z')
            c = wchar_t(c - L'a' + L'A');
    }
}

std::vector<std::string> splitString(const std::string& text, const std::string& separator)
{
    std::vector<std::string> pieces;
    if (text.empty())
        return pieces;
    // An empty separator would match at pos without moving it, and the loop below would never end.
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    size_t pos = 0;
    for (;;) {
        const size_t hit = text.find(separator, pos);
        if (hit == std::string::npos)
            break;
        pieces.push_back(text.substr(pos, hit - pos));
        // Skips the whole separator, so matches never overlap: "aaa" split by "aa" gives "" and
        // "a".
        pos = hit + separator.size();
    }
    // For "a,,b," the loop yields "a", "" and "b" and leaves pos at 5, the text's size, so no
    // empty last piece is added.
    if (pos < text.size())
        pieces.push_back(text.substr(pos));
    return pieces;
}

void setDefaultText(const std::wstring& text)
{
    defaultText() = text;
}

int applyDefaultText(int /*unused*/, std::wstring& text)
{
    // Until setDefaultText has stored something the default is itself empty, and an empty text
    // stays so.
    if (text.empty())
        text = defaultText();
    return 0;
}

} // namespace vemo
