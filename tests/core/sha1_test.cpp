/*
 * Checks SHA-1 against known digests, both through the one-call forms and through sha1Reset,
 * sha1Input and sha1Result on a TSha1Context. The staged calls go in that order, with as many
 * inputs as needed, and the context carries length, block position and error state between them.
 * The tests also pin its rules: the cuts between pieces do not matter, a result may be asked for
 * twice, and a state error lasts until the next reset.
 */
#include "core/sha1.h"

#include "core/text_convert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using vemo::TSha1Context;

// Reads kSha1DigestSize bytes, so d has to point to a whole digest.
std::string hexOf(const uint8_t* d)
{
    return vemo::bytesToHex(d, vemo::kSha1DigestSize);
}

TEST(Sha1, PublishedVectors)
{
    struct Case {
        std::string text;
        const char* digest;
    };
    // Padding adds one byte and an 8-byte length: 55 + 1 + 8 is exactly one block of 64, while 56
    // bytes need a second block.
    const Case cases[] = {
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        // Padding that just fits, just misses, and fills a whole block
        // (digests from Python's hashlib).
        {std::string(55, 'x'), "cef734ba81a024479e09eb5a75b6ddae62e6abf1"},
        {std::string(56, 'x'), "901305367c259952f4e7af8323f480d59f81335b"},
        {std::string(64, 'x'), "bb2fa3ee7afb9f54c6dfb5d021f14b1ffe40c163"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        EXPECT_EQ(vemo::sha1Hex(c.text), c.digest);
        uint8_t d[20];
        EXPECT_TRUE(vemo::sha1Digest(c.text, d));
        EXPECT_EQ(hexOf(d), c.digest);
    }
}

TEST(Sha1, InputInPiecesEqualsOneCall)
{
    std::string text;
    // Steps of 7 through 26 letters give a, h, o, v, c and so on, with no letter twice in a row,
    // so a lost or repeated byte changes the text.
    for (int i = 0; i < 300; ++i)
        text.push_back(char('a' + i * 7 % 26));
    // Lengths on both sides of the padding limit (55, 56) and of the block size (63 to 65), then
    // the padding limit again in the second block (119, 120).
    for (size_t len : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u, 300u}) {
        const std::string part = text.substr(0, len);
        const std::string whole = vemo::sha1Hex(part);
        ASSERT_EQ(whole.size(), 40u);
        // Split 0 makes the first piece empty; where the length is a multiple of 7, the last split
        // makes the second one empty.
        for (size_t split = 0; split <= len; split += 7) {
            TSha1Context c;
            ASSERT_EQ(vemo::sha1Reset(&c), 0);
            ASSERT_EQ(vemo::sha1Input(&c, reinterpret_cast<const uint8_t*>(part.data()), split), 0);
            ASSERT_EQ(vemo::sha1Input(&c, reinterpret_cast<const uint8_t*>(part.data()) + split,
                                      len - split),
                      0);
            uint8_t d[20];
            ASSERT_EQ(vemo::sha1Result(&c, d), 0);
            EXPECT_EQ(hexOf(d), whole) << len << " split " << split;
        }
    }
}

TEST(Sha1, ResultCodes)
{
    uint8_t d[20];
    const uint8_t byte = 'a';
    EXPECT_EQ(vemo::sha1Reset(nullptr), vemo::kSha1Null);
    TSha1Context c;
    ASSERT_EQ(vemo::sha1Reset(&c), vemo::kSha1Success);
    EXPECT_EQ(vemo::sha1Input(&c, nullptr, 0), vemo::kSha1Success);
    // A null argument is reported but does no harm to the context: the digest of abc below comes
    // out right without another reset.
    EXPECT_EQ(vemo::sha1Input(&c, nullptr, 1), vemo::kSha1Null);
    EXPECT_EQ(vemo::sha1Input(nullptr, &byte, 1), vemo::kSha1Null);
    EXPECT_EQ(vemo::sha1Result(&c, nullptr), vemo::kSha1Null);

    ASSERT_EQ(vemo::sha1Input(&c, reinterpret_cast<const uint8_t*>("abc"), 3), 0);
    ASSERT_EQ(vemo::sha1Result(&c, d), 0);
    EXPECT_EQ(hexOf(d), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // Asking again gives the same digest.
    uint8_t again[20];
    ASSERT_EQ(vemo::sha1Result(&c, again), 0);
    EXPECT_EQ(std::memcmp(d, again, 20), 0);

    // Input after the result corrupts the context; the digest is untouched.
    EXPECT_EQ(vemo::sha1Input(&c, &byte, 1), vemo::kSha1StateError);
    uint8_t after[20];
    // Filled with a marker, so that a digest written in spite of the error would show.
    std::memset(after, 0xEE, sizeof(after));
    EXPECT_EQ(vemo::sha1Result(&c, after), vemo::kSha1StateError);
    EXPECT_EQ(after[0], 0xEE);
    EXPECT_EQ(vemo::sha1Input(&c, &byte, 1), vemo::kSha1StateError);
    ASSERT_EQ(vemo::sha1Reset(&c), 0);
    EXPECT_EQ(vemo::sha1Input(&c, &byte, 1), 0);
}

TEST(Sha1, LengthOverflowCorrupts)
{
    TSha1Context c;
    ASSERT_EQ(vemo::sha1Reset(&c), 0);
    // The length counts bits in two 32-bit halves. The first byte takes the low half from
    // 0xFFFFFFF0 to 0xFFFFFFF8, the second wraps it to 0 and carries into a high half that is
    // already full.
    c.lengthHigh = 0xFFFFFFFFu;
    c.lengthLow = 0xFFFFFFF0u;
    const uint8_t bytes[4] = {1, 2, 3, 4};
    EXPECT_EQ(vemo::sha1Input(&c, bytes, 4), 1);
    EXPECT_EQ(c.messageBlockIndex, 2); // stopped after the byte that overflowed
    uint8_t d[20];
    EXPECT_EQ(vemo::sha1Result(&c, d), 1);
}

TEST(Sha1, HexIsFortyLowerCaseDigits)
{
    const std::string hex = vemo::sha1Hex("Marrowlark");
    // Twenty bytes at two digits each; a byte below 0x10 has to keep its leading zero.
    ASSERT_EQ(hex.size(), 40u);
    for (char ch : hex)
        EXPECT_TRUE((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f')) << hex;
}

} // namespace
