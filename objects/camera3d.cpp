/*
 * Holds an orbit camera, projects camera-space points to viewport pixels and finds the face under
 * a pixel. The eye is derived from target, distance, pitch and yaw, so code that changes those
 * fields directly must call updateEye before building a view matrix. Projection relies on the
 * scale, focal factor and roll left by the last setViewport. Picking chains the two: it sets the
 * viewport, takes corners through the object and view matrices, projects them and keeps the
 * nearest face hit.
 */
#include "objects/camera3d.h"

#include <cmath>

namespace vemo {

namespace {

// Starting depth of the pick: farther than anything a scene holds.
constexpr double kFarDepth = 999999999.9;

} // namespace

// The diagonal is still 0 after construction, so until setViewport runs project puts every finite
// point at the viewport centre.
C3DView::C3DView()
{
    reset();
}

void C3DView::reset()
{
    eye.clear();
    target.clear();
    resetCamera();
}

void C3DView::resetCamera()
{
    ry = 0.0;
    rx = degToRad(-30.0);
    rz = 0.0;
    angle = 90.0;
    target.clear();
    distance = 600.0;
    updateEye();
}

void C3DView::updateEye()
{
    TVector3 sight(0.0, 0.0, 1.0);
    // Pitch comes first, while the sight line still lies in the plane x = 0; yaw then swings the
    // tilted line round. With the reset values the eye lands at about (0, 300, -519.6).
    sight.rotateX(rx);
    sight.rotateY(ry);
    eye = target - sight * distance;
}

void C3DView::setFromCamera(const T3DCamera& camera)
{
    target = camera.target;
    distance = camera.distance;
    rx = camera.rx;
    ry = camera.ry;
    rz = camera.rz;
    angle = camera.angle;
    updateEye();
}

T3DCamera C3DView::cameraRecord() const
{
    T3DCamera c;
    c.target = target;
    c.distance = distance;
    c.rx = rx;
    c.ry = ry;
    c.rz = rz;
    c.angle = angle;
    return c;
}

// The comparison has no tolerance, so values that went through arithmetic may no longer match. The
// eye is left out because it follows from the others.
bool C3DView::matchesCamera(const T3DCamera& camera) const
{
    return target == camera.target && distance == camera.distance && rx == camera.rx
           && ry == camera.ry && rz == camera.rz && angle == camera.angle;
}

void C3DView::copyCameraFrom(const C3DView& other)
{
    eye = other.eye;
    ry = other.ry;
    rx = other.rx;
    rz = other.rz;
    angle = other.angle;
    target = other.target;
    distance = other.distance;
    // Recomputes the eye just copied, so it agrees with the copied values even if the other view's
    // eye was stale. Viewport, focal and roll are not copied.
    updateEye();
}

void C3DView::copyFrom(const C3DView& other)
{
    copyCameraFrom(other);
    culling = other.culling;
    shadowing = other.shadowing;
}

void C3DView::setViewport(const TRect& rect)
{
    viewport = rect;
    const double w = rect.width / 10.0;
    const double h = rect.height / 10.0;
    const double sum = w * w + h * h;
    // A 640 by 480 viewport gives sqrt(64 * 64 + 48 * 48) * 10 = 800.
    diagonal = sum > 0.0 ? std::sqrt(sum) * 10.0 : 0.0;
    focal = 1.0;
    // Angle 90 gives focal 1 and angle 60 gives about 1.73; the range check keeps out 0, where the
    // cotangent has no finite value.
    if (angle > 0.0 && angle < 180.0)
        focal = std::tan(kPi / 2.0 - degToRad(angle) / 2.0);
    roll = rz;
}

TPointD C3DView::project(const TVector3& p) const
{
    double X = 0.0;
    double Y = 0.0;
    // With focal 1, diagonal 800, no roll and a 640 by 480 viewport at the origin, (10, 5, 100)
    // becomes (0.1, 0.05) and lands on pixel (400, 200). A negative depth would mirror the point
    // through the centre.
    if (focal != 0.0 && p.z != 0.0) {
        const double k = focal / p.z;
        X = k * p.x;
        Y = k * p.y;
    }
    if (roll != 0.0) {
        const double c = std::cos(roll);
        const double s = std::sin(roll);
        const double rX = X * c - Y * s;
        const double rY = X * s + Y * c;
        X = rX;
        Y = rY;
    }
    return TPointD(viewport.x + viewport.width * 0.5 + X * diagonal,
                   viewport.y + viewport.height * 0.5 - Y * diagonal);
}

bool C3DView::clipToNear(TVector3& p, TVector3& q) const
{
    // NaN fails every comparison below and would otherwise reach the interpolation.
    if (std::isnan(p.z) || std::isnan(q.z))
        return false;
    if (p.z < nearZ && q.z < nearZ)
        return false;
    if (p.z >= nearZ && q.z >= nearZ)
        return true;
    // Exactly one end lies in front of the plane, so the depths differ.
    TVector3& a = p.z < q.z ? p : q;
    const TVector3& b = &a == &p ? q : p;
    // For depths 1 and 5 with nearZ 2 the factor is 0.25, so the nearer end moves a quarter of the
    // way.
    a = a + (b - a) * ((nearZ - a.z) / (b.z - a.z));
    // Set exactly, since rounding could leave the depth slightly below nearZ.
    a.z = nearZ;
    return true;
}

TMatrix4 C3DView::viewMatrix() const
{
    TMatrix4 move, yaw, pitch;
    move.setTranslation(-eye.x, -eye.y, -eye.z);
    yaw.setRotationY(-ry);
    pitch.setRotationX(-rx);
    // The left factor applies first: shift the eye to the origin, undo yaw, then undo pitch, the
    // reverse of the turns in updateEye.
    return move * (yaw * pitch);
}

TMatrix4 C3DView::objectMatrix(const C3DObject& object) const
{
    return object.worldTransform(object.position, object.billboard ? ry : object.ry);
}

TMatrix4 C3DView::objectRotationMatrix(const C3DObject& object) const
{
    TMatrix4 turn, yaw, pitch;
    // The zero position leaves translation out, so the result carries directions only.
    turn.setObjectTransform(TVector3(), object.rx, object.ry, object.rz);
    yaw.setRotationY(-ry);
    pitch.setRotationX(-rx);
    return turn * yaw * pitch;
}

int C3DView::pick(const TRect& rect, int x, int y, int* hitFace)
{
    if (hitFace)
        *hitFace = -1;
    if (!scene)
        return -1;
    setViewport(rect);
    const TMatrix4 V = viewMatrix();
    const double px = x;
    const double py = y;
    double best = kFarDepth;
    int result = -1;
    for (int i = 0; i < scene->count(); ++i) {
        const C3DObject* object = scene->object(i);
        if (object->kind == k3DObjectCamera || !object->visible || object->isStage()
            || object->faces.isEmpty())
            continue;
        const TMatrix4 M = objectMatrix(*object) * V;
        for (int f = 0; f < object->faces.count(); ++f) {
            TVector3 corner[4];
            const int n = faceCorners(*object->faces.face(f), object->vertices, corner);
            if (n == 0)
                continue;
            TPointD s[4];
            double depth = 0.0;
            for (int k = 0; k < n; ++k) {
                M.transformPoint(corner[k], corner[k]);
                depth += corner[k].z;
                s[k] = project(corner[k]);
            }
            depth /= n;
            // Written as a negation so that a NaN depth is rejected too. The strict comparison
            // lets the earlier face win a tie.
            if (!(depth < best && depth >= nearZ))
                continue;
            // The pointer is inside when it lies on the same side of every
            // edge; a point on an edge gives a zero and hits nothing.
            int negative = 0;
            int positive = 0;
            for (int k = 0; k < n; ++k) {
                const TPointD& a = s[k];
                const TPointD& b = s[(k + 1) % n];
                // Cross product of the edge with the pointer's offset. For the square (0,0),
                // (10,0), (10,10), (0,10) the point (5,5) gives 50 on every edge, while (15,5)
                // gives mixed signs.
                const double cz = (a.x - px) * (b.y - a.y) - (a.y - py) * (b.x - a.x);
                negative += cz < 0.0 ? 1 : 0;
                positive += cz > 0.0 ? 1 : 0;
            }
            // Either winding counts as a hit, so back faces are picked whatever culling says.
            if (negative == n || positive == n) {
                result = i;
                best = depth;
                if (hitFace)
                    *hitFace = f;
            }
        }
    }
    // A stage returned here leaves hitFace at -1, which tells it from a real hit.
    return result != -1 ? result : scene->firstStageIndex();
}

int dominantAxis(const TVector3& p, const TVector3& q)
{
    const double dx = std::fabs(p.x - q.x);
    const double dy = std::fabs(p.y - q.y);
    const double dz = std::fabs(p.z - q.z);
    if (dx > dy && dx > dz)
        return 0;
    if (dx < dy && dy > dz)
        return 1;
    return 2;
}

int remainingAxis(int a, int b)
{
    if (a == b || a < 0 || a > 2 || b < 0 || b > 2)
        return 1;
    // The axes sum to 3, so 0 and 2 leave 1.
    return 3 - a - b;
}

} // namespace vemo
