/*
 * Checks the Base64 encoder and decoder against fixed vectors, malformed text, random bytes and
 * the library's own self test. The plain decoder accepts any non-null text and works in whole
 * groups of four characters, while the checked one also reports whether there was such a group.
 */
#include "core/base64.h"

#include "core/random.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

TEST(Base64, Rfc4648VectorsBothWays)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},         {"f", "Zg=="},        {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vemo::base64Encode(c.first.data(), c.first.size()), c.second);
        Bytes out;
        EXPECT_TRUE(vemo::base64Decode(c.second.data(), c.second.size(), out));
        EXPECT_EQ(out, bytesOf(c.first)) << c.second;
    }
    // The bits regroup as 62, 63, 62, 63, which covers the last two characters of the alphabet.
    const uint8_t all[3] = {0xFB, 0xFF, 0xBF};
    EXPECT_EQ(vemo::base64Encode(all, 3), "+/+/");
}

TEST(Base64, ShortAndOddInputsNeverGrowTheResult)
{
    struct Case {
        std::string text;
        Bytes expected;
        // Expected return of base64DecodeChecked: false below four characters, true from one full
        // group on, even for \"====\", which yields no bytes.
        bool checked;
    };
    const Case cases[] = {
        {"", {}, false},
        {"=", {}, false},
        {"==", {}, false},
        {"A", {}, false},
        {"AB=", {}, false},
        {"====", {}, true},
        {"Zg==", {'f'}, true},
        {"Zg==Zm", {'f'}, true},     // a trailing partial quartet is ignored
        {"Zm9vYmFyZ", bytesOf("foobar"), true},
        {"A!?=", {0x00, 0x00}, true}, // characters outside the alphabet are 0 bits
        {"=AAA", {0x00, 0x00, 0x00}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts non-empty to show that decoding replaces old contents instead of appending.
        Bytes out = {1, 2, 3};
        EXPECT_TRUE(vemo::base64Decode(c.text.data(), c.text.size(), out));
        EXPECT_EQ(out, c.expected);
        Bytes checked;
        EXPECT_EQ(vemo::base64DecodeChecked(c.text.data(), c.text.size(), checked), c.checked);
        if (c.checked) {
            EXPECT_EQ(checked, c.expected);
        }
    }
    Bytes out;
    // Null with a length is refused, unlike empty text, which decodes to nothing and succeeds.
    EXPECT_FALSE(vemo::base64Decode(nullptr, 8, out));
    EXPECT_TRUE(out.empty());
}

TEST(Base64, ArbitraryBytesDecodeSafely)
{
    std::mt19937 rng(21);
    for (int i = 0; i < 2000; ++i) {
        std::string text(rng() % 40, '\0');
        for (char& ch : text)
            ch = char(rng());
        Bytes out;
        ASSERT_TRUE(vemo::base64Decode(text.data(), text.size(), out));
        ASSERT_LE(out.size(), text.size() / 4 * 3);
        // Padding can cost at most one group's three bytes: 39 characters make 9 groups, so
        // between 24 and 27 bytes come out.
        ASSERT_GE(out.size() + 3, text.size() / 4 * 3);
    }
}

TEST(Base64, SelfTest)
{
    vemo::seedRandom(99);
    EXPECT_TRUE(vemo::base64SelfTest(500));
    // A count of zero or less leaves nothing to fail and so passes.
    EXPECT_TRUE(vemo::base64SelfTest(0));
    EXPECT_TRUE(vemo::base64SelfTest(-3));
}

} // namespace
