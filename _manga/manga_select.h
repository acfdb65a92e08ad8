// One selection of a document: an 8-bit coverage mask the size of the canvas
// (0 not selected, 255 fully selected, values between partial coverage), ten
// reduced copies of it for drawing at small zoom, a small preview, the
// marching-ants cache and a mode word saying what kind of selection the mask
// holds.
//
// Users edit the mask directly through the tile-image operations and then
// call the operations here to bring the derived data up to date; only the two
// size changes write the mask themselves.
//
// What counts as a selection. The mask is a tile image, and the selection
// commands compact uniform tiles into fill values, so a selection whose
// edges fall on the 128-pixel grid can consist of fill values alone. The
// mask therefore restricts its users unless every tile is absent and every
// fill value is the same 0 (nothing selected) or the same 255 (everything
// selected); and the size changes carry fill values like any other content.
//
// Level sizes: level i (1..10) of a W x H mask is trunc(W / 2^i) by
// trunc(H / 2^i), each raised to the next even number when odd and to 1 when
// 0, computed from the mask's size directly.
//
// No lock: used by one thread at a time (the canvas's pen-event thread or the
// GUI thread).
#pragma once

#include "_manga/select_outline.h"
#include "core/progress.h"
#include "core/rect.h"
#include "image/image8.h"
#include "image/mipmap.h"
#include "image/tile_image.h"

#include <cstdint>

namespace vemo {

class CMangaDoc;

// The mode word: what kind of selection the mask holds. Stored with every
// selection undo record.
enum : int32_t {
    kSelectModeNone = 0,  // nothing selected
    kSelectModeRect = 1,  // a rectangle
    kSelectModeAll = 2,   // everything
    kSelectModeShape = 3, // any other shape
};

class CMangaSelect {
public:
    static constexpr int kLevelCount = 10;
    static constexpr int kPreviewBox = 50;
    static constexpr int64_t kTileBytes = 128 * 128;

    CMangaDoc* owner = nullptr; // the creating document; set by it, not owned
    CImageTile8 mask;           // coverage; defaultFill 0
    CMipmap8 levels;            // base is `mask` from construction on; owns levels 1..10
    CImage8 preview;            // fits 50 by 50 with the mask's aspect
    CSelectOutline outline;     // traced from `levels`
    int32_t mode = kSelectModeNone;

    // An empty 0 by 0 mask, 1 by 1 levels and preview, no owner, mode 0.
    CMangaSelect();
    ~CMangaSelect();
    CMangaSelect(const CMangaSelect&) = delete;
    CMangaSelect& operator=(const CMangaSelect&) = delete;

    // ---- Queries

    // The mask when it restricts its users, else null (no restriction): null
    // when every tile is absent and every fill value is 0, or every one 255.
    // The selection keeps ownership.
    CImageTile8* activeMask();
    const CImageTile8* activeMask() const;
    // True when the mask restricts (activeMask non-null) and the mode is
    // neither a rectangle nor everything.
    bool hasShapedMask() const;
    // 16384 bytes for every present tile of the mask and of the ten levels;
    // the preview and the outline are not counted.
    int64_t memoryUsage() const;

    // ---- Size

    // Resizes the mask to w by h and the levels by the level-size rule, all
    // emptied (select none). False when a resize fails.
    [[nodiscard]] bool resize(int w, int h);
    // Sizes the ten levels by the rule from the mask's size, emptying them.
    [[nodiscard]] bool resizeLevels();
    // Moves the selection into a canvas of rect's size, rect given in the old
    // canvas's coordinates: content outside it is dropped, new area is
    // unselected. Levels rebuilt; outline emptied and stale. False when an
    // allocation failed: the mask then has the new size (or is the empty
    // 0 by 0 image when even that could not be had) and may have lost
    // content.
    [[nodiscard]] bool resizeCanvas(const TRect& rect);
    // Scales the selection to width by height by area averaging of the
    // content's bounding tiles, reporting progress. Levels rebuilt; outline
    // emptied and stale. False as for resizeCanvas.
    [[nodiscard]] bool resizeImage(int width, int height, TProgressFunc progress);

    // ---- Derived data

    // Select none: mask and level tiles released (fill values back to 0),
    // outline's edge lists emptied and no active level, mode 0. The outline's
    // valid flags and the preview stay.
    void clear();
    // Select none for the derived data: level tiles released, preview 0.
    void clearLevels();
    // Select all for the derived data: every level uniform 255 without tiles,
    // preview 255.
    void fillLevels();
    // Brings the levels up to date over a changed rectangle of the mask,
    // grown to whole 128-pixel tiles.
    void updateXYWH(int x, int y, int w, int h);
    void updateRect(const TRect& rect) { updateXYWH(rect.x, rect.y, rect.width, rect.height); }
    // Empties the levels, then updateXYWH; for callers that know every
    // non-zero mask pixel lies inside the rectangle.
    void rebuildRegion(int x, int y, int w, int h);
    // Rebuilds all ten levels from the whole mask.
    void rebuildAll();

    // ---- Preview

    // Resizes the preview to fit 50 by 50 with the mask's aspect (a side
    // computed as 0 becomes 1). A preview of a new size starts at 0.
    void updatePreviewSize();
    void clearPreview();
    // The preview size for a W x H mask: 50 by trunc(50 / (W / H)) when
    // W >= H, else trunc(50 W / H) by 50; H = 0 counts as aspect 1.
    static void previewSizeFor(int maskW, int maskH, int& outW, int& outH);

    // ---- Copy

    // This selection becomes a copy of other: mask, levels, preview, the
    // outline's edge lists and mode (the owner stays). False when the mask
    // or a level could not be sized; a tile that cannot be allocated stays
    // absent at its fill value.
    [[nodiscard]] bool copyFrom(const CMangaSelect& other);
};

} // namespace vemo
