// The whole canvas changed: its size around the content, the content
// scaled, or the canvas turned or mirrored. Each goes over every layer, mask
// and selection and marks the layers changed; the document is busy
// meanwhile. Nothing is recorded here: the commands record.
#pragma once

#include "core/progress.h"
#include "core/rect.h"

#include <memory>

namespace vemo {

class CMangaDoc;

// The kinds of rotateCanvas (the history stores them; the menu's kinds,
// TCanvasTurn, count in another order).
enum TDocumentTurn : int {
    kDocumentTurnRight = 0, // clockwise
    kDocumentTurnLeft = 1,
    kDocumentMirror = 2, // left and right exchanged
    kDocumentUpsideDown = 3,
    kDocumentHalfTurn = 4,
};

// The canvas becomes rect (in the old canvas's coordinates; x and y may
// be negative). With crop every raster layer and mask is laid into a
// grid of the new size at the origin and what falls outside is cut;
// without crop they only move by (-x, -y) and keep every pixel. Text
// positions, pen strokes, vector objects, selections, guides and snap
// rulers move by (-x, -y). The current layer stays. False, with nothing
// changed, for a rectangle without area or when memory for the new grids
// ran out.
bool resizeCanvas(CMangaDoc& doc, const TRect& rect, bool crop, TProgressFunc progress);
// resizeCanvas with the rectangle placed by a 3 by 3 anchor (0 top left
// .. 8 bottom right) against the current size; false for another anchor.
bool resizeCanvasAnchored(CMangaDoc& doc, int width, int height, int anchor, bool crop,
                          TProgressFunc progress);
// The content scaled to width by height (clamped as setCanvasSize does;
// the factors come from the stored size) with the interpolation kind of
// transform/resample.h: every layer's pixels, offset, mask, strokes,
// objects and text position, the selections, guides and snap rulers.
// The comic guide keeps its sizes. The current layer stays. False, with
// nothing changed, when memory for the scaled grids ran out.
bool resizeImage(CMangaDoc& doc, int width, int height, int kind, TProgressFunc progress);

// resizeCanvas and resizeImage in two steps, so that a command can record
// the document between them: a prepare makes every layer's new pixels and
// masks with the document unchanged, and when memory runs out it keeps
// nothing and says false; apply then puts them in and changes the document.
// What apply still allocates is derived (levels, caches, outlines), made
// again by whoever meets the shortage, so a resize never stops part way.
class CDocumentResize {
public:
    CDocumentResize();
    ~CDocumentResize();
    CDocumentResize(const CDocumentResize&) = delete;
    CDocumentResize& operator=(const CDocumentResize&) = delete;

    [[nodiscard]] bool prepareCanvas(CMangaDoc& doc, const TRect& rect, bool crop);
    [[nodiscard]] bool prepareCanvasAnchored(CMangaDoc& doc, int width, int height, int anchor,
                                             bool crop);
    // The resampling is done here and reports to progress.
    [[nodiscard]] bool prepareImage(CMangaDoc& doc, int width, int height, int kind,
                                    TProgressFunc progress);
    // The prepared change made; only after a prepare that said true, on the
    // document it was prepared for, unchanged since.
    void apply(CMangaDoc& doc, TProgressFunc progress);

private:
    struct TState;
    std::unique_ptr<TState> m_state;
};
// The canvas turned or mirrored by a TDocumentTurn. Every raster, pen and
// vector layer, mask and selection turns with it; text layers, guides and
// snap rulers stay. A single comic page exchanges its widths and heights on
// a quarter turn. False for another kind.
bool rotateCanvas(CMangaDoc& doc, int kind, TProgressFunc progress);

} // namespace vemo
