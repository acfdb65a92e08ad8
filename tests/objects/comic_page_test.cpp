/*
 * Checks how a comic page given in centimetres becomes guides and crop marks in pixels.
 * comicPageMarks() combines page size, image size, dpi and view transform into one list of marks,
 * and drawComicPage() plots such marks into a tile image. The helpers pick the rectangles and the
 * black marks out of that list, so that each can be counted and compared alone. Expected positions
 * are worked out from the centimetre sizes, with fractions cut off for rectangles and kept for
 * lines.
 */
#include "objects/comic_page.h"

#include "_manga/manga_doc.h"
#include "core/numeric.h"
#include "objects/vector_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace vemo;

namespace {

// The 0 is the extra vertical offset in pixels; ViewScaleAndOffsetPlaceThePage passes 5 in its
// place.
std::vector<TComicMark> marksOf(const TComicPageSize& page, int w, int h, int dpi,
                                bool omitGuides = false, TObjectTransform t = TObjectTransform())
{
    std::vector<TComicMark> marks;
    comicPageMarks(page, w, h, dpi, t, 0, omitGuides, marks);
    return marks;
}

// Keeps duplicates and list order, so the size of the result counts an outline once for each time
// it is drawn.
std::vector<TRect> guideRects(const std::vector<TComicMark>& marks)
{
    std::vector<TRect> rects;
    for (const TComicMark& m : marks)
        if (m.shape == TComicMark::kRect)
            rects.push_back(m.rect);
    return rects;
}

// Colour and opacity must both match.
bool isBlack(const TComicMark& m)
{
    return m.color == kComicMarkColor && m.opacity == kComicMarkOpacity;
}

// Compares exactly, so a rectangle rounded the other way by one pixel is not found.
bool hasRect(const std::vector<TRect>& rects, const TRect& r)
{
    for (const TRect& q : rects)
        if (q == r)
            return true;
    return false;
}

} // namespace

TEST(ComicPage, TemplatesSetEveryField)
{
    struct Case {
        const char* name;
        // A plain function pointer: the free templates fit directly, and the lambda wraps the
        // member function, which it can because it captures nothing.
        void (*apply)(TComicPageSize&);
        double innerW, innerH, outerW, outerH;
    } cases[] = {
        {"B4", [](TComicPageSize& p) { p.setB4Template(); }, 21.2, 30.0, 25.7, 36.4},
        {"B4 (2)", setB4Template2, 21.2, 30.0, 25.7, 36.4},
        {"A4", setA4Template, 18.0, 26.8, 21.0, 29.7},
        {"A5", setA5Template, 12.5, 18.0, 14.8, 21.0},
        {"B5", setB5Template, 14.9, 21.9, 18.2, 25.7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TComicPageSize page;
        // Stale values that a template must overwrite; picking a paper size also ends a spread and
        // clears its offset.
        page.open = true;
        page.openOffset = 3;
        page.cutSize = 9;
        c.apply(page);
        EXPECT_EQ(page.innerWidth, c.innerW);
        EXPECT_EQ(page.innerHeight, c.innerH);
        EXPECT_EQ(page.outerWidth, c.outerW);
        EXPECT_EQ(page.outerHeight, c.outerH);
        EXPECT_EQ(page.cutSize, 0.5);
        EXPECT_FALSE(page.open);
        EXPECT_EQ(page.openOffset, 0.0);
    }
}

TEST(ComicPage, PaperSizesInCentimetres)
{
    // Two runs of nine sizes. In both, each height equals the width of the row before it, which
    // helps when checking an entry.
    const double expected[kPaperSizeCount][2] = {
        {84.1, 118.9}, {59.4, 84.1},  {42.0, 59.4},  {29.7, 42.0}, {21.0, 29.7}, {14.8, 21.0},
        {10.5, 14.8},  {7.4, 10.5},   {5.2, 7.4},    {103.0, 145.6}, {72.8, 103.0}, {51.5, 72.8},
        {36.4, 51.5},  {25.7, 36.4},  {18.2, 25.7},  {12.8, 18.2}, {9.1, 12.8},  {6.4, 9.1},
    };
    for (int i = 0; i < kPaperSizeCount; ++i) {
        double w = 0, h = 0;
        paperSizeCm(w, h, i);
        EXPECT_EQ(w, expected[i][0]) << i;
        EXPECT_EQ(h, expected[i][1]) << i;
    }
    // Just below the first index, just past the last and far off: each gives 10 x 10 cm, and the
    // zeros set beforehand show that both values are written.
    for (int bad : {-1, 18, 1000}) {
        double w = 0, h = 0;
        paperSizeCm(w, h, bad);
        EXPECT_EQ(w, 10.0) << bad;
        EXPECT_EQ(h, 10.0) << bad;
    }
}

TEST(ComicPage, B4PageAt600DpiIsCentredWithMarksOutsideTheBleed)
{
    const TComicPageSize page;
    const std::vector<TComicMark> marks = marksOf(page, 7000, 9000, 600);
    const std::vector<TRect> rects = guideRects(marks);
    // Trim 25.7 x 36.4 cm = 6070.87 x 8598.43 pixels, centred on (3500, 4500).
    EXPECT_TRUE(hasRect(rects, TRect(464, 200, 6070, 8598)));
    // The second pass lies one pixel further out on each side, so position drops by 1 and size
    // grows by 2.
    EXPECT_TRUE(hasRect(rects, TRect(463, 199, 6072, 8600))); // drawn twice
    EXPECT_EQ(rects.size(), 6u);                              // inner, trim, bleed

    // Kept as a fraction, 464.57, because line marks are not cut to whole pixels as the rectangles
    // are.
    const double trimLeft = 3500 - cmToPixelF(25.7, 600) / 2;
    const double bleed = cmToPixelF(0.5, 600); // about 118 pixels
    const double markLength = cmToPixelF(2, 600); // about 472 pixels
    int cropLines = 0, atBleedEdge = 0;
    for (const TComicMark& m : marks) {
        if (!isBlack(m))
            continue;
        ++cropLines;
        EXPECT_EQ(m.shape, TComicMark::kLine);
        EXPECT_NEAR(std::hypot(m.to.x - m.from.x, m.to.y - m.from.y), markLength, 1e-6);
        // Picks vertical lines exactly on the left bleed edge, about 346.46. The tight tolerance
        // shuts out the neighbouring lines that give a mark its thickness.
        if (m.from.x == m.to.x && std::fabs(m.from.x - (trimLeft - bleed)) < 1e-9)
            ++atBleedEdge;
    }
    // 16 corner marks and 4 centre marks, each three lines thick.
    EXPECT_EQ(cropLines, 60);
    EXPECT_EQ(atBleedEdge, 2); // the middle lines of the two left marks at the bleed edge
}

TEST(ComicPage, OmittingGuidesLeavesOnlyTheBlackMarks)
{
    const TComicPageSize page;
    const std::vector<TComicMark> all = marksOf(page, 7000, 9000, 600);
    const std::vector<TComicMark> printed = marksOf(page, 7000, 9000, 600, true);
    EXPECT_TRUE(guideRects(printed).empty());
    for (const TComicMark& m : printed)
        EXPECT_TRUE(isBlack(m));
    size_t black = 0;
    for (const TComicMark& m : all)
        black += isBlack(m) ? 1 : 0;
    EXPECT_EQ(printed.size(), black);
    // Makes sure there were guides to leave out; without any, the equal counts above would say
    // nothing.
    EXPECT_GT(all.size(), printed.size());
}

TEST(ComicPage, SpreadPagesMeetAtTheCentreWithoutMarksBetweenThem)
{
    TComicPageSize page;
    page.open = true;
    const std::vector<TComicMark> marks = marksOf(page, 14000, 9000, 600);
    const int trimW = saturateTrunc(cmToPixelF(25.7, 600));
    const double half = cmToPixelF(25.7, 600) / 2;
    // The trims are each centred half a trim from the middle: edge to edge.
    const std::vector<TRect> rects = guideRects(marks);
    // The first half steps from the middle to the page's centre, the second from there to its left
    // edge: 7000 - 6070.87 gives 929 for the left page and exactly 7000 for the right.
    EXPECT_TRUE(hasRect(rects, TRect(saturateTrunc(7000 - half - half), 200, trimW, 8598)));
    EXPECT_TRUE(hasRect(rects, TRect(saturateTrunc(7000 + half - half), 200, trimW, 8598)));
    // Three outlines drawn twice, for each of two pages.
    EXPECT_EQ(rects.size(), 12u);
    for (const TComicMark& m : marks) {
        if (!isBlack(m))
            continue;
        // A line may run in either direction, so its ends are sorted before asking whether it
        // stays 100 pixels clear of the fold.
        const double x0 = std::min(m.from.x, m.to.x), x1 = std::max(m.from.x, m.to.x);
        EXPECT_TRUE(x1 < 7000 - 100 || x0 > 7000 + 100) << x0 << ".." << x1;
    }

    // An offset moves each page out by it.
    page.openOffset = 1.0;
    const double gap = cmToPixelF(1.0, 600);
    const std::vector<TRect> apart = guideRects(marksOf(page, 14000, 9000, 600));
    // 1 cm is 236.2 pixels at this dpi, so the right page now starts at 7236.
    EXPECT_TRUE(hasRect(apart, TRect(saturateTrunc(7000 + gap), 200, trimW, 8598)));
}

TEST(ComicPage, ViewScaleAndOffsetPlaceThePage)
{
    TObjectTransform view;
    view.scaleX = view.scaleY = 0.5;
    view.offsetX = 10;
    view.offsetY = 20;
    view.shiftX = view.shiftY = 1000; // shifts play no part
    std::vector<TComicMark> marks;
    // The 5 is added after scaling, which is why the centre moves down by 5 whole pixels and not
    // 2.5.
    comicPageMarks(TComicPageSize(), 7000, 9000, 600, view, 5, false, marks);
    const std::vector<TRect> rects = guideRects(marks);
    // Centre (0.5 x 3500 + 10, 0.5 x 4500 + 20 + 5); trim 3035.4 x 4299.2.
    EXPECT_TRUE(hasRect(rects, TRect(saturateTrunc(1760 - cmToPixelF(25.7, 600) / 4),
                                     saturateTrunc(2275 - cmToPixelF(36.4, 600) / 4), 3035, 4299)));
}

TEST(ComicPage, DrawingPlotsGuidesAndMarksIntoTheTarget)
{
    // Declared before the document, which keeps a pointer to it, so that it is destroyed after the
    // document.
    TPartsBundle parts;
    CMangaDoc doc(&parts);
    doc.setSize(1200, 1600);
    doc.setDpi(100);
    CVectorObject object;
    object.document = &doc;
    object.setComic(L"page");
    CImageTile32 target(1200, 1600);
    TObjectRenderParam param;
    drawComicPage(object, target, param, 0);

    std::vector<TComicMark> marks;
    // The same inputs as the drawing above, so this list tells where its pixels should be.
    comicPageMarks(object.props.comic, 1200, 1600, 100, param.transform, 0, false, marks);
    // The trim, 25.7 x 36.4 cm at 100 dpi, centred on (600, 800).
    ASSERT_TRUE(hasRect(guideRects(marks), TRect(94, 83, 1011, 1433)));
    // A guide pixel: blue at opacity 96 over nothing.
    const uint32_t guide = target.getPixel(94, 400);
    EXPECT_NE(guide, 0u);
    EXPECT_EQ(guide & 0x00ffffffu, kComicGuideColor & 0x00ffffffu);
    // Guides stay translucent even though their outlines are drawn twice.
    EXPECT_LT(guide >> 24, 255u);
    // A crop mark pixel is opaque black; the page inside stays empty.
    const double bleedLeft = 600 - cmToPixelF(25.7, 100) / 2 - cmToPixelF(0.5, 100);
    // The bleed edge is at 74.41, rounded to column 74. The row is 20 pixels above the bleed's top
    // edge, well within a mark of 2 cm, which is about 79 pixels here.
    const int markX = int(bleedLeft + 0.5);
    const int markY = int(800 - cmToPixelF(36.4, 100) / 2 - cmToPixelF(0.5, 100) - 20);
    EXPECT_EQ(target.getPixel(markX, markY), 0xff000000u);
    EXPECT_EQ(target.getPixel(600, 300), 0u);

    // Without a document nothing is drawn; marks off the target are clipped.
    CVectorObject lonely;
    // A comic object, but with no document to give an image size and dpi.
    lonely.setComic(L"alone");
    CImageTile32 untouched(64, 64);
    drawComicPage(lonely, untouched, param, 0);
    EXPECT_FALSE(untouched.hasContent());
    TComicMark wild;
    // Converting such values to int is undefined in C++, so they have to be dealt with before any
    // pixel index is formed.
    wild.from = TPointD(-1e300, std::numeric_limits<double>::quiet_NaN());
    wild.to = TPointD(1e300, 5);
    // Opaque white, so a single stray pixel would count as content.
    wild.color = 0xffffffffu;
    wild.opacity = 255;
    TComicMark far = wild;
    // Ordinary numbers this time, with the whole line above and to the left of the target.
    far.from = TPointD(-5000, -5000);
    far.to = TPointD(-10, -10);
    drawComicMarks(untouched, {wild, far});
    EXPECT_FALSE(untouched.hasContent());
}
