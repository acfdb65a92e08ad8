/*
 * Tests the PackBits encoder and decoder for PSD rows, with fixed byte examples and with random
 * rows from fixed seeds. Random rows are packed and decoded back, and the encoder's output is also
 * compared with packPlainly, a slow byte-by-byte model that defines which packets are expected.
 * The later tests read through CPsdInput and check the position it is left at, because in a PSD
 * the next data begins right there. Truncated or contradictory input has to end in a false result,
 * never in an overrun or an endless loop.
 */
#include "formats/psd/psd_packbits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace vemo;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes packRow(const Bytes& row)
{
    Bytes out;
    EXPECT_TRUE(psdPackBits(row.data(), int(row.size()), out));
    return out;
}

TEST(PsdPackBits, ConstantRunsComeInChunksOf120)
{
    // A run header is 1 minus the count as a signed byte: 120 gives -119, which is 0x89, and 60
    // gives -59, which is 0xC5. So 300 becomes 120 + 120 + 60. The one byte left over from 121
    // becomes a literal with header 0, and a count of zero stores nothing.
    const uint8_t v = 0x5A;
    struct Case {
        int count;
        Bytes packed;
    } cases[] = {
        {300, {0x89, v, 0x89, v, 0xC5, v}},
        {121, {0x89, v, 0x00, v}},
        {120, {0x89, v}},
        {1, {0x00, v}},
        {0, {}},
    };
    for (const Case& c : cases) {
        Bytes out;
        EXPECT_TRUE(psdPackRun(c.count, v, out));
        EXPECT_EQ(out, c.packed) << c.count;
    }
}

TEST(PsdPackBits, RowsPackAsTheEncoderRulesSay)
{
    // A literal takes at most 125 bytes, with header 124 or 0x7C, so the last of the 126 bytes
    // needs a packet of its own.
    Bytes distinct126(126);
    for (int i = 0; i < 126; ++i)
        distinct126[size_t(i)] = uint8_t(i);
    Bytes expected126(128);
    expected126[0] = 0x7C;
    for (int i = 0; i < 125; ++i)
        expected126[size_t(i) + 1] = uint8_t(i);
    expected126[126] = 0x00;
    expected126[127] = 125;

    // Rows are cut at 125 here, unlike the chunks of 120 from psdPackRun: 130 equal bytes give 125
    // with header -124 (0x84) and 5 with header -4 (0xFC).
    struct Case {
        const char* what;
        Bytes row;
        Bytes packed;
    } cases[] = {
        // The literal ends before the second 02, which starts the next literal.
        {"pair inside a literal", {1, 2, 2, 3}, {0x01, 1, 2, 0x01, 2, 3}},
        {"126 distinct bytes", distinct126, expected126},
        {"130 equal bytes", Bytes(130, 7), {0x84, 7, 0xFC, 7}},
        {"a run then a lone byte", {4, 4, 4, 9}, {0xFE, 4, 0x00, 9}},
        {"one byte", {8}, {0x00, 8}},
        {"empty row", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(packRow(c.row), c.packed) << c.what;
}

TEST(PsdPackBits, PackedRowsDecodeToThemselves)
{
    std::mt19937 rng(12345);
    for (int trial = 0; trial < 200; ++trial) {
        const int n = int(rng() % 700) + 1;
        Bytes row(static_cast<size_t>(n));
        // Short alphabets give runs of every length next to literals.
        const unsigned alphabet = 1 + rng() % 4;
        for (uint8_t& b : row)
            b = uint8_t(rng() % alphabet * 60);
        const Bytes packed = packRow(row);
        for (size_t i = 0; i < packed.size();) {
            // The header is read as signed: h from 0 up means h + 1 literal bytes, a negative h
            // one byte repeated 1 - h times. The value -128 is a no-op that the encoder must not
            // produce.
            const int h = int8_t(packed[i]);
            ASSERT_NE(h, -128);
            ASSERT_LE(h >= 0 ? h + 1 : 1 - h, 125) << "no packet over 125 bytes";
            // A literal takes its header plus h + 1 bytes, a run two bytes in all.
            i += h >= 0 ? size_t(h) + 2 : 2;
        }
        Bytes back(static_cast<size_t>(n));
        ASSERT_TRUE(psdDecodeRow(packed.data(), packed.size(), back.data(), n));
        ASSERT_EQ(back, row);
    }
}

// The encoder's rules byte by byte, as plainly as they can be written: the
// fast encoder must give exactly these packets.
Bytes packPlainly(const Bytes& row)
{
    Bytes out;
    const int length = int(row.size());
    for (int q = 0; q < length;) {
        const int limit = std::min(125, length - q);
        // The last byte is handled first, because the next test reads the byte after q. In the
        // other branches at least two bytes are left, so starting k at 2 stays within the limit.
        if (q == length - 1) {
            out.insert(out.end(), {0, row[size_t(q)]});
            ++q;
        } else if (row[size_t(q)] == row[size_t(q) + 1]) {
            int k = 2;
            while (k < limit && row[size_t(q + k)] == row[size_t(q)])
                ++k;
            out.insert(out.end(), {uint8_t(1 - k), row[size_t(q)]});
            q += k;
        } else {
            int k = 2;
            // The literal stops in front of a byte equal to the one before it, and the first of
            // the pair stays in the literal. For 1 2 2 2 this gives the literal 1 2 and then a run
            // of two.
            while (k < limit && row[size_t(q + k)] != row[size_t(q + k - 1)])
                ++k;
            out.push_back(uint8_t(k - 1));
            out.insert(out.end(), row.begin() + q, row.begin() + q + k);
            q += k;
        }
    }
    return out;
}

TEST(PsdPackBits, FastEncoderGivesThePlainPacketsWithinItsBound)
{
    // Stretches of runs and literals of every length, across the 16-byte
    // copies, the 64-bit words of the encoder's maps and the 125-byte cap;
    // a few rows longer than any canvas take the byte loop.
    std::mt19937 rng(777);
    std::vector<Bytes> rows;
    for (int trial = 0; trial < 3000; ++trial) {
        // Every fiftieth row has 33000 bytes or more, to get past the length up to which the fast
        // path is used.
        const int n = trial % 50 == 0 ? 33000 + int(rng() % 200) : int(rng() % 1500) + 1;
        const unsigned alphabet = 1 + rng() % 4;
        const unsigned stretch = trial % 3 == 0 ? 4 : trial % 3 == 1 ? 140 : 300;
        Bytes row(static_cast<size_t>(n));
        for (int i = 0; i < n;) {
            const bool run = rng() % 2;
            // With an alphabet of 1 every value is 0 and the whole row is one run. Larger ones
            // give up to four values, so the mixed stretches contain chance pairs as well.
            const uint8_t v = uint8_t(rng() % alphabet * 60);
            for (int k = int(rng() % stretch) + 1; k > 0 && i < n; --k, ++i)
                row[size_t(i)] = run ? v : uint8_t(rng() % alphabet * 60);
        }
        rows.push_back(std::move(row));
    }
    // The worst expansion: literals of two bytes cut by pairs (1 2 2 3 3 ...).
    for (int n : {1, 2, 3, 15, 16, 17, 63, 64, 65, 127, 128, 1000}) {
        // The values run 0 1 1 2 2 3 3, so each literal ends after two bytes and takes three: 1000
        // bytes become 1500.
        Bytes row(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            row[size_t(i)] = uint8_t((i + 1) / 2);
        rows.push_back(std::move(row));
    }
    constexpr uint8_t kGuard = 0xEE;
    for (const Bytes& row : rows) {
        const int n = int(row.size());
        const size_t bound = psdPackBitsBound(n);
        // The 32 guard bytes lie after the bound, not after the stored bytes. The encoder may
        // overwrite anything up to the bound, even past what it reports as stored, but nothing
        // beyond.
        Bytes out(bound + 32, kGuard);
        const size_t stored = psdPackBitsTo(row.data(), n, out.data());
        const Bytes expected = packPlainly(row);
        ASSERT_EQ(Bytes(out.begin(), out.begin() + long(stored)), expected) << "row of " << n;
        ASSERT_EQ(Bytes(out.begin() + long(bound), out.end()), Bytes(32, kGuard))
            << "nothing stored past the bound, row of " << n;
    }
}

TEST(PsdPackBits, RowDecodingRefusesEveryOverrun)
{
    // The buffer holds exactly four bytes, the largest width used. In the cases, 0xFB is a run of
    // 6 and 0xFD a run of 4. A no-op may follow a full row, but any other header left over makes
    // the row fail.
    uint8_t out[4] = {};
    struct Case {
        const char* what;
        Bytes packed;
        int width;
        bool ok;
    } cases[] = {
        {"exact", {0x01, 1, 2, 0xFF, 3}, 4, true},
        {"no-op headers are allowed", {0x80, 0x03, 1, 2, 3, 4, 0x80}, 4, true},
        {"literal past the row", {0x04, 1, 2, 3, 4, 5}, 4, false},
        {"run past the row", {0xFB, 9}, 4, false},
        {"short row", {0x01, 1, 2}, 4, false},
        {"literal past the data", {0x03, 1, 2}, 4, false},
        {"run without its byte", {0xFD}, 4, false},
        {"bytes left after the row is full", {0xFD, 1, 0x00}, 4, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(psdDecodeRow(c.packed.data(), c.packed.size(), out, c.width), c.ok) << c.what;
}

TEST(PsdPackBits, ChannelRowsFollowTheirTableEntries)
{
    // Two rows of 3: "1 2 3" as a literal, "7 7 7" as a run.
    const Bytes data = {0x02, 1, 2, 3, 0xFE, 7};
    CPsdInput in;
    in.openMemory(data.data(), data.size());
    // The table gives the packed size of each row: 4 bytes for the literal, 2 for the run.
    std::vector<uint16_t> table = {4, 2};
    std::vector<Bytes> rows;
    ASSERT_TRUE(psdDecodeRows(in, 3, 2, table, 0, [&](int r, const uint8_t* b) {
        EXPECT_EQ(r, int(rows.size()));
        rows.emplace_back(b, b + 3);
    }));
    EXPECT_EQ(rows, (std::vector<Bytes>{{1, 2, 3}, {7, 7, 7}}));
    EXPECT_EQ(in.position(), 6);

    // A table entry that takes a byte of the next row fails that row; one
    // past the data fails at the end of the input.
    for (std::vector<uint16_t> bad : {std::vector<uint16_t>{5, 1}, std::vector<uint16_t>{4, 3},
                                      std::vector<uint16_t>{4}}) {
        // With 5 and 1, the first row is full after 4 bytes and has one left over. With 4 and 3,
        // the second row asks for 3 bytes where 2 remain. The last table has no entry for the
        // second row.
        CPsdInput again;
        again.openMemory(data.data(), data.size());
        EXPECT_FALSE(psdDecodeRows(again, 3, 2, bad, 0, nullptr));
    }
    // The second channel's rows start at channel index x height.
    CPsdInput second;
    second.openMemory(data.data() + 4, 2);
    // For channel 1 and height 2 the entries used are 2 and 3. The first of these rows has its two
    // bytes, the second has none and cannot be filled.
    std::vector<uint16_t> both = {4, 4, 2, 0};
    ASSERT_FALSE(psdDecodeRows(second, 3, 2, both, 1, nullptr)) << "row 2 has no bytes";
}

TEST(PsdPackBits, TruncatedInputEndsTheDecodeInsteadOfLooping)
{
    // A stale -128 header at the end of the data must not store nothing
    // forever.
    const Bytes data = {0x80};
    CPsdInput in;
    in.openMemory(data.data(), data.size());
    uint8_t out[16];
    // The no-op uses up the only byte without output, so the next header read meets the end of the
    // data and must end the loop.
    EXPECT_FALSE(psdUnpackBits(in, out, 16));
    CPsdInput skip;
    skip.openMemory(data.data(), data.size());
    EXPECT_FALSE(psdSkipPackBits(skip, 16));
}

TEST(PsdPackBits, WholePlaneUnpackingStopsExactlyAtTheCount)
{
    // A run of four, a literal of two and a literal of one give 7 bytes of output.
    const Bytes data = {0xFD, 5, 0x01, 6, 7, 0x00, 8};
    CPsdInput in;
    in.openMemory(data.data(), data.size());
    uint8_t out[7] = {};
    ASSERT_TRUE(psdUnpackBits(in, out, 7));
    EXPECT_EQ(Bytes(out, out + 7), (Bytes{5, 5, 5, 5, 6, 7, 8}));

    CPsdInput over;
    over.openMemory(data.data(), data.size());
    // Four bytes come from the run, and the literal of two would make 6 where 5 are wanted. The
    // packet is refused, not cut.
    EXPECT_FALSE(psdUnpackBits(over, out, 5)) << "the literal would pass the count";

    CPsdInput skip;
    skip.openMemory(data.data(), data.size());
    ASSERT_TRUE(psdSkipPackBits(skip, 7));
    // The position counts packed bytes, 2 + 3 + 2, which here equals the number of unpacked ones.
    EXPECT_EQ(skip.position(), 7);
}

TEST(PsdPackBits, MergedPlanesAreSkippedByTheirCounts)
{
    // Two channels of two rows, packed: the table, then 1 + 2 + 3 + 4 bytes.
    Bytes data = {0, 1, 0, 2, 0, 3, 0, 4};
    data.resize(data.size() + 10, 0xAA);
    data.push_back(0x42); // what follows the image
    CPsdInput in;
    in.openMemory(data.data(), data.size());
    // The 0xAA filler is no valid packing of these rows, so success shows that the rows are passed
    // over by their counts and not decoded. The 8 table bytes and 1 + 2 + 3 + 4 leave the position
    // just before the last byte.
    ASSERT_TRUE(psdSkipChannelData(in, 1, 2, 5, 2, 8));
    EXPECT_EQ(in.position(), int64_t(data.size()) - 1);

    CPsdInput raw;
    raw.openMemory(data.data(), data.size());
    // 9 pixels of one bit round up to 2 bytes, and two rows make 4. Raw data has no count table.
    ASSERT_TRUE(psdSkipChannelData(raw, 0, 1, 9, 2, 1)) << "1-bit rows of 2 bytes";
    EXPECT_EQ(raw.position(), 4);

    CPsdInput zip;
    zip.openMemory(data.data(), data.size());
    EXPECT_FALSE(psdSkipChannelData(zip, 2, 1, 1, 1, 8));

    CPsdInput shortData;
    // 12 bytes hold the whole table but only 4 of the 10 bytes it promises.
    shortData.openMemory(data.data(), 12);
    EXPECT_FALSE(psdSkipChannelData(shortData, 1, 2, 5, 2, 8));
}

TEST(PsdPackBits, ByteCountsBeyondTheInputFail)
{
    const Bytes data = {0, 5, 1, 0};
    CPsdInput in;
    in.openMemory(data.data(), data.size());
    std::vector<uint16_t> table;
    ASSERT_TRUE(psdReadByteCounts(in, table, 2));
    EXPECT_EQ(table, (std::vector<uint16_t>{5, 256}));
    CPsdInput again;
    again.openMemory(data.data(), data.size());
    // Three counts need 6 bytes and there are 4. The table still holds the earlier result, and the
    // failed read must empty it so that no old counts are used.
    EXPECT_FALSE(psdReadByteCounts(again, table, 3));
    EXPECT_TRUE(table.empty());
    EXPECT_TRUE(again.failed());
}

} // namespace
