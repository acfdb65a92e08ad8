/*
 * Checks readBmpInfo against bitmaps saved by Qt and against copies of one such file with single
 * header bytes changed or the end cut off. The accepted cases compare the reported depth,
 * compression and palette colour, while the refused ones need a false return with the colour flag
 * cleared.
 */
#include "formats/tiff/bmp_info.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>

namespace {

using namespace vemo;

class BmpInfo : public TempFolderTest {
protected:
    // A BMP written by Qt's own writer, an independent encoder of the format.
    std::wstring saved(const char* name, const QImage& image)
    {
        const std::wstring file = path(name);
        EXPECT_TRUE(image.save(QString::fromStdWString(file), "BMP"));
        return file;
    }

    // Every pixel is index 7, a grey, so with colour set the only red is palette entry 200, which
    // no pixel uses. The flag therefore has to come from the palette, not the pixels.
    static QImage indexed(bool colour)
    {
        QImage image(4, 2, QImage::Format_Indexed8);
        QVector<QRgb> table;
        for (int i = 0; i < 256; ++i)
            table.push_back(colour && i == 200 ? qRgb(i, 0, 0) : qRgb(i, i, i));
        image.setColorTable(table);
        image.fill(7);
        return image;
    }
};

TEST_F(BmpInfo, TakesOneEightAndTwentyFourBitFilesAndSeesColourInAPalette)
{
    QImage mono(9, 3, QImage::Format_Mono);
    mono.fill(1);
    QImage rgb(5, 5, QImage::Format_RGB32);
    // Not a grey, yet the table expects colour to be false: a 24-bit file has no palette to find
    // it in.
    rgb.fill(qRgb(10, 20, 30));
    struct TCase {
        const char* name;
        QImage image;
        int bits;
        bool colour;
    } const cases[] = {{"mono.bmp", mono, 1, false},
                       {"grey.bmp", indexed(false), 8, false},
                       {"colour.bmp", indexed(true), 8, true},
                       {"rgb.bmp", rgb, 24, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        int bits = 0;
        // Both flags start opposite to the expected result, so a reader that left them unset would
        // fail.
        bool compressed = true, colour = !c.colour;
        ASSERT_TRUE(readBmpInfo(saved(c.name, c.image), bits, compressed, colour));
        EXPECT_EQ(bits, c.bits);
        EXPECT_FALSE(compressed);
        EXPECT_EQ(colour, c.colour);
    }
}

TEST_F(BmpInfo, RefusesOtherKindsAndDamagedFiles)
{
    const QByteArray grey = readAll(saved("grey.bmp", indexed(false)));
    // 14 + 40 header bytes and 256 palette entries of 4 bytes, so the edits and cuts below land
    // where their names say; 54 + 100 keeps 25 entries.
    ASSERT_GT(grey.size(), 54 + 1024);
    QByteArray rle = grey;
    rle[14 + 16] = 1; // BI_RLE8
    QByteArray deep = grey;
    deep[14 + 14] = 32;
    QByteArray notBmp = grey;
    notBmp[0] = 'X';
    struct TCase {
        const char* name;
        QByteArray bytes;
    } const cases[] = {{"compressed", rle},          {"32 bits", deep},
                       {"no BM", notBmp},            {"cut in the info header", grey.left(30)},
                       {"cut in the palette", grey.left(54 + 100)}, {"empty", QByteArray()}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring file = path("bad.bmp");
        writeAll(file, c.bytes);
        int bits = 0;
        // Starts true so that the check below proves a refusal resets it.
        bool compressed = false, colour = true;
        EXPECT_FALSE(readBmpInfo(file, bits, compressed, colour));
        EXPECT_FALSE(colour);
    }
    int bits = 0;
    bool compressed = false, colour = false;
    EXPECT_FALSE(readBmpInfo(path("missing.bmp"), bits, compressed, colour));
}

} // namespace
