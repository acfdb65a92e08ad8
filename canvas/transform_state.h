// The transform tool's record of one canvas view: the geometry the user
// edits (the captured rectangle moved, rotated, scaled and flipped, four
// free corners, a mesh of control points), the options of the transform
// panels, and the captured pixels of every layer being transformed, one
// TTransformTarget per layer.
//
// Modes: 0 Transform (rectangle, handles 0..7 of outline), 1 Free Transform
// (four corners, optionally in perspective), 2 Mesh Transform (a grid of
// meshColumns by meshRows points, row after row, whose base is the corners).
//
// Capture, restore and release (transform_capture.cpp) work on the view's
// document. A begin captures the layers, resets the geometry and sets
// active; restore puts the saved pixels back exactly as they were; end
// (releaseTargets) frees everything captured. The options fixCenter,
// meshLocked, perspective and the mesh size outlive a transform.
//
// Threads. The pen thread (the GUI thread, or the canvas worker while it
// processes pen events) edits the record; the GUI thread's repaint reads it
// through the compositor, whose workers only read. So:
//   - the corners are computed on the thread that edits the geometry
//     (computeCorners, or cornersFor into a local copy); never in a worker;
//   - capture, restore and release hold the view's document lock
//     exclusively while they build, write back or free what a render reads,
//     and release clears active before it waits for renders in flight;
//   - active is atomic and is set only once everything it guards is in
//     place, so a render that sees it set finds complete targets.
// Geometry setters take no lock: a repaint may draw a frame from a
// half-updated drag, never from freed memory.
#pragma once

#include "core/rect.h"
#include "image/image1.h"
#include "image/image16.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"
#include "image/mipmap.h"
#include "image/tile_image.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace vemo {

class CCanvasView;
class CMangaDoc;
class CMangaLayer;

// Which tiles of a grid existed, and the fill values of the absent ones,
// over the cells a rectangle touches: what a restore needs besides the
// pixels to give the grid back its exact tile structure.
struct TTileCellRecord {
    TRect cells;                 // first column, first row, columns, rows; null: nothing recorded
    std::vector<uint8_t> present;
    std::vector<uint64_t> fills; // fill value of each cell (of absent ones what counts)

    bool isEmpty() const { return cells.width <= 0 || cells.height <= 0; }
};

// The captured pixels of one layer. Every pointer is owned by the target
// and freed by release (the transform state's releaseTargets); null means
// that depth, or the mask, was not captured. The saved images hold the
// layer's pixels inside the source rectangle, the floating ones the part
// that moves (outside the selection removed); both have the source
// rectangle's size with pixel (0, 0) at its top-left. A pyramid's base is
// its floating image (not owned by the pyramid); the 1-bit pyramid has
// 8-bit levels.
struct TTransformTarget {
    int layerIndex = -1;
    CImageTile64* saved64 = nullptr;
    CImageTile32* saved32 = nullptr; // for a folder: sized, left empty
    CImageTile8* saved8 = nullptr;
    CImageTile1* saved1 = nullptr;
    CImageTile16* savedMask = nullptr;
    // A folder: full copies of every layer of its range (the folder
    // included), taken before anything was cut; each keeps the id and kind
    // of the layer it copies.
    std::vector<CMangaLayer*> layerCopies;
    CImageTile64* floating64 = nullptr;
    CImageTile32* floating32 = nullptr; // a folder: the folder rendered alone
    CImageTile8* floating8 = nullptr;
    CImageTile1* floating1 = nullptr;
    CImageTile16* floatingMask = nullptr;
    CMipmap64* mip64 = nullptr;
    CMipmap32* mip32 = nullptr;
    CMipmap8* mip8 = nullptr;
    CMipmap1* mip1 = nullptr;
    CMipmap16* mipMask = nullptr;
    // The tile structure of the layer's grid and of its mask under the
    // source rectangle at capture.
    TTileCellRecord imageCells;
    TTileCellRecord maskCells;

    TTransformTarget() = default;
    ~TTransformTarget() { release(); }
    TTransformTarget(const TTransformTarget&) = delete;
    TTransformTarget& operator=(const TTransformTarget&) = delete;
    TTransformTarget(TTransformTarget&& other) noexcept;
    TTransformTarget& operator=(TTransformTarget&& other) noexcept;

    // Frees every image, pyramid and layer copy; the pointers become null.
    void release();
};

// The part of one layer inside a captured folder that travels with it, from
// the layer's copy taken at the capture: its pixels and mask (as the copy's
// edit targets say) inside the source rectangle, only the selected part
// while the document's selection holds something, with their reduced
// copies; t.layerIndex becomes index. False for a folder or pen copy and
// when memory runs out.
bool captureFolderMember(CMangaDoc& doc, int index, const CMangaLayer& copy, const TRect& source,
                         TTransformTarget& t);

class CTransformState {
public:
    static constexpr int kModeTransform = 0;
    static constexpr int kModeFree = 1;
    static constexpr int kModeMesh = 2;
    // Mesh sizes beyond this per side are cut to it.
    static constexpr unsigned kMaxMeshSide = 1024;

    // The owning view (not owned; may be null: such a state has no document
    // and captures nothing). Idle, mode 0, fix-centre and perspective on, a
    // 5 by 5 mesh of zero points.
    explicit CTransformState(CCanvasView* view);
    // Frees the targets without taking the view's lock (the view is going
    // away with its renders).
    ~CTransformState();
    CTransformState(const CTransformState&) = delete;
    CTransformState& operator=(const CTransformState&) = delete;

    // ---- The record. Fields read by the controller, the compositor and the
    // apply command; the translation, angle and scales go through their
    // accessors.

    CCanvasView* view = nullptr; // not owned
    std::atomic<bool> active{false};
    bool moving = false;    // begun by beginFlagged (move tool, arrow keys)
    bool cutSource = false; // the last capture erased the captured pixels
    int mode = kModeTransform;
    bool fixCenter = true;  // "Fix Center" (true) or "Fix Diagonal"
    bool meshLocked = false;
    TRect sourceRect;       // document pixels
    bool flipped = false;   // mirrored left to right inside the rectangle or quad
    bool symmetricX = false;
    bool symmetricY = false;
    std::vector<TPointD> pressOutline; // outline at the press of a drag
    double moveBaseX = 0.0;
    double moveBaseY = 0.0;
    bool perspective = true;
    // The filter the commit samples with: 0 nearest, 1 bilinear, 2 bicubic
    // (the transform strip's choice).
    int sampling = 1;
    // 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
    std::array<TPointD, 4> corners{};
    std::vector<TPointD> meshPoints; // point (c, r) at c + r * meshColumns
    int meshColumns = 5;
    int meshRows = 5;
    bool meshSymmetricX = false;
    bool meshSymmetricY = false;
    std::vector<TTransformTarget> targets; // in layer order

    // ---- Queries and plain accessors

    bool isActive() const { return active.load(std::memory_order_acquire); }
    bool isIdle() const { return !isActive(); }
    bool isMoving() const { return moving; }
    bool isPlainTransform() const { return mode == kModeTransform; }
    bool isFreeTransform() const { return mode == kModeFree; }
    bool isMeshTransform() const { return mode == kModeMesh; }
    // Not mode 0, or a translation, angle, scale other than exactly 1, or the
    // flip.
    bool hasChanges() const;

    double translationX() const { return m_translationX; }
    double translationY() const { return m_translationY; }
    double angle() const { return m_angle; }
    double scaleX() const { return m_scaleX; }
    double scaleY() const { return m_scaleY; }
    void setTranslationX(double v) { m_translationX = v; }
    void setTranslationY(double v) { m_translationY = v; }
    void setScaleX(double v) { m_scaleX = v; }
    void setScaleY(double v) { m_scaleY = v; }
    // Wrapped into [0, 2 pi] as the view rotation is (2 pi stays 2 pi).
    void setAngle(double a);
    // The translation rounded to a whole pixel (floor of v + 0.5) when both
    // scales are exactly 1 or fixCenter is set; else unchanged.
    double positionX() const;
    double positionY() const;

    bool isFlipped() const { return flipped; }
    void setFlipped(bool on) { flipped = on; }
    bool anchorFlag() const { return fixCenter; }
    void setAnchorFlag(bool on) { fixCenter = on; }
    bool isSymmetricX() const { return symmetricX; }
    bool isSymmetricY() const { return symmetricY; }
    void setSymmetricX(bool on) { symmetricX = on; }
    void setSymmetricY(bool on) { symmetricY = on; }
    bool isMeshSymmetricX() const { return meshSymmetricX; }
    bool isMeshSymmetricY() const { return meshSymmetricY; }
    void setMeshSymmetricX(bool on) { meshSymmetricX = on; }
    void setMeshSymmetricY(bool on) { meshSymmetricY = on; }

    // ---- Corners and mesh

    // Corner i, i clamped into 0..3; the controller moves it in place.
    TPointD& corner(int i);
    const TPointD& corner(int i) const;
    // 0<->1, 2<->3; below 0 gives 1, above 3 gives 2.
    static int horizontalPartner(int i);
    // 0<->3, 1<->2; below 0 gives 3, 4 and above give 0.
    static int verticalPartner(int i);
    // The mesh point with both indices clamped into the grid. On an empty
    // mesh a scratch point that nothing reads.
    TPointD& meshPoint(int column, int row);
    const TPointD& meshPoint(int column, int row) const;

    // The corners of the source rectangle under translation, angle and
    // scales (the unrounded translation; the flip does not enter).
    void computeCorners();
    // The same into out, the state untouched: what a reader that must not
    // write the shared corners uses.
    void cornersFor(std::array<TPointD, 4>& out) const;
    // computeCorners, then a regular grid over the transformed rectangle;
    // earlier mesh edits are lost.
    void computeMesh();
    // Stores the size (each side cut to kMaxMeshSide), grows the mesh with
    // zero points or cuts it, sets mode 2 and computes the mesh.
    void setMeshSize(unsigned columns, unsigned rows);
    // The eight handle points of the plain Transform: top-left, top-middle,
    // top-right, middle-right, bottom-right, bottom-middle, bottom-left,
    // middle-left of the scaled rectangle about the rounded position,
    // rotated by the angle.
    void outline(std::vector<TPointD>& out) const;
    // Transformed diagonal (mean of both corner diagonals) over the source
    // diagonal truncated to an integer; 1 when either is 0.
    double currentScale() const;
    double unitScale() const { return 1.0; }
    void rotateCorners(double cx, double cy, double a);
    void translateMesh(double dx, double dy);
    void rotateMesh(double cx, double cy, double a);
    // The corners and every mesh point.
    void translateAll(double dx, double dy);
    void cornersCentroid(double& x, double& y) const;
    // (0, 0) for an empty mesh.
    void meshCentroid(double& x, double& y) const;
    void cornerPolygon(std::vector<TPointD>& out) const;

    // ---- Targets

    int targetCount() const { return int(targets.size()); }
    // -1 outside 0 .. targetCount - 1.
    int targetLayerIndex(int i) const;
    // The position of the first target of that layer, -1 when none.
    int findTarget(int layerIndex) const;
    // Null outside the list; the state keeps ownership.
    const TTransformTarget* target(int i) const;

    // ---- Capture, restore and release (transform_capture.cpp)

    // The document transformed: the view's (null without a view).
    CMangaDoc* document() const;
    // Resets the geometry and captures every selected raster, folder and pen
    // layer (contents of a selected folder only through the folder) inside
    // the selection's bounds, or the selected layers' content without a
    // selection. With cut the captured pixels are erased from the layers.
    // Nothing is changed, and false returned, when memory for the copies
    // cannot be had or there is no document.
    bool capture(bool cut);
    // capture(true) and active; mode stays 0.
    bool beginTransform();
    // capture(true), mode 1, the corners computed, active.
    bool beginFreeTransform();
    // capture(true), mode 2, the mesh computed at the current size, active.
    bool beginMeshTransform();
    // capture(cut), active and moving.
    bool beginFlagged(bool cut);
    // Every captured layer gets its pixels, and its grid its tile structure,
    // back exactly as before the capture. The captured data stays.
    void restore();
    void end() { releaseTargets(); }
    // Clears active, waits for renders in flight, frees every target, and
    // clears moving.
    void releaseTargets();
    void cancel()
    {
        restore();
        releaseTargets();
    }

private:
    double m_translationX = 0.0;
    double m_translationY = 0.0;
    double m_angle = 0.0;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
    TPointD m_noPoint; // meshPoint's answer on an empty mesh

    void resetGeometry(bool cut);
    int clampedMeshIndex(int column, int row) const;
};

} // namespace vemo
