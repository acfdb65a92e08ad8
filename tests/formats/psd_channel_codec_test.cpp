/*
 * Checks the PSD channel writers and the plane placers against hand-worked pixel values. Export
 * cases pass a writer lambda to writeAndDecode, which runs it on an in-memory buffer, reads the
 * bytes back through CPsdInput and collects the decoded rows; packetHeaders then looks at the
 * packed form itself. Import cases skip the streams and place short byte rows straight into tile
 * images. In packed data the byte-count table stands ahead of the rows, so the table has to be
 * read first.
 */
#include "formats/psd/psd_channel_codec.h"

#include "formats/psd/psd_input.h"
#include "formats/psd/psd_packbits.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>

#include <functional>
#include <vector>

using namespace vemo;

namespace {

using Bytes = std::vector<uint8_t>;

// Runs a channel writer into memory and decodes its rows back.
struct Written {
    QByteArray bytes;
    // What the writer returned. It must equal the number of bytes that reached the buffer.
    int64_t reported = 0;
    std::vector<Bytes> rows;
};

// Each call starts with an empty buffer, so the writer begins at offset 0 and the result holds its
// output and nothing else. The rows are copies, so they can be examined after the input object is
// gone.
Written writeAndDecode(bool compress, int width, int height,
                       const std::function<int64_t(CPsdOutput&)>& writer)
{
    Written w;
    QBuffer buffer(&w.bytes);
    EXPECT_TRUE(buffer.open(QIODevice::ReadWrite));
    CPsdOutput out(&buffer);
    w.reported = writer(out);
    EXPECT_FALSE(out.failed());
    buffer.close();
    EXPECT_EQ(w.reported, w.bytes.size());
    CPsdInput in;
    in.openMemory(reinterpret_cast<const uint8_t*>(w.bytes.constData()), size_t(w.bytes.size()));
    auto sink = [&](int, const uint8_t* b) { w.rows.emplace_back(b, b + width); };
    if (compress) {
        std::vector<uint16_t> table;
        EXPECT_TRUE(psdReadByteCounts(in, table, height));
        // Reading the table first moves the input to the first packet and gives the decoder the
        // packed length of each row. Raw data has no table, so the other branch starts at the
        // pixels.
        EXPECT_TRUE(psdDecodeRows(in, width, height, table, 0, sink));
    } else {
        EXPECT_TRUE(psdReadRawRows(in, width, height, sink));
    }
    // The decoder must stop exactly at the end. A byte left over would mean that the writer put
    // out more than the table and the rows account for.
    EXPECT_EQ(in.position(), int64_t(w.bytes.size()));
    return w;
}

// Packet headers of one packed channel, table skipped.
std::vector<int> packetHeaders(const QByteArray& bytes, int height)
{
    std::vector<int> headers;
    // The table takes two bytes per row. A header h of 0 or more is followed by h + 1 literal
    // bytes, so header 4 moves on by 6; a negative header is a run with one value byte and moves
    // on by 2.
    for (int i = height * 2; i < bytes.size();) {
        const int h = int8_t(bytes[i]);
        headers.push_back(h);
        i += h >= 0 ? h + 2 : 2;
    }
    return headers;
}

// Of the 100 x 20 rectangle at (120, 140), columns 80 and up and rows 10 and up lie outside the
// 200 x 150 image. The expected bytes come from getPixel at the same coordinates, inside and
// outside alike.
TEST(PsdChannelCodec, ColourChannelsRoundTripWithZerosOutsideTheImage)
{
    CImageTile32 image(200, 150);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            image.setPixel(x, y, uint32_t(x) << 24 | uint32_t(y) << 16 | uint32_t(x ^ y) << 8 | 0x11u);
    // The rectangle reaches past the right and bottom edges.
    const int x0 = 120, y0 = 140, w = 100, h = 20;
    for (bool compress : {true, false})
        for (int channel = 0; channel < 4; ++channel) {
            // The rectangle, the channel and the compression switch go to the writer;
            // writeAndDecode needs the same width, height and switch to read the data back, so
            // both sides must be changed together.
            const Written out = writeAndDecode(compress, w, h, [&](CPsdOutput& o) {
                return psdWriteChannel32(o, image, channel, compress, x0, y0, w, h);
            });
            ASSERT_EQ(out.rows.size(), size_t(h));
            // Channels 0, 1 and 2 are red, green and blue and 3 is alpha. Pixel (130, 145) is
            // 0x82911311, so channel 0 must give 0x91 and channel 3 must give 0x82.
            static const int kShift[4] = {16, 8, 0, 24};
            for (int r = 0; r < h; ++r)
                for (int c = 0; c < w; ++c) {
                    const uint32_t p = image.getPixel(x0 + c, y0 + r);
                    ASSERT_EQ(out.rows[size_t(r)][size_t(c)], uint8_t(p >> kShift[channel]))
                        << channel << " at " << c << "," << r;
                }
        }
}

TEST(PsdChannelCodec, MaskOfNothingHiddenIsWrittenAs255)
{
    // The mask has no pixel set, which means that nothing is hidden. The file has the opposite
    // sense, 255 for shown, so the rows must come back as 255 and not as 0.
    CImageTile16 mask(300, 40);
    const Written out = writeAndDecode(true, 300, 40, [&](CPsdOutput& o) {
        return psdWriteMaskChannel(o, mask, true, 0, 0, 300, 40);
    });
    for (const Bytes& row : out.rows)
        EXPECT_EQ(row, Bytes(300, 255));
    // A PackBits packet covers at most 128 bytes, so a row of 300 needs at least three. In a
    // uniform row they can all be runs, and a run has a negative header.
    for (int h : packetHeaders(out.bytes, 40))
        EXPECT_LT(h, 0) << "a literal where only runs belong";

    // A hidden pixel is 0, half-hidden 255 - 128.
    mask.setPixel(5, 3, 0xFFFF);
    mask.setPixel(6, 3, 0x8000);
    // Written raw and cropped to 10 x 5. The neighbour at column 7 was not set and must still be
    // 255, so the two changes stay in their own pixels.
    const Written two = writeAndDecode(false, 10, 5, [&](CPsdOutput& o) {
        return psdWriteMaskChannel(o, mask, false, 0, 0, 10, 5);
    });
    EXPECT_EQ(two.rows[3][5], 0);
    EXPECT_EQ(two.rows[3][6], 127);
    EXPECT_EQ(two.rows[3][7], 255);
}

// An 8-bit or 1-bit layer has one colour and a coverage value per pixel. Channels 0 to 2 repeat
// the colour's byte over the whole rectangle, even where coverage is 0, and channel 3 carries the
// coverage.
TEST(PsdChannelCodec, MonoLayersGiveConstantColourAndTheirCoverage)
{
    CImageTile8 grey(140, 3);
    // Column 130 lies past the first 128 pixels, so the value has to survive a row that does not
    // fit in a single packet.
    grey.setPixel(130, 1, 77);
    const uint32_t colour = 0xFF123456u;
    const Written red = writeAndDecode(true, 140, 3, [&](CPsdOutput& o) {
        return psdWriteChannel8(o, grey, colour, 0, true, 0, 0, 140, 3);
    });
    for (const Bytes& row : red.rows)
        EXPECT_EQ(row, Bytes(140, 0x12));
    const Written alpha = writeAndDecode(true, 140, 3, [&](CPsdOutput& o) {
        return psdWriteChannel8(o, grey, colour, 3, true, 0, 0, 140, 3);
    });
    EXPECT_EQ(alpha.rows[1][130], 77);
    EXPECT_EQ(alpha.rows[1][129], 0);

    // Uniform zero tiles give zero runs only.
    CImageTile8 empty(256, 2);
    const Written zeros = writeAndDecode(true, 256, 2, [&](CPsdOutput& o) {
        return psdWriteChannel8(o, empty, colour, 3, true, 0, 0, 256, 2);
    });
    for (int h : packetHeaders(zeros.bytes, 2))
        EXPECT_LT(h, 0) << "a literal where only runs belong";
    for (const Bytes& row : zeros.rows)
        EXPECT_EQ(row, Bytes(256, 0));

    CImageTile1 bits(20, 2);
    bits.setPixel(3, 0, 1);
    bits.setPixel(17, 1, 1);
    // The rectangle starts at x 2, so image column 3 becomes output column 1 and column 17 becomes
    // 15, the last one. A set bit is widened to 255.
    const Written cover = writeAndDecode(false, 16, 2, [&](CPsdOutput& o) {
        return psdWriteChannel1(o, bits, colour, 3, false, 2, 0, 16, 2);
    });
    EXPECT_EQ(cover.rows[0][1], 255);
    EXPECT_EQ(cover.rows[0][0], 0);
    EXPECT_EQ(cover.rows[1][15], 255);
    const Written blue = writeAndDecode(false, 16, 2, [&](CPsdOutput& o) {
        return psdWriteChannel1(o, bits, colour, 2, false, 2, 0, 16, 2);
    });
    EXPECT_EQ(blue.rows[0], Bytes(16, 0x56));
}

TEST(PsdChannelCodec, PlanesShareOneTableAheadOfTheirRows)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadWrite));
    CPsdOutput out(&buffer);
    // Two planes of two rows, 3 pixels wide. The callback fills a row with 10 * c + r, so each
    // row's value names its plane and row: 0 and 1, then 10 and 11.
    const int64_t n = psdWritePlanes(out, true, 3, 2, 2, [](int c, int r, uint8_t* b) {
        b[0] = b[1] = b[2] = uint8_t(10 * c + r);
        return false;
    });
    buffer.close();
    ASSERT_EQ(n, bytes.size());
    CPsdInput in;
    in.openMemory(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
    std::vector<uint16_t> table;
    // One table holds the counts of both planes, 2 x 2 = 4 entries, and must be read whole before
    // any row.
    ASSERT_TRUE(psdReadByteCounts(in, table, 4));
    std::vector<int> firsts;
    // The second plane's rows start where the first plane's end, so the planes are decoded in file
    // order from the same input, with c choosing the plane's part of the table.
    for (int c = 0; c < 2; ++c)
        ASSERT_TRUE(psdDecodeRows(in, 3, 2, table, c, [&](int, const uint8_t* b) { firsts.push_back(b[0]); }));
    EXPECT_EQ(firsts, (std::vector<int>{0, 1, 10, 11}));
}

TEST(PsdChannelCodec, PlacedRowsLandClippedOnTheCanvas)
{
    CImageTile32 image(10, 4);
    const Bytes row = {1, 2, 3, 4, 5};
    // A placed row is its bytes, their count and the position of its first pixel. Starting at x
    // -2, column 0 takes byte 2, which is 3, and column 2 takes byte 4, which is 5; column 3 gets
    // nothing.
    psdPlaceRgbPlane(image, {row.data(), 5, -2, 1}, 0);  // red, starting left of the image
    psdPlaceRgbPlane(image, {row.data(), 5, 8, 2}, -1);  // alpha, running off the right edge
    psdPlaceRgbPlane(image, {row.data(), 5, 0, 7}, 1);   // below the image: dropped
    psdPlaceRgbPlane(image, {row.data(), 5, 0, 0}, -2);  // not an RGB channel
    EXPECT_EQ(image.getPixel(0, 1), 0x00030000u);
    EXPECT_EQ(image.getPixel(2, 1), 0x00050000u);
    EXPECT_EQ(image.getPixel(3, 1), 0u);
    EXPECT_EQ(image.getPixel(9, 2), 0x02000000u);
    EXPECT_EQ(image.getPixel(0, 0), 0u);

    CImageTile32 grey(4, 1);
    psdPlaceGrayAlphaPlane(grey, {row.data(), 4, 0, 0}, 0);
    // The alpha row starts one byte later, so alpha differs from grey in each pixel: pixel 1 has
    // grey 2 and alpha 3.
    psdPlaceGrayAlphaPlane(grey, {row.data() + 1, 4, 0, 0}, -1);
    EXPECT_EQ(grey.getPixel(1, 0), 0x03020202u);
    // The plain grey form sets alpha to 255 as well: pixel 3 had alpha 5 from the row before and
    // ends as 0xFF040404.
    psdPlaceGrayPlane(grey, {row.data(), 4, 0, 0});
    EXPECT_EQ(grey.getPixel(3, 0), 0xFF040404u);

    uint8_t palette[768] = {};
    palette[2] = 0xAA;       // red of entry 2
    palette[256 + 2] = 0xBB; // green
    palette[512 + 2] = 0xCC; // blue
    CImageTile32 indexed(2, 1);
    // Entry 0 of the palette is black, so the second pixel shows that black comes out opaque and
    // not as an empty pixel.
    psdMakeOpaque(indexed, TRect(0, 0, 2, 1));
    const Bytes index = {2, 0};
    psdPlaceIndexedPlane(indexed, {index.data(), 2, 0, 0}, 0, palette);
    EXPECT_EQ(indexed.getPixel(0, 0), 0xFFAABBCCu);
    EXPECT_EQ(indexed.getPixel(1, 0), 0xFF000000u);

    CImageTile16 mask(3, 1);
    // Mask bytes are reversed and widened to 16 bits by 257, which maps 255 to 65535. The byte 128
    // gives (255 - 128) x 257 = 32639.
    const Bytes shown = {255, 0, 128};
    psdPlaceMaskPlane(mask, {shown.data(), 3, 0, 0});
    EXPECT_EQ(mask.getPixel(0, 0), 0);
    EXPECT_EQ(mask.getPixel(1, 0), 0xFFFF);
    EXPECT_EQ(mask.getPixel(2, 0), 127 * 257);
}

TEST(PsdChannelCodec, CmykByTheFixedFormula)
{
    // Stored bytes are 255 - ink: cyan in the alpha position, magenta green,
    // yellow blue, black red.
    auto stored = [](int c, int m, int y, int k) {
        return uint32_t(255 - c) << 24 | uint32_t(255 - k) << 16 | uint32_t(255 - m) << 8 | uint32_t(255 - y);
    };
    EXPECT_EQ(cmykPixelToRgb(stored(0, 0, 0, 0)), 0xFFFFFFu);
    EXPECT_EQ(cmykPixelToRgb(stored(0, 0, 0, 255)), 0x000000u);
    EXPECT_EQ(cmykPixelToRgb(stored(255, 0, 0, 0)), 0x00FFFFu);
    EXPECT_EQ(cmykPixelToRgb(stored(0, 255, 0, 0)), 0xFF00FFu);

    CImageTile32 image(3, 1);
    CImageTile8 alpha(3, 1);
    // In stored form 255 is no ink and 0 is full ink, so only the yellow plane, channel 2, puts
    // ink on the page. The alpha row is an ordinary coverage row.
    const Bytes none = {255, 255, 255}, full = {0, 0, 0}, a = {200, 10, 0};
    psdPlaceCmykPlane(image, &alpha, {none.data(), 3, 0, 0}, 0);
    psdPlaceCmykPlane(image, &alpha, {none.data(), 3, 0, 0}, 1);
    psdPlaceCmykPlane(image, &alpha, {full.data(), 3, 0, 0}, 2);
    psdPlaceCmykPlane(image, &alpha, {none.data(), 3, 0, 0}, 3);
    // Cyan occupies the image's alpha position until the conversion, so the real alpha needs a
    // tile image of its own. Alpha 200 returns as 0xC8 and 10 as 0x0A.
    psdPlaceCmykPlane(image, &alpha, {a.data(), 3, 0, 0}, -1);
    // Runs after all planes are placed, because it replaces the packed inks with RGB. The third
    // pixel lies outside the rectangle and keeps its inks: 255 for cyan, black and magenta, and 0
    // for yellow.
    psdCmykTilesToRgb(image, &alpha, TRect(0, 0, 2, 1));
    EXPECT_EQ(image.getPixel(0, 0), 0xC8FFFF00u) << "yellow at alpha 200";
    EXPECT_EQ(image.getPixel(1, 0), 0x0AFFFF00u);
    EXPECT_EQ(image.getPixel(2, 0), 0xFFFFFF00u) << "outside the rectangle: untouched";
}

// The merged image's four planes (stored as 255 - ink) placed and turned
// into opaque RGB. With the stored values C', M', Y', K' and
// k = 1 - (255 - K') / 255, each channel is k x (1 - (255 - X') / 255) x 255,
// truncated:
//   inks c 51, m 102, y 0, k 128: C' 204, M' 153, Y' 255, K' 127, k = 127/255,
//     red 127 x 204 / 255 = 101.6 -> 101, green 127 x 153 / 255 = 76.2 -> 76,
//     blue k x 1 x 255 = 127, but 1 - 128/255 falls a hair short of 127/255
//     in floating point: 126.99.. -> 126;
//   inks c 255, m 0, y 255, k 0: red 0, green 255, blue 0;
//   no ink: white.
TEST(PsdChannelCodec, CmykPlanesBecomeOpaqueRgb)
{
    // Each column is one pixel: the second is 0, 255, 0, 255, which is full cyan and full yellow
    // and therefore green.
    const Bytes cyan = {204, 0, 255}, magenta = {153, 255, 255}, yellow = {255, 0, 255},
                black = {127, 255, 255};
    const Bytes* planes[] = {&cyan, &magenta, &yellow, &black};
    // Without a colour transform the managed form is the fixed formula.
    for (const bool managed : {false, true}) {
        CImageTile32 image(4, 1);
        image.setPixel(3, 0, 0x12345678u);
        // No alpha image is passed, so the results must have alpha 255, although that byte held
        // cyan before the conversion.
        for (int p = 0; p < 4; ++p)
            psdPlaceCmykPlane(image, nullptr, {planes[p]->data(), 3, 0, 0}, p);
        if (managed)
            psdCmykPlanesToRgbManaged(image, TRect(0, 0, 3, 1), nullptr);
        else
            psdCmykPlanesToRgb(image, TRect(0, 0, 3, 1));
        EXPECT_EQ(image.getPixel(0, 0), 0xFF654C7Eu) << managed;
        EXPECT_EQ(image.getPixel(1, 0), 0xFF00FF00u) << managed;
        EXPECT_EQ(image.getPixel(2, 0), 0xFFFFFFFFu) << managed;
        EXPECT_EQ(image.getPixel(3, 0), 0x12345678u) << "outside the rectangle: untouched";
    }
}

} // namespace
