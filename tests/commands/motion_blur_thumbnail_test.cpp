// The motion blur dialog's thumbnail: the layer fitted into the picture,
// white around it, and blurred along the direction with the distance
// scaled to the thumbnail.
#include "commands/motion_blur_thumbnail.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "history/history_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vemo {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;

TEST(MotionBlurThumbnail, FittedAndBlurredAlongTheDirection)
{
    // The fixture's layers are 384 by 320: left half white, right half
    // black. In 200 by 150 the layer fits as 180 by 150 from x = 10.
    test::TTestDocument t(kLayerType32Bit, 41);
    t.doc->setCurrentLayer(0);
    CMangaLayer& layer = *t.doc->layerAt(0);
    for (int y = 0; y < layer.grid32.height; ++y)
        for (int x = 0; x < layer.grid32.width; ++x)
            layer.grid32.setPixel(x, y, x < layer.grid32.width / 2 ? kWhite : kBlack);
    TFilterCore core;
    core.document = t.doc.get();
    const auto pixel = [](const std::vector<uint32_t>& p, int x, int y) { return p[size_t(y) * 200 + size_t(x)]; };
    const auto grey = [](uint32_t p) {
        const int g = int(p & 0xff);
        return (p >> 24) == 0xFF && g > 30 && g < 225;
    };

    const std::vector<uint32_t> across = motionBlurThumbnail(core, 200, 150, 60.0, 0.0);
    ASSERT_EQ(across.size(), 200u * 150u);
    EXPECT_EQ(pixel(across, 2, 75), kWhite); // left of the fitted layer
    EXPECT_EQ(pixel(across, 40, 75), kWhite);
    EXPECT_EQ(pixel(across, 160, 75), kBlack);
    EXPECT_TRUE(grey(pixel(across, 100, 75))) << std::hex << pixel(across, 100, 75);

    // Upright, nothing mixes across the seam.
    const std::vector<uint32_t> down = motionBlurThumbnail(core, 200, 150, 60.0, std::acos(-1.0) / 2);
    EXPECT_EQ(pixel(down, 95, 75), kWhite);
    EXPECT_EQ(pixel(down, 106, 75), kBlack);

    // The distance is scaled to the thumbnail (180 of 384 columns): the
    // grey ramp across the seam grows with it, and 3 pixels of the layer
    // blur by the least distance, 1.
    const auto ramp = [&](double distance) {
        const std::vector<uint32_t> p = motionBlurThumbnail(core, 200, 150, distance, 0.0);
        int n = 0;
        for (int x = 10; x < 190; ++x)
            n += grey(pixel(p, x, 75));
        return n;
    };
    const int wide = ramp(60.0), narrow = ramp(30.0), least = ramp(3.0);
    EXPECT_GE(wide, narrow * 3 / 2) << wide << " " << narrow;
    EXPECT_LE(least, 2);
    EXPECT_GE(narrow, 8);
    EXPECT_TRUE(motionBlurThumbnail(TFilterCore(), 200, 150, 10.0, 0.0).empty());
    EXPECT_TRUE(motionBlurThumbnail(core, 0, 150, 10.0, 0.0).empty());
}

} // namespace
} // namespace vemo
