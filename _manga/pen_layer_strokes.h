// The strokes of a pen layer. A pen layer keeps its picture as a list of
// strokes; its 32-bit grid is only a rendering of them. Every stroke keeps
// its pen samples, a full copy of the brush it was painted with, the dab
// colours in force, the dabs the stroke engine placed along it and the
// 128-pixel cells those dabs cover. Strokes are edited as objects (selected,
// moved, stretched, scaled, rotated, transformed); every edit re-collects the
// dabs of the changed strokes and queues the cells they touch, and the queued
// cells are re-rendered in time slices, in parallel batches, so that editing
// a pen layer never blocks the interface for long.
//
// Every layer embeds one list (only pen layers fill it). The list owns its
// strokes, its private stroke engine, the engine's work grids and its render
// grid; the grids a render copies into belong to the caller. Everything runs
// on the thread that edits the document, except the cell jobs of a render
// batch, which write only their own cell's tiles.
//
// Coordinates are the layer's pixels.
#pragma once

#include "brush/brush_info.h"
#include "brush/dab_renderer.h"
#include "brush/pen_stroke.h"
#include "brush/stroke_buffers.h"
#include "brush/stroke_dab.h"
#include "core/rect.h"
#include "image/dirty_grid.h"
#include "image/tile_image.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vemo {

class CMangaLayer;
class CStrokeEngine;

// One stored stroke. Its samples draw with its own brush, and its dabs point
// back to its own samples and colours: copying and moving re-point both, so
// a copy never refers to the stroke it came from.
struct TPenLayerStroke {
    uint8_t rebuild = 0;  // the dabs must be collected again before rendering
    uint8_t selected = 0; // selected for editing
    TDabColor colors;     // the colours and factors handed to the engine
    CBrushInfo brush;     // the brush the stroke was painted with
    CPenStroke samples;   // accepted pen samples; brush() is &brush
    std::vector<TStrokeDab> dabs; // from the last collection; not owned pointers to samples, colors
    TRect bounds;                 // union of the dab rectangles
    CDirtyGrid coverage{128, 128, 128}; // canvas cells the dabs touch
    int32_t seed = 0;                   // random seed while the dabs are collected

    TPenLayerStroke();
    TPenLayerStroke(const TPenLayerStroke& other);
    TPenLayerStroke(TPenLayerStroke&& other);
    TPenLayerStroke& operator=(const TPenLayerStroke& other);
    TPenLayerStroke& operator=(TPenLayerStroke&& other);

    // Every member copied; the copy's samples and dabs then point into the
    // copy.
    void assign(const TPenLayerStroke& other) { *this = other; }

private:
    void repoint();
};

// The plain transform of the transform command: every sample p becomes
// centre + translation + R(angle) * S(scale) * (p - centre).
struct TPenStrokeTransform {
    double centerX = 0.0;
    double centerY = 0.0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    double angle = 0.0; // radians; positive turns +x towards +y
    double translateX = 0.0;
    double translateY = 0.0;
};

class CPenLayerStrokes {
public:
    static constexpr int kBatchCells = 64; // cells per parallel batch of a render

    CPenLayerStrokes();
    ~CPenLayerStrokes();
    CPenLayerStrokes(const CPenLayerStrokes&) = delete;
    CPenLayerStrokes& operator=(const CPenLayerStrokes&) = delete;

    // ---- Lifecycle

    // Frees the strokes, the grids, the engine and its work grids.
    void release();
    void setOwner(CMangaLayer* layer) { m_owner = layer; }
    CMangaLayer* owner() const { return m_owner; }
    // This list's strokes become copies of other's; the render state stays.
    void copyStrokes(const CPenLayerStrokes& other);

    // ---- Adding

    // Appends the stroke just painted: flagged for rebuild, the colours,
    // a copy of the samples' brush (without prepared input tables) and of
    // the samples with their flags, the bounds and the covered cells (target
    // layer pixels), no dabs. seed is what the random generator was seeded
    // with when the painting began, so that every collection of the stroke's
    // dabs draws the random numbers the painting drew. Returns the new
    // stroke (the list's).
    TPenLayerStroke& addStroke(const CPenStroke& samples, const TDabColor& colors,
                               const TRect& bounds, const CDirtyGrid& coverage,
                               int32_t seed = 0);
    // addStroke with null bounds and no covered cells: a stored stroke.
    TPenLayerStroke& appendStroke(const CPenStroke& samples, const TDabColor& colors);

    int strokeCount() const { return int(strokes.size()); }

    // ---- Selection and hit tests

    // mode 0 replaces the selection, 1 adds to it, 2 removes from it: a
    // stroke with a sample in the rectangle is selected (deselected in mode
    // 2). When no stroke has one, the stroke with the sample nearest to the
    // rectangle's corner is selected, whatever the mode.
    void selectInRect(const TRect& rect, int mode);
    void clearSelection();
    std::vector<int> selectedIndices() const;
    int selectedCount() const;
    // The samples of the selected strokes, grown by 5 on every side: the
    // frame the view draws with its handles.
    TRect selectedBounds() const;
    // The union of the selected strokes' bounds: what they paint.
    TRect selectedCoverageBounds() const;
    bool selectionContains(double x, double y) const;
    // Handle 0..7 of the selection frame within 7 screen pixels, else -1.
    int handleAt(double x, double y, double zoom) const;
    // The topmost stroke with a sample or a segment within 7 screen pixels,
    // else -1.
    int strokeAt(double x, double y, double zoom) const;
    // The 128-pixel cells of a width by height canvas that some stroke
    // covers, row by row.
    std::vector<TRect> dirtyTileRects(int width, int height) const;

    // ---- Editing (the changed strokes are flagged for rebuild)

    // Moves the samples; queues the old and new cells of the stroke. Nothing
    // for (0, 0) or an index outside the list.
    void moveStroke(int index, double dx, double dy);
    void moveStrokes(const std::vector<int>& indices, double dx, double dy);
    // Every sample position of the listed strokes, in list order (an index
    // outside the list adds none).
    std::vector<TPointD> samplePositions(const std::vector<int>& indices) const;
    // The listed strokes' samples put at positions[from ...] (as
    // samplePositions lists them), each moved stroke queued for drawing
    // again. False, nothing changed, when an index lies outside the list or
    // the positions do not hold that many from `from` on.
    bool placeSamples(const std::vector<int>& indices, const std::vector<TPointD>& positions,
                      size_t from);
    void moveAll(double dx, double dy);
    // Returns how many strokes were selected.
    int moveSelected(double dx, double dy);
    // The selected strokes of startStrokes (the list when the drag began,
    // startBounds its selectedBounds then) stretched by dragging handle to
    // (px, py). Nothing for an empty frame or a list of another length.
    void stretchSelected(const std::vector<TPenLayerStroke>& startStrokes,
                         const TRect& startBounds, int handle, double px, double py);
    // The layer resized: samples scaled, and with scaleWidth the brush radii
    // too (kept within the brush's limits). Returns the stroke count.
    int scaleAll(double sx, double sy, bool scaleWidth);
    // The canvas turned or flipped (width, height from before): mode 0 right
    // 90 degrees, 1 left 90, 2 mirror, 3 upside down, 4 180 degrees.
    void rotateAll(int mode, int width, int height);
    // Every stroke, or only the selected ones, through the transform; the
    // brush radius follows the mean scale within the brush's limits.
    void transform(const TPenStrokeTransform& t, bool all);
    // Every stroke, or only the selected ones, mapped from rect into the
    // four corners of quad (free and perspective transforms). Nothing for
    // an empty rect.
    void applyTransform(const TRect& rect, const std::vector<TPointD>& quad, bool all);
    // After an edit of one stroke: the dabs of every flagged stroke
    // collected again, and the stroke's cells from before and after the edit
    // and those of the stroke invalidated before it queued.
    void invalidateStroke(int index);

    // ---- Rendering

    // A set flag also starts a render: the next beginRender re-collects the
    // dabs of every flagged stroke and queues every covered cell.
    void setNeedsRebuild(bool flag)
    {
        m_needsRebuild = flag ? 1 : 0;
        if (flag)
            m_rendering = 1;
    }
    bool needsRebuild() const { return m_needsRebuild != 0; }
    // Starts a render onto a grid of layerGrid's size; draws nothing. False
    // when the engine or its grids could not be had (then nothing renders).
    bool beginRender(const CImageTile32& layerGrid, int dpi);
    // Renders queued cells in batches until budgetMs have passed (at least
    // one batch) and copies them into layerGrid and, when given, backupGrid
    // (each only when it has the render grid's size). done: nothing queued
    // is left; the render is then over.
    void continueRender(CImageTile32& layerGrid, CImageTile32* backupGrid, bool& done,
                        int budgetMs);
    // One 128-pixel cell of the render grid drawn afresh from every stroke.
    void renderRect(const TRect& cell);
    // The last stroke drawn into grid (the layer's pixels, which before
    // holds from before that stroke) exactly as a render draws it: its dabs
    // are collected again, and every cell they cover or touched marks goes
    // back to before and takes the stroke's dabs. Where grid held the render
    // of the earlier strokes it then holds the render of all of them. rect
    // receives the redrawn cells (clipped to grid). False, grid untouched,
    // without strokes, when grid and before differ in size or when the
    // engine or its work grid cannot be had.
    [[nodiscard]] bool drawLastStroke(CImageTile32& grid, const CImageTile32& before,
                                      const CDirtyGrid& touched, int dpi, TRect& rect);
    bool isRendering() const { return m_rendering != 0; }
    // While rendering: the clock at the start; after it: the milliseconds it
    // took.
    int renderTime() const { return m_renderTime; }
    int dpi() const { return m_dpi; }

    // The stroke list in painting order (later strokes over earlier ones).
    std::vector<TPenLayerStroke> strokes;
    CImageTile32 renderGrid;            // cells are rendered here, then copied out
    CDirtyGrid changedCells{0, 0, 128}; // cells rendered by the last slice; the layer clears it
    CDirtyGrid lastArea{0, 0, 128};     // coverage of the stroke invalidated last
    CDirtyGrid previousArea{0, 0, 128}; // lastArea before that
    CDirtyGrid pendingCells{0, 0, 128}; // cells still to render
    CStrokeBuffers buffers;             // the engine's work grids

private:
    // The dabs of every flagged stroke collected again, with their bounds
    // and covered cells.
    void rebuildDabs();
    void rebuildStroke(TPenLayerStroke& stroke);
    void rebuildStroke(TPenLayerStroke& stroke, int width, int height);
    // The engine, made on first use; null when it cannot be had.
    CStrokeEngine* engine();
    // The size the cell grids take: the owner's 32-bit grid, else the
    // render grid.
    void canvasSize(int& width, int& height) const;
    // Sizes the queue of pending cells to the canvas (kept when unchanged).
    void sizeCellGrids();
    // Copies the cells from the render grid into a grid of its size (nothing
    // into a grid of another size).
    void copyCells(const std::vector<TRect>& cells, CImageTile32& grid) const;

    CMangaLayer* m_owner = nullptr; // the embedding layer; not owned
    int m_renderTime = 0;
    int m_dpi = 600;
    uint8_t m_needsRebuild = 1;
    std::unique_ptr<CStrokeEngine> m_engine;
    uint8_t m_rendering = 0;
};

} // namespace vemo
