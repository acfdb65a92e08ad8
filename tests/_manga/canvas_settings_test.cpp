/*
 * Checks the defaults of the canvas settings, how the setters treat values out of range, and when
 * the remembered copy point is given out.
 */
#include "_manga/canvas_settings.h"

#include <gtest/gtest.h>

using namespace vemo;

TEST(CanvasSettings, DefaultsAndClamps)
{
    CCanvasSettings s;
    ASSERT_EQ(s.zoomSteps.size(), 25u);
    EXPECT_EQ(s.zoomSteps.front(), 0.015625);
    EXPECT_EQ(s.zoomSteps[11], 0.665);
    EXPECT_EQ(s.zoomSteps.back(), 64.0);
    EXPECT_EQ(s.layerThumbSize, 36);
    EXPECT_EQ(s.pickSkipsClipping, 0);
    s.setTabletMode(-1);
    EXPECT_EQ(s.tabletMode(), 0);
    s.setTabletMode(7);
    EXPECT_EQ(s.tabletMode(), 2);
    for (int mode = 0; mode <= 2; ++mode) {
        s.setTabletMode(mode);
        // Mode 0 is the only one in which both predicates may hold together; in modes 1 and 2 at
        // least one must be false.
        EXPECT_EQ(s.isNonTouchMode() && s.isPenTabletMode(), mode == 0);
    }
    s.setDefaultDpi(0);
    EXPECT_EQ(s.defaultDpi, 600);
    s.setDefaultDpi(350);
    EXPECT_EQ(s.defaultDpi, 350);
    EXPECT_EQ(s.defaultColorLayerKind(), kLayerType32Bit);
    s.colorDepthMode = 1;
    EXPECT_EQ(s.defaultGrayLayerKind(), kLayerType16Bit);
}

TEST(CanvasSettings, RememberedPointOnlyForTheCopiedDocument)
{
    CCanvasSettings s;
    // Starting at 5 shows that the call itself writes the 0.
    int x = 5, y = 5;
    s.rememberedPoint(x, y, nullptr);
    EXPECT_EQ(x, 0);
    const CMangaDoc* doc = reinterpret_cast<const CMangaDoc*>(&s); // any identity will do
    s.copySource = doc;
    s.copyOriginX = 12;
    s.copyOriginY = 34;
    s.rememberedPoint(x, y, doc);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 34);
    // A different address plays another document; the 34 left by the call before must be
    // overwritten with 0.
    s.rememberedPoint(x, y, reinterpret_cast<const CMangaDoc*>(&x));
    EXPECT_EQ(y, 0);
}
