// The marching-ants cache of a selection: for each of ten zoom bands, the
// boundary between selected (non-zero) and unselected (zero) pixels of the
// matching level of the selection's pyramid, as a list of unit edges, with a
// flag telling whether that list is current.
//
// The selection drives the upkeep (stale marks, emptying and copying the edge
// lists); the view chooses a band for its zoom, has the stale record traced
// and draws the ants as 4-pixel dashes of two colours that move with a phase.
//
// No lock: used by one thread at a time, like its selection.
#pragma once

#include "core/rect.h"
#include "image/image32.h"
#include "image/mipmap.h"
#include "image/tile_image.h"

#include <cstdint>
#include <vector>

namespace vemo {

// One unit edge of a traced boundary, in the pixel grid of one level.
struct TOutlineEdge {
    int32_t x = 0;
    int32_t y = 0;
    // 1: the left side of pixel (x, y), from (x, y) to (x, y + 1);
    // 0: its top side, from (x, y) to (x + 1, y). An edge at x == width or
    // y == height is the level's right or bottom border.
    uint8_t vertical = 0;
};

// The cache record of one level: the traced edges and where they were last
// placed on the screen.
struct CMaskOutline {
    std::vector<TOutlineEdge> edges;
    TRect clip{0, 0, 99999, 99999}; // screen rectangle outside which nothing is drawn
    int32_t width = 0;              // size of the traced level, set by tracing
    int32_t height = 0;
    int32_t offsetX = 0; // screen placement, rewritten before every draw
    int32_t offsetY = 0;
    double angle = 0.0; // radians
    double scale = 1.0; // screen pixels per level pixel
    uint8_t mirror = 0; // negate screen x

    // Replaces the edge list with the boundary between non-zero and zero
    // pixels of the image (pixels outside count as zero) and stores its size.
    void build(const CImageTile8& image);
};

// One pixel the ants wrote and what the image held there before.
struct TOutlinePixel {
    int32_t x = 0;
    int32_t y = 0;
    uint32_t under = 0;
};

class CSelectOutline {
public:
    static constexpr int kRecords = 10; // levels 0..9; level 10 is never traced

    // The selection's pyramid; level 0 is the mask. Not owned.
    CMipmap8* source = nullptr;
    CMaskOutline records[kRecords];
    uint8_t valid[kRecords] = {}; // record i holds the boundary of the current level i
    double zoom = 1.0;            // the last zoom the view placed the outline at
    int32_t activeLevel = -1;     // record chosen for the current zoom; -1 none

    CSelectOutline() = default;
    CSelectOutline(const CSelectOutline&) = delete;
    CSelectOutline& operator=(const CSelectOutline&) = delete;

    void setSource(CMipmap8* pyramid) { source = pyramid; }

    // Chooses the record for the zoom into activeLevel: 0 above 0.5, else
    // the smallest L in 1..9 with zoom > 0.5^(L+1), else none (-1). True
    // when the chosen record is stale, so the next prepare traces it.
    bool levelForZoom(double viewZoom);
    // Chooses the record as levelForZoom, writes the placement into it and
    // traces it from its source level when stale.
    void prepare(int x, int y, double angle, double viewZoom, bool mirrored);
    void setClip(int x, int y, int width, int height);
    void setClipSize(int width, int height);
    // Draws the active record's edges into the image, colourA where
    // (phase + c) & 7 < 4 along the axis the edge runs on, colourB elsewhere.
    // When written is given, each pixel written inside the image is
    // appended to it in writing order with what it held before.
    void draw(CImage32& image, int phase, uint32_t colourA, uint32_t colourB, int dx, int dy,
              std::vector<TOutlinePixel>* written = nullptr);

    // Record i (0..9), null for any other index. The outline keeps ownership.
    CMaskOutline* level(int i);
    const CMaskOutline* level(int i) const;
    bool isValid(int i) const { return unsigned(i) < unsigned(kRecords) && valid[i] != 0; }

    // Three entry points with one effect: every record stale and no active
    // level. The arguments say what changed but are not needed: the edge
    // lists stay until the next trace replaces them.
    void reset(const CImageTile8* mask);
    void resetForRect(const CImageTile8* mask, int x, int y, int width, int height);
    void resetForSelection(const CImageTile8* mask);

    // Empties every edge list and clears the active level. The valid flags
    // stay, so a record marked valid draws nothing until it is marked stale
    // and traced again; callers that empty the mask rely on that.
    void clearPaths();

    // Each edge list becomes an element-by-element copy of the other's.
    void copyPathsFrom(const CSelectOutline& other);

    // Whether the mask holds anything selected: some tile present or some
    // fill value non-zero. False without a source or without a grid.
    bool hasOutline() const;
};

} // namespace vemo
