// The mesh of a 3D object: a vertex list and a face list, and the exact
// geometry of the primitive solids built from their parameters.
//
// Every primitive stands on the ground (y = 0) centred on x = 0. Box, roof and
// stairway faces are wound so that the normal over a face's first three
// vertices, (q - p) x (r - q), points out of the solid (the renderer's
// back-face test relies on it); plane quads face down (-y).
//
// Face indexes are not checked when faces are added: meshes read from
// documents may name vertices that do not exist. Every reader of a face goes
// through faceCorners, which refuses such a face.
#pragma once

#include "objects/math3d.h"

#include <cstdint>
#include <vector>

namespace vemo {

// Limits on the counts that size a primitive's mesh, so that a number read
// from a document cannot ask for an unbounded vertex list: a plane grid holds
// at most (256 + 1)^2 vertices, a stairway at most 8 x 1024.
constexpr int k3DMaxPlaneCells = 256;
constexpr int k3DMaxStairSteps = 1024;

constexpr uint32_t k3DDefaultVertexColor = 0xff808080u;

struct T3DVertex {
    TVector3 position;
    TVector3 normal;
    uint32_t color = 0xff000000u;
    double u = 0.0;
    double v = 0.0;
};

// Per-axis extremes of a vertex list.
struct T3DBounds {
    double minX = 0.0;
    double maxX = 0.0;
    double minY = 0.0;
    double maxY = 0.0;
    double minZ = 0.0;
    double maxZ = 0.0;
};

class C3DVertexList {
public:
    // The axis analysis, 0 = x, 1 = y, 2 = z, -1 = none (see analyseAxes).
    int longestAxis = -1;
    int shortestAxis = -1;
    int flatAxis = -1;

    int count() const { return int(m_vertices.size()); }
    bool isEmpty() const { return m_vertices.empty(); }
    // Frees the storage; axes -1.
    void clear();
    // Empties the list, keeping the storage; axes -1.
    void reset();

    // The vertex at i (owned by the list), or null outside the list.
    const T3DVertex* vertex(int i) const;
    T3DVertex* vertex(int i);

    // Colour 0xff808080, u = v = 0, normal = the position set to length 1.
    void addVertex(double x, double y, double z);
    // Normal = the position set to length 1.
    void addColoredVertex(double x, double y, double z, uint32_t color, double u, double v);
    void addVertexFull(double x, double y, double z, double nx, double ny, double nz, uint32_t color,
                       double u, double v);
    // Zeros, colour 0xff000000.
    void addBlankVertex();
    void addCopy(const T3DVertex& vertex);
    // Copies of other's vertices in order, then analyseAxes.
    void copyFrom(const C3DVertexList& other);

    // The extremes of the positions; false (out untouched) for an empty list.
    [[nodiscard]] bool bounds(T3DBounds& out) const;
    // Longest, shortest and flat axis from the extents a, b, c along x, y, z;
    // ties leave an axis at -1 (a cube has none of the three).
    void analyseAxes();
    // The mean position; false (out untouched) for an empty list.
    [[nodiscard]] bool centroid(TVector3& out) const;

    // Scales every position so that the farthest vertex lies L from the
    // origin; nothing when that distance is 0 or not finite.
    void fitSize(double L);
    void scaleBy(double sx, double sy, double sz);
    void translateBy(double dx, double dy, double dz);
    // Moves the centroid to the origin.
    void centre();
    // For each flagged axis a coordinate v becomes min + max - v.
    void mirror(bool x, bool y, bool z);
    // For each flagged axis, in the order x, y, z, a quarter turn about it.
    void rotateQuarter(bool x, bool y, bool z);

    // ---- Builders: each resets the list first and ends with analyseAxes.

    // Width x, height y, depth z; vertices 0..3 on top, 4..7 on the ground.
    void buildBox(double x, double y, double z, uint32_t color);
    // The same eight corners between the bounds.
    void buildBoxFromBounds(double minX, double maxX, double minY, double maxY, double minZ,
                            double maxZ, uint32_t color);
    // (columns + 1) x (rows + 1) vertices on y = 0 in rows of constant z; the
    // counts are clamped to 1 .. k3DMaxPlaneCells.
    void buildPlaneGrid(double x, double z, int columns, int rows, uint32_t color);
    // Width x, ridge height y, depth z, ridge at fraction m of the depth.
    void buildRoof(double x, double y, double z, double m, uint32_t color);
    // n steps of width x, rise y and depth z, 8 vertices each, climbing
    // towards +z; n is clamped to 0 .. k3DMaxStairSteps.
    void buildStairway(double x, double y, double z, int n, uint32_t color);

private:
    std::vector<T3DVertex> m_vertices;
};

struct T3DFace {
    int count = 0;                // 3 or 4
    int index[4] = {0, 0, 0, 0}; // vertex indexes; the fourth only for quads
    TVector3 normal;
};

class C3DFaceList {
public:
    int count() const { return int(m_faces.size()); }
    bool isEmpty() const { return m_faces.empty(); }
    void clear();
    void reset();

    // The face at i (owned by the list), or null outside the list.
    const T3DFace* face(int i) const;
    T3DFace* face(int i);

    void addTriangle(int a, int b, int c);
    void addQuad(int a, int b, int c, int d);
    void addBlankFace();
    void addCopy(const T3DFace& face);
    void copyFrom(const C3DFaceList& other);

    // Each face's normal = (q - p) x (r - q) over its first three vertices,
    // set to length 1. A face that names a missing vertex gets a zero normal.
    void computeNormals(const C3DVertexList& vertices);
    // Reverses every face: a triangle swaps its first and third index, a quad
    // its second and fourth.
    void flipWinding();
    // Drops every face that is not a triangle or quad of existing vertices;
    // returns how many were dropped.
    int removeInvalidFaces(int vertexCount);

    // ---- Builders: each resets the list first.

    // The six quads of a box: top, the four sides, bottom.
    void buildBoxQuads();
    // The same six quads as twelve triangles.
    void buildBoxTriangles();
    // The quads of buildPlaneGrid with the same (clamped) counts.
    void buildPlaneGrid(int columns, int rows);
    // Back slope, base, front slope (quads), left and right gable (triangles).
    void buildRoof();
    // A riser and a tread quad per step; n clamped as for the vertices.
    void buildStairway(int n);

private:
    std::vector<T3DFace> m_faces;
};

// Whether face names 3 or 4 vertices that all exist in a list of vertexCount.
bool isValidFace(const T3DFace& face, int vertexCount);

// The positions of the face's corners into out; returns the corner count (3
// or 4), or 0 for a face that is not valid against the list.
int faceCorners(const T3DFace& face, const C3DVertexList& vertices, TVector3 (&out)[4]);

constexpr int clampPlaneCells(int n)
{
    return n < 1 ? 1 : (n > k3DMaxPlaneCells ? k3DMaxPlaneCells : n);
}
constexpr int clampStairSteps(int n)
{
    return n < 0 ? 0 : (n > k3DMaxStairSteps ? k3DMaxStairSteps : n);
}

} // namespace vemo
