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

#include "core/rect.h"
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

    // ---- Wireframe drawing (view3d_render.cpp). The images are the
    // caller's; every pass takes the viewport first. A pass writes the view's
    // viewport, scale and vanishing lists, so one view draws on one thread.

    // The scene as a perspective guide into image over rect: a faint
    // horizon, then every visible object far to near as lines with its face
    // grids, the current object's vanishing data into vanishingPoints and
    // vanishingAngles, and, when shadowing is set, the ground shadows in
    // black into shadowImage (null: no shadows). The caller fills
    // shadowImage with the key 0xffff0000 first and blends it on afterwards.
    // Nothing without a scene.
    void render(CImage32& image, CImage32* shadowImage, const TRect& rect);
    // One object's edges, grids, axis edges and (current) vanishing data;
    // nothing for an invisible object or a camera.
    void drawObject(CImage32& image, const TRect& rect, const C3DObject& object, bool isCurrent);
    // drawShadow, except without an image or scene, and for invisible
    // objects, cameras and the stage.
    void drawShadowIfShown(CImage32* shadowImage, const TRect& rect, const C3DObject& object,
                           bool isCurrent);
    // The object's faces flattened onto the ground, filled black (lighter
    // for the others while dimOthers is set).
    void drawShadow(CImage32& shadowImage, const TRect& rect, const C3DObject& object,
                    bool isCurrent);
    // Fills n camera-space corners as a polygon; nothing when any lies
    // nearer than nearZ.
    void fillFace(CImage32& image, const TVector3* corners, int n, uint32_t colour) const;
    // The segment clipped to the near plane and projected; kind 1 one
    // pixel, kind 2 two pixels wide, others nothing.
    void drawLine3D(CImage32& image, const TVector3& a, const TVector3& b, uint32_t colour,
                    int lineKind) const;
    // The n - 1 inner lines from A + (B - A) i / n to C + (D - C) i / n,
    // every tenth darker; n is bounded by k3DMaxGridDivisions.
    void drawGridLines(CImage32& image, const TVector3& a, const TVector3& b, const TVector3& c,
                       const TVector3& d, uint32_t colour, int n) const;
    // The icon of the axis (0 X, 1 Y, 2 Z) at the projected middle of the
    // edge, blue 0xff0000ff keyed out; nothing without the icon or behind
    // the near plane.
    void drawAxisIcon(CImage32& image, const TVector3& a, const TVector3& b, int axis) const;
};

// Line kinds of the wireframe.
constexpr int k3DLineThin = 1;  // one pixel
constexpr int k3DLineThick = 2; // two pixels

// A wireframe line from a to b at full opacity by kind (see drawLine3D).
void drawLineByKind(CImage32& image, const TPointD& a, const TPointD& b, uint32_t colour,
                    int lineKind);

// The axis (0 x, 1 y, 2 z) along which p and q differ most: 0 when dx exceeds
// both others, else 1 when dx < dy and dy > dz, else 2.
int dominantAxis(const TVector3& p, const TVector3& q);
// The third axis of two different axes; 1 for two equal ones.
int remainingAxis(int a, int b);

} // namespace vemo
