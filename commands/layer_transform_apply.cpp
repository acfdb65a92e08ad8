#include "commands/layer_transform_apply.h"

#include "_manga/layer_edit_grid.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/layer_mask.h"
#include "_manga/manga_select.h"
#include "_manga/pen_layer_strokes.h"
#include "_manga/tool_state.h"
#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "canvas/canvas_view.h"
#include "canvas/manga_event.h"
#include "canvas/transform_state.h"
#include "commands/edit_command.h"
#include "core/parallel_items.h"
#include "history/history_apply.h"
#include "history/undo_history.h"
#include "image/region_blend.h"
#include "image/tile_rows.h"
#include "core/profiler.h"
#include "transform/mesh_split.h"
#include "transform/quad.h"
#include "transform/quad_subdivide.h"
#include "transform/texture_map.h"
#include "transform/tile_job_list.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <string>
#include <vector>

namespace vemo {

namespace {

using namespace update_flag;

// The commit splits a free quad finer than the preview does.
constexpr int kCommitPerspectiveLevels = 6;
// A bilinear free quad gets at least this many cells a side, more for a
// large source, so no cell spans much more than 64 texels.
constexpr int kCommitBilinearCells = 10;
constexpr int kCommitBilinearCellTexels = 64;
constexpr int kCommitMeshDivisions = 40;

// The transform timing report's slots: 57 restore, 58 undo, 59 cut,
// 60 trans, 61 move, 62 edit.
enum : unsigned {
    kApplySlotRestore = 57,
    kApplySlotUndo = 58,
    kApplySlotCut = 59,
    kApplySlotDraw = 60,
    kApplySlotFit = 61,
    kApplySlotRefresh = 62,
};

class CApplyTiming {
public:
    explicit CApplyTiming(unsigned slot) : m_slot(slot) { profiler()->begin(slot); }
    ~CApplyTiming() { profiler()->end(m_slot); }
    CApplyTiming(const CApplyTiming&) = delete;
    CApplyTiming& operator=(const CApplyTiming&) = delete;

private:
    unsigned m_slot;
};

// What every target of one commit draws with: the sampling, and the
// caller's progress callback, whose refusal stops the drawing.
struct TCommitRun {
    int sampling = kBilinearSampling;
    TProgressFunc progress = nullptr;
    bool cancelled = false;
};

// The geometry of the transform read once: what the drawing uses while
// the state may be edited by the next drag.
struct TTransformGeometry {
    int mode = CTransformState::kModeTransform;
    TRect source;
    TQuadTransform plain;
    std::array<TPointD, 4> corners{};
    bool flipped = false;
    bool perspective = true;
    std::vector<TPointD> mesh;
    int meshColumns = 0;
    int meshRows = 0;
    // How much the transform shrinks: at a half or less the pixels are
    // drawn from a reduced copy, which averages what a shrink would skip.
    double reducedScale = 1.0;
};

TTransformGeometry readGeometry(const CTransformState& ts)
{
    TTransformGeometry g;
    g.mode = ts.mode;
    g.source = ts.sourceRect;
    g.plain.centerX = ts.sourceRect.centerX() + ts.positionX();
    g.plain.centerY = ts.sourceRect.centerY() + ts.positionY();
    g.plain.angle = ts.angle();
    g.plain.scaleX = ts.scaleX();
    g.plain.scaleY = ts.scaleY();
    g.plain.flipped = ts.flipped;
    g.corners = ts.corners;
    g.flipped = ts.flipped;
    g.perspective = ts.perspective;
    g.mesh = ts.meshPoints;
    g.meshColumns = ts.meshColumns;
    g.meshRows = ts.meshRows;
    if (g.mode == CTransformState::kModeTransform)
        g.reducedScale = (std::fabs(g.plain.scaleX) + std::fabs(g.plain.scaleY)) / 2.0;
    else if (g.mode == CTransformState::kModeFree)
        g.reducedScale = ts.currentScale();
    return g;
}

// The source a target draws from: the reduced copy of the level that the
// transform's shrink asks for, with its size factor; the full-size source
// for a mesh, for a scale above a half or when the level is missing.
template <class T>
const CImageTile<T, 128>& reducedSource(const CImageTile<T, 128>& floating,
                                        const CMipmap<T>* mip, const TTransformGeometry& g,
                                        double& factor)
{
    factor = 1.0;
    double levelScale = 1.0, residual = 1.0;
    const int level = mipLevelForScale(g.reducedScale, levelScale, residual);
    if (!mip || g.mode == CTransformState::kModeMesh || level <= 0)
        return floating;
    const CImageTile<T, 128>* image = mip->level(unsigned(level));
    if (!image || image->width < 1 || image->height < 1)
        return floating;
    factor = levelScale;
    return *image;
}

// The cells to draw, in document pixels, for a source of w by h texels
// that is `factor` times the size of the captured pixels.
std::vector<TTexQuad> quadsOf(const TTransformGeometry& g, double w, double h,
                              double factor = 1.0)
{
    std::vector<TTexQuad> cells;
    if (g.mode == CTransformState::kModeTransform) {
        TQuadTransform plain = g.plain;
        plain.scaleX /= factor;
        plain.scaleY /= factor;
        TTexQuad quad;
        setQuadFromRect(plain, 0.0, 0.0, w, h, quad);
        cells.push_back(quad);
        return cells;
    }
    TQuadWarp warp;
    warp.bilinear.divisions = std::max({kCommitBilinearCells, int(w) / kCommitBilinearCellTexels,
                                        int(h) / kCommitBilinearCellTexels});
    warp.perspective.levels = kCommitPerspectiveLevels;
    if (g.mode == CTransformState::kModeFree) {
        static const double kU[4] = {0, 1, 1, 0};
        static const double kV[4] = {0, 0, 1, 1};
        TTexQuad quad;
        for (int k = 0; k < 4; ++k) {
            const double u = g.flipped ? 1.0 - kU[k] : kU[k];
            (void)quad.addVertex(g.corners[size_t(k)].x, g.corners[size_t(k)].y, u * w,
                                 kV[k] * h);
        }
        warp.usePerspective = g.perspective;
        warp.split(quad, cells);
        return cells;
    }
    const int cols = g.meshColumns, rows = g.meshRows;
    if (cols < 2 || rows < 2 || g.mesh.size() < size_t(cols) * size_t(rows))
        return cells;
    auto grid = TMeshGrid(size_t(rows), std::vector<TMeshPoint>(size_t(cols)));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const TPointD& m = g.mesh[size_t(c) + size_t(r) * size_t(cols)];
            double u = c * (w / (cols - 1));
            if (g.flipped)
                u = w - u;
            grid[size_t(r)][size_t(c)] = {m.x, m.y, u, r * (h / (rows - 1))};
        }
    TMeshSplit{kCommitMeshDivisions}.split(grid, cells);
    return cells;
}

// Erasing the source area from a grid: the selection's coverage, or the
// whole source rectangle without a selection.
template <class Param, class Grid, class Blend>
void eraseSource(Grid& grid, const CImageTile8* selection, const TRect& local, int x, int y,
                 TBlendOp op, Blend blend)
{
    const CApplyTiming timing(kApplySlotCut);
    if (selection) {
        Param p;
        p.op = op;
        (void)blend(p, grid, x, y, *selection, nullptr);
        return;
    }
    (void)fillRect(grid, local.x, local.y, local.width, local.height, 0);
}

// The cells, already in the grid's coordinates, drawn tile by tile on the
// parallel-for: one texture-map job per cell on a tile job list, so each
// tile draws the cells touching it in their order. The tiles are made
// before the run, so no worker touches the grid's tile table.
// False when the progress callback refused to go on.
template <class T>
bool drawCellsByTile(CImageTile<T, 128>& grid, const CImageTile<T, 128>& floating,
                     const std::vector<TTexQuad>& cells, const TTexMapParam& param, TProgressFunc progress)
{
    CTileJobList list(&grid);
    for (const TTexQuad& q : cells) {
        if (q.size() < 3)
            continue;
        TTileJob* job = list.newJob();
        job->initTransform(param, q, &floating);
        list.addJobRegion(job);
    }
    return list.run(progress);
}

// The cells drawn into the layer's grid: tile by tile on the parallel-for
// when it runs threaded (where the progress callback may stop the run),
// else one after the other. Nothing is drawn once the run was cancelled.
template <class T, class Map>
void drawCells(CImageTile<T, 128>& grid, const CImageTile<T, 128>& floating,
               std::vector<TTexQuad> cells, const TTexMapParam& param, int offsetX, int offsetY,
               Map map, TCommitRun& run)
{
    if (run.cancelled)
        return;
    const CApplyTiming timing(kApplySlotDraw);
    for (TTexQuad& q : cells)
        q.scaleOffset(1.0, -double(offsetX), -double(offsetY));
    if (isMultiThreadEnabled()) {
        run.cancelled = !drawCellsByTile(grid, floating, cells, param, run.progress);
        return;
    }
    for (const TTexQuad& q : cells)
        (void)map(&param, grid, floating, nullptr, &q);
}

const char* singleName(const CMangaLayer& layer)
{
    const char* pen = layer.isPen() ? "Transform Pen" : nullptr;
    return valueOfEditedGrid(layer, pen, [](const auto& grid) -> const char* {
        return pickEditedDepth<TPlainImageOf<decltype(grid)>>("Transform 1", "Transform 8", "Transform 32",
                                                              "Transform 64");
    });
}

bool drawsInto(const CMangaLayer& layer)
{
    bool image = false, mask = false;
    layer.editTargets(image, mask);
    return image && singleName(layer);
}

// The mask's part of a target when the mask receives edits: its source
// area erased (a copy move too: the mask does not copy) and its floating
// pixels drawn at the mask's own offset. False when nothing was drawn.
bool transformMask(CMangaLayer& layer, const TTransformTarget& t, const TTransformGeometry& g,
                   const CImageTile8* selection, TCommitRun& run)
{
    bool image = false, mask = false;
    layer.editTargets(image, mask);
    if (!mask || !layer.hasMask() || !t.floatingMask)
        return false;
    CLayerMask& m = *layer.mask();
    const int mx = m.offsetX(), my = m.offsetY();
    eraseSource<TBlendParam16>(m.image, selection, TRect(g.source, -mx, -my), -mx, -my,
                               kBlendSub, blendTile8ToTile16At);
    TTexMapParam param;
    param.sampling = run.sampling;
    double f = 1.0;
    const CImageTile16& source = reducedSource(*t.floatingMask, t.mipMask, g, f);
    drawCells(m.image, source, quadsOf(g, source.width, source.height, f), param, mx, my,
              mapTextureTile16ToTile16, run);
    m.image.compact();
    return true;
}

// What a commit draws a layer's depth with: the blend that erases the
// source area (and its op) and the texture maps into a tile and into a
// tile's plain image.
template <class TImage>
struct TCommitDepth;
template <>
struct TCommitDepth<CImage64> {
    using Param = TBlendParam64;
    static constexpr TBlendOp kErase = kBlendErase;
    static constexpr auto erase = blendTile8ToTile64At;
    static constexpr auto toTile = mapTextureTile64ToTile64;
};
template <>
struct TCommitDepth<CImage32> {
    using Param = TBlendParam32;
    static constexpr TBlendOp kErase = kBlendErase;
    static constexpr auto erase = blendTile8ToTile32At;
    static constexpr auto toTile = mapTextureTile32ToTile32;
};
template <>
struct TCommitDepth<CImage8> {
    using Param = TBlendParam8;
    static constexpr TBlendOp kErase = kBlendSub;
    static constexpr auto erase = blendTile8ToTile8At;
    static constexpr auto toTile = mapTextureTile8ToTile8;
};
template <>
struct TCommitDepth<CImage1> {
    using Param = TBlendParam1;
    static constexpr TBlendOp kErase = kBlendSub;
    static constexpr auto erase = blendTile8ToTile1At;
    static constexpr auto toTile = mapTextureTile1ToTile1;
};

// Draws one target's pixels; false when nothing was drawn into its layer.
bool transformPixels(CMangaLayer& layer, const TTransformTarget& t, const TTransformGeometry& g,
                     const CImageTile8* selection, bool eraseFirst, TCommitRun& run)
{
    if (!drawsInto(layer))
        return false;
    const int ox = layer.offsetX(), oy = layer.offsetY();
    const TRect local(g.source, -ox, -oy);
    TTexMapParam param;
    param.sampling = run.sampling;
    double f = 1.0;
    return valueOfEditedGrid(layer, false, [&](auto& grid) {
        using TImage = TPlainImageOf<decltype(grid)>;
        using D = TCommitDepth<TImage>;
        const auto* floating = pickEditedDepth<TImage>(t.floating1, t.floating8, t.floating32, t.floating64);
        if (!floating)
            return false;
        if (eraseFirst)
            eraseSource<typename D::Param>(grid, selection, local, -ox, -oy, D::kErase, D::erase);
        if constexpr (TImageBits<TImage>::value == 1) {
            // Bits take no reduced source and no filter.
            param.sampling = 0;
            drawCells(grid, *floating, quadsOf(g, floating->width, floating->height), param, ox, oy,
                      D::toTile, run);
        } else {
            // (The first place is never taken: bits have no levels.)
            const auto* mip = pickEditedDepth<TImage>(t.mip8, t.mip8, t.mip32, t.mip64);
            const auto& source = reducedSource(*floating, mip, g, f);
            drawCells(grid, source, quadsOf(g, source.width, source.height, f), param, ox, oy, D::toTile,
                      run);
        }
        const CApplyTiming fit(kApplySlotFit);
        grid.compact();
        return true;
    });
}

// A pen layer's strokes through the plain or free transform (a mesh leaves
// them), then drawn again: every stroke, or with allStrokes off only the
// selected ones. False when nothing moved.
bool transformPen(CMangaLayer& layer, const TTransformGeometry& g, bool allStrokes)
{
    if (!layer.isPen() || !drawsInto(layer))
        return false;
    CPenLayerStrokes& strokes = layer.penStrokes();
    if (g.mode == CTransformState::kModeTransform) {
        TPenStrokeTransform t;
        t.centerX = g.source.centerX();
        t.centerY = g.source.centerY();
        t.scaleX = g.flipped ? -g.plain.scaleX : g.plain.scaleX;
        t.scaleY = g.plain.scaleY;
        t.angle = g.plain.angle;
        t.translateX = g.plain.centerX - t.centerX;
        t.translateY = g.plain.centerY - t.centerY;
        strokes.transform(t, allStrokes);
    } else if (g.mode == CTransformState::kModeFree) {
        strokes.applyTransform(g.source, std::vector<TPointD>(g.corners.begin(), g.corners.end()),
                               allStrokes);
    } else {
        return false;
    }
    (void)layer.renderPenStrokes();
    return true;
}

// Draws one target, pixels and mask as the layer's edit targets say; false
// when nothing was drawn.
bool transformTarget(CMangaLayer& layer, const TTransformTarget& t, const TTransformGeometry& g,
                     const CImageTile8* selection, bool eraseFirst, TCommitRun& run, bool allStrokes)
{
    const bool pixels = transformPixels(layer, t, g, selection, eraseFirst, run)
                        || transformPen(layer, g, allStrokes);
    const bool mask = transformMask(layer, t, g, selection, run);
    return pixels || mask;
}

bool skipped(const CMangaDoc& doc, int index, bool includeHidden)
{
    return doc.isLayerLockedInTree(index) || (!includeHidden && !doc.isLayerVisibleInTree(index));
}

// The layer of the document that a folder's copy was taken from; -1 when
// it is gone.
int indexOfCopy(const CMangaDoc& doc, const CMangaLayer& copy)
{
    for (int i = 0; i < doc.layerCount(); ++i)
        if (doc.layerAt(i) && doc.layerAt(i)->id() == copy.id())
            return i;
    return -1;
}

// A folder's layers, each from its copy taken at the capture: the part
// inside the source area (only the selected part with a selection) erased
// (not for a copy move; a mask always) and drawn transformed, pixels of 1,
// 8, 32 and 64 bits and masks as each layer's edit targets say. Pen, text,
// vector and 16-bit layers keep their pixels. Skipped layers are left
// alone. The layers drawn into go to drawn.
void transformFolder(CMangaDoc& doc, const TTransformTarget& t, const TTransformGeometry& g,
                     const CImageTile8* selection, bool eraseFirst, TCommitRun& run,
                     bool includeHidden, std::vector<CMangaLayer*>& drawn)
{
    for (const CMangaLayer* copy : t.layerCopies) {
        const int index = copy ? indexOfCopy(doc, *copy) : -1;
        if (index < 0 || index == t.layerIndex || skipped(doc, index, includeHidden))
            continue;
        TTransformTarget member;
        if (!captureFolderMember(doc, index, *copy, g.source, member))
            continue;
        CMangaLayer& layer = *doc.layerAt(index);
        const bool pixels = transformPixels(layer, member, g, selection, eraseFirst, run);
        const bool mask = transformMask(layer, member, g, selection, run);
        if (pixels || mask)
            drawn.push_back(&layer);
    }
}

// The layers a commit may write: the targets and every folder target's
// range.
std::vector<int> recordedIndices(const CMangaDoc& doc, const CTransformState& ts)
{
    std::vector<int> indices;
    for (int i = 0; i < ts.targetCount(); ++i) {
        const int index = ts.targetLayerIndex(i);
        indices.push_back(index);
        const CMangaLayer* layer = doc.layerAt(index);
        int first = 0, last = 0;
        if (layer && layer->isFolder() && doc.folderRange(index, first, last))
            for (int k = first; k <= last; ++k)
                indices.push_back(k);
    }
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    return indices;
}

// The selection shifted by whole pixels.
void moveSelection(CMangaSelect& selection, int dx, int dy)
{
    CImageTile8 moved(selection.mask.width, selection.mask.height);
    if (moved.width != selection.mask.width)
        return; // no memory: the selection stays where it was
    // Whole tiles through the scratch rows rather than pixel by pixel: a
    // canvas-sized selection moves in a blink.
    // Or onto the empty mask: an exact copy, soft edges and all.
    TBlendParam8 copy;
    copy.op = kBlendOr;
    copy.opacity = 255;
    (void)blitImage(moved, copy, dx, dy, selection.mask);
    selection.mask = std::move(moved);
    selection.mask.compact();
    // A moved mask is a shape of its own: an undo must not take it for all
    // or nothing.
    selection.mode = kSelectModeShape;
    selection.outline.reset(&selection.mask);
}

// The selection carried by the box: its part inside the source area drawn
// through the same cells and sampling as the pixels, so after the commit
// the outline lies where the pixels went.
void transformSelection(CMangaSelect& selection, const TTransformGeometry& g, TCommitRun& run)
{
    const TRect& r = g.source;
    if (r.width < 1 || r.height < 1 || run.cancelled)
        return;
    CImageTile8 floating(r.width, r.height);
    TBlendParam8 copy;
    copy.op = kBlendOr;
    (void)blit(floating, copy, 0, 0, selection.mask, r.x, r.y, r.width, r.height);
    CImageTile8 moved(selection.mask.width, selection.mask.height);
    TTexMapParam param;
    param.sampling = run.sampling;
    drawCells(moved, floating, quadsOf(g, r.width, r.height), param, 0, 0,
              mapTextureTile8ToTile8, run);
    if (run.cancelled)
        return;
    moved.compact();
    selection.mask = std::move(moved);
    selection.mode = kSelectModeShape;
    selection.outline.reset(&selection.mask);
}

// Every stroke of a pen layer moves unless strokes are selected while a
// path tool is current.
bool allPenStrokes(const CMangaEvent* controller, const CMangaLayer& layer)
{
    const CToolState* tools = controller ? controller->toolState() : nullptr;
    return layer.penStrokes().selectedCount() == 0 || !tools || !tools->isPathGroup();
}

} // namespace

int transformSampling(const CMangaEvent* controller)
{
    const CCanvasView* view = controller ? controller->view() : nullptr;
    const CTransformState* ts = view ? view->transformState() : nullptr;
    return ts ? ts->sampling : kBilinearSampling;
}

TUpdateFlags cancelTransform(CMangaEvent* controller)
{
    const TEditContext c(controller);
    CTransformState* ts = c.view ? c.view->transformState() : nullptr;
    if (!ts || !ts->isActive())
        return 0;
    ts->cancel();
    return LAYER | NAVI_R;
}

namespace {

TUpdateFlags commitTransform(CMangaEvent* controller, int sampling, bool includeHidden,
                             TProgressFunc progress)
{
    const TEditContext c(controller);
    CTransformState* ts = c.view ? c.view->transformState() : nullptr;
    if (!ts || !ts->isActive() || !c.doc || !c.history)
        return 0;
    (void)beginEdit(c, kEditCommitLiquify);
    const TTransformGeometry geometry = readGeometry(*ts);
    const bool eraseFirst = !ts->moving || ts->cutSource;
    // The selection goes where its pixels go: the move tool's cut move
    // shifts it by the whole pixels the pixels moved (scales are 1 there,
    // so the position is whole), the box transforms it as it transforms
    // them. A copy move leaves it on the source it was copied from.
    const bool moveSel = ts->moving && ts->cutSource;
    const int shiftX = int(ts->positionX());
    const int shiftY = int(ts->positionY());
    {
        const CApplyTiming timing(kApplySlotRestore);
        ts->restore();
    }
    if (!ts->hasChanges()) {
        ts->end();
        return 0;
    }
    CMangaDoc& doc = *c.doc;
    CMangaSelect* selection = doc.currentSelection();
    const CImageTile8* coverage =
        selection && selection->mask.hasContent() ? &selection->mask : nullptr;
    const bool carrySel = coverage && !ts->moving;

    const CMangaLayer* current = c.currentLayer();
    const bool several = ts->targetCount() != 1 || moveSel || carrySel
                         || (current && current->hasMask());
    bool recorded = false;
    profiler()->begin(kApplySlotUndo);
    const CMangaLayer* single = several ? nullptr : c.layerAt(ts->targetLayerIndex(0));
    int first = 0, last = 0;
    try {
        if (several) {
            // The record holds exactly the layers the commit may write.
            recorded = c.history->pushLayers(doc, recordedIndices(doc, *ts), moveSel || carrySel,
                                             "Transform M");
        } else if (single && single->isFolder()) {
            recorded = doc.folderRange(ts->targetLayerIndex(0), first, last)
                       && c.history->pushLayersAt(doc, first, last, "Transform F");
        } else {
            const CMangaLayer* layer = single;
            const char* name = layer ? singleName(*layer) : nullptr;
            // A single target that nothing is drawn into changes nothing.
            recorded = name && drawsInto(*layer)
                       && c.history->pushLayer(*layer, ts->targetLayerIndex(0), name);
        }
    } catch (const std::bad_alloc&) {
        // A record that could not be made: the layers stay as restored.
        recorded = false;
    }
    profiler()->end(kApplySlotUndo);
    if (!recorded) {
        ts->end();
        return 0;
    }
    TCommitRun run;
    run.sampling = sampling;
    run.progress = progress;
    std::vector<CMangaLayer*> drawn;
    try {
        CEditLock lock(c.view);
        for (int i = 0; i < ts->targetCount(); ++i) {
            const TTransformTarget* t = ts->target(i);
            CMangaLayer* layer = c.layerAt(t->layerIndex);
            if (!layer || skipped(doc, t->layerIndex, includeHidden))
                continue;
            if (layer->isFolder()) {
                bool image = false, mask = false;
                layer->editTargets(image, mask);
                if (image)
                    transformFolder(doc, *t, geometry, coverage, eraseFirst, run,
                                    includeHidden, drawn);
                if (transformMask(*layer, *t, geometry, coverage, run))
                    drawn.push_back(layer);
            } else if (transformTarget(*layer, *t, geometry, coverage, eraseFirst, run,
                                       allPenStrokes(controller, *layer))) {
                drawn.push_back(layer);
            }
        }
        // After the layers: they erased the source through the selection
        // as it was.
        if (carrySel)
            transformSelection(*selection, geometry, run);
    } catch (const std::bad_alloc&) {
        // Memory that ran out part way leaves no result either.
        run.cancelled = true;
    }
    ts->end();
    if (run.cancelled) {
        // A half-drawn result (cancelled, or out of memory) is no result:
        // the record just pushed puts
        // every layer it holds back and goes, so neither the layers nor
        // the undo list show the commit.
        (void)applyHistory(0, &doc, c.view->historyView(), c.history, nullptr);
        c.history->dropRedo();
        return 0;
    }
    {
        const CApplyTiming timing(kApplySlotRefresh);
        for (CMangaLayer* layer : drawn)
            refreshLayerAndMask(c.view, layer);
    }
    if (moveSel && selection)
        moveSelection(*selection, shiftX, shiftY);
    if ((moveSel || carrySel) && selection)
        refreshSelection(c.view, selection);
    return LAYER | OBJECT | NAVI_R | CHILD;
}

} // namespace

TUpdateFlags applyTransform(CMangaEvent* controller, int sampling, bool includeHidden,
                            TProgressFunc progress)
{
    try {
        return commitTransform(controller, sampling, includeHidden, progress);
    } catch (const std::bad_alloc&) {
        // Out of memory before the layers were drawn: they go back as they
        // were before the transform. After it the record stays with them.
        try {
            (void)cancelTransform(controller);
        } catch (const std::bad_alloc&) {
        }
        return 0;
    }
}

} // namespace vemo
