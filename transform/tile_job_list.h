// A batch of drawing jobs into one tile image, run on every worker without
// two tasks ever touching the same tile.
//
// Each job is registered on the 128 by 128 tiles its region touches; a run
// makes one task per touched tile, which runs that tile's jobs in the order
// they were registered. So jobs keep their painting order inside a tile
// while different tiles proceed in parallel. Missing tiles that a job
// touches are created on the calling thread before the run, so tasks never
// change the target's tile table.
//
// The list lives for one operation: construct, add jobs, run, destroy. A job
// copies its parameters; the source images it draws from are only pointed
// to and must outlive the run. Exactly one target depth is bound; kinds
// without a step for that depth are ignored.
#pragma once

#include "blend/blend_param.h"
#include "core/parallel_for.h"
#include "core/progress.h"
#include "core/rect.h"
#include "draw/dab_paint.h"
#include "draw/polygon_fill.h"
#include "image/image1.h"
#include "image/image16.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"
#include "image/tile_image.h"
#include "transform/tex_quad.h"
#include "transform/texel_plot.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vemo {

// Job kinds.
enum TTileJobKind : int {
    kTileJobNone = 0,
    kTileJobRect = 1,       // marks each touched tile in a red shade of its task (to see the deal)
    kTileJobBlendRect = 2,  // fillRectWith a blend record
    kTileJobPolygon = 3,    // a filled polygon
    kTileJobCircle = 4,     // an antialiased filled circle
    kTileJobCircle5 = 5,    // kept records that register nothing
    kTileJobCircle6 = 6,
    kTileJobBlendImage = 7, // a plain 32-bit image blended at a position
    kTileJobBlendTile = 8,  // a 32-bit tile image blended at a position
    kTileJobMap64 = 9,      // texture maps from a source of the target's depth
    kTileJobMap32 = 10,
    kTileJobMap16 = 11,
    kTileJobMap8 = 12,
    kTileJobMap1 = 13,
};

// What a job owns; each kind has its own record behind this base.
struct TTileJobPayload {
    virtual ~TTileJobPayload() = default;
};

// One job. Setting a kind first frees the previous payload.
struct TTileJob {
    int kind = kTileJobNone;
    std::unique_ptr<TTileJobPayload> payload;

    void initRect(int x, int y, int w, int h);
    void initBlendRect(const TBlendParam32& param, int x, int y, int w, int h);
    void initPolygon(const TPolygonFill& fill, const TPointList& points, uint32_t colour, uint8_t opacity);
    void initCircle(const TDabPaint32& paint, double x, double y, double radius);
    void initCircleKind5(const TDabPaint32& paint, double x, double y, double radius);
    void initCircleKind6(const TDabPaint32& paint, double x, double y, double radius);
    void initBlendImage(const TBlendParam32& param, int x, int y, const CImage32* image, int sx, int sy, int w,
                        int h);
    void initBlendImage(const TBlendParam32& param, int x, int y, const CImage32* image);
    void initBlendTile(const TBlendParam32& param, int x, int y, const CImageTile32* image, int sx, int sy, int w,
                       int h);
    void initBlendTile(const TBlendParam32& param, int x, int y, const CImageTile32* image);
    // Kinds 9 to 13 by the source's depth.
    void initTransform(const TTexMapParam& param, const TTexQuad& quad, const CImageTile64* source);
    void initTransform(const TTexMapParam& param, const TTexQuad& quad, const CImageTile32* source);
    void initTransform(const TTexMapParam& param, const TTexQuad& quad, const CImageTile16* source);
    void initTransform(const TTexMapParam& param, const TTexQuad& quad, const CImageTile8* source);
    void initTransform(const TTexMapParam& param, const TTexQuad& quad, const CImageTile1* source);

    // The target pixels the job may draw, before clipping to the target; a
    // null rectangle for kinds that register nothing.
    TRect region() const;

private:
    void set(int k, TTileJobPayload* p);
};

// One registration of a job on one tile.
struct TTileJobRef {
    int seq = 0;
    int kind = kTileJobNone;
    const TTileJobPayload* payload = nullptr;
    bool flag = false;
};

// The record of one task: the tile's pixel origin, its tile of the bound
// depth (the others null) and its reference list.
struct TTileWorkItem {
    int x = 0;
    int y = 0;
    CImage64* tile64 = nullptr;
    CImage32* tile32 = nullptr;
    CImage16* tile16 = nullptr;
    CImage8* tile8 = nullptr;
    CImage1* tile1 = nullptr;
    const std::vector<TTileJobRef>* refs = nullptr;
};

class CTileJobList {
public:
    CImageTile64* target64 = nullptr;
    CImageTile32* target32 = nullptr;
    CImageTile16* target16 = nullptr;
    CImageTile8* target8 = nullptr;
    CImageTile1* target1 = nullptr;
    std::vector<TTileWorkItem> workItems;
    std::vector<std::unique_ptr<TTileJob>> jobs;
    int refCounter = 0;
    int cols = 0;
    int rows = 0;
    std::vector<std::vector<TTileJobRef>> tileRefs; // index col + row * cols

    // A null target leaves the list unbound.
    explicit CTileJobList(CImageTile64* target) { bindTarget(target); }
    explicit CTileJobList(CImageTile32* target) { bindTarget(target); }
    explicit CTileJobList(CImageTile16* target) { bindTarget(target); }
    explicit CTileJobList(CImageTile8* target) { bindTarget(target); }
    explicit CTileJobList(CImageTile1* target) { bindTarget(target); }
    CTileJobList(const CTileJobList&) = delete;
    CTileJobList& operator=(const CTileJobList&) = delete;

    void bindTarget(CImageTile64* target);
    void bindTarget(CImageTile32* target);
    void bindTarget(CImageTile16* target);
    void bindTarget(CImageTile8* target);
    void bindTarget(CImageTile1* target);

    // An empty job (kind 0) that the list owns.
    TTileJob* newJob();
    // Registers the job on every target tile its region touches, rows outer
    // and columns inner; tiles outside the grid are skipped. Null does
    // nothing.
    void addJobRegion(TTileJob* job);

    // Builds the work items afresh, runs tileJobWorker over them with the
    // progress callback (which may cancel between batches), then empties
    // every tile's reference list. False when the callback cancelled.
    bool run(TProgressFunc progress = nullptr);
    // The same with the caller's job record (thread request, time budget);
    // the references are kept, so a job stopped by its budget can resume.
    void runWithJob(TParallelJob* job);

    // Grid helpers: the index of tile (col, row), -1 outside the grid.
    int tileIndex(int col, int row) const;
    void clearTile(int col, int row);
    void clearAllTiles();
    // A fresh reference appended to one tile's list; null outside the grid.
    TTileJobRef* appendRef(int col, int row);

private:
    void bindGrid(int c, int r);
    // One item per tile with references, its tile created from the fill
    // value where absent; a tile that cannot be made gets no item.
    void buildWorkItems();
};

// The task body: runs every reference of the item's list in order through
// the bound depth's step.
void tileJobWorker(void* param);

// One kind-8 job on a list of its own: the source tile image (or its part)
// blended into the target at (x, y) tile by tile on every worker. True.
bool blendTileIntoTile32Parallel(const TBlendParam32& param, CImageTile32& target, int x, int y,
                                 const CImageTile32& source, int sx, int sy, int w, int h);
bool blendTileIntoTile32Parallel(const TBlendParam32& param, CImageTile32& target, int x, int y,
                                 const CImageTile32& source);

// Builds a 4000 by 3000 target of the depth (1, 8 or 32) and registers a
// few jobs of every kind that depth takes, without running them: a check
// that registration holds up on a big grid.
void tileJobSelfTest(int depth);

} // namespace vemo
