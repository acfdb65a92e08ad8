/*
 * Exercises CVectorObject, one class that stands for many kinds of object, among them rectangles,
 * lines, images, text, comic pages and 3D scenes. A setter picks the kind and fills the fields
 * that kind uses; content of depth 1, 8 or 32 goes into a grid of its own, from which reduced
 * levels and a thumbnail box are derived. copyFrom and rebuild must keep these derived parts in
 * step with the object they belong to. The interface scale and the text rasteriser are global
 * settings, so the fixture puts them back after each test.
 */
#include "objects/vector_object.h"

#include "_manga/manga_doc.h"
#include "core/ui_utils.h"
#include "objects/scene3d.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

// A document of a given size and resolution with parts of its own.
struct TDoc {
    // parts comes before doc because doc takes its address when constructed; members are destroyed
    // in reverse order, so parts also outlives doc.
    TPartsBundle parts;
    CMangaDoc doc{&parts};
    TDoc(int w, int h, int dpi)
    {
        doc.setSize(w, h);
        doc.setDpi(dpi);
    }
};

// Keeps the interface scale at 1 for the thumbnail boxes.
class VectorObjectTest : public ::testing::Test {
protected:
    void SetUp() override { setUiScale(1.0); }
    // Tests below change the scale and install fake rasterisers. Undoing that here rather than in
    // the tests also covers a test that leaves early on a failed ASSERT.
    void TearDown() override
    {
        setUiScale(1.0);
        setTextRasterizer(TTextRasterizer());
    }
};

CImage32 image32(int w, int h, uint32_t colour)
{
    CImage32 im(w, h);
    im.fill(colour);
    return im;
}

} // namespace

TEST_F(VectorObjectTest, NewObjectHoldsTheDefaults)
{
    CVectorObject o;
    EXPECT_EQ(o.kind(), kVectorNone);
    EXPECT_TRUE(o.isVisible());
    EXPECT_EQ(o.props.alpha, 255);
    EXPECT_EQ(o.props.color, 0xff000000u);
    EXPECT_EQ(o.props.lineWidth, 1);
    EXPECT_EQ(o.props.dpi, 600);
    EXPECT_EQ(o.props.zoomX, 1.0);
    EXPECT_EQ(o.props.zoomY, 1.0);
    EXPECT_EQ(o.props.repeatX, 1);
    EXPECT_EQ(o.props.repeatY, 1);
    EXPECT_TRUE(o.props.pathFlag);
    const TComicPageSize& c = o.props.comic;
    EXPECT_EQ(c.innerWidth, 21.2);
    EXPECT_EQ(c.innerHeight, 30.0);
    EXPECT_EQ(c.outerWidth, 25.7);
    EXPECT_EQ(c.outerHeight, 36.4);
    EXPECT_EQ(c.cutSize, 0.5);
    EXPECT_FALSE(c.open);
    EXPECT_EQ(o.contentDepth, 0);
    EXPECT_EQ(o.scene, nullptr);
    EXPECT_EQ(o.view3D.scene, nullptr);
    EXPECT_EQ(o.renderMs.load(), 0);
    EXPECT_TRUE(o.outline.isEmpty());
    for (unsigned i = 1; i <= 10; ++i)
        EXPECT_NE(o.mip32.level(i), nullptr) << i;

    // reset keeps the name and the page, init clears both.
    o.props.name = L"keep";
    o.props.comic.open = true;
    o.props.alpha = 3;
    o.props.reset();
    EXPECT_EQ(o.props.name, L"keep");
    EXPECT_TRUE(o.props.comic.open);
    EXPECT_EQ(o.props.alpha, 255);
    o.props.init();
    EXPECT_TRUE(o.props.name.empty());
    EXPECT_FALSE(o.props.comic.open);
}

TEST_F(VectorObjectTest, GeometrySettersTruncateAndNormalise)
{
    CVectorObject rect;
    // Fractions are cut towards zero, not rounded down: -1.9 becomes -1, 10.99 becomes 10 and,
    // below, -0.5 becomes 0.
    rect.setRect(1.9, -1.9, 10.99, 5.5);
    EXPECT_EQ(rect.kind(), kVectorRect);
    EXPECT_EQ(rect.rect, TRect(1, -1, 10, 5));

    CVectorObject ellipse;
    ellipse.setEllipse(-0.5, 2.5, 3.5, 4.9);
    EXPECT_EQ(ellipse.kind(), kVectorEllipse);
    EXPECT_EQ(ellipse.rect, TRect(0, 2, 3, 4));

    CVectorObject frame;
    // A negative width or height is turned round, so the corner moves and the size becomes
    // positive: 100 - 40 = 60 and 50 - 30 = 20, with a size of 40 by 30.
    frame.setFrameRect(100, 50, -40, -30, 3);
    EXPECT_EQ(frame.kind(), kVectorFrameRect);
    EXPECT_EQ(frame.rect, TRect(60, 20, 40, 30));
    EXPECT_EQ(frame.props.lineWidth, 3);

    const std::vector<TPointD> pts = {{0, 0}, {10.5, 0}, {10, 10}};
    CVectorObject poly;
    poly.setPolygon(pts, true, 0.25);
    EXPECT_EQ(poly.kind(), kVectorPolygon);
    EXPECT_EQ(poly.points.size(), 3u);
    EXPECT_TRUE(poly.props.round);
    EXPECT_EQ(poly.props.roundRate, 0.25);

    CVectorObject line;
    line.setLine(pts, false, 0.5, 2.9);
    EXPECT_EQ(line.kind(), kVectorLine);
    EXPECT_EQ(line.props.lineWidth, 2);
    EXPECT_EQ(line.props.roundRate, 0.5);

    CVectorObject panel;
    panel.setFramePolygon(pts, 7.7);
    EXPECT_EQ(panel.kind(), kVectorFrame);
    EXPECT_EQ(panel.props.lineWidth, 7);

    CVectorObject curve;
    curve.setCurve({TVector3(1, 2, 3), TVector3(4, 5, 6)}, 4.5, 0.25, false);
    EXPECT_EQ(curve.kind(), kVectorCurve);
    ASSERT_EQ(curve.pathPoints.size(), 2u);
    EXPECT_EQ(curve.pathPoints[1].z, 6.0);
    EXPECT_EQ(curve.props.lineWidth, 4);
    EXPECT_EQ(curve.props.pathValue, 0.25);
    EXPECT_FALSE(curve.props.pathFlag);

    // Numbers from outside may be anything: they saturate, never wrap.
    CVectorObject wild;
    // Converting an out-of-range double to int is undefined in C++, so the value has to be clamped
    // first: 3e9 exceeds INT_MAX and stops there, and not-a-number becomes 0.
    wild.setRect(1e300, -1e300, std::nan(""), 3e9);
    EXPECT_EQ(wild.rect, TRect(INT_MAX, INT_MIN, 0, INT_MAX));
}

TEST_F(VectorObjectTest, KindPredicatesCoverTheirKinds)
{
    struct Case {
        const char* name;
        bool (*test)(int);
        std::vector<int> kinds;
    } cases[] = {
        {"hasPointList", [](int k) { return hasPointList(k); }, {2, 5, 9, 10}},
        {"hasPointList2", [](int k) { return hasPointList2(k); }, {2, 5, 9, 10}},
        {"isRectLikeKind", [](int k) { return isRectLikeKind(k); }, {1, 3, 6, 7, 8, 12}},
        {"isRectShapeKind", [](int k) { return isRectShapeKind(k); }, {1, 3, 6}},
        {"isRectShapeKind2", [](int k) { return isRectShapeKind2(k); }, {1, 3, 6}},
        {"isPointShapeKind", [](int k) { return isPointShapeKind(k); }, {2, 5, 10}},
        {"isRectOrContentKind", [](int k) { return isRectOrContentKind(k); }, {1, 3, 6, 12}},
        {"isPathKind", [](int k) { return isPathKind(k); }, {9}},
        {"hasLineWidthKind", [](int k) { return hasLineWidthKind(k); }, {5, 6, 9, 10}},
        {"isShapeKind", [](int k) { return isShapeKind(k); }, {1, 2, 3, 4, 5, 9, 10}},
        {"isRectOrPolygonKind", [](int k) { return isRectOrPolygonKind(k); }, {1, 2}},
        {"isNotComicKind", [](int k) { return isNotComicKind(k); },
         {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13}},
    };
    // The range reaches past the kinds in the other lists at both ends; isNotComicKind accepts
    // even -1 and 13, as it refuses 11 alone.
    for (const Case& c : cases)
        for (int k = -1; k <= 13; ++k) {
            const bool expected = std::find(c.kinds.begin(), c.kinds.end(), k) != c.kinds.end();
            EXPECT_EQ(c.test(k), expected) << c.name << " kind " << k;
        }

    CVectorObject o;
    o.props.kind = kVectorComic;
    EXPECT_FALSE(o.isNotComic());
    o.props.kind = kVectorImage;
    o.contentDepth = 1;
    // A one-bit image is displayed at 8 bits, in line with its reduced levels, which hold coverage
    // up to 255. A kind without content reports 32 whatever contentDepth says, as the rectangle
    // with 8 shows.
    EXPECT_EQ(o.contentDisplayDepth(), 8);
    o.contentDepth = 32;
    EXPECT_EQ(o.contentDisplayDepth(), 32);
    o.props.kind = kVectorRect;
    o.contentDepth = 8;
    EXPECT_EQ(o.contentDisplayDepth(), 32);
    EXPECT_TRUE(o.isPlainRect());
    // Negative zero equals zero as a number though its bits differ, so a bitwise test of the
    // rotation would fail here.
    o.rotation = -0.0;
    EXPECT_TRUE(o.isPlainRect());
    o.rotation = 0.1;
    EXPECT_FALSE(o.isPlainRect());
}

TEST_F(VectorObjectTest, ImageContentOfEveryDepthBuildsLevelsAndThumbnailBox)
{
    CVectorObject o32;
    ASSERT_TRUE(o32.setImage(image32(200, 100, 0xff336699u), kVectorImage));
    EXPECT_EQ(o32.kind(), kVectorImage);
    EXPECT_EQ(o32.contentDepth, 32);
    EXPECT_EQ(o32.rect, TRect(0, 0, 200, 100));
    EXPECT_EQ(o32.content32.getPixel(199, 99), 0xff336699u);
    // The levels read from the object's own grid, so base must point at this object's content32
    // and not at the image passed in.
    ASSERT_EQ(o32.mip32.base, &o32.content32);
    EXPECT_EQ(o32.mip32.level(1)->width, 100);
    EXPECT_EQ(o32.mip32.level(1)->getPixel(10, 10), 0xff336699u);
    EXPECT_EQ(o32.mip32.level(3)->width, 26); // 25 rounded up to even
    // The longer side fits 40 at interface scale 1: 200 x 100 becomes 40 x 20, and the 30 x 60
    // image below becomes 20 x 40.
    EXPECT_EQ(o32.thumbnail.width, 40);
    EXPECT_EQ(o32.thumbnail.height, 20);
    EXPECT_EQ(o32.thumbnail.getPixel(5, 5), 0xff336699u); // the content, averaged
    EXPECT_EQ(o32.thumbnailMask.width, 40);

    CImage8 grey(30, 60);
    grey.fill(200);
    CVectorObject o8;
    ASSERT_TRUE(o8.setImage8(grey, kVectorImage));
    EXPECT_EQ(o8.contentDepth, 8);
    EXPECT_EQ(o8.content8.getPixel(29, 59), 200);
    EXPECT_EQ(o8.mip8.level(1)->getPixel(3, 3), 200);
    EXPECT_EQ(o8.thumbnail.width, 20);
    EXPECT_EQ(o8.thumbnail.height, 40);

    CImage1 mono(16, 16);
    mono.fill(1);
    CVectorObject o1;
    ASSERT_TRUE(o1.setImage1(mono, kVectorText));
    EXPECT_EQ(o1.kind(), kVectorText);
    EXPECT_EQ(o1.contentDepth, 1);
    EXPECT_EQ(o1.content1.getPixel(15, 15), 1);
    EXPECT_EQ(o1.mip1.level(1)->getPixel(0, 0), 255); // coverage
    EXPECT_EQ(o1.contentDisplayDepth(), 8);

    // Grids are copied, not shared; the position resets to the origin.
    CImageTile32 grid(300, 10);
    grid.setPixel(299, 9, 0xff00ff00u);
    CVectorObject g;
    g.rect = TRect(50, 60, 1, 1);
    ASSERT_TRUE(g.setImage32Grid(grid, kVectorImage));
    // The source pixel is cleared after the call; the object must still show the old colour, here
    // at the grid's last column and row.
    grid.setPixel(299, 9, 0u);
    EXPECT_EQ(g.content32.getPixel(299, 9), 0xff00ff00u);
    EXPECT_EQ(g.rect, TRect(0, 0, 300, 10));
    CImageTile8 grid8(5, 5);
    ASSERT_TRUE(g.setImage8Grid(grid8, kVectorImage));
    EXPECT_EQ(g.contentDepth, 8);
    CImageTile1 grid1(7, 3);
    ASSERT_TRUE(g.setImage1Grid(grid1, kVectorImage));
    EXPECT_EQ(g.contentDepth, 1);
    EXPECT_EQ(g.rect, TRect(0, 0, 7, 3));
}

TEST_F(VectorObjectTest, ThumbnailBoxFollowsTheKind)
{
    CVectorObject page;
    page.setComic(L"page");
    EXPECT_EQ(page.name(), L"page");
    // The inner and outer page have nearly the same proportions (21.2 / 30.0 and 25.7 / 36.4 are
    // both about 0.71), so a height of 40 gives a width of 28.
    EXPECT_EQ(page.thumbnail.width, 28);
    EXPECT_EQ(page.thumbnail.height, 40);
    // open is a plain field, so changing it leaves the thumbnail alone until resetThumbnail is
    // called. The open page comes out wider than high, 40 x 28.
    page.props.comic.open = true;
    page.resetThumbnail();
    EXPECT_EQ(page.thumbnail.width, 40);
    EXPECT_EQ(page.thumbnail.height, 28);

    CVectorObject line;
    line.setLine({{0, 0}, {100, 0}}, false, 0.5, 1); // bounds 103 x 3
    line.resetThumbnail();
    EXPECT_EQ(line.thumbnail.width, 40);
    EXPECT_EQ(line.thumbnail.height, 1);

    // An image object without content still gets a usable box.
    CVectorObject empty;
    empty.props.kind = kVectorImage;
    empty.resetThumbnail();
    EXPECT_GE(empty.thumbnail.width, 1);
    EXPECT_GE(empty.thumbnail.height, 1);

    setUiScale(2.0);
    // Both sides follow the interface scale: the open page's 40 x 28 doubles to 80 x 56.
    page.resetThumbnail();
    EXPECT_EQ(page.thumbnail.width, 80);
    EXPECT_EQ(page.thumbnail.height, 56);
}

TEST_F(VectorObjectTest, CopyTakesOnlyTheContentInUse)
{
    TDoc doc(1000, 800, 350);
    CVectorObject text;
    text.setText(L"hello");
    text.text.addLine(L"hello");
    CImage1 mono(20, 10);
    mono.fill(1);
    ASSERT_TRUE(text.setImage1(mono, kVectorText));
    // Setting an image puts rect at the origin with the image's size, so the position has to be
    // assigned after it.
    text.rect.x = 5;
    text.rotation = 0.5;
    text.props.color = 0xff123456u;
    text.props.comic.cutSize = 0.75;
    // Left-overs in the grids of other depths are not the content.
    ASSERT_TRUE(text.content32.resize(4, 4));
    text.content32.setPixel(1, 1, 0xffffffffu);

    CVectorObject copy;
    EXPECT_EQ(copy.copyFrom(text, &doc.doc), 1);
    EXPECT_EQ(copy.document, &doc.doc);
    EXPECT_EQ(copy.kind(), kVectorText);
    EXPECT_EQ(copy.props.color, 0xff123456u);
    EXPECT_EQ(copy.props.comic.cutSize, 0.75);
    EXPECT_EQ(copy.rotation, 0.5);
    EXPECT_EQ(copy.rect, TRect(5, 0, 20, 10));
    EXPECT_EQ(copy.text.firstLine(), L"hello");
    EXPECT_EQ(copy.contentDepth, 1);
    EXPECT_EQ(copy.content1.getPixel(19, 9), 1);
    // The copied levels must read from the copy's own grid; a base taken over from the source
    // would dangle once the source is gone.
    EXPECT_EQ(copy.mip1.base, &copy.content1);
    EXPECT_EQ(copy.mip1.level(1)->getPixel(0, 0), 255);
    // The 4 x 4 left-over in the source's 32-bit grid is not carried along, since a contentDepth
    // of 1 selects content1 alone.
    EXPECT_EQ(copy.content32.width, 0);
    EXPECT_EQ(copy.content8.width, 0);
    EXPECT_EQ(copy.thumbnail.width, text.thumbnail.width);

    CVectorObject image;
    ASSERT_TRUE(image.setImage(image32(3, 3, 0xff0000ffu), kVectorImage));
    const char bytes[] = "PNG...";
    ASSERT_TRUE(image.setSourceData(bytes, sizeof bytes, L"a.png"));
    CVectorObject imageCopy;
    EXPECT_EQ(imageCopy.copyFrom(image, nullptr), 1);
    EXPECT_EQ(imageCopy.content32.getPixel(2, 2), 0xff0000ffu);
    EXPECT_EQ(imageCopy.sourceData.size(), sizeof bytes);
    EXPECT_EQ(imageCopy.sourceName, L"a.png");

    CVectorObject curve;
    curve.setCurve({TVector3(1, 2, 3)}, 2, 0, true);
    CVectorObject curveCopy;
    (void)curveCopy.copyFrom(curve, nullptr);
    ASSERT_EQ(curveCopy.pathPoints.size(), 1u);
    EXPECT_EQ(curveCopy.pathPoints[0].z, 3.0);

    // A copy that cleared its target before reading the source would lose the point here.
    EXPECT_EQ(curve.copyFrom(curve, nullptr), 1); // onto itself: nothing changes
    EXPECT_EQ(curve.pathPoints.size(), 1u);
}

TEST_F(VectorObjectTest, ThreeDObjectsOwnTheirScene)
{
    CVectorObject source;
    source.set3D(L"room");
    EXPECT_EQ(source.kind(), kVector3D);
    EXPECT_EQ(source.rect, TRect(0, 0, 640, 480));
    ASSERT_NE(source.scene, nullptr);
    // view3D.scene only points at the scene that the object owns, so it has to be set again
    // whenever that scene is replaced, as in a copy.
    EXPECT_EQ(source.view3D.scene, source.scene.get());
    ASSERT_NE(addBoxObject(*source.scene, 0xff00ff00u), nullptr);
    source.view3D.distance = 1234;

    CVectorObject copy;
    EXPECT_EQ(copy.copyFrom(source, nullptr), 1);
    ASSERT_NE(copy.scene, nullptr);
    EXPECT_NE(copy.scene.get(), source.scene.get());
    EXPECT_EQ(copy.view3D.scene, copy.scene.get());
    EXPECT_EQ(copy.scene->count(), 1);
    EXPECT_EQ(copy.view3D.distance, 1234);
    ASSERT_NE(addBoxObject(*copy.scene, 0xff0000ffu), nullptr);
    EXPECT_EQ(source.scene->count(), 1);

    // A second set3D starts an empty scene again.
    copy.set3D(L"again");
    EXPECT_EQ(copy.scene->count(), 0);
    EXPECT_EQ(copy.view3D.scene, copy.scene.get());
}

namespace {

// The fakes are plain functions without a context argument, so they report their calls and the
// colour they saw through globals.
int g_rendered32 = 0;
int g_rendered1 = 0;
uint32_t g_textColour = 0;

bool fakeRender32(const CTextInfo& text, int dpi, CImage32& image)
{
    ++g_rendered32;
    g_textColour = text.color;
    // The size tells which fake ran and at which resolution: at 300 dpi this one gives 30 x 7 and
    // fakeRender1 gives 15 x 3.
    return image.resize(dpi / 10, 7);
}

bool fakeRender1(const CTextInfo&, int dpi, CImage1& image)
{
    ++g_rendered1;
    return image.resize(dpi / 20, 3);
}

} // namespace

TEST_F(VectorObjectTest, RebuildChoosesOneBitOnlyForPlainText)
{
    TDoc doc(100, 100, 300);
    setTextRasterizer({fakeRender32, fakeRender1});
    struct Case {
        const char* name;
        bool antialias;
        int edge;
        double rotation;
        int depth;
        TRect rect;
    } cases[] = {
        {"plain", false, 0, 0.0, 1, TRect(11, 22, 15, 3)},
        {"edge", false, 2, 0.0, 32, TRect(11, 22, 30, 7)},
        {"rotated", false, 0, 0.3, 32, TRect(11, 22, 30, 7)},
        {"antialiased", true, 0, 0.0, 32, TRect(11, 22, 30, 7)},
    };
    // One bit is enough only while antialiasing, edge and rotation are all off; each row after the
    // first switches on one of them and must get 32 bits.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_rendered1 = g_rendered32 = 0;
        CVectorObject o;
        o.document = &doc.doc;
        o.setText(L"t");
        o.props.antialias = c.antialias;
        o.props.color = 0xff00aa00u;
        o.text.edgeWidth[1] = c.edge;
        o.text.rotation = c.rotation;
        o.rect = TRect(11, 22, 0, 0);
        EXPECT_TRUE(o.rebuild());
        EXPECT_EQ(o.contentDepth, c.depth);
        // The position (11, 22) survives the rebuild, although setting an image resets it to the
        // origin. The width of 30 also shows that the document's 300 dpi was used; the object's
        // default of 600 would give 60.
        EXPECT_EQ(o.rect, c.rect);
        EXPECT_EQ(g_rendered1 + g_rendered32, 1);
        if (c.depth == 32) {
            // rebuild hands the colour and antialiasing in props on to the text before rendering,
            // so props is the source and text follows it.
            EXPECT_EQ(g_textColour, 0xff00aa00u);
            EXPECT_EQ(o.text.antialias, c.antialias);
        }
    }

    // Without a rasteriser the content stays.
    setTextRasterizer(TTextRasterizer());
    CVectorObject o;
    o.setText(L"t");
    o.rect = TRect(3, 4, 0, 0);
    EXPECT_FALSE(o.rebuild());
    EXPECT_EQ(o.rect, TRect(3, 4, 0, 0));
}

TEST_F(VectorObjectTest, OutsideSizesAreCapped)
{
    CVectorObject o;
    const char byte = 1;
    // The buffer holds a single byte, so the size must be refused before anything is read.
    EXPECT_FALSE(o.setSourceData(&byte, kMaxObjectSourceBytes + 1, L"huge"));
    EXPECT_FALSE(o.setSourceData(nullptr, 10, L"null"));
    EXPECT_TRUE(o.sourceData.empty());
    EXPECT_TRUE(o.sourceName.empty());
    // A null pointer is accepted with a length of 0, and the name is still stored; the refused
    // calls above left both data and name empty.
    EXPECT_TRUE(o.setSourceData(nullptr, 0, L"none"));
    EXPECT_EQ(o.sourceName, L"none");

    std::vector<TPointD> many(kMaxObjectPoints + 5, TPointD(1, 1));
    o.setPolygon(many, false, 1.0);
    // Too many points are cut to the limit, unlike source data, which is refused whole.
    EXPECT_EQ(o.points.size(), kMaxObjectPoints);
    std::vector<TVector3> path(kMaxObjectPoints + 1);
    o.setCurve(path, 1, 0, true);
    EXPECT_EQ(o.pathPoints.size(), kMaxObjectPoints);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
