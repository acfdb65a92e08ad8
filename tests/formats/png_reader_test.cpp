// The APNG reader: frame order and indexes, blend and dispose operations,
// hidden default images, plain PNGs, frame lists and the file questions.
#include "formats/png/apng_writer.h"
#include "formats/png/png_reader.h"
#include "image/image32.h"

#include "png_test_files.h"
#include "support/temp_folder.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

struct TFrame {
    CImage32 image;
    int index = 0;
    int num = 0;
    int den = 0;
};

// Every frame the reader delivers, and how many calls it took.
std::vector<TFrame> readAllFrames(CPngReader& reader, TPngError* error = nullptr)
{
    std::vector<TFrame> frames;
    for (int calls = 0; calls < 100000; ++calls) {
        TFrame f;
        bool isFrame = false;
        const bool more = reader.readFrame(f.image, isFrame, f.index, f.num, f.den);
        if (isFrame)
            frames.push_back(f);
        if (!more)
            break;
    }
    if (error)
        *error = reader.error();
    return frames;
}

std::vector<TFrame> readBytes(const std::string& bytes, TPngError* error = nullptr)
{
    CPngReader reader;
    if (!reader.openMemory(bytes.data(), bytes.size()))
        return {};
    return readAllFrames(reader, error);
}

// Unfiltered, deflated RGBA rows of an image.
std::string rgbaData(const CImage32& image)
{
    std::string raw;
    for (int y = 0; y < image.height; ++y) {
        raw += '\0';
        for (int x = 0; x < image.width; ++x) {
            const uint32_t c = image.getPixel(x, y);
            raw += std::string{char(c >> 16), char(c >> 8), char(c), char(c >> 24)};
        }
    }
    return pngtest::deflate(raw);
}

CImage32 filled(int w, int h, uint32_t colour)
{
    CImage32 im(w, h);
    im.fill(colour);
    return im;
}

// Straight-alpha source-over of one pixel, as the canvas composes.
uint32_t over(uint32_t dst, uint32_t src)
{
    CImage32 a = filled(1, 1, dst);
    TBlendParam32 p;
    p.op = kBlendNormalOver;
    a.blitImage(p, 0, 0, filled(1, 1, src));
    return a.getPixel(0, 0);
}

class PngReaderFiles : public TempFolderTest {};

} // namespace

// Default image first: acTL's count of frames, indexes 0 .. n - 1, delays
// from fcTL, later frames composed at their offsets.
TEST(PngReader, DefaultImageFirstAndComposedFrames)
{
    CApngWriter writer;
    ASSERT_TRUE(writer.openMemory(30, 0));
    ASSERT_TRUE(writer.addFrame(filled(8, 6, 0xFF102030u), 3));
    ASSERT_TRUE(writer.writeFrame(filled(8, 6, 0xFFAA0000u), TRect(2, 1, 3, 2), 5));
    ASSERT_TRUE(writer.writeFrame(filled(8, 6, 0x00000000u), TRect(0, 0, 1, 1), 7));
    ASSERT_TRUE(writer.finish());
    const std::string bytes(reinterpret_cast<const char*>(writer.memoryData().data()), writer.memoryData().size());

    TPngError error = kPngNotPng;
    const std::vector<TFrame> frames = readBytes(bytes, &error);
    EXPECT_EQ(error, kPngOk);
    ASSERT_EQ(frames.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(frames[size_t(i)].index, i);
        EXPECT_EQ(frames[size_t(i)].num, 3 + 2 * i);
        EXPECT_EQ(frames[size_t(i)].den, 30);
        EXPECT_EQ(frames[size_t(i)].image.width, 8);
    }
    EXPECT_TRUE(frames[0].image.isAll(0xFF102030u));
    EXPECT_EQ(frames[1].image.getPixel(2, 1), 0xFFAA0000u);
    EXPECT_EQ(frames[1].image.getPixel(4, 2), 0xFFAA0000u);
    EXPECT_EQ(frames[1].image.getPixel(5, 2), 0xFF102030u);
    // Blend op 0 replaces, transparency included.
    EXPECT_EQ(frames[2].image.getPixel(0, 0), 0u);
    EXPECT_EQ(frames[2].image.getPixel(2, 1), 0xFFAA0000u);
}

// Blend op 1 composes a half-transparent frame over the canvas; dispose op 1
// clears only the frame's rectangle; dispose op 2 restores the canvas.
TEST(PngReader, BlendAndDisposeOperations)
{
    const uint32_t base = 0xFF204060u;
    const uint32_t half = 0x8000FF00u;
    CApngWriter writer;
    ASSERT_TRUE(writer.openMemory(10, 0));
    ASSERT_TRUE(writer.addFrame(filled(6, 6, base), 1));
    ASSERT_TRUE(writer.writeFrame(filled(6, 6, half), TRect(1, 1, 2, 2), 1, TApngFrameOps{1, 1}));
    ASSERT_TRUE(writer.writeFrame(filled(6, 6, half), TRect(3, 3, 2, 2), 1, TApngFrameOps{2, 0}));
    ASSERT_TRUE(writer.writeFrame(filled(6, 6, 0xFFFFFFFFu), TRect(5, 5, 1, 1), 1));
    ASSERT_TRUE(writer.finish());
    const std::string bytes(reinterpret_cast<const char*>(writer.memoryData().data()), writer.memoryData().size());

    const std::vector<TFrame> frames = readBytes(bytes);
    ASSERT_EQ(frames.size(), 4u);
    const uint32_t composed = over(base, half);
    EXPECT_NE(composed, half);
    EXPECT_EQ(frames[1].image.getPixel(1, 1), composed);
    EXPECT_EQ(frames[1].image.getPixel(0, 0), base);
    // Frame 1 was disposed to transparent; frame 2 replaced its own rect.
    EXPECT_EQ(frames[2].image.getPixel(1, 1), 0u);
    EXPECT_EQ(frames[2].image.getPixel(3, 3), half);
    EXPECT_EQ(frames[2].image.getPixel(0, 0), base);
    // Frame 2 was disposed to the canvas before it.
    EXPECT_EQ(frames[3].image.getPixel(3, 3), base);
    EXPECT_EQ(frames[3].image.getPixel(1, 1), 0u);
    EXPECT_EQ(frames[3].image.getPixel(5, 5), 0xFFFFFFFFu);
}

// A hidden default image (IDAT before the first fcTL) is delivered as frame
// 0; the animation that follows starts from an empty canvas, with indexes
// 0, 1, 1, 2.
TEST(PngReader, HiddenDefaultImage)
{
    using namespace pngtest;
    const std::string file = signature() + ihdr(4, 4, 8, 6) + actl(3, 0)
                             + chunk("IDAT", rgbaData(filled(4, 4, 0xFFFF0000u)))
                             + fctl(0, 4, 4, 0, 0, 1, 10, 0, 1) + fdat(1, rgbaData(filled(4, 4, 0x800000FFu)))
                             + fctl(2, 2, 2, 0, 0, 2, 10) + fdat(3, rgbaData(filled(2, 2, 0xFF00FF00u)))
                             + fctl(4, 1, 1, 3, 3, 3, 10) + fdat(5, rgbaData(filled(1, 1, 0xFFFFFFFFu)))
                             + iend();
    TPngError error = kPngNotPng;
    const std::vector<TFrame> frames = readBytes(file, &error);
    EXPECT_EQ(error, kPngOk);
    ASSERT_EQ(frames.size(), 4u);
    const int indexes[4] = {0, 1, 1, 2};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(frames[size_t(i)].index, indexes[i]);
    EXPECT_EQ(frames[0].num, 0);
    EXPECT_EQ(frames[0].den, 0);
    EXPECT_TRUE(frames[0].image.isAll(0xFFFF0000u));
    // Blend over onto the empty canvas, not onto the default image.
    EXPECT_TRUE(frames[1].image.isAll(0x800000FFu));
    EXPECT_EQ(frames[2].image.getPixel(1, 1), 0xFF00FF00u);
    EXPECT_EQ(frames[2].image.getPixel(3, 3), 0x800000FFu);
    EXPECT_EQ(frames[3].image.getPixel(3, 3), 0xFFFFFFFFu);
    EXPECT_EQ(frames[3].num, 3);
}

// A plain PNG yields one frame, with delays 0 and 0, on the call that reads
// IEND; a file without IEND still delivers its image data.
TEST(PngReader, PlainPngAndMissingEnd)
{
    const pngtest::TSamples s = pngtest::pattern(5, 5, 4, 8, 2);
    const std::string file = pngtest::pngFile(s, kPngRgba);
    CPngReader reader;
    ASSERT_TRUE(reader.openMemory(file.data(), file.size()));
    CImage32 image;
    bool isFrame = true;
    int index = -1, num = -1, den = -1;
    // IHDR, then IDAT: no frame yet.
    EXPECT_TRUE(reader.readFrame(image, isFrame, index, num, den));
    EXPECT_FALSE(isFrame);
    EXPECT_TRUE(reader.readFrame(image, isFrame, index, num, den));
    EXPECT_FALSE(isFrame);
    EXPECT_FALSE(reader.readFrame(image, isFrame, index, num, den));
    EXPECT_TRUE(isFrame);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(num, 0);
    EXPECT_EQ(den, 0);
    EXPECT_EQ(image.getPixel(4, 4) >> 24, s.at(4, 4, 3));
    EXPECT_FALSE(reader.readFrame(image, isFrame, index, num, den));
    EXPECT_FALSE(isFrame);
    EXPECT_EQ(reader.error(), kPngOk);
    EXPECT_FALSE(reader.isAnimated());

    const std::string cut = file.substr(0, file.size() - 12);
    TPngError error = kPngOk;
    const std::vector<TFrame> frames = readBytes(cut, &error);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(error, kPngTruncated);
    EXPECT_EQ(frames[0].image.getPixel(4, 4) >> 24, s.at(4, 4, 3));
}

TEST_F(PngReaderFiles, FrameListKeeps1024Frames)
{
    CApngWriter writer;
    ASSERT_TRUE(writer.open(path("long.png"), 24, 0));
    for (int i = 0; i < 1500; ++i)
        ASSERT_TRUE(writer.addFrame(filled(2, 2, 0xFF000000u | uint32_t(i)), 1 + i % 3));
    ASSERT_TRUE(writer.finish());

    TApngFrameList list;
    TPngError error = kPngNotPng;
    ASSERT_TRUE(loadApngFrames(path("long.png"), list, &error));
    EXPECT_EQ(error, kPngOk);
    EXPECT_EQ(list.count, 1024);
    EXPECT_EQ(list.lastIndex, 1023);
    EXPECT_EQ(list.frame(1023)->getPixel(0, 0), 0xFF000000u | 1023u);
    EXPECT_EQ(list.info[1023].frameIndex, 1023);
    EXPECT_EQ(list.info[1023].delayNumerator, 1 + 1023 % 3);
    EXPECT_EQ(list.frame(1024), nullptr);

    // A byte cap keeps what fits (each frame is 16 bytes).
    TApngFrameList capped;
    ASSERT_TRUE(loadApngFrames(path("long.png"), capped, nullptr, 16 * 10 + 8));
    EXPECT_EQ(capped.count, 10);

    EXPECT_FALSE(loadApngFrames(path("none.png"), capped));
    EXPECT_EQ(capped.count, 10);
    capped.clear();
    EXPECT_EQ(capped.count, 0);
}

TEST_F(PngReaderFiles, InfoAndDuration)
{
    CApngWriter writer;
    ASSERT_TRUE(writer.open(path("two.png"), 24, 5));
    for (int i = 0; i < 48; ++i)
        ASSERT_TRUE(writer.addFrame(filled(3, 7, 0xFF00FF00u), 1));
    ASSERT_TRUE(writer.finish());
    int w = 0, h = 0, frames = 0, plays = 0;
    ASSERT_TRUE(readApngInfo(path("two.png"), w, h, frames, plays));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 7);
    EXPECT_EQ(frames, 48);
    EXPECT_EQ(plays, 5);
    EXPECT_TRUE(isApngFile(path("two.png")));
    EXPECT_DOUBLE_EQ(apngDuration(path("two.png")), 2.0);

    using namespace pngtest;
    const std::string idat = chunk("IDAT", rgbaData(filled(1, 1, 0xFF000000u)));
    // A denominator of 0 counts hundredths.
    writeAll(path("hundredths.png"),
             QByteArray::fromStdString(signature() + ihdr(1, 1, 8, 6) + actl(1, 0)
                                       + fctl(0, 1, 1, 0, 0, 5, 0) + idat + iend()));
    EXPECT_DOUBLE_EQ(apngDuration(path("hundredths.png")), 0.05);

    // A plain PNG, and an acTL after the image data, are no animation.
    writeAll(path("plain.png"), QByteArray::fromStdString(signature() + ihdr(1, 1, 8, 6) + idat + iend()));
    EXPECT_FALSE(isApngFile(path("plain.png")));
    EXPECT_EQ(apngDuration(path("plain.png")), 0.0);
    writeAll(path("late.png"),
             QByteArray::fromStdString(signature() + ihdr(1, 1, 8, 6) + idat + actl(1, 0) + iend()));
    EXPECT_FALSE(readApngInfo(path("late.png"), w, h, frames, plays));
    EXPECT_EQ(w, 1);
    EXPECT_FALSE(isApngFile(path("missing.png")));

    CPngReader reader;
    ASSERT_TRUE(reader.open(path("late.png")));
    TPngError error = kPngNotPng;
    EXPECT_EQ(readAllFrames(reader, &error).size(), 1u);
    EXPECT_EQ(error, kPngOk);
    EXPECT_FALSE(reader.isAnimated());
}

TEST(PngReader, PlaceholderImageIsOpaque)
{
    CImage32 image(3, 2);
    image.fill(0x00123456u);
    EXPECT_FALSE(makePlaceholderImage(image));
    EXPECT_TRUE(image.isAll(0xFF123456u));
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
