// The tile grids a stroke draws into before the rasterisers blend it back
// over the target layer. Every document owns one set, in document
// coordinates; the grids start empty (0 by 0) and every uniform value is 0,
// so a set costs nothing until a dab creates tiles.
//
// Beside the set: the binding of one stroke segment to its target (the layer
// grid of one depth, the layer as it was when the stroke began, the
// selection and the buffers), and the snapshots that copy target pixels into
// a buffer the first time a stroke touches a cell.
#pragma once

#include "image/dirty_grid.h"
#include "image/image1.h"
#include "image/image16.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"
#include "image/tile_grid_ref.h"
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

class CMangaDoc;

// The pixel depth a stroke draws on.
enum TStrokeTargetMode : int {
    kTargetNone = 0,
    kTarget1 = 1,  // 1-bit layer
    kTarget8 = 2,  // 8-bit layer, or the selection's mask
    kTarget16 = 3, // 16-bit layer, or a layer mask
    kTarget32 = 4,
    kTarget64 = 5,
};

// What one stroke segment draws on. Everything is borrowed from the document
// and its layers, which outlive the stroke; only the grids of the bound mode
// are set. The target and its backup are in layer coordinates, the
// selection and the buffers in document coordinates.
struct TStrokeTarget {
    int mode = kTargetNone;
    CMangaDoc* document = nullptr;
    CImageTile<CImage1, 128>* target1 = nullptr;
    CImageTile<CImage8, 128>* target8 = nullptr;
    CImageTile<CImage16, 128>* target16 = nullptr;
    CImageTile<CImage32, 128>* target32 = nullptr;
    CImageTile<CImage64, 128>* target64 = nullptr;
    // The target as it was when the stroke began, of the same depth.
    CImageTile<CImage1, 128>* backup1 = nullptr;
    CImageTile<CImage8, 128>* backup8 = nullptr;
    CImageTile<CImage16, 128>* backup16 = nullptr;
    CImageTile<CImage32, 128>* backup32 = nullptr;
    CImageTile<CImage64, 128>* backup64 = nullptr;
    // Null when nothing restricts the stroke.
    CImageTile<CImage8, 128>* selection = nullptr;
    CStrokeBuffers* buffers = nullptr;

    // Drops the whole binding, then binds the mode and the buffer set.
    void bindBuffers(int targetMode, CStrokeBuffers* set)
    {
        *this = TStrokeTarget();
        mode = targetMode;
        buffers = set;
    }

    // Drops the whole binding, then binds the mode of a grid's depth with
    // the grid, its backup of the same depth, the selection and the buffers.
    template <class TImage>
    void bindGrid(CMangaDoc* doc, CImageTile<TImage, 128>* grid, CImageTile<TImage, 128>* copy,
                  CImageTile8* mask, CStrokeBuffers* set)
    {
        constexpr TStrokeTargetMode kModes[] = {kTarget1, kTarget8, kTarget16, kTarget32,
                                                kTarget64};
        bindBuffers(kModes[kDepthIndex<TImage>], set);
        document = doc;
        pickByDepth<TImage>(target1, target8, target16, target32, target64) = grid;
        pickByDepth<TImage>(backup1, backup8, backup16, backup32, backup64) = copy;
        selection = mask;
    }

    // The bound target grid's size for the mode; 1 by 1 with none bound.
    int width() const;
    int height() const;
};

// Snapshots: marks rect (document pixels) in progress and, for every cell of
// it not copied before during the stroke, copies the source's pixels under
// the cell (the cell moved by minus the layer offset, as the source is in
// layer coordinates) into dst at the cell. 32-bit colours widen to 64 bits,
// 8-bit values to 16 bits (v x 256). Nothing happens without a source.
void snapshotCells(CDirtyGrid& progress, const TRect& rect, CImageTile<CImage64, 128>& dst,
                   const CImageTile<CImage64, 128>* source, int offsetX, int offsetY);
void snapshotCells(CDirtyGrid& progress, const TRect& rect, CImageTile<CImage64, 128>& dst,
                   const CImageTile<CImage32, 128>* source, int offsetX, int offsetY);
void snapshotCells(CDirtyGrid& progress, const TRect& rect, CImageTile<CImage16, 128>& dst,
                   const CImageTile<CImage8, 128>* source, int offsetX, int offsetY);

} // namespace vemo
