// The tile grids a stroke draws into before the rasterisers blend it back
// over the target layer. Every document owns one set, in document
// coordinates; the grids start empty (0 by 0) and every uniform value is 0,
// so a set costs nothing until a dab creates tiles.
#pragma once

#include "image/image16.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"
#include "image/tile_image.h"

#include <cstdint>

namespace vemo {

class CStrokeBuffers {
public:
    using TGrid8 = CImageTile<CImage8, 128>;
    using TGrid16 = CImageTile<CImage16, 128>;
    using TGrid32 = CImageTile<CImage32, 128>;
    using TGrid64 = CImageTile<CImage64, 128>;

    TGrid8 coverage8;     // pen, dot pen, roller, pattern and script-mask coverage
    TGrid32 color32;      // script colour, edge-pen composition, roller source
    TGrid8 edgeOuter;     // outer coverage of the edge pens
    TGrid8 edgeInner;     // inner coverage of the edge pens
    // The liquify displacement: per pixel a source offset, x in the low and
    // y in the high 32 bits as 16.16; uniform 0 is no displacement.
    TGrid64 displacement64;
    TGrid64 displacementSpare; // the committed copy; sized and cleared with it
    TGrid16 coverage16[3];     // coverage per brush stroke
    TGrid64 color64[3];        // colour per brush stroke; the snapshot targets
    TGrid16 scratch16;         // unified composition scratch per target depth
    TGrid32 scratch32;
    TGrid64 scratch64;
    TGrid32 blur32; // blur results: sized to the current layer, not the document
    TGrid8 blur8;

    CStrokeBuffers() = default;
    CStrokeBuffers(const CStrokeBuffers&) = delete;
    CStrokeBuffers& operator=(const CStrokeBuffers&) = delete;

    // The document-sized grids to width x height, which drops their tiles;
    // the displacement pair only when its size changes, so a pending liquify
    // survives a resize to the same size. False when a grid could not be
    // sized (it is then the empty 0 by 0 grid).
    [[nodiscard]] bool resize(int width, int height);
    // The two layer-sized blur grids.
    [[nodiscard]] bool resizeTwo(int width, int height);
    // Releases every tile of the work grids; with edges also the edge-pen
    // marks, with displacement also the displacement pair. The blur grids
    // stay.
    void clear(bool edges, bool displacement);
    // The edge-pen marks only.
    void releaseMarks();
    // The blur grids only (the last pair of the set).
    void clearBlurGrids();
    void clearLast() { clearBlurGrids(); }

    // Bytes held by allocated tiles over every grid: 16384 per 8-bit tile,
    // 32768 per 16-bit, 65536 per 32-bit and 131072 per 64-bit tile.
    uint64_t memoryUsage() const;
};

// The memory figure of a set, as the document's accounting adds it.
inline uint64_t strokeBufferBytes(const CStrokeBuffers& buffers) { return buffers.memoryUsage(); }

} // namespace vemo
