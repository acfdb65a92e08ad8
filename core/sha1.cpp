/*
 * Hashes a message in 64-byte blocks, with all running state in the caller's context. sha1Reset
 * loads the starting words, sha1Input collects bytes and runs processBlock on each full block, and
 * sha1Result pads and hashes the tail before writing the digest. Calls must come in that order,
 * and a finished context takes no more data until it is reset. The one-call helpers run the same
 * sequence on a local context.
 */
#include "core/sha1.h"

#include "core/text_convert.h"

#include <cstring>

namespace vemo {

namespace {

// bits must stay within 1 to 31: with 0 the right shift would be by 32, which is undefined for a
// 32-bit value.
inline uint32_t rotl(uint32_t v, int bits)
{
    return (v << bits) | (v >> (32 - bits));
}

// Mixes the block into intermediateHash and needs all 64 bytes filled. It sets messageBlockIndex
// back to 0, which sha1Input and padMessage rely on to start the next block.
void processBlock(TSha1Context* c)
{
    static const uint32_t k[4] = {0x5A827999u, 0x6ED9EBA1u, 0x8F1BBCDCu, 0xCA62C1D6u};
    uint32_t w[80];
    for (int t = 0; t < 16; ++t) {
        // Assembling bytes by shifts gives the same word on little- and big-endian hosts: 61 62 63
        // 80 becomes 0x61626380.
        const uint8_t* b = c->messageBlock + t * 4;
        w[t] = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
    }
    for (int t = 16; t < 80; ++t)
        w[t] = rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

    uint32_t a = c->intermediateHash[0];
    uint32_t b = c->intermediateHash[1];
    uint32_t cc = c->intermediateHash[2];
    uint32_t d = c->intermediateHash[3];
    uint32_t e = c->intermediateHash[4];
    for (int t = 0; t < 80; ++t) {
        uint32_t f;
        if (t < 20)
            f = (b & cc) | (~b & d);
        else if (t < 40)
            f = b ^ cc ^ d;
        else if (t < 60)
            f = (b & cc) | (b & d) | (cc & d);
        else
            f = b ^ cc ^ d;
        // Must be computed before the shuffle below overwrites e and a. k changes every 20 rounds:
        // t = 39 uses k[1], t = 40 uses k[2].
        const uint32_t temp = rotl(a, 5) + f + e + w[t] + k[t / 20];
        e = d;
        d = cc;
        cc = rotl(b, 30);
        b = a;
        a = temp;
    }
    // Adding to the old words, rather than replacing them, chains this block to those before it.
    c->intermediateHash[0] += a;
    c->intermediateHash[1] += b;
    c->intermediateHash[2] += cc;
    c->intermediateHash[3] += d;
    c->intermediateHash[4] += e;
    c->messageBlockIndex = 0;
}

void padMessage(TSha1Context* c)
{
    // 0x80, zeros up to byte 56 (a second block when the first has no room),
    // then the bit length, big-endian.
    c->messageBlock[c->messageBlockIndex++] = 0x80;
    // A 55-byte tail makes the index 56, so the length still fits in this block; a 56-byte tail
    // makes it 57 and needs a second one.
    if (c->messageBlockIndex > 56) {
        while (c->messageBlockIndex < 64)
            c->messageBlock[c->messageBlockIndex++] = 0;
        processBlock(c);
    }
    while (c->messageBlockIndex < 56)
        c->messageBlock[c->messageBlockIndex++] = 0;
    for (int i = 0; i < 4; ++i) {
        c->messageBlock[56 + i] = uint8_t(c->lengthHigh >> (24 - 8 * i));
        c->messageBlock[60 + i] = uint8_t(c->lengthLow >> (24 - 8 * i));
    }
    processBlock(c);
}

} // namespace

int sha1Reset(TSha1Context* context)
{
    if (!context)
        return kSha1Null;
    context->intermediateHash[0] = 0x67452301u;
    context->intermediateHash[1] = 0xEFCDAB89u;
    context->intermediateHash[2] = 0x98BADCFEu;
    context->intermediateHash[3] = 0x10325476u;
    context->intermediateHash[4] = 0xC3D2E1F0u;
    context->lengthLow = 0;
    context->lengthHigh = 0;
    context->messageBlockIndex = 0;
    std::memset(context->messageBlock, 0, sizeof(context->messageBlock));
    context->computed = 0;
    context->corrupted = 0;
    return kSha1Success;
}

int sha1Input(TSha1Context* context, const uint8_t* data, size_t n)
{
    // Tested before the pointers, so empty input succeeds even with null data.
    if (n == 0)
        return kSha1Success;
    if (!context || !data)
        return kSha1Null;
    if (context->computed) {
        context->corrupted = kSha1StateError;
        return kSha1StateError;
    }
    if (context->corrupted)
        return context->corrupted;
    // A hand-filled context must not index outside its block.
    if (context->messageBlockIndex < 0 || context->messageBlockIndex >= 64) {
        context->corrupted = kSha1StateError;
        return kSha1StateError;
    }
    while (n-- && !context->corrupted) {
        context->messageBlock[context->messageBlockIndex++] = *data++;
        context->lengthLow += 8;
        // The count grows in steps of 8, so it wraps to exactly 0, after 2^29 bytes, and the carry
        // is never missed.
        if (context->lengthLow == 0) {
            context->lengthHigh++;
            if (context->lengthHigh == 0)
                context->corrupted = 1; // message too long
        }
        if (context->messageBlockIndex == 64)
            processBlock(context);
    }
    return context->corrupted;
}

int sha1Result(TSha1Context* context, uint8_t digest[kSha1DigestSize])
{
    if (!context || !digest)
        return kSha1Null;
    if (context->corrupted)
        return context->corrupted;
    if (!context->computed) {
        if (context->messageBlockIndex < 0 || context->messageBlockIndex >= 64) {
            context->corrupted = kSha1StateError;
            return kSha1StateError;
        }
        padMessage(context);
        // The digest lives on in intermediateHash, so clearing the block and length does not
        // affect later calls.
        std::memset(context->messageBlock, 0, sizeof(context->messageBlock));
        context->lengthLow = 0;
        context->lengthHigh = 0;
        context->computed = 1;
    }
    // i >> 2 picks the word and i & 3 its byte, highest first: i = 5 takes word 1 shifted right by
    // 16.
    for (int i = 0; i < kSha1DigestSize; ++i)
        digest[i] = uint8_t(context->intermediateHash[i >> 2] >> (8 * (3 - (i & 3))));
    return kSha1Success;
}

bool sha1Digest(const std::string& text, uint8_t digest[kSha1DigestSize])
{
    TSha1Context context;
    sha1Reset(&context);
    sha1Input(&context, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    sha1Result(&context, digest);
    return true;
}

std::string sha1Hex(const std::string& text)
{
    TSha1Context context;
    uint8_t digest[kSha1DigestSize];
    if (sha1Reset(&context) != kSha1Success
        || sha1Input(&context, reinterpret_cast<const uint8_t*>(text.data()), text.size())
               != kSha1Success
        || sha1Result(&context, digest) != kSha1Success)
        return std::string();
    return bytesToHex(digest, kSha1DigestSize);
}

} // namespace vemo
