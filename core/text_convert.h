// Conversions between 8-bit and wide text, and the text forms of numbers,
// booleans and colours that documents, settings and dialogs use.
//
// 8-bit text is UTF-8 wherever it reaches a file or the user, plain ASCII for
// numbers and keys. Every number form here is independent of the C and C++
// locales: documents must read back the same on every machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vemo {

// --- UTF conversions (through QString) ---

// UTF-32 wide text to UTF-8; the result ends at the first NUL character.
std::string wstringToUtf8(const std::wstring& text);

// UTF-8 over the whole length (NUL bytes included) to wide text; invalid
// sequences become U+FFFD.
std::wstring utf8ToWString(const std::string& text);

// --- Numbers and booleans ---

// Decimal, "-" before negative values.
std::string intToString(int v);
std::wstring intToWString(int v);

// 17 significant digits, general notation ("0.10000000000000001", "1e+20").
std::wstring doubleToWString(double v);

// Default stream form: 6 significant digits, general notation, no trailing
// zeros ("0.5", "0.333333", "1e+06").
std::string doubleToString(double v);

// The shortest text that reads back as exactly v ("0.5", "-0.5235987755982988",
// "1e+20"), in the C locale; non-finite values as "0" so a reader never
// meets them.
std::string doubleToExactString(double v);

// The integer part alone when v differs from it by less than 0.1^(decimals+1)
// (always for decimals < 0); otherwise fixed notation with `decimals` places,
// fewer when the exact stored value needs fewer (2.5 -> "2.5" with 3 places,
// 2.1 -> "2.100"). decimals <= 1 always uses exactly that many places.
std::string formatDouble(double v, int decimals);

// formatDouble widened to wide text.
std::wstring formatDoubleW(double v, int decimals);

// "true" or "false".
std::string boolToString(bool b);

// 1 for exactly "true", 0 for exactly "false", else defaultValue
// (case-sensitive, no trimming).
int parseBool(const std::string& text, int defaultValue);
int parseBoolOrFalse(const std::string& text);

// --- Hexadecimal ---

// Two lower-case digits, high nibble first.
std::string byteToHex(uint8_t b);

// The n bytes at data in order, two lower-case digits each.
std::string bytesToHex(const void* data, size_t n);

// Upper-case digits without prefix, zero-padded on the left to at least
// min(minDigits, 32) digits.
std::string toHex(uint32_t v, int minDigits);

// True when every character is 0-9, a-f or A-F (also for an empty text).
bool isHexString(const std::string& text);

// Hex digits of either case, most significant first, in 32-bit arithmetic
// (more than 8 digits wrap). Any other character counts as the digit 0.
uint32_t parseHex(const std::string& text);

// "#RRGGBB" in upper case from 0xAARRGGBB; alpha is dropped.
std::string colorToHex(uint32_t color);

// Six hex digits, or seven characters of which the first (normally "#") is
// skipped unread, give 0xFF000000 | RRGGBB; any other text opaque black.
uint32_t parseColorHex(const std::string& text);

// --- Case and splitting ---

// In place; only the ASCII letters change.
void toLowerW(std::wstring& text);
void toUpperW(std::wstring& text);

// The pieces between exact occurrences of separator. An empty text gives no
// pieces, a leading separator an empty first piece, two in a row an empty
// piece; a trailing separator gives no empty last piece. An empty separator
// gives the whole text as one piece.
std::vector<std::string> splitString(const std::string& text, const std::string& separator);

// --- Default text (one process-wide value, not guarded) ---

void setDefaultText(const std::wstring& text);

// Replaces an empty text by the stored default; the integer is ignored.
// Always returns 0.
int applyDefaultText(int unused, std::wstring& text);

} // namespace vemo
