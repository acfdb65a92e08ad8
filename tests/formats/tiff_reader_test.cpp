// The TIFF reader on small files built here field by field: the pixel
// senses of each kind, and hostile files (offsets and counts outside the
// file, sizes past the bounds, damaged streams), each refused with its
// reason and without touching the targets.
#include "formats/tiff/tiff_reader.h"
#include "core/zlib_codec.h"
#include "image/image1.h"
#include "image/image32.h"
#include "image/image8.h"

#include "support/address_space_limit.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

using namespace vemo;

namespace {

// A little-endian TIFF: header, pixel bytes at 8, then one IFD whose
// entries are SHORT or LONG values (several values go after the IFD).
struct TTiffBuilder {
    std::vector<uint8_t> pixels;
    std::map<int, std::pair<int, std::vector<uint32_t>>> tags; // tag -> (type, values)

    void set(int tag, uint32_t value, int type = 4) { tags[tag] = {type, {value}}; }
    void setAll(int tag, std::vector<uint32_t> values, int type = 3) { tags[tag] = {type, std::move(values)}; }

    std::vector<uint8_t> bytes() const
    {
        std::vector<uint8_t> b(8 + pixels.size(), 0);
        b[0] = b[1] = 'I';
        b[2] = 42;
        std::copy(pixels.begin(), pixels.end(), b.begin() + 8);
        if (b.size() % 2)
            b.push_back(0);
        const size_t ifd = b.size();
        put32(b, 4, uint32_t(ifd));
        b.resize(ifd + 2 + tags.size() * 12 + 4);
        put16(b, ifd, uint32_t(tags.size()));
        size_t entry = ifd + 2;
        for (const auto& [tag, typed] : tags) {
            const auto& [type, values] = typed;
            const size_t size = type == 3 ? 2 : type == 5 ? 8 : 4;
            put16(b, entry, uint32_t(tag));
            put16(b, entry + 2, uint32_t(type));
            put32(b, entry + 4, uint32_t(type == 5 ? values.size() / 2 : values.size()));
            size_t at = entry + 8;
            if (values.size() * (type == 5 ? 4 : size) > 4) {
                at = b.size();
                put32(b, entry + 8, uint32_t(at));
                b.resize(b.size() + values.size() * (type == 5 ? 4 : size));
            }
            for (size_t i = 0; i < values.size(); ++i)
                (size == 2) ? put16(b, at + i * 2, values[i]) : put32(b, at + i * 4, values[i]);
            entry += 12;
        }
        return b;
    }
    static void put16(std::vector<uint8_t>& b, size_t at, uint32_t v)
    {
        b[at] = uint8_t(v);
        b[at + 1] = uint8_t(v >> 8);
    }
    static void put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
    {
        put16(b, at, v & 0xFFFF);
        put16(b, at + 2, v >> 16);
    }
};

// An uncompressed picture of w x h with the given samples, in one strip.
TTiffBuilder plain(int w, int h, int samples, int bits, int photometric, std::vector<uint8_t> pixels)
{
    TTiffBuilder t;
    t.pixels = std::move(pixels);
    t.set(256, uint32_t(w));
    t.set(257, uint32_t(h));
    t.setAll(258, std::vector<uint32_t>(size_t(samples), uint32_t(bits)));
    t.set(259, 1, 3);
    t.set(262, uint32_t(photometric), 3);
    t.set(273, 8);
    t.set(277, uint32_t(samples), 3);
    t.set(279, uint32_t(t.pixels.size()));
    return t;
}

TTiffPicture decode(const std::vector<uint8_t>& bytes, TTiffError expected = kTiffOk)
{
    TTiffPicture picture;
    EXPECT_EQ(decodeTiff(bytes.data(), bytes.size(), picture), expected);
    return picture;
}

TEST(TiffReader, GreyIsDarknessInEitherSense)
{
    const TTiffPicture blackIsZero = decode(plain(2, 1, 1, 8, 1, {0, 255}).bytes());
    EXPECT_EQ(blackIsZero.bitsPerPixel, 8);
    EXPECT_EQ(blackIsZero.samples, (std::vector<uint8_t>{255, 0}));
    const TTiffPicture whiteIsZero = decode(plain(2, 1, 1, 8, 0, {0, 255}).bytes());
    EXPECT_EQ(whiteIsZero.samples, (std::vector<uint8_t>{0, 255}));
}

TEST(TiffReader, BilevelRowsAreWholeBytesWithTheLeftmostPixelHigh)
{
    // 10 pixels wide: 2 bytes a row; min-is-white, so set bits are black.
    const TTiffPicture p = decode(plain(10, 2, 1, 1, 0, {0x80, 0x40, 0x01, 0x00}).bytes());
    EXPECT_EQ(p.bitsPerPixel, 1);
    const std::vector<uint8_t> expected = {255, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0};
    EXPECT_EQ(p.samples, expected);
}

TEST(TiffReader, RgbCmykAndPaletteBecomeRgb)
{
    EXPECT_EQ(decode(plain(1, 1, 3, 8, 2, {10, 20, 30}).bytes()).samples, (std::vector<uint8_t>{10, 20, 30}));
    // C, M, Y, K: no ink is white, full black is black, cyan alone takes red.
    const TTiffPicture cmyk = decode(plain(3, 1, 4, 8, 5, {0, 0, 0, 0, 0, 0, 0, 255, 255, 0, 0, 0}).bytes());
    EXPECT_EQ(cmyk.bitsPerPixel, 24);
    EXPECT_EQ(cmyk.samples, (std::vector<uint8_t>{255, 255, 255, 0, 0, 0, 0, 255, 255}));
    TTiffBuilder palette = plain(2, 1, 1, 8, 3, {0, 1});
    std::vector<uint32_t> map(768, 0);
    map[1] = 0xFFFF;       // red of entry 1
    map[512] = 0x8080;     // blue of entry 0
    palette.setAll(320, map);
    EXPECT_EQ(decode(palette.bytes()).samples, (std::vector<uint8_t>{0, 0, 128, 255, 0, 0}));
}

TEST(TiffReader, TheResolutionIsPerInchOrPerCentimetre)
{
    TTiffBuilder t = plain(1, 1, 3, 8, 2, {1, 2, 3});
    t.setAll(282, {300, 1}, 5);
    EXPECT_EQ(decode(t.bytes()).dpi, 300);
    t.set(296, 3, 3);
    t.setAll(282, {100, 1}, 5);
    EXPECT_EQ(decode(t.bytes()).dpi, 254);
    t.setAll(282, {100, 0}, 5);
    EXPECT_EQ(decode(t.bytes()).dpi, 0) << "a zero denominator gives none";
}

TEST(TiffReader, ACutStripLeavesItsMissingRowsWhite)
{
    TTiffBuilder t = plain(2, 2, 3, 8, 2, {1, 2, 3, 4, 5, 6});
    t.set(279, 12);
    std::vector<uint8_t> bytes = t.bytes();
    // The IFD sits after the six bytes, so the strip's second row is IFD
    // bytes: cut the file's strip to its first row by moving the strip to
    // the very end instead.
    TTiffBuilder atEnd = t;
    atEnd.set(273, uint32_t(bytes.size() - 3));
    const TTiffPicture p = decode(atEnd.bytes());
    ASSERT_EQ(p.samples.size(), 12u);
    EXPECT_EQ(std::vector<uint8_t>(p.samples.begin() + 6, p.samples.end()), std::vector<uint8_t>(6, 255));
    EXPECT_TRUE(p.damaged) << "a cut strip is not a whole picture";
}

// Files that hold their pixels but are damaged around them open flagged,
// never as a whole picture; a whole file is not flagged.
TEST(TiffReader, DamageAroundThePixelsIsFlagged)
{
    const TTiffBuilder whole = plain(2, 1, 3, 8, 2, {1, 2, 3, 4, 5, 6});
    EXPECT_FALSE(decode(whole.bytes()).damaged);

    TTiffBuilder huge = whole;
    huge.set(279, 0x7FFFFFF0u);
    std::vector<uint8_t> looping = whole.bytes();
    const size_t ifd = size_t(looping[4]) | size_t(looping[5]) << 8;
    const size_t entries = size_t(looping[ifd]) | size_t(looping[ifd + 1]) << 8;
    TTiffBuilder::put32(looping, ifd + 2 + entries * 12, uint32_t(ifd)); // the next directory is itself
    std::vector<uint8_t> pastEnd = whole.bytes();
    TTiffBuilder::put32(pastEnd, ifd + 2 + entries * 12, uint32_t(pastEnd.size() + 100));

    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {{"strip byte count past the file", huge.bytes()},
                 {"directory chain that loops", looping},
                 {"next directory past the file", pastEnd}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TTiffPicture p = decode(c.bytes);
        EXPECT_TRUE(p.damaged);
        ASSERT_EQ(p.samples.size(), 6u);
        EXPECT_EQ(p.samples[0], 1);
        EXPECT_EQ(p.samples[5], 6);
    }
}

struct THostileCase {
    const char* name;
    std::vector<uint8_t> bytes;
    TTiffError error;
};

std::vector<THostileCase> hostileCases()
{
    std::vector<THostileCase> cases;
    const TTiffBuilder good = plain(2, 2, 3, 8, 2, std::vector<uint8_t>(12, 7));
    auto with = [&](const char* name, auto change, TTiffError error) {
        TTiffBuilder t = good;
        change(t);
        cases.push_back({name, t.bytes(), error});
    };
    cases.push_back({"empty", {}, kTiffNotTiff});
    cases.push_back({"a PNG", {0x89, 'P', 'N', 'G', 13, 10, 26, 10}, kTiffNotTiff});
    cases.push_back({"the 64-bit variant", {'I', 'I', 43, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, kTiffUnsupported});
    std::vector<uint8_t> farIfd = good.bytes();
    TTiffBuilder::put32(farIfd, 4, 0x7FFFFFF0u);
    cases.push_back({"IFD past the end", farIfd, kTiffDamaged});
    std::vector<uint8_t> longIfd = good.bytes();
    TTiffBuilder::put16(longIfd, longIfd[4] | size_t(longIfd[5]) << 8, 0xFFFF);
    cases.push_back({"more entries than the file holds", longIfd, kTiffDamaged});
    // BitsPerSample, the third entry, holds three values at an offset.
    std::vector<uint8_t> farValues = good.bytes();
    const size_t ifdAt = farValues[4] | size_t(farValues[5]) << 8;
    TTiffBuilder::put32(farValues, ifdAt + 2 + 2 * 12 + 8, 0x7FFFFFF0u);
    cases.push_back({"a value array past the end", farValues, kTiffDamaged});
    with("no width", [](TTiffBuilder& t) { t.tags.erase(256); }, kTiffDamaged);
    with("a side past the bound", [](TTiffBuilder& t) { t.set(256, kTiffMaxSide + 1); }, kTiffTooLarge);
    with("too many pixels", [](TTiffBuilder& t) { t.set(256, 1u << 19); t.set(257, 1u << 19); }, kTiffTooLarge);
    with("a picture no compression fits in the file", [](TTiffBuilder& t) { t.set(256, 8000); t.set(257, 8000); },
         kTiffDamaged);
    with("strip past the end", [](TTiffBuilder& t) { t.set(273, 0x7FFFFFF0u); }, kTiffDamaged);
    with("fewer strip offsets than strips", [](TTiffBuilder& t) { t.set(278, 1); }, kTiffDamaged);
    with("JPEG compression", [](TTiffBuilder& t) { t.set(259, 7, 3); }, kTiffUnsupported);
    with("4-bit samples", [](TTiffBuilder& t) { t.setAll(258, {4, 4, 4}); }, kTiffUnsupported);
    with("planes stored apart", [](TTiffBuilder& t) { t.set(284, 2, 3); }, kTiffUnsupported);
    with("a palette without its map", [](TTiffBuilder& t) {
        t.set(262, 3, 3);
        t.set(277, 1, 3);
        t.setAll(258, {8});
    }, kTiffDamaged);
    with("LZW that is noise", [](TTiffBuilder& t) {
        t.set(259, 5, 3);
        t.pixels = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    }, kTiffDamaged);
    with("Deflate that is noise", [](TTiffBuilder& t) { t.set(259, 8, 3); }, kTiffDamaged);
    with("compressed without byte counts", [](TTiffBuilder& t) { t.set(259, 32773, 3); t.tags.erase(279); }, kTiffDamaged);
    return cases;
}

TEST(TiffReader, HostileFilesAreRefusedWithTheirReason)
{
    for (const THostileCase& c : hostileCases()) {
        SCOPED_TRACE(c.name);
        decode(c.bytes, c.error);
    }
}

std::vector<uint8_t> fileBytes(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

// Strips and tiles whose headers claim far more than their data holds are
// decoded with memory for what the data can give, under a limit that a
// buffer sized by the header alone would break (the reader then ran out).
TEST(TiffReader, AChunkIsGivenMemoryForItsDataNotForItsClaim)
{
    // A 180-byte file from the field: one Deflate tile of 246 x 131080
    // pixels of 64 samples (2 GB) for a picture of 246 x 2; its data is one
    // row of zeros (tests/formats/data/tiff_tall_tile.py).
    const std::vector<uint8_t> reported =
        fileBytes(MARROWLARK_TEST_SOURCE "/formats/data/tiff_tall_tile.tif");
    ASSERT_EQ(reported.size(), 180u);
    // Its tile data: 40 bytes after the header and the directory.
    const std::vector<uint8_t> deflated(reported.begin() + 134, reported.begin() + 134 + 40);
    auto tiled = [](uint32_t width, uint32_t tileWidth, uint32_t tileLength, int bits,
                    int compression, std::vector<uint8_t> data) {
        TTiffBuilder t = plain(int(width), 2, 64, bits, 2, std::move(data));
        t.setAll(258, {uint32_t(bits)});
        t.set(259, uint32_t(compression), 3);
        t.tags.erase(273);
        t.tags.erase(279);
        t.set(322, tileWidth);
        t.set(323, tileLength);
        t.set(324, 8);
        t.set(325, uint32_t(t.pixels.size()));
        return t.bytes();
    };
    // LZW: clear, one zero byte, end of information.
    const std::vector<uint8_t> lzwOneByte = {0x80, 0x00, 0x20, 0x20};
    // Two whole rows of noise without white, and more after them: enough
    // data to unpack past the limit, though the picture wants two rows.
    std::vector<uint8_t> noise(size_t(246) * 64 * 2 + 4096);
    uint32_t seed = 1;
    for (uint8_t& b : noise) {
        seed = seed * 1103515245u + 12345u;
        b = uint8_t((seed >> 16) % 255);
    }
    std::vector<uint8_t> noiseDeflated(zlibDeflateBound(noise.size()));
    size_t noiseLength = 0;
    ASSERT_TRUE(zlibDeflate(noise.data(), noise.size(), noiseDeflated.data(), &noiseLength,
                            noiseDeflated.size()));
    noiseDeflated.resize(noiseLength);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t decodedBytes; // of the picture, from its start; white after
    } cases[] = {
        {"the reported Deflate tile", reported, 246 * 3},
        {"the same tile in LZW", tiled(246, 246, 131080, 8, 5, lzwOneByte), 0},
        {"the same tile uncompressed", tiled(246, 246, 131080, 8, 1, std::vector<uint8_t>(64, 0)),
         0},
        {"the same tile with data for the whole picture",
         tiled(246, 246, 131080, 8, 8, noiseDeflated), 246 * 2 * 3},
        // Its rows inside the picture alone take 128 MB each.
        {"a Deflate tile a million pixels wide", tiled(16, 1u << 20, 16, 16, 8, deflated), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TTiffPicture picture;
        TTiffError error = kTiffNoMemory;
        {
            const test::CAddressSpaceLimit limit(uint64_t(64) << 20);
            ASSERT_TRUE(limit.ok);
            error = decodeTiff(c.bytes.data(), c.bytes.size(), picture);
        }
        ASSERT_EQ(error, kTiffOk);
        ASSERT_EQ(picture.bitsPerPixel, 24);
        ASSERT_EQ(picture.samples.size(), size_t(picture.width) * 2 * 3);
        // The tile's rows below the picture are no part of it.
        EXPECT_EQ(picture.damaged, c.decodedBytes < picture.samples.size());
        const auto firstWhite = std::find(picture.samples.begin(), picture.samples.end(), 255);
        EXPECT_EQ(size_t(firstWhite - picture.samples.begin()), c.decodedBytes)
            << "rows the data gives, white after";
        EXPECT_EQ(size_t(std::count(picture.samples.begin(), picture.samples.end(), 255)),
                  picture.samples.size() - c.decodedBytes);
    }
}

class TiffFile : public TempFolderTest {};

TEST_F(TiffFile, TheTargetOfTheKindIsFilledAndTheOthersUntouched)
{
    const std::vector<uint8_t> bytes = plain(2, 1, 3, 8, 2, {10, 20, 30, 40, 50, 60}).bytes();
    writeAll(path("rgb.tif"), QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())));
    CImage32 image32;
    CImage8 image8(3, 3);
    int dpi = 600;
    int bits = 0;
    ASSERT_TRUE(readTiff(&image32, &image8, nullptr, dpi, bits, path("rgb.tif")));
    EXPECT_EQ(bits, 24);
    EXPECT_EQ(dpi, 600) << "no resolution in the file";
    EXPECT_EQ(image32.getPixel(1, 0), 0xFF28323Cu);
    EXPECT_EQ(image8.width, 3);

    TTiffError error = kTiffOk;
    CImage32 untouched(4, 4);
    EXPECT_FALSE(readTiff(nullptr, &image8, nullptr, dpi, bits, path("rgb.tif"), nullptr, &error));
    EXPECT_EQ(error, kTiffNoTarget);
    EXPECT_FALSE(readTiff(&untouched, nullptr, nullptr, dpi, bits, path("missing.tif"), nullptr, &error));
    EXPECT_EQ(error, kTiffOpenFailed);
    EXPECT_EQ(untouched.width, 4);
}

} // namespace
