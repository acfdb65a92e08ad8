// The engine's bitmap and icon readers: files built here byte by byte for
// each depth and layout, bitmaps Qt writes read as Qt reads them, cut
// files opening with clear pixels and saying so, and hostile headers
// refused before anything of their size is allocated.
#include "formats/bmp/bmp_reader.h"
#include "formats/bmp/ico_reader.h"
#include "image/image32.h"

#include "support/largest_allocation.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace vemo;

namespace {

using TBytes = std::vector<uint8_t>;

void le16(TBytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void le32(TBytes& b, uint32_t v)
{
    le16(b, v & 0xFFFF);
    le16(b, v >> 16);
}

struct TBmpSpec {
    int width = 2;
    int height = 2; // negative: rows stored top-down
    int bits = 24;
    uint32_t compression = 0;
    uint32_t headerSize = 40;
    std::vector<uint32_t> masks;   // after a 40-byte header, or inside a larger one
    std::vector<uint32_t> palette; // 0x00RRGGBB
    TBytes pixels;                 // as stored, rows padded by the caller
};

// The info header with its masks and palette (what an icon stores).
TBytes dib(const TBmpSpec& s)
{
    TBytes b;
    le32(b, s.headerSize);
    le32(b, uint32_t(s.width));
    le32(b, uint32_t(s.height));
    le16(b, 1);
    le16(b, uint32_t(s.bits));
    le32(b, s.compression);
    le32(b, uint32_t(s.pixels.size()));
    le32(b, 2835); // 72 dpi
    le32(b, 2835);
    le32(b, uint32_t(s.palette.size()));
    le32(b, 0);
    const bool inside = s.headerSize > 40;
    for (size_t i = 0; inside && i < 4; ++i)
        le32(b, i < s.masks.size() ? s.masks[i] : 0);
    b.resize(s.headerSize, 0);
    for (size_t i = 0; !inside && i < s.masks.size(); ++i)
        le32(b, s.masks[i]);
    for (uint32_t c : s.palette)
        le32(b, c);
    return b;
}

TBytes bmp(const TBmpSpec& s)
{
    const TBytes info = dib(s);
    TBytes b = {'B', 'M'};
    le32(b, uint32_t(14 + info.size() + s.pixels.size()));
    le32(b, 0);
    le32(b, uint32_t(14 + info.size()));
    b.insert(b.end(), info.begin(), info.end());
    b.insert(b.end(), s.pixels.begin(), s.pixels.end());
    return b;
}

int read(const TBytes& bytes, CImage32& image, TBmpReadInfo* info = nullptr)
{
    return readBmpImage(bytes.data(), bytes.size(), image, info);
}

TEST(BmpReader, EachDepthAndLayoutGivesItsPixelsRightSideUp)
{
    // Two rows: the bottom one is stored first unless the height is negative.
    TBmpSpec bottomUp;
    bottomUp.pixels = {0x03, 0x02, 0x01, 0x06, 0x05, 0x04, 0, 0,   // bottom: 010203, 040506
                       0x30, 0x20, 0x10, 0x60, 0x50, 0x40, 0, 0};  // top: 102030, 405060
    TBmpSpec topDown = bottomUp;
    topDown.height = -2;
    topDown.pixels = {0x30, 0x20, 0x10, 0x60, 0x50, 0x40, 0, 0, 0x03, 0x02, 0x01, 0x06, 0x05, 0x04, 0, 0};

    TBmpSpec rgb555; // white, mid red, black, pure blue
    rgb555.bits = 16;
    rgb555.pixels = {0x00, 0x40, 0x1F, 0x00, 0xFF, 0x7F, 0x00, 0x00};
    TBmpSpec rgb565 = rgb555;
    rgb565.compression = 3;
    rgb565.masks = {0xF800, 0x07E0, 0x001F};
    rgb565.pixels = {0x00, 0x80, 0xE0, 0x07, 0xFF, 0xFF, 0x00, 0x00}; // mid red, green; white, black
    TBmpSpec v5alpha = rgb565;
    v5alpha.headerSize = 124;
    v5alpha.bits = 32;
    v5alpha.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    v5alpha.pixels = {1, 2, 3, 0x80, 4, 5, 6, 0x00, 7, 8, 9, 0xFF, 10, 11, 12, 0x40};
    TBmpSpec padded32 = v5alpha; // a plain 32-bit file's fourth byte is no alpha
    padded32.headerSize = 40;
    padded32.compression = 0;
    padded32.masks.clear();

    TBmpSpec indexed8;
    indexed8.bits = 8;
    indexed8.palette = {0x112233, 0xAABBCC};
    indexed8.pixels = {1, 0, 0, 0, 0, 1, 0, 0};
    TBmpSpec indexed4 = indexed8;
    indexed4.bits = 4;
    indexed4.pixels = {0x10, 0, 0, 0, 0x01, 0, 0, 0};
    TBmpSpec indexed1 = indexed8;
    indexed1.bits = 1;
    indexed1.pixels = {0x80, 0, 0, 0, 0x40, 0, 0, 0};
    TBmpSpec runs8 = indexed8; // bottom row: a run of two 1s; top row: runs of one 0 and one 1
    runs8.compression = 1;
    runs8.pixels = {2, 1, 0, 0, 1, 0, 1, 1, 0, 1};

    struct TCase {
        const char* name;
        TBmpSpec spec;
        uint32_t topLeft, topRight, bottomLeft, bottomRight;
    } const cases[] = {
        {"bottom-up 24-bit", bottomUp, 0xFF102030, 0xFF405060, 0xFF010203, 0xFF040506},
        {"top-down 24-bit", topDown, 0xFF102030, 0xFF405060, 0xFF010203, 0xFF040506},
        // Five bits widen by repeating their high bits: 31 is 255, 16 is 132.
        {"16-bit 5-5-5", rgb555, 0xFFFFFFFF, 0xFF000000, 0xFF840000, 0xFF0000FF},
        {"16-bit 5-6-5", rgb565, 0xFFFFFFFF, 0xFF000000, 0xFF840000, 0xFF00FF00},
        {"32-bit with alpha", v5alpha, 0xFF090807, 0x400C0B0A, 0x80030201, 0x00060504},
        {"plain 32-bit", padded32, 0xFF090807, 0xFF0C0B0A, 0xFF030201, 0xFF060504},
        {"8-bit palette", indexed8, 0xFF112233, 0xFFAABBCC, 0xFFAABBCC, 0xFF112233},
        {"4-bit palette", indexed4, 0xFF112233, 0xFFAABBCC, 0xFFAABBCC, 0xFF112233},
        {"1-bit palette", indexed1, 0xFF112233, 0xFFAABBCC, 0xFFAABBCC, 0xFF112233},
        {"8-bit runs", runs8, 0xFF112233, 0xFFAABBCC, 0xFFAABBCC, 0xFFAABBCC},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        CImage32 image;
        TBmpReadInfo info;
        ASSERT_EQ(read(bmp(c.spec), image, &info), kBmpRead);
        ASSERT_EQ(image.width, 2);
        ASSERT_EQ(image.height, 2);
        EXPECT_EQ(info.dpi, 72);
        EXPECT_EQ(image.getPixel(0, 0), c.topLeft);
        EXPECT_EQ(image.getPixel(1, 0), c.topRight);
        EXPECT_EQ(image.getPixel(0, 1), c.bottomLeft);
        EXPECT_EQ(image.getPixel(1, 1), c.bottomRight);
    }
}

// Bitmaps from Qt's writer, an encoder independent of this reader, read
// as Qt reads them back.
TEST(BmpReader, BitmapsQtWritesReadAsQtReadsThem)
{
    QImage source(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            source.setPixel(x, y, qRgb(x * 30, y * 50, 255 - x * y * 7));
    const QImage::Format formats[] = {QImage::Format_RGB32, QImage::Format_RGB888, QImage::Format_Indexed8,
                                      QImage::Format_Mono};
    for (QImage::Format format : formats) {
        SCOPED_TRACE(int(format));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(source.convertToFormat(format).save(&buffer, "BMP"));
        const QImage expected = QImage::fromData(bytes, "BMP").convertToFormat(QImage::Format_ARGB32);
        CImage32 image;
        ASSERT_EQ(readBmpImage(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), image),
                  kBmpRead);
        ASSERT_EQ(image.width, 7);
        ASSERT_EQ(image.height, 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                ASSERT_EQ(image.getPixel(x, y), expected.pixel(x, y)) << x << "," << y;
    }
}

TEST(BmpReader, ACutFileOpensWithClearPixelsAndSaysSo)
{
    TBmpSpec spec;
    spec.width = 1;
    spec.height = 3;
    spec.pixels = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};
    TBytes cut = bmp(spec);
    cut.resize(cut.size() - 6); // the top row and half the middle one are missing
    TBmpSpec runs;
    runs.width = 4;
    runs.height = 2;
    runs.bits = 8;
    runs.compression = 1;
    runs.palette = {0x0000FF};
    runs.pixels = {4, 0, 0, 0}; // the bottom row, then the data ends before the end escape
    TBmpSpec jumpOut = runs; // the bottom row, then a jump past the top and an end escape
    jumpOut.pixels = {4, 0, 0, 0, 0, 2, 0, 5, 0, 1};

    struct TCase {
        const char* name;
        TBytes bytes;
        int clearRows; // from the top
    } const cases[] = {{"plain", cut, 2}, {"runs", bmp(runs), 1}, {"runs jumping out", bmp(jumpOut), 1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        CImage32 image;
        ASSERT_EQ(read(c.bytes, image), kBmpDamaged);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                EXPECT_EQ(image.getPixel(x, y) >> 24, y < c.clearRows ? 0u : 255u) << x << "," << y;
        EXPECT_EQ(image.getPixel(0, image.height - 1) | 0xFF000000u, c.bytes == cut ? 0xFF030201u : 0xFF0000FFu);
    }
}

TEST(BmpReader, HeadersThatDoNotHoldAreRefusedBeforeAnyAllocation)
{
    auto spec = [](int w, int h, int bits, uint32_t compression, TBytes pixels) {
        TBmpSpec s;
        s.width = w;
        s.height = h;
        s.bits = bits;
        s.compression = compression;
        if (bits <= 8)
            s.palette = {0};
        s.pixels = std::move(pixels);
        return bmp(s);
    };
    TBytes badHeader = spec(1, 1, 24, 0, {0, 0, 0, 0});
    badHeader[14] = 41; // no such info header
    TBytes cutHeader = spec(1, 1, 24, 0, {0, 0, 0, 0});
    cutHeader.resize(30);
    struct TCase {
        const char* name;
        TBytes bytes;
        int result;
    } const cases[] = {
        {"a side over the limit", spec(20001, 1, 24, 0, {}), kBmpTooLarge},
        {"a tiny plain file of 20000 by 20000", spec(20000, 20000, 24, 0, TBytes(64, 0)), kBmpTooLarge},
        {"tiny runs of 20000 by 20000", spec(20000, 20000, 8, 1, {0, 1}), kBmpTooLarge},
        {"a tiny top-down file", spec(20000, -20000, 32, 0, TBytes(64, 0)), kBmpTooLarge},
        {"no width", spec(0, 1, 24, 0, {0, 0, 0, 0}), kBmpNotBmp},
        {"not one row of pixels", spec(4, 4, 24, 0, TBytes(8, 0)), kBmpNotBmp},
        {"an odd depth", spec(1, 1, 7, 0, {0, 0, 0, 0}), kBmpUnsupported},
        {"runs of the wrong depth", spec(1, 1, 24, 1, {0, 1}), kBmpUnsupported},
        {"top-down runs", spec(1, -1, 8, 1, {0, 1}), kBmpNotBmp},
        {"an unknown header", badHeader, kBmpNotBmp},
        {"a header cut short", cutHeader, kBmpNotBmp},
    };
    CImage32 untouched(3, 3);
    test::CLargestAllocationScope allocations;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.bytes, untouched), c.result);
        EXPECT_EQ(untouched.width, 3);
    }
    EXPECT_LT(allocations.totalRequested(), size_t(1) << 20) << "allocated for a picture the file cannot hold";
}

// An icon entry: a bitmap with a doubled height and its mask, or a PNG.
TBytes ico(const TBytes& entry, int side)
{
    TBytes b;
    le16(b, 0);
    le16(b, 1);
    le16(b, 1);
    b.push_back(uint8_t(side));
    b.push_back(uint8_t(side));
    b.insert(b.end(), {0, 0});
    le16(b, 1);
    le16(b, 32);
    le32(b, uint32_t(entry.size()));
    le32(b, 22);
    b.insert(b.end(), entry.begin(), entry.end());
    return b;
}

TEST(IcoReader, MaskAlphaAndPngEntriesAndACutEntry)
{
    // 2 by 2, 24-bit: the mask clears the top-left pixel.
    TBmpSpec masked;
    masked.height = 4;
    masked.pixels = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0,
                     0x00, 0, 0, 0, 0x80, 0, 0, 0}; // mask rows, bottom first
    TBytes maskedEntry = dib(masked);
    maskedEntry.insert(maskedEntry.end(), masked.pixels.begin(), masked.pixels.end());
    TBmpSpec alpha = masked; // 32-bit with alpha: the mask is not consulted
    alpha.bits = 32;
    alpha.pixels = {1, 2, 3, 0xFF, 4, 5, 6, 0x80, 7, 8, 9, 0x00, 10, 11, 12, 0x40,
                    0xC0, 0, 0, 0, 0xC0, 0, 0, 0};
    TBytes alphaEntry = dib(alpha);
    alphaEntry.insert(alphaEntry.end(), alpha.pixels.begin(), alpha.pixels.end());
    QImage png(2, 2, QImage::Format_ARGB32);
    png.fill(qRgba(10, 20, 30, 40));
    QByteArray pngBytes;
    QBuffer buffer(&pngBytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(png.save(&buffer, "PNG"));
    const TBytes pngEntry(pngBytes.begin(), pngBytes.end());
    TBytes cut = ico(maskedEntry, 2);
    cut.resize(cut.size() - 4); // the file ends inside the mask: its top row is missing

    struct TCase {
        const char* name;
        TBytes file;
        int result;
        uint32_t topLeft, bottomRight;
    } const cases[] = {
        {"mask", ico(maskedEntry, 2), kBmpRead, 0x00000000, 0xFF060504},
        {"alpha", ico(alphaEntry, 2), kBmpRead, 0x00090807, 0x80060504},
        {"png", ico(pngEntry, 2), kBmpRead, 0x280A141E, 0x280A141E},
        {"cut", cut, kBmpDamaged, 0x00000000, 0xFF060504},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        CImage32 image;
        ASSERT_EQ(readIcoImage(c.file.data(), c.file.size(), image), c.result);
        ASSERT_EQ(image.width, 2);
        ASSERT_EQ(image.height, 2);
        EXPECT_EQ(image.getPixel(0, 0), c.topLeft);
        EXPECT_EQ(image.getPixel(1, 1), c.bottomRight);
        if (c.result == kBmpDamaged) {
            EXPECT_EQ(image.getPixel(1, 0), 0u) << "the row the cut mask does not cover is clear";
        }
    }
    TBytes pointsOut = ico(maskedEntry, 2);
    pointsOut[18] = 0xFF; // the entry's offset past the end
    CImage32 untouched(3, 3);
    EXPECT_EQ(readIcoImage(pointsOut.data(), pointsOut.size(), untouched), kBmpNotBmp);
    EXPECT_EQ(untouched.width, 3);
}

} // namespace
