#include "core/zlib_codec.h"

#include "core/byte_array.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes randomBytes(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (uint8_t& v : b)
        v = uint8_t(rng());
    return b;
}

// Text-like data that compresses to a fraction of its size.
Bytes textBytes(size_t n)
{
    const std::string words = "the quick brown fox jumps over the lazy dog ";
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(words[(i * 7 + i / 13) % words.size()]);
    return b;
}

Bytes deflate(const Bytes& data)
{
    Bytes out(compressBound(uLong(data.size())) + 16);
    size_t length = 0;
    EXPECT_TRUE(vemo::zlibDeflate(data.data(), data.size(), out.data(), &length, out.size()));
    out.resize(length);
    return out;
}

// Raw deflate blocks for m zero bytes, ended by a full flush: they refer to
// nothing before them, so copies of them can be strung together.
Bytes zeroBlocks(size_t m)
{
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    Bytes zeros(m, 0);
    Bytes out(compressBound(uLong(m)) + 64);
    zs.next_in = zeros.data();
    zs.avail_in = uInt(m);
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&zs, Z_FULL_FLUSH), Z_OK);
    out.resize(out.size() - zs.avail_out);
    deflateEnd(&zs);
    return out;
}

// A zlib stream of `zeros` zero bytes built from repeated blocks, so a bomb
// costs neither a big buffer nor the time to compress it.
Bytes zeroStream(size_t zeros)
{
    const size_t piece = size_t(1) << 20;
    const Bytes whole = zeroBlocks(piece);
    const Bytes tail = zeroBlocks(zeros % piece);
    Bytes out = {0x78, 0xDA};
    for (size_t i = 0; i < zeros / piece; ++i)
        out.insert(out.end(), whole.begin(), whole.end());
    out.insert(out.end(), tail.begin(), tail.end());
    out.insert(out.end(), {0x03, 0x00}); // final empty block
    const Bytes zeroPiece(piece, 0);
    const uLong pieceSum = adler32(1, zeroPiece.data(), uInt(piece));
    uLong sum = adler32(0, nullptr, 0);
    for (size_t i = 0; i < zeros / piece; ++i)
        sum = adler32_combine(sum, pieceSum, z_off_t(piece));
    sum = adler32_combine(sum, adler32(1, zeroPiece.data(), uInt(zeros % piece)),
                          z_off_t(zeros % piece));
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(sum >> shift));
    return out;
}

TEST(ZlibDeflate, SameBytesAsQCompressWithoutPrefix)
{
    const Bytes inputs[] = {Bytes(), Bytes{'a'}, Bytes(1000, 0), textBytes(70000),
                            randomBytes(100000, 1), randomBytes(3, 2)};
    for (const Bytes& in : inputs) {
        SCOPED_TRACE(in.size());
        const QByteArray q = qCompress(in.data(), int(in.size()));
        ASSERT_GE(q.size(), 4);
        const Bytes expected(q.begin() + 4, q.end());

        // Room for compressBound: straight into the output.
        Bytes big(compressBound(uLong(in.size())) + 1, 0xEE);
        size_t length = 12345;
        ASSERT_TRUE(vemo::zlibDeflate(in.data(), in.size(), big.data(), &length, big.size()));
        EXPECT_EQ(Bytes(big.begin(), big.begin() + long(length)), expected);

        // Exactly the stream's size: through the temporary block.
        Bytes exact(expected.size() + 1, 0xEE);
        length = 12345;
        ASSERT_TRUE(vemo::zlibDeflate(in.data(), in.size(), exact.data(), &length, expected.size()));
        ASSERT_EQ(length, expected.size());
        EXPECT_EQ(Bytes(exact.begin(), exact.begin() + long(length)), expected);
        EXPECT_EQ(exact.back(), 0xEE);
    }
}

TEST(ZlibDeflate, TooSmallReportsTheLengthAndCopiesNothing)
{
    const Bytes in = randomBytes(5000, 3);
    const size_t needed = deflate(in).size();
    Bytes out(needed, 0xEE);
    size_t length = 0;
    EXPECT_FALSE(vemo::zlibDeflate(in.data(), in.size(), out.data(), &length, needed - 1));
    EXPECT_EQ(length, needed);
    EXPECT_EQ(out, Bytes(needed, 0xEE));

    length = 0;
    EXPECT_FALSE(vemo::zlibDeflate(in.data(), in.size(), nullptr, &length, 1 << 20));
    EXPECT_EQ(length, needed);
}

TEST(ZlibInflate, RoundTripAndCapacity)
{
    for (const Bytes& in : {textBytes(100000), randomBytes(777, 4), Bytes(1, 9)}) {
        SCOPED_TRACE(in.size());
        const Bytes stream = deflate(in);

        Bytes out(in.size() + 10, 0xEE);
        size_t length = 0;
        ASSERT_TRUE(vemo::zlibInflate(stream.data(), stream.size(), out.data(), &length, in.size()));
        EXPECT_EQ(length, in.size());
        EXPECT_EQ(Bytes(out.begin(), out.begin() + long(in.size())), in);
        EXPECT_EQ(out[in.size()], 0xEE);

        ASSERT_TRUE(vemo::zlibInflate(stream.data(), stream.size(), out.data(), &length, out.size()));
        EXPECT_EQ(length, in.size());

        // One byte short: false with the true length, nothing past the capacity.
        std::fill(out.begin(), out.end(), 0xEE);
        EXPECT_FALSE(
            vemo::zlibInflate(stream.data(), stream.size(), out.data(), &length, in.size() - 1));
        EXPECT_EQ(length, in.size());
        EXPECT_EQ(out[in.size() - 1], 0xEE);

        // Trailing bytes after the stream are ignored.
        Bytes padded = stream;
        padded.insert(padded.end(), {1, 2, 3});
        ASSERT_TRUE(vemo::zlibInflate(padded.data(), padded.size(), out.data(), &length, out.size()));
        EXPECT_EQ(length, in.size());
    }

    // The stream of no bytes inflates to nothing even with no capacity.
    const uint8_t emptyStream[] = {0x78, 0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};
    size_t length = 99;
    EXPECT_TRUE(vemo::zlibInflate(emptyStream, sizeof(emptyStream), nullptr, &length, 0));
    EXPECT_EQ(length, 0u);
}

TEST(ZlibInflate, BadStreamsGiveAnEmptyResult)
{
    const Bytes in = textBytes(20000);
    const Bytes stream = deflate(in);
    Bytes badCheck = stream;
    badCheck.back() ^= 0x55;
    Bytes badBody = stream;
    badBody[stream.size() / 2] ^= 0xFF;
    const Bytes dictionary = {0x78, 0xBB, 0x00, 0x00, 0x00, 0x01, 0x03, 0x00};

    const Bytes cases[] = {
        Bytes(),
        randomBytes(1000, 5),
        Bytes(stream.begin(), stream.begin() + 2),
        Bytes(stream.begin(), stream.begin() + long(stream.size() / 2)),
        Bytes(stream.begin(), stream.end() - 1),
        badCheck,
        badBody,
        dictionary,
        Bytes(stream.size(), 0),
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        SCOPED_TRACE(i);
        Bytes out(in.size());
        size_t length = 99;
        EXPECT_TRUE(vemo::zlibInflate(cases[i].data(), cases[i].size(), out.data(), &length, out.size()));
        EXPECT_EQ(length, 0u);
    }
    size_t length = 99;
    EXPECT_TRUE(vemo::zlibInflate(nullptr, 100, nullptr, &length, 0));
    EXPECT_EQ(length, 0u);
}

// The one-step inflate of a stream of known size: only a stream that ends
// at exactly that size passes, and a failure leaves the thread's inflater
// fit for the next stream.
TEST(ZlibInflate, ExactTakesOnlyAStreamOfItsOwnSize)
{
    const Bytes in = textBytes(65536);
    const Bytes stream = deflate(in);
    Bytes padded = stream;
    padded.insert(padded.end(), {1, 2, 3});
    Bytes badCheck = stream;
    badCheck.back() ^= 0x55;
    const Bytes bomb = deflate(Bytes(size_t(64) << 20, 0));
    const struct {
        Bytes data;
        size_t size;
        bool ok;
    } cases[] = {
        {stream, in.size(), true},
        {padded, in.size(), true},
        {stream, in.size() - 1, false},
        {stream, in.size() + 1, false},
        {Bytes(stream.begin(), stream.end() - 1), in.size(), false},
        {badCheck, in.size(), false},
        {randomBytes(1000, 5), in.size(), false},
        {bomb, in.size(), false},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        SCOPED_TRACE(i);
        Bytes out(cases[i].size + 1, 0xEE);
        EXPECT_EQ(vemo::zlibInflateExact(cases[i].data.data(), cases[i].data.size(), out.data(),
                                         cases[i].size),
                  cases[i].ok);
        EXPECT_EQ(out.back(), 0xEE);
        if (cases[i].ok) {
            EXPECT_EQ(Bytes(out.begin(), out.end() - 1), in);
        }
        // Whatever came before, the same thread inflates the next one.
        Bytes again(in.size());
        ASSERT_TRUE(vemo::zlibInflateExact(stream.data(), stream.size(), again.data(), again.size()));
        EXPECT_EQ(again, in);
    }
    Bytes out(16);
    EXPECT_FALSE(vemo::zlibInflateExact(nullptr, 10, out.data(), out.size()));
    EXPECT_FALSE(vemo::zlibInflateExact(stream.data(), 0, out.data(), out.size()));
}

TEST(ZlibInflate, BombIntoSmallCapacityIsBounded)
{
    // The helper's stream is a valid one.
    const Bytes small = zeroStream((size_t(3) << 20) + 5);
    Bytes back((size_t(3) << 20) + 5, 1);
    size_t backLength = 0;
    ASSERT_TRUE(vemo::zlibInflate(small.data(), small.size(), back.data(), &backLength, back.size()));
    ASSERT_EQ(backLength, back.size());
    ASSERT_EQ(back, Bytes(back.size(), 0));

    const size_t zeros = size_t(64) << 20;
    const Bytes bomb = zeroStream(zeros);
    ASSERT_LT(bomb.size(), 100000u);

    Bytes out(1024 + 64, 0xEE);
    size_t length = 0;
    EXPECT_FALSE(vemo::zlibInflate(bomb.data(), bomb.size(), out.data(), &length, 1024));
    EXPECT_EQ(length, zeros);
    EXPECT_EQ(out[1023], 0);
    EXPECT_EQ(out[1024], 0xEE);
}

TEST(ZlibInflate, CountingStopsAtTheLimit)
{
    const size_t zeros = vemo::kInflateCountLimit + (size_t(16) << 20);
    const Bytes bomb = zeroStream(zeros);
    uint8_t out[16];
    size_t length = 0;
    EXPECT_FALSE(vemo::zlibInflate(bomb.data(), bomb.size(), out, &length, sizeof(out)));
    EXPECT_GT(length, vemo::kInflateCountLimit);
    EXPECT_LT(length, zeros);
}

TEST(ZlibInflateAppend, AppendsBehindTheContent)
{
    const Bytes in = textBytes(200000);
    const Bytes stream = deflate(in);
    vemo::CByteArray out;
    out.appendString("head");
    ASSERT_TRUE(vemo::zlibInflateAppend(stream.data(), stream.size(), out));
    ASSERT_EQ(out.size(), in.size() + 4);
    EXPECT_EQ(Bytes(out.data() + 4, out.data() + out.size()), in);
    EXPECT_EQ(out.data()[out.size()], 0);
}

TEST(ZlibInflateAppend, FailuresLeaveTheArrayAsItWas)
{
    const Bytes stream = deflate(textBytes(100000));
    const Bytes truncated(stream.begin(), stream.end() - 10);
    const Bytes garbage = randomBytes(500, 6);
    const Bytes emptyResult = deflate(Bytes{'x'});
    const Bytes bomb = zeroStream(vemo::kInflateAppendLimit + 1);

    for (const Bytes* bad : {&truncated, &garbage, &bomb}) {
        vemo::CByteArray out;
        out.appendString("keep");
        EXPECT_FALSE(vemo::zlibInflateAppend(bad->data(), bad->size(), out));
        EXPECT_STREQ(out.c_str(), "keep");
        EXPECT_EQ(out.size(), 4u);
    }

    // A stream that inflates to nothing counts as a failure too.
    const uint8_t emptyStream[] = {0x78, 0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};
    vemo::CByteArray out;
    EXPECT_FALSE(vemo::zlibInflateAppend(emptyStream, sizeof(emptyStream), out));
    EXPECT_EQ(out.size(), 0u);
    EXPECT_TRUE(vemo::zlibInflateAppend(emptyResult.data(), emptyResult.size(), out));
    EXPECT_STREQ(out.c_str(), "x");

    // Exactly at the limit is still accepted.
    const Bytes atLimit = zeroStream(vemo::kInflateAppendLimit);
    vemo::CByteArray big;
    EXPECT_TRUE(vemo::zlibInflateAppend(atLimit.data(), atLimit.size(), big));
    EXPECT_EQ(big.size(), vemo::kInflateAppendLimit);
}

} // namespace
