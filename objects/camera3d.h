// The camera through which a 3D scene is seen: an orbit camera (a target, a
// distance back from it and three angles), the projection of camera-space
// points into a viewport of pixels, clipping at the near plane, the object and
// view matrices, and picking the object under a pixel.
//
// Camera space: x right, y up, z along the line of sight (depth grows away
// from the eye). Screen space: viewport pixels, y down. The projection scales
// by the whole viewport diagonal, so the visible cone is much narrower than
// the angle's name suggests; that scale is part of how every scene looks, so
// it stays.
#pragma once

#include "image/rect.h"
#include "objects/math3d.h"
#include "objects/scene3d.h"

#include <vector>

namespace vemo {

class CImage32;

class C3DView {
public:
    TVector3 eye;                       // derived from the values below by updateEye
    double ry = 0.0;                    // yaw
    double rx = -30.0 / 360.0 * (2.0 * kPi); // pitch, -30 degrees; negative looks down
    double rz = 0.0;                    // roll about the viewport centre
    double angle = 90.0;                // view-angle parameter, degrees
    TVector3 target;                    // the point looked at
    double distance = 600.0;            // from the target back to the eye
    C3DScene* scene = nullptr;          // drawn and picked; not owned
    CImage32* axisIcons[3] = {nullptr, nullptr, nullptr}; // X, Y, Z; not owned
    std::vector<TPointD> vanishingPoints; // filled by each render
    std::vector<double> vanishingAngles;  // radians, filled by each render
    bool dimOthers = false;             // objects but the current one drawn lighter
    double nearZ = 2.0;                 // depth of the near plane
    bool culling = false;               // back faces not drawn
    bool shadowing = true;              // ground shadows drawn
    TRect viewport{0, 0, 640, 480};     // pixel rectangle of the projection
    double diagonal = 0.0;              // set by setViewport
    double focal = 1.0;                 // set by setViewport
    double roll = 0.0;                  // rz as taken by setViewport

    C3DView();
    C3DView(const C3DView&) = delete;
    C3DView& operator=(const C3DView&) = delete;

    // Eye and target at the origin, then resetCamera.
    void reset();
    // Yaw 0, pitch -30 degrees, roll 0, angle 90, target the origin,
    // distance 600.
    void resetCamera();
    // eye = target - distance x the line of sight, which is (0, 0, 1) turned
    // by rotateX (rx) and then rotateY (ry).
    void updateEye();
    void setFromCamera(const T3DCamera& camera);
    // The six placement values as a record (what a camera object stores).
    T3DCamera cameraRecord() const;
    // All six values equal the record's exactly.
    bool matchesCamera(const T3DCamera& camera) const;
    void copyCameraFrom(const C3DView& other);
    // The camera plus culling and shadowing; the scene, icons, lists,
    // viewport and dimming stay.
    void copyFrom(const C3DView& other);
    void setScene(C3DScene* s) { scene = s; }

    // Takes the viewport and derives the diagonal scale, the focal factor
    // (the cotangent of half the angle when 0 < angle < 180, else 1) and the
    // roll. Every drawing and picking pass calls it first.
    void setViewport(const TRect& rect);
    // The screen point of a camera-space point. Depth 0 lands on the centre;
    // the near plane is not checked (callers clip first).
    TPointD project(const TVector3& p) const;
    // Clips segment p-q to depths >= nearZ, moving the nearer end along the
    // segment. False when nothing of it is in front of the near plane (or a
    // depth is not a number); both then stay as they were.
    [[nodiscard]] bool clipToNear(TVector3& p, TVector3& q) const;

    // World to camera space (without the roll, which project applies).
    TMatrix4 viewMatrix() const;
    // Object to world space, with the view's yaw for a billboard object.
    TMatrix4 objectMatrix(const C3DObject& object) const;
    // The object's rotation as seen from the camera.
    TMatrix4 objectRotationMatrix(const C3DObject& object) const;

    // The index of the scene object under pixel (x, y) of viewport rect: of
    // the faces under the point, the one with the smallest mean depth (at or
    // beyond the near plane) wins. Cameras, invisible objects and stages are
    // skipped; with no hit the first stage is returned, and -1 when there is
    // none or no scene. hitFace, when given, receives the winning face's
    // index (-1 when no face was hit).
    int pick(const TRect& rect, int x, int y, int* hitFace = nullptr);
};

// The axis (0 x, 1 y, 2 z) along which p and q differ most: 0 when dx exceeds
// both others, else 1 when dx < dy and dy > dz, else 2.
int dominantAxis(const TVector3& p, const TVector3& q);
// The third axis of two different axes; 1 for two equal ones.
int remainingAxis(int a, int b);

} // namespace vemo
