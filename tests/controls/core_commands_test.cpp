// The core's flat commands: a start document, layers and their properties
// with undo, the canvas turns, a filter and the line extraction's exponent.
#include "controls/core_commands.h"
#include "core/ui_utils.h"

#include "_manga/canvas_settings.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "commands/layer_commands.h"
#include "support/canvas_app_services.h"

#include <gtest/gtest.h>

namespace vemo {
namespace {

TEST(CoreCommands, StartsOnTheirOwnDocumentAndForwardEachCommand)
{
    test::CCanvasServices services;
    CCanvasSettings& settings = services.parts.canvasSettings;
    settings.grid.setVisible(true);
    settings.grid.setPixelGridVisible(true);
    settings.showRulers = 1;
    setBrushDirtyDebug(false);
    CCoreCommands core;
    ASSERT_TRUE(core.init(&services));
    // The canvas defaults of a start, and those a driver without windows
    // takes besides.
    EXPECT_EQ(settings.selectionDisplay, 3);
    EXPECT_EQ(settings.showRulers, 0);
    EXPECT_EQ(settings.rightButtonEyedropper, 1);
    EXPECT_FALSE(settings.grid.isPixelGridVisible());
    EXPECT_EQ(settings.pickSkipsClipping, 1);
    EXPECT_TRUE(services.parts.paintState.pressureInputMode);
    EXPECT_FALSE(services.parts.paintState.canvasFlag);
    EXPECT_EQ(settings.liveNavigation, 0) << "the rulers are not drawn";
    EXPECT_TRUE(brushDirtyDebug());
    CMangaDoc* doc = core.document();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->width(), 500);
    EXPECT_EQ(doc->height(), 700);
    EXPECT_EQ(doc->dpi(), 350);
    ASSERT_EQ(doc->layerCount(), 1);
    EXPECT_EQ(core.layerKindBits(0), 32);
    EXPECT_EQ(core.layerKindBits(1), -1);
    EXPECT_EQ(core.layerKindBits(-1), -1);
    EXPECT_FALSE(services.parts.canvasSettings.grid.isVisible());
    EXPECT_FALSE(core.canUndo());
    EXPECT_FALSE(core.drawSelectionOutline()) << "nothing is selected";

    // Layers: an 8-bit layer above, then a folder; bits by kind.
    EXPECT_NE(core.addLayer(kAddLayer8), 0u);
    EXPECT_NE(core.addLayer(kAddFolder), 0u);
    EXPECT_EQ(core.addLayer(kAddLayer64), 0u); // not a kind of these entries
    ASSERT_EQ(doc->layerCount(), 3);
    EXPECT_EQ(core.layerKindBits(1), 8);
    EXPECT_EQ(core.layerKindBits(2), 0);

    // A property setter records the block first, so one undo gives it back.
    const std::wstring original = core.layerName(0);
    core.setLayerOpacity(0, 100);
    core.setLayerName(0, L"ink");
    EXPECT_EQ(core.layerOpacity(0), 100);
    EXPECT_EQ(core.layerName(0), L"ink");
    ASSERT_TRUE(core.canUndo());
    (void)core.undo();
    EXPECT_EQ(core.layerName(0), original);
    EXPECT_EQ(core.layerOpacity(0), 100);
    (void)core.undo();
    EXPECT_EQ(core.layerOpacity(0), 255);
    EXPECT_TRUE(core.canRedo());
    (void)core.redo();
    EXPECT_EQ(core.layerOpacity(0), 100);
    // Visibility is no record of its own.
    const bool couldRedo = core.canRedo();
    core.setLayerVisible(0, false);
    EXPECT_FALSE(core.isLayerVisible(0));
    EXPECT_EQ(core.canRedo(), couldRedo);

    // The canvas turns left: width and height swap.
    EXPECT_NE(core.turnCanvas(0), 0u);
    EXPECT_EQ(doc->width(), 700);
    EXPECT_EQ(doc->height(), 500);
    EXPECT_EQ(core.turnCanvas(4), 0u);

    // A new 1-bit document empties the history.
    ASSERT_TRUE(core.newDocument1(64, 32));
    EXPECT_EQ(core.layerKindBits(0), 1);
    EXPECT_FALSE(core.canUndo());
    ASSERT_TRUE(core.newDocument32(40, 30, 72));
    EXPECT_EQ(doc->dpi(), 72);

    // Negative on the 32-bit layer, undone in one step.
    CMangaLayer* layer = doc->layerAt(0);
    layer->grid32.setPixel(3, 3, 0xFF102030u);
    layer->updateCacheAndThumbnail();
    ASSERT_TRUE(core.applyFilter(3));
    EXPECT_EQ(layer->grid32.getPixel(3, 3), 0xFFEFDFCFu);
    (void)core.undo();
    EXPECT_EQ(doc->layerAt(0)->grid32.getPixel(3, 3), 0xFF102030u);
    EXPECT_FALSE(core.applyFilter(9));
}

TEST(CoreCommands, LineExtractionExponentRunsFromZeroThroughOneToFive)
{
    const struct {
        int black, middle, white;
        double exponent;
    } cases[] = {
        {0, 128, 255, 1.0}, // the centre
        {0, 127, 255, 1.0}, // one step off
        {0, 0, 255, 0.0},
        {0, 64, 255, 0.5},
        {0, 255, 255, 4.96875}, // f = 255/256
        {100, 100, 199, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(lineExtractExponent(c.black, c.middle, c.white), c.exponent)
            << c.black << " " << c.middle << " " << c.white;
}

} // namespace
} // namespace vemo
