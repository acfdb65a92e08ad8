#include "objects/camera3d.h"

#include "_manga/doc_builder.h"
#include "image/image32.h"
#include "objects/scene3d.h"
#include "objects/vector_object.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vemo;
using namespace vemo::test;

namespace {

constexpr uint32_t kWhite = 0xffffffffu;
constexpr uint32_t kMeshColour = 0xff2050c0u;
// Black at opacity 96 over white: the horizon.
constexpr uint32_t kHorizon = 0xff9f9f9fu;

// A view straight along +z from (0, eyeY, -600) at the target (0, eyeY, 0),
// without pitch: camera-space depth is world z + 600.
void lookStraight(C3DView& view, double eyeY)
{
    T3DCamera c;
    c.target = TVector3(0, eyeY, 0);
    c.distance = 600;
    c.rx = 0;
    view.setFromCamera(c);
}

CImage32 whiteImage(int w, int h)
{
    CImage32 im(w, h);
    im.fill(kWhite);
    return im;
}

} // namespace

TEST(View3DRender, MeshFromAKnownCameraCoversTheExpectedPixels)
{
    // A 100 x 100 square at depth 600 in a 200 x 200 viewport: the
    // projection scales by the viewport diagonal (282.84...), so the corners
    // land 23.57 pixels from the centre, on pixels 76 and 124.
    C3DScene scene;
    C3DObject* mesh = scene.addObject();
    ASSERT_NE(mesh, nullptr);
    C3DVertexList v;
    v.addVertex(-50, -50, 0);
    v.addVertex(50, -50, 0);
    v.addVertex(50, 50, 0);
    v.addVertex(-50, 50, 0);
    C3DFaceList f;
    f.addQuad(0, 1, 2, 3);
    ASSERT_EQ(mesh->setMesh(v, f, 100, 100, 0), 0);
    mesh->color = kMeshColour;
    // A camera object after it takes the current place, so the mesh is not
    // outlined by its bounds box.
    C3DObject* camera = scene.addObject();
    ASSERT_NE(camera, nullptr);
    C3DView view;
    camera->setCamera(view);
    view.scene = &scene;
    lookStraight(view, 0);

    CImage32 image = whiteImage(200, 200);
    view.render(image, nullptr, TRect(0, 0, 200, 200));

    int meshPixels = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool edge = (x >= 76 && x <= 124 && (y == 76 || y == 124))
                              || (y >= 76 && y <= 124 && (x == 76 || x == 124));
            const uint32_t p = image.getPixel(x, y);
            if (edge) {
                ASSERT_EQ(p, kMeshColour) << x << ", " << y;
                ++meshPixels;
            } else {
                // The horizon lies at the centre row, two pixels wide.
                ASSERT_EQ(p, y == 100 || y == 101 ? kHorizon : kWhite) << x << ", " << y;
            }
        }
    EXPECT_EQ(meshPixels, 4 * 48);
    EXPECT_TRUE(view.vanishingPoints.empty()); // only the current object's quads add them
}

TEST(View3DRender, CullingHidesTheFacesTurnedAway)
{
    // A 100-unit box seen straight from the front at mid height: only the
    // front face (depth 550) faces the eye; the back face (depth 650) shows
    // inside it unless culled.
    for (bool culling : {false, true}) {
        SCOPED_TRACE(culling);
        C3DScene scene;
        C3DObject* box = addBoxObject(scene, 0xff40ff40u);
        ASSERT_NE(box, nullptr);
        C3DView view;
        view.scene = &scene;
        view.culling = culling;
        lookStraight(view, 50);
        CImage32 image = whiteImage(200, 200);
        view.render(image, nullptr, TRect(0, 0, 200, 200));
        // Front top edge at 100 - 50 / 550 x 282.84 = 74.3, back top edge at
        // 100 - 50 / 650 x 282.84 = 78.2.
        EXPECT_EQ(image.getPixel(100, 74), 0xff40ff40u);
        EXPECT_EQ(image.getPixel(100, 78), culling ? kWhite : 0xff40ff40u);
        // The box is current: its front and back faces are parallel on screen.
        EXPECT_FALSE(view.vanishingAngles.empty());
    }
}

TEST(View3DRender, GridLinesDivideTheLongAndShortSides)
{
    // A 200 x 100 plane seen from straight above (pitch -90 degrees): 4 long
    // divisions give 3 inner lines across the long side, 3 short ones 2.
    C3DScene scene;
    C3DObject* plane = addPlaneObject(scene, 0xff000080u);
    ASSERT_NE(plane, nullptr);
    plane->setPlane(200, 100, 1, 1);
    plane->divLong = 4;
    plane->divShort = 3;
    C3DView view;
    view.scene = &scene;
    T3DCamera c;
    c.distance = 600;
    c.rx = -kPi / 2;
    view.setFromCamera(c);
    CImage32 image = whiteImage(300, 300);
    view.render(image, nullptr, TRect(0, 0, 300, 300));
    auto inkRuns = [&](bool alongX, int fixed) {
        int runs = 0;
        bool in = false;
        for (int i = 0; i < 300; ++i) {
            const uint32_t p = alongX ? image.getPixel(i, fixed) : image.getPixel(fixed, i);
            const bool ink = p != kWhite && p != kHorizon;
            runs += ink && !in ? 1 : 0;
            in = ink;
        }
        return runs;
    };
    // Across the middle row: two edges and three inner lines; down the
    // middle column: two edges and two inner lines (plus neither horizon:
    // looking straight down there is none).
    EXPECT_EQ(inkRuns(true, 151), 5);
    EXPECT_EQ(inkRuns(false, 140), 4);
}

TEST(View3DRender, ObjectPictureIsTheSceneOverWhiteWithLightShadows)
{
    CTestDoc doc({{kVector, kTopLevel, kCurrent}}, 400, 300);
    CVectorObject o;
    o.document = doc.doc.get();
    o.set3D(L"scene");
    ASSERT_NE(o.scene, nullptr);
    C3DObject* box = addBoxObject(*o.scene, 0xff40ff40u);
    ASSERT_NE(box, nullptr);
    C3DObject* other = addBoxObject(*o.scene, 0xff0000ffu);
    ASSERT_NE(other, nullptr);
    other->position = TVector3(-200, 0, 0);
    o.scene->select(0);
    // Thirty degrees down onto the origin from 600 away; the projection
    // scales by the viewport diagonal, 400 for 320 x 240.
    T3DCamera camera;
    camera.target = TVector3(0, 0, 0);
    camera.distance = 600;
    camera.rx = -kPi / 6;
    camera.ry = 0;
    camera.rz = 0;
    camera.angle = 90;
    o.view3D.setFromCamera(camera);
    o.rect = TRect(10, 20, 320, 240);
    o.render3DImage();
    ASSERT_EQ(o.content32.width, 320);
    ASSERT_EQ(o.content32.height, 240);

    // Worked by hand: the eye is at (0, 300, -519.6); a point's camera
    // coordinates are y' = 0.866 (y - 300) + 0.5 (z + 519.6) and depth
    // z' = -0.5 (y - 300) + 0.866 (z + 519.6), and it shows at
    // (160 + 400 x / z', 120 - 400 y' / z'), rounded to the nearest pixel.
    // The boxes are 100 wide, from the ground up.
    constexpr uint32_t kGreen = 0xff40ff40u, kBlue = 0xff0000ffu, kShadowOnWhite = 0xffefefefu;
    const struct {
        const char* what;
        int x, y;
        uint32_t colour;
    } points[] = {
        {"green top front left corner (120.53, 71.37)", 121, 71, kGreen},
        {"green top front right corner (199.47, 71.37)", 199, 71, kGreen},
        {"green top back left corner (126.29, 44.76)", 126, 45, kGreen},
        {"green top back right corner (193.71, 44.76)", 194, 45, kGreen},
        {"blue top front right corner (41.59, 71.37)", 42, 71, kBlue},
        {"blue top back right corner (58.87, 44.76)", 59, 45, kBlue},
        // Ground points inside the footprints, away from every edge: white
        // under the shadow keyed in at opacity 16.
        {"ground under the green box (0, 0, 0)", 160, 120, kShadowOnWhite},
        {"ground under the green box (30, 0, 30)", 179, 110, kShadowOnWhite},
        {"ground under the green box (-30, 0, -30)", 139, 130, kShadowOnWhite},
        {"ground under the blue box (-200, 0, 0)", 27, 120, kShadowOnWhite},
        // Outside both boxes and their shadows.
        {"ground before the green box (0, 0, -70)", 160, 146, kWhite},
        {"inside the green box's top face", 160, 58, kWhite},
        {"corner of the picture", 2, 2, kWhite},
        {"far right", 300, 200, kWhite},
    };
    for (const auto& p : points)
        EXPECT_EQ(o.content32.getPixel(p.x, p.y), p.colour) << p.what;
    // The green top front edge is level on screen: row 71 from x 121 to 199.
    for (int x = 121; x <= 199; ++x)
        ASSERT_EQ(o.content32.getPixel(x, 71), kGreen) << x;
    EXPECT_EQ(o.content32.getPixel(119, 71), kWhite);
    EXPECT_EQ(o.content32.getPixel(201, 71), kWhite);

    // In the 3D snap every object but the current one is drawn lighter.
    auto hasColour = [&](uint32_t c) {
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                if (o.content32.getPixel(x, y) == c)
                    return true;
        return false;
    };
    EXPECT_TRUE(hasColour(0xff0000ffu));
    doc->snapState()->setSnapKind(CSnapState::k3D);
    o.render3DImage();
    EXPECT_TRUE(o.view3D.dimOthers);
    EXPECT_FALSE(hasColour(0xff0000ffu));
    EXPECT_TRUE(hasColour(0xff40ff40u));

    // Scaling renders the picture at the new size.
    o.scale(0.5, 0.25, true);
    EXPECT_EQ(o.content32.width, 160);
    EXPECT_EQ(o.content32.height, 60);

    // Other kinds keep their content; a 3D object without area has none.
    o.rect = TRect(0, 0, 0, 50);
    o.render3DImage();
    EXPECT_EQ(o.content32.width, 0);
    CVectorObject rect;
    rect.setRect(0, 0, 10, 10);
    rect.render3DImage();
    EXPECT_EQ(rect.content32.width, 0);
}
