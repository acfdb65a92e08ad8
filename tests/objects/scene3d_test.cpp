/*
 * Checks the object list of a 3D scene and the geometry of the objects in it. An added or
 * duplicated object becomes the current one, so the tests often fill a scene with fillNamed and
 * then select another index before they act. expectOnlySelected holds the rule that most list
 * tests come back to: the current index and the selection flags name the same single object. The
 * other tests cover default cameras, placing on the ground, mesh scaling, limits on counts, and
 * copying of objects and scenes.
 */
#include "objects/scene3d.h"

#include "objects/camera3d.h"
#include "objects/vector3_expect.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vemo {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

constexpr double kHalfPi = 1.57079632679489661923;

// Counts the flags of the objects without asking current(), so the two records of the selection
// can be checked against each other.
int selectedCount(const C3DScene& scene)
{
    int n = 0;
    for (int i = 0; i < scene.count(); ++i)
        n += scene.isSelected(i) ? 1 : 0;
    return n;
}

// The flag at i catches a current object that was never marked, and the count catches an old mark
// that was left behind.
void expectOnlySelected(const C3DScene& scene, int i)
{
    EXPECT_EQ(scene.current(), i);
    EXPECT_TRUE(scene.isSelected(i));
    EXPECT_EQ(selectedCount(scene), 1);
}

// n boxes named "B0", "B1", ...
void fillNamed(C3DScene& scene, int n)
{
    // A failed assertion here leaves only fillNamed, not the calling test. On success the last box
    // is the current object.
    for (int i = 0; i < n; ++i) {
        C3DObject* o = addBoxObject(scene, default3DObjectColor);
        ASSERT_NE(o, nullptr);
        o->name = L"B" + std::to_wstring(i);
    }
}

// Finds the smallest world y over the corners of the faces, so a vertex that no face uses does not
// count. An object without faces gives 1e300.
double lowestFaceVertexY(const C3DObject& o)
{
    const TMatrix4 t = o.worldTransform();
    double lowest = 1e300;
    for (int f = 0; f < o.faces.count(); ++f) {
        TVector3 c[4];
        const int n = faceCorners(*o.faces.face(f), o.vertices, c);
        for (int k = 0; k < n; ++k)
            lowest = std::min(lowest, t.transformed(c[k]).y);
    }
    return lowest;
}

TEST(Scene3D, FreshObjectAndTypeNames)
{
    C3DObject o;
    EXPECT_EQ(o.kind, k3DObjectNone);
    EXPECT_EQ(o.color, 0xffff0000u);
    EXPECT_TRUE(o.visible);
    EXPECT_EQ(o.divLong, 1);
    EXPECT_TRUE(o.faces.isEmpty());
    EXPECT_TRUE(o.canTransform());

    const int kinds[] = {k3DObjectCamera, k3DObjectBox,      k3DObjectPlane,
                         k3DObjectRoof,   k3DObjectStairway, k3DObjectMesh};
    for (int kind : kinds) {
        const char* name = objectKindTypeName(kind);
        ASSERT_NE(name, nullptr) << kind;
        // Going from kind to name and back shows that no two of these kinds share a name.
        EXPECT_EQ(objectKindFromTypeName(name), kind);
    }
    EXPECT_STREQ(objectKindTypeName(k3DObjectPlane), "plane_xz");
    EXPECT_EQ(objectKindTypeName(6), nullptr);
    EXPECT_EQ(objectKindFromTypeName("sphere"), k3DObjectNone);
}

TEST(Scene3D, AddingStopsAt1024)
{
    C3DScene scene;
    EXPECT_EQ(scene.currentObject(), nullptr);
    for (int i = 0; i < C3DScene::kCapacity; ++i) {
        int index = -1;
        ASSERT_NE(scene.addObject(&index), nullptr) << i;
        EXPECT_EQ(index, i);
    }
    // The odd start value shows that a refused add leaves the caller's index alone.
    int index = -7;
    EXPECT_EQ(scene.addObject(&index), nullptr);
    EXPECT_EQ(index, -7);
    EXPECT_EQ(addBoxObject(scene, default3DObjectColor), nullptr);
    EXPECT_EQ(scene.duplicateCurrent(), nullptr);
    EXPECT_EQ(scene.count(), C3DScene::kCapacity);
    expectOnlySelected(scene, C3DScene::kCapacity - 1);
    EXPECT_EQ(scene.object(C3DScene::kCapacity), nullptr);
}

TEST(Scene3D, DuplicateInsertsTheCopyAfterTheCurrentObject)
{
    C3DScene scene;
    fillNamed(scene, 5);
    // The current object is in the middle, so the copy must go to index 3 and push B3 and B4 up by
    // one, rather than to the end.
    scene.select(2);
    scene.object(2)->position.set(1, 2, 3);
    int index = -1;
    C3DObject* copy = scene.duplicateCurrent(&index);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(scene.count(), 6);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(scene.object(3), copy);
    expectOnlySelected(scene, 3);
    EXPECT_EQ(copy->name, L"B2");
    expectNear(copy->position, TVector3(1, 2, 3));
    const wchar_t* order[] = {L"B0", L"B1", L"B2", L"B2", L"B3", L"B4"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(scene.object(i)->name, order[i]) << i;

    C3DScene empty;
    // With nothing to copy, duplicating still adds an object instead of returning null.
    ASSERT_NE(empty.duplicateCurrent(&index), nullptr);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(empty.count(), 1);
    expectOnlySelected(empty, 0);
}

TEST(Scene3D, DeleteKeepsAValidCurrentObject)
{
    C3DScene scene;
    fillNamed(scene, 3);
    scene.select(1);
    // B1 goes and B2 moves down to index 1, which stays current. The next delete removes the end
    // of the list, so the current index has to step back to 0.
    scene.deleteCurrent();
    expectOnlySelected(scene, 1); // the next object moved into the place
    EXPECT_EQ(scene.currentObject()->name, L"B2");
    scene.deleteCurrent(); // the last one
    expectOnlySelected(scene, 0);
    scene.deleteCurrent();
    EXPECT_TRUE(scene.isEmpty());
    EXPECT_EQ(scene.currentObject(), nullptr);
    EXPECT_FALSE(scene.isValid(scene.current()));
    scene.deleteCurrent(); // nothing on an empty scene
    EXPECT_TRUE(scene.isEmpty());

    C3DScene three;
    fillNamed(three, 3);
    // fillNamed left index 2 current, so this deletes the end of the list without a select first.
    three.deleteCurrent();
    expectOnlySelected(three, 1);
}

TEST(Scene3D, DeletingTheDefaultCameraHandsItOn)
{
    C3DScene scene;
    C3DView view;
    fillNamed(scene, 1);
    // The box is at index 0, so the cameras take indices 1 to 3.
    for (int i = 0; i < 3; ++i)
        scene.addObject()->setCamera(view);
    scene.setDefaultCamera(2);
    EXPECT_EQ(scene.firstDefaultCameraIndex(), 2);
    EXPECT_EQ(scene.countOfKind(k3DObjectCamera), 3);
    scene.select(2);
    scene.deleteCurrent();
    // The role goes back to the camera at index 1, not to the one that moved down from 3 to 2.
    EXPECT_EQ(scene.firstDefaultCameraIndex(), 1);
    EXPECT_TRUE(scene.object(1)->defaultCamera);
    EXPECT_FALSE(scene.object(2)->defaultCamera);

    // Deleting another camera leaves the default where it is.
    scene.select(2);
    scene.deleteCurrent();
    EXPECT_EQ(scene.firstDefaultCameraIndex(), 1);
}

TEST(Scene3D, SelectFirstIfCameraAndStage)
{
    C3DScene scene;
    C3DView view;
    C3DObject* stage = addPlaneObject(scene, default3DSecondColor);
    stage->stage = true;
    EXPECT_TRUE(stage->isStage());
    EXPECT_FALSE(stage->canTransform());
    scene.addObject()->setCamera(view);
    EXPECT_FALSE(scene.currentObject()->canTransform());
    // The camera added last, at index 1, is current, so the selection moves to index 0.
    scene.selectFirstIfCamera();
    expectOnlySelected(scene, 0);
    EXPECT_EQ(scene.firstStageIndex(), 0);
    // Only indices 0 and 1 exist; an index out of range must leave the selection unchanged.
    scene.select(9); // ignored
    expectOnlySelected(scene, 0);
}

TEST(Scene3D, PrimitivesStandOnTheGroundInOpaqueColour)
{
    C3DScene scene;
    int index = -1;
    // The colour is passed with a zero alpha byte, and the object must store it with alpha 0xff.
    C3DObject* box = addBoxObject(scene, 0x0040ff40u, &index);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(box->kind, k3DObjectBox);
    EXPECT_EQ(box->color, 0xff40ff40u);
    EXPECT_EQ(box->vertices.count(), 8);
    // A box has its origin at its base, not its centre, so a y of 0 stands it on the ground.
    EXPECT_DOUBLE_EQ(box->position.y, 0.0);

    C3DObject* roof = addRoofObject(scene, default3DObjectColor, &index);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(roof->faces.count(), 5);
    C3DObject* stairs = addStairwayObject(scene, default3DObjectColor, &index);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(stairs->faces.count(), 10);
    C3DObject* plane = addPlaneObject(scene, default3DObjectColor);
    EXPECT_EQ(plane->faces.count(), 1);
    EXPECT_DOUBLE_EQ(plane->planeSize[0], 200.0);
    expectNear(plane->faces.face(0)->normal, TVector3(0, -1, 0)); // normals computed
}

TEST(Scene3D, PlaceOnGround)
{
    C3DObject box;
    box.setBox(100, 100, 100);
    // Unturned, the box spans y 0 to 100 and z -50 to 50; the turn about x swaps these extents.
    box.rx = kHalfPi; // a quarter turn of pitch: the box now spans y -50 .. 50
    box.position.set(7, 500, 9);
    box.placeOnGround(0);
    // The lowest corner is 50 below the origin, so y must be 0 + 50. The old height of 500 plays
    // no part, and x and z are kept.
    EXPECT_NEAR(box.position.y, 50.0, 1e-9);
    EXPECT_NEAR(lowestFaceVertexY(box), 0.0, 1e-9);
    EXPECT_EQ(box.position.x, 7.0);
    EXPECT_EQ(box.position.z, 9.0);

    box.placeOnGround(25);
    EXPECT_NEAR(lowestFaceVertexY(box), 25.0, 1e-9);

    C3DObject empty;
    empty.placeOnGround(10);
    EXPECT_DOUBLE_EQ(empty.position.y, 10 - 999999999.9);
}

TEST(Scene3D, MeshScaleGuardsFlatAxes)
{
    C3DVertexList v;
    v.addVertex(-10, 0, 5);
    v.addVertex(40, 0, 5); // x extent 50, y and z extent 0
    v.addVertex(0, 0, 5);
    C3DFaceList f;
    f.addTriangle(0, 1, 2);
    // Only vertices 0 to 2 exist, so setMesh drops this triangle and still accepts the mesh with
    // the other one.
    f.addTriangle(0, 1, 7); // names a missing vertex
    C3DObject mesh;
    EXPECT_EQ(mesh.setMesh(v, f, 100, 30, 20), 1);
    EXPECT_EQ(mesh.kind, k3DObjectMesh);
    EXPECT_EQ(mesh.faces.count(), 1);
    // The scale is the wanted size over the extent of the vertices, here 100 / 50 = 2.
    EXPECT_DOUBLE_EQ(mesh.meshScale[0], 2.0);
    EXPECT_EQ(mesh.meshScale[1], 1.0); // zero extent: no division by zero
    EXPECT_EQ(mesh.meshScale[2], 1.0);
    // The bounds are those of the unscaled vertices; with the scale applied, minX would be -20.
    EXPECT_EQ(mesh.meshBounds.minX, -10.0);
    EXPECT_EQ(mesh.meshBounds.maxZ, 5.0);

    mesh.resizeMesh(25, 1, 1);
    // Measured against the original extent again, 25 / 50 = 0.5. Taking the already scaled width
    // of 100 would give 0.25.
    EXPECT_DOUBLE_EQ(mesh.meshScale[0], 0.5);
    // A size that is not a number falls back to a scale of 1, so it does not spread into the
    // coordinates.
    mesh.resizeMesh(std::nan(""), 1, 1);
    EXPECT_EQ(mesh.meshScale[0], 1.0);

    C3DObject empty;
    EXPECT_EQ(empty.setMesh(C3DVertexList(), C3DFaceList(), 10, 10, 10), 0);
    EXPECT_EQ(empty.meshScale[0], 1.0);
}

TEST(Scene3D, CopyFromRebuildsPrimitivesAndCopiesMeshes)
{
    C3DObject outline;
    outline.setBoxFromBounds(0, 10, 0, 10, 0, 10); // no box size of its own
    // Only the size fields change here; the vertices still describe the 10-unit box. The copy can
    // therefore show whether it was rebuilt from the size or took over the old vertices.
    outline.boxSize[0] = outline.boxSize[1] = outline.boxSize[2] = 40;
    outline.name = L"Box7";
    outline.rz = 0.25;
    outline.divShort = 3;
    C3DObject copy;
    copy.copyFrom(&outline);
    EXPECT_EQ(copy.kind, k3DObjectBox);
    EXPECT_EQ(copy.name, L"Box7");
    EXPECT_EQ(copy.rz, 0.25);
    EXPECT_EQ(copy.divShort, 3);
    // Half of 40 is 20 in x and z, and the full 40 is the height above the base.
    expectNear(copy.vertices.vertex(0)->position, TVector3(-20, 40, 20));

    C3DVertexList v;
    v.addVertex(0, 0, 0);
    v.addVertex(1, 0, 0);
    v.addVertex(0, 1, 2);
    C3DFaceList f;
    f.addTriangle(0, 1, 2);
    C3DObject mesh;
    mesh.setMesh(v, f, 3, 3, 3);
    // The target still holds a box, so this also checks that the old vertices and faces are
    // replaced.
    copy.copyFrom(&mesh);
    ASSERT_EQ(copy.vertices.count(), 3);
    ASSERT_EQ(copy.faces.count(), 1);
    expectNear(copy.vertices.vertex(2)->position, TVector3(0, 1, 2));
    EXPECT_EQ(copy.faces.face(0)->index[2], 2);
    EXPECT_EQ(copy.meshScale[0], 3.0);

    copy.copyFrom(nullptr);
    // Copying an object onto itself must not clear its lists before they are read.
    copy.copyFrom(&copy);
    EXPECT_EQ(copy.vertices.count(), 3);

    // A mesh cannot be rebuilt from parameters, so rebuilding keeps it.
    copy.rebuildMesh();
    EXPECT_EQ(copy.vertices.count(), 3);
    EXPECT_EQ(copy.faces.count(), 1);
}

TEST(Scene3D, SettersClampTheirCounts)
{
    C3DObject o;
    o.setPlane(100, 100, 0, 1 << 20);
    // Zero columns are raised to 1, so the number of faces equals the clamped number of rows.
    EXPECT_EQ(o.planeColumns, 1);
    EXPECT_EQ(o.planeRows, k3DMaxPlaneCells);
    EXPECT_EQ(o.faces.count(), k3DMaxPlaneCells);
    o.setStairway(100, 20, 20, -3);
    // Steps are clamped to 0, not 1, so a negative count gives a stairway without faces.
    EXPECT_EQ(o.stairSteps, 0);
    EXPECT_TRUE(o.faces.isEmpty());
    EXPECT_EQ(clampGridDivisions(0), 1);
    EXPECT_EQ(clampGridDivisions(1 << 30), k3DMaxGridDivisions);
}

TEST(Scene3D, CopyFromCopiesObjectsCountersAndCurrent)
{
    C3DScene source;
    fillNamed(source, 4);
    source.counters.box = 4;
    // The scene holds no camera, so a 2 in the copy shows that the counters are carried over and
    // not counted anew.
    source.counters.camera = 2;
    source.select(1);
    C3DScene copy;
    // The target starts with more objects than the source, so a count of 4 proves that the old
    // ones were removed.
    fillNamed(copy, 9);
    copy.copyFrom(source);
    EXPECT_EQ(copy.count(), 4);
    EXPECT_EQ(copy.counters.box, 4);
    EXPECT_EQ(copy.counters.camera, 2);
    expectOnlySelected(copy, 1);
    EXPECT_EQ(copy.object(3)->name, L"B3");
    // The copy has objects of its own, so changing one scene's object does not change the other's.
    EXPECT_NE(copy.object(3), source.object(3));

    copy.clear();
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_EQ(copy.counters.box, 0);
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo
