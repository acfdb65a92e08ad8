/*
 * Checks how drawing objects of each kind are measured and moved: bounds, handles, canvas turns,
 * scaling, snapping and clip paths. A fixture owns one document, and the objects it makes point to
 * that document, because turns and centring read the canvas size and image display reads the
 * canvas dpi. The kind decides which geometry counts: a rectangle, a list of vertices, or curve
 * points with a third value. Expected figures are worked out by hand for a canvas of 1000 x 800 at
 * 300 dpi unless a test changes it.
 */
#include "objects/object_geometry.h"

#include "_manga/manga_doc.h"
#include "objects/vector_object.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

// Differs from the zero fill around it, so one marked pixel shows where a flip or turn has taken
// it.
constexpr uint32_t kRed = 0xffff0000u;

class ObjectGeometryTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the bundle exists before the
    // document that receives its address and outlives it.
    TPartsBundle parts;
    CMangaDoc doc{&parts};

    void SetUp() override
    {
        doc.setSize(1000, 800);
        doc.setDpi(300);
    }

    // The object keeps a plain pointer to the fixture's document and does not own it. A later
    // setSize or setDpi on the document therefore affects objects already made.
    std::unique_ptr<CVectorObject> make()
    {
        auto o = std::make_unique<CVectorObject>();
        o->document = &doc;
        return o;
    }
    std::unique_ptr<CVectorObject> rectKind(int kind, TRect r)
    {
        auto o = make();
        o->props.kind = kind;
        o->rect = r;
        return o;
    }
    std::unique_ptr<CVectorObject> pointKind(int kind, std::vector<TPointD> pts, int width = 1)
    {
        auto o = make();
        o->props.kind = kind;
        o->points = std::move(pts);
        o->props.lineWidth = width;
        return o;
    }
    std::unique_ptr<CVectorObject> curve(std::vector<TVector3> pts, int radius)
    {
        auto o = make();
        o->setCurve(pts, radius, 0, true);
        return o;
    }
    // An image object of w x h pixels at the given dpi, placed at (x, y).
    std::unique_ptr<CVectorObject> image(int w, int h, int dpi, int x, int y)
    {
        // The rect of an image holds its content size in pixels, whatever the dpi; the size on the
        // canvas is worked out from zoom and dpi. The top-left pixel is marked so that tests can
        // follow it.
        auto o = make();
        CImage32 im(w, h);
        im.fill(0);
        im.setPixel(0, 0, kRed);
        // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros can only be used in
        // functions that return void.
        EXPECT_TRUE(o->setImage(im, kVectorImage));
        o->props.dpi = dpi;
        o->moveTo(x, y);
        return o;
    }

    // One object of every kind, for the round trips.
    std::vector<std::unique_ptr<CVectorObject>> everyKind()
    {
        std::vector<std::unique_ptr<CVectorObject>> list;
        // The coordinates include negative, odd and fractional values, so a turn that rounds or
        // assumes positive positions fails to come back to its start.
        list.push_back(rectKind(kVectorRect, TRect(10, 20, 30, 40)));
        list.push_back(rectKind(kVectorEllipse, TRect(-5, 7, 11, 3)));
        list.push_back(rectKind(kVectorFrameRect, TRect(100, 200, 300, 100)));
        list.push_back(image(100, 60, 600, 40, 50));
        list.push_back(rectKind(kVectorText, TRect(3, 4, 50, 20)));
        list.push_back(rectKind(kVector3D, TRect(0, 0, 640, 480)));
        list.push_back(pointKind(kVectorPolygon, {{1.5, 2.25}, {100, 3}, {50, 70.75}}));
        list.push_back(pointKind(kVectorFrame, {{10, 10}, {90, 10}, {90, 60}, {10, 60}}, 5));
        list.push_back(pointKind(kVectorLine, {{-3.5, 4}, {500.125, 799}}, 2));
        list.push_back(curve({TVector3(1, 2, 3), TVector3(999, 0.5, -7)}, 4));
        list.push_back(rectKind(kVectorComic, TRect()));
        return list;
    }
};

// Compares positions only, not pixels or properties. Turns recompute x and y by subtraction, so
// those allow a tiny rounding difference; the third value of a curve point must come through
// exactly.
void expectSameGeometry(const CVectorObject& a, const CVectorObject& b)
{
    EXPECT_EQ(a.rect, b.rect);
    ASSERT_EQ(a.points.size(), b.points.size());
    for (size_t i = 0; i < a.points.size(); ++i) {
        EXPECT_DOUBLE_EQ(a.points[i].x, b.points[i].x) << i;
        EXPECT_DOUBLE_EQ(a.points[i].y, b.points[i].y) << i;
    }
    ASSERT_EQ(a.pathPoints.size(), b.pathPoints.size());
    for (size_t i = 0; i < a.pathPoints.size(); ++i) {
        EXPECT_DOUBLE_EQ(a.pathPoints[i].x, b.pathPoints[i].x) << i;
        EXPECT_DOUBLE_EQ(a.pathPoints[i].y, b.pathPoints[i].y) << i;
        EXPECT_EQ(a.pathPoints[i].z, b.pathPoints[i].z) << i;
    }
}

std::unique_ptr<CVectorObject> snapshot(const CVectorObject& o)
{
    auto copy = std::make_unique<CVectorObject>();
    (void)copy->copyFrom(o, o.document);
    return copy;
}

} // namespace

TEST_F(ObjectGeometryTest, BoundsByKind)
{
    // Smoothing can bulge past the vertices, so the bounds grow by an eighth of each extent on
    // every side: 80 / 8 = 10 and 40 / 8 = 5. With the extra pixel the width is 80 + 2 x 10 + 1 =
    // 101.
    auto roundPoly = pointKind(kVectorPolygon, {{0, 0}, {80, 0}, {80, 40}});
    roundPoly->props.round = true;
    auto tiled = image(100, 50, 600, 7, 8);
    tiled->props.repeatX = 2;
    // A kind number that no branch handles gets a 1 x 1 rectangle at the origin, not its own rect.
    auto unknown = rectKind(4, TRect(1, 2, 3, 4));
    struct Case {
        const char* name;
        const CVectorObject* object;
        TRect bounds;
    };
    // A line is widened by its whole width on each side, and both end pixels count: 10 + 2 x 4 + 1
    // = 19 across and 0 + 2 x 4 + 1 = 9 down.
    auto line = pointKind(kVectorLine, {{10, 10}, {20, 10}}, 4);
    auto single = pointKind(kVectorPolygon, {{5, 5}});
    auto emptyFrame = pointKind(kVectorFrame, {});
    // Vertices are truncated before measuring: 10.7 becomes 10 and 30.9 becomes 30, so the width
    // is 30 - 10 + 1 = 21. The line width of 9 adds nothing to a frame.
    auto frame = pointKind(kVectorFrame, {{10.7, 20.2}, {30.9, 25}}, 9);
    auto path = curve({TVector3(100, 200, 5), TVector3(110, 190, 5)}, 3);
    auto rect = rectKind(kVectorRect, TRect(1, 2, 30, 40));
    auto zero = rectKind(kVectorEllipse, TRect());
    auto thin = rectKind(kVectorFrameRect, TRect(5, 5, 0, 7));
    auto page = rectKind(kVectorComic, TRect(3, 3, 3, 3));
    auto scene = rectKind(kVector3D, TRect(9, 9, 640, 480));
    // The table holds plain pointers, so the objects above must stay alive until the loop ends.
    // Sides of 0 come back as 1, and the comic page ignores its own rect in favour of the canvas.
    const Case cases[] = {
        {"line", line.get(), TRect(6, 6, 19, 9)},
        {"single vertex", single.get(), TRect(5, 5, 1, 1)},
        {"smoothed polygon", roundPoly.get(), TRect(-10, -5, 101, 51)},
        {"frame without vertices", emptyFrame.get(), TRect(0, 0, 1, 1)},
        {"frame", frame.get(), TRect(10, 20, 21, 6)},
        {"curve", path.get(), TRect(97, 187, 17, 17)},
        {"rect", rect.get(), TRect(1, 2, 30, 40)},
        {"empty rect", zero.get(), TRect(0, 0, 1, 1)},
        {"zero width", thin.get(), TRect(5, 5, 1, 7)},
        {"image at half scale, twice across", tiled.get(), TRect(7, 8, 100, 25)},
        {"comic page", page.get(), TRect(0, 0, 1000, 800)},
        {"3d", scene.get(), TRect(9, 9, 640, 480)},
        {"unused kind", unknown.get(), TRect(0, 0, 1, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(objectBounds(*c.object), c.bounds) << c.name;

    double cx = 0, cy = 0;
    line->center(cx, cy);
    // The centre is found with integer halves of the bounds: 19 / 2 = 9 and 9 / 2 = 4.
    EXPECT_EQ(cx, 6 + 9);
    EXPECT_EQ(cy, 6 + 4);
}

TEST_F(ObjectGeometryTest, HandlesRunClockwiseFromTheTopLeft)
{
    auto rect = rectKind(kVectorRect, TRect(10, 20, 30, 40));
    // Even handles are corners and odd ones are edge middles, so handle 4 is the bottom-right
    // corner, opposite handle 0.
    const TPointD expected[] = {{10, 20}, {25, 20}, {40, 20}, {40, 40},
                                {40, 60}, {25, 60}, {10, 60}, {10, 40}};
    EXPECT_EQ(objectHandleCount(), 8);
    for (int i = 0; i < 8; ++i) {
        const TPointD p = objectHandlePoint(*rect, i);
        EXPECT_EQ(p.x, expected[i].x) << i;
        EXPECT_EQ(p.y, expected[i].y) << i;
    }
    // An index out of range gives (0, 0), which cannot be told from a real handle at the origin;
    // callers must keep the index between 0 and 7.
    for (int bad : {8, -1}) {
        const TPointD p = objectHandlePoint(*rect, bad);
        EXPECT_EQ(p.x, 0.0);
        EXPECT_EQ(p.y, 0.0);
    }
    EXPECT_EQ(rect->handleRect(), TRect(10, 20, 30, 40));

    // An image shows at zoom x canvas dpi / image dpi, each axis by its zoom.
    auto img = image(100, 50, 600, 4, 6);
    img->props.zoomY = 2.0;
    EXPECT_EQ(objectDisplayScale(*img, 1.0), 0.5);
    const TPointD corner = objectHandlePoint(*img, 4);
    EXPECT_EQ(corner.x, 4 + 50.0);
    // The height is 50 x 2 x 300 / 600 = 50, while the width is 100 x 1 x 300 / 600 = 50.
    EXPECT_EQ(corner.y, 6 + 50.0);
    EXPECT_EQ(img->handleRect(), TRect(4, 6, 50, 50));
}

TEST_F(ObjectGeometryTest, FlippingAnImageUsesTheFractionalDpiRatio)
{
    doc.setDpi(350);
    auto img = image(100, 40, 600, 10, 5);
    img->flipHorizontal();
    // The displayed width is 58.33, so the new x is 931.67, cut to 931, while the rect keeps its
    // 100 content pixels. Flipping again gives 1000 - (931 + 58.33) = 10.67, cut to 10, the
    // starting place.
    EXPECT_EQ(img->rect, TRect(931, 5, 100, 40)); // 1000 - (10 + 100 x 350 / 600)
    EXPECT_EQ(img->content32.getPixel(99, 0), kRed);
    EXPECT_EQ(img->content32.getPixel(0, 0), 0u);
    // The mipmap must still refer to this object's own content after the flip, or it would be
    // built from some other image.
    EXPECT_EQ(img->mip32.base, &img->content32);
    img->flipHorizontal();
    EXPECT_EQ(img->rect, TRect(10, 5, 100, 40));
    EXPECT_EQ(img->content32.getPixel(0, 0), kRed);
}

TEST_F(ObjectGeometryTest, CanvasTurnsUndoThemselves)
{
    auto objects = everyKind();
    // Each entry names two turns that cancel out. They are member function pointers, so one loop
    // can run every pair on every kind of object.
    struct Turn {
        const char* name;
        void (CVectorObject::*first)();
        void (CVectorObject::*second)();
        bool swapsCanvas;
    } turns[] = {
        {"flip horizontal twice", &CVectorObject::flipHorizontal, &CVectorObject::flipHorizontal, false},
        {"flip vertical twice", &CVectorObject::flipVertical, &CVectorObject::flipVertical, false},
        {"half turn twice", &CVectorObject::rotate180, &CVectorObject::rotate180, false},
        {"left then right", &CVectorObject::rotateLeft, &CVectorObject::rotateRight, true},
        {"right then left", &CVectorObject::rotateRight, &CVectorObject::rotateLeft, true},
    };
    for (const Turn& t : turns) {
        for (auto& o : objects) {
            SCOPED_TRACE(std::string(t.name) + ", kind " + std::to_string(o->kind()));
            auto before = snapshot(*o);
            // Reset for each object, since the object before it may have left the canvas in its
            // swapped size.
            doc.setSize(1000, 800);
            ((*o).*t.first)();
            // A quarter turn leaves the canvas size to its caller. Left takes (10, 20) to (20,
            // 990); turning right then needs the height 1000 to give 1000 - 990 = 10. With the old
            // height of 800 it would give -190.
            if (t.swapsCanvas)
                doc.setSize(800, 1000);
            ((*o).*t.second)();
            expectSameGeometry(*before, *o);
        }
        doc.setSize(1000, 800);
    }
}

TEST_F(ObjectGeometryTest, CanvasTurnsMapPointsAndRectangles)
{
    auto poly = pointKind(kVectorPolygon, {{10, 20}});
    auto path = curve({TVector3(10, 20, 9)}, 1);
    auto rect = rectKind(kVectorRect, TRect(10, 20, 30, 40));
    struct Case {
        const char* name;
        void (CVectorObject::*turn)();
        TPointD point;
        TRect rect;
    } cases[] = {
        {"flip horizontal", &CVectorObject::flipHorizontal, {990, 20}, TRect(960, 20, 30, 40)},
        {"flip vertical", &CVectorObject::flipVertical, {10, 780}, TRect(10, 740, 30, 40)},
        {"half turn", &CVectorObject::rotate180, {990, 780}, TRect(960, 740, 30, 40)},
        {"left", &CVectorObject::rotateLeft, {20, 990}, TRect(20, 960, 40, 30)},
        {"right", &CVectorObject::rotateRight, {780, 10}, TRect(740, 10, 40, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The objects are reused, so every case has to start again from the same position.
        poly->points = {{10, 20}};
        path->pathPoints = {TVector3(10, 20, 9)};
        rect->rect = TRect(10, 20, 30, 40);
        ((*poly).*c.turn)();
        ((*path).*c.turn)();
        ((*rect).*c.turn)();
        EXPECT_EQ(poly->points[0].x, c.point.x);
        EXPECT_EQ(poly->points[0].y, c.point.y);
        EXPECT_EQ(path->pathPoints[0].x, c.point.x);
        EXPECT_EQ(path->pathPoints[0].y, c.point.y);
        EXPECT_EQ(path->pathPoints[0].z, 9.0);
        EXPECT_EQ(rect->rect, c.rect);
    }
}

TEST_F(ObjectGeometryTest, TurnsTransformImageContentAndShapeThumbnails)
{
    auto img = image(3, 2, 300, 0, 0);
    img->props.zoomX = 2.0;
    img->rotateRight();
    EXPECT_EQ(img->content32.width, 2);
    EXPECT_EQ(img->content32.height, 3);
    // The 3 x 2 image becomes 2 x 3. The zooms change places with the axes, so the 2.0 set across
    // is now the vertical zoom.
    EXPECT_EQ(img->content32.getPixel(1, 0), kRed); // top-left went top-right
    EXPECT_EQ(img->rect.width, 2);
    EXPECT_EQ(img->props.zoomX, 1.0);
    EXPECT_EQ(img->props.zoomY, 2.0);
    EXPECT_EQ(img->mip32.level(1)->width, 2);

    // Uniform tiles move with the pixels they stand for.
    CImageTile32 grid(256, 130);
    // A uniform tile is set as one colour instead of pixel by pixel, so a flip has to handle it as
    // well as stored pixels.
    grid.setTileUniform(0, 0, kRed);
    auto wide = make();
    ASSERT_TRUE(wide->setImage32Grid(grid, kVectorImage));
    wide->flipHorizontal();
    EXPECT_EQ(wide->content32.getPixel(200, 5), kRed);
    EXPECT_EQ(wide->content32.getPixel(10, 5), 0u);
    EXPECT_EQ(wide->content32.getPixel(200, 129), 0u);
    wide->flipVertical();
    EXPECT_EQ(wide->content32.getPixel(200, 129), kRed);
    // Row 1 now shows what was row 128, which lay outside the red tile; row 129 shows the old row
    // 0, which was red.
    EXPECT_EQ(wide->content32.getPixel(200, 1), 0u);

    auto poly = pointKind(kVectorPolygon, {{0, 0}, {80, 0}, {80, 40}});
    poly->resetThumbnail();
    ASSERT_EQ(poly->thumbnail.width, 40);
    poly->thumbnail.setPixel(0, 0, 0xff000000u);
    poly->flipHorizontal();
    // The thumbnail is 40 wide, so column 0 moves to column 39. The left turn then takes that
    // top-right pixel to the top-left and makes the thumbnail 20 wide.
    EXPECT_EQ(poly->thumbnail.getPixel(39, 0), 0xff000000u);
    poly->rotateLeft();
    EXPECT_EQ(poly->thumbnail.width, 20);
    EXPECT_EQ(poly->thumbnail.getPixel(0, 0), 0xff000000u);

    // Text keeps its content upright; only the rect turns.
    auto text = rectKind(kVectorText, TRect(3, 4, 50, 20));
    text->thumbnail.setPixel(0, 0, 0xff000000u);
    text->rotateLeft();
    EXPECT_EQ(text->rect, TRect(4, 947, 20, 50));
    EXPECT_EQ(text->thumbnail.getPixel(0, 0), 0xff000000u);
}

TEST_F(ObjectGeometryTest, ScaleByKind)
{
    auto poly = pointKind(kVectorPolygon, {{10, 5}, {30, 5}, {20, 25}}, 4);
    // The last argument keeps an anchor in place. Measured from (10, 5), the second vertex goes to
    // 10 + 20 x 2 = 50 and the third to 5 + 20 x 3 = 65.
    poly->scale(2, 3, true);
    EXPECT_EQ(poly->points[0].x, 10.0); // the leftmost vertex stays
    EXPECT_EQ(poly->points[0].y, 5.0);
    EXPECT_EQ(poly->points[1].x, 50.0);
    EXPECT_EQ(poly->points[2].y, 65.0);
    EXPECT_EQ(poly->props.lineWidth, 4); // a polygon has no line width

    auto line = pointKind(kVectorLine, {{10, 5}, {30, 5}}, 4);
    line->scale(2, 3, false);
    EXPECT_EQ(line->points[1].x, 60.0);
    EXPECT_EQ(line->points[1].y, 15.0);
    // With false the points scale from the canvas origin, so 30 becomes 60. The width grows by the
    // mean of the two factors: 4 x (2 + 3) / 2 = 10.
    EXPECT_EQ(line->props.lineWidth, 10);

    auto path = curve({TVector3(10, 20, 7), TVector3(20, 40, 8)}, 3);
    path->scale(2, 2, true);
    EXPECT_EQ(path->pathPoints[1].x, 30.0);
    EXPECT_EQ(path->pathPoints[1].y, 60.0);
    // The third value of a curve point is not a position, so scaling leaves it alone; the
    // thickness changes through lineWidth.
    EXPECT_EQ(path->pathPoints[1].z, 8.0);
    EXPECT_EQ(path->props.lineWidth, 6);

    auto rect = rectKind(kVectorRect, TRect(10, 20, 30, 40));
    rect->scale(2, 0.5, false);
    EXPECT_EQ(rect->rect, TRect(20, 10, 60, 20));
    rect->scale(0.5, 2, true);
    EXPECT_EQ(rect->rect, TRect(20, 10, 30, 40));

    auto img = image(100, 50, 300, 10, 10);
    img->scale(1.5, 2, false);
    EXPECT_EQ(img->rect, TRect(15, 20, 100, 50)); // the content keeps its pixels
    EXPECT_EQ(img->props.zoomX, 1.5);
    EXPECT_EQ(img->props.zoomY, 2.0);

    auto text = rectKind(kVectorText, TRect(10, 10, 40, 12));
    text->scale(3, 3, false);
    // The position scales but the size of the text box does not.
    EXPECT_EQ(text->rect, TRect(30, 30, 40, 12));
}

TEST_F(ObjectGeometryTest, ZeroAndNonFiniteScalesStaySafe)
{
    // An image dpi of 0 (as a file may hold) shows the content at its zoom.
    auto img = image(100, 50, 0, 10, 10);
    // With no usable dpi the ratio is left out, which avoids a division by zero. The later check
    // without a document likewise gives back the plain zoom.
    EXPECT_EQ(objectDisplayScale(*img, 1.5), 1.5);
    EXPECT_EQ(objectBounds(*img), TRect(10, 10, 100, 50));
    img->flipHorizontal();
    EXPECT_EQ(img->rect.x, 1000 - 10 - 100);
    img->document = nullptr;
    EXPECT_EQ(objectDisplayScale(*img, 2.0), 2.0);

    auto rect = rectKind(kVectorRect, TRect(10, 20, 30, 40));
    rect->scale(0, 0, false);
    EXPECT_EQ(objectBounds(*rect), TRect(0, 0, 1, 1));
    rect->rect = TRect(10, 20, 30, 40);
    rect->scale(std::nan(""), std::numeric_limits<double>::infinity(), false);
    // Results that do not fit an int are pinned: not-a-number becomes 0 and infinity becomes
    // INT_MAX. A plain cast of either would be undefined behaviour.
    EXPECT_EQ(rect->rect, TRect(0, INT_MAX, 0, INT_MAX));
    EXPECT_EQ(objectBounds(*rect).width, 1);

    auto zoomless = image(10, 10, 300, 0, 0);
    zoomless->props.zoomX = 0;
    EXPECT_EQ(objectBounds(*zoomless), TRect(0, 0, 1, 10));
    // The handle rectangle reports the true width of 0, while the bounds raise it to 1. The two
    // are not interchangeable for very small objects.
    EXPECT_EQ(zoomless->handleRect(), TRect(0, 0, 0, 10));
}

TEST_F(ObjectGeometryTest, MovesRotationsAndCentringByKind)
{
    auto rect = rectKind(kVectorRect, TRect(10, 20, 31, 41));
    auto poly = pointKind(kVectorPolygon, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    auto path = curve({TVector3(1, 0, 2), TVector3(3, 0, 4)}, 1);
    auto page = rectKind(kVectorComic, TRect(1, 1, 1, 1));

    rect->translate(5, -3);
    poly->translate(5, -3);
    path->translate(5, -3);
    page->translate(5, -3);
    EXPECT_EQ(rect->rect, TRect(15, 17, 31, 41));
    EXPECT_EQ(poly->points[2].x, 15.0);
    EXPECT_EQ(poly->points[2].y, 7.0);
    EXPECT_EQ(path->pathPoints[0].x, 6.0);
    EXPECT_EQ(path->pathPoints[0].z, 2.0);
    // A comic page covers the canvas, so moving it has no effect on its rect.
    EXPECT_EQ(page->rect, TRect(1, 1, 1, 1));

    poly->moveTo(100, 100); // only rectangle kinds are placed by moveTo
    EXPECT_EQ(poly->points[0].x, 5.0);
    rect->moveTo(-4, 9);
    EXPECT_EQ(rect->rect, TRect(-4, 9, 31, 41));

    path->rotatePoints(kPi / 2, 6, -3);
    // The curve now runs from (6, -3) to (8, -3). A quarter turn about the first point carries the
    // offset (2, 0) to (0, 2), so the end lands on (6, -1). The cosine of kPi / 2 is not exactly
    // 0, hence the tolerance.
    EXPECT_NEAR(path->pathPoints[1].x, 6.0, 1e-12);
    EXPECT_NEAR(path->pathPoints[1].y, -1.0, 1e-12);
    rect->rotatePoints(kPi / 2, 0, 0);
    EXPECT_EQ(rect->rect, TRect(-4, 9, 31, 41));

    rect->centerOnCanvas();
    // Half the size is an integer, as in center: 500 - 31 / 2 = 485 and 400 - 41 / 2 = 380.
    // Rounding the two differently would leave odd-sized objects a pixel off.
    EXPECT_EQ(rect->rect, TRect(485, 380, 31, 41));
    poly->centerOnCanvas();
    EXPECT_EQ(poly->points[0].x, 495.0);
    EXPECT_EQ(poly->points[0].y, 395.0);
    path->centerOnCanvas();
    EXPECT_NEAR((path->pathPoints[0].x + path->pathPoints[1].x) / 2, 500.0, 1e-9);

    double cx = 0, cy = 0;
    rect->center(cx, cy);
    EXPECT_EQ(cx, 485 + 15);
    EXPECT_EQ(cy, 380 + 20);
}

TEST_F(ObjectGeometryTest, SnappingUsesTheGivenSnapOrWholePixels)
{
    auto rect = rectKind(kVectorRect, TRect(13, 27, 5, 5));
    auto poly = pointKind(kVectorPolygon, {{1.5, 2.49}, {-1.5, 7.7}});
    auto path = curve({TVector3(1.5, 1.5, 0)}, 1);
    const TPointSnapper toTens = [](double x, double y, double& ox, double& oy) {
        ox = std::round(x / 10) * 10;
        oy = std::round(y / 10) * 10;
    };
    rect->snapToGrid(toTens);
    // Only the corner is snapped, (13, 27) to (10, 30); the size is kept even though 5 is no
    // multiple of ten.
    EXPECT_EQ(rect->rect, TRect(10, 30, 5, 5));
    poly->snapToGrid(nullptr);
    EXPECT_EQ(poly->points[0].x, 2.0);
    EXPECT_EQ(poly->points[0].y, 2.0);
    // Halves round upwards, so -1.5 becomes -1. std::round would give -2, and shapes across the
    // origin would change their size.
    EXPECT_EQ(poly->points[1].x, -1.0);
    EXPECT_EQ(poly->points[1].y, 8.0);
    path->snapToGrid(toTens);
    EXPECT_EQ(path->pathPoints[0].x, 1.5); // curves are not snapped
}

TEST_F(ObjectGeometryTest, ClipPathAddsTheMidpointsOfTheHandlePolyline)
{
    auto rect = rectKind(kVectorRect, TRect(10, 20, 30, 40));
    // The object's outline record is filled first, as it holds the handles the path is made of:
    // eight handles, the first repeated to close the loop, then nine midpoints, 18 points in all.
    rect->buildOutline(rect->outline);
    const std::vector<TPointD> path = clipPathOfObject(*rect);
    ASSERT_EQ(path.size(), 18u);
    EXPECT_EQ(path[0].x, 10.0);
    EXPECT_EQ(path[8].x, 10.0);
    EXPECT_EQ(path[8].y, 20.0);
    // Midpoint 9 + i lies between handles i and i + 1, so this one is (10 + 25) / 2 = 17.5.
    EXPECT_EQ(path[9].x, 17.5);
    EXPECT_EQ(path[9].y, 20.0);
    EXPECT_EQ(path[12].x, 40.0); // between handles 3 and 4
    EXPECT_EQ(path[12].y, 50.0);
    EXPECT_EQ(path[17].x, 10.0); // the last point paired with the first
    EXPECT_EQ(path[17].y, 20.0);

    auto curveObject = curve({TVector3(1, 1, 1)}, 1);
    curveObject->buildOutline(curveObject->outline);
    // A curve has no handles, so there is nothing to build a path from.
    EXPECT_TRUE(clipPathOfObject(*curveObject).empty());
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
