/*
 * Checks the conversions between QImage and the engine's 32-bit, 8-bit and 1-bit images, in both
 * directions and for files loaded from disk. The tests build tiny images whose pixels are known,
 * convert them and compare single pixels. Wrong sizes, null images, unsuitable formats and missing
 * files have to be refused.
 */
#include "formats/qimage_convert.h"

#include "image/image1.h"
#include "image/image32.h"
#include "image/image8.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

namespace {

using namespace vemo;

TEST(QImageConvert, ResolutionRoundsHalfUpAndNeedsEqualSizes)
{
    struct Case {
        double dpi;
        int perMetre;
    };
    // Dots per metre are dpi / 0.0254: 72 gives 2834.6 and 350 gives 13779.5, so cutting off the
    // fraction would be one too low. Zero and negative dpi leave the target's 1234 as it was.
    const Case cases[] = {{72, 2835}, {350, 13780}, {0, 1234}, {-5, 1234}};
    for (const Case& c : cases) {
        CImage32 image(4, 3);
        image.fill(0x80112233u);
        QImage target(4, 3, QImage::Format_ARGB32);
        target.setDotsPerMeterX(1234);
        target.setDotsPerMeterY(1234);
        copyImageToQImage(image, target, c.dpi);
        EXPECT_EQ(target.dotsPerMeterX(), c.perMetre) << c.dpi;
        EXPECT_EQ(target.dotsPerMeterY(), c.perMetre) << c.dpi;
        EXPECT_EQ(target.pixel(3, 2), 0x80112233u);
    }
    CImage32 image(4, 3);
    image.fill(0xFF000000u);
    // One column narrower than the source: neither the pixels nor the resolution may change.
    QImage narrow(3, 3, QImage::Format_ARGB32);
    narrow.fill(0u);
    narrow.setDotsPerMeterX(1000);
    copyImageToQImage(image, narrow, 72);
    EXPECT_EQ(narrow.pixel(0, 0), 0u);
    EXPECT_EQ(narrow.dotsPerMeterX(), 1000);
}

TEST(QImageConvert, MasksAreInvertedOnTheQtSide)
{
    CImageTile8 mask;
    ASSERT_TRUE(mask.resize(2, 1));
    // Mask value v becomes index 255 - v, so 255 turns into 0 and the untouched pixel, 0, into
    // 255. Reading back inverts again and restores both.
    mask.setPixel(0, 0, 255);
    QImage grey(2, 1, QImage::Format_Indexed8);
    QVector<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = 0xFF000000u + uint32_t(i) * 0x010101u;
    grey.setColorTable(table);
    copyTileImage8ToQImage(mask, grey, 0);
    EXPECT_EQ(grey.pixelIndex(0, 0), 0);
    EXPECT_EQ(grey.pixelIndex(1, 0), 255);
    CImage8 back;
    ASSERT_TRUE(copyQImageToImage8(grey, back));
    EXPECT_EQ(back.getPixel(0, 0), 255);
    EXPECT_EQ(back.getPixel(1, 0), 0);
    EXPECT_FALSE(copyQImageToImage8(QImage(2, 2, QImage::Format_ARGB32), back));
}

TEST(QImageConvert, EveryFormatReadsAsWhatItShows)
{
    QImage premultiplied(1, 1, QImage::Format_ARGB32_Premultiplied);
    // For this format setPixel stores the premultiplied value as given. Undoing it gives red 0x80
    // * 255 / 0x80 = 0xFF, with alpha still 0x80.
    premultiplied.setPixel(0, 0, 0x80800000u);
    QImage palette(1, 1, QImage::Format_Indexed8);
    palette.setColorTable({0xFF0000FFu});
    palette.setPixel(0, 0, 0);
    QImage deep(1, 1, QImage::Format_RGBA64);
    deep.setPixelColor(0, 0, QColor(255, 0, 0, 255));
    QImage mono(1, 1, QImage::Format_Mono);
    // Index 1 is black here, so the expected pixel depends on the colour table being used.
    mono.setColorTable({0xFFFFFFFFu, 0xFF000000u});
    mono.setPixel(0, 0, 1);
    struct Case {
        const char* what;
        QImage source;
        uint32_t pixel;
    };
    const Case cases[] = {{"premultiplied", premultiplied, 0x80FF0000u},
                          {"palette", palette, 0xFF0000FFu},
                          {"16-bit", deep, 0xFFFF0000u},
                          {"monochrome", mono, 0xFF000000u}};
    for (const Case& c : cases) {
        CImage32 image;
        ASSERT_TRUE(copyQImageToImage(c.source, image)) << c.what;
        EXPECT_EQ(image.getPixel(0, 0), c.pixel) << c.what;
    }
    CImage32 image;
    EXPECT_FALSE(copyQImageToImage(QImage(), image));
}

TEST(QImageConvert, OneBitReadLeavesTheSourceAlone)
{
    QImage mono(9, 1, QImage::Format_Mono);
    mono.fill(0);
    // Pixels 0 and 8 fall into different bytes of the row, as one byte holds eight pixels.
    mono.setPixel(0, 0, 1);
    mono.setPixel(8, 0, 1);
    const QImage before = mono.copy();
    CImage1 bits;
    ASSERT_TRUE(copyQImageToImage1(mono, bits));
    // Had the first read inverted the source in place, this one would return the opposite bits.
    ASSERT_TRUE(copyQImageToImage1(mono, bits)) << "twice gives the same";
    EXPECT_EQ(bits.getPixel(0, 0), 1);
    EXPECT_EQ(bits.getPixel(1, 0), 0);
    EXPECT_EQ(bits.getPixel(8, 0), 1);
    EXPECT_EQ(mono, before);
}

TEST(QImageConvert, LoadingFailsForAnUnreadableFile)
{
    QTemporaryDir dir;
    CImage32 image;
    EXPECT_FALSE(loadImageViaPixmap(dir.filePath("missing.png"), image));
    QImage soft(2, 1, QImage::Format_ARGB32);
    // PNG keeps colour apart from alpha, so red has to come back as 0xFF, not dimmed to 0x40.
    soft.setPixel(0, 0, 0x40FF8000u);
    soft.setPixel(1, 0, 0xFF000000u);
    ASSERT_TRUE(soft.save(dir.filePath("soft.png")));
    ASSERT_TRUE(loadImageViaPixmap(dir.filePath("soft.png"), image));
    EXPECT_EQ(image.getPixel(0, 0), 0x40FF8000u) << "soft edges keep their colour";
}

TEST(QImageConvert, ImageExtensions)
{
    struct Case {
        const wchar_t* in;
        const wchar_t* out;
        bool image;
    };
    const Case cases[] = {{L"JPG", L"jpg", true}, {L"Png", L"png", true}, {L"jpe", L"jpe", true},
                          {L"gif", L"gif", true}, {L"tif", L"tif", false}, {L"kvp", L"kvp", false}};
    for (const Case& c : cases) {
        // A copy, because the call rewrites its argument in lower case, also for extensions it
        // turns down.
        std::wstring e = c.in;
        EXPECT_EQ(isImageExtension(e), c.image);
        EXPECT_EQ(e, c.out);
    }
}

} // namespace
