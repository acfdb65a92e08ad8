/*
 * Keeps the geometry of a running transform and owns the pixel copies captured for it.
 * Translation, angle and scale act about the centre of the source rectangle, and the four corners
 * and the mesh points are computed from them. Once computed, corners and mesh can be moved
 * directly; such moves are not fed back into translation, angle or scale, so computing the points
 * again discards them. The source rectangle must therefore be set before either set is computed.
 * Moving or destroying a target passes on or frees its images, so each image has one owner.
 */
#include "canvas/transform_state.h"

#include "_manga/manga_layer.h"
#include "canvas/view_transform.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vemo {

namespace {

void rotateAbout(TPointD& p, double cx, double cy, double c, double s)
{
    // Both offsets are taken before p is written, since the new y still needs the old x. With c =
    // 0 and s = 1, the point (cx + 1, cy) goes to (cx, cy + 1).
    const double x = p.x - cx, y = p.y - cy;
    p.x = cx + c * x - s * y;
    p.y = cy + s * x + c * y;
}

// Every point turned by a radians about (cx, cy).
template <class Points>
void rotatePoints(Points& points, double cx, double cy, double a)
{
    const double c = std::cos(a), s = std::sin(a);
    for (TPointD& p : points)
        rotateAbout(p, cx, cy, c, s);
}

template <class Points>
void translatePoints(Points& points, double dx, double dy)
{
    for (TPointD& p : points) {
        p.x += dx;
        p.y += dy;
    }
}

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
// The rounding step thus stays even across zero.
double roundedPosition(double v)
{
    return std::floor(v + 0.5);
}

double distance(const TPointD& a, const TPointD& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

template <class P>
void deleteAndNull(P*& p)
{
    delete p;
    p = nullptr;
}

} // namespace

// ---- The target

TTransformTarget::TTransformTarget(TTransformTarget&& other) noexcept
{
    *this = std::move(other);
}

// Releasing first leaves every image pointer here null, so the swaps hand other nulls and its
// destruction cannot free what was taken over. An image pointer added to the type needs a line
// here and one in release().
TTransformTarget& TTransformTarget::operator=(TTransformTarget&& other) noexcept
{
    if (this == &other)
        return *this;
    release();
    layerIndex = other.layerIndex;
    std::swap(saved64, other.saved64);
    std::swap(saved32, other.saved32);
    std::swap(saved8, other.saved8);
    std::swap(saved1, other.saved1);
    std::swap(savedMask, other.savedMask);
    layerCopies.swap(other.layerCopies);
    std::swap(floating64, other.floating64);
    std::swap(floating32, other.floating32);
    std::swap(floating8, other.floating8);
    std::swap(floating1, other.floating1);
    std::swap(floatingMask, other.floatingMask);
    std::swap(mip64, other.mip64);
    std::swap(mip32, other.mip32);
    std::swap(mip8, other.mip8);
    std::swap(mip1, other.mip1);
    std::swap(mipMask, other.mipMask);
    imageCells = std::move(other.imageCells);
    maskCells = std::move(other.maskCells);
    return *this;
}

// Each pointer is null afterwards, so a second call does nothing; the move assignment relies on
// those nulls.
void TTransformTarget::release()
{
    // The pyramids first: their levels are theirs, their bases the floating
    // images deleted next.
    deleteAndNull(mip64);
    deleteAndNull(mip32);
    deleteAndNull(mip8);
    deleteAndNull(mip1);
    deleteAndNull(mipMask);
    deleteAndNull(floating64);
    deleteAndNull(floating32);
    deleteAndNull(floating8);
    deleteAndNull(floating1);
    deleteAndNull(floatingMask);
    deleteAndNull(saved64);
    deleteAndNull(saved32);
    deleteAndNull(saved8);
    deleteAndNull(saved1);
    deleteAndNull(savedMask);
    for (CMangaLayer* copy : layerCopies)
        delete copy;
    layerCopies.clear();
    imageCells = TTileCellRecord();
    maskCells = TTileCellRecord();
}

// ---- The state

CTransformState::CTransformState(CCanvasView* owner)
    : view(owner)
    , meshPoints(size_t(25))
{
}

CTransformState::~CTransformState()
{
    // The owning view is going away: no render can read the targets any
    // more, and its lock may already be gone, so nothing is locked here.
    active.store(false);
    targets.clear();
}

// Compares exactly with the values resetGeometry() sets. Any mode but kModeTransform counts as a
// change, so a free or mesh transform reports one before a point has moved.
bool CTransformState::hasChanges() const
{
    return mode != kModeTransform || m_translationX != 0.0 || m_translationY != 0.0
           || m_angle != 0.0 || m_scaleX != 1.0 || m_scaleY != 1.0 || flipped;
}

void CTransformState::setAngle(double a)
{
    m_angle = CViewTransform::wrapAngle(a);
}

// Whole pixels while neither axis is scaled, or with fixCenter; scaling one axis frees both. A
// translation of 3.4 gives 3 at scale 1 and 3.4 at scale 1.5. The stored translation keeps its
// fraction, so small moves still add up.
double CTransformState::positionX() const
{
    const bool unscaled = m_scaleX == 1.0 && m_scaleY == 1.0;
    return unscaled || fixCenter ? roundedPosition(m_translationX) : m_translationX;
}

double CTransformState::positionY() const
{
    const bool unscaled = m_scaleX == 1.0 && m_scaleY == 1.0;
    return unscaled || fixCenter ? roundedPosition(m_translationY) : m_translationY;
}

TPointD& CTransformState::corner(int i)
{
    return corners[size_t(std::clamp(i, 0, 3))];
}

const TPointD& CTransformState::corner(int i) const
{
    return corners[size_t(std::clamp(i, 0, 3))];
}

// The other end of the same horizontal edge: 0 with 1, 2 with 3. An index out of range counts as
// the nearest corner, as in corner(): -1 gives 1, 4 gives 2.
int CTransformState::horizontalPartner(int i)
{
    if (i < 0)
        return 1;
    if (i > 3)
        return 2;
    static const int partner[4] = {1, 0, 3, 2};
    return partner[i];
}

// The other end of the same vertical edge: 0 with 3, 1 with 2.
int CTransformState::verticalPartner(int i)
{
    if (i < 0)
        return 3;
    if (i > 3)
        return 0;
    static const int partner[4] = {3, 2, 1, 0};
    return partner[i];
}

// Points lie row by row: in a 5 by 5 mesh, column 7 of row 1 is clamped to column 4, index 9. An
// empty mesh still yields an index, so the caller must check that the point exists.
int CTransformState::clampedMeshIndex(int column, int row) const
{
    const int c = std::clamp(column, 0, std::max(meshColumns - 1, 0));
    const int r = std::clamp(row, 0, std::max(meshRows - 1, 0));
    return c + r * meshColumns;
}

TPointD& CTransformState::meshPoint(int column, int row)
{
    const int i = clampedMeshIndex(column, row);
    if (meshColumns <= 0 || meshRows <= 0 || size_t(i) >= meshPoints.size()) {
        // Cleared on each use, so a value written through an earlier reference does not show up in
        // a later read.
        m_noPoint = TPointD();
        return m_noPoint;
    }
    return meshPoints[size_t(i)];
}

const TPointD& CTransformState::meshPoint(int column, int row) const
{
    return const_cast<CTransformState*>(this)->meshPoint(column, row);
}

// Order is top left, top right, bottom right, bottom left before any turn or mirroring. Scale is
// applied along the source's own axes, then the turn, then the move. A source at (10, 20) of 100
// by 50 with scaleX 2 has its centre at x = 60 and corner 0 at (-40, 20). The translation is used
// unrounded, unlike in outline().
void CTransformState::cornersFor(std::array<TPointD, 4>& out) const
{
    const double hw = sourceRect.width * 0.5, hh = sourceRect.height * 0.5;
    const double cx = sourceRect.x + hw + m_translationX;
    const double cy = sourceRect.y + hh + m_translationY;
    const double c = std::cos(m_angle), s = std::sin(m_angle);
    const double u[4] = {-hw, hw, hw, -hw};
    const double v[4] = {-hh, -hh, hh, hh};
    for (size_t i = 0; i < 4; ++i) {
        const double su = m_scaleX * u[i], sv = m_scaleY * v[i];
        out[i] = TPointD(cx + c * su - s * sv, cy + s * su + c * sv);
    }
}

void CTransformState::computeCorners()
{
    cornersFor(corners);
}

void CTransformState::computeMesh()
{
    computeCorners();
    const int cols = meshColumns, rows = meshRows;
    if (cols <= 0 || rows <= 0)
        return;
    auto lerp = [](const TPointD& a, const TPointD& b, double t) {
        return TPointD(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
    };
    // The bottom row runs from corner 3 to corner 2, because the corners go round the rectangle.
    meshPoint(0, 0) = corners[0];
    meshPoint(cols - 1, 0) = corners[1];
    meshPoint(0, rows - 1) = corners[3];
    meshPoint(cols - 1, rows - 1) = corners[2];
    for (int i = 1; i <= cols - 2; ++i) {
        const double t = double(i) / double(cols - 1);
        meshPoint(i, 0) = lerp(corners[0], corners[1], t);
        meshPoint(i, rows - 1) = lerp(corners[3], corners[2], t);
    }
    if (rows <= 2)
        return;
    for (int j = 1; j <= rows - 2; ++j) {
        const double t = double(j) / double(rows - 1);
        meshPoint(0, j) = lerp(corners[0], corners[3], t);
        meshPoint(cols - 1, j) = lerp(corners[1], corners[2], t);
    }
    // The inner points are interpolated between the side columns, which must be filled by now.
    // With 5 columns they lie at 0.25, 0.5 and 0.75 of the way.
    for (int j = 1; j <= rows - 2; ++j) {
        const TPointD left = meshPoint(0, j), right = meshPoint(cols - 1, j);
        for (int i = 1; i <= cols - 2; ++i)
            meshPoint(i, j) = lerp(left, right, double(i) / double(cols - 1));
    }
}

void CTransformState::setMeshSize(unsigned columns, unsigned rows)
{
    columns = std::min(columns, kMaxMeshSide);
    rows = std::min(rows, kMaxMeshSide);
    meshColumns = int(columns);
    meshRows = int(rows);
    // Must come before computeMesh(), whose writes to points not yet there would be lost. It may
    // also move the storage, so references from meshPoint() do not outlast it.
    meshPoints.resize(size_t(columns) * size_t(rows));
    mode = kModeMesh;
    computeMesh();
}

// Even indices are corners and odd ones edge midpoints, so the point opposite i is (i + 4) % 8.
// The corners array is not read: corners moved by hand do not show here.
void CTransformState::outline(std::vector<TPointD>& out) const
{
    const double w = sourceRect.width, h = sourceRect.height;
    const double cx = positionX() + sourceRect.x + w * 0.5;
    const double cy = positionY() + sourceRect.y + h * 0.5;
    const double hw = w * m_scaleX * 0.5, hh = h * m_scaleY * 0.5;
    out = {TPointD(cx - hw, cy - hh), TPointD(cx, cy - hh), TPointD(cx + hw, cy - hh),
           TPointD(cx + hw, cy),      TPointD(cx + hw, cy + hh), TPointD(cx, cy + hh),
           TPointD(cx - hw, cy + hh), TPointD(cx - hw, cy)};
    rotatePoints(out, cx, cy, m_angle);
}

// The mean of the two diagonals of the current corners over the source's diagonal cut to an
// integer. An untouched 100 by 50 source gives 111.80 / 111, about 1.007, so the result must not
// be tested for being exactly 1.
double CTransformState::currentScale() const
{
    const double w = sourceRect.width, h = sourceRect.height;
    const double d0 = std::trunc(std::sqrt(w * w + h * h));
    const double mean = (distance(corners[0], corners[2]) + distance(corners[1], corners[3])) * 0.5;
    if (mean == 0.0 || d0 == 0.0)
        return 1.0;
    return mean / d0;
}

void CTransformState::rotateCorners(double cx, double cy, double a)
{
    rotatePoints(corners, cx, cy, a);
}

void CTransformState::translateMesh(double dx, double dy)
{
    translatePoints(meshPoints, dx, dy);
}

void CTransformState::rotateMesh(double cx, double cy, double a)
{
    rotatePoints(meshPoints, cx, cy, a);
}

void CTransformState::translateAll(double dx, double dy)
{
    translatePoints(corners, dx, dy);
    translateMesh(dx, dy);
}

void CTransformState::cornersCentroid(double& x, double& y) const
{
    x = (corners[0].x + corners[1].x + corners[2].x + corners[3].x) / 4.0;
    y = (corners[0].y + corners[1].y + corners[2].y + corners[3].y) / 4.0;
}

// The plain mean of the points, so crowded parts of the mesh pull it towards them; (0, 0) for an
// empty mesh.
void CTransformState::meshCentroid(double& x, double& y) const
{
    x = 0.0;
    y = 0.0;
    if (meshPoints.empty())
        return;
    for (const TPointD& p : meshPoints) {
        x += p.x;
        y += p.y;
    }
    x /= double(meshPoints.size());
    y /= double(meshPoints.size());
}

void CTransformState::cornerPolygon(std::vector<TPointD>& out) const
{
    out.assign(corners.begin(), corners.end());
}

int CTransformState::targetLayerIndex(int i) const
{
    return i >= 0 && i < targetCount() ? targets[size_t(i)].layerIndex : -1;
}

// The result is a position in targets, as target() takes it, not a layer index.
int CTransformState::findTarget(int layerIndex) const
{
    for (size_t i = 0; i < targets.size(); ++i)
        if (targets[i].layerIndex == layerIndex)
            return int(i);
    return -1;
}

// The pointer holds only until the targets are released or replaced.
const TTransformTarget* CTransformState::target(int i) const
{
    return i >= 0 && i < targetCount() ? &targets[size_t(i)] : nullptr;
}

// capture() calls this before it sets the source rectangle, so corners and mesh keep their old
// values here, and the begin methods set their mode and compute the points only after the capture.
// A capture that fails later has already reset the geometry.
void CTransformState::resetGeometry(bool cut)
{
    m_translationX = 0.0;
    m_translationY = 0.0;
    m_angle = 0.0;
    m_scaleX = 1.0;
    m_scaleY = 1.0;
    mode = kModeTransform;
    flipped = false;
    symmetricX = false;
    symmetricY = false;
    meshSymmetricX = false;
    meshSymmetricY = false;
    moveBaseX = 0.0;
    moveBaseY = 0.0;
    cutSource = cut;
}

} // namespace vemo
