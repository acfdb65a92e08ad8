/*
 * Builds, measures and reshapes meshes held as two separate lists that meet only through vertex
 * indexes. A vertex builder and the face builder of the same solid form a pair: the order in which
 * one adds corners is the order the other's indexes count on, and both clamp their counts alike.
 * The transforms change positions only, so stored normals and the axis results stay as last
 * computed until they are worked out again. Normals come last, since computeNormals reads the
 * finished vertices.
 */
#include "objects/mesh3d.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vemo {

namespace {

// The double cos(pi / 2). The quarter turns multiply by it rather than by an
// exact 0, so a turned coordinate keeps a trace of its old value.
constexpr double kCosQuarter = 6.123233995736766e-17;

TVector3 unitOf(double x, double y, double z)
{
    TVector3 n(x, y, z);
    n.setLength(1.0);
    return n;
}

} // namespace

// ---- C3DVertexList

void C3DVertexList::clear()
{
    // Swapping with an empty temporary gives it the old buffer, which is freed at the end of the
    // statement. A plain clear would keep the capacity, as reset does.
    std::vector<T3DVertex>().swap(m_vertices);
    longestAxis = shortestAxis = flatAxis = -1;
}

void C3DVertexList::reset()
{
    m_vertices.clear();
    longestAxis = shortestAxis = flatAxis = -1;
}

const T3DVertex* C3DVertexList::vertex(int i) const
{
    // The pointer leads straight into the vector. Adding vertices can move the storage, so look
    // the vertex up again after the list has grown.
    return i >= 0 && i < count() ? &m_vertices[size_t(i)] : nullptr;
}

T3DVertex* C3DVertexList::vertex(int i)
{
    return i >= 0 && i < count() ? &m_vertices[size_t(i)] : nullptr;
}

void C3DVertexList::addVertex(double x, double y, double z)
{
    addColoredVertex(x, y, z, k3DDefaultVertexColor, 0.0, 0.0);
}

void C3DVertexList::addColoredVertex(double x, double y, double z, uint32_t color, double u,
                                     double v)
{
    // The direction from the origin to the vertex serves as its normal, so the result depends on
    // where the mesh stands when the vertex is added.
    const TVector3 n = unitOf(x, y, z);
    addVertexFull(x, y, z, n.x, n.y, n.z, color, u, v);
}

void C3DVertexList::addVertexFull(double x, double y, double z, double nx, double ny, double nz,
                                  uint32_t color, double u, double v)
{
    T3DVertex vx;
    vx.position.set(x, y, z);
    vx.normal.set(nx, ny, nz);
    vx.color = color;
    vx.u = u;
    vx.v = v;
    m_vertices.push_back(vx);
}

void C3DVertexList::addBlankVertex()
{
    m_vertices.push_back(T3DVertex());
}

void C3DVertexList::addCopy(const T3DVertex& vertex)
{
    m_vertices.push_back(vertex);
}

void C3DVertexList::copyFrom(const C3DVertexList& other)
{
    // vector::assign must not be given iterators into the same vector, hence the guard. A self
    // copy still refreshes the axes.
    if (&other != this)
        m_vertices.assign(other.m_vertices.begin(), other.m_vertices.end());
    analyseAxes();
}

bool C3DVertexList::bounds(T3DBounds& out) const
{
    if (m_vertices.empty())
        return false;
    // The extremes start from a real vertex, not from zeros. A mesh spanning x = 5 to 7 would
    // otherwise report a minX of 0.
    const TVector3& p0 = m_vertices.front().position;
    T3DBounds b{p0.x, p0.x, p0.y, p0.y, p0.z, p0.z};
    for (const T3DVertex& v : m_vertices) {
        const TVector3& p = v.position;
        b.minX = std::min(b.minX, p.x);
        b.maxX = std::max(b.maxX, p.x);
        b.minY = std::min(b.minY, p.y);
        b.maxY = std::max(b.maxY, p.y);
        b.minZ = std::min(b.minZ, p.z);
        b.maxZ = std::max(b.maxZ, p.z);
    }
    out = b;
    return true;
}

void C3DVertexList::analyseAxes()
{
    // Cleared before the early return, so an empty list does not keep the axes of earlier
    // contents.
    longestAxis = shortestAxis = flatAxis = -1;
    T3DBounds b;
    if (!bounds(b))
        return;
    const double a = std::fabs(b.maxX - b.minX);
    const double bb = std::fabs(b.maxY - b.minY);
    const double c = std::fabs(b.maxZ - b.minZ);
    // The comparisons are strict, so each axis must win outright. Extents 4, 2, 1 give longest 0
    // and shortest 2; extents 4, 4, 1 have no longest axis, but shortest is still 2.
    if (a > bb && a > c)
        longestAxis = 0;
    else if (a < bb && bb > c)
        longestAxis = 1;
    else if (a < c && bb < c)
        longestAxis = 2;
    if (a < c && a < bb)
        shortestAxis = 0;
    else if (bb < c && a > bb)
        shortestAxis = 1;
    else if (bb > c && a > c)
        shortestAxis = 2;
    // These tests are independent and a later one overwrites an earlier one. A plane on y = 0
    // gives 1, while a single vertex, flat along all three axes, ends at 2.
    if (a == 0.0)
        flatAxis = 0;
    if (bb == 0.0)
        flatAxis = 1;
    if (c == 0.0)
        flatAxis = 2;
}

bool C3DVertexList::centroid(TVector3& out) const
{
    if (m_vertices.empty())
        return false;
    TVector3 sum;
    for (const T3DVertex& v : m_vertices)
        sum.add(v.position);
    sum.scale(1.0 / double(m_vertices.size()));
    out = sum;
    return true;
}

void C3DVertexList::fitSize(double L)
{
    double d = 0.0;
    for (const T3DVertex& v : m_vertices)
        d = std::max(d, v.position.length());
    if (d == 0.0 || !std::isfinite(d))
        return;
    // One factor for all three axes keeps the proportions. With the farthest vertex at distance 4
    // and L = 2, k is 0.5. The scaling is about the origin, so call centre first to fit a mesh
    // around its own middle.
    const double k = L / d;
    for (T3DVertex& v : m_vertices)
        v.position.scale(k);
}

void C3DVertexList::scaleBy(double sx, double sy, double sz)
{
    for (T3DVertex& v : m_vertices)
        v.position.set(v.position.x * sx, v.position.y * sy, v.position.z * sz);
}

void C3DVertexList::translateBy(double dx, double dy, double dz)
{
    const TVector3 d(dx, dy, dz);
    for (T3DVertex& v : m_vertices)
        v.position.add(d);
}

void C3DVertexList::centre()
{
    TVector3 c;
    if (!centroid(c))
        return;
    // The centroid is the mean of the vertices, not the middle of the bounds, so a side with more
    // vertices pulls it closer.
    for (T3DVertex& v : m_vertices)
        v.position.subtract(c);
}

void C3DVertexList::mirror(bool x, bool y, bool z)
{
    T3DBounds b;
    if (!bounds(b))
        return;
    // Reflecting about the middle of the bounds keeps the mesh in place: with x from 2 to 6 the
    // sum is 8, so 2 becomes 6 and 3 becomes 5. Mirroring one or three axes also reverses the
    // winding of the faces that use these vertices; C3DFaceList::flipWinding turns it back.
    const double sx = b.minX + b.maxX;
    const double sy = b.minY + b.maxY;
    const double sz = b.minZ + b.maxZ;
    for (T3DVertex& v : m_vertices) {
        TVector3& p = v.position;
        if (x)
            p.x = sx - p.x;
        if (y)
            p.y = sy - p.y;
        if (z)
            p.z = sz - p.z;
    }
}

void C3DVertexList::rotateQuarter(bool x, bool y, bool z)
{
    const double c = kCosQuarter;
    for (T3DVertex& v : m_vertices) {
        TVector3& p = v.position;
        // Each turn works on the result of the one before, so the order matters. With x and z
        // flagged, (0, 1, 0) goes to about (0, 0, 1) and stays there; turning about z first would
        // end at about (-1, 0, 0).
        if (x) {
            // Both new values need both old ones, so they are worked out before either is stored.
            // This turn carries +y to +z; the y turn carries +x to +z, and the z turn +x to +y.
            const double ny = p.y * c - p.z;
            const double nz = p.y + p.z * c;
            p.y = ny;
            p.z = nz;
        }
        if (y) {
            const double nx = p.x * c - p.z;
            const double nz = p.x + p.z * c;
            p.x = nx;
            p.z = nz;
        }
        if (z) {
            const double nx = p.x * c - p.y;
            const double ny = p.x + p.y * c;
            p.x = nx;
            p.y = ny;
        }
    }
}

void C3DVertexList::buildBox(double x, double y, double z, uint32_t color)
{
    const double hx = x / 2.0;
    const double hz = z / 2.0;
    // Only x and z are halved, as the box stands on the ground: sizes 2, 3, 4 give x from -1 to 1,
    // y from 0 to 3 and z from -2 to 2.
    buildBoxFromBounds(-hx, hx, 0.0, y, -hz, hz, color);
}

void C3DVertexList::buildBoxFromBounds(double minX, double maxX, double minY, double maxY,
                                       double minZ, double maxZ, uint32_t color)
{
    reset();
    m_vertices.reserve(8);
    // Corner i + 4 lies directly below corner i. buildBoxQuads relies on this order, so a change
    // here must be made there too.
    addColoredVertex(minX, maxY, maxZ, color, 0.0, 0.0);
    addColoredVertex(maxX, maxY, maxZ, color, 0.0, 0.0);
    addColoredVertex(maxX, maxY, minZ, color, 0.0, 0.0);
    addColoredVertex(minX, maxY, minZ, color, 0.0, 0.0);
    addColoredVertex(minX, minY, maxZ, color, 0.0, 0.0);
    addColoredVertex(maxX, minY, maxZ, color, 0.0, 0.0);
    addColoredVertex(maxX, minY, minZ, color, 0.0, 0.0);
    addColoredVertex(minX, minY, minZ, color, 0.0, 0.0);
    analyseAxes();
}

void C3DVertexList::buildPlaneGrid(double x, double z, int columns, int rows, uint32_t color)
{
    reset();
    // Clamping to at least 1 also keeps the divisions below from dividing by zero.
    columns = clampPlaneCells(columns);
    rows = clampPlaneCells(rows);
    m_vertices.reserve(size_t(columns + 1) * size_t(rows + 1));
    const double cellX = x / columns;
    const double cellZ = z / rows;
    // Vertex (i, j) lands at index i * (columns + 1) + j, the formula the face grid uses. A grid
    // of 3 columns and 2 rows has 4 x 3 = 12 vertices.
    for (int i = 0; i <= rows; ++i)
        for (int j = 0; j <= columns; ++j)
            addColoredVertex(-x / 2.0 + cellX * j, 0.0, -z / 2.0 + cellZ * i, color, 0.0, 0.0);
    analyseAxes();
}

void C3DVertexList::buildRoof(double x, double y, double z, double m, uint32_t color)
{
    reset();
    const double hx = x / 2.0;
    const double hz = z / 2.0;
    // The fraction m is measured from the +z edge: for z = 4, m = 0 puts the ridge at 2, m = 0.25
    // at 1 and m = 0.5 in the middle at 0.
    const double r = z * (0.5 - m);
    m_vertices.reserve(6);
    // Vertices go in pairs, left then right: 0 and 1 on the ridge, 2 and 3 at the -z edge, 4 and 5
    // at the +z edge.
    addColoredVertex(-hx, y, r, color, 0.0, 0.0);
    addColoredVertex(hx, y, r, color, 0.0, 0.0);
    addColoredVertex(-hx, 0.0, -hz, color, 0.0, 0.0);
    addColoredVertex(hx, 0.0, -hz, color, 0.0, 0.0);
    addColoredVertex(-hx, 0.0, hz, color, 0.0, 0.0);
    addColoredVertex(hx, 0.0, hz, color, 0.0, 0.0);
    analyseAxes();
}

void C3DVertexList::buildStairway(double x, double y, double z, int n, uint32_t color)
{
    reset();
    n = clampStairSteps(n);
    const double hx = x / 2.0;
    m_vertices.reserve(size_t(n) * 8);
    for (int k = 1; k <= n; ++k) {
        // y and z are the size of one step, not of the whole stairway. With y = 2 and z = 3, step
        // 2 rises from 2 to 4 and runs from z = 3 to 6. The first riser stands at z = 0, so the
        // depth is not centred.
        const double top = y * k;
        const double bottom = y * (k - 1);
        const double front = z * (k - 1);
        const double back = z * k;
        addColoredVertex(-hx, top, front, color, 0.0, 0.0);
        addColoredVertex(hx, top, front, color, 0.0, 0.0);
        addColoredVertex(hx, bottom, front, color, 0.0, 0.0);
        addColoredVertex(-hx, bottom, front, color, 0.0, 0.0);
        addColoredVertex(-hx, top, back, color, 0.0, 0.0);
        addColoredVertex(hx, top, back, color, 0.0, 0.0);
        // The front edge of the tread repeats the top edge of the riser, so each quad has four
        // vertices of its own and the indexes advance by 8 per step.
        addColoredVertex(hx, top, front, color, 0.0, 0.0);
        addColoredVertex(-hx, top, front, color, 0.0, 0.0);
    }
    analyseAxes();
}

// ---- C3DFaceList

void C3DFaceList::clear()
{
    std::vector<T3DFace>().swap(m_faces);
}

void C3DFaceList::reset()
{
    m_faces.clear();
}

const T3DFace* C3DFaceList::face(int i) const
{
    return i >= 0 && i < count() ? &m_faces[size_t(i)] : nullptr;
}

T3DFace* C3DFaceList::face(int i)
{
    return i >= 0 && i < count() ? &m_faces[size_t(i)] : nullptr;
}

void C3DFaceList::addTriangle(int a, int b, int c)
{
    T3DFace f;
    f.count = 3;
    f.index[0] = a;
    f.index[1] = b;
    f.index[2] = c;
    m_faces.push_back(f);
}

void C3DFaceList::addQuad(int a, int b, int c, int d)
{
    T3DFace f;
    f.count = 4;
    f.index[0] = a;
    f.index[1] = b;
    f.index[2] = c;
    f.index[3] = d;
    m_faces.push_back(f);
}

void C3DFaceList::addBlankFace()
{
    // Its count is 0, so isValidFace refuses it until a count and indexes have been filled in.
    m_faces.push_back(T3DFace());
}

void C3DFaceList::addCopy(const T3DFace& face)
{
    m_faces.push_back(face);
}

void C3DFaceList::copyFrom(const C3DFaceList& other)
{
    if (&other != this)
        m_faces.assign(other.m_faces.begin(), other.m_faces.end());
}

void C3DFaceList::computeNormals(const C3DVertexList& vertices)
{
    for (T3DFace& f : m_faces) {
        TVector3 c[4];
        // This check must come before the corners are used: for a refused face c holds no
        // positions from the mesh.
        if (faceCorners(f, vertices, c) == 0) {
            f.normal.clear();
            continue;
        }
        // Only three corners enter the normal, so a quad gets the normal of its first triangle
        // even if its fourth corner is off that plane.
        f.normal.setTriangleNormal(c[0], c[1], c[2]);
        f.normal.setLength(1.0);
    }
}

void C3DFaceList::flipWinding()
{
    for (T3DFace& f : m_faces) {
        // Triangle 0, 1, 2 becomes 2, 1, 0 and quad 0, 1, 2, 3 becomes 0, 3, 2, 1. Stored normals
        // are not negated; computeNormals brings them into line.
        if (f.count == 3)
            std::swap(f.index[0], f.index[2]);
        else if (f.count == 4)
            std::swap(f.index[1], f.index[3]);
    }
}

int C3DFaceList::removeInvalidFaces(int vertexCount)
{
    const size_t before = m_faces.size();
    size_t kept = 0;
    for (size_t i = 0; i < before; ++i)
        if (isValidFace(m_faces[i], vertexCount))
            m_faces[kept++] = m_faces[i];
    m_faces.resize(kept);
    return int(before - kept);
}

void C3DFaceList::buildBoxQuads()
{
    reset();
    addQuad(0, 1, 2, 3);
    addQuad(1, 5, 6, 2);
    addQuad(3, 2, 6, 7);
    addQuad(3, 7, 4, 0);
    addQuad(1, 0, 4, 5);
    addQuad(4, 7, 6, 5);
}

void C3DFaceList::buildBoxTriangles()
{
    // The quads go into a list of their own because reset empties this one. Each is cut along the
    // diagonal from its first to its third corner, and both halves keep its winding.
    C3DFaceList quads;
    quads.buildBoxQuads();
    reset();
    for (const T3DFace& q : quads.m_faces) {
        addTriangle(q.index[0], q.index[1], q.index[2]);
        addTriangle(q.index[2], q.index[3], q.index[0]);
    }
}

void C3DFaceList::buildPlaneGrid(int columns, int rows)
{
    reset();
    columns = clampPlaneCells(columns);
    rows = clampPlaneCells(rows);
    m_faces.reserve(size_t(columns) * size_t(rows));
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            // a is the cell's corner with the lowest index, and the next row starts columns + 1
            // later. For 3 columns, cell i = 1, j = 2 gives a = 6 and the quad 6, 7, 11, 10.
            const int a = i * (columns + 1) + j;
            addQuad(a, a + 1, a + columns + 2, a + columns + 1);
        }
}

void C3DFaceList::buildRoof()
{
    reset();
    addQuad(0, 1, 3, 2);
    addQuad(2, 3, 5, 4);
    addQuad(1, 0, 4, 5);
    addTriangle(0, 2, 4);
    addTriangle(1, 5, 3);
}

void C3DFaceList::buildStairway(int n)
{
    reset();
    n = clampStairSteps(n);
    m_faces.reserve(size_t(n) * 2);
    for (int k = 1; k <= n; ++k) {
        // Step k owns vertices a to a + 7, riser first: step 3 has a = 16, riser 16 to 19 and
        // tread 20 to 23. The clamp above must match the vertex builder's, or these indexes would
        // run past its list.
        const int a = 8 * (k - 1);
        addQuad(a, a + 1, a + 2, a + 3);
        addQuad(a + 4, a + 5, a + 6, a + 7);
    }
}

// ---- Free functions

bool isValidFace(const T3DFace& face, int vertexCount)
{
    // Checking the count first also keeps the loop within the four entries of index.
    if (face.count != 3 && face.count != 4)
        return false;
    for (int k = 0; k < face.count; ++k)
        if (face.index[k] < 0 || face.index[k] >= vertexCount)
            return false;
    return true;
}

int faceCorners(const T3DFace& face, const C3DVertexList& vertices, TVector3 (&out)[4])
{
    if (!isValidFace(face, vertices.count()))
        return 0;
    // The check above guarantees that vertex() does not return null here. For a triangle out[3] is
    // left as it was, and for a refused face all of out is.
    for (int k = 0; k < face.count; ++k)
        out[k] = vertices.vertex(face.index[k])->position;
    return face.count;
}

} // namespace vemo
