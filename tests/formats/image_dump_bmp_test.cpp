// Image dumps as BMP: the header fields, strides, bit order and inversion of
// each depth, tile images written as their plain twins, and the dumps' file
// names, switch and dirty-grid picture.
#include "formats/image_dump_bmp.h"

#include "core/ui_utils.h"
#include "formats/debug_dumps.h"
#include "image/dirty_grid.h"
#include "image/image1.h"
#include "image/image16.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"
#include "support/temp_folder.h"

#include <QtCore/QDir>
#include <QtGui/QImage>

#include <cstring>

namespace {

using namespace vemo;

// Copies the four bytes out because a header field can start at an offset that is not a multiple
// of four, such as 2 or 10, where a cast pointer would be misaligned. The value comes out in the
// machine's own byte order, which must be little-endian to match the BMP fields. There is no
// bounds check: at + 4 must not pass the end of b.
uint32_t word(const QByteArray& b, int at)
{
    uint32_t v = 0;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}

class ImageDumpBmp : public TempFolderTest {};

TEST_F(ImageDumpBmp, HeadersStridesAndRowsFollowEachDepth)
{
    CImage1 bits;
    ASSERT_TRUE(bits.resize(10, 2));
    bits.fill(0);
    bits.setPixel(0, 1, 1);
    CImage8 grey;
    ASSERT_TRUE(grey.resize(3, 1));
    grey.setPixel(0, 0, 0);
    grey.setPixel(1, 0, 128);
    grey.setPixel(2, 0, 255);
    CImage32 colour;
    ASSERT_TRUE(colour.resize(2, 2));
    colour.fill(0x80112233u);
    colour.setPixel(0, 1, 0xFF445566u);

    ASSERT_TRUE(saveImage1Bmp(bits, path("a.bmp"), 600, nullptr));
    ASSERT_TRUE(saveImage8Bmp(grey, path("b.bmp"), 72, nullptr));
    ASSERT_TRUE(saveImage32Bmp(colour, path("c.bmp"), 350, nullptr));
    struct Case {
        const char* file;
        int size, offset, bits, imageSize, colours, ppm;
    };
    // Offset is 14 + 40 header bytes plus 4 per palette colour: 54 + 2 * 4 = 62, 54 + 256 * 4 =
    // 1078, and 54 with no palette. Rows are padded to four bytes, so 10 one-bit pixels take 4
    // bytes and two rows make 62 + 8 = 70. Pixels per metre are dpi / 0.0254 rounded: 72 gives
    // 2834.6, so 2835. The 1-bit file leaves its image size field at 0 although it holds 8 bytes
    // of rows.
    const Case cases[] = {
        {"a.bmp", 70, 62, 1, 0, 2, 23622},
        {"b.bmp", 1082, 1078, 8, 4, 256, 2835},
        {"c.bmp", 70, 54, 32, 16, 0, 13780},
    };
    for (const Case& c : cases) {
        const QByteArray f = readAll(path(c.file));
        // Fatal, unlike the checks after it, because they index into f and a short file would be
        // read past its end.
        ASSERT_EQ(f.size(), c.size) << c.file;
        EXPECT_EQ(f.left(2), QByteArray("BM"));
        EXPECT_EQ(int(word(f, 2)), c.size) << c.file;
        EXPECT_EQ(int(word(f, 10)), c.offset) << c.file;
        EXPECT_EQ(int(word(f, 14)), 40);
        EXPECT_EQ(int(uint8_t(f[28])), c.bits) << c.file;
        EXPECT_EQ(int(word(f, 34)), c.imageSize) << c.file;
        EXPECT_EQ(int(word(f, 38)), c.ppm) << c.file;
        EXPECT_EQ(int(word(f, 46)), c.colours) << c.file;
    }
    const QByteArray a = readAll(path("a.bmp"));
    // Bottom-up: image row 1 first; its pixel 0 is set, so stored black (0).
    EXPECT_EQ(uint8_t(a[62]), 0x7Fu);
    EXPECT_EQ(uint8_t(a[63]), 0xFFu); // pixels past the width read as white
    EXPECT_EQ(uint8_t(a[66]), 0xFFu); // row 0: all clear
    const QByteArray b = readAll(path("b.bmp"));
    // Grey pixels are stored inverted: 255 - 0 = FF, 255 - 128 = 7F, 255 - 255 = 00. The fourth
    // byte is row padding.
    EXPECT_EQ(b.mid(1078, 4), QByteArray("\xFF\x7F\x00\x00", 4));
    // The palette itself is a plain ramp, entry 200 being C8 C8 C8, so the inversion lies in the
    // pixel bytes alone.
    EXPECT_EQ(b.mid(54 + 4 * 200, 4), QByteArray("\xC8\xC8\xC8\x00", 4));
    // Qt reads the 32-bit file back to the same pixels, bottom-up as stored.
    QImage back(QString::fromStdWString(path("c.bmp")));
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.pixel(0, 1) & 0xFFFFFFu, 0x445566u);

    CImage8 empty;
    ASSERT_TRUE(empty.resize(5, 1));
    // Set directly after resize, so the image keeps its width and buffer but reports no rows. The
    // file then ends at the pixel offset, 1078.
    empty.height = 0; // a picture of no rows gives the headers alone
    ASSERT_TRUE(saveImage8Bmp(empty, path("d.bmp"), 600, nullptr));
    EXPECT_EQ(readAll(path("d.bmp")).size(), 1078);
    EXPECT_FALSE(saveImage8Bmp(grey, path("missing/e.bmp"), 600, nullptr));
}

TEST_F(ImageDumpBmp, ATileImageGivesTheFileOfItsPlainTwin)
{
    CImageTile8 tiles;
    ASSERT_TRUE(tiles.resize(300, 140));
    // The loop below skips the square where x and y are both under 128, so getPixel can answer
    // there only from the fill value.
    tiles.setFillValue(0, 0, 200); // an absent tile with a fill value
    CImage8 plain;
    ASSERT_TRUE(plain.resize(300, 140));
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 300; ++x) {
            if (x >= 128 || y >= 128)
                tiles.setPixel(x, y, uint8_t(x + y));
            // Read back through the tile image, after the write above, so the twin also takes the
            // fill value where nothing was written. Elsewhere the sum wraps to a byte: 299 + 139 =
            // 438 is stored as 182.
            plain.setPixel(x, y, tiles.getPixel(x, y));
        }
    // Shows that the fill value really reached the twin. Without it, two files that both lost the
    // value would still compare equal.
    ASSERT_EQ(plain.getPixel(5, 5), 200);
    ASSERT_TRUE(saveTileImage8Bmp(tiles, path("t.bmp"), 600, nullptr));
    ASSERT_TRUE(saveImage8Bmp(plain, path("p.bmp"), 600, nullptr));
    EXPECT_EQ(readAll(path("t.bmp")), readAll(path("p.bmp")));
}

TEST_F(ImageDumpBmp, DumpsAreNumberedAndWrittenOnlyWhileSwitchedOn)
{
    // The slash matters: the checks below cut the number out at folder.size() and join file names
    // straight onto folder.
    const std::wstring folder = (QString::fromStdWString(path("")) + QLatin1Char('/')).toStdWString();
    CImageTile64 deep;
    ASSERT_TRUE(deep.resize(20, 10));
    CDirtyGrid grid(300, 140);
    grid.markCell(1, 0, nullptr);

    setDebugFolder(folder);
    setDebugDumpEnabled(false);
    debugDumpTileImage64(deep, L"off");
    EXPECT_TRUE(QDir(QString::fromStdWString(folder)).entryList(QDir::Files).isEmpty());

    setDebugDumpEnabled(true);
    // Asking for a path uses up a number even though nothing is written to it, so the two dumps
    // that follow take n + 1 and n + 2.
    const std::wstring first = debugDumpPath(L"mask");
    const int n = std::stoi(first.substr(folder.size(), 4));
    EXPECT_EQ(first.substr(folder.size() + 4), L"_mask.bmp");
    debugDumpTileImage64(deep, L"liq");
    debugDumpRegion(grid);
    // The switch and the folder are set through free functions and outlast this test, so both are
    // put back before the checks, where a fatal one could leave early.
    setDebugDumpEnabled(false);
    setDebugFolder(std::wstring());

    // Rebuilds a dump's name from its distance to n, padded to four digits: with n = 7 and k = 1
    // it gives 0008 and the tail. A longer number gets no zeros.
    auto numbered = [&](int k, const wchar_t* tail) {
        std::wstring s = std::to_wstring(n + k);
        s.insert(0, s.size() < 4 ? 4 - s.size() : 0, L'0');
        return QString::fromStdWString(folder + s + tail);
    };
    EXPECT_TRUE(QFile::exists(numbered(1, L"_liq.bmp")));
    QImage region(numbered(2, L".bmp"));
    ASSERT_FALSE(region.isNull());
    EXPECT_EQ(region.size(), QSize(300, 140));
    // Cell (1, 0) starts at x = 128, so x = 130 is past the border and x = 129 is still on it.
    EXPECT_EQ(region.pixel(130, 2) & 0xFFFFFFu, 0xFFFFFFu);   // inside the dirty cell's square
    EXPECT_EQ(region.pixel(129, 1) & 0xFFFFFFu, 0u);          // its black border
    EXPECT_EQ(region.pixel(10, 10) & 0xFFFFFFu, 0u);          // a clean cell
}

TEST_F(ImageDumpBmp, DeepPlainImagesAreDumpedAtThirtyTwoAndEightBits)
{
    const std::wstring folder = (QString::fromStdWString(path("")) + QLatin1Char('/')).toStdWString();
    CImage64 deep;
    ASSERT_TRUE(deep.resize(2, 1));
    // Each channel has 16 bits, in the order alpha, red, green, blue from the top.
    deep.setPixel(0, 0, 0xFFFFFFFF00000000ull); // opaque red
    deep.setPixel(1, 0, 0xFFFF00000000FFFFull); // opaque blue
    CImage16 grey;
    ASSERT_TRUE(grey.resize(2, 1));
    grey.setPixel(0, 0, 0xFFFF);
    grey.setPixel(1, 0, 0);

    setDebugFolder(folder);
    setDebugDumpEnabled(false);
    debugDumpImage64(deep, L"off");
    debugDumpImage16(grey, L"off");
    EXPECT_TRUE(QDir(QString::fromStdWString(folder)).entryList(QDir::Files).isEmpty());
    setDebugDumpEnabled(true);
    debugDumpImage64(deep, L"deep");
    debugDumpImage16(grey, L"grey");
    setDebugDumpEnabled(false);
    setDebugFolder(std::wstring());

    // Names begin with the dump number, so sorting by name gives the order of the calls: the
    // 64-bit image first, then the 16-bit one.
    const QStringList files = QDir(QString::fromStdWString(folder)).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 2);
    ASSERT_TRUE(files[0].endsWith("_deep.bmp") && files[1].endsWith("_grey.bmp")) << files.join(' ').toStdString();
    const QByteArray colour = readAll(path(qPrintable(files[0])));
    EXPECT_EQ(int(uint8_t(colour[28])), 32);
    const QImage c(QString::fromStdWString(folder) + files[0]);
    EXPECT_EQ(c.pixel(0, 0) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(c.pixel(1, 0) & 0xFFFFFFu, 0x0000FFu);
    const QByteArray g = readAll(path(qPrintable(files[1])));
    EXPECT_EQ(int(uint8_t(g[28])), 8);
    // 16-bit full scale is 8-bit 255, stored inverted as grey files are.
    EXPECT_EQ(uint8_t(g[1078]), 0);
    // The second pixel is 0, which inverts to 255.
    EXPECT_EQ(uint8_t(g[1079]), 255);
}

} // namespace
