/*
 * Draws screen images through QPainter onto small QImage targets and probes single pixels on both
 * sides of the drawn area's edges. It also checks how the surface-backed view handles its size and
 * memory, and what a screen image holds after a picture is loaded or a device image captured,
 * including after a failed load.
 */
#include "canvas/image_view.h"

#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

TEST(ImageView, DefaultIsEightByEightAndDrawsItsParts)
{
    CImageView view;
    EXPECT_EQ(view.width, 8);
    EXPECT_EQ(view.height, 8);
    // Column 8 is one past the last, and the address is null rather than the start of the next
    // row.
    EXPECT_EQ(view.pixelAddress(8, 0), nullptr);
    CImageView sized(5, 3);
    EXPECT_EQ(sized.width, 5);
    EXPECT_EQ(sized.height, 3);

    view.fill(0xFF102030u);
    view.fillRect(2, 1, 3, 2, 0xFFA0B0C0u);
    // The part (2, 1, 3, 2) at (0, 0); the rectangle form at its own place.
    QImage target(8, 8, QImage::Format_RGB32);
    target.fill(0xFF000000u);
    {
        // The inner scope ends the painter before the target's pixels are read.
        QPainter painter(&target);
        view.drawPart(painter, 0, 0, 2, 1, 3, 2);
    }
    // Source pixel (2, 1) lands on (0, 0) and (4, 2) on (2, 1); (3, 0) lies just right of the
    // three columns drawn and stays black.
    EXPECT_EQ(target.pixel(0, 0), 0xFFA0B0C0u);
    EXPECT_EQ(target.pixel(2, 1), 0xFFA0B0C0u);
    EXPECT_EQ(target.pixel(3, 0), 0xFF000000u);
    target.fill(0xFF000000u);
    {
        QPainter painter(&target);
        view.drawRect(painter, QRect(2, 1, 3, 2));
    }
    EXPECT_EQ(target.pixel(2, 1), 0xFFA0B0C0u);
    EXPECT_EQ(target.pixel(4, 2), 0xFFA0B0C0u);
    EXPECT_EQ(target.pixel(1, 1), 0xFF000000u);
    EXPECT_EQ(target.pixel(5, 1), 0xFF000000u);
    target.fill(0xFF000000u);
    // A null painter must be accepted and draw nothing.
    view.draw(nullptr);
    {
        QPainter painter(&target);
        view.draw(&painter);
    }
    EXPECT_EQ(target.pixel(7, 7), 0xFF102030u);
}

TEST(ImageViewWin32, KeepsPlainAddressingAndPaintsThroughItsSurface)
{
    CImageViewWin32 view;
    EXPECT_EQ(view.width, 8);
    EXPECT_TRUE(view.isContiguous());
    // An empty size is raised to one pixel each way, so the view keeps a pixel to address.
    ASSERT_TRUE(view.resize(0, 0));
    EXPECT_EQ(view.width, 1);
    EXPECT_EQ(view.height, 1);
    ASSERT_TRUE(view.resize(6, 4));
    view.fill(0x80FF0000u);
    // A painter on the surface draws straight into the pixels.
    {
        QPainter painter(&view.getDC());
        // Source mode replaces pixels instead of mixing them with the half-transparent red
        // beneath.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(0, 0, 2, 1), QColor(0, 0, 255));
    }
    EXPECT_EQ(view.getPixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(view.getPixel(2, 0), 0x80FF0000u);
    const uint32_t* first = view.pixelAddress(0, 0);
    ASSERT_TRUE(view.resize(6, 4));
    // Resizing to the size it already has keeps the pixel memory, so addresses taken before stay
    // valid.
    EXPECT_EQ(view.pixelAddress(0, 0), first);

    // Drawn onto a device, the pixels are copied, alpha and all, with
    // pixel (0, 0) at the top-left.
    QImage target(6, 4, QImage::Format_ARGB32);
    target.fill(0xFF00FF00u);
    {
        QPainter painter(&target);
        view.draw(painter, TRect(1, 0, 2, 1));
    }
    EXPECT_EQ(target.pixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(target.pixel(1, 0), 0xFF0000FFu);
    EXPECT_EQ(target.pixel(2, 0), 0x80FF0000u);
    EXPECT_EQ(target.pixel(3, 0), 0xFF00FF00u);

    // Straight onto a window: the whole image at a place, or a part of it at
    // its own position.
    QImage window(8, 5, QImage::Format_ARGB32);
    window.fill(0xFF00FF00u);
    // The 6 by 4 image placed at (2, 1) ends exactly at (7, 4), the window's last pixel.
    view.drawToWindow(&window, 2, 1);
    EXPECT_EQ(window.pixel(1, 1), 0xFF00FF00u);
    EXPECT_EQ(window.pixel(2, 1), 0xFF0000FFu);
    EXPECT_EQ(window.pixel(7, 4), 0x80FF0000u);
    window.fill(0xFF00FF00u);
    view.drawToWindow(&window, TRect(2, 0, 1, 1));
    EXPECT_EQ(window.pixel(1, 0), 0xFF00FF00u);
    EXPECT_EQ(window.pixel(2, 0), 0x80FF0000u);
    EXPECT_EQ(window.pixel(3, 0), 0xFF00FF00u);
}

TEST(ScreenImageFill, PicturesAndCapturesComeOutOpaque)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.path() + "/tip.png";
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(0xFF112233u);
    ASSERT_TRUE(picture.save(path));

    CImage32 image(4, 4);
    // The fill has alpha 0, so the opaque pixels found later must come from the load.
    image.fill(0x00FFFFFFu);
    ASSERT_TRUE(loadBitmapResource(image, path));
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.getPixel(3, 3) >> 24, 255u);
    EXPECT_EQ(image.getPixel(0, 0) & 0xFFFFFFu, 0x112233u);

    image.fill(0x12345678u);
    // A failed load leaves the earlier pixels as they were.
    EXPECT_FALSE(loadBitmapResource(image, folder.path() + "/missing.png"));
    EXPECT_EQ(image.getPixel(1, 1), 0x12345678u);

    QImage grab(3, 2, QImage::Format_ARGB32);
    grab.fill(0x00445566u);
    // The capture is two columns wider than its source: the image takes the asked width, column 4
    // comes out opaque black, and the copied pixels get alpha 255 in place of 0.
    ASSERT_TRUE(captureDC(image, grab, 5, 2));
    EXPECT_EQ(image.width, 5);
    EXPECT_EQ(image.getPixel(0, 0), 0xFF445566u);
    EXPECT_EQ(image.getPixel(4, 1), 0xFF000000u);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
