// The marching-ants cache of a selection: for each of ten zoom bands, the
// boundary between selected (non-zero) and unselected (zero) pixels of the
// matching level of the selection's pyramid, as a list of unit edges, with a
// flag telling whether that list is current.
//
// This holds the cache and its upkeep as the selection drives it: the ten
// records, the stale marks, emptying and copying the edge lists, and the
// question whether anything is selected at all. Choosing a band for a zoom,
// tracing a level and drawing the ants belong to the view's side of the
// class and are not here yet.
//
// No lock: used by one thread at a time, like its selection.
#pragma once

#include "core/rect.h"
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
