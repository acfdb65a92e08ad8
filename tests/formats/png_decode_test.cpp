// Decoding of PNG image data: every colour type and depth, the five filters,
// Adam7, palettes and transparency, rounding to 8 bits, and damaged data.
#include "blend/pixel_color.h"
#include "formats/png/png_frame_decoder.h"
#include "formats/png/png_image_loader.h"
#include "formats/png/png_unfilter.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"

#include "png_test_files.h"

#include <gtest/gtest.h>

#include <string>

using namespace vemo;

namespace {

// What a sample of `depth` bits is at 16 and at 8 bits.
uint32_t to16(uint32_t v, int depth)
{
    return depth == 16 ? v : v * (65535u / ((1u << depth) - 1));
}

// The pixel a correct decoder gives, as four 16-bit channels R, G, B, A.
struct TRgba16 {
    uint32_t r, g, b, a;
};

TRgba16 expected(const pngtest::TSamples& s, int colorType, uint32_t x, uint32_t y,
                 const uint32_t* palette, int keyGrey)
{
    const int d = s.depth;
    switch (colorType) {
    case kPngGrey: {
        const uint32_t v = s.at(x, y, 0);
        return {to16(v, d), to16(v, d), to16(v, d), int(v) == keyGrey ? 0u : 65535u};
    }
    case kPngGreyAlpha: {
        const uint32_t v = to16(s.at(x, y, 0), d);
        return {v, v, v, to16(s.at(x, y, 1), d)};
    }
    case kPngRgb:
        return {to16(s.at(x, y, 0), d), to16(s.at(x, y, 1), d), to16(s.at(x, y, 2), d), 65535u};
    case kPngRgba:
        return {to16(s.at(x, y, 0), d), to16(s.at(x, y, 1), d), to16(s.at(x, y, 2), d),
                to16(s.at(x, y, 3), d)};
    default: {
        const uint32_t c = palette[s.at(x, y, 0)];
        return {((c >> 16) & 0xFF) * 257, ((c >> 8) & 0xFF) * 257, (c & 0xFF) * 257, (c >> 24) * 257};
    }
    }
}

uint32_t expected32(const pngtest::TSamples& s, int colorType, uint32_t x, uint32_t y,
                    const uint32_t* palette, int keyGrey)
{
    if (colorType == kPngPalette)
        return palette[s.at(x, y, 0)];
    const TRgba16 p = expected(s, colorType, x, y, palette, keyGrey);
    auto r8 = [](uint32_t v) { return (v + 128) / 257; };
    return r8(p.a) << 24 | r8(p.r) << 16 | r8(p.g) << 8 | r8(p.b);
}

struct TFormatCase {
    int colorType;
    int depth;
    int channels;
};

const TFormatCase kFormats[] = {
    {kPngGrey, 1, 1},      {kPngGrey, 2, 1},      {kPngGrey, 4, 1},  {kPngGrey, 8, 1},
    {kPngGrey, 16, 1},     {kPngRgb, 8, 3},       {kPngRgb, 16, 3},  {kPngPalette, 1, 1},
    {kPngPalette, 2, 1},   {kPngPalette, 4, 1},   {kPngPalette, 8, 1}, {kPngGreyAlpha, 8, 2},
    {kPngGreyAlpha, 16, 2}, {kPngRgba, 8, 4},     {kPngRgba, 16, 4},
};

// A full palette whose entries differ in every channel.
std::string paletteChunk(uint32_t* palette)
{
    std::string rgb, alpha;
    for (int i = 0; i < 256; ++i) {
        const uint32_t r = (i * 7) & 0xFF, g = (i * 13 + 5) & 0xFF, b = 255 - i, a = (i * 31) & 0xFF;
        rgb += char(r);
        rgb += char(g);
        rgb += char(b);
        alpha += char(a);
        palette[i] = a << 24 | r << 16 | g << 8 | b;
    }
    return pngtest::chunk("PLTE", rgb) + pngtest::chunk("tRNS", alpha);
}

} // namespace

// Every format, every filter and both interlace methods decode to the same
// pixels, at 32 and at 64 bits; 8-bit images take the luma.
TEST(PngDecode, EveryFormatFilterAndInterlace)
{
    for (const TFormatCase& f : kFormats)
        for (int interlace = 0; interlace <= 1; ++interlace)
            for (int filter : {0, 1, 2, 3, 4, -1}) {
                SCOPED_TRACE(testing::Message() << "type " << f.colorType << " depth " << f.depth
                                                << " filter " << filter << " interlace " << interlace);
                // Odd sizes so that the Adam7 passes and partial bytes are uneven.
                const pngtest::TSamples s = pngtest::pattern(13, 11, f.channels, f.depth, uint32_t(f.colorType * 17 + f.depth));
                uint32_t palette[256];
                const std::string extra = f.colorType == kPngPalette ? paletteChunk(palette) : "";
                const std::string file = pngtest::pngFile(s, f.colorType, extra, filter, interlace);

                CImage32 im32;
                CImage64 im64;
                CImage8 im8;
                TPngLoadInfo info;
                ASSERT_TRUE(decodePngImage(file.data(), file.size(), im32, &info)) << info.error;
                ASSERT_TRUE(decodePngImage(file.data(), file.size(), im64));
                ASSERT_TRUE(decodePngImage(file.data(), file.size(), im8));
                EXPECT_EQ(info.header.bitDepth, f.depth);
                EXPECT_EQ(info.header.interlace, interlace);
                ASSERT_EQ(im32.width, 13);
                ASSERT_EQ(im32.height, 11);
                for (uint32_t y = 0; y < 11; ++y)
                    for (uint32_t x = 0; x < 13; ++x) {
                        const uint32_t want = expected32(s, f.colorType, x, y, palette, -1);
                        ASSERT_EQ(im32.getPixel(int(x), int(y)), want) << x << "," << y;
                        const TRgba16 p = expected(s, f.colorType, x, y, palette, -1);
                        ASSERT_EQ(im64.getPixel(int(x), int(y)), CImage64::makeColor(p.b, p.g, p.r, p.a));
                        ASSERT_EQ(im8.getPixel(int(x), int(y)),
                                  lumaColor(uint8_t(want), uint8_t(want >> 8), uint8_t(want >> 16)));
                    }
            }
}

// tRNS colour keys make exactly the matching samples transparent.
TEST(PngDecode, TransparencyKeys)
{
    pngtest::TSamples grey = pngtest::pattern(8, 4, 1, 4, 3);
    grey.v[5] = 9;
    grey.v[6] = 10;
    std::string file = pngtest::pngFile(grey, kPngGrey, pngtest::chunk("tRNS", pngtest::be16(9)));
    CImage32 image;
    ASSERT_TRUE(decodePngImage(file.data(), file.size(), image));
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            EXPECT_EQ(image.getPixel(int(x), int(y)) >> 24, grey.at(x, y, 0) == 9 ? 0u : 255u);

    pngtest::TSamples rgb = pngtest::pattern(4, 2, 3, 16, 4);
    rgb.v[0] = 1000;
    rgb.v[1] = 2000;
    rgb.v[2] = 3000;
    rgb.v[3] = 1000; // same red, other green and blue: stays opaque
    file = pngtest::pngFile(rgb, kPngRgb,
                            pngtest::chunk("tRNS", pngtest::be16(1000) + pngtest::be16(2000) + pngtest::be16(3000)));
    CImage64 wide;
    ASSERT_TRUE(decodePngImage(file.data(), file.size(), wide));
    EXPECT_EQ(CImage64::alphaOf(wide.getPixel(0, 0)), 0u);
    EXPECT_EQ(CImage64::redOf(wide.getPixel(0, 0)), 1000u);
    EXPECT_EQ(CImage64::alphaOf(wide.getPixel(1, 0)), 65535u);
}

// A 16-entry palette leaves the other entries opaque black.
TEST(PngDecode, ShortPaletteLeavesOpaqueBlack)
{
    pngtest::TSamples s;
    s.width = 3;
    s.height = 1;
    s.v = {0, 15, 200};
    std::string rgb;
    for (int i = 0; i < 16; ++i)
        rgb += std::string{char(i * 16), char(0x11), char(0x22)};
    const std::string file = pngtest::pngFile(s, kPngPalette, pngtest::chunk("PLTE", rgb));
    CImage32 image;
    ASSERT_TRUE(decodePngImage(file.data(), file.size(), image));
    EXPECT_EQ(image.getPixel(0, 0), 0xFF001122u);
    EXPECT_EQ(image.getPixel(1, 0), 0xFFF01122u);
    EXPECT_EQ(image.getPixel(2, 0), 0xFF000000u);
}

TEST(PngDecode, PaethPredictor)
{
    EXPECT_EQ(paethPredictor(10, 20, 15), 15); // p = 15: c is exact
    EXPECT_EQ(paethPredictor(0, 30, 10), 30);  // p = 20: b and c tie, b wins
    EXPECT_EQ(paethPredictor(10, 20, 10), 20); // p = 20
    EXPECT_EQ(paethPredictor(10, 20, 20), 10); // p = 10
    EXPECT_EQ(paethPredictor(50, 60, 58), 50); // p = 52
    EXPECT_EQ(paethPredictor(0, 0, 255), 0);   // p = -255: a and b tie
    EXPECT_EQ(paethPredictor(200, 10, 5), 200);
    EXPECT_EQ(paethPredictor(3, 250, 255), 3);
    EXPECT_EQ(paethPredictor(100, 100, 90), 100); // a and b tie, a wins
    EXPECT_EQ(paethPredictor(0, 255, 128), 128); // p = 127: c is 1 away
}

// The three row decoders of plain 8-bit data; missing and badly filtered
// rows come out opaque black.
TEST(PngDecode, RowDecodersAndDamagedRows)
{
    const pngtest::TSamples rgba = pngtest::pattern(5, 4, 4, 8, 9);
    std::string rows = pngtest::imageData(rgba, -1);
    CImage32 image;
    ASSERT_TRUE(unfilterRgbaRows(reinterpret_cast<const uint8_t*>(rows.data()), rows.size(), 5, 4, image));
    EXPECT_EQ(image.getPixel(4, 3), expected32(rgba, kPngRgba, 4, 3, nullptr, -1));

    const pngtest::TSamples rgb = pngtest::pattern(5, 4, 3, 8, 10);
    rows = pngtest::imageData(rgb, 4);
    rows[1 * 16] = 9; // row 1: unknown filter type
    rows.resize(3 * 16 + 5); // row 3 cut short
    EXPECT_FALSE(unfilterRgbRows(reinterpret_cast<const uint8_t*>(rows.data()), rows.size(), 5, 4, image));
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(image.getPixel(x, 0), expected32(rgb, kPngRgb, uint32_t(x), 0, nullptr, -1));
        EXPECT_EQ(image.getPixel(x, 1), 0xFF000000u);
        EXPECT_EQ(image.getPixel(x, 3), 0xFF000000u);
    }

    const pngtest::TSamples idx = pngtest::pattern(6, 3, 1, 8, 11);
    uint32_t palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = 0x80000000u | uint32_t(i) * 0x010203u;
    for (int filter : {0, 1, 4}) {
        rows = pngtest::imageData(idx, filter);
        ASSERT_TRUE(unfilterPaletteRows(reinterpret_cast<const uint8_t*>(rows.data()), rows.size(), 6, 3,
                                        palette, image));
        for (uint32_t y = 0; y < 3; ++y)
            for (uint32_t x = 0; x < 6; ++x)
                EXPECT_EQ(image.getPixel(int(x), int(y)), palette[idx.at(x, y, 0)]);
    }
}

// Streamed data: the frame decoder takes its stream in any pieces, refuses
// output past the frame's size and reports an incomplete stream.
TEST(PngDecode, StreamedPiecesAndBadStreams)
{
    const pngtest::TSamples s = pngtest::pattern(40, 30, 4, 8, 12);
    const std::string z = pngtest::deflate(pngtest::imageData(s, -1));
    TPngHeader header;
    header.width = 40;
    header.height = 30;
    header.bitDepth = 8;
    header.colorType = kPngRgba;
    TPngColorInfo colors;

    CPngFrameDecoder decoder;
    CImage32 image;
    ASSERT_EQ(decoder.begin(header, 40, 30), kPngOk);
    for (size_t i = 0; i < z.size(); i += 7)
        decoder.feed(reinterpret_cast<const uint8_t*>(z.data()) + i, std::min<size_t>(7, z.size() - i));
    ASSERT_EQ(decoder.finish(colors, image), kPngOk);
    EXPECT_EQ(image.getPixel(39, 29), expected32(s, kPngRgba, 39, 29, nullptr, -1));

    // The same decoder again, for a stream cut in half: the first rows
    // decode, the rest are black, and the frame says so.
    ASSERT_EQ(decoder.begin(header, 40, 30), kPngOk);
    decoder.feed(reinterpret_cast<const uint8_t*>(z.data()), z.size() / 2);
    EXPECT_EQ(decoder.finish(colors, image), kPngBadData);
    EXPECT_EQ(image.getPixel(0, 0), expected32(s, kPngRgba, 0, 0, nullptr, -1));
    EXPECT_EQ(image.getPixel(39, 29), 0xFF000000u);

    // A stream for a larger image: the excess is refused, the frame decodes.
    const pngtest::TSamples big = pngtest::pattern(40, 31, 4, 8, 12);
    const std::string longer = pngtest::deflate(pngtest::imageData(big, 0));
    EXPECT_EQ(decodePngImageData(40, 30, header, reinterpret_cast<const uint8_t*>(longer.data()),
                                 longer.size(), colors, image),
              kPngBadData);
    EXPECT_EQ(image.getPixel(5, 5), expected32(big, kPngRgba, 5, 5, nullptr, -1));

    // Not zlib at all.
    const std::string junk(100, 'x');
    EXPECT_EQ(decodePngImageData(40, 30, header, reinterpret_cast<const uint8_t*>(junk.data()),
                                 junk.size(), colors, image),
              kPngBadData);
    EXPECT_EQ(image.getPixel(0, 0), 0xFF000000u);

    // Unknown filter method: opaque black whatever the data.
    header.filterMethod = 1;
    EXPECT_EQ(decodePngImageData(40, 30, header, reinterpret_cast<const uint8_t*>(z.data()), z.size(),
                                 colors, image),
              kPngUnsupported);
    EXPECT_EQ(image.getPixel(3, 3), 0xFF000000u);
}

// A small stream that inflates to far more than the frame holds costs only
// the frame's buffer and ends as damaged data.
TEST(PngDecode, DecompressionBombIsBounded)
{
    const std::string bomb = pngtest::deflate(std::string(size_t(16) << 20, '\0'), 9);
    ASSERT_LT(bomb.size(), size_t(100000));
    TPngHeader header;
    header.width = 64;
    header.height = 64;
    header.bitDepth = 8;
    header.colorType = kPngGrey;
    CPngFrameDecoder decoder;
    ASSERT_EQ(decoder.begin(header, 64, 64), kPngOk);
    decoder.feed(reinterpret_cast<const uint8_t*>(bomb.data()), bomb.size());
    EXPECT_EQ(decoder.inflatedSize(), size_t(64 * 65));
    CImage8 image;
    EXPECT_EQ(decoder.finish(TPngColorInfo(), image), kPngBadData);
    EXPECT_EQ(image.getPixel(10, 10), 0); // the rows themselves were all zero
}
