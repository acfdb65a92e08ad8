// Base64 with the RFC 4648 alphabet and "=" padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vemo {

// 4 * ceil(n / 3) characters; the last group is padded with "=".
std::string base64Encode(const void* data, size_t n);

// Decodes the whole quartets of n characters (a trailing partial quartet is
// ignored) into out, which is replaced. The result has 3 bytes per quartet
// less one per "=" among the last three characters, never fewer than 0.
// Characters outside the alphabet, padding included, count as 0 bits; the
// input is not validated further. False only for a null text with n > 0.
bool base64Decode(const char* text, size_t n, std::vector<uint8_t>& out);

// False for fewer than 4 characters, else base64Decode.
bool base64DecodeChecked(const char* text, size_t n, std::vector<uint8_t>& out);

// Encodes and decodes random blocks of 0..255 bytes (vemo::random) and
// compares; false at the first difference, true after all iterations.
bool base64SelfTest(int iterations);

} // namespace vemo
