/*
 * Compares thumbnails of vector objects and of a whole vector layer with expected pixels, and
 * checks that the member and free render functions draw the same picture. The fixture makes a 600
 * by 500 document and lets addEveryKind fill its one vector layer. Two tests walk the objects of
 * that layer, while the others set up an object or a smaller document of their own. Where a test
 * changes props directly, it must refresh or reset and update the object before it reads the
 * thumbnail.
 */
#include "objects/vector_object.h"

#include "_manga/doc_builder.h"
#include "_manga/layer_text_vector.h"
#include "image/image32.h"
#include "image/image8.h"
#include "objects/object_render.h"

#include "objects/every_kind_layer.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <string>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;
using namespace vemo::test;

namespace {

// GoogleTest builds a fresh fixture for each test, so thumbnails and cached outlines left on the
// objects by one test do not reach the next.
class ObjectThumbnailTest : public ::testing::Test {
protected:
    CTestDoc doc{{{kVector, kTopLevel, kCurrent}}, 600, 500};

    CMangaLayer& layer() { return doc.layer(0); }
    TPtrArray<CVectorObject>& objects() { return layer().vectorObjects().objects(); }

    void SetUp() override
    {
        addEveryKind(layer(), *doc);
        // Failures recorded inside addEveryKind do not stop SetUp by themselves. This fatal
        // assertion does, and GoogleTest then skips the test body, so no test runs on a
        // half-filled layer.
        ASSERT_FALSE(HasFailure());
    }
};

// Compares hashes rather than pixels, so a failure tells that the tiles differ but not where.
bool sameTile(const CImageTile32& a, const CImageTile32& b)
{
    return pixelHash(a) == pixelHash(b);
}

// Works for 8-bit and 32-bit images because the pixel is widened to uint32_t. The test is a plain
// function pointer, so the lambdas passed in cannot capture anything. Negated, it makes a
// statement about the whole image; an image without pixels gives false, so such a check passes on
// it.
template <class Image>
bool anyPixel(const Image& im, bool (*test)(uint32_t))
{
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x)
            if (test(uint32_t(im.getPixel(x, y))))
                return true;
    return false;
}

} // namespace

TEST_F(ObjectThumbnailTest, EveryKindDrawsInsideItsBox)
{
    for (int i = 0; i < objects().count(); ++i) {
        CVectorObject& o = *objects().at(i);
        SCOPED_TRACE("object " + std::to_string(i) + " kind " + std::to_string(o.kind()));
        o.resetThumbnail();
        o.updateThumbnail();
        const CImage32& t = o.thumbnail;
        // These are fatal because the pixel positions below are computed from the size.
        ASSERT_GE(t.width, 1);
        ASSERT_LE(t.width, kThumbnailSide);
        ASSERT_LE(t.height, kThumbnailSide);
        ASSERT_EQ(o.thumbnailMask.width, t.width);
        const int W = t.width, H = t.height;
        switch (o.kind()) {
        case kVectorImage:
        case kVectorText:
            if (o.contentDepth == 32) {
                // The picture fills the box; its corners are the content's.
                EXPECT_EQ(t.getPixel(0, 0) >> 24, 0xffu);
                EXPECT_EQ(t.getPixel(W - 1, H - 1) >> 24, 0xffu);
            } else {
                // Grey and 1-bit content goes into the mask, as coverage.
                EXPECT_TRUE(anyPixel(o.thumbnailMask, [](uint32_t v) { return v > 0 && v < 255; }));
                // The colour image stays opaque white throughout, so the shape is carried by the
                // mask alone.
                EXPECT_FALSE(anyPixel(t, [](uint32_t p) { return p != 0xffffffffu; }));
            }
            break;
        case kVector3D:
            // White paper with the wireframe on it.
            EXPECT_EQ(t.getPixel(0, 0), 0xffffffffu);
            EXPECT_TRUE(anyPixel(t, [](uint32_t p) { return p != 0xffffffffu; }));
            break;
        case kVectorComic:
            // Closed page: outlines 4 and 8 pixels in, black at 64 on white.
            EXPECT_EQ(t.getPixel(0, 0), 0xffffffffu);
            // Black at alpha 64 over white leaves 255 - 64 = 191, or 0xbf, in each channel. Half
            // the height is used so that the row crosses the vertical sides of both outlines.
            EXPECT_EQ(t.getPixel(4, H / 2), 0xffbfbfbfu);
            EXPECT_EQ(t.getPixel(8, H / 2), 0xffbfbfbfu);
            // Paper between columns 4 and 8 shows two separate lines rather than one thick one.
            EXPECT_EQ(t.getPixel(6, H / 2), 0xffffffffu);
            break;
        case kVectorCurve:
            // No outline, nothing drawn.
            EXPECT_FALSE(anyPixel(t, [](uint32_t p) { return p != 0; }));
            break;
        default: {
            // Shapes sit inside the bounds grown by an eighth: where that
            // margin is a pixel or more the border rows and columns stay
            // clear; the middle has ink.
            if (W >= 16 && H >= 16) {
                // One flag for the four edges gives a single failure per object instead of one per
                // pixel.
                bool borderClear = true;
                for (int x = 0; x < W; ++x)
                    borderClear = borderClear && t.getPixel(x, 0) == 0 && t.getPixel(x, H - 1) == 0;
                for (int y = 0; y < H; ++y)
                    borderClear = borderClear && t.getPixel(0, y) == 0 && t.getPixel(W - 1, y) == 0;
                EXPECT_TRUE(borderClear);
            }
            EXPECT_TRUE(anyPixel(t, [](uint32_t p) { return (p >> 24) != 0; }));
            break;
        }
        }
    }
}

TEST_F(ObjectThumbnailTest, ShapeThumbnailsAreAntialiasedWhateverTheirFlag)
{
    CVectorObject o;
    o.setEllipse(0, 0, 300, 200);
    o.props.antialias = false;
    o.props.color = 0xff204080u;
    o.refreshContent(); // resets and renders the thumbnail
    ASSERT_EQ(o.thumbnail.width, 40);
    // The 300 by 200 ellipse is scaled to 40 pixels wide, so its height is 40 * 200 / 300 = 26.7;
    // the tolerance leaves the rounding open.
    EXPECT_NEAR(o.thumbnail.height, 27, 1);
    EXPECT_EQ(o.thumbnail.getPixel(20, o.thumbnail.height / 2), 0xff204080u);
    // The corner of the box lies outside the ellipse and must stay fully transparent.
    EXPECT_EQ(o.thumbnail.getPixel(0, 0), 0u);
    // Partial alpha can only come from smoothed edges, which shows that the false antialias flag
    // was not followed.
    EXPECT_TRUE(anyPixel(o.thumbnail, [](uint32_t p) { return (p >> 24) > 0 && (p >> 24) < 255; }));
}

TEST_F(ObjectThumbnailTest, OpenComicPageShowsTwoPages)
{
    CVectorObject o;
    o.document = doc.doc.get();
    o.setComic(L"spread");
    // The flag is written straight into props, so the thumbnail has to be reset and updated by
    // hand afterwards.
    o.props.comic.open = true;
    o.resetThumbnail();
    o.updateThumbnail();
    const CImage32& t = o.thumbnail;
    ASSERT_EQ(t.width, 40);
    ASSERT_EQ(t.height, 28);
    const uint32_t line = 0xffbfbfbfu;
    // Half the width, hw, is 40 / 2 = 20. The fold is read in the first and last rows to show that
    // it runs the full height.
    EXPECT_EQ(t.getPixel(20, 0), line); // the fold
    EXPECT_EQ(t.getPixel(20, 27), line);
    EXPECT_EQ(t.getPixel(3, 14), line); // left page
    EXPECT_EQ(t.getPixel(23, 14), line); // right page, hw + 3
    EXPECT_EQ(t.getPixel(26, 14), line); // hw + 6
    // Column 1 is outside the outer line at column 3, so it shows bare paper.
    EXPECT_EQ(t.getPixel(1, 14), 0xffffffffu);
}

TEST_F(ObjectThumbnailTest, MemberRenderFormsAgreeWithTheFreeForms)
{
    TObjectRenderParam param;
    // An offset and a scale other than 1 make a render form that dropped the transform show up as
    // a difference.
    param.transform.offsetX = -40;
    param.transform.offsetY = 25;
    param.transform.scaleX = param.transform.scaleY = 0.8;
    param.aaMode = 1;
    param.frameGuides = true;
    for (int i = 0; i < objects().count(); ++i) {
        CVectorObject& o = *objects().at(i);
        SCOPED_TRACE("object " + std::to_string(i));
        TObjectOutline outline;
        o.buildOutline(outline, param.transform);
        // Each form draws on its own new tile, so pixels from one cannot cover gaps left by the
        // other.
        CImageTile32 member(500, 420), free(500, 420);
        EXPECT_EQ(o.render(member, param, outline, 7, 3), 1);
        EXPECT_EQ(renderObject(o, free, param, outline, 7, 3), 1);
        EXPECT_TRUE(sameTile(member, free));

        CImageTile32 clippedMember(500, 420), clippedFree(500, 420);
        EXPECT_EQ(o.renderClipped(clippedMember, param, -5), 1);
        // Taken after the member call, so that anything this call stores in the object is already
        // included. The free form must then leave the description as it is.
        const std::string cached = describeObject(o);
        EXPECT_EQ(renderObjectClipped(o, clippedFree, param, -5), 1);
        EXPECT_TRUE(sameTile(clippedMember, clippedFree));
        EXPECT_EQ(describeObject(o), cached);
        // The member call keeps its outline in the object; its size must match the one built above
        // from the same transform.
        EXPECT_EQ(o.outline.outline.size(), outline.outline.size());
    }
}

TEST_F(ObjectThumbnailTest, VectorLayerThumbnailDrawsTheObjectsScaled)
{
    CTestDoc small({{kVector, kTopLevel, kCurrent}}, 400, 200);
    CMangaLayer& l = small.layer(0);
    CImage32 image(40, 20);
    EXPECT_FALSE(renderVectorLayerThumbnail(l, image)); // no objects
    EXPECT_FALSE(anyPixel(image, [](uint32_t p) { return p != 0; }));
    CVectorObject* o = l.vectorObjects().objects().insertNew(0);
    ASSERT_NE(o, nullptr);
    // The right edge is (100 + 200) / 10 = 30 and the bottom (50 + 100) / 10 = 15. All edges land
    // on whole pixels, so the exact comparison below meets no partly covered ones.
    o->setRect(100, 50, 200, 100);
    o->props.color = 0xff00ff00u;
    ASSERT_TRUE(renderVectorLayerThumbnail(l, image));
    // A tenth of the canvas: the rectangle covers (10, 5) to (30, 15).
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(image.getPixel(x, y), x >= 10 && x < 30 && y >= 5 && y < 15 ? 0xff00ff00u : 0u)
                << x << ", " << y;
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
