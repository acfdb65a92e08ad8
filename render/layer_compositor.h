// The layer compositor turns a document's layer stack into pixels: every
// shown layer, bottom to top, into one horizontal band (or one 128 by 128
// tile) of a 32-bit image, a 64-bit image or both, with blend modes,
// opacity, visibility, pass-through and isolated folders, clipping groups,
// masking layers, layer masks, drafts, animation frames, materials and the
// overlay images. Everything that needs the merged picture outside the live
// view goes through it: flat saves and exports, merging, the eyedropper,
// reference-colour maps, folder capture and animation frames (flatten.h).
//
// A run works in two steps. CComposition reads the document once and
// decides, for every layer, everything that does not depend on the band:
// whether it takes part, where it draws and with which operation, opacity,
// colour and masks. Its composeBand then draws any band on any slot, so a
// flatten decides once and composes its bands in parallel.
//
// Scratch storage lives in the layers, one set per slot (the folder buffers
// and clip buffers of CMangaLayer): runs on different threads use different
// slots, and slot -1 is slot 0's storage. The document must not change while
// a run is under way, and a run changes nothing in it but that scratch.
#pragma once

#include "core/progress.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/region_blend.h"
#include "image/tile_image.h"
#include "objects/object_render.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace vemo {

class CMangaDoc;
class CMangaLayer;
class CLayerMask;

struct TRenderOptions {
    uint32_t background = 0xFFFFFFFFu; // the band's colour before the first layer; 0 transparent
    uint8_t monoLayerColor = 0;  // 1- and 8-bit layers in black or white by their colour's luma
    uint8_t ignoreHalftone = 0;  // halftoned 8-bit layers drawn from their 8-bit values
    uint8_t excludeText = 0;     // no text layers, no text objects
    uint8_t showDrafts = 0;      // draft layers (and layers in draft folders) are drawn
    uint8_t render3D = 0;        // 3D objects and comic objects' extra lines are drawn
    uint8_t colorManaged = 0;    // the 32-bit result goes through the colour manager
    uint8_t blackLayerColor = 0; // 1- and 8-bit layers in opaque black
    int32_t tolerance = 1;       // colour tolerance of the reference-colour maps
    int32_t rootLayerId = -1;    // render only this folder and its contents; -1 everything
    uint8_t rasterOnly = 0;      // with rootLayerId: only raster layers and folders
    uint8_t activeLayerOnly = 0; // only the current layer draws
    uint8_t selectedOnly = 0;    // only selected layers (or layers in selected folders) draw

    void init() { *this = TRenderOptions(); }
    // The document's background colour, or 0 when its background is
    // transparent (the checkerboard).
    void setBackground(const CMangaDoc& doc);
    // The same, with colour in place of 0 for a transparent background.
    void setBackgroundOr(const CMangaDoc& doc, uint32_t colour);
};

// Where a layer's pixels come from.
enum TLayerSourceKind : int32_t {
    kSourceNone = 0,
    kSourceVector,  // the objects rendered into a band-sized scratch image
    kSourceBits,    // the 1-bit grid (or an 8-bit layer's halftone) in the layer colour
    kSourceCoverage, // the 8-bit grid as coverage of the layer colour
    kSourceDeep,    // the 64-bit grid
    kSourceColor,   // the 32-bit grid, or the edge effect's output
};

// How a layer draws, and into what.
enum TLayerDrawMode : int32_t {
    kDrawNormal = 0, // into its draw target with its blend mode
    kDrawClipped,    // into its clip base's clip buffer, keeping that buffer's alpha
    kDrawMasking,    // erases its clip base's clip buffer (inside or outside its values)
    kDrawClipBase,   // into its own clip buffer, which the group's top member lays down
};

// One layer's part in a run, decided once for every band.
struct TLayerRun {
    CMangaLayer* layer = nullptr; // the document's
    bool takesPart = false;   // false: nothing at all happens for the layer
    bool reachesBand = false; // what it draws can reach the band (its folders are shown)
    int drawTarget = -1;      // index of the folder whose buffer it draws into; -1 the band
    int drawMode = kDrawNormal;
    int clipOwner = -1;       // clipped and masking modes: the layer holding the clip buffer
    int flushBase = -1;       // top member of a clipping group: the base whose buffer it lays down
    bool shown = false;
    bool drawsSource = false; // the source is drawn (shown, drawing allowed, a source exists)
    bool drawsMaterials = false;
    bool composites = false;  // a shown isolated folder: its buffer is laid down
    int sourceKind = kSourceNone;
    int64_t x = 0;            // canvas position of the source's pixel (0, 0)
    int64_t y = 0;
    int op = 0;               // the draw mode's operation
    int opacity = 255;        // with the opacities of the pass-through folders around it
    uint32_t color32 = 0xFF000000u; // what 1- and 8-bit sources are painted in
    uint64_t color64 = 0xFFFF000000000000ull;
    // The masks a layer's source meets, in the order they apply: those of
    // the pass-through folders above it, innermost first, then its own.
    TBlendCutMaskList masks;
    const CLayerMask* folderMask = nullptr; // an isolated folder's own mask, or null
    int clipBaseOp = 0;       // a clip base's blend mode, for the group's top member
};

// Takes M / 65535 of each pixel's alpha away where the mask (read at pixel
// position + (dx, dy)) holds M, with the rounding of the tile blends' cut
// masks, so that a masked folder buffer comes out as a masked tile blend
// would.
void cutAlphaByMask(CImage32& image, const CImageTile16& mask, int64_t dx, int64_t dy);
void cutAlphaByMask(CImage64& image, const CImageTile16& mask, int64_t dx, int64_t dy);

// The folder and clip buffers that one composition call (a band, a view
// tile) draws into: a layer's buffer of the call's slot is sized to the
// call's target and cleared the first time it is asked for, and stays out
// of the call (null) when it cannot be had. Image: CImage32 or CImage64.
template <class Image>
class CScratchBuffers {
public:
    // Where a layer keeps its buffer of a slot (CMangaLayer::levelBuffer,
    // clipBaseBuffer and their 64-bit kin); the layer owns it.
    using TBufferOf = Image* (*)(CMangaLayer& layer, int slot);

    // runs and target (not owned) must outlive the buffers.
    CScratchBuffers(const std::vector<TLayerRun>& runs, Image& target, int slot,
                    TBufferOf folderOf, TBufferOf clipOf)
        : m_runs(runs),
          m_target(target),
          m_slot(slot),
          m_folderOf(folderOf),
          m_clipOf(clipOf),
          m_folderState(runs.size(), kUntouched),
          m_clipState(runs.size(), kUntouched)
    {
    }

    Image* folderBuffer(int folder) { return buffer(m_folderState, folder, m_folderOf); }
    Image* clipBuffer(int owner) { return buffer(m_clipState, owner, m_clipOf); }
    // The buffer was had and has been drawn into (or at least cleared).
    bool folderInUse(int folder) const { return m_folderState[size_t(folder)] == kInUse; }
    bool clipInUse(int owner) const { return m_clipState[size_t(owner)] == kInUse; }

    // The call's target, or the buffer of the folder the layer draws into.
    Image* walkTarget(const TLayerRun& r)
    {
        return r.drawTarget < 0 ? &m_target : folderBuffer(r.drawTarget);
    }

    // Where layer i draws in its draw mode. A clipping or masking layer
    // whose base's buffer holds nothing yet is left out: keeping an empty
    // buffer's alpha, or erasing it, leaves it empty.
    Image* targetOf(int i, const TLayerRun& r)
    {
        switch (r.drawMode) {
        case kDrawClipBase:
            return clipBuffer(i);
        case kDrawClipped:
        case kDrawMasking:
            if (r.clipOwner < 0 || !clipInUse(r.clipOwner))
                return nullptr;
            return clipBuffer(r.clipOwner);
        case kDrawNormal:
        default:
            return walkTarget(r);
        }
    }

private:
    enum : int8_t { kUntouched = 0, kInUse = 1, kUnavailable = -1 };

    const std::vector<TLayerRun>& m_runs;
    Image& m_target;
    const int m_slot;
    const TBufferOf m_folderOf;
    const TBufferOf m_clipOf;
    std::vector<int8_t> m_folderState;
    std::vector<int8_t> m_clipState;

    Image* buffer(std::vector<int8_t>& state, int owner, TBufferOf bufferOf)
    {
        int8_t& s = state[size_t(owner)];
        Image* image = bufferOf(*m_runs[size_t(owner)].layer, m_slot);
        if (s == kUntouched) {
            const int w = m_target.width, h = m_target.height;
            const bool ok = image && image->resize(w, h) && image->width == w && image->height == h;
            if (ok)
                image->fill(0);
            s = ok ? kInUse : kUnavailable;
        }
        return s == kInUse ? image : nullptr;
    }
};

class CComposition {
public:
    // Reads the document and keeps a copy of the options. The document (not
    // owned) must outlive the composition and keep its layer stack as it
    // was while bands are composed.
    CComposition(CMangaDoc& document, const TRenderOptions& options);

    // The band `row` of the target(s): with band height h (target32's height
    // when given, else target64's), canvas pixel (x, y) lands on band pixel
    // (x + originX, y - h * row). Either target may be null; given both,
    // both are filled. slot: -1..15, the scratch storage of the layers and
    // tile images to use.
    void composeBand(CImage32* target32, CImage64* target64, int row, int originX, int slot) const;

    CMangaDoc& document() const { return m_doc; }
    const TRenderOptions& options() const { return m_options; }
    // Every layer of the stack, by index.
    const std::vector<TLayerRun>& layers() const { return m_runs; }
    // Whether a band composed in pieces side by side (the same row, each
    // piece at its own originX) gives the pixels of the whole band: every
    // step then works pixel by pixel at canvas positions. False when a
    // vector layer draws (its objects are rendered for the band's extent) or
    // the colour manager applies.
    bool composesInPieces() const { return m_inPieces; }
    // The outlines of vector layer i's objects for bands at originX 0 (the
    // objects' own coordinates, each band moving them by its rows), built by
    // the first band that asks and then only read, from any thread; null
    // for other layers.
    const TListOutlines* vectorOutlines(int i) const;

private:
    struct TSharedOutlines {
        std::once_flag built;
        TListOutlines outlines;
    };

    CMangaDoc& m_doc;
    TRenderOptions m_options;
    std::vector<TLayerRun> m_runs;
    bool m_inPieces = true;
    mutable std::vector<std::unique_ptr<TSharedOutlines>> m_vectorOutlines; // by layer index

    void decide();
};

class CLayerCompositor {
public:
    static constexpr int kBandRows = 128;

    CLayerCompositor() = default;
    CLayerCompositor(const CLayerCompositor&) = delete;
    CLayerCompositor& operator=(const CLayerCompositor&) = delete;

    // The document composed (not owned).
    void setDocument(CMangaDoc* document) { m_document = document; }
    CMangaDoc* document() const { return m_document; }

    // ---- Band composition (layer_compositor.cpp). Nothing without a document.

    // CComposition(document, options).composeBand(...).
    void composeBand(CImage32* target32, CImage64* target64, const TRenderOptions& options,
                     int row, int originX, int slot);
    // composeBand with slot -1. With a one-row band, row y is canvas row y.
    void composeBandAll(CImage32* target32, CImage64* target64, const TRenderOptions& options,
                        int row, int originX);
    // Tile (column, row) of the canvas into an exactly 128 by 128 target;
    // any other size leaves the target untouched.
    void composeTile(CImage32& target, const TRenderOptions& options, int column, int row);

    // ---- The whole document (flatten.cpp). Bands of 128 rows at origin 0
    // are composed on the parallel-for, one scratch band per worker; these
    // must not overlap another run on the same document. False without a
    // document or when no scratch band can be had.

    // Into a plain image, band i at rows 128 i.. . Progress (i, height / 128)
    // after each band.
    [[nodiscard]] bool flattenToImage(CImage32& target, const TRenderOptions& options,
                                      TProgressFunc progress);
    // Into a tile image of the canvas size, each tile row emptied, written
    // and compacted (uniform tiles become fill values) in turn.
    [[nodiscard]] bool flattenToTiles(CImageTile32& target, const TRenderOptions& options);
    // The same, telling `written` (on the worker that wrote them) of tiles
    // firstCol .. endCol - 1 of tile row `row` as soon as they hold their
    // final pixels and fill values, each tile once.
    using TTilesWritten = std::function<void(int row, int firstCol, int endCol)>;
    [[nodiscard]] bool flattenToTiles(CImageTile32& target, const TRenderOptions& options,
                                      const TTilesWritten& written);
    [[nodiscard]] bool flattenToTiles64(CImageTile64& target, const TRenderOptions& options);
    // Only the bands meeting rows y .. y + rows (band i when 128 i + 128 >= y
    // and 128 i < y + rows), the other tile rows left as they are; progress
    // (i, height / 128) before every band, skipped ones included.
    [[nodiscard]] bool flattenBandsToTiles(CImageTile32& target, const TRenderOptions& options,
                                           int y, int rows, TProgressFunc progress);
    // The reference-colour map tile by tile (0 where the merged pixel is the
    // reference colour, 255 elsewhere, by options.tolerance), leaving out
    // tiles whose 3 by 3 neighbourhood in the change grid holds nothing.
    // changes: a grid of the same tile layout, or null for every tile. Runs
    // on the calling thread with slot -1.
    void composeTilesNear(CImageTile8& target, const CImageTile8* changes,
                          const TRenderOptions& options, uint32_t referenceColour);

    // The target emptied and sized to the canvas, then one layer drawn into
    // it over transparency. A folder is flattened with everything inside it
    // as the canvas shows it, its own opacity, blend mode and mask included
    // (the folders around it do not enter; a hidden folder gives the empty
    // image). Any other layer has its own pixels drawn at its offset whatever
    // its visibility, opacity, blend mode and mask: 1- and 8-bit pixels in
    // opaque black (8-bit values as coverage), 32- and 64-bit pixels as they
    // are; other kinds leave the target empty. False without a document,
    // when the target cannot be sized (it is then the empty 0 by 0 image) or
    // when a folder's bands cannot be composed for want of memory.
    bool composeLayerToTiles(CImageTile32& target, const CMangaLayer& layer);

private:
    CMangaDoc* m_document = nullptr;
};

} // namespace vemo
