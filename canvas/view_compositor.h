// The display compositor of one canvas view: what the canvas shows inside
// one screen tile, composed at one mipmap level of the document. A tile
// holds the background or the transparent checkerboard, the onion skin of
// the neighbouring animation frames, every visible layer with its blend
// mode, opacity, folders, clipping group, masks and materials, the live
// filter preview (the preview's working copies drawn in place of the
// layers), the transform tool's preview (the captured pixels at their
// transformed place, drawn in the layer's place in the stack), the tint that
// marks the selection, and the colour beyond the canvas edge.
//
// Geometry: a tile at level L (scale s = 2^-L) covers the canvas rectangle
// it is given; canvas point p lands on tile pixel (p - rectangle origin) * s
// and canvas offsets become floor((offset - origin) * s). The layer stack is
// decided as the document's own compositor decides it (CComposition of
// layer_compositor.h) and drawn from the layers' pyramids at the level.
//
// Threads. Up to 16 workers compose different tiles of one view at once,
// each with its own worker slot 0..15 (slot -1 is slot 0's storage, for
// single-threaded calls): the per-slot folder and clip buffers live in the
// layers, and every other write goes to the worker's own temporaries. The
// document, the transform state, the filter preview and the mesh quads are
// only read while tiles are composed. Callers compose under the exclusive
// side of the view's document lock (CDocumentLock of canvas_view.h: the
// scratch buffers in the layers allow one render of a document at a time),
// and prepareTransformPreview runs on the view's thread, under the same
// lock, before the workers start; nothing here takes a lock.
#pragma once

#include "core/rect.h"
#include "image/image32.h"
#include "image/tile_image.h"
#include "transform/tex_quad.h"

#include <vector>

namespace vemo {

class CCanvasView;
class CFilterPreview;
class CMangaDoc;
class CTransformState;

// A point of a mesh grid: canvas position and texture position.
struct TMeshVertex {
    double x = 0.0;
    double y = 0.0;
    double u = 0.0;
    double v = 0.0;
};
// Rows of vertices, one row per mesh row.
using TMeshGrid = std::vector<std::vector<TMeshVertex>>;

class CViewCompositor {
public:
    static constexpr int kTileSize = 128;
    static constexpr uint32_t kOutsideColour = 0xFF707070u;
    static constexpr uint32_t kMaskOverlayColour = 0xFF808080u;
    // Cells per side of a Free Transform quad split bilinearly, halving
    // steps of its perspective split, and Catmull-Rom steps per mesh cell.
    static constexpr int kFreeTransformCells = 10;
    static constexpr int kPerspectiveLevels = 3;
    static constexpr int kMeshSubdivisions = 8;

    // Reaches the document, the transform state and the filter preview
    // through the owning view (not owned) at every call.
    explicit CViewCompositor(CCanvasView* view);
    // Without a view, for off-screen renders: the three are given here (none
    // owned; the state and the preview may be null).
    CViewCompositor(CMangaDoc* document, CTransformState* transformState,
                    CFilterPreview* filterPreview);
    ~CViewCompositor();
    CViewCompositor(const CViewCompositor&) = delete;
    CViewCompositor& operator=(const CViewCompositor&) = delete;

    CCanvasView* view() const { return m_view; }
    CMangaDoc* document() const;
    CTransformState* transformState() const;
    CFilterPreview* filterPreview() const;

    // The resampling kind of the transform preview: 0 nearest, 1 bilinear,
    // 2 bicubic (other values read as the nearest of these). The view may
    // set 0 for one unfiltered pass and restore it.
    int interpolation() const { return m_interpolation; }
    void setInterpolation(int kind) { m_interpolation = kind; }

    // ---- Tiles. The target must have the size of the rectangle at the
    // scale (128 by 128 for a whole tile); level 0 is full resolution,
    // 1..10 the reduced levels, scale 2^-level.

    // The tile as the screen shows it, the colour beyond the canvas aside:
    // background (or transparency for the checkerboard), the view cache's
    // composite when it is complete or else the stack, the colour manager's
    // display conversion, the checkerboard, the selection tint.
    void renderTile(CImage32& target, const TRect& rect, int level, double scale, int slot);
    // renderTile, then fillOutsideDocument.
    void renderTileAt(CImage32& target, const TRect& rect, int level, double scale, int slot);
    // The part of a whole 128 by 128 tile at (rect x, rect y) that lies
    // beyond the canvas's right or bottom edge becomes 0xFF707070.
    void fillOutsideDocument(CImage32& target, const TRect& rect, double scale) const;
    // The onion skin and the layer stack with the previews, over what the
    // target holds.
    void composeTile(CImage32& target, const TRect& rect, int level, double scale, int slot);
    // The onion images of the frames before and after the current one, in
    // the settings' colours at the onion opacity, while animation mode and
    // its onion skin are on.
    void drawOnionSkin(CImage32& target, const TRect& rect, int level, double scale, int slot);
    // Layer i of the document is selected, no folder holding it is
    // selected, and the transform state is active.
    static bool isTransformTarget(const CMangaDoc& document, const CTransformState* state,
                                  int layerIndex);
    // renderTile of canvas tile (column, row) at level 0, scale 1, slot -1.
    void renderDocumentTile(CImage32& target, int column, int row);
    // Every 128-pixel tile of the document into the image (sized to the
    // document when it is not), tiles that come out all 0 left uniform.
    // False when the image cannot be sized; a tile that cannot be allocated
    // is skipped.
    bool renderAllTiles(CImageTile32& image);
    // The document's overlay images at the level, source-over.
    void drawOverlayImages(CImage32& target, const TRect& rect, int level, double scale);

    // ---- Transform preview

    // On the view's thread before a whole-view refresh at the level: the
    // mesh of a Mesh Transform turned into the cells the workers draw.
    void prepareTransformPreview(int level);
    // The Free Transform quad in tile pixels: the state's corners mapped
    // into the tile, texture corners (0, 0), (w, 0), (w, h), (0, h), left
    // and right exchanged when flipped.
    static void buildFreeTransformQuad(TTexQuad& quad, const CTransformState& state, double width,
                                       double height, double scale, const TRect& rect);
    // The mesh grid: meshRows rows of meshColumns vertices at the mesh
    // points, texture positions spread evenly over width by height.
    static void buildMeshGrid(TMeshGrid& grid, const CTransformState& state, double width,
                              double height);
    // The Catmull-Rom surface through the grid, each cell cut into
    // subdivisions by subdivisions quads whose texture positions step
    // linearly across the cell; the list is emptied first. Rows or columns
    // of a single point give no cells.
    static void smoothMeshQuads(const TMeshGrid& grid, int subdivisions,
                                std::vector<TTexQuad>& quads);
    // What prepareTransformPreview left, in canvas coordinates, and the
    // level it was prepared for (-1 before the first).
    const std::vector<TTexQuad>& pixelMeshQuads() const { return m_pixelQuads; }
    const std::vector<TTexQuad>& maskMeshQuads() const { return m_maskQuads; }
    int meshLevel() const { return m_meshLevel; }

private:
    CCanvasView* m_view = nullptr;             // not owned
    CMangaDoc* m_document = nullptr;           // not owned; used without a view
    CTransformState* m_transformState = nullptr; // not owned; used without a view
    CFilterPreview* m_filterPreview = nullptr; // not owned; used without a view
    int m_interpolation = 0;
    std::vector<TTexQuad> m_pixelQuads;
    std::vector<TTexQuad> m_maskQuads;
    int m_meshLevel = -1;
};

} // namespace vemo
