// The snap ruler: one of nine kinds of guide that bends brush strokes onto
// itself, the values that place it, the state of the curve ruler's on-canvas
// panel, and the grid-snap mode of the shape tools. One instance serves the
// application; preview and flattening documents make their own. Copied by
// value, lists included.
//
// TSnapRecord is a named, saved ruler; a document keeps up to 10 of them.
#pragma once

#include "_manga/grid_settings.h"
#include "core/rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vemo {

struct TIntPoint {
    int32_t x = 0;
    int32_t y = 0;
};

class CSnapState {
public:
    enum TKind : int32_t {
        kOff = 0,
        kParallel = 1,
        kXY = 2,
        kFourPoint = 3,
        kRadial = 4,
        kCircle = 5,
        kCurve = 6,
        k3D = 7,
        kGrid = 8,
    };

    int32_t gridSnapMode = 0; // 1: shape, selection and gradation points snap to the grid
    int32_t kind = kOff;
    TIntPoint centre{10, 10}; // radial and circle rulers
    int32_t axis = 0;         // XY and grid snaps: 0 horizontal, 1 vertical
    TPointD fourPoints[4];
    int32_t fourPointCount = 0;
    TIntPoint vanishingPoint;
    double angle = 0.78539816339744830962; // pi / 4
    int32_t perpendicular = 0;
    TIntPoint pivot;
    std::vector<TPointD> curvePoints;
    std::vector<TPointD> curveBackup; // the curve as last committed
    std::vector<TPointD> curvePath;   // as last painted, window pixels
    TRect panelRect;
    bool moveDrag = false;
    bool pointDrag = false;
    int32_t dragPoint = -1;
    TPointD pointer;
    bool pressNearCurve = false;
    bool curveClosed = false;
    bool curveClosedBackup = false;
    bool ellipseDrag = false;
    int32_t settingFinishedAt = 0; // elapsedMs when the curve's setting last ended
    TRect closeButton;
    TRect flipVerticalButton;
    TRect flipHorizontalButton;
    TRect rotateButton;
    bool rotateDrag = false;
    double rotation = 0.0;
    TRect stretchXHandle;
    TRect stretchYHandle;
    TRect stretchHandle;
    bool stretchXDrag = false;
    bool stretchYDrag = false;
    bool stretchDrag = false;
    int32_t perspectiveLayer = -1;
    int32_t perspectiveObject = -1;
    int32_t perspectiveActive = -1;
    int32_t perspectiveVanishing = -1;
    int32_t perspectiveAngle = -1;
    bool settingPoints = false; // the ruler is being set with the pointer

    void setGridSnapMode(int mode) { gridSnapMode = mode; }
    bool isGridSnapOff() const { return gridSnapMode == 0; }
    int32_t snapKind() const { return kind; }
    void setSnapKind(int k) { kind = k; }

    bool isOff() const { return kind == kOff; }
    bool isParallel() const { return kind == kParallel; }
    bool isXY() const { return kind == kXY; }
    bool isFourPoint() const { return kind == kFourPoint; }
    bool isRadial() const { return kind == kRadial; }
    bool isCircle() const { return kind == kCircle; }
    bool isCurve() const { return kind == kCurve; }
    bool is3D() const { return kind == k3D; }
    bool isGrid() const { return kind == kGrid; }
    bool isCircleOrCurve() const { return kind == kCircle || kind == kCurve; }
    // The kinds whose snap engages during the stroke.
    bool isLineKind() const { return kind == kParallel || kind == kXY || kind == k3D || kind == kGrid; }
    // The kinds whose ruler is set with the pointer.
    bool hasSettingPoints() const { return kind != kOff && kind != kXY && kind != kGrid; }
    bool isInteracting() const;

    void resetFourPoint();
    void clearHover();
    void clearPerspectiveSlots();
    // Moves or scales the centre, the curve, its backup and the four points;
    // the pivot and the vanishing point stay.
    void translate(int dx, int dy);
    void scale(double sx, double sy);
    // Upside down / left to right within the curve's bounding box; then the
    // backup takes the curve. Fewer than two points: nothing.
    void flipCurveVertical();
    void flipCurveHorizontal();
    void restoreCurve();
    void endMove();
    void endRotate();
    void endStretch();
    void finishEllipseSetting();
    // 65 points round the ellipse, the first below the centre and the last
    // repeating it; the backup takes them and the curve becomes closed.
    void setEllipse(double cx, double cy, double rx, double ry);
    void setCircle(double cx, double cy, double r) { setEllipse(cx, cy, r, r); }
    // The pointer position as the shape tools take it: whole pixels, and on
    // the grid when the grid shows and grid snapping is on.
    void snapToGridPoint(const TGridSettings& grid, double zoom, int width, int height, int dpi,
                         double x, double y, double& outX, double& outY) const;
};

// The value at the nearest multiple of step (a remainder of exactly half a
// step goes toward zero), rounded to a whole pixel. Worked in thousandths;
// a step below a thousandth rounds to the nearest whole pixel.
double snapToStep(double v, double step);
// The point on the grid of the settings' unit, whose lines run from the
// document's top-left corner (width, height in pixels, dpi its resolution).
// The division of each cell by the subdivisions applies to the pixel unit
// only; with the fourth unit the outputs are left as they are.
void snapToGrid(const TGridSettings& grid, double zoom, int width, int height, int dpi, double x,
                double y, double& outX, double& outY);

struct TSnapRecord {
    enum TType : int32_t { kParallel = 0, kRadial = 1, kCircle = 2, kCurve = 3, kFourPoint = 4 };

    int32_t type = kParallel;
    std::wstring name;
    double angle = 0.0;
    TIntPoint centre;
    std::vector<TPointD> points;
    bool closed = false;
    TPointD fourPoints[4];
    int32_t fourPointCount = 0;

    void translate(int dx, int dy);
    void scale(double sx, double sy);
    // Fills the record from the snap state's kind; kinds without a record
    // (off, XY, 3D, grid) leave the constructed values.
    void storeFrom(const CSnapState& snap);
    // Ends any setting and makes the record the snap state's ruler.
    void applyTo(CSnapState& snap) const;
};

} // namespace vemo
