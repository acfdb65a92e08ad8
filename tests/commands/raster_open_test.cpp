// Pictures opened through the raster road: bitmaps the system's readers
// got wrong (top-down rows, 16-bit channels, cut files) open right, cut or
// broken JPEG and GIF files are refused instead of opening as if whole,
// and tiny files declaring huge pictures are refused without the memory
// they name ever being taken (measured in a child process).
#include "commands/document_image_files.h"
#include "brush/brush_textures.h"
#include "brush/brush_tip_images.h"
#include "formats/gif/gif_encoder.h"
#include "image/image32.h"
#include "image/image8.h"

#include "support/temp_folder.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vemo;

namespace {

using TBytes = QByteArray;

void le16(TBytes& b, uint32_t v)
{
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}

void le32(TBytes& b, uint32_t v)
{
    le16(b, v & 0xFFFF);
    le16(b, v >> 16);
}

// A BMP with a 40-byte header and no palette.
TBytes bitmap(int width, int height, int bits, const TBytes& pixels)
{
    TBytes b("BM");
    le32(b, uint32_t(54 + pixels.size()));
    le32(b, 0);
    le32(b, 54);
    le32(b, 40);
    le32(b, uint32_t(width));
    le32(b, uint32_t(height));
    le16(b, 1);
    le16(b, uint32_t(bits));
    for (int i = 0; i < 6; ++i)
        le32(b, 0);
    return b + pixels;
}

// A noisy picture, so that the coded data is most of a JPEG or GIF.
QImage noise(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    uint32_t x = 12345;
    for (int py = 0; py < side; ++py)
        for (int px = 0; px < side; ++px) {
            x = x * 214013u + 2531011u;
            image.setPixel(px, py, 0xFF000000u | (x >> 8));
        }
    return image;
}

TBytes jpeg(const QImage& image)
{
    TBytes bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "JPG", 90));
    return bytes;
}

struct TOpened {
    int result = -1;
    bool damaged = false;
    CImage32 image;
};

class RasterOpen : public TempFolderTest {
protected:
    TOpened open(const char* name, const TBytes& bytes)
    {
        writeAll(path(name), bytes);
        TOpened o;
        o.result = loadRasterImage(
            path(name), kRasterReaderSystem,
            [&](const CImage32& image, int) {
                o.image = image;
                return true;
            },
            nullptr, &o.damaged);
        return o;
    }

    TBytes gif(const QImage& image)
    {
        const std::wstring file = path("made.gif");
        FILE* f = std::fopen(QFile::encodeName(QString::fromStdWString(file)).constData(), "wb");
        GifEncoder encoder;
        EXPECT_TRUE(encoder.begin(f, image.width(), image.height(), 0, false, nullptr));
        std::vector<uint8_t> rgba;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                rgba.insert(rgba.end(), {uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c)), 255});
            }
        EXPECT_TRUE(encoder.writeFrame(rgba.data(), image.width(), image.height(), 10, 8, false));
        EXPECT_TRUE(encoder.end());
        return readAll(file);
    }
};

TEST_F(RasterOpen, BitmapsOpenUprightWithFullScaleChannelsAndCutOnesClearAndFlagged)
{
    // Two rows of one pixel; the top one is 102030 either way.
    const TBytes rows = TBytes::fromHex("30201000") + TBytes::fromHex("03020100");
    TBytes white16;
    le16(white16, 0x7FFF);
    le16(white16, 0);
    const TBytes whole = bitmap(1, 3, 24, TBytes::fromHex("010203000405060007080900"));
    struct TCase {
        const char* name;
        TBytes bytes;
        bool damaged;
        uint32_t top, bottom;
    } const cases[] = {
        {"top-down.bmp", bitmap(1, -2, 24, rows), false, 0xFF102030, 0xFF010203},
        {"white16.bmp", bitmap(1, 1, 16, white16), false, 0xFFFFFFFF, 0xFFFFFFFF},
        {"cut.bmp", whole.left(whole.size() - 6), true, 0x00000000, 0xFF030201},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TOpened o = open(c.name, c.bytes);
        ASSERT_EQ(o.result, kRasterOpened);
        EXPECT_EQ(o.damaged, c.damaged);
        EXPECT_EQ(o.image.getPixel(0, 0), c.top);
        EXPECT_EQ(o.image.getPixel(0, o.image.height - 1), c.bottom);
    }
}

TEST_F(RasterOpen, CutOrBrokenJpegAndGifFilesAreRefused)
{
    const TBytes photo = jpeg(noise(96));
    const TBytes animation = gif(noise(48));
    TBytes noEnd = photo;
    noEnd.chop(2); // the end marker
    TBytes unknownBlock = animation;
    unknownBlock[unknownBlock.indexOf(char(0x2C), 13)] = char(0x99); // no such block in the format
    struct TCase {
        const char* name;
        TBytes bytes;
        int result;
    } const cases[] = {
        {"whole.jpg", photo, kRasterOpened},
        {"whole.gif", animation, kRasterOpened},
        {"cut.jpg", photo.left(photo.size() * 2 / 3), kRasterUnreadable},
        {"no-end.jpg", noEnd, kRasterUnreadable},
        {"cut.gif", animation.left(animation.size() * 2 / 3), kRasterUnreadable},
        {"unknown-block.gif", unknownBlock, kRasterUnreadable},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TOpened o = open(c.name, c.bytes);
        EXPECT_EQ(o.result, c.result);
        EXPECT_FALSE(o.damaged);
    }
}

// The JPEG's frame header and a GIF's screen and first image given another size.
TBytes withJpegSize(TBytes bytes, int side)
{
    const int sof = bytes.indexOf(TBytes::fromHex("FFC0"));
    EXPECT_GT(sof, 0);
    for (int at : {sof + 5, sof + 7}) {
        bytes[at] = char(side >> 8);
        bytes[at + 1] = char(side & 0xFF);
    }
    return bytes;
}

// Where the first image descriptor of a GIF starts (its 0x2C).
int firstGifImage(const TBytes& bytes)
{
    int at = 13 + ((uint8_t(bytes[10]) & 0x80) ? 3 << ((uint8_t(bytes[10]) & 7) + 1) : 0);
    while (at < bytes.size() && uint8_t(bytes[at]) == 0x21) { // extensions before the image
        at += 2;
        while (at < bytes.size() && uint8_t(bytes[at]) != 0)
            at += uint8_t(bytes[at]) + 1;
        ++at;
    }
    EXPECT_EQ(uint8_t(bytes[at]), 0x2C);
    return at;
}

TBytes withGifSize(TBytes bytes, int side)
{
    const int at = firstGifImage(bytes);
    for (int field : {6, at + 5}) {
        bytes[field] = char(side & 0xFF);
        bytes[field + 1] = char(side >> 8);
        bytes[field + 2] = char(side & 0xFF);
        bytes[field + 3] = char(side >> 8);
    }
    return bytes;
}

// A first frame of no pixels: a reader would show the background and call
// it the picture.
TEST_F(RasterOpen, AGifWhoseFirstFrameHasNoPixelsIsRefused)
{
    TBytes empty = gif(noise(16));
    const int at = firstGifImage(empty);
    for (int i = 5; i < 9; ++i)
        empty[at + i] = 0;
    const TOpened o = open("empty-frame.gif", empty);
    EXPECT_EQ(o.result, kRasterUnreadable);
}

// GIFs whose small frames sit on a screen beyond the side limit: Qt's
// reader reports the frame's size and decodes onto the screen, so the
// screen is what is checked, before anything is decoded, by the picture
// open, the brush tip and the brush texture readers.
TEST_F(RasterOpen, AGifScreenBeyondTheSideLimitIsRefusedThoughItsFrameIsSmall)
{
    const char* files[] = {
        "R0lGODlhBQD8/PEAAP8AAKoAVVUAqgAA/yH5BAAAAAAALAAAAAAFAAQAAAIHhB2Zwjz/CgA7",    // 5 x 64764
        "R0lGODlh+f/8BAAAACwAAAAtBQAEAQABAAD/Ads8/2EFAPwEAAAALAAAAC0FAAQBAAEAAP8B2zwKADs=", // 65529 x 1276
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        writeAll(path("wide.gif"), QByteArray::fromBase64(file));
        bool consumed = false;
        const int result = loadRasterImage(path("wide.gif"), kRasterReaderSystem, [&](const CImage32&, int) {
            consumed = true;
            return true;
        });
        // Too large, or (the second, whose frames the file cannot hold)
        // unreadable: refused either way, and nothing decoded.
        EXPECT_TRUE(result == kRasterTooLarge || result == kRasterUnreadable) << result;
        EXPECT_FALSE(consumed);
        CImage32 tip;
        EXPECT_FALSE(readTipPicture(path("wide.gif"), tip));
        CImage8 texture;
        EXPECT_FALSE(readPngTexture(path("wide.gif"), texture));
    }
}

TEST_F(RasterOpen, TinyFilesDeclaringHugePicturesAreRefusedWithoutTakingTheMemory)
{
    struct TCase {
        const char* name;
        TBytes bytes;
    } const cases[] = {
        {"huge.jpg", withJpegSize(jpeg(noise(16)), 20000)},
        {"huge.gif", withGifSize(gif(noise(4)), 20000)},
        {"huge.bmp", bitmap(20000, 20000, 24, TBytes(64, 0))},
        {"huge-top-down.bmp", bitmap(20000, -20000, 32, TBytes(64, 0))},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(path(c.name), c.bytes);
        // In a child of its own, so that its peak memory is its own.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int result = loadRasterImage(path(c.name), kRasterReaderSystem,
                                               [](const CImage32&, int) { return true; });
            _exit(result == kRasterOpened ? 100 : 0);
        }
        int status = 0;
        struct rusage usage {};
        ASSERT_EQ(wait4(child, &status, 0, &usage), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the picture opened";
        EXPECT_LT(usage.ru_maxrss, 400L * 1024) << "peak memory in KiB of the open";
    }
}

} // namespace
