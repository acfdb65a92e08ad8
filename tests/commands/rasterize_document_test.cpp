// File > Rasterize's engine side: the picture flattened over the document's
// background into one image of the asked depth, cut to the selection or
// fitted to the page guide's frames, and the source document untouched.
#include "edit_command_fixture.h"

#include "_manga/comic_guide.h"
#include "_manga/manga_select.h"
#include "commands/rasterize_document.h"

#include <gtest/gtest.h>

namespace vemo::test {
namespace {

// A black square at (10, 10) .. (29, 29) on a white page of 64 by 48.
struct TSquareBench : TCommandBench {
    TSquareBench() : TCommandBench({{k32, kTopLevel, kCurrent}}, 64, 48)
    {
        doc->setBackgroundColor(0xFFFFFFFFu);
        doc->setCheckerBackground(false);
        for (int y = 10; y < 30; ++y)
            for (int x = 10; x < 30; ++x)
                doc.layer(0).grid32.setPixel(x, y, 0xFF000000u);
    }
    // A guide of pixel sizes: outer w by h, inner half of that.
    void setGuide(double w, double h, bool spread)
    {
        TComicGuide& g = doc->comicGuide();
        g.visible = 1;
        g.spread = spread ? 1 : 0;
        g.outerWidthUnit = g.outerHeightUnit = kGuideUnitPixel;
        g.innerWidthUnit = g.innerHeightUnit = kGuideUnitPixel;
        g.outerWidth = w;
        g.outerHeight = h;
        g.innerWidth = w / 2;
        g.innerHeight = h / 2;
    }
};

// One value per depth at a canvas point: the colour, the ink or the bit.
uint32_t valueAt(const TRasterizeOptions& r, int x, int y)
{
    switch (r.outputKind) {
    case 2: return r.result8.getPixel(x, y);
    case 1: return r.result1.getPixel(x, y);
    default: return r.result32.getPixel(x, y);
    }
}

TEST(RasterizeDocument, EveryDepthOfTheFlattenedPicture)
{
    const struct {
        int kind;
        uint32_t square, paper;
    } cases[] = {{4, 0xFF000000u, 0xFFFFFFFFu}, {2, 255, 0}, {1, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        TSquareBench b;
        const TDocCopy before(*b);
        const int records = b.history.count();
        TRasterizeOptions r;
        r.outputKind = c.kind;
        ASSERT_TRUE(rasterizeDocument(&b.controller, r));
        EXPECT_EQ(valueAt(r, 15, 15), c.square);
        EXPECT_EQ(valueAt(r, 40, 5), c.paper);
        EXPECT_EQ(valueAt(r, 63, 47), c.paper);
        const int width = c.kind == 2 ? r.result8.width : c.kind == 1 ? r.result1.width : r.result32.width;
        EXPECT_EQ(width, 64);
        if (c.kind != 4) {
            EXPECT_FALSE(r.result32.hasContent()) << "the colour picture is emptied";
        }
        EXPECT_EQ(b.history.count(), records) << "nothing recorded";
        EXPECT_EQ(compareDocuments(TDocCopy(*b).doc, before.doc), "") << "the source changed";
    }
}

// With a selection, its bounds are taken and its shape cuts the picture;
// the area asked for does not apply.
TEST(RasterizeDocument, TheSelectionCutsThePicture)
{
    TSquareBench b;
    b.setGuide(32, 32, false);
    CMangaSelect& s = *b->currentSelection();
    s.mask.setPixel(20, 20, 255);
    s.mask.setPixel(35, 22, 255);
    s.mode = 3;
    TRasterizeOptions r;
    r.area = kRasterizeOuterFrame;
    ASSERT_TRUE(rasterizeDocument(&b.controller, r));
    ASSERT_EQ(r.result32.width, 16);
    ASSERT_EQ(r.result32.height, 3);
    EXPECT_EQ(r.result32.getPixel(0, 0), 0xFF000000u);
    EXPECT_EQ(r.result32.getPixel(15, 2), 0xFFFFFFFFu);
    EXPECT_EQ(r.result32.getPixel(5, 1) >> 24, 0u) << "outside the selection";
}

// The trim marks add 2 cm a side (275 pixels at 350 dpi); a frame of a
// single page crops or pads the picture about its centre; a spread keeps the
// canvas for the frames.
TEST(RasterizeDocument, TheAreaFollowsThePageGuide)
{
    const struct {
        int area;
        bool spread;
        int width, height;
        int squareX, squareY; // where canvas pixel (10, 10) lands
    } cases[] = {
        {kRasterizeToTrimMarks, false, 64 + 550, 48 + 550, 285, 285},
        {kRasterizeOuterFrame, false, 32, 24, -6, -2},
        {kRasterizeInnerFrame, false, 16, 12, -14, -8},
        {kRasterizeOuterFrame, true, 64, 48, 10, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area * 10 + c.spread);
        TSquareBench b;
        b->setDpi(350);
        b.setGuide(32, 24, c.spread);
        TRasterizeOptions r;
        r.area = c.area;
        ASSERT_TRUE(rasterizeDocument(&b.controller, r));
        EXPECT_EQ(r.result32.width, c.width);
        EXPECT_EQ(r.result32.height, c.height);
        const int x = std::max(c.squareX, 0), y = std::max(c.squareY, 0);
        EXPECT_EQ(r.result32.getPixel(x, y), 0xFF000000u);
        if (c.squareX > 0) {
            EXPECT_NE(r.result32.getPixel(c.squareX - 1, c.squareY), 0xFF000000u);
        }
    }
}

// Frame sizes come from the document file: one no image can hold is
// refused instead of allocated.
TEST(RasterizeDocument, AFrameTooLargeIsRefused)
{
    TSquareBench b;
    b.setGuide(1e12, 10, false);
    TRasterizeOptions r;
    r.area = kRasterizeOuterFrame;
    EXPECT_FALSE(rasterizeDocument(&b.controller, r));
    b.setGuide(0, 10, false);
    EXPECT_FALSE(rasterizeDocument(&b.controller, r));
}

TEST(RasterizeDocument, TheNewDocumentTakesResolutionAndHiddenGuide)
{
    TSquareBench source;
    source->setDpi(350);
    source.setGuide(32, 24, true);
    TSquareBench target;
    copyDocumentSettings(*source, *target);
    EXPECT_EQ(target->dpi(), 350);
    EXPECT_EQ(target->comicGuide().outerWidth, 32);
    EXPECT_EQ(target->comicGuide().spread, 1);
    EXPECT_EQ(target->comicGuide().visible, 0);
    EXPECT_EQ(source->comicGuide().visible, 1);
}

} // namespace
} // namespace vemo::test
