// The merged-image PSD reader: files built here for each colour mode and
// compression, damaged ones refused or kept to what was read, and files
// ImageMagick writes read as ImageMagick reads their merged image.
#include "formats/psd/psd_merged_reader.h"
#include "image/image32.h"

#include "support/outside_tool.h"
#include "support/largest_allocation.h"
#include "support/temp_folder.h"

#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace vemo;

namespace {

using TBytes = std::vector<uint8_t>;

void be16(TBytes& b, uint32_t v)
{
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

void be32(TBytes& b, uint32_t v)
{
    be16(b, v >> 16);
    be16(b, v & 0xFFFF);
}

// Header, colour mode data, empty resources and layer sections, then the
// merged image: compression 0 with the planes as given, or 1 with each row
// stored as one literal packet.
TBytes psd(int w, int h, int mode, int depth, const std::vector<TBytes>& planes, int compression = 0,
           const TBytes& colourData = {})
{
    TBytes b = {'8', 'B', 'P', 'S'};
    be16(b, 1);
    b.insert(b.end(), 6, 0);
    be16(b, uint32_t(planes.size()));
    be32(b, uint32_t(h));
    be32(b, uint32_t(w));
    be16(b, uint32_t(depth));
    be16(b, uint32_t(mode));
    be32(b, uint32_t(colourData.size()));
    b.insert(b.end(), colourData.begin(), colourData.end());
    be32(b, 0);
    be32(b, 0);
    be16(b, uint32_t(compression));
    const size_t rowBytes = planes.empty() ? 0 : planes[0].size() / size_t(h);
    if (compression == 1)
        for (size_t p = 0; p < planes.size(); ++p)
            for (int y = 0; y < h; ++y)
                be16(b, uint32_t(rowBytes + 1));
    for (const TBytes& plane : planes) {
        if (compression == 0) {
            b.insert(b.end(), plane.begin(), plane.end());
            continue;
        }
        for (int y = 0; y < h; ++y) {
            b.push_back(uint8_t(rowBytes - 1));
            b.insert(b.end(), plane.begin() + long(size_t(y) * rowBytes), plane.begin() + long(size_t(y + 1) * rowBytes));
        }
    }
    return b;
}

CImage32 read(const TBytes& bytes, bool expected = true)
{
    CImage32 image;
    EXPECT_EQ(readPsdMergedImageFromMemory(bytes.data(), bytes.size(), image), expected);
    return image;
}

TEST(PsdMergedReader, EachModeGivesItsPixels)
{
    // Bitmap: 10 pixels, the leftmost in the high bit; set bits are black.
    const CImage32 bitmap = read(psd(10, 1, 0, 1, {{0x80, 0x40}}));
    EXPECT_EQ(bitmap.getPixel(0, 0), 0xFF000000u);
    EXPECT_EQ(bitmap.getPixel(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(bitmap.getPixel(9, 0), 0xFF000000u);

    const CImage32 grey = read(psd(2, 1, 1, 8, {{0x20, 0xF0}}, 1));
    EXPECT_EQ(grey.getPixel(0, 0), 0xFF202020u);
    EXPECT_EQ(grey.getPixel(1, 0), 0xFFF0F0F0u);

    TBytes palette(768, 0);
    palette[5] = 200;       // red of index 5
    palette[512 + 5] = 100; // blue of index 5
    const CImage32 indexed = read(psd(1, 1, 2, 8, {{5}}, 0, palette));
    EXPECT_EQ(indexed.getPixel(0, 0), 0xFFC80064u);

    const CImage32 rgb = read(psd(1, 1, 3, 8, {{1}, {2}, {3}}, 1));
    EXPECT_EQ(rgb.getPixel(0, 0), 0xFF010203u) << "three channels stay opaque";
    const CImage32 rgba = read(psd(1, 1, 3, 8, {{1}, {2}, {3}, {0x40}, {0x99}}));
    EXPECT_EQ(rgba.getPixel(0, 0), 0x40010203u) << "the fourth channel is alpha, a fifth is passed over";
}

TEST(PsdMergedReader, UnreadableFilesAreRefusedAndCutOnesKeepWhatWasRead)
{
    CImage32 untouched(3, 3);
    const TBytes cmyk = psd(1, 1, 4, 8, {{1}, {2}, {3}, {4}});
    EXPECT_FALSE(readPsdMergedImageFromMemory(cmyk.data(), cmyk.size(), untouched));
    TBytes badSignature = psd(1, 1, 3, 8, {{1}, {2}, {3}});
    badSignature[0] = 'X';
    EXPECT_FALSE(readPsdMergedImageFromMemory(badSignature.data(), badSignature.size(), untouched));
    TBytes huge = psd(1, 1, 3, 8, {{1}, {2}, {3}});
    huge[18] = 0x7F; // width far past 30000
    EXPECT_FALSE(readPsdMergedImageFromMemory(huge.data(), huge.size(), untouched));
    TBytes longSection = psd(1, 1, 3, 8, {{1}, {2}, {3}});
    longSection[29] = 0x7F; // the colour mode data runs past the end
    EXPECT_FALSE(readPsdMergedImageFromMemory(longSection.data(), longSection.size(), untouched));
    EXPECT_EQ(untouched.width, 3);

    // Cut inside the green plane: red is read, the rest stays white.
    TBytes cut = psd(2, 1, 3, 8, {{1, 1}, {2, 2}, {3, 3}});
    cut.resize(cut.size() - 3);
    const CImage32 partial = read(cut);
    EXPECT_EQ(partial.getPixel(0, 0), 0xFF01FFFFu);
}

// A 40-byte file that declares 29704 by 15622 pixels: the reader must not
// allocate the picture before it knows the bytes could hold its data.
TEST(PsdMergedReader, ADeclaredSizeTheDataCannotHoldIsRefusedBeforeAllocating)
{
    for (int compression : {0, 1, 2}) {
        SCOPED_TRACE(compression);
        TBytes file = psd(1, 1, 3, 8, {{1}, {2}, {3}});
        file[39] = uint8_t(compression);
        const uint32_t height = 15622, width = 29704;
        for (int i = 0; i < 4; ++i) {
            file[size_t(14 + i)] = uint8_t(height >> (24 - 8 * i));
            file[size_t(18 + i)] = uint8_t(width >> (24 - 8 * i));
        }
        CImage32 untouched(3, 3);
        test::CLargestAllocationScope allocations;
        EXPECT_FALSE(readPsdMergedImageFromMemory(file.data(), file.size(), untouched));
        EXPECT_EQ(untouched.width, 3);
        EXPECT_LT(allocations.totalRequested(), size_t(1) << 20) << "allocated for data the file cannot hold";
    }
}

class PsdMergedFile : public TempFolderTest {};

TEST_F(PsdMergedFile, ProbesTellTheDepthAndGreyFiles)
{
    const TBytes grey = psd(2, 1, 1, 8, {{0x20, 0xF0}});
    const TBytes rgb = psd(1, 1, 3, 8, {{1}, {2}, {3}});
    writeAll(path("grey.psd"), QByteArray(reinterpret_cast<const char*>(grey.data()), int(grey.size())));
    writeAll(path("rgb.psd"), QByteArray(reinterpret_cast<const char*>(rgb.data()), int(rgb.size())));
    writeAll(path("text.psd"), QByteArray("not a picture at all, but long enough"));
    int bits = 0;
    ASSERT_TRUE(psdMergedBits(path("grey.psd"), bits));
    EXPECT_EQ(bits, 8);
    ASSERT_TRUE(psdMergedBits(path("rgb.psd"), bits));
    EXPECT_EQ(bits, 32);
    EXPECT_FALSE(psdMergedBits(path("text.psd"), bits));
    EXPECT_TRUE(psdIsGrayscale(path("grey.psd")));
    EXPECT_FALSE(psdIsGrayscale(path("rgb.psd")));
    CImage32 image;
    ASSERT_TRUE(readPsdMergedImage(path("grey.psd"), image));
    EXPECT_EQ(image.getPixel(1, 0), 0xFFF0F0F0u);
}

TEST_F(PsdMergedFile, ImageMagicksFilesReadAsItReadsTheirMergedImage)
{
    const QString convert = test::requireOutsideTool(test::kImConvert);
    ASSERT_FALSE(convert.isEmpty());
    const char* kinds[][2] = {{"rgb", "TrueColor"}, {"rgba", "TrueColorAlpha"}, {"grey", "Grayscale"}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind[0]);
        const QString file = QString::fromStdWString(path("im.psd"));
        QProcess make;
        make.start(convert, {"-size", "19x7", "plasma:fractal", "-seed", "3", "-depth", "8", "-type", kind[1],
                             "-compress", "RLE", file});
        ASSERT_TRUE(make.waitForFinished(60000) && make.exitCode() == 0) << make.readAllStandardError().toStdString();
        QProcess decode;
        decode.start(convert, {file + "[0]", "-depth", "8", "rgba:-"});
        ASSERT_TRUE(decode.waitForFinished(60000) && decode.exitCode() == 0);
        const QByteArray expected = decode.readAllStandardOutput();
        ASSERT_EQ(expected.size(), 19 * 7 * 4);
        CImage32 image;
        ASSERT_TRUE(readPsdMergedImage(path("im.psd"), image));
        ASSERT_EQ(image.width, 19);
        for (int i = 0; i < 19 * 7; ++i) {
            const uint8_t* e = reinterpret_cast<const uint8_t*>(expected.constData()) + i * 4;
            const uint32_t want = uint32_t(e[3]) << 24 | uint32_t(e[0]) << 16 | uint32_t(e[1]) << 8 | e[2];
            ASSERT_EQ(image.getPixel(i % 19, i / 19), want) << i;
        }
    }
}

} // namespace
