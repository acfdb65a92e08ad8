#include "core/zlib_codec.h"

#include "core/byte_array.h"
#include "core/parallel_for.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <random>
#include <string>
#include <thread>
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

// The writer's streams are standard zlib: zlib's own uncompress and
// qUncompress read them, whether they went straight into the output or
// through the block that learns their length.
TEST(ZlibDeflate, StreamsAreStandardZlibWhateverTheRoom)
{
    const Bytes inputs[] = {Bytes(), Bytes{'a'}, Bytes(1000, 0), textBytes(70000),
                            randomBytes(100000, 1), randomBytes(3, 2)};
    for (const Bytes& in : inputs) {
        SCOPED_TRACE(in.size());
        Bytes big(vemo::zlibDeflateBound(in.size()), 0xEE);
        size_t length = 12345;
        ASSERT_TRUE(vemo::zlibDeflate(in.data(), in.size(), big.data(), &length, big.size()));
        const Bytes stream(big.begin(), big.begin() + long(length));
        if (in.empty()) {
            EXPECT_EQ(length, 0u);
            continue;
        }
        Bytes back(in.size() + 1);
        uLongf backLength = uLongf(back.size());
        ASSERT_EQ(uncompress(back.data(), &backLength, stream.data(), uLong(stream.size())), Z_OK);
        ASSERT_EQ(backLength, in.size());
        EXPECT_TRUE(std::equal(in.begin(), in.end(), back.begin()));

        QByteArray prefixed(4, 0);
        for (int k = 0; k < 4; ++k)
            prefixed[k] = char(uint8_t(in.size() >> (24 - 8 * k)));
        prefixed.append(reinterpret_cast<const char*>(stream.data()), int(stream.size()));
        const QByteArray q = qUncompress(prefixed);
        EXPECT_EQ(Bytes(q.begin(), q.end()), in);

        // Exactly the stream's size: the same bytes, nothing past them.
        Bytes exact(stream.size() + 1, 0xEE);
        length = 12345;
        ASSERT_TRUE(vemo::zlibDeflate(in.data(), in.size(), exact.data(), &length, stream.size()));
        ASSERT_EQ(length, stream.size());
        EXPECT_EQ(Bytes(exact.begin(), exact.end() - 1), stream);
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

// A large buffer deflated in pieces is still one standard zlib stream:
// zlib and the exact inflate read it back, across pieces of stored blocks
// (noise), of one tiny block (zeros), and a last piece of one byte; it is
// as small as the one call's, and the same bytes with the threads off.
TEST(ZlibDeflate, PiecesJoinIntoOneStandardStream)
{
    const size_t piece = vemo::kDeflatePieceSize;
    Bytes mixed = textBytes(piece);
    const Bytes noise = randomBytes(piece, 5);
    mixed.insert(mixed.end(), noise.begin(), noise.end());
    mixed.insert(mixed.end(), piece, 0);
    const Bytes text = textBytes(piece / 2 + 17);
    mixed.insert(mixed.end(), text.begin(), text.end());
    const Bytes inputs[] = {Bytes(2 * piece, 0), randomBytes(2 * piece + 1, 6), mixed};
    for (const Bytes& in : inputs) {
        SCOPED_TRACE(in.size());
        const size_t bound = vemo::zlibDeflateInPiecesBound(in.size());
        ASSERT_GE(bound, vemo::zlibDeflateBound(in.size()));
        Bytes out(bound);
        size_t length = 0;
        ASSERT_TRUE(vemo::zlibDeflateInPieces(in.data(), in.size(), out.data(), &length, bound));
        out.resize(length);

        Bytes back(in.size() + 1);
        uLongf backLength = uLongf(back.size());
        ASSERT_EQ(uncompress(back.data(), &backLength, out.data(), uLong(out.size())), Z_OK);
        ASSERT_EQ(backLength, in.size());
        EXPECT_TRUE(std::equal(in.begin(), in.end(), back.begin()));
        std::fill(back.begin(), back.end(), 0xEE);
        EXPECT_TRUE(vemo::zlibInflateExact(out.data(), out.size(), back.data(), in.size()));
        EXPECT_TRUE(std::equal(in.begin(), in.end(), back.begin()));

        EXPECT_LE(double(length), double(deflate(in).size()) * 1.01 + 64);

        vemo::setMultiThreadEnabled(false);
        Bytes serial(bound);
        size_t serialLength = 0;
        EXPECT_TRUE(
            vemo::zlibDeflateInPieces(in.data(), in.size(), serial.data(), &serialLength, bound));
        vemo::setMultiThreadEnabled(true);
        serial.resize(serialLength);
        EXPECT_EQ(serial, out);
    }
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

// ---- The whole-stream decoder

Bytes pack(const Bytes& data, int level, int strategy, bool flushHalfway = false)
{
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, level, Z_DEFLATED, 15, 8, strategy), Z_OK);
    Bytes out(compressBound(uLong(data.size())) + 64);
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    const size_t half = flushHalfway ? data.size() / 2 : data.size();
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = uInt(half);
    if (flushHalfway) {
        EXPECT_EQ(deflate(&zs, Z_FULL_FLUSH), Z_OK);
        zs.avail_in = uInt(data.size() - half);
    }
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(out.size() - zs.avail_out);
    deflateEnd(&zs);
    return out;
}

// Pixels as paint leaves them: smooth runs, rows like the row above, a
// little noise, and an alpha that is mostly opaque.
Bytes pixelBytes(int side, uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes b(size_t(side) * side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            uint8_t* p = &b[(size_t(y) * side + x) * 4];
            p[0] = uint8_t(x / 9 + y / 5);
            p[1] = uint8_t((x * y) >> 6) + uint8_t(rng() % 3);
            p[2] = uint8_t(x < side / 2 ? 40 : 200);
            p[3] = uint8_t(y > side / 3 ? 255 : x * 2);
        }
    return b;
}

// Bytes whose frequencies fall off steeply, so their codes grow to the
// longest lengths a block allows.
Bytes skewedBytes(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::geometric_distribution<int> g(0.45);
    Bytes b(n);
    for (uint8_t& v : b)
        v = uint8_t(std::min(g(rng), 255));
    return b;
}

Bytes periodBytes(size_t n, size_t period)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(i % period * 37 + 1);
    return b;
}

// Decodes into a buffer with a guard after it: the guard must survive.
bool decodeGuarded(const Bytes& stream, size_t size, Bytes* result = nullptr)
{
    Bytes out(size + 40, 0xA5);
    const bool ok = vemo::zlibInflateExact(stream.data(), stream.size(), out.data(), size);
    for (size_t i = size; i < out.size(); ++i)
        if (out[i] != 0xA5) {
            ADD_FAILURE() << "wrote past its output at " << i - size;
            break;
        }
    out.resize(size);
    if (result)
        *result = out;
    return ok;
}

// Zlib's refusal of a stream, or null when it takes it.
const char* zlibRefusal(const Bytes& stream)
{
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return "no inflater";
    Bytes out(size_t(1) << 16);
    zs.next_in = const_cast<Bytef*>(stream.data());
    zs.avail_in = uInt(stream.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = out.data();
        zs.avail_out = uInt(out.size());
        rc = inflate(&zs, Z_NO_FLUSH);
    }
    static thread_local std::string message;
    message = rc == Z_STREAM_END ? std::string() : (zs.msg ? zs.msg : "cut short");
    inflateEnd(&zs);
    return message.empty() ? nullptr : message.c_str();
}

// What zlib makes of the stream at exactly this size.
bool zlibDecodes(const Bytes& stream, size_t size, Bytes* result)
{
    Bytes out(size + 1);
    uLongf length = uLongf(out.size());
    const bool ok = uncompress(out.data(), &length, stream.data(), uLong(stream.size())) == Z_OK
                    && length == size;
    out.resize(size);
    *result = out;
    return ok;
}

struct TSample {
    const char* name;
    Bytes data;
};

std::vector<TSample> samples()
{
    return {
        {"empty", {}},
        {"one byte", {42}},
        {"pixels", pixelBytes(128, 1)},
        {"zeros", Bytes(65536, 0)},
        {"skewed", skewedBytes(70000, 2)},
        {"random, over one stored block", randomBytes(70000, 3)},
        {"period 3", periodBytes(5000, 3)},
        {"period 7", periodBytes(5000, 7)},
        {"period 9", periodBytes(5000, 9)},
        {"period 300", periodBytes(40000, 300)},
    };
}

TEST(ZlibInflate, ExactDecodesWhatEveryLevelAndStrategyWrites)
{
    const struct {
        int level;
        int strategy;
        bool flush;
    } ways[] = {
        {0, Z_DEFAULT_STRATEGY, false}, {1, Z_DEFAULT_STRATEGY, false}, {6, Z_DEFAULT_STRATEGY, false},
        {9, Z_DEFAULT_STRATEGY, false}, {6, Z_HUFFMAN_ONLY, false},     {6, Z_RLE, false},
        {6, Z_FIXED, false},            {6, Z_FILTERED, false},         {6, Z_DEFAULT_STRATEGY, true},
    };
    for (const TSample& sample : samples())
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(sample.name) + ", level " + std::to_string(way.level) + ", strategy "
                         + std::to_string(way.strategy) + (way.flush ? ", flushed" : ""));
            const Bytes stream = pack(sample.data, way.level, way.strategy, way.flush);
            Bytes back;
            ASSERT_TRUE(decodeGuarded(stream, sample.data.size(), &back));
            EXPECT_EQ(back, sample.data);
            // One byte more or less than the stream holds is refused.
            EXPECT_FALSE(decodeGuarded(stream, sample.data.size() + 1));
            if (!sample.data.empty()) {
                EXPECT_FALSE(decodeGuarded(stream, sample.data.size() - 1));
            }
        }
}

// Damaged streams: cut anywhere, a bit turned anywhere, a header or check
// changed. The inflate never writes past its output, and whatever it
// accepts zlib accepts with the same bytes, but for the two leniencies of
// libdeflate's: it reads distance symbols 30 and 31 as 29 and takes up to
// 288 literal and 32 distance codes, where zlib stops. A stream it takes
// that way still ends with its own Adler-32 over the bytes it gave.
TEST(ZlibInflate, ExactAcceptsNoDamagedStreamThatZlibRefuses)
{
    std::mt19937 rng(11);
    int accepted = 0;
    int refused = 0;
    const auto check = [&](const Bytes& stream, size_t size) {
        Bytes ours;
        Bytes theirs;
        const bool ok = decodeGuarded(stream, size, &ours);
        if (ok) {
            ++accepted;
            if (zlibDecodes(stream, size, &theirs)) {
                ASSERT_EQ(ours, theirs);
                return;
            }
            const char* refusal = zlibRefusal(stream);
            ASSERT_TRUE(refusal && (std::strcmp(refusal, "invalid distance code") == 0
                                    || std::strcmp(refusal, "too many length or distance symbols") == 0))
                << (refusal ? refusal : "zlib took it at another size");
            uLong sum = adler32(1, ours.data(), uInt(ours.size()));
            for (int k = 1; k <= 4; ++k, sum >>= 8)
                ASSERT_EQ(stream[stream.size() - size_t(k)], uint8_t(sum));
        } else {
            ++refused;
        }
    };
    const std::vector<TSample> all = samples();
    for (const TSample& sample : all) {
        SCOPED_TRACE(sample.name);
        for (int level : {1, 6}) {
            const Bytes stream = pack(sample.data, level, Z_DEFAULT_STRATEGY);
            const size_t size = sample.data.size();
            Bytes trailed = stream;
            trailed.insert(trailed.end(), {7, 7, 7, 7, 7});
            check(trailed, size);
            for (size_t cut = 0; cut < stream.size(); cut += 1 + stream.size() / 97)
                check(Bytes(stream.begin(), stream.begin() + long(cut)), size);
            for (int i = 0; i < 300; ++i) {
                Bytes bent = stream;
                bent[rng() % bent.size()] ^= uint8_t(1u << (rng() % 8));
                check(bent, size);
            }
            for (int i = 0; i < 40; ++i) {
                Bytes garbage = stream;
                const size_t from = rng() % garbage.size();
                for (size_t k = from; k < std::min(garbage.size(), from + 16); ++k)
                    garbage[k] = uint8_t(rng());
                check(garbage, size);
            }
        }
    }
    // Plain garbage, and the header's refusals.
    for (int i = 0; i < 200; ++i)
        check(randomBytes(64 + rng() % 2000, uint32_t(i)), 65536);
    const Bytes good = pack(pixelBytes(64, 5), 6, Z_DEFAULT_STRATEGY);
    for (const auto& bend : {std::make_pair(0, 0x0F), std::make_pair(0, 0x80), std::make_pair(1, 0x20),
                             std::make_pair(1, 0x01)}) {
        Bytes bent = good;
        bent[size_t(bend.first)] ^= uint8_t(bend.second);
        EXPECT_FALSE(decodeGuarded(bent, 64 * 64 * 4));
    }
    EXPECT_GT(refused, 0);
    EXPECT_GE(accepted, int(all.size()) * 2); // the streams with bytes after them
}

// Every worker of an open and a save packs and unpacks tiles at once, each on
// the codec its thread keeps: on many threads the results are each thread's
// own bytes, and a refused stream on one thread leaves the others' codecs
// working.
TEST(ZlibInflate, SeveralThreadsPackAndUnpackAtOnce)
{
    const int threads = 8;
    std::atomic<int> failures{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([t, &failures] {
            for (int round = 0; round < 20; ++round) {
                const Bytes tile = pixelBytes(64, uint32_t(t * 100 + round));
                const Bytes stream = deflate(tile);
                Bytes out(tile.size());
                if (!vemo::zlibInflateExact(stream.data(), stream.size(), out.data(), out.size()) || out != tile)
                    ++failures;
                const Bytes cut(stream.begin(), stream.end() - 3);
                if (vemo::zlibInflateExact(cut.data(), cut.size(), out.data(), out.size()))
                    ++failures;
            }
        });
    for (std::thread& w : workers)
        w.join();
    EXPECT_EQ(failures.load(), 0);
}

} // namespace
