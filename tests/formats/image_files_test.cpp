// Flat image files by extension: Qt's readers for PNG, BMP and unknown or
// missing extensions (the case of the extension does not matter by path),
// the PSD merged image, the declared resolution, and failures that leave
// the image alone.
#include "formats/image_files.h"

#include "core/ui_utils.h"
#include "image/image32.h"
#include "support/temp_folder.h"

#include <QtGui/QImage>

#include <cstdint>
#include <vector>

namespace {

using namespace vemo;

class ImageFiles : public TempFolderTest {
protected:
    // A 3 by 2 picture with distinct pixels, at the resolution given.
    std::wstring writePicture(const char* name, const char* format, int dpi)
    {
        QImage picture(3, 2, QImage::Format_ARGB32);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                picture.setPixel(
                    x, y, 0xFF000000u | uint32_t(x * 80) << 16 | uint32_t(y * 120) << 8 | 7u);
        const int dpm = int(dpi / 0.0254 + 0.5);
        picture.setDotsPerMeterX(dpm);
        picture.setDotsPerMeterY(dpm);
        const std::wstring p = path(name);
        EXPECT_TRUE(picture.save(QString::fromStdWString(p), format));
        return p;
    }
};

TEST_F(ImageFiles, QtPicturesLoadWhateverTheExtensionsCaseAndKeepTheirResolution)
{
    struct Case {
        const char* name;
        const char* format;
        int dpi;
    };
    const Case cases[] = {
        {"a.PNG", "PNG", 300}, // upper case: lower-cased by the path form
        {"b.bmp", "BMP", 150}, // a BMP is read, not made up
        {"noextension", "PNG", 72},
        {"c.unknown", "PNG", 350},
    };
    for (const Case& c : cases) {
        const std::wstring p = writePicture(c.name, c.format, c.dpi);
        CImage32 image;
        int dpi = 0, bits = -1;
        ASSERT_TRUE(loadImageFileByPath(image, p, dpi, bits)) << c.name;
        EXPECT_EQ(image.width, 3) << c.name;
        EXPECT_EQ(image.height, 2) << c.name;
        EXPECT_EQ(image.getPixel(2, 1), 0xFFA07807u) << c.name;
        EXPECT_EQ(dpi, c.dpi) << c.name;
        EXPECT_EQ(bits, -1) << c.name; // only the TIFF reader reports bits
    }
}

TEST_F(ImageFiles, APsdGivesItsMergedImageAndBadFilesLeaveTheImageAlone)
{
    // A 2 by 1 grey PSD: header, empty sections, raw planes.
    const std::vector<uint8_t> psd = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0,    1,
                                      0,   0,   0,   1,   0, 0, 0, 2, 0, 8, 0, 1, 0,    0,
                                      0,   0,   0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0xC0};
    const std::wstring p = path("grey.psd");
    writeAll(p, QByteArray(reinterpret_cast<const char*>(psd.data()), int(psd.size())));
    CImage32 image;
    int dpi = 0, bits = 0;
    ASSERT_TRUE(loadImageFileByPath(image, p, dpi, bits));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.getPixel(1, 0), 0xFFC0C0C0u);
    EXPECT_EQ(dpi, 600);

    writeAll(path("broken.png"), QByteArray("\x89PNG\r\n\x1a\n broken", 16));
    writeAll(path("broken.psd"), QByteArray("8BPS but not more", 17));
    for (const char* name : {"broken.png", "broken.psd", "missing.bmp", "missing.tif"}) {
        CImage32 kept;
        ASSERT_TRUE(kept.resize(4, 4));
        kept.fill(0xFF123456u);
        EXPECT_FALSE(loadImageFileByPath(kept, path(name), dpi, bits)) << name;
        EXPECT_EQ(kept.width, 4) << name;
        EXPECT_EQ(kept.getPixel(3, 3), 0xFF123456u) << name;
    }
}

} // namespace

namespace {

TEST(ImageFilesUiScale, InterfacePicturesFollowTheInterfaceScaleRoundedUp)
{
    const double before = vemo::uiScale();
    vemo::CImage32 picture(10, 10);
    picture.fill(0xFF336699u);
    vemo::setUiScale(1.0);
    vemo::scaleImageToUi(&picture);
    EXPECT_EQ(picture.width, 10);
    vemo::setUiScale(1.25);
    vemo::scaleImageToUi(&picture);
    vemo::scaleImageToUi(nullptr);
    vemo::setUiScale(before);
    EXPECT_EQ(picture.width, 13);
    EXPECT_EQ(picture.height, 13);
    EXPECT_EQ(picture.getPixel(12, 12), 0xFF336699u); // an average of equal pixels
}

} // namespace
