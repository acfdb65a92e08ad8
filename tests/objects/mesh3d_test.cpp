/*
 * Builds small 3D meshes from a vertex list and a face list and checks counts, positions, corner
 * order and normals against figures worked out by hand. The two lists are separate objects that
 * meet only through vertex indexes, so a shape is right only when both builders number the corners
 * alike. Most tests therefore fill a vertex list, fill a matching face list, and then compute
 * normals from the pair. Later tests take the lists on their own: winding, axis analysis, faces
 * with bad indexes, and edits that move every vertex.
 */
#include "objects/mesh3d.h"

#include "objects/vector3_expect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vemo {
namespace {

constexpr uint32_t kColour = 0xff123456u;

// Copies just the first count entries, so a triangle compares as three numbers whatever its
// remaining index slot holds.
std::vector<int> indexesOf(const T3DFace& f)
{
    return std::vector<int>(f.index, f.index + f.count);
}

// A bad index is reported as a failure and yields the origin, so the calling test carries on
// instead of dereferencing null.
TVector3 position(const C3DVertexList& list, int i)
{
    const T3DVertex* v = list.vertex(i);
    EXPECT_NE(v, nullptr) << i;
    return v ? v->position : TVector3();
}

// For a closed solid every face normal must point away from the solid's
// centre: the renderer's back-face test depends on it.
void expectOutwardNormals(const C3DVertexList& vertices, C3DFaceList& faces, TVector3 inside)
{
    // Normals are stored in the faces, so this call changes the list passed in; that is why faces
    // is not const while vertices is.
    faces.computeNormals(vertices);
    for (int f = 0; f < faces.count(); ++f) {
        TVector3 c[4];
        const int n = faceCorners(*faces.face(f), vertices, c);
        // Zero corners means the face names a vertex that is not there. ASSERT leaves this helper
        // only, and the calling test continues after it.
        ASSERT_GT(n, 0);
        TVector3 mid;
        for (int k = 0; k < n; ++k)
            mid.add(c[k]);
        mid.scale(1.0 / n);
        // The vector from the inside point to the face's middle points outwards on a convex solid,
        // so a positive dot product proves the side. For the 100 box the top face has its middle
        // at (0, 100, 0); less (0, 50, 0) that gives (0, 50, 0), and its dot product with (0, 1,
        // 0) is 50.
        EXPECT_GT(faces.face(f)->normal.dot(mid - inside), 0.0) << "face " << f;
        EXPECT_NEAR(faces.face(f)->normal.length(), 1.0, 1e-12) << "face " << f;
    }
}

TEST(Mesh3D, BoxCornersAndOutwardFaces)
{
    C3DVertexList v;
    v.buildBox(100, 100, 100, kColour);
    ASSERT_EQ(v.count(), 8);
    // The box stands on y = 0 and is centred in x and z, so its middle is (0, 50, 0), the inside
    // point used below.
    expectNear(position(v, 0), TVector3(-50, 100, 50));
    expectNear(position(v, 6), TVector3(50, 0, -50));
    EXPECT_EQ(v.vertex(0)->color, kColour);
    EXPECT_EQ(v.vertex(8), nullptr);
    EXPECT_EQ(v.vertex(-1), nullptr);

    C3DFaceList f;
    f.buildBoxQuads();
    ASSERT_EQ(f.count(), 6);
    f.computeNormals(v);
    expectNear(f.face(0)->normal, TVector3(0, 1, 0));
    expectNear(f.face(5)->normal, TVector3(0, -1, 0));
    expectOutwardNormals(v, f, TVector3(0, 50, 0));

    C3DFaceList tris;
    tris.buildBoxTriangles();
    ASSERT_EQ(tris.count(), 12);
    // The two triangles share the diagonal from corner 0 to corner 2 and run the same way round,
    // which keeps both normals on the same side.
    EXPECT_EQ(indexesOf(*tris.face(0)), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(indexesOf(*tris.face(1)), (std::vector<int>{2, 3, 0}));
    expectOutwardNormals(v, tris, TVector3(0, 50, 0));
}

TEST(Mesh3D, BoxFromBoundsUsesTheBoxOrder)
{
    C3DVertexList v;
    // The arguments are pairs of minimum and maximum for x, y and z. Corner 0 is then (min x, max
    // y, max z), the same corner that buildBox puts first, so the box face builders fit either
    // vertex list.
    v.buildBoxFromBounds(-1, 2, -3, 4, -5, 6, kColour);
    ASSERT_EQ(v.count(), 8);
    expectNear(position(v, 0), TVector3(-1, 4, 6));
    expectNear(position(v, 2), TVector3(2, 4, -5));
    expectNear(position(v, 7), TVector3(-1, -3, -5));
}

TEST(Mesh3D, PlaneGridFacesDown)
{
    C3DVertexList v;
    v.buildPlaneGrid(200, 200, 1, 1, kColour);
    ASSERT_EQ(v.count(), 4);
    expectNear(position(v, 0), TVector3(-100, 0, -100));
    expectNear(position(v, 1), TVector3(100, 0, -100));
    expectNear(position(v, 2), TVector3(-100, 0, 100));
    expectNear(position(v, 3), TVector3(100, 0, 100));

    C3DFaceList f;
    f.buildPlaneGrid(1, 1);
    ASSERT_EQ(f.count(), 1);
    // The corners go round the cell, while the vertices are numbered row by row; hence 3 comes
    // before 2. In the order 0, 1, 2, 3 the quad would cross itself.
    EXPECT_EQ(indexesOf(*f.face(0)), (std::vector<int>{0, 1, 3, 2}));
    f.computeNormals(v);
    expectNear(f.face(0)->normal, TVector3(0, -1, 0));

    // Building again replaces the old contents: 3 x 2 cells need 4 x 3 = 12 vertices, not 12 on
    // top of the earlier 4.
    v.buildPlaneGrid(30, 20, 3, 2, kColour);
    f.buildPlaneGrid(3, 2);
    EXPECT_EQ(v.count(), 12);
    EXPECT_EQ(f.count(), 6);
    expectNear(position(v, 5), TVector3(-5, 0, 0)); // row 1, column 1
    // Each row has 4 vertices, so the last cell (row 1, column 2) starts at 1 x 4 + 2 = 6, and the
    // corners below it are 4 further on.
    EXPECT_EQ(indexesOf(*f.face(5)), (std::vector<int>{6, 7, 11, 10}));
}

// A count read from a document must not size the mesh without bound, nor
// divide by zero; vertices and faces clamp alike so every face stays valid.
TEST(Mesh3D, GridAndStepCountsAreClamped)
{
    struct Case {
        int columns, rows, steps;
        int expectedCells, expectedRows, expectedSteps;
    };
    // Cells are raised to at least 1, but steps may fall to 0, which gives an empty stairway. In
    // the second case the row count of 2 is within range and passes through, so each count is
    // limited by itself.
    const Case cases[] = {
        {0, -4, -1, 1, 1, 0},
        {1 << 30, 2, 1 << 30, k3DMaxPlaneCells, 2, k3DMaxStairSteps},
    };
    for (const Case& c : cases) {
        C3DVertexList v;
        C3DFaceList f;
        v.buildPlaneGrid(100, 100, c.columns, c.rows, kColour);
        f.buildPlaneGrid(c.columns, c.rows);
        EXPECT_EQ(v.count(), (c.expectedCells + 1) * (c.expectedRows + 1));
        EXPECT_EQ(f.count(), c.expectedCells * c.expectedRows);
        // A result of 0 means no face was dropped. If only one of the two builders clamped its
        // counts, faces would name vertices past the end and be removed here.
        EXPECT_EQ(f.removeInvalidFaces(v.count()), 0);
        for (int i = 0; i < v.count(); ++i)
            ASSERT_TRUE(std::isfinite(v.vertex(i)->position.x));

        v.buildStairway(100, 20, 20, c.steps, kColour);
        f.buildStairway(c.steps);
        // Every step has its own 8 vertices, four for the riser and four for the tread, and none
        // are shared with its neighbours.
        EXPECT_EQ(v.count(), 8 * c.expectedSteps);
        EXPECT_EQ(f.count(), 2 * c.expectedSteps);
        EXPECT_EQ(f.removeInvalidFaces(v.count()), 0);
    }
}

TEST(Mesh3D, StairwayClimbsTowardsPositiveZ)
{
    C3DVertexList v;
    v.buildStairway(100, 20, 30, 5, kColour);
    C3DFaceList f;
    f.buildStairway(5);
    ASSERT_EQ(v.count(), 40);
    ASSERT_EQ(f.count(), 10);
    // The last tread: height 5 y between depths 4 z and 5 z.
    TVector3 c[4];
    // Faces alternate riser and tread, so face 9 is the tread of step 4, counted from 0. Its
    // height is 5 x 20 = 100 and it runs from z = 4 x 30 = 120 to 5 x 30 = 150.
    ASSERT_EQ(faceCorners(*f.face(9), v, c), 4);
    for (const TVector3& p : c)
        EXPECT_DOUBLE_EQ(p.y, 100.0);
    EXPECT_DOUBLE_EQ(c[0].z, 150.0);
    EXPECT_DOUBLE_EQ(c[2].z, 120.0);
    // Risers face the viewer at -z, treads face up.
    f.computeNormals(v);
    expectNear(f.face(0)->normal, TVector3(0, 0, -1));
    expectNear(f.face(1)->normal, TVector3(0, 1, 0));
}

TEST(Mesh3D, RoofRidgeAndGables)
{
    struct Case {
        double m, ridgeZ;
    };
    // The fourth argument slides the ridge along the depth: z = 15 - 30 x m for a depth of 30, so
    // 0 puts it over the +z edge, 0.5 over the middle and 1 over the -z edge.
    const Case cases[] = {{0.5, 0.0}, {0.0, 15.0}, {1.0, -15.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m);
        C3DVertexList v;
        v.buildRoof(100, 20, 30, c.m, kColour);
        ASSERT_EQ(v.count(), 6);
        expectNear(position(v, 0), TVector3(-50, 20, c.ridgeZ));
        expectNear(position(v, 1), TVector3(50, 20, c.ridgeZ));
    }
    C3DVertexList v;
    v.buildRoof(100, 20, 30, 0.5, kColour);
    C3DFaceList f;
    f.buildRoof();
    ASSERT_EQ(f.count(), 5);
    int triangles = 0;
    for (int i = 0; i < f.count(); ++i)
        triangles += f.face(i)->count == 3 ? 1 : 0;
    EXPECT_EQ(triangles, 2);
    // The gables are the last two faces. Each holds one ridge end (0 or 1), and they run in
    // opposite directions because they look towards opposite ends of the roof.
    EXPECT_EQ(indexesOf(*f.face(3)), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(indexesOf(*f.face(4)), (std::vector<int>{1, 5, 3}));
    expectOutwardNormals(v, f, TVector3(0, 5, 0));
}

// Flipping reverses the corners in use and nothing else. A triangle turns from 0, 2, 4 into 4, 2,
// 0 within its three slots, so the unused fourth slot never moves into the face.
TEST(Mesh3D, FlipWindingTwiceRestores)
{
    C3DFaceList f;
    f.buildRoof();
    C3DFaceList flipped;
    flipped.copyFrom(f);
    flipped.flipWinding();
    EXPECT_EQ(indexesOf(*flipped.face(0)), (std::vector<int>{0, 2, 3, 1}));
    EXPECT_EQ(indexesOf(*flipped.face(3)), (std::vector<int>{4, 2, 0}));
    flipped.flipWinding();
    for (int i = 0; i < f.count(); ++i)
        EXPECT_EQ(indexesOf(*flipped.face(i)), indexesOf(*f.face(i)));
}

TEST(Mesh3D, AxisAnalysis)
{
    struct Case {
        const char* what;
        double x, y, z;
        int longest, shortest, flat;
    };
    // Axes are numbered 0, 1, 2 for x, y, z, and -1 stands for no answer. The cube has three equal
    // sides, so neither a longest nor a shortest axis is named. A flat axis needs no extent at
    // all, so the thin boxes still report -1 for it.
    const Case cases[] = {
        {"cube", 100, 100, 100, -1, -1, -1},
        {"tall", 10, 50, 20, 1, 0, -1},
        {"deep", 10, 20, 50, 2, 0, -1},
        {"wide and low", 50, 10, 20, 0, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        C3DVertexList v;
        v.buildBox(c.x, c.y, c.z, kColour);
        EXPECT_EQ(v.longestAxis, c.longest);
        EXPECT_EQ(v.shortestAxis, c.shortest);
        EXPECT_EQ(v.flatAxis, c.flat);
    }
    C3DVertexList stage;
    stage.buildPlaneGrid(364, 273, 1, 1, kColour);
    // The build itself has already analysed the axes, as no analyseAxes call comes before these
    // reads. The grid has no height, which makes y both the shortest and the flat axis.
    EXPECT_EQ(stage.longestAxis, 0);
    EXPECT_EQ(stage.shortestAxis, 1);
    EXPECT_EQ(stage.flatAxis, 1);

    C3DVertexList empty;
    empty.analyseAxes();
    EXPECT_EQ(empty.longestAxis, -1);
    EXPECT_EQ(empty.shortestAxis, -1);
    EXPECT_EQ(empty.flatAxis, -1);
    stage.reset();
    EXPECT_EQ(stage.flatAxis, -1);
}

TEST(Mesh3D, FacesNamingMissingVerticesAreNeverRead)
{
    C3DVertexList v;
    v.addVertex(0, 0, 0);
    v.addVertex(1, 0, 0);
    v.addVertex(0, 1, 0);
    C3DFaceList f;
    f.addTriangle(0, 1, 2);
    f.addTriangle(0, 1, 3);       // past the end
    f.addQuad(0, 1, 2, -1);       // negative
    f.addBlankFace();             // count 0
    f.addTriangle(2, 1, 0);
    f.computeNormals(v);
    // Corners 0, 1, 2 run anticlockwise in x and y, which gives +z; the last face names them
    // backwards and gives -z. The bad faces in between do not disturb either result.
    expectNear(f.face(0)->normal, TVector3(0, 0, 1));
    EXPECT_TRUE(f.face(1)->normal.isZero());
    EXPECT_TRUE(f.face(2)->normal.isZero());
    expectNear(f.face(4)->normal, TVector3(0, 0, -1));

    TVector3 c[4];
    EXPECT_EQ(faceCorners(*f.face(1), v, c), 0);
    // The three removed are the two with bad indexes and the blank one. The remaining faces close
    // up in their old order, so the former face 4 is now face 1.
    EXPECT_EQ(f.removeInvalidFaces(v.count()), 3);
    ASSERT_EQ(f.count(), 2);
    EXPECT_EQ(indexesOf(*f.face(1)), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(f.face(2), nullptr);
}

TEST(Mesh3D, VertexAddersFillTheFields)
{
    C3DVertexList v;
    v.addVertex(0, 3, 4);
    v.addColoredVertex(0, 0, 0, kColour, 0.25, 0.5);
    v.addVertexFull(1, 2, 3, 4, 5, 6, kColour, 7, 8);
    v.addBlankVertex();
    EXPECT_EQ(v.vertex(0)->color, k3DDefaultVertexColor);
    // Without a given normal, the direction from the origin to the vertex is used: (0, 3, 4) has
    // length 5, giving (0, 0.6, 0.8). addVertexFull below stores its normal as passed, without
    // bringing it to unit length.
    expectNear(v.vertex(0)->normal, TVector3(0, 0.6, 0.8));
    EXPECT_TRUE(v.vertex(1)->normal.isZero()); // the origin has no direction
    EXPECT_EQ(v.vertex(1)->u, 0.25);
    expectNear(v.vertex(2)->normal, TVector3(4, 5, 6));
    EXPECT_EQ(v.vertex(2)->v, 8.0);
    EXPECT_EQ(v.vertex(3)->color, 0xff000000u);

    C3DVertexList copy;
    copy.copyFrom(v);
    ASSERT_EQ(copy.count(), 4);
    expectNear(copy.vertex(2)->position, TVector3(1, 2, 3));
    EXPECT_EQ(copy.longestAxis, 2); // copyFrom analyses the axes
}

TEST(Mesh3D, BoundsCentroidAndEdits)
{
    C3DVertexList v;
    T3DBounds b;
    TVector3 c;
    // An empty list answers false, so callers must test the result before they use the output
    // argument.
    EXPECT_FALSE(v.bounds(b));
    EXPECT_FALSE(v.centroid(c));
    v.fitSize(10); // nothing to fit
    v.centre();

    v.addVertex(0, 0, 0);
    v.addVertex(4, 2, 0);
    v.addVertex(2, 4, 6);
    ASSERT_TRUE(v.bounds(b));
    EXPECT_EQ(b.minX, 0.0);
    EXPECT_EQ(b.maxX, 4.0);
    EXPECT_EQ(b.maxY, 4.0);
    EXPECT_EQ(b.maxZ, 6.0);
    ASSERT_TRUE(v.centroid(c));
    // The centroid is the mean of the vertices, not the middle of the bounds: z is (0 + 0 + 6) / 3
    // = 2, while the bounds' middle lies at z = 3.
    expectNear(c, TVector3(2, 2, 2));

    C3DVertexList m;
    m.copyFrom(v);
    m.mirror(true, false, true); // about the bounds' middle
    // Mirroring maps x to min + max - x: 0 + 4 - 4 = 0, and z likewise to 0 + 6 - 0 = 6. The y
    // flag is false, so y stays 2.
    expectNear(position(m, 1), TVector3(0, 2, 6));
    expectNear(position(m, 2), TVector3(2, 4, 0));

    m.copyFrom(v);
    m.rotateQuarter(false, false, true); // (x, y) -> (x c - y, x + y c)
    // For a quarter turn c is 0, so (4, 2) becomes (-2, 4). The turn is about the origin, not
    // about the middle of the mesh.
    expectNear(position(m, 1), TVector3(-2, 4, 0));
    m.copyFrom(v);
    m.rotateQuarter(true, false, false); // (y, z) -> (y c - z, y + z c)
    expectNear(position(m, 2), TVector3(2, -6, 4));

    m.copyFrom(v);
    m.centre();
    ASSERT_TRUE(m.centroid(c));
    expectNear(c, TVector3());
    m.scaleBy(2, 1, 0);
    m.translateBy(1, 1, 1);
    // Centring moves vertex 1 from (4, 2, 0) to (2, 0, -2), scaling gives (4, 0, 0), and the shift
    // ends at (5, 1, 1). The order matters, as scaling also works from the origin.
    expectNear(position(m, 1), TVector3(5, 1, 1));

    m.copyFrom(v);
    m.fitSize(1);
    // The size is the largest distance from the origin. Vertex 2 is the farthest, at the square
    // root of 56, so it lands exactly on the radius of 1.
    EXPECT_NEAR(position(m, 2).length(), 1.0, 1e-12);

    C3DVertexList zero;
    zero.addVertex(0, 0, 0);
    zero.fitSize(5); // largest distance 0: unchanged, no division by zero
    expectNear(position(zero, 0), TVector3());
}

} // namespace
} // namespace vemo
