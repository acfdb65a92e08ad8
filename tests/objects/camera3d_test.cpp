/*
 * Checks where a 3D view's eye stands, how scene points become screen pixels and which object lies
 * under a pixel. Target, distance, pitch and yaw go through updateEye() into the eye, and
 * setViewport() derives the diagonal and the focal factor. viewMatrix() then takes scene points to
 * camera space, where depth is +z, and project() takes those to pixels. The tests write the
 * placement fields directly, so updateEye() has to follow before the eye is used. Picking runs the
 * same geometry against the attached scene and answers with an object index or -1.
 */
#include "objects/camera3d.h"

#include "objects/vector3_expect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vemo {
namespace {

constexpr double kPiD = 3.14159265358979323846;
// The diagonal is a round 800, since 640² + 480² = 800², and the centre is (320, 240); the pixel
// values expected below build on both.
const TRect kViewport(0, 0, 640, 480);

void expectPoint(const TPointD& p, double x, double y, double tolerance = 1e-9)
{
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
}

// A camera 600 from the middle of a 100 cm box standing at the origin,
// level (no pitch), turned by yaw.
void lookAtBox(C3DView& view, double yaw)
{
    // Half the height of a 100 cm box that stands on y = 0. With yaw 0 the eye comes out at (0,
    // 50, -600).
    view.target.set(0, 50, 0);
    view.distance = 600;
    // Clears any pitch set earlier, so a caller who wants one sets it after this call and runs
    // updateEye() again.
    view.rx = 0;
    view.ry = yaw;
    view.updateEye();
    view.setViewport(kViewport);
}

TEST(View3D, FreshViewLooksDownAtTheOriginFromBehind)
{
    C3DView view;
    // A distance of 600 at a pitch of -30 degrees: 600 x sin 30° = 300 up and 600 x cos 30° =
    // 519.6 back.
    expectNear(view.eye, TVector3(0, 300, -519.6152422706632), 1e-12);
    EXPECT_EQ(view.scene, nullptr);
    // Compared before setViewport() runs, so this is the default.
    EXPECT_EQ(view.viewport, kViewport);
    EXPECT_TRUE(view.shadowing);
    EXPECT_FALSE(view.culling);

    view.setViewport(kViewport);
    EXPECT_DOUBLE_EQ(view.diagonal, 800.0);
    // Seen from the camera, the target lies straight ahead at the full distance and the eye itself
    // is the origin.
    const TVector3 target = view.viewMatrix().transformed(view.target);
    expectNear(target, TVector3(0, 0, 600));
    expectPoint(view.project(target), 320, 240);
    expectNear(view.viewMatrix().transformed(view.eye), TVector3());
}

TEST(View3D, ViewMatrixTurnsTheLineOfSightOntoDepth)
{
    C3DView view;
    // Uneven angles in both directions, so that a wrong sign or a swapped sine and cosine shows
    // up.
    view.rx = -0.4;
    view.ry = 2.1;
    view.target.set(10, 20, 30);
    view.distance = 250;
    view.updateEye();
    TVector3 sight = view.target - view.eye;
    // The raw difference is 250 long; the formula below gives a unit vector.
    sight.setLength(1);
    // Pitch alone decides the height, and yaw shares out the remaining cos(pitch) between x and z.
    expectNear(sight, TVector3(-std::cos(-0.4) * std::sin(2.1), std::sin(-0.4),
                               std::cos(-0.4) * std::cos(2.1)));
    TVector3 camera;
    // A direction must be turned without being moved. Transformed as a point it would also pick up
    // the camera's translation.
    view.viewMatrix().transformVector(sight, camera);
    expectNear(camera, TVector3(0, 0, 1));
}

TEST(View3D, FocalFromTheAngle)
{
    struct Case {
        double angle;
        double focal;
    };
    // Between 0 and 180 degrees the factor is 1 / tan(angle / 2), so 60 gives 1 / tan 30° = √3.
    // Both limits, angles beyond them and not-a-number fall back to 1, the value for 90 degrees.
    const Case cases[] = {
        {90, 1.0},
        {60, std::sqrt(3.0)},
        {120, 1.0 / std::sqrt(3.0)},
        {0, 1.0},
        {180, 1.0},
        {250, 1.0},
        {-10, 1.0},
        {std::numeric_limits<double>::quiet_NaN(), 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        C3DView view;
        view.angle = c.angle;
        // The angle is set first because the focal factor is worked out from it here.
        view.setViewport(kViewport);
        EXPECT_NEAR(view.focal, c.focal, 1e-12);
    }
    C3DView view;
    // An empty viewport has diagonal 0, which scales every offset away and leaves its centre, here
    // the same as its origin.
    view.setViewport(TRect(5, 5, 0, 0));
    EXPECT_EQ(view.diagonal, 0.0);
    expectPoint(view.project(TVector3(1, 1, 1)), 5, 5);
}

// Feeds camera-space points straight to project(), without a view matrix. The offset from the
// centre is x / z times the diagonal, the focal factor being 1: (1, 0, 1) lands at 320 + 800 =
// 1120. Screen y grows downwards, so 5 / 50 x 800 = 80 is taken from 240. Depth 0 has no quotient
// and gives the centre.
TEST(View3D, ProjectionTable)
{
    struct Case {
        const char* what;
        TRect viewport;
        double rz;
        TVector3 p;
        double sx, sy;
    };
    const Case cases[] = {
        {"on the axis", kViewport, 0, {0, 0, 10}, 320, 240},
        {"45 degrees right lands a diagonal away", kViewport, 0, {1, 0, 1}, 1120, 240},
        {"up is screen up", kViewport, 0, {0, 5, 50}, 320, 160},
        {"depth 0 lands on the centre", kViewport, 0, {30, 40, 0}, 320, 240},
        {"the viewport origin moves it", TRect(100, 50, 640, 480), 0, {0, 0, 10}, 420, 290},
        {"a quarter roll turns right into up", kViewport, kPiD / 2, {1, 0, 1}, 320, -560},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        C3DView view;
        // Roll takes effect in project(), so no updateEye() is needed after setting it.
        view.rz = c.rz;
        view.setViewport(c.viewport);
        expectPoint(view.project(c.p), c.sx, c.sy);
    }
}

// The near plane is at z = 2, and a point exactly on it counts as in front. From (10, 4, 10) to
// the origin the plane is met after 0.8 of the way, at (2, 0.8, 2). A segment that is not drawn
// keeps its ends.
TEST(View3D, ClipToNearTable)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        TVector3 p, q;
        bool drawn;
        TVector3 p2, q2;
    };
    const Case cases[] = {
        {"first end moved to the plane", {0, 0, 1}, {0, 0, 5}, true, {0, 0, 2}, {0, 0, 5}},
        {"second end moved along the segment", {10, 4, 10}, {0, 0, 0}, true, {10, 4, 10}, {2, 0.8, 2}},
        {"both in front", {1, 2, 3}, {4, 5, 2}, true, {1, 2, 3}, {4, 5, 2}},
        {"both behind", {0, 0, 1}, {0, 0, 1.5}, false, {0, 0, 1}, {0, 0, 1.5}},
        {"not a number", {0, 0, nan}, {0, 0, 5}, false, {0, 0, nan}, {0, 0, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        C3DView view;
        // clipToNear() moves the ends in place, so it gets copies and the table row stays as it
        // was.
        TVector3 p = c.p;
        TVector3 q = c.q;
        EXPECT_EQ(view.clipToNear(p, q), c.drawn);
        EXPECT_NEAR(p.x, c.p2.x, 1e-12);
        EXPECT_NEAR(q.y, c.q2.y, 1e-12);
        // Not-a-number is near nothing, itself included, so that row is checked through its finite
        // x and y above.
        if (!std::isnan(c.p2.z)) {
            expectNear(p, c.p2);
            expectNear(q, c.q2);
        }
    }
}

// The box's corners land where the pinhole formula puts them: the face
// towards the eye at depth 550, the far face at 650, both centred.
TEST(View3D, KnownBoxCornersLandOnTheExpectedPixels)
{
    C3DView view;
    lookAtBox(view, 0);
    C3DObject box;
    box.setBox(100, 100, 100);
    // Takes a corner from the box's own coordinates through the scene into camera space in one
    // step.
    const TMatrix4 M = view.objectMatrix(box) * view.viewMatrix();
    // Half an edge, 50, times the 800 diagonal over the depth. The eye at z = -600 is 550 from the
    // face at z = -50 and 650 from the one at z = +50.
    const double nearHalf = 800.0 * 50 / 550; // 72.727...
    const double farHalf = 800.0 * 50 / 650;  // 61.538...
    struct Case {
        int vertex;
        double sx, sy;
    };
    const Case cases[] = {
        {3, 320 - nearHalf, 240 - nearHalf}, {2, 320 + nearHalf, 240 - nearHalf},
        {6, 320 + nearHalf, 240 + nearHalf}, {7, 320 - nearHalf, 240 + nearHalf},
        {0, 320 - farHalf, 240 - farHalf},   {1, 320 + farHalf, 240 - farHalf},
        {5, 320 + farHalf, 240 + farHalf},   {4, 320 - farHalf, 240 + farHalf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vertex);
        const TVector3 p = M.transformed(box.vertices.vertex(c.vertex)->position);
        expectPoint(view.project(p), c.sx, c.sy);
    }

    // The triangles of the near face cover exactly that square.
    C3DFaceList tris;
    tris.buildBoxTriangles();
    for (int t = 4; t < 6; ++t) { // the two halves of quad (3, 2, 6, 7)
        // Four places, room for a quad as well; a triangle fills three, which the returned count
        // confirms.
        TVector3 c[4];
        ASSERT_EQ(faceCorners(*tris.face(t), box.vertices, c), 3);
        for (int k = 0; k < 3; ++k) {
            const TPointD s = view.project(M.transformed(c[k]));
            // The order of the corners is left open: each must lie half an edge from the centre
            // both ways.
            EXPECT_NEAR(std::fabs(s.x - 320), nearHalf, 1e-9);
            EXPECT_NEAR(std::fabs(s.y - 240), nearHalf, 1e-9);
        }
    }
}

TEST(View3D, CentrePixelPicksTheFaceTowardsTheEye)
{
    struct Case {
        const char* what;
        double yaw;
        double pitch;
        int face;
    };
    // A yaw of a quarter turn makes the line of sight (-1, 0, 0), so the eye stands at +x and
    // looks back at the box.
    const Case cases[] = {
        {"from -z", 0, 0, 2},            // quad (3, 2, 6, 7) at z = -50
        {"from +x", kPiD / 2, 0, 1},     // (1, 5, 6, 2) at x = +50
        {"from +z", kPiD, 0, 4},         // (1, 0, 4, 5) at z = +50
        {"from -x", -kPiD / 2, 0, 3},    // (3, 7, 4, 0) at x = -50
        {"from above", 0, -kPiD / 2, 0}, // the top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        C3DScene scene;
        addBoxObject(scene, default3DObjectColor);
        C3DView view;
        view.setScene(&scene);
        lookAtBox(view, c.yaw);
        // Set after lookAtBox(), which puts the pitch back to 0; the eye is then rebuilt.
        view.rx = c.pitch;
        view.updateEye();
        // Neither a face index nor the -1 of a miss, so a pick that left it unwritten would be
        // noticed.
        int face = -2;
        EXPECT_EQ(view.pick(kViewport, 320, 240, &face), 0);
        EXPECT_EQ(face, c.face);
        // Just beside the near face's projected edge (72.7 px) nothing is hit.
        EXPECT_EQ(view.pick(kViewport, 320 + 74, 240, &face), -1);
        // A miss also resets the face and does not leave the one found just before.
        EXPECT_EQ(face, -1);
    }
}

TEST(View3D, PickWithoutHitsFallsBackToTheStage)
{
    C3DView view;
    EXPECT_EQ(view.pick(kViewport, 320, 240), -1); // no scene

    C3DScene scene;
    view.setScene(&scene);
    EXPECT_EQ(view.pick(kViewport, 320, 240), -1);

    addBoxObject(scene, default3DObjectColor)->position.x = 5000; // out of sight
    C3DObject* stage = addPlaneObject(scene, default3DSecondColor);
    stage->stage = true;
    // The stage catches whatever hits nothing else, even points far outside the viewport. It was
    // added second, hence index 1.
    const int points[][2] = {{320, 240}, {0, 0}, {639, 479}, {-100, 9000}};
    for (const auto& p : points)
        EXPECT_EQ(view.pick(kViewport, p[0], p[1]), 1);
}

TEST(View3D, NearerBoxWinsWhateverTheOrder)
{
    // Runs both insertion orders, so the nearer box is index 0 once and 1 once. Taking the first
    // or the last hit in the list would fail one of them.
    for (int nearFirst = 0; nearFirst < 2; ++nearFirst) {
        SCOPED_TRACE(nearFirst);
        C3DScene scene;
        C3DObject* a = addBoxObject(scene, default3DObjectColor);
        C3DObject* b = addBoxObject(scene, default3DObjectColor);
        C3DObject* nearBox = nearFirst ? a : b;
        C3DObject* farBox = nearFirst ? b : a;
        farBox->setBox(300, 300, 300);
        farBox->placeOnGround(-100);
        // Puts the front face at z = 250, depth 850, where half its width covers 800 x 150 / 850 =
        // 141 pixels. The pointer at 100 pixels aside is therefore past the small box's 72.7 but
        // still on this one.
        farBox->position.z = 400;
        const int nearIndex = nearFirst ? 0 : 1;
        C3DView view;
        view.setScene(&scene);
        lookAtBox(view, 0);
        EXPECT_EQ(view.pick(kViewport, 320, 240), nearIndex);
        // Beside the small box only the big one lies under the pointer.
        EXPECT_EQ(view.pick(kViewport, 320 + 100, 240), 1 - nearIndex);

        // A hidden object must not block the one behind it.
        nearBox->visible = false;
        EXPECT_EQ(view.pick(kViewport, 320, 240), 1 - nearIndex);
        farBox->visible = false;
        EXPECT_EQ(view.pick(kViewport, 320, 240), -1);
    }
}

TEST(View3D, CamerasAndFacesBehindTheEyeAreNotPicked)
{
    C3DScene scene;
    C3DView view;
    view.setScene(&scene);
    lookAtBox(view, 0);
    C3DObject* cam = scene.addObject();
    cam->setCamera(view);
    cam->vertices.buildBox(100, 100, 100, 0); // even with a mesh of its own
    cam->faces.buildBoxQuads();
    EXPECT_EQ(view.pick(kViewport, 320, 240), -1);

    C3DObject* behind = addBoxObject(scene, default3DObjectColor);
    // At depth -600, dividing by the depth would still put the middle of this box on the centre
    // pixel, so the sign has to rule it out.
    behind->position.z = -1200; // behind the eye at z = -600
    EXPECT_EQ(view.pick(kViewport, 320, 240), -1);
}

TEST(View3D, BillboardIsPickedWithTheViewYaw)
{
    C3DScene scene;
    C3DObject* card = addBoxObject(scene, default3DObjectColor);
    card->setBox(100, 100, 2); // a thin card facing -z
    C3DView view;
    view.setScene(&scene);
    lookAtBox(view, kPiD / 2); // seen edge-on from +x
    // Edge-on, the card is 2 cm thick at a nearest depth of 550, about 1.5 pixels to each side, so
    // 20 pixels aside misses. Turned broadside it reaches about 67 pixels and is hit.
    EXPECT_EQ(view.pick(kViewport, 320 + 20, 240), -1);
    card->billboard = true; // now turned with the camera, broad side towards it
    EXPECT_EQ(view.pick(kViewport, 320 + 20, 240), 0);
    // From +x the camera's right is the scene's +z, so the card's own right edge has to end up
    // there.
    expectNear(view.objectMatrix(*card).transformed(TVector3(50, 0, 0)), TVector3(0, 0, 50));
}

TEST(View3D, CamerasRecordAndRestorePlacements)
{
    C3DView view;
    view.target.set(1, 2, 3);
    view.distance = 321;
    view.rx = -0.2;
    view.ry = 0.9;
    view.rz = 0.1;
    view.angle = 45;
    view.updateEye();
    C3DObject cam;
    cam.setCamera(view);
    EXPECT_EQ(cam.kind, k3DObjectCamera);
    EXPECT_FALSE(cam.defaultCamera);
    EXPECT_TRUE(view.matchesCamera(cam.camera));

    // A fresh view must differ first, otherwise the match after setFromCamera() would prove
    // nothing.
    C3DView other;
    EXPECT_FALSE(other.matchesCamera(cam.camera));
    other.setFromCamera(cam.camera);
    EXPECT_TRUE(other.matchesCamera(cam.camera));
    // setFromCamera() brings the eye up to date by itself; no updateEye() is called here.
    expectNear(other.eye, view.eye);

    C3DScene scene;
    C3DView copy;
    copy.setScene(&scene);
    copy.setViewport(TRect(0, 0, 10, 10));
    // Both flags are the opposite of a fresh view's, so the copied values cannot be mistaken for
    // defaults.
    view.culling = true;
    view.shadowing = false;
    // Takes over the placement and the two flags, while the receiver keeps its own scene and
    // viewport.
    copy.copyFrom(view);
    EXPECT_TRUE(copy.matchesCamera(cam.camera));
    EXPECT_TRUE(copy.culling);
    EXPECT_FALSE(copy.shadowing);
    EXPECT_EQ(copy.scene, &scene);
    EXPECT_EQ(copy.viewport, TRect(0, 0, 10, 10));

    copy.resetCamera();
    expectNear(copy.eye, TVector3(0, 300, -519.6152422706632), 1e-12);
}

TEST(View3D, ObjectRotationSeenFromTheCamera)
{
    C3DView view;
    // A fresh view is pitched down; with that removed, the object's yaw and the camera's cancel
    // exactly.
    view.rx = 0;
    view.ry = 0.7;
    C3DObject o;
    o.ry = 0.7; // turned with the camera: seen unturned
    const TMatrix4 r = view.objectRotationMatrix(o);
    expectNear(r.transformed(TVector3(1, 2, 3)), TVector3(1, 2, 3));
}

TEST(View3D, AxisHelpers)
{
    struct Case {
        TVector3 p, q;
        int axis;
    };
    // The longest side counts by size, so -5 wins over 1. Axis x or y must be strictly longest:
    // (3, 3, 0) gives z although its z side is 0.
    const Case cases[] = {
        {{0, 0, 0}, {5, 1, 1}, 0}, {{0, 0, 0}, {1, -5, 1}, 1},
        {{0, 0, 0}, {1, 1, 5}, 2}, {{0, 0, 0}, {3, 3, 0}, 2}, // a tie falls through to z
    };
    for (const Case& c : cases)
        EXPECT_EQ(dominantAxis(c.p, c.q), c.axis);
    EXPECT_EQ(remainingAxis(0, 1), 2);
    EXPECT_EQ(remainingAxis(2, 1), 0);
    EXPECT_EQ(remainingAxis(0, 2), 1);
    // The same axis twice still gives a valid index that differs from it; 3 - 2 - 2 would give -1.
    EXPECT_EQ(remainingAxis(2, 2), 1);
}

} // namespace
} // namespace vemo
