// The wireframe drawing of C3DView: lines only, no depth buffer, objects
// painted far to near so that nearer edges lie on top.
#include "objects/camera3d.h"

#include "blend/blend_param.h"
#include "blend/pixel_blend32.h"
#include "core/numeric.h"
#include "draw/polygon_fill.h"
#include "image/image32.h"
#include "image/region_blend.h"
#include "objects/picture_lines.h"
#include "transform/plane_geometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vemo {

namespace {

// Far enough to stand for "at infinity" in every scene.
constexpr double kFarAway = 999999999.9;

constexpr uint32_t kHorizonColor = 0xff000000u;
constexpr int kHorizonOpacity = 96;
constexpr uint32_t kShadowColor = 0xff000000u;
constexpr uint32_t kWhite = 0xffffffffu;
constexpr int kDimLineOpacity = 196;
constexpr int kDimShadowOpacity = 128;
constexpr int kTenthLineOpacity = 32;
constexpr uint32_t kAxisIconKey = 0xff0000ffu;

TVector3 lerp(const TVector3& a, const TVector3& b, double t)
{
    return a + (b - a) * t;
}

// The two directions differ by less than tol, either way along the line:
// angles that wrap round at +-pi count as equal.
bool sameDirection(double a, double b, double tol)
{
    // fmod folds the difference into one turn and the next step takes the shorter way round:
    // 179.98 and -179.98 degrees differ by 359.96, which becomes 0.04 and passes a tolerance of
    // 0.1. Exactly opposite directions stay pi apart and do not match, so addVanishingPair tests
    // the second edge both ways.
    double d = std::fmod(std::fabs(a - b), 2.0 * kPi);
    if (d > kPi)
        d = 2.0 * kPi - d;
    return d < tol;
}

// One pair of opposite quad edges, p0-p1 and q0-q1 (q1 - q0 running back
// along the quad): parallel on screen gives an angle, else the crossing of
// the two lines a vanishing point.
void addVanishingPair(C3DView& view, const TPointD& p0, const TPointD& p1, const TPointD& q0,
                      const TPointD& q1)
{
    const double tol = degToRad(0.1);
    const double a = safeAtan2(p1.y - p0.y, p1.x - p0.x);
    const double b = safeAtan2(q0.y - q1.y, q0.x - q1.x);
    const double bReverse = safeAtan2(q1.y - q0.y, q1.x - q0.x);
    if (sameDirection(a, b, tol) || sameDirection(a, bReverse, tol)) {
        view.vanishingAngles.push_back(a);
        return;
    }
    // Nearly parallel edges can still cross at a coordinate that overflows, so a hit is kept only
    // when both coordinates are finite.
    TPointD hit;
    if (TSegment::fromPoints(p0, p1).lineIntersectionPoint(TSegment::fromPoints(q1, q0), hit)
        && std::isfinite(hit.x) && std::isfinite(hit.y))
        view.vanishingPoints.push_back(hit);
}

} // namespace

// A kind other than thin or thick draws nothing.
void drawLineByKind(CImage32& image, const TPointD& a, const TPointD& b, uint32_t colour,
                    int lineKind)
{
    if (lineKind == k3DLineThin)
        drawPictureLine(image, a.x, a.y, b.x, b.y, colour, 255);
    else if (lineKind == k3DLineThick)
        drawPictureLine2px(image, a.x, a.y, b.x, b.y, colour, 255);
}

// Draws the horizon, then each object with its shadow, and rebuilds the vanishing lists on the
// way. It changes the view's own state (viewport, lists and, briefly, roll), so one view must not
// render on two threads at once.
void C3DView::render(CImage32& image, CImage32* shadowImage, const TRect& rect)
{
    if (!scene)
        return;
    setViewport(rect);
    // drawObject only appends to these lists, so without clearing them here the entries of earlier
    // renders would pile up.
    vanishingPoints.clear();
    vanishingAngles.clear();
    const TMatrix4 V = viewMatrix();

    // The horizon: where the far ground meets the sky, levelled first and
    // then turned by the roll about the viewport centre.
    {
        const TVector3 far = V.transformed(TVector3(kFarAway, 0.0, kFarAway));
        // roll is zero only around this one projection and must be back before any object is
        // drawn; the tilt is applied by hand to the end points below.
        const double keepRoll = roll;
        roll = 0.0;
        const double hy = project(far).y;
        roll = keepRoll;
        const double H = image.height;
        // A horizon more than about two image heights away is skipped, and so is a NaN height,
        // since it fails both comparisons.
        if (hy >= -2.0 * H && hy < 2.0 * H) {
            const int cx = rect.x + rect.width / 2, cy = rect.y + rect.height / 2;
            // The end points (-u, dy) and (u, dy), relative to the centre, are turned by t.
            // Without roll, an 800 by 600 viewport at the origin with hy = 250 gives dy = -50 and
            // a line from (-1200, 250) to (2000, 250), well past both sides.
            const double dy = hy - cy, t = -roll;
            const double c = std::cos(t), s = std::sin(t);
            const double u = 2.0 * rect.width;
            drawPictureLine2px(image, cx - u * c - dy * s, cy - u * s + dy * c,
                               cx + u * c - dy * s, cy + u * s + dy * c, kHorizonColor,
                               kHorizonOpacity);
        }
    }

    // Far to near; the stage always first, equal depths in scene order.
    struct TEntry {
        int index;
        double key;
    };
    std::vector<TEntry> order;
    order.reserve(size_t(scene->count()));
    for (int i = 0; i < scene->count(); ++i) {
        const C3DObject* o = scene->object(i);
        // Empty slots never enter the order, which is why the drawing loop can dereference its
        // objects unchecked.
        if (!o)
            continue;
        double key = kFarAway;
        if (!o->isStage()) {
            const TVector3 p = (objectMatrix(*o) * V).transformed(o->position);
            key = p.z;
        }
        order.push_back({i, key});
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const TEntry& a, const TEntry& b) { return a.key > b.key; });

    const int current = scene->current();
    for (const TEntry& e : order) {
        const C3DObject* o = scene->object(e.index);
        const bool isCurrent = e.index == current;
        drawObject(image, rect, *o, isCurrent);
        if (isCurrent && o->kind == k3DObjectMesh) {
            // A selected mesh is outlined by its bounds box, which gives the
            // axis icons and vanishing data in its place.
            C3DObject box;
            box.color = o->color | 0xff000000u;
            const T3DBounds& b = o->meshBounds;
            // The mesh scale is multiplied into the bounds because the box receives only position,
            // rotation and billboard: bounds of -2 to 3 at scale 2 become -4 to 6.
            box.setBoxFromBounds(b.minX * o->meshScale[0], b.maxX * o->meshScale[0],
                                 b.minY * o->meshScale[1], b.maxY * o->meshScale[1],
                                 b.minZ * o->meshScale[2], b.maxZ * o->meshScale[2]);
            box.position = o->position;
            box.rx = o->rx;
            box.ry = o->ry;
            box.rz = o->rz;
            box.billboard = o->billboard;
            drawObject(image, rect, box, true);
        }
        if (shadowing)
            drawShadowIfShown(shadowImage, rect, *o, isCurrent);
    }
}

void C3DView::drawObject(CImage32& image, const TRect& rect, const C3DObject& object,
                         bool isCurrent)
{
    if (!scene || !object.visible || object.kind == k3DObjectCamera)
        return;
    setViewport(rect);
    // Corners go from object space straight to view space; clipping, edge lengths and projection
    // below all work on these view-space points.
    const TMatrix4 M = objectMatrix(object) * viewMatrix();
    // The axis edges X, Y and Z: the icons go at their middles.
    TVector3 axis[3][2];
    const bool mesh = object.kind == k3DObjectMesh;
    const int lineKind = mesh ? k3DLineThin : k3DLineThick;
    uint32_t colour = object.color;
    // White is laid over the colour at opacity 196 of 255, so the objects that are not current
    // fade and the current one stands out.
    if (!isCurrent && dimOthers)
        pixelBlend32Normal(colour, kWhite, kDimLineOpacity);

    for (int f = 0; f < object.faces.count(); ++f) {
        TVector3 local[4];
        const int n = faceCorners(*object.faces.face(f), object.vertices, local);
        if (n == 0)
            continue;
        TVector3 P[4];
        for (int k = 0; k < n; ++k)
            M.transformPoint(local[k], P[k]);
        const bool quad = n == 4;

        // The axis edges are recorded before the culling test, so a face that is then skipped as
        // turned away still supplies its icons.
        if (isCurrent && quad) {
            auto record = [&](int which, const TVector3& a, const TVector3& b) {
                axis[which][0] = a;
                axis[which][1] = b;
            };
            switch (object.kind) {
            case k3DObjectPlane:
                record(0, P[0], P[1]);
                record(2, P[1], P[2]);
                break;
            case k3DObjectBox:
                // Face 0 holds the X and Z edges and face 1 the Y edge, so this relies on the
                // order in which the box's faces are built.
                if (f == 0) {
                    record(0, P[0], P[1]);
                    record(2, P[1], P[2]);
                } else if (f == 1) {
                    record(1, P[0], P[1]);
                }
                break;
            case k3DObjectRoof:
            case k3DObjectStairway:
                // No Y edge is recorded for these kinds; axis[1] stays zero and the loop at the
                // end leaves its icon out.
                if (f == 1) {
                    record(0, P[0], P[1]);
                    record(2, P[1], P[2]);
                }
                break;
            default:
                break;
            }
        }

        if (culling
            && (object.kind == k3DObjectBox || object.kind == k3DObjectRoof || mesh)) {
            // Screen y runs down, so a face turned away from the eye winds
            // the other way round.
            const TPointD s[3] = {project(P[0]), project(P[1]), project(P[2])};
            // Each corner votes with the sign of its turn. (0,0), (10,0), (10,10) gives a cross of
            // 100 three times, so the sum is 3 and the face is kept; the reverse order gives -3
            // and is skipped. A face seen edge-on sums to 0 and is still drawn.
            int sum = 0;
            for (int i = 0; i < 3; ++i) {
                const TPointD& a = s[i];
                const TPointD& b = s[(i + 1) % 3];
                const TPointD& c = s[(i + 2) % 3];
                const double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
                sum += cross > 0.0 ? 1 : (cross < 0.0 ? -1 : 0);
            }
            if (sum < 0)
                continue;
        }

        for (int k = 0; k < n; ++k)
            drawLine3D(image, P[k], P[(k + 1) % n], colour, lineKind);

        // Triangles and mesh faces end with their outline: they get no grid and add no vanishing
        // data.
        if (!quad || mesh)
            continue;

        // Lengths are taken in view space, so perspective cannot swap the long and short sides.
        // With l01 = 2, l12 = 5, divShort = 4 and divLong = 10, a is 4 and b is 10.
        const double l01 = P[0].distanceTo(P[1]);
        const double l12 = P[1].distanceTo(P[2]);
        int a = l12 > l01 ? object.divShort : object.divLong;
        int b = l12 > l01 ? object.divLong : object.divShort;
        // Without this case, rounding in two nearly equal lengths would decide which count goes to
        // which side.
        if (std::fabs(l01 - l12) < 0.1) {
            // A square face: one count, by the axis the face is normal to.
            const C3DVertexList& v = object.vertices;
            const int a1 = dominantAxis(local[0], local[1]);
            const int a2 = dominantAxis(local[1], local[2]);
            const int m = remainingAxis(a1, a2);
            // A 1 by 5 by 5 box has its 5 by 5 face normal to the shortest axis and takes divLong;
            // the 1 by 1 end of a 5 by 1 by 1 box is normal to the longest and takes divShort.
            const bool useLong = v.flatAxis == -1 && m != v.longestAxis && m == v.shortestAxis;
            a = b = useLong ? object.divLong : object.divShort;
        }
        // a counts the parts along edge 0-1, so its lines run parallel to edge 1-2; b does the
        // same for the other direction.
        if (a > 1)
            drawGridLines(image, P[0], P[1], P[3], P[2], colour, a);
        if (b > 1)
            drawGridLines(image, P[1], P[2], P[0], P[3], colour, b);

        // Each quad that passed culling adds its own entries, so parallel faces of one box can add
        // the same direction repeatedly.
        if (isCurrent) {
            const TPointD S[4] = {project(P[0]), project(P[1]), project(P[2]), project(P[3])};
            addVanishingPair(*this, S[0], S[1], S[3], S[2]);
            addVanishingPair(*this, S[1], S[2], S[0], S[3]);
        }
    }

    for (int i = 0; i < 3; ++i)
        if (!axis[i][0].isZero())
            drawAxisIcon(image, axis[i][0], axis[i][1], i);
}

void C3DView::drawShadowIfShown(CImage32* shadowImage, const TRect& rect,
                                const C3DObject& object, bool isCurrent)
{
    // The stage casts no shadow. These checks are made only here, so a direct call of drawShadow
    // bypasses them.
    if (!shadowImage || !scene || !object.visible || object.kind == k3DObjectCamera
        || object.isStage())
        return;
    drawShadow(*shadowImage, rect, object, isCurrent);
}

void C3DView::drawShadow(CImage32& shadowImage, const TRect& rect, const C3DObject& object,
                         bool isCurrent)
{
    setViewport(rect);
    TMatrix4 ground;
    ground.setGroundProjection();
    // The ground projection sits between object and view: corners are placed in the scene,
    // flattened onto the ground, and only then seen by the camera.
    const TMatrix4 M = objectMatrix(object) * ground * viewMatrix();
    uint32_t colour = kShadowColor;
    if (!isCurrent && dimOthers)
        pixelBlend32Normal(colour, kWhite, kDimShadowOpacity);
    for (int f = 0; f < object.faces.count(); ++f) {
        TVector3 corners[4];
        const int n = faceCorners(*object.faces.face(f), object.vertices, corners);
        if (n == 0)
            continue;
        for (int k = 0; k < n; ++k)
            M.transformPoint(corners[k], corners[k]);
        // Faces are not culled; they share one colour at full opacity, so overlapping ones merge
        // into a single flat shape.
        fillFace(shadowImage, corners, n, colour);
    }
}

void C3DView::fillFace(CImage32& image, const TVector3* corners, int n, uint32_t colour) const
{
    if (!corners || n < 3)
        return;
    TPointList points;
    points.reserve(size_t(n));
    for (int k = 0; k < n; ++k) {
        // One corner nearer than nearZ drops the whole face, where drawLine3D would clip. The
        // negated test also rejects a NaN depth.
        if (!(corners[k].z >= nearZ))
            return;
        points.push_back(project(corners[k]));
    }
    const TPolygonFill fill;
    (void)fillPolygonImage32(&fill, image, points, colour, 255);
}

void C3DView::drawLine3D(CImage32& image, const TVector3& a, const TVector3& b, uint32_t colour,
                         int lineKind) const
{
    // clipToNear moves the end points, so it works on copies; a line with nothing left after
    // clipping is not projected.
    TVector3 p = a, q = b;
    if (!clipToNear(p, q))
        return;
    drawLineByKind(image, project(p), project(q), colour, lineKind);
}

void C3DView::drawGridLines(CImage32& image, const TVector3& a, const TVector3& b,
                            const TVector3& c, const TVector3& d, uint32_t colour, int n) const
{
    n = clampGridDivisions(n);
    uint32_t tenth = colour;
    pixelBlend32Normal(tenth, 0xff000000u, kTenthLineOpacity);
    // The ends 0 and n are the face's own edges and are left to the outline. n = 20 gives 19
    // lines, of which only the tenth takes the darker colour.
    for (int i = 1; i < n; ++i) {
        const double t = double(i) / n;
        drawLine3D(image, lerp(a, b, t), lerp(c, d, t), i % 10 == 0 ? tenth : colour, k3DLineThin);
    }
}

void C3DView::drawAxisIcon(CImage32& image, const TVector3& a, const TVector3& b, int axis) const
{
    if (axis < 0 || axis > 2 || !axisIcons[axis])
        return;
    // The middle is taken before projection, so the icon marks the true middle of the edge in
    // space, which perspective shifts from the middle of the drawn line.
    const TVector3 mid = (a + b) * 0.5;
    if (!(mid.z > nearZ))
        return;
    const TPointD s = project(mid);
    if (!std::isfinite(s.x) || !std::isfinite(s.y))
        return;
    // The projected middle becomes the icon's top left corner, and icon pixels of the key colour
    // leave the picture as it is.
    const CImage32& icon = *axisIcons[axis];
    TBlendParam32 p;
    p.op = kBlendSkipKey;
    p.keyColor = kAxisIconKey;
    p.opacity = 255;
    (void)blendImage32ToImage32(p, image, saturateTrunc(s.x), saturateTrunc(s.y), icon, 0, 0,
                                icon.width, icon.height, nullptr);
}

} // namespace vemo
