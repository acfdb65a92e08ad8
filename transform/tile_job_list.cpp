/*
 * Splits drawing operations into work on separate 128 x 128 tiles, which can then be drawn in
 * parallel. A job is a kind with a matching payload, and registering it adds a reference to the
 * list of each target tile its region touches. A run makes one work item per tile with references,
 * and the worker replays them in the order added, with positions moved by minus the tile's origin.
 * References hold plain pointers, so jobs and source images must outlive the run. Bind the target
 * first, then initialise a job, register it and run.
 */
#include "transform/tile_job_list.h"

#include "core/parallel_items.h"
#include "core/random.h"
#include "draw/circle_fill.h"
#include "image/region_blend.h"
#include "transform/texture_map.h"

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

// A payload does not record its own type. The job's kind is the only key to it, and the
// static_casts in region(), step32 and the worker rely on that kind unchecked.
struct TRectPayload : TTileJobPayload {
    TRect rect;
};

struct TBlendRectPayload : TTileJobPayload {
    TBlendParam32 param;
    TRect rect;
};

// The points are a copy in target coordinates, so the caller's list may go once the job is
// initialised.
struct TPolygonPayload : TTileJobPayload {
    TPolygonFill fill;
    uint32_t colour = 0;
    uint8_t opacity = 255;
    TPointList points;
};

struct TCirclePayload : TTileJobPayload {
    TDabPaint32 paint;
    double x = 0.0, y = 0.0, radius = 0.0;
};

// The source is borrowed by pointer, while the blend parameters are held by value.
template <class Source>
struct TBlendSourcePayload : TTileJobPayload {
    TBlendParam32 param;
    int x = 0, y = 0;
    const Source* source = nullptr;
    int sx = 0, sy = 0, w = 0, h = 0;
};

// The quad stays in target coordinates here; mapStep moves a copy of it for each tile.
template <class Source>
struct TTransformPayload : TTileJobPayload {
    TTexMapParam param;
    TTexQuad quad;
    const Source* source = nullptr;
};

// A double truncated into int range; positions far outside any image only
// need to stay outside it.
int truncInt(double v)
{
    // Converting a double outside int range is undefined, so both ends are clamped first. Written
    // as a negated comparison, this test also catches NaN, which becomes 0. The limit of 2e9
    // leaves room below the int maximum for later steps such as growing by 1.
    if (!(v > -2e9))
        return v != v ? 0 : -2000000000;
    return v < 2e9 ? int(v) : 2000000000;
}

// The truncated bounds of n points (point(i) gives each), each point's
// pixel included, grown by 1 on every side.
template <class Point>
TRect boundsGrown(size_t n, Point point)
{
    if (n == 0)
        return TRect();
    double px = 0.0, py = 0.0;
    point(0, px, py);
    int x0 = truncInt(px), x1 = x0, y0 = truncInt(py), y1 = y0;
    for (size_t i = 1; i < n; ++i) {
        point(i, px, py);
        const int x = truncInt(px), y = truncInt(py);
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    // The end pixel counts, hence the + 1: x positions 10.2 and 20.7 give 10 and 20, a width of
    // 11, and after growing the range is 9 to 21. Growing also makes up for truncation towards
    // zero, as -0.5 becomes 0 and only the extra pixel brings column -1 back in.
    TRect r(x0, y0, int(int64_t(x1) - x0 + 1), int(int64_t(y1) - y0 + 1));
    r.inflate(1, 1);
    return r;
}

// Source must be the type the payload was made with, since the cast depends on it. Only the
// vertices count, so a job with a null source still has a region.
template <class Source>
TRect quadRegion(const TTileJobPayload* p)
{
    const TTexQuad& q = static_cast<const TTransformPayload<Source>*>(p)->quad;
    return boundsGrown(size_t(q.size()), [&q](size_t i, double& x, double& y) { q.getXY(int(i), x, y); });
}

// The texture-map step: the quad moved into the tile's coordinates.
template <class Source, class Tile, class Map>
void mapStep(const TTileJobPayload* p, Tile& tile, int tx, int ty, Map map)
{
    const auto* t = static_cast<const TTransformPayload<Source>*>(p);
    // The region comes from the quad alone, so a job without a source can still reach this point.
    if (!t->source)
        return;
    // The payload is shared by all the tiles the job touches, and they may be drawn at the same
    // time, so the move is made on a copy. For the tile at tx = 128 a vertex at x = 300 becomes
    // 172; texture coordinates are scaled by nothing and keep pointing into the whole source.
    TTexQuad quad = t->quad;
    (void)quad.scaleOffset(1.0, -double(tx), -double(ty));
    (void)map(&t->param, tile, *t->source, nullptr, &quad);
}

// Runs one reference on one 32-bit tile. tx and ty are the tile's origin in target pixels, and
// each kind subtracts them from its own position before drawing. A kind without a case here draws
// nothing.
void step32(const TTileJobRef& ref, CImage32& tile, int tx, int ty, int slot, int itemId)
{
    switch (ref.kind) {
    case kTileJobRect:
        // The rectangle only selects the tiles; the fill covers the whole tile. The remainder
        // keeps the varying part within one byte, so it cannot carry into the top one: itemId 300
        // gives 45, and the colour 0xFF2D0000.
        tile.fill(0xFF000000u + uint32_t(itemId % 255) * 0x10000u);
        break;
    case kTileJobBlendRect: {
        const auto* p = static_cast<const TBlendRectPayload*>(ref.payload);
        const TBlendParam32 param = p->param;
        (void)tile.fillRectWith(param, p->rect.x - tx, p->rect.y - ty, p->rect.width, p->rect.height);
        break;
    }
    case kTileJobPolygon: {
        const auto* p = static_cast<const TPolygonPayload*>(ref.payload);
        // Moved on a copy, because other tiles read the same payload, perhaps at the same moment.
        TPointList moved = p->points;
        for (TPointD& pt : moved) {
            pt.x -= tx;
            pt.y -= ty;
        }
        (void)fillPolygonImage32(&p->fill, tile, moved, p->colour, p->opacity);
        break;
    }
    case kTileJobCircle: {
        const auto* p = static_cast<const TCirclePayload*>(ref.payload);
        (void)fillCircleAAImage32(p->paint, tile, TDabPoint(p->x - tx, p->y - ty, p->radius));
        break;
    }
    case kTileJobBlendImage: {
        const auto* p = static_cast<const TBlendSourcePayload<CImage32>*>(ref.payload);
        TBlendParam32 param = p->param; // the task's own row state
        // The slot belongs to the running task, so it is set on the local copy. Writing it to the
        // shared payload would let tasks overwrite each other's value.
        param.slot = slot;
        if (p->source)
            (void)blendImage32ToImage32(param, tile, p->x - tx, p->y - ty, *p->source, p->sx, p->sy, p->w, p->h);
        break;
    }
    case kTileJobBlendTile: {
        const auto* p = static_cast<const TBlendSourcePayload<CImageTile32>*>(ref.payload);
        TBlendParam32 param = p->param;
        param.slot = slot;
        // The source rectangle is passed unchanged to each tile, and only the destination moves.
        // It may then start before the tile: x = 100 on the tile at tx = 128 gives -28.
        if (p->source)
            (void)blendTile32ToImage32(param, tile, p->x - tx, p->y - ty, *p->source, p->sx, p->sy, p->w, p->h);
        break;
    }
    case kTileJobMap32:
        mapStep<CImageTile32>(ref.payload, tile, tx, ty, mapTextureTile32ToImage32);
        break;
    default:
        break;
    }
}

// Adds one work item for each tile with references. Tiles are created here, on the calling thread
// and before any worker starts, so the workers only draw into tiles that exist. The member pointer
// slot names the item field for this pixel depth.
template <class T>
void makeItems(CImageTile<T, 128>* target, int cols, int rows, const std::vector<std::vector<TTileJobRef>>& refs,
               std::vector<TTileWorkItem>& items, T* TTileWorkItem::*slot)
{
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const std::vector<TTileJobRef>& list = refs[size_t(c) + size_t(r) * size_t(cols)];
            if (list.empty())
                continue;
            // Filled with the tile's uniform value; a tile that cannot be
            // made is skipped with all its jobs.
            T* tile = target->getOrCreateTile(c, r);
            if (!tile)
                continue;
            TTileWorkItem item;
            item.x = c * 128;
            item.y = r * 128;
            // The worker chooses its branch by which tile pointer is set, so an item gets just
            // this one.
            item.*slot = tile;
            // Points into the list's own storage: the references must not be added to, cleared or
            // resized until the items have been drawn.
            item.refs = &list;
            items.push_back(item);
        }
}

} // namespace

// ---- Jobs

void TTileJob::set(int k, TTileJobPayload* p)
{
    // The job takes ownership of p and lets go of its former payload. References copy the raw
    // pointer, so a registered job must not be initialised again before its run is over.
    payload.reset(p);
    kind = k;
}

void TTileJob::initRect(int x, int y, int w, int h)
{
    auto* p = new TRectPayload;
    p->rect = TRect(x, y, w, h);
    set(kTileJobRect, p);
}

void TTileJob::initBlendRect(const TBlendParam32& param, int x, int y, int w, int h)
{
    auto* p = new TBlendRectPayload;
    p->param = param;
    p->rect = TRect(x, y, w, h);
    set(kTileJobBlendRect, p);
}

void TTileJob::initPolygon(const TPolygonFill& fill, const TPointList& points, uint32_t colour, uint8_t opacity)
{
    auto* p = new TPolygonPayload;
    p->fill = fill;
    p->points = points;
    p->colour = colour;
    p->opacity = opacity;
    set(kTileJobPolygon, p);
}

namespace {

// Returns a new payload that the caller owns; the init methods pass it straight to set().
TCirclePayload* circlePayload(const TDabPaint32& paint, double x, double y, double radius)
{
    auto* p = new TCirclePayload;
    p->paint = paint;
    p->x = x;
    p->y = y;
    p->radius = radius;
    return p;
}

template <class Source>
TBlendSourcePayload<Source>* blendPayload(const TBlendParam32& param, int x, int y, const Source* image, int sx,
                                          int sy, int w, int h)
{
    auto* p = new TBlendSourcePayload<Source>;
    p->param = param;
    p->x = x;
    p->y = y;
    p->source = image;
    p->sx = sx;
    p->sy = sy;
    p->w = w;
    p->h = h;
    return p;
}

template <class Source>
TTransformPayload<Source>* transformPayload(const TTexMapParam& param, const TTexQuad& quad, const Source* source)
{
    auto* p = new TTransformPayload<Source>;
    p->param = param;
    p->quad = quad;
    p->source = source;
    return p;
}

} // namespace

void TTileJob::initCircle(const TDabPaint32& paint, double x, double y, double radius)
{
    set(kTileJobCircle, circlePayload(paint, x, y, radius));
}

void TTileJob::initCircleKind5(const TDabPaint32& paint, double x, double y, double radius)
{
    set(kTileJobCircle5, circlePayload(paint, x, y, radius));
}

void TTileJob::initCircleKind6(const TDabPaint32& paint, double x, double y, double radius)
{
    set(kTileJobCircle6, circlePayload(paint, x, y, radius));
}

void TTileJob::initBlendImage(const TBlendParam32& param, int x, int y, const CImage32* image, int sx, int sy,
                              int w, int h)
{
    set(kTileJobBlendImage, blendPayload(param, x, y, image, sx, sy, w, h));
}

void TTileJob::initBlendImage(const TBlendParam32& param, int x, int y, const CImage32* image)
{
    // A null image gives a size of 0 x 0, and the drawing step skips it as well.
    initBlendImage(param, x, y, image, 0, 0, image ? image->width : 0, image ? image->height : 0);
}

void TTileJob::initBlendTile(const TBlendParam32& param, int x, int y, const CImageTile32* image, int sx, int sy,
                             int w, int h)
{
    set(kTileJobBlendTile, blendPayload(param, x, y, image, sx, sy, w, h));
}

void TTileJob::initBlendTile(const TBlendParam32& param, int x, int y, const CImageTile32* image)
{
    initBlendTile(param, x, y, image, 0, 0, image ? image->width : 0, image ? image->height : 0);
}

// The overloads differ in the source's pixel depth, which fixes both the kind and the payload
// type. The two must change together, as later casts go by the kind.
void TTileJob::initTransform(const TTexMapParam& param, const TTexQuad& quad, const CImageTile64* source)
{
    set(kTileJobMap64, transformPayload(param, quad, source));
}

void TTileJob::initTransform(const TTexMapParam& param, const TTexQuad& quad, const CImageTile32* source)
{
    set(kTileJobMap32, transformPayload(param, quad, source));
}

void TTileJob::initTransform(const TTexMapParam& param, const TTexQuad& quad, const CImageTile16* source)
{
    set(kTileJobMap16, transformPayload(param, quad, source));
}

void TTileJob::initTransform(const TTexMapParam& param, const TTexQuad& quad, const CImageTile8* source)
{
    set(kTileJobMap8, transformPayload(param, quad, source));
}

void TTileJob::initTransform(const TTexMapParam& param, const TTexQuad& quad, const CImageTile1* source)
{
    set(kTileJobMap1, transformPayload(param, quad, source));
}

// The target pixels the job may touch, used to choose its tiles. A job not yet initialised has no
// payload and gives an empty rectangle, so registering it does nothing.
TRect TTileJob::region() const
{
    const TTileJobPayload* p = payload.get();
    if (!p)
        return TRect();
    switch (kind) {
    case kTileJobRect:
        return static_cast<const TRectPayload*>(p)->rect;
    case kTileJobBlendRect:
        return static_cast<const TBlendRectPayload*>(p)->rect;
    case kTileJobPolygon: {
        const TPointList& pts = static_cast<const TPolygonPayload*>(p)->points;
        return boundsGrown(pts.size(), [&pts](size_t i, double& x, double& y) {
            x = pts[i].x;
            y = pts[i].y;
        });
    }
    case kTileJobCircle: {
        const auto* c = static_cast<const TCirclePayload*>(p);
        TRect r(truncInt(c->x - c->radius), truncInt(c->y - c->radius), truncInt(2 * c->radius),
                truncInt(2 * c->radius));
        r.inflate(1, 1);
        return r;
    }
    case kTileJobBlendImage: {
        const auto* b = static_cast<const TBlendSourcePayload<CImage32>*>(p);
        return b->source ? TRect(b->x, b->y, b->source->width, b->source->height) : TRect();
    }
    case kTileJobBlendTile: {
        const auto* b = static_cast<const TBlendSourcePayload<CImageTile32>*>(p);
        return b->source ? TRect(b->x, b->y, b->source->width, b->source->height) : TRect();
    }
    case kTileJobMap64:
        return quadRegion<CImageTile64>(p);
    case kTileJobMap32:
        return quadRegion<CImageTile32>(p);
    case kTileJobMap16:
        return quadRegion<CImageTile16>(p);
    case kTileJobMap8:
        return quadRegion<CImageTile8>(p);
    case kTileJobMap1:
        return quadRegion<CImageTile1>(p);
    default:
        return TRect(); // 5, 6 and anything else register nothing
    }
}

// ---- The list

void CTileJobList::bindGrid(int c, int r)
{
    cols = c;
    rows = r;
    // Lists are indexed by column + row * cols, and resize keeps those already there, so bind the
    // target before registering jobs. A null target leaves a grid of 0 x 0, where no tile can be
    // registered.
    tileRefs.resize(size_t(c) * size_t(r));
}

void CTileJobList::bindTarget(CImageTile64* target)
{
    target64 = target;
    bindGrid(target ? target->cols : 0, target ? target->rows : 0);
}

void CTileJobList::bindTarget(CImageTile32* target)
{
    target32 = target;
    bindGrid(target ? target->cols : 0, target ? target->rows : 0);
}

void CTileJobList::bindTarget(CImageTile16* target)
{
    target16 = target;
    bindGrid(target ? target->cols : 0, target ? target->rows : 0);
}

void CTileJobList::bindTarget(CImageTile8* target)
{
    target8 = target;
    bindGrid(target ? target->cols : 0, target ? target->rows : 0);
}

void CTileJobList::bindTarget(CImageTile1* target)
{
    target1 = target;
    bindGrid(target ? target->cols : 0, target ? target->rows : 0);
}

TTileJob* CTileJobList::newJob()
{
    // The list owns the job. Each job has its own allocation, so the returned pointer stays good
    // when the vector grows. The job still has to be initialised and then registered.
    jobs.push_back(std::make_unique<TTileJob>());
    return jobs.back().get();
}

int CTileJobList::tileIndex(int col, int row) const
{
    // The unsigned comparison rejects negative values too, as -1 turns into the largest unsigned
    // number. With 10 columns, column 3 of row 2 has index 23.
    if (unsigned(col) >= unsigned(cols) || unsigned(row) >= unsigned(rows))
        return -1;
    return col + row * cols;
}

void CTileJobList::clearTile(int col, int row)
{
    const int i = tileIndex(col, row);
    if (i >= 0)
        tileRefs[size_t(i)].clear();
}

void CTileJobList::clearAllTiles()
{
    for (std::vector<TTileJobRef>& list : tileRefs)
        list.clear();
}

// The returned pointer holds only until the next change to the same tile's list, since the vector
// may move its elements. Outside the grid the result is null.
TTileJobRef* CTileJobList::appendRef(int col, int row)
{
    const int i = tileIndex(col, row);
    if (i < 0)
        return nullptr;
    tileRefs[size_t(i)].emplace_back();
    return &tileRefs[size_t(i)].back();
}

// The order of these calls is the drawing order within each tile. The kind and payload are read
// now, so the job must be initialised beforehand.
void CTileJobList::addJobRegion(TTileJob* job)
{
    if (!job)
        return;
    TRect cells = job->region();
    if (cells.width <= 0 || cells.height <= 0)
        return;
    // From here on the rectangle counts tiles, not pixels: x = 100 with width 60 reaches pixels
    // 100 to 159, and so tile columns 0 and 1.
    cells.toCells(128);
    const int c0 = std::max(cells.x, 0), r0 = std::max(cells.y, 0);
    // The sum is taken in 64 bits, so a region far to the right cannot overflow before it is cut
    // to the grid.
    const int c1 = int(std::min<int64_t>(int64_t(cells.x) + cells.width, cols));
    const int r1 = int(std::min<int64_t>(int64_t(cells.y) + cells.height, rows));
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c)
            if (TTileJobRef* ref = appendRef(c, r))
                *ref = TTileJobRef{refCounter++, job->kind, job->payload.get(), false};
}

void CTileJobList::buildWorkItems()
{
    // Afresh on every run, so jobs added after a run reach every tile.
    workItems.clear();
    // The first target set in this order is the one drawn, so a list serves one pixel depth per
    // run.
    if (target64)
        makeItems(target64, cols, rows, tileRefs, workItems, &TTileWorkItem::tile64);
    else if (target32)
        makeItems(target32, cols, rows, tileRefs, workItems, &TTileWorkItem::tile32);
    else if (target16)
        makeItems(target16, cols, rows, tileRefs, workItems, &TTileWorkItem::tile16);
    else if (target8)
        makeItems(target8, cols, rows, tileRefs, workItems, &TTileWorkItem::tile8);
    else if (target1)
        makeItems(target1, cols, rows, tileRefs, workItems, &TTileWorkItem::tile1);
}

bool CTileJobList::run(TProgressFunc progress)
{
    buildWorkItems();
    const bool finished = parallelForEach(workItems, tileJobWorker, progress);
    // The references are used up whether or not the run finished, so a second run draws only what
    // has been registered since.
    clearAllTiles();
    return finished;
}

void CTileJobList::runWithJob(TParallelJob* job)
{
    if (!job)
        return;
    // A job past its first batch goes on with the items built earlier. Unlike run(), this method
    // leaves the references in place.
    if (job->nextBatch == 0)
        buildWorkItems();
    // These are addresses inside workItems, which must not be rebuilt while workers still use
    // them.
    std::vector<void*> items(workItems.size());
    for (size_t i = 0; i < workItems.size(); ++i)
        items[i] = &workItems[i];
    job->worker = tileJobWorker;
    if (!items.empty())
        parallelFor(job, items);
}

// Draws all the references of one tile in list order, so later jobs land on top of earlier ones.
// Each tile has a single item, so no two items of a run write the same pixels.
void tileJobWorker(void* param)
{
    int slot = 0, batchSize = 0, itemId = 0;
    auto* item = static_cast<TTileWorkItem*>(static_cast<TParallelFuncParam*>(param)->get(slot, batchSize, itemId));
    if (!item || !item->refs)
        return;
    const int tx = item->x, ty = item->y;
    for (const TTileJobRef& ref : *item->refs) {
        if (item->tile64) {
            // The kind is tested before the cast in mapStep, as it alone tells the payload's
            // source type. A transform whose source depth differs from the target's is passed
            // over.
            if (ref.kind == kTileJobMap64)
                mapStep<CImageTile64>(ref.payload, *item->tile64, tx, ty, mapTextureTile64ToImage64);
        } else if (item->tile32) {
            step32(ref, *item->tile32, tx, ty, slot, itemId);
        } else if (item->tile16) {
            if (ref.kind == kTileJobMap16)
                mapStep<CImageTile16>(ref.payload, *item->tile16, tx, ty, mapTextureTile16ToImage16);
        } else if (item->tile8) {
            if (ref.kind == kTileJobMap8)
                mapStep<CImageTile8>(ref.payload, *item->tile8, tx, ty, mapTextureTile8ToImage8);
        } else if (item->tile1) {
            if (ref.kind == kTileJobMap1)
                mapStep<CImageTile1>(ref.payload, *item->tile1, tx, ty, mapTextureTile1ToImage1);
        }
    }
}

bool blendTileIntoTile32Parallel(const TBlendParam32& param, CImageTile32& target, int x, int y,
                                 const CImageTile32& source, int sx, int sy, int w, int h)
{
    // The list and its job last only for this call, and the source is used by pointer without
    // being copied.
    CTileJobList list(&target);
    TTileJob* job = list.newJob();
    job->initBlendTile(param, x, y, &source, sx, sy, w, h);
    list.addJobRegion(job);
    (void)list.run();
    return true;
}

bool blendTileIntoTile32Parallel(const TBlendParam32& param, CImageTile32& target, int x, int y,
                                 const CImageTile32& source)
{
    return blendTileIntoTile32Parallel(param, target, x, y, source, 0, 0, source.width, source.height);
}

namespace {

// Texture coordinates equal the positions, so each pixel maps to the source pixel at the same
// place.
TTexQuad squareQuad(double side)
{
    TTexQuad q;
    (void)q.addVertex(0, 0, 0, 0);
    (void)q.addVertex(side, 0, side, 0);
    (void)q.addVertex(side, side, side, side);
    (void)q.addVertex(0, side, 0, side);
    return q;
}

template <class Grid>
void registerMap(Grid& target, const Grid& source)
{
    CTileJobList list(&target);
    TTileJob* job = list.newJob();
    job->initTransform(TTexMapParam(), squareQuad(512), &source);
    // Vertices at 0 and 512 give a grown region from -1 to 513. Cut to the grid, that is tile
    // columns and rows 0 to 4, or 25 references, because 512 is already the first pixel of tile 4.
    list.addJobRegion(job);
}

} // namespace

void tileJobSelfTest(int depth)
{
    constexpr int kW = 4000, kH = 3000, kSource = 512;
    if (depth == 32) {
        CImageTile32 target(kW, kH), source(kSource, kSource);
        source.fill(0xFFFF0000u);
        CTileJobList list(&target);
        list.newJob()->initTransform(TTexMapParam(), squareQuad(kSource), &source);
        list.newJob()->initRect(0, 0, kW, kH);
        TBlendParam32 blend;
        blend.op = TBlendOp(27);
        blend.color = 0xFF00FF00u;
        list.newJob()->initBlendRect(blend, 0, 0, kW, kH);
        TPointList points;
        for (int i = 0; i < 8; ++i)
            points.emplace_back(double(random() % kW), double(random() % kH));
        list.newJob()->initPolygon(TPolygonFill(), points, 0xFFFF0000u, 255);
        // Jobs register in the order they were made, so on a shared tile the transform comes
        // first, then the rectangle, the blend rectangle and the polygon.
        for (const std::unique_ptr<TTileJob>& job : list.jobs)
            list.addJobRegion(job.get());
    } else if (depth == 8) {
        CImageTile8 target(kW, kH), source(kSource, kSource);
        registerMap(target, source);
    } else if (depth == 1) {
        CImageTile1 target(kW, kH), source(kSource, kSource);
        registerMap(target, source);
    }
}

} // namespace vemo
