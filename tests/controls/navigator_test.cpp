// The navigator's overview: the thumbnail follows edits by composing only
// what changed and shows what a layer's mask leaves, and drags on it move
// and zoom the canvas view.
#include "controls/navigator.h"

#include "_manga/doc_builder.h"
#include "_manga/layer_mask.h"
#include "_manga/manga_layer.h"
#include "canvas/view_transform.h"

#include <gtest/gtest.h>

namespace vemo {
namespace {

using test::CTestDoc;
using test::k32;
using test::kTopLevel;

constexpr int kBoxW = 200;
constexpr int kBoxH = 160;

struct TNavi {
    TNavi() : doc({{k32, kTopLevel, 0}}, 1000, 800), view(doc.doc.get())
    {
        // The rulers are off so that the tests can count on the view's full 200 by 100 pixels
        // showing canvas.
        doc.parts.canvasSettings.showRulers = 0;
        // This is the canvas view's own navigator, which holds its size and zoom, not the navi
        // member under test.
        view.navigator()->resizeView(200, 100);
        view.navigator()->setZoom(1.0);
        view.centerOn(500, 400);
        // The first update composes the whole thumbnail. The canvas of 1000 by 800 fits the 200 by
        // 160 box exactly, so one thumbnail pixel stands for 5 canvas pixels in the tests below.
        navi.update(&view, kBoxW, kBoxH, true);
    }
    TPointD centre() const { return view.viewCenterOnCanvas(); }
    // The order of these members matters: the view is constructed from the document, so the
    // document has to be declared first, and it is then also destroyed after the view.
    CTestDoc doc;
    CCanvasView view;
    CNavigator navi;
};

TEST(Navigator, ThumbnailFitsTheBoxCentred)
{
    TNavi n;
    EXPECT_EQ(n.navi.thumbnail().image().width, 200);
    EXPECT_EQ(n.navi.thumbnail().image().height, 160);
    double cx = 0, cy = 0;
    // The middle of the box, (100, 80), times 5 gives canvas (500, 400).
    n.navi.overviewToCanvas(&n.view, 100, 80, cx, cy);
    EXPECT_DOUBLE_EQ(cx, 500.0);
    EXPECT_DOUBLE_EQ(cy, 400.0);
    int ox = -1, oy = -1;
    // Without a view the offsets are still written, as 0, replacing the -1 they start with.
    n.navi.thumbnailOffset(nullptr, ox, oy);
    EXPECT_EQ(ox, 0);
    EXPECT_EQ(oy, 0);
}

TEST(Navigator, AnEditComposesOnlyWhatChanged)
{
    TNavi n;
    CMangaLayer* layer = n.doc.doc->layerAt(0);
    ASSERT_NE(layer, nullptr);
    const TRect block(600, 500, 40, 40);
    for (int y = block.y; y < block.y + block.height; ++y)
        for (int x = block.x; x < block.x + block.width; ++x)
            layer->grid32.setPixel(x, y, 0xFFFF0000u);
    // Writing pixels straight into the grid leaves the reduced levels behind. The thumbnail is
    // composed from those, so they are brought up to date before the rectangle is reported as
    // changed.
    layer->mip32.updateRect(block);
    n.view.invalidateRect(block);
    const TRect part = n.navi.update(&n.view, kBoxW, kBoxH, false);
    // The returned rectangle is in canvas pixels. It may be larger than the block but has to
    // contain it horizontally and stay narrower than the canvas.
    EXPECT_TRUE(part.width > 0 && part.width < 1000) << part.width;
    EXPECT_LE(part.x, block.x);
    EXPECT_GE(part.x + part.width, block.x + block.width);
    const uint32_t shown = n.navi.thumbnail().image().getPixel(124, 104); // canvas (620, 520)
    // The block covers thumbnail pixels 120 to 127 across and 100 to 107 down, so this sample lies
    // well inside it. The bounds are loose to leave room for blending in the reduction.
    EXPECT_GT((shown >> 16) & 0xFF, 0xC0u) << std::hex << shown;
    EXPECT_LT((shown >> 8) & 0xFF, 0x40u) << std::hex << shown;
    // Nothing changed since: nothing composed.
    EXPECT_EQ(n.navi.update(&n.view, kBoxW, kBoxH, false).width, 0);
}

TEST(Navigator, TheThumbnailShowsWhatTheLayersMaskLeaves)
{
    TNavi n;
    CMangaLayer* layer = n.doc.doc->layerAt(0);
    ASSERT_NE(layer, nullptr);
    // A black layer whose mask hides its right half.
    layer->grid32.fill(0xFF000000u);
    layer->mip32.updateRect(TRect(0, 0, 1000, 800));
    CLayerMask* mask = layer->createMask(0);
    ASSERT_NE(mask, nullptr);
    for (int y = 0; y < 800; ++y)
        for (int x = 500; x < 1000; ++x)
            mask->image.setPixel(x, y, 0xFFFF);
    // The mask keeps reduced levels of its own, which need the same refresh after direct pixel
    // writes.
    mask->updateMipmap();
    n.view.invalidateAll();
    (void)n.navi.update(&n.view, kBoxW, kBoxH, true);
    // The thumbnail is composed from reduced levels, the mask's among them.
    const CImage32& shown = n.navi.thumbnail().image();
    // Thumbnail x 40 is canvas x 200, in the half the mask leaves black; x 160 is canvas x 800,
    // where the light ground must come through.
    EXPECT_EQ(shown.getPixel(40, 80), 0xFF000000u) << std::hex << shown.getPixel(40, 80);
    EXPECT_GT(shown.getPixel(160, 80) & 0xFFu, 0xC0u) << std::hex << shown.getPixel(160, 80);
}

TEST(Navigator, LeftDragCentresTheViewOnThePointedPoint)
{
    TNavi n;
    // The press alone already moves the view: (150, 40) times 5 is (750, 200).
    n.navi.mousePress(&n.view, 150, 40, CNavigator::kButtonLeft, false);
    EXPECT_NEAR(n.centre().x, 750.0, 1.0);
    EXPECT_NEAR(n.centre().y, 200.0, 1.0);
    n.navi.mouseMove(&n.view, 50, 120, CNavigator::kButtonLeft, false);
    EXPECT_NEAR(n.centre().x, 250.0, 1.0);
    EXPECT_NEAR(n.centre().y, 600.0, 1.0);
    n.navi.mouseRelease(&n.view);
    EXPECT_FALSE(n.navi.isDragging());
    // The button is still passed as held, yet the view stays put, because the release ended the
    // drag.
    n.navi.mouseMove(&n.view, 150, 40, CNavigator::kButtonLeft, false);
    EXPECT_NEAR(n.centre().x, 250.0, 1.0); // no drag, no move
}

TEST(Navigator, OtherDragsZoomAboutTheStartCentre)
{
    struct TCase {
        int button;
        bool chord;
        int dy;
        double zoom;
    };
    for (const TCase& c : {TCase{CNavigator::kButtonRight, false, -10, 0.9},
                           TCase{CNavigator::kButtonMiddle, false, 10, 1.1},
                           TCase{CNavigator::kButtonLeft, true, -10, 0.9}}) {
        // A fresh fixture for each case makes the zoom start from 1.0 again. Ten pixels of
        // vertical travel change it by 0.1: up to 0.9, down to 1.1.
        TNavi n;
        n.navi.mousePress(&n.view, 100, 80, c.button, c.chord);
        n.navi.mouseMove(&n.view, 100, 80 + c.dy, c.button, c.chord);
        EXPECT_NEAR(n.view.transform()->zoom(), c.zoom, 1e-9) << c.button;
        EXPECT_NEAR(n.centre().x, 500.0, 1.0);
        EXPECT_NEAR(n.centre().y, 400.0, 1.0);
    }
}

TEST(Navigator, PaintMarksTheVisiblePart)
{
    TNavi n;
    n.navi.paint(&n.view);
    // The view shows canvas x 400..600, y 350..450: thumbnail 80..120, 70..90.
    EXPECT_EQ(n.navi.overview().getPixel(100, 70) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(n.navi.overview().getPixel(80, 80) & 0xFFFFFFu, 0xFF0000u);
    // The middle of the marked area is not red, so the mark is an outline and leaves the thumbnail
    // visible.
    EXPECT_NE(n.navi.overview().getPixel(100, 80) & 0xFFFFFFu, 0xFF0000u);
}

} // namespace
} // namespace vemo
