/*
 * Checks how layers, materials and vector objects keep their extents. Grids are refitted after a
 * move or a changed canvas size, and objects are scaled or rendered in place. Each test builds its
 * own CTestDoc, so no state passes between them.
 */
#include "_manga/doc_builder.h"

#include "_manga/layer_materials.h"
#include "objects/vector_object.h"

#include <gtest/gtest.h>

using namespace vemo;
using namespace vemo::test;

TEST(LayerGeometry, AMoveRefitsTheGridAroundCanvasAndContent)
{
    struct TCase {
        int dx;
        int offsetX, gridWidth;
        int pasteX; // where the content's left edge lies in the grid
    };
    // The content starts at x 10 and is 200 wide. Moved by -50 it starts at -40, so the offset
    // steps down a whole tile to -128, the width grows to 1128 and the content lands at -40 + 128
    // = 88. Moved by 900 it ends at 1110, which becomes the width.
    const TCase cases[] = {
        {-50, -128, 1128, 88},
        {900, 0, 1110, 910},
    };
    for (const TCase& c : cases) {
        CTestDoc doc({{k32, kTopLevel, kCurrent}}, 1000, 800);
        CMangaLayer& layer = doc.layer(0);
        for (int y = 10; y < 110; ++y)
            for (int x = 10; x < 210; ++x)
                layer.grid32.setPixel(x, y, 0xFF000000u);
        layer.fitExtent(c.dx, 0);
        EXPECT_EQ(layer.offsetX(), c.offsetX) << c.dx;
        EXPECT_EQ(layer.offsetY(), 0) << c.dx;
        EXPECT_EQ(layer.width(), c.gridWidth) << c.dx;
        EXPECT_EQ(layer.height(), 800) << c.dx;
        EXPECT_EQ(layer.grid32.contentBounds(), TRect(c.pasteX, 10, 200, 100)) << c.dx;
    }
}

TEST(LayerGeometry, EmptyLayersAndLayersThatFitStayCanvasSized)
{
    CTestDoc doc({{k8, kTopLevel, kCurrent}}, 300, 200);
    CMangaLayer& layer = doc.layer(0);
    // With no pixels to keep, fitExtent drops both this offset and the move.
    layer.setOffset(-128, 0);
    layer.fitExtent(40, 40);
    EXPECT_EQ(layer.offsetX(), 0);
    EXPECT_EQ(layer.width(), 300);
    EXPECT_EQ(layer.height(), 200);

    // Already at the origin with the size: nothing is rebuilt.
    layer.grid8.setPixel(5, 5, 9);
    // The null rectangle serves as a marker that stays null unless fitToCanvas rebuilds; one extra
    // pixel of width is enough for that.
    layer.contentBounds = TRect();
    layer.fitToCanvas(300, 200);
    EXPECT_TRUE(layer.contentBounds.isNull());
    layer.fitToCanvas(301, 200);
    EXPECT_FALSE(layer.contentBounds.isNull());

    layer.adoptCanvasSize(400, 100);
    EXPECT_EQ(layer.canvasWidth(), 400);
    EXPECT_EQ(layer.materials().composite.width, 400);
}

TEST(LayerGeometry, AMaterialsLowestCorner)
{
    CTestDoc doc({{k32, kTopLevel, kCurrent}});
    CImage32 picture(20, 10);
    picture.fill(0xFF00FF00u);
    TMaterialPlacement place;
    // (50, 60) is the centre, so the 20 by 10 picture spans (40, 55) to (60, 65). Both bottom
    // corners share y 65.
    place.setTransform(50, 60, 1, 1, 0);
    const CMaterial* bitmap = doc.layer(0).materials().addImage(picture, place, false);
    ASSERT_NE(bitmap, nullptr);
    // The bottom right corner comes before the bottom left one.
    EXPECT_EQ(bitmap->lowestCorner().x, 60.0);
    EXPECT_EQ(bitmap->lowestCorner().y, 65.0);

    CMaterial polygon;
    polygon.kind = kMaterialFramePoly;
    // Only the first four points count, or y 50 would win; (5, 9) beats (7, 9) by coming first.
    polygon.placement.points = {{0, 0}, {5, 9}, {7, 9}, {1, 3}, {2, 50}};
    EXPECT_EQ(polygon.lowestCorner().x, 5.0);
    EXPECT_EQ(polygon.lowestCorner().y, 9.0);
}

TEST(LayerGeometry, ThreeDObjectsRenderTheirOwnPictures)
{
    CTestDoc doc({{kVector, kTopLevel, kCurrent}});
    CVectorObject* scene = doc->insertVectorObject(&doc.layer(0), 0);
    scene->set3D(L"room");
    scene->rect = TRect(0, 0, 64, 48);
    CVectorObject* box = doc->insertVectorObject(&doc.layer(0), 1);
    box->setRect(0, 0, 10, 10);
    doc.layer(0).render3DObjects();
    EXPECT_EQ(scene->content32.width, 64);
    EXPECT_EQ(box->content32.width, 0);
}

TEST(LayerGeometry, VectorObjectsScaleAllOrTheSelected)
{
    CTestDoc doc({{kVector, kTopLevel, kCurrent}});
    CVectorObject* a = doc->insertVectorObject(&doc.layer(0), 0);
    a->setRect(10, 10, 20, 20);
    CVectorObject* b = doc->insertVectorObject(&doc.layer(0), 1);
    b->setRect(50, 50, 20, 20);
    // The last one inserted is the only one selected.
    doc.layer(0).scaleVectorObjects(2, 2, true, false);
    // The third argument limits scaling to selected objects. The second call passes false, so both
    // halve, b from 40 to 20.
    EXPECT_EQ(a->rect.width, 20);
    EXPECT_EQ(b->rect.width, 40);
    doc.layer(0).scaleVectorObjects(0.5, 0.5, false, false);
    EXPECT_EQ(a->rect.width, 10);
    EXPECT_EQ(b->rect.width, 20);
}
