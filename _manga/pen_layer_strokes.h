// The strokes of a pen layer. A pen layer keeps its picture as a list of
// strokes; its 32-bit grid is only a rendering of them, re-rendered cell by
// cell in time slices after every change.
//
// Every layer embeds one list (only pen layers fill it). What the layer needs
// of it is here: the stroke records as far as the layer copies them (edit
// flags, bounds, the covered cells and the placement seed), the render grid
// and the cell bookkeeping, the work grids of the render, copying and the
// render state. The pen samples, the brush copy, the dab colours and the
// placed dabs of a stroke, and the private stroke engine that renders them,
// come with the brush engine and are not part of the program yet.
#pragma once

#include "brush/stroke_buffers.h"
#include "image/dirty_grid.h"
#include "image/rect.h"
#include "image/tile_image.h"

#include <cstdint>
#include <vector>

namespace vemo {

class CMangaLayer;

// One stored stroke.
struct TPenLayerStroke {
    uint8_t rebuild = 0;  // the dabs must be collected again before rendering
    uint8_t selected = 0; // selected for editing
    TRect bounds;         // union of the dab rectangles
    CDirtyGrid coverage{128, 128, 128}; // canvas cells the dabs touch
    int32_t seed = 0;     // random seed while the dabs are collected

    void assign(const TPenLayerStroke& other) { *this = other; }
};

class CPenLayerStrokes {
public:
    CPenLayerStrokes() = default;
    ~CPenLayerStrokes() { release(); }
    CPenLayerStrokes(const CPenLayerStrokes&) = delete;
    CPenLayerStrokes& operator=(const CPenLayerStrokes&) = delete;

    // Frees the strokes, the grids and the work grids.
    void release();
    void setOwner(CMangaLayer* layer) { m_owner = layer; }
    CMangaLayer* owner() const { return m_owner; }
    // This list's strokes become copies of other's; the render state stays.
    void copyStrokes(const CPenLayerStrokes& other);

    int strokeCount() const { return int(strokes.size()); }
    // A set flag also starts a render.
    void setNeedsRebuild(bool flag)
    {
        m_needsRebuild = flag ? 1 : 0;
        if (flag)
            m_rendering = 1;
    }
    bool needsRebuild() const { return m_needsRebuild != 0; }
    bool isRendering() const { return m_rendering != 0; }
    int renderTime() const { return m_renderTime; }
    int dpi() const { return m_dpi; }

    std::vector<TPenLayerStroke> strokes; // painting order
    CImageTile32 renderGrid;              // cells are rendered here, then copied out
    CDirtyGrid changedCells{0, 0, 128};   // cells rendered by the last slice
    CDirtyGrid lastArea{0, 0, 128};       // coverage of the stroke edited last
    CDirtyGrid previousArea{0, 0, 128};   // lastArea before that
    CDirtyGrid pendingCells{0, 0, 128};   // cells still to render
    CStrokeBuffers buffers;               // the render's work grids

private:
    CMangaLayer* m_owner = nullptr; // the embedding layer; not owned
    int m_renderTime = 0;
    int m_dpi = 600;
    uint8_t m_needsRebuild = 1;
    uint8_t m_rendering = 0;
};

} // namespace vemo
