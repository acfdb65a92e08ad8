// SHA-1 (FIPS 180-1) with the context interface of RFC 3174 and its result
// codes, plus one-call helpers for 8-bit strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vemo {

constexpr int kSha1DigestSize = 20;

// Result codes of the context functions.
enum : int {
    kSha1Success = 0,
    kSha1Null = 1,         // a null argument (a too-long message is marked 1 too)
    kSha1InputTooLong = 2, // kept for the RFC's numbering
    kSha1StateError = 3,   // input after the result was computed
};

struct TSha1Context {
    uint32_t intermediateHash[5];
    uint32_t lengthLow;  // message length in bits
    uint32_t lengthHigh;
    int16_t messageBlockIndex;
    uint8_t messageBlock[64];
    int computed;
    int corrupted; // non-zero once the context is unusable
};

// Starts a new digest. kSha1Null for a null context.
int sha1Reset(TSha1Context* context);
// Adds n bytes. n = 0 does nothing (kSha1Success); input after sha1Result
// marks the context corrupted with kSha1StateError; a message of 2^64 bits
// or more marks it corrupted with code 1.
int sha1Input(TSha1Context* context, const uint8_t* data, size_t n);
// Finishes the message on the first call and writes the 20-byte digest on
// every call.
int sha1Result(TSha1Context* context, uint8_t digest[kSha1DigestSize]);

// The digest of the bytes of text; true.
bool sha1Digest(const std::string& text, uint8_t digest[kSha1DigestSize]);
// The digest as 40 lower-case hexadecimal digits; empty when a step fails.
std::string sha1Hex(const std::string& text);

} // namespace vemo
