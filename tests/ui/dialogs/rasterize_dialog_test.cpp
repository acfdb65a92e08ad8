// The Rasterize options: the areas a document offers, and when the choice
// is held to the whole canvas.
#include "ui/dialogs/rasterize/dialog_raster.h"

#include "_manga/comic_guide.h"
#include "_manga/doc_builder.h"
#include "_manga/manga_doc.h"
#include "canvas/canvas_view.h"
#include "support/offscreen_application.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>

#include <gtest/gtest.h>

using namespace vemo;
using namespace vemo::test;

TEST(RasterizeDialog, AreasFollowThePageGuide)
{
    offscreenApplication();
    const struct {
        bool visible, spread;
        int remembered;
        int entries;
        bool enabled;
        int selected;
    } cases[] = {
        {true, false, 3, 4, true, 3},   // a single page offers both frames
        {true, true, 3, 2, true, 0},    // a spread has no frames: the choice falls back
        {true, true, 1, 2, true, 1},
        {false, false, 2, 4, false, 0}, // no visible guide: the canvas only
    };
    for (const auto& c : cases) {
        CTestDoc doc({{k32, kTopLevel, kCurrent}}, 64, 64);
        doc.doc->comicGuide().visible = c.visible;
        doc.doc->comicGuide().spread = c.spread;
        CCanvasView view(doc.doc.get());
        DialogRaster::remembered() = TRasterChoices();
        DialogRaster::remembered().area = c.remembered;
        DialogRaster d;
        d.fillTargetCombo(&view);
        EXPECT_EQ(d.areaCombo()->count(), c.entries);
        EXPECT_EQ(d.areaCombo()->isEnabled(), c.enabled);
        EXPECT_EQ(d.areaCombo()->currentIndex(), c.selected);
        EXPECT_EQ(d.choices().area, c.selected);
    }
}

TEST(RasterizeDialog, OpensOnTheRememberedChoices)
{
    offscreenApplication();
    TRasterChoices r;
    r.output = 2;
    r.forceBlackOrWhite = true;
    DialogRaster::remembered() = r;
    DialogRaster d;
    EXPECT_EQ(d.outputCombo()->count(), 3);
    EXPECT_EQ(d.outputCombo()->currentIndex(), 2);
    EXPECT_TRUE(d.forceBlackOrWhiteBox()->isChecked());
    EXPECT_EQ(d.choices().output, 2);
    EXPECT_FALSE(d.choices().excludeText);
    DialogRaster::remembered() = TRasterChoices();
}
