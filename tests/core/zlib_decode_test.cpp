/*
 * Builds zlib streams with zlib itself from generated byte patterns and feeds them to
 * vemo::decodeZlibExact, which must return the same bytes and refuse a wrong output size. The
 * decoder is called through decodeGuarded, so a write past the output fails whichever test caused
 * it. The first test decodes intact streams written in different ways; the second damages streams
 * and, when the decoder accepts one, takes zlib's own result as the reference. Random data comes
 * from fixed seeds, so a run can be repeated.
 */
#include "core/zlib_decode.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace MARROWLARK_UNITY_ID {

using Bytes = std::vector<uint8_t>;

// Compresses data into one complete zlib stream. With flushHalfway the first half is flushed out
// before the rest is fed in, so the stream gets a block boundary in the middle and later matches
// cannot reach back across it.
Bytes pack(const Bytes& data, int level, int strategy, bool flushHalfway = false)
{
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, level, Z_DEFLATED, 15, 8, strategy), Z_OK);
    // Room for the whole stream at once, with spare bytes for the flush marker, because Z_FINISH
    // is called a single time and must reach Z_STREAM_END.
    Bytes out(compressBound(uLong(data.size())) + 64);
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    const size_t half = flushHalfway ? data.size() / 2 : data.size();
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = uInt(half);
    if (flushHalfway) {
        EXPECT_EQ(deflate(&zs, Z_FULL_FLUSH), Z_OK);
        // deflate has already moved next_in past the first half, so just the count is renewed. For
        // 5 bytes, 2 go in before the flush and 3 after.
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
            // For side 128 the product term peaks at 127 * 127 >> 6 = 252, so with noise of at
            // most 2 the sum still fits a byte.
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
    // Value 0 turns up about 45% of the time, 1 about 25%, 2 about 14%. The standard does not fix
    // this distribution's algorithm, so the bytes for a seed can differ between standard
    // libraries; compare round trips, not stored bytes.
    std::geometric_distribution<int> g(0.45);
    Bytes b(n);
    for (uint8_t& v : b)
        v = uint8_t(std::min(g(rng), 255));
    return b;
}

Bytes randomBytes(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (uint8_t& v : b)
        v = uint8_t(rng());
    return b;
}

// Repeats a run of period bytes: period 3 gives 1, 38, 75, 1, 38 and so on. As 37 is odd, the
// values within a run differ for periods up to 256. Short periods lead to matches longer than
// their distance, which must read bytes the same copy has just written.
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
    // The guard also keeps out.data() usable when size is 0.
    Bytes out(size + 40, 0xA5);
    const bool ok = vemo::decodeZlibExact(stream.data(), stream.size(), out.data(), size);
    for (size_t i = size; i < out.size(); ++i)
        if (out[i] != 0xA5) {
            ADD_FAILURE() << "wrote past its output at " << i - size;
            break;
        }
    // Drops the guard so the result can be compared directly with the expected bytes. It is handed
    // back even when decoding failed.
    out.resize(size);
    if (result)
        *result = out;
    return ok;
}

// What zlib makes of the stream at exactly this size.
bool zlibDecodes(const Bytes& stream, size_t size, Bytes* result)
{
    Bytes out(size + 1);
    // Goes in as the capacity and comes back as the number of bytes written. A stream one byte
    // longer than size still fits and returns Z_OK, so the comparison with size is what rejects
    // it, as it does a shorter one.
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

// Sizes above 65535 matter because a stored block cannot hold more, so at level 0 such a sample
// needs several blocks. Period 300 exceeds the longest match, 258, so a copy from that distance
// does not overlap itself.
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

TEST(ZlibDecode, DecodesWhatEveryLevelAndStrategyWrites)
{
    // Level 0 stores the bytes, Z_FIXED keeps to the fixed codes, Z_HUFFMAN_ONLY writes no matches
    // and Z_RLE writes matches at distance one.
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
            // For an empty sample, size() - 1 would wrap round to a huge size_t.
            if (!sample.data.empty()) {
                EXPECT_FALSE(decodeGuarded(stream, sample.data.size() - 1));
            }
        }
}

// Damaged streams: cut anywhere, a bit turned anywhere, a header or check
// changed. The decoder never writes past its output, and whatever it
// accepts zlib accepts with the same bytes.
TEST(ZlibDecode, AcceptsNoDamagedStreamThatZlibRefuses)
{
    std::mt19937 rng(11);
    int accepted = 0;
    int refused = 0;
    // The check runs one way: refusing a stream that zlib accepts is counted, not failed. An
    // ASSERT here leaves just the lambda, which must therefore return void, and the loops carry
    // on.
    const auto check = [&](const Bytes& stream, size_t size) {
        Bytes ours;
        Bytes theirs;
        const bool ok = decodeGuarded(stream, size, &ours);
        if (ok) {
            ++accepted;
            ASSERT_TRUE(zlibDecodes(stream, size, &theirs));
            ASSERT_EQ(ours, theirs);
        } else {
            ++refused;
        }
    };
    for (const TSample& sample : samples()) {
        SCOPED_TRACE(sample.name);
        for (int level : {1, 6}) {
            const Bytes stream = pack(sample.data, level, Z_DEFAULT_STRATEGY);
            const size_t size = sample.data.size();
            // Bytes after a complete stream do not spoil it. The lower bound on accepted at the
            // end counts on these.
            Bytes trailed = stream;
            trailed.insert(trailed.end(), {7, 7, 7, 7, 7});
            check(trailed, size);
            // Streams under 97 bytes are cut at every length; longer ones in even steps. 1000
            // bytes give a step of 11 and 91 cuts, starting with the empty stream.
            for (size_t cut = 0; cut < stream.size(); cut += 1 + stream.size() / 97)
                check(Bytes(stream.begin(), stream.begin() + long(cut)), size);
            for (int i = 0; i < 300; ++i) {
                Bytes bent = stream;
                // Flips a single bit. Even the empty sample packs to a few bytes, so the remainder
                // is never taken by zero.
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
    // The bends hit the method, the window size, the dictionary flag and the check bits. Each also
    // breaks the rule that the first two bytes, read as a big-endian number, divide by 31: 0x789C
    // is 30876 = 996 * 31, and flipping the last bit gives 30877.
    for (const auto& bend : {std::make_pair(0, 0x0F), std::make_pair(0, 0x80), std::make_pair(1, 0x20),
                             std::make_pair(1, 0x01)}) {
        Bytes bent = good;
        bent[size_t(bend.first)] ^= uint8_t(bend.second);
        EXPECT_FALSE(decodeGuarded(bent, 64 * 64 * 4));
    }
    EXPECT_GT(refused, 0);
    EXPECT_GE(accepted, int(samples().size()) * 2); // the streams with bytes after them
}

} // namespace MARROWLARK_UNITY_ID
