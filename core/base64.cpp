/*
 * Turns bytes into text three at a time through a 64-character alphabet, and back through an
 * inverse table built from it at compile time. Decoding first fixes the output length from the
 * quartet and padding counts, then shifts in six bits per character until that many bytes are out.
 */
#include "core/base64.h"

#include "core/byte_array.h"
#include "core/random.h"

#include <array>
#include <limits>

namespace vemo {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Character to its 6-bit value; everything else (padding too) is 0.
constexpr std::array<uint8_t, 256> makeDecodeTable()
{
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 64; ++i)
        t[uint8_t(kAlphabet[i])] = uint8_t(i);
    return t;
}

constexpr std::array<uint8_t, 256> kDecode = makeDecodeTable();

} // namespace

std::string base64Encode(const void* data, size_t n)
{
    // Keeps 4 * ceil(n / 3) within size_t; longer input gives the same empty string as null or
    // empty input.
    if (n == 0 || !data || n > std::numeric_limits<size_t>::max() / 4 * 3 - 3)
        return std::string();
    const auto* p = static_cast<const uint8_t*>(data);
    CByteArray text;
    for (size_t i = 0; i < n; i += 3) {
        const size_t left = n - i;
        // Absent bytes count as zero bits: the single byte 0x4D gives group 0x4D0000, indices 19
        // and 16, and so "TQ==".
        const uint32_t group = uint32_t(p[i]) << 16 | (left > 1 ? uint32_t(p[i + 1]) << 8 : 0)
            | (left > 2 ? uint32_t(p[i + 2]) : 0);
        const char quartet[4] = {
            kAlphabet[(group >> 18) & 63],
            kAlphabet[(group >> 12) & 63],
            left > 1 ? kAlphabet[(group >> 6) & 63] : '=',
            left > 2 ? kAlphabet[group & 63] : '=',
        };
        text.append(quartet, 4);
    }
    return std::string(text.c_str(), text.size());
}

bool base64Decode(const char* text, size_t n, std::vector<uint8_t>& out)
{
    out.clear();
    if (!text)
        return n == 0;
    const size_t quartets = n / 4;
    const size_t used = quartets * 4;
    size_t pads = 0;
    for (size_t i = used >= 3 ? used - 3 : 0; i < used; ++i)
        if (text[i] == '=')
            ++pads;
    // "TQ==" has one quartet and two pads, so one byte; the comparison keeps the unsigned
    // subtraction from wrapping.
    const size_t length = quartets * 3 > pads ? quartets * 3 - pads : 0;
    out.assign(length, 0);

    uint32_t bits = 0;
    int count = 0;
    size_t pos = 0;
    // Stopping at length keeps the zero bits of the padding from becoming extra bytes.
    for (size_t i = 0; i < used && pos < length; ++i) {
        bits = (bits << 6) | kDecode[uint8_t(text[i])];
        count += 6;
        if (count >= 8) {
            count -= 8;
            // The cast drops bits already written, so bits needs no masking; count runs 6, 4, 2, 0
            // over a quartet.
            out[pos++] = uint8_t(bits >> count);
        }
    }
    return true;
}

bool base64DecodeChecked(const char* text, size_t n, std::vector<uint8_t>& out)
{
    if (n < 4) {
        out.clear();
        return false;
    }
    return base64Decode(text, n, out);
}

bool base64SelfTest(int iterations)
{
    std::vector<uint8_t> data;
    std::vector<uint8_t> decoded;
    for (int it = 0; it < iterations; ++it) {
        data.resize(size_t(random() % 256));
        for (uint8_t& b : data)
            b = uint8_t(random() % 256);
        const std::string text = base64Encode(data.data(), data.size());
        decoded.clear();
        if (text.size() > 3)
            base64Decode(text.data(), text.size(), decoded);
        if (decoded != data)
            return false;
    }
    return true;
}

} // namespace vemo
