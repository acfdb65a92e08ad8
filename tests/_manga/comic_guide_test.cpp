/*
 * Checks the comic guide from its unit names and size conversions to the crop marks and the pixels
 * drawn from them. The expected positions are worked out by hand from the default sizes:
 * centimetres times dpi over 2.54, with the page centred in the image. Each test builds its own
 * guide, so none depends on another. The drawing test uses the same image size and dpi as the
 * single-page mark test, so the positions found there hold for its pixels as well.
 */
#include "_manga/comic_guide.h"

#include "_manga/manga_doc.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vemo;

TEST(ComicGuide, UnitNamesAreExact)
{
    EXPECT_EQ(unitName(0), "px");
    EXPECT_EQ(unitName(1), "cm");
    EXPECT_EQ(unitName(2), "inch");
    // An id outside 0 .. 2 reads as centimetres.
    EXPECT_EQ(unitName(7), "cm");
    EXPECT_EQ(unitName(-1), "cm");
    EXPECT_EQ(unitFromName("inch"), 2);
    EXPECT_EQ(unitFromName("px"), 0);
    EXPECT_EQ(unitFromName("cm"), 1);
    // Names are matched exactly: a capital letter, an empty name or a trailing space all fall back
    // to 1, centimetres.
    EXPECT_EQ(unitFromName("Inch"), 1);
    EXPECT_EQ(unitFromName(""), 1);
    EXPECT_EQ(unitFromName("px "), 1);
}

TEST(ComicGuide, DefaultsAndInit)
{
    TComicGuide g;
    EXPECT_EQ(g.visible, 0);
    EXPECT_EQ(g.defined, 0);
    EXPECT_EQ(g.spread, 0);
    EXPECT_EQ(g.nuritashi, 0.3);
    EXPECT_EQ(g.spineWidth, 0.0);
    EXPECT_EQ(g.innerWidth, 5.0);
    EXPECT_EQ(g.outerHeight, 10.0);
    EXPECT_EQ(g.outerHeightUnit, 1);
    // Two fields are moved off their defaults first, so that init has something to put back.
    g.spread = 1;
    g.innerWidthUnit = 2;
    g.init();
    EXPECT_EQ(g.spread, 0);
    EXPECT_EQ(g.innerWidthUnit, 1);
}

TEST(ComicGuide, SizesInPixelsByUnit)
{
    TComicGuide g;
    // 5 cm at 600 dpi is 5 * 600 / 2.54, about 1181.1 pixels; in inches the same 5 gives 3000.
    EXPECT_NEAR(g.innerWidthPx(600), 5.0 * 600 / 2.54, 1e-9);
    g.innerWidthUnit = 2;
    EXPECT_EQ(g.innerWidthPx(600), 3000.0);
    g.innerWidthUnit = 0;
    EXPECT_EQ(g.innerWidthPx(600), 5.0);
    g.innerWidthUnit = 9; // unknown units pass the value through
    EXPECT_EQ(g.innerWidthPx(600), 5.0);
    g.outerHeightUnit = 2;
    EXPECT_EQ(g.outerHeightPx(350), 3500.0);
    EXPECT_NEAR(g.outerWidthPx(600), 2362.2047, 1e-3);
    EXPECT_NEAR(g.innerHeightPx(300), 590.5512, 1e-3);
}

TEST(ComicGuide, FitsTheDocument)
{
    TPartsBundle parts;
    CMangaDoc doc(&parts);
    doc.setSize(1200, 1800);
    TComicGuide g;
    g.visible = 1;
    g.spread = 1;
    g.nuritashi = 0.5;
    g.outerWidthUnit = 2;
    g.fitToDocument(doc);
    // 1200 pixels become 5.08 cm, which is 2 inches, so the new document counts as 600 dpi. The
    // inner frame is 3 cm smaller each way: 5.08 - 3 = 2.08.
    EXPECT_NEAR(g.outerWidth, 5.08, 1e-12);
    EXPECT_NEAR(g.outerHeight, 7.62, 1e-12);
    EXPECT_NEAR(g.innerWidth, 2.08, 1e-12);
    EXPECT_NEAR(g.innerHeight, 4.62, 1e-12);
    // The sizes are written in centimetres, so the unit set to inches above must return to 1,
    // while visible, spread and nuritashi are kept.
    EXPECT_EQ(g.outerWidthUnit, 1);
    EXPECT_EQ(g.visible, 1);
    EXPECT_EQ(g.spread, 1);
    EXPECT_EQ(g.nuritashi, 0.5);

    g.fitToSize(300, 300, 600);
    // 300 pixels at 600 dpi are 1.27 cm; taking off 3 would go below zero, so the inner size stops
    // at 0.1.
    EXPECT_EQ(g.innerWidth, 0.1);
    EXPECT_EQ(g.innerHeight, 0.1);
    // A dpi of 0 has to give a size of 0 instead of an infinite one.
    g.fitToSize(300, 300, 0);
    EXPECT_EQ(g.outerWidth, 0.0);
}

TEST(ComicGuide, CropMarkCountsBySpreadAndSpine)
{
    TComicGuide g;
    // A spread adds four marks to the 20 of a single page, and a spine with a width adds four
    // more.
    EXPECT_EQ(g.cropMarks(4000, 4000, 600).size(), 20u);
    g.spread = 1;
    EXPECT_EQ(g.cropMarks(4000, 4000, 600).size(), 24u);
    g.spineWidth = 0.5;
    EXPECT_EQ(g.cropMarks(4000, 4000, 600).size(), 28u);
}

TEST(ComicGuide, SinglePageMarksSitOnTheBleedAndTrimLines)
{
    TComicGuide g;
    const std::vector<TCropMark> marks = g.cropMarks(4000, 4000, 600);
    // b is the bleed and m the length of a mark, in pixels. l is the left bleed line: half of the
    // page plus two bleeds, 1251.97, left of the centre at 2000.
    const double b = 0.3 * 600 / 2.54, m = 2.0 * 600 / 2.54;
    const double l = 2000 - (10.0 * 600 / 2.54 + 2 * b) / 2;
    EXPECT_NEAR(b, 70.866, 1e-3);
    EXPECT_NEAR(m, 472.441, 1e-3);
    EXPECT_NEAR(l, 748.031, 1e-3);
    EXPECT_NEAR(marks[0].x0, 748.031, 1e-3);
    EXPECT_NEAR(marks[0].y0, 748.031, 1e-3);
    EXPECT_NEAR(marks[0].x1, 748.031, 1e-3);
    // The mark starts at the bleed corner and runs up by its length: 748.031 - 472.441 = 275.59.
    EXPECT_NEAR(marks[0].y1, 275.591, 1e-3);
    // The second mark stands on the trim line, one bleed further in: 748.031 + 70.866.
    EXPECT_NEAR(marks[1].x0, 818.898, 1e-3);
    // The page is centred: every mark has its mirror image across the
    // vertical centre line.
    for (const TCropMark& a : marks) {
        bool mirrored = false;
        // Start is compared with start and end with end, so a partner drawn in the opposite
        // direction would not count. A vertical mark on the centre line is its own mirror image.
        for (const TCropMark& c : marks)
            mirrored = mirrored
                       || (std::fabs(4000 - a.x0 - c.x0) < 1e-6 && std::fabs(4000 - a.x1 - c.x1) < 1e-6
                           && std::fabs(a.y0 - c.y0) < 1e-6 && std::fabs(a.y1 - c.y1) < 1e-6);
        EXPECT_TRUE(mirrored) << a.x0 << "," << a.y0;
    }
}

TEST(ComicGuide, SpreadPagesMirrorAcrossTheSpine)
{
    TComicGuide g;
    g.spread = 1;
    g.spineWidth = 0.5;
    const std::vector<TCropMark> marks = g.cropMarks(8000, 4000, 600);
    // hs is half the spine: 0.25 cm at 600 dpi, about 59.06 pixels on either side of the centre at
    // 4000.
    const double hs = 0.25 * 600 / 2.54, b = 0.3 * 600 / 2.54;
    const double bw = 10.0 * 600 / 2.54 + 2 * b;
    // The spine marks, then the left page's outer bleed line.
    EXPECT_NEAR(marks[2].x0, 4000 + hs, 1e-9);
    EXPECT_NEAR(marks[4].x0, 4000 - hs, 1e-9);
    // bw counts a bleed on both sides, but the page has none towards the spine, so one b is added
    // back: 4000 - 2503.94 - 59.06 + 70.87 = 1507.87.
    EXPECT_NEAR(marks[6].x0, 4000 - bw - hs + b, 1e-9);
    for (const TCropMark& a : marks) {
        bool mirrored = false;
        for (const TCropMark& c : marks)
            mirrored = mirrored
                       || (std::fabs(8000 - a.x0 - c.x0) < 1e-6 && std::fabs(8000 - a.x1 - c.x1) < 1e-6
                           && std::fabs(a.y0 - c.y0) < 1e-6 && std::fabs(a.y1 - c.y1) < 1e-6);
        EXPECT_TRUE(mirrored) << a.x0 << "," << a.y0;
    }
}

TEST(ComicGuide, DrawsTwoPixelBlackMarks)
{
    TComicGuide g;
    CImageTile<CImage32, 128> image;
    ASSERT_TRUE(image.resize(4000, 4000));
    g.draw(image, 600);
    // The first mark: vertical at x 748.03 from y 748 up to 275.6, doubled
    // one pixel to the right.
    EXPECT_EQ(image.getPixel(748, 500), 0xFF000000u);
    EXPECT_EQ(image.getPixel(749, 500), 0xFF000000u);
    // The clear pixels at 747 and 750 hold the mark to exactly two columns.
    EXPECT_EQ(image.getPixel(747, 500), 0u);
    EXPECT_EQ(image.getPixel(750, 500), 0u);
    EXPECT_EQ(image.getPixel(748, 200), 0u);  // beyond the mark's length
    EXPECT_EQ(image.getPixel(2000, 2000), 0u); // nothing inside the page
    // The top centre mark.
    EXPECT_EQ(image.getPixel(2000, 600), 0xFF000000u);
    EXPECT_EQ(image.getPixel(2001, 600), 0xFF000000u);
}

TEST(ComicGuide, MarksOutsideASmallImageAreClipped)
{
    TComicGuide g;
    CImageTile<CImage32, 128> image;
    // At 600 dpi the page with its bleed is about 2504 pixels wide, so centred on 150 its left
    // edge falls near -1102.
    ASSERT_TRUE(image.resize(300, 200));
    g.draw(image, 600); // the page and its marks lie far outside the image
    EXPECT_FALSE(image.hasContent());
    g.spread = 1;
    g.spineWidth = 1.0;
    // No expectation checks these pixels; the call has to cope with marks of a spread that does
    // not fit the image.
    g.draw(image, 96);
    CImageTile<CImage32, 128> empty;
    g.draw(empty, 600);
    // Drawing into an image without a size must not give it one.
    EXPECT_EQ(empty.width, 0);
}
