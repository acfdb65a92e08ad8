// The APNG writer and plain PNG files: round trips at every depth, the chunk
// layout, and files that must survive a failed or abandoned save.
#include "formats/png/apng_writer.h"
#include "formats/png/png_encoder.h"
#include "formats/png/png_image_loader.h"
#include "formats/png/png_reader.h"
#include "core/byte_array.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"

#include "png_test_files.h"
#include "support/temp_folder.h"
#include "support/unity_id.h"

#include <QtCore/QDir>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

class PngWriter : public TempFolderTest {
protected:
    std::string bytesOf(const std::wstring& p) const { return readAll(p).toStdString(); }
    // Files in the folder, hidden ones included (a stray temporary file shows).
    int fileCount() const
    {
        return int(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size());
    }
};

uint32_t noise(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state;
}

CImage32 noise32(int w, int h, uint32_t seed)
{
    CImage32 im(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            im.setPixel(x, y, noise(seed));
    return im;
}

} // namespace

TEST_F(PngWriter, RoundTripsEveryDepth)
{
    for (const int size : {1, 37}) {
        uint32_t seed = uint32_t(size);
        CImage32 rgba = noise32(size, size + 3, seed);
        CImage64 wide(size, size + 3);
        CImage8 grey(size, size + 3);
        for (int y = 0; y < size + 3; ++y)
            for (int x = 0; x < size; ++x) {
                wide.setPixel(x, y, uint64_t(noise(seed)) << 32 | noise(seed));
                grey.setPixel(x, y, int(noise(seed) >> 24));
            }
        ASSERT_TRUE(savePng(path("rgba.png"), rgba));
        ASSERT_TRUE(savePng(path("wide.png"), wide));
        ASSERT_TRUE(savePng(path("grey.png"), grey));

        CImage32 rgbaBack;
        CImage64 wideBack;
        CImage8 greyBack;
        TPngLoadInfo info;
        ASSERT_TRUE(loadPngImage(path("rgba.png"), rgbaBack, &info));
        EXPECT_EQ(info.header.colorType, kPngRgba);
        EXPECT_EQ(info.header.bitDepth, 8);
        EXPECT_TRUE(rgbaBack.equals(rgba));
        ASSERT_TRUE(loadPngImage(path("wide.png"), wideBack, &info));
        EXPECT_EQ(info.header.bitDepth, 16);
        ASSERT_EQ(wideBack.width, size);
        ASSERT_TRUE(loadPngImage(path("grey.png"), greyBack, &info));
        EXPECT_EQ(info.header.colorType, kPngGrey);
        for (int y = 0; y < size + 3; ++y)
            for (int x = 0; x < size; ++x) {
                ASSERT_EQ(wideBack.getPixel(x, y), wide.getPixel(x, y));
                ASSERT_EQ(greyBack.getPixel(x, y), grey.getPixel(x, y));
            }

        // A 32-bit file read at 64 bits widens each channel exactly.
        ASSERT_TRUE(loadPngImage(path("rgba.png"), wideBack));
        const uint32_t c = rgba.getPixel(0, 0);
        EXPECT_EQ(wideBack.getPixel(0, 0),
                  CImage64::makeColor((c & 0xFF) * 257, ((c >> 8) & 0xFF) * 257,
                                      ((c >> 16) & 0xFF) * 257, (c >> 24) * 257));
    }
}

TEST_F(PngWriter, OneFrameFileIsAOneSecondAnimation)
{
    const CImage32 image = noise32(9, 4, 5);
    ASSERT_TRUE(savePng(path("one.png"), image));
    int w = 0, h = 0, frames = -1, plays = -1;
    ASSERT_TRUE(readApngInfo(path("one.png"), w, h, frames, plays));
    EXPECT_EQ(w, 9);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(plays, 0);

    CPngReader reader;
    ASSERT_TRUE(reader.open(path("one.png")));
    CImage32 frame;
    int delivered = 0;
    bool more = true;
    while (more) {
        bool isFrame = false;
        int index = -1, num = -1, den = -1;
        more = reader.readFrame(frame, isFrame, index, num, den);
        if (isFrame) {
            ++delivered;
            EXPECT_EQ(index, 0);
            EXPECT_EQ(num, 1);
            EXPECT_EQ(den, 1);
            EXPECT_TRUE(frame.equals(image));
        }
    }
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(reader.error(), kPngOk);

    // The same bytes when encoded in memory.
    CByteArray memory;
    ASSERT_TRUE(encodePng(image, memory));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(memory.data()), memory.size()),
              bytesOf(path("one.png")));
}

// Three frames at 24 fps with delays 2, 1, 3: sequence numbers run over
// fcTL and fdAT chunks, IDAT takes none, data comes in 8192-byte pieces.
TEST_F(PngWriter, ChunkLayoutAndSequenceNumbers)
{
    CApngWriter writer;
    ASSERT_TRUE(writer.open(path("anim.png"), 24, 3));
    const CImage32 first = noise32(64, 64, 1);
    const CImage32 second = noise32(64, 64, 2);
    ASSERT_TRUE(writer.addFrame(first, 2));
    ASSERT_TRUE(writer.writeFrame(second, TRect(8, 4, 56, 60), 1));
    ASSERT_TRUE(writer.writeFrame(first, TRect(0, 0, 3, 2), 3, TApngFrameOps{1, 1}));
    EXPECT_EQ(writer.frameCount(), 3);
    ASSERT_TRUE(writer.finish());
    EXPECT_FALSE(writer.finish());

    const std::vector<pngtest::TChunk> cs = pngtest::chunks(bytesOf(path("anim.png")));
    ASSERT_GE(cs.size(), 8u);
    for (const auto& c : cs)
        EXPECT_TRUE(c.crcOk) << c.type;
    EXPECT_EQ(cs[0].type, "IHDR");
    EXPECT_EQ(pngtest::load32(cs[0].payload, 0), 64u);
    EXPECT_EQ(cs[1].type, "acTL");
    EXPECT_EQ(pngtest::load32(cs[1].payload, 0), 3u);
    EXPECT_EQ(pngtest::load32(cs[1].payload, 4), 3u);
    EXPECT_EQ(cs.back().type, "IEND");

    uint32_t expectSequence = 0;
    std::vector<std::vector<size_t>> dataSizes;
    std::vector<std::string> controls;
    for (size_t i = 2; i + 1 < cs.size(); ++i) {
        const pngtest::TChunk& c = cs[i];
        if (c.type == "fcTL") {
            EXPECT_EQ(pngtest::load32(c.payload, 0), expectSequence++);
            controls.push_back(c.payload);
            dataSizes.emplace_back();
        } else if (c.type == "fdAT") {
            EXPECT_EQ(pngtest::load32(c.payload, 0), expectSequence++);
            EXPECT_GT(controls.size(), 1u);
            dataSizes.back().push_back(c.payload.size() - 4);
        } else {
            ASSERT_EQ(c.type, "IDAT");
            EXPECT_EQ(controls.size(), 1u);
            dataSizes.back().push_back(c.payload.size());
        }
    }
    ASSERT_EQ(controls.size(), 3u);
    const int delays[3] = {2, 1, 3};
    const uint32_t rects[3][4] = {{64, 64, 0, 0}, {56, 60, 8, 4}, {3, 2, 0, 0}};
    for (int f = 0; f < 3; ++f) {
        const std::string& p = controls[size_t(f)];
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(pngtest::load32(p, 4 + 4 * size_t(k)), rects[f][k]);
        EXPECT_EQ(uint8_t(p[20]) << 8 | uint8_t(p[21]), delays[f]);
        EXPECT_EQ(uint8_t(p[22]) << 8 | uint8_t(p[23]), 24);
        // Every piece but the last is full; noise needs more than one.
        const std::vector<size_t>& sizes = dataSizes[size_t(f)];
        ASSERT_FALSE(sizes.empty());
        for (size_t k = 0; k + 1 < sizes.size(); ++k)
            EXPECT_EQ(sizes[k], 8192u);
        EXPECT_LE(sizes.back(), 8192u);
        EXPECT_GT(sizes.back(), 0u);
    }
    EXPECT_GE(dataSizes[0].size(), 3u); // 16 KiB of noise
    EXPECT_EQ(uint8_t(controls[2][24]), 1);
    EXPECT_EQ(uint8_t(controls[2][25]), 1);
}

TEST_F(PngWriter, EncodedRowsAreUnfilteredRgba)
{
    const CImage32 image = noise32(5, 3, 8);
    CByteArray data;
    ASSERT_TRUE(pngEncodeImageData(data, image, TRect(1, 1, 3, 2)));
    uLongf n = 2 * 13;
    std::string raw(n, '\0');
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(&raw[0]), &n, data.data(), uLong(data.size())), Z_OK);
    ASSERT_EQ(n, 2u * 13u);
    for (int j = 0; j < 2; ++j) {
        EXPECT_EQ(raw[size_t(j) * 13], 0);
        for (int i = 0; i < 3; ++i) {
            const uint32_t c = image.getPixel(1 + i, 1 + j);
            const char* p = &raw[size_t(j) * 13 + 1 + size_t(i) * 4];
            EXPECT_EQ(uint8_t(p[0]), (c >> 16) & 0xFF);
            EXPECT_EQ(uint8_t(p[1]), (c >> 8) & 0xFF);
            EXPECT_EQ(uint8_t(p[2]), c & 0xFF);
            EXPECT_EQ(uint8_t(p[3]), c >> 24);
        }
    }
    EXPECT_FALSE(pngEncodeImageData(data, image, TRect(3, 0, 3, 1))); // past the right edge
}

// An image whose alpha the file leaves out is 8-bit RGB (colour type 2),
// three samples a pixel, and reads back opaque with its colours; an RGBA
// frame cannot follow it.
TEST_F(PngWriter, OpaqueImagesAreRgbWithoutAlpha)
{
    for (const int size : {1, 37}) {
        SCOPED_TRACE(size);
        const CImage32 image = noise32(size, size + 2, uint32_t(40 + size)); // every alpha
        ASSERT_TRUE(savePng(path("rgb.png"), TPngOpaqueImage(image)));
        CImage32 back;
        TPngLoadInfo info;
        ASSERT_TRUE(loadPngImage(path("rgb.png"), back, &info));
        EXPECT_EQ(info.header.colorType, kPngRgb);
        EXPECT_EQ(info.header.bitDepth, 8);
        ASSERT_EQ(back.width, size);
        ASSERT_EQ(back.height, size + 2);
        for (int y = 0; y < back.height; ++y)
            for (int x = 0; x < back.width; ++x)
                ASSERT_EQ(back.getPixel(x, y), 0xFF000000u | (image.getPixel(x, y) & 0xFFFFFFu)) << x << "," << y;
    }

    const CImage32 image = noise32(4, 2, 9);
    CByteArray data;
    ASSERT_TRUE(pngEncodeRows(TPngOpaqueImage(image), TRect(1, 0, 2, 2), 64, [&data](const uint8_t* d, size_t n) {
        data.append(d, n);
        return true;
    }));
    uLongf n = 2 * 7 + 1;
    std::string raw(n, '\0');
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(&raw[0]), &n, data.data(), uLong(data.size())), Z_OK);
    ASSERT_EQ(n, 2u * 7u); // a filter byte and two pixels of three bytes a row
    const uint32_t c = image.getPixel(2, 1);
    EXPECT_EQ(uint8_t(raw[7 + 1 + 3]), (c >> 16) & 0xFF);
    EXPECT_EQ(uint8_t(raw[7 + 1 + 5]), c & 0xFF);

    CApngWriter writer;
    ASSERT_TRUE(writer.open(path("mixed.png"), 10, 0));
    ASSERT_TRUE(writer.addFrame(TPngOpaqueImage(image), 1));
    EXPECT_FALSE(writer.addFrame(image, 1));
    EXPECT_TRUE(writer.finish());
}

// Frames the file could not describe are refused before anything is written.
TEST_F(PngWriter, RefusesFramesThatDoNotFit)
{
    CApngWriter writer;
    EXPECT_FALSE(writer.open(path("bad.png"), 0, 0));
    EXPECT_FALSE(writer.open(path("bad.png"), 24, -1));
    ASSERT_TRUE(writer.open(path("bad.png"), 10, 0));
    const CImage32 image = noise32(20, 10, 3);
    EXPECT_FALSE(writer.writeFrame(image, TRect(1, 0, 19, 10), 1)); // the first frame is the whole image
    ASSERT_TRUE(writer.addFrame(image, 70000));                      // delay clamped to 16 bits
    const CImage32 larger = noise32(30, 10, 4);
    EXPECT_FALSE(writer.writeFrame(larger, TRect(15, 0, 10, 10), 1)); // past the canvas
    EXPECT_TRUE(writer.writeFrame(larger, TRect(10, 0, 10, 10), -5));
    EXPECT_FALSE(writer.addFrame(CImage8(20, 10), 1)); // another pixel format
    EXPECT_FALSE(writer.writeFrame(image, TRect(0, 0, 0, 0), 1));
    EXPECT_FALSE(writer.failed());
    ASSERT_TRUE(writer.finish());

    CPngReader reader;
    ASSERT_TRUE(reader.open(path("bad.png")));
    CImage32 frame;
    std::vector<int> delays;
    bool more = true;
    while (more) {
        bool isFrame = false;
        int index = 0, num = 0, den = 0;
        more = reader.readFrame(frame, isFrame, index, num, den);
        if (isFrame)
            delays.push_back(num);
    }
    EXPECT_EQ(reader.error(), kPngOk);
    EXPECT_EQ(delays, (std::vector<int>{65535, 0}));
}

// A save that fails or is abandoned leaves the previous file as it was and
// no temporary file behind.
TEST_F(PngWriter, PreviousFileSurvivesFailedSaves)
{
    const CImage32 image = noise32(6, 6, 9);
    ASSERT_TRUE(savePng(path("keep.png"), image));
    const std::string good = bytesOf(path("keep.png"));
    ASSERT_EQ(fileCount(), 1);

    {
        CApngWriter writer;
        ASSERT_TRUE(writer.open(path("keep.png"), 24, 0));
        EXPECT_FALSE(writer.finish()); // no frame: no valid file to put there
    }
    EXPECT_EQ(bytesOf(path("keep.png")), good);
    {
        CApngWriter writer;
        ASSERT_TRUE(writer.open(path("keep.png"), 24, 0));
        ASSERT_TRUE(writer.addFrame(noise32(6, 6, 10), 1));
        EXPECT_EQ(fileCount(), 2); // the temporary file beside it
        writer.reset();            // abandoned
    }
    EXPECT_EQ(bytesOf(path("keep.png")), good);
    EXPECT_EQ(fileCount(), 1);

    // A finished writer replaces the file.
    ASSERT_TRUE(savePng(path("keep.png"), noise32(6, 6, 11)));
    EXPECT_NE(bytesOf(path("keep.png")), good);
    EXPECT_EQ(fileCount(), 1);

    // A folder that does not exist: nothing opens, nothing is written.
    CApngWriter writer;
    EXPECT_FALSE(writer.open(path("missing/x.png"), 24, 0));
    EXPECT_FALSE(writer.addFrame(image, 1));
    EXPECT_FALSE(writer.finish());
    EXPECT_FALSE(savePng(path("missing/x.png"), image));
}

// A writer dropped before finish (an error, a cancel, an exception) holds a
// partial animation: it never replaces the previous file and leaves no
// temporary file.
TEST_F(PngWriter, DroppedWriterKeepsThePreviousFile)
{
    ASSERT_TRUE(savePng(path("anim.png"), noise32(6, 6, 20)));
    const std::string good = bytesOf(path("anim.png"));
    struct TCase {
        int frames;
        bool thrown;
    };
    for (const TCase c : {TCase{0, false}, TCase{1, false}, TCase{3, false}, TCase{2, true}}) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames, thrown " << c.thrown);
        try {
            CApngWriter writer;
            ASSERT_TRUE(writer.open(path("anim.png"), 24, 0));
            for (int i = 0; i < c.frames; ++i)
                ASSERT_TRUE(writer.addFrame(noise32(6, 6, uint32_t(30 + i)), 1));
            if (c.thrown)
                throw std::runtime_error("cancelled");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(bytesOf(path("anim.png")), good);
        EXPECT_EQ(fileCount(), 1);
    }
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
