/*
 * Turns arbitrary text into one non-empty file name component: reduce filters and cuts it in a
 * single pass, and the name, the fallback and "_" are tried in turn. isPlainFileName changes
 * nothing and only tests for separators and the empty, "." and ".." names.
 */
#include "core/file_name_component.h"

#include <cstdint>

namespace vemo {

namespace {

int utf8Length(wchar_t c)
{
    const auto u = static_cast<uint32_t>(c);
    return u < 0x80 ? 1 : u < 0x800 ? 2 : u < 0x10000 ? 3 : 4;
}

bool unsafe(wchar_t c)
{
    // Unsigned, so a negative wchar_t becomes a huge value and fails the upper bound.
    const auto u = static_cast<uint32_t>(c);
    return u < 0x20 || u == 0x7F || c == L'/' || c == L'\\' || (u >= 0xD800 && u <= 0xDFFF) ||
           u > 0x10FFFF;
}

bool blank(wchar_t c)
{
    return c == L' ' || c == 0x3000;
}

std::wstring reduce(const std::wstring& name)
{
    std::wstring out;
    int bytes = 0;
    for (wchar_t c : name) {
        // Replacement precedes the leading-character test: "/.a" becomes "_.a", while " .a"
        // becomes "a".
        if (unsafe(c))
            c = L'_';
        if (out.empty() && (c == L'.' || blank(c)))
            continue;
        const int n = utf8Length(c);
        // Stops before a character that would not fit whole, so no UTF-8 sequence is split.
        if (bytes + n > kMaxFileNameComponentBytes)
            break;
        out += c;
        bytes += n;
    }
    // Trimmed after the cut, which can itself leave a blank last.
    while (!out.empty() && blank(out.back()))
        out.pop_back();
    return out;
}

} // namespace

std::wstring safeFileNameComponent(const std::wstring& name, const std::wstring& fallback)
{
    std::wstring out = reduce(name);
    if (out.empty())
        out = reduce(fallback);
    if (out.empty())
        out = L"_";
    return out;
}

QString safeFileNameComponent(const QString& name, const QString& fallback)
{
    // A lone surrogate that survives the conversion has no UTF-8 form and is
    // replaced like any other such character.
    return QString::fromStdWString(
        safeFileNameComponent(name.toStdWString(), fallback.toStdWString()));
}

bool isPlainFileName(const std::wstring& name)
{
    return !name.empty() && name != L"." && name != L".."
           && name.find_first_of(L"/\\") == std::wstring::npos;
}

bool isPlainFileName(const QString& name) { return isPlainFileName(name.toStdWString()); }

} // namespace vemo
