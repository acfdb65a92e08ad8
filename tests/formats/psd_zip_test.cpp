/*
 * Round-trips byte arrays through zlib and psdInflateRows in memory, checking the rows, the
 * success flag and where the input stops. inflateAll gathers the rows from the callback, so the
 * tests compare plain vectors.
 */
#include "formats/psd/psd_zip.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <vector>

using namespace vemo;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes deflate(const Bytes& raw)
{
    uLongf size = compressBound(uLong(raw.size()));
    Bytes out(size);
    // compress lowers size from the upper bound to the bytes it wrote, and the resize cuts off the
    // rest.
    EXPECT_EQ(compress(out.data(), &size, raw.data(), uLong(raw.size())), Z_OK);
    out.resize(size);
    return out;
}

std::vector<Bytes> inflateAll(const Bytes& data, int rowBytes, int rows, bool prediction,
                              bool toEnd, bool& ok, int64_t* end = nullptr)
{
    CPsdInput in;
    in.openMemory(data.data(), data.size());
    std::vector<Bytes> out;
    ok = psdInflateRows(in, int64_t(data.size()), rowBytes, rows, prediction, toEnd,
                        [&](int r, const uint8_t* b) {
                            EXPECT_EQ(r, int(out.size()));
                            out.emplace_back(b, b + rowBytes);
                        });
    if (end)
        *end = in.position();
    return out;
}

TEST(PsdZip, RowsComeOutOfTheStreamOneAtATime)
{
    Bytes raw(3 * 70000);
    // The pattern repeats every 251 bytes and 70000 is no multiple of 251, so the three rows
    // differ and a mixed-up row would show.
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = uint8_t(i * 7 % 251);
    bool ok = false;
    const std::vector<Bytes> rows = inflateAll(deflate(raw), 70000, 3, false, true, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2], Bytes(raw.begin() + 140000, raw.end()));
}

TEST(PsdZip, PredictionAddsEachByteToTheOneOnItsLeft)
{
    // Rows 10 12 15 and 200 199 0 as differences.
    const Bytes stored = {10, 2, 3, 200, 255, 57};
    bool ok = false;
    const std::vector<Bytes> rows = inflateAll(deflate(stored), 3, 2, true, true, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(rows, (std::vector<Bytes>{{10, 12, 15}, {200, 199, 0}}));
}

TEST(PsdZip, StreamsThatDoNotMatchTheRowsFail)
{
    const Bytes raw(40, 9);
    const Bytes z = deflate(raw);
    bool ok = true;
    inflateAll(z, 10, 5, false, false, ok);
    EXPECT_FALSE(ok) << "four rows where five belong";
    inflateAll(z, 10, 3, false, true, ok);
    EXPECT_FALSE(ok) << "a row more than the image has, to the stream's end";
    inflateAll(z, 10, 3, false, false, ok);
    EXPECT_TRUE(ok) << "the caller passes the rest by its length";
    // The last four bytes are the zlib checksum, so cutting six also takes compressed data, and
    // the read fails even without toEnd.
    inflateAll(Bytes(z.begin(), z.end() - 6), 10, 4, false, false, ok);
    EXPECT_FALSE(ok) << "truncated";
    Bytes damaged = z;
    // Byte 3 lies behind the two-byte zlib header, so the damage is in the compressed data.
    damaged[3] ^= 0xFF;
    inflateAll(damaged, 10, 4, false, true, ok);
    EXPECT_FALSE(ok) << "damaged";
    inflateAll(Bytes(100, 0xAB), 10, 4, false, true, ok);
    EXPECT_FALSE(ok) << "not a stream";
}

TEST(PsdZip, TheInputIsLeftRightBehindTheStream)
{
    Bytes data = deflate(Bytes(200, 1));
    const size_t streamBytes = data.size();
    // These bytes lie within the length passed on, so the end position has to come from the stream
    // itself.
    data.insert(data.end(), {0xDE, 0xAD});
    bool ok = false;
    int64_t end = 0;
    inflateAll(data, 20, 10, false, true, ok, &end);
    ASSERT_TRUE(ok);
    EXPECT_EQ(end, int64_t(streamBytes));
}

} // namespace
