/*
 * Puts images and text on the real clipboard and checks what the paste functions make of them.
 * Tile images of 32, 8 and 1 bits go out through the copy functions and come back with their
 * depth, while QImages and raw bytes placed directly stand in for other programs. The clipboard is
 * shared by the tests, so each fills it before it pastes.
 */
#include "formats/clipboard_image.h"
#include "support/offscreen_gui_application.h"

#include <gtest/gtest.h>

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

namespace {

using namespace vemo;

// One application for the whole binary (the clipboard needs it), offscreen.
QClipboard* board()
{
    // This must come first: the clipboard exists only once there is an application object.
    test::offscreenGuiApplication("test_formats");
    return QGuiApplication::clipboard();
}

void putImage(const QImage& image)
{
    // The clipboard takes ownership in setMimeData, so nothing deletes this here.
    auto* data = new QMimeData;
    data->setImageData(image);
    board()->setMimeData(data);
}

TEST(ClipboardImage, ColourKeepsItsStraightAlpha)
{
    board();
    CImageTile32 source;
    ASSERT_TRUE(source.resize(3, 2));
    // Both part-transparent values would suffer from premultiplying: at alpha 0x01 the channels
    // 12, 34 and 56 all round to 0 and could not be restored.
    source.setPixel(0, 0, 0x80FF0000u);
    source.setPixel(1, 0, 0xFF00FF00u);
    source.setPixel(2, 1, 0x01123456u);
    ASSERT_TRUE(copyTileImageToClipboard(source));
    EXPECT_TRUE(clipboardHasImage());
    CImageTile32 back;
    CImageTile8 grey;
    CImageTile1 bits;
    int depth = 0;
    ASSERT_TRUE(pasteClipboardImage(back, grey, bits, depth));
    EXPECT_EQ(depth, 32);
    ASSERT_EQ(back.width, 3);
    ASSERT_EQ(back.height, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(back.getPixel(x, y), source.getPixel(x, y)) << x << "," << y;
}

TEST(ClipboardImage, PremultipliedImagesOfOtherProgramsAreStraightened)
{
    board();
    QImage premultiplied(1, 1, QImage::Format_ARGB32_Premultiplied);
    // For this format setPixel stores the value as given, so red is already scaled by alpha: 0x80
    // * 255 / 0x80 gives 0xFF back. The check below allows one step of rounding.
    premultiplied.setPixel(0, 0, 0x80800000u); // half-covered red
    putImage(premultiplied);
    CImageTile32 back;
    int depth = 0;
    ASSERT_TRUE(pasteClipboardImage32(back, depth));
    EXPECT_EQ(depth, 32);
    const uint32_t p = back.getPixel(0, 0);
    EXPECT_EQ(p >> 24, 0x80u);
    EXPECT_GE((p >> 16) & 0xFFu, 0xFEu);
    EXPECT_EQ(p & 0xFFFFu, 0u);
}

TEST(ClipboardImage, MasksKeepTheirDepth)
{
    board();
    CImageTile8 mask;
    ASSERT_TRUE(mask.resize(4, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            mask.setPixel(x, y, 255);
    ASSERT_TRUE(copyTileImage8ToClipboard(mask));
    const QImage shown = board()->image();
    EXPECT_EQ(shown.pixel(2, 1) & 0xFFFFFFu, 0u) << "a covered pixel is black for other programs";
    CImageTile32 colour;
    CImageTile8 back;
    CImageTile1 bits;
    int depth = 0;
    ASSERT_TRUE(pasteClipboardImage(colour, back, bits, depth));
    EXPECT_EQ(depth, 8);
    EXPECT_EQ(back.getPixel(3, 2), 255);

    CImageTile1 one;
    ASSERT_TRUE(one.resize(9, 2));
    // Column 8 is the ninth pixel of its row, one more than a single byte of bits can hold.
    one.setPixel(8, 1, 1);
    ASSERT_TRUE(copyTileImage1ToClipboard(one));
    ASSERT_TRUE(pasteClipboardImage(colour, back, bits, depth));
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(bits.getPixel(8, 1), 1);
    EXPECT_EQ(bits.getPixel(0, 0), 0);

    CImageTile32 white;
    // The 1-bit mask is still on the clipboard; asked for 32 bits, a set pixel becomes opaque
    // white and a clear one fully transparent.
    ASSERT_TRUE(pasteClipboardImage32(white, depth));
    EXPECT_EQ(white.getPixel(8, 1), 0xFFFFFFFFu);
    EXPECT_EQ(white.getPixel(0, 0) >> 24, 0u);
}

TEST(ClipboardImage, OtherDepthsArriveAsGrey)
{
    board();
    QImage rgb(2, 1, QImage::Format_RGB888);
    rgb.setPixel(0, 0, 0xFF000000u);
    rgb.setPixel(1, 0, 0xFFFFFFFFu);
    putImage(rgb);
    CImageTile32 colour;
    CImageTile8 grey;
    CImageTile1 bits;
    int depth = 0;
    ASSERT_TRUE(pasteClipboardImage(colour, grey, bits, depth));
    EXPECT_EQ(depth, 8);
    // Black gives 255 and white 0, the same sense as a copied mask.
    EXPECT_EQ(grey.getPixel(0, 0), 255);
    EXPECT_EQ(grey.getPixel(1, 0), 0);
}

TEST(ClipboardImage, TextAndBrokenMasksPasteNothing)
{
    board()->setText(QStringLiteral("just words"));
    EXPECT_TRUE(clipboardHasText());
    EXPECT_FALSE(clipboardHasImage());
    CImageTile32 colour;
    ASSERT_TRUE(colour.resize(5, 5));
    CImageTile8 grey;
    CImageTile1 bits;
    // A value no paste reports, so an untouched depth can be told from a written one.
    int depth = -1;
    EXPECT_FALSE(pasteClipboardImage(colour, grey, bits, depth));
    EXPECT_EQ(colour.width, 5);
    EXPECT_EQ(depth, -1);

    // Size fields that promise more bytes than there are.
    const char lying[] = {char(0xFF), char(0xFF), 0, 0, char(0xFF), char(0xFF), 0, 0, 1, 2, 3};
    auto* data = new QMimeData;
    // The length is passed because the array holds zero bytes, where a plain string would end.
    data->setData(QString::fromLatin1(kClipboardMask8Type), QByteArray(lying, sizeof lying));
    board()->setMimeData(data);
    EXPECT_FALSE(pasteClipboardImage(colour, grey, bits, depth));
    EXPECT_EQ(colour.width, 5);
    EXPECT_FALSE(copyImageToClipboard(nullptr));
    EXPECT_FALSE(copyImage8ToClipboard(nullptr));
}

} // namespace
