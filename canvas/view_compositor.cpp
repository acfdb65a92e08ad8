/*
 * Draws a tile of the document at a pyramid level. renderTile lays the background, then the layer
 * stack, then colour management, the checker board and the selection tint. The stack comes from
 * the view cache when that is complete; otherwise composeTile reads the layers into a CComposition
 * and a CViewTileRun walks them, putting the filter preview's pixels and the floating transform in
 * place of the layers' own. Positions go from document to tile pixels by the tile's rect and
 * scale, while the level picks the pixels. In mesh mode the transform's quads are held by the
 * compositor and read by each tile, so prepareTransformPreview has to run before the tiles are
 * drawn.
 */
#include "canvas/view_compositor.h"

#include "_manga/canvas_settings.h"
#include "_manga/layer_mask.h"
#include "_manga/manga_anime.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "blend/div255.h"
#include "canvas/canvas_view.h"
#include "canvas/filter_preview.h"
#include "canvas/transform_state.h"
#include "color/color_manager.h"
#include "core/invariant.h"
#include "core/ui_utils.h"
#include "image/region_blend.h"
#include "render/layer_compositor.h"
#include "render/overlay_images.h"
#include "render/view_cache.h"
#include "transform/quad.h"
#include "transform/quad_subdivide.h"
#include "transform/texture_map.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

namespace vemo {

namespace {

// The highest pyramid level asked for. levelOf and the range checks in renderTile, composeTile and
// prepareTransformPreview all go by it.
constexpr int kMaxLevel = 10;

// Rounds down for negative values too, where a plain cast would go towards zero: -0.5 gives -1, so
// positions left of a tile's origin step as evenly as those right of it. Values beyond int are
// clamped, as converting them would be undefined.
int floorToInt(double v)
{
    // NaN is the one value unequal to itself. It has to be caught here, because it would fail both
    // range tests below and reach the cast.
    if (!(v == v))
        return 0;
    v = std::floor(v);
    if (v <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (v >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(v);
}

const CCanvasSettings& settingsOf(const CMangaDoc& doc)
{
    // Static, so that the returned reference stays valid after the call when the document has no
    // settings of its own.
    static const CCanvasSettings defaults;
    return doc.canvasSettings() ? *doc.canvasSettings() : defaults;
}

// Level 0..10 of a pyramid; null beyond, and null where the pyramid has no
// such level (the 1-bit pyramid at level 0).
template <class T>
const typename CMipmap<T>::TLevel* levelOf(const CMipmap<T>& mip, int level)
{
    return level >= 0 && level <= kMaxLevel ? mip.level(unsigned(level)) : nullptr;
}
template <class T>
const typename CMipmap<T>::TLevel* levelOf(const CMipmap<T>* mip, int level)
{
    // A missing pyramid and a missing level both come back as null, so callers test the result
    // once.
    return mip ? levelOf(*mip, level) : nullptr;
}

// A working copy stands in for a layer's level only when it has that
// level's size: copies taken at another zoom would land misplaced.
template <class G>
const G* substitute(const G* copy, const G* own)
{
    if (!copy)
        return own;
    if (own && (copy->width != own->width || copy->height != own->height))
        return own;
    // Also reached when the layer has no level of its own: there is no size to compare then, and
    // the copy is used as it is.
    return copy;
}

// ---- What the filter preview offers the compositor

bool isPreviewing(const CFilterPreview* preview) { return preview && preview->isActive(); }

// Null means that the layer shows its own pixels, either because no preview runs or because the
// preview has no entry for it.
const TFilterPreviewEntry* previewEntry(const CFilterPreview* preview, int layerIndex)
{
    if (!preview)
        return nullptr;
    const int k = preview->findEntry(layerIndex);
    return k < 0 ? nullptr : preview->entryAt(k);
}

// Catmull-Rom weights at t for the four points around a span.
void catmullRomWeights(double t, double w[4])
{
    // The weights sum to 1. At t = 0 they are 0, 1, 0, 0 and at t = 1 they are 0, 0, 1, 0, so the
    // curve passes through the two inner points; at t = 0.5 they are -0.0625, 0.5625, 0.5625,
    // -0.0625.
    const double t2 = t * t, t3 = t2 * t;
    w[0] = 0.5 * (-t + 2.0 * t2 - t3);
    w[1] = 0.5 * (2.0 - 5.0 * t2 + 3.0 * t3);
    w[2] = 0.5 * (t + 4.0 * t2 - 3.0 * t3);
    w[3] = 0.5 * (-t2 + t3);
}

// Edit flags of a layer: which of pixels and mask a move or transform acts on.
struct TEdit {
    bool layer = true;
    bool mask = false;
    // The pixels stay where they are and the mask alone moves. Such a layer gets no pixel preview;
    // drawMaskOverlays shows its mask instead.
    bool maskOnly() const { return mask && !layer; }
};

// A layer without a mask counts as editing its pixels whatever its flags say, so maskOnly() being
// true implies that there is a mask.
TEdit editOf(const CMangaLayer& layer)
{
    TEdit e;
    layer.editTargets(e.layer, e.mask);
    if (!layer.hasMask()) {
        e.layer = true;
        e.mask = false;
    }
    return e;
}

// The resampling kind from the compositor's interpolation index.
int samplingOf(int interpolation) { return std::clamp(interpolation, 0, 2); }

// One tile of one call: the layer stack at a level, decided once by the
// document compositor's rules and drawn from the pyramids.
class CViewTileRun {
public:
    // m_runs refers to the composition's own list, so the composition must outlive this object.
    // m_buffers is built from m_runs and therefore has to stay declared after it. The two
    // callbacks lend it the layers' scratch buffers for the slot.
    CViewTileRun(const CViewCompositor& owner, CMangaDoc& doc, const CComposition& composition,
                 CImage32& tile, const TRect& rect, int level, double scale, int slot,
                 const CTransformState* transform, const CFilterPreview* preview)
        : m_owner(owner),
          m_doc(doc),
          m_runs(composition.layers()),
          m_tile(tile),
          m_rect(rect),
          m_level(level),
          m_scale(scale),
          m_slot(slot),
          m_transform(transform),
          m_preview(preview),
          m_activeOnly(composition.options().activeLayerOnly != 0),
          m_buffers(m_runs, tile, slot,
                    [](CMangaLayer& layer, int s) { return layer.levelBuffer(s); },
                    [](CMangaLayer& layer, int s) { return layer.clipBaseBuffer(s); })
    {
        // An index with no layer behind it becomes -1, which equals no layer index in the
        // comparisons with m_current.
        m_current = doc.layerAt(doc.currentLayerIndex()) ? doc.currentLayerIndex() : -1;
    }

    // The steps of one layer keep a fixed order: own pixels, transformed pixels, materials, the
    // folder's collected image, then the clipping group. The last two read buffers that earlier
    // draws have filled, so moving them forward would lay down unfinished images.
    void run()
    {
        for (size_t k = 0; k < m_runs.size(); ++k) {
            const int i = int(k);
            const TLayerRun& r = m_runs[k];
            if (!r.takesPart || !r.reachesBand)
                continue;
            const TEdit e = editOf(*r.layer);
            const bool target = CViewCompositor::isTransformTarget(m_doc, m_transform, i);
            if (r.drawsSource)
                drawSource(i, r, e, target);
            // Needs the pixels to be among what is edited; a mask moved alone is handled after the
            // loop. While just the active layer is shown, the other targets get no preview.
            if (target && e.layer && r.shown && (!m_activeOnly || i == m_current))
                drawTransformPreview(i, r, e);
            if (r.drawsMaterials)
                drawMaterials(i, r);
            if (r.composites && m_buffers.folderInUse(i))
                composite(i, r, e, target);
            if (r.flushBase >= 0 && m_buffers.clipInUse(r.flushBase))
                flush(r);
        }
        // After the loop and straight into the tile, so that no layer can cover the grey shapes.
        drawMaskOverlays();
    }

private:
    const CViewCompositor& m_owner;
    CMangaDoc& m_doc;
    const std::vector<TLayerRun>& m_runs;
    CImage32& m_tile;
    const TRect m_rect;
    const int m_level;
    // Tile pixels per document pixel. The blends are given an offset but no scale, so this has to
    // be the scale that belongs to m_level, or layers would be placed for one size and drawn at
    // another.
    const double m_scale;
    const int m_slot;
    const CTransformState* m_transform; // null unless active
    const CFilterPreview* m_preview;    // null unless active
    const bool m_activeOnly;
    int m_current = -1;
    CScratchBuffers<CImage32> m_buffers;
    std::unordered_map<const CMangaLayer*, int> m_indexOf; // built on first need

    // Document position to tile pixel: with the tile at x 256 and scale 0.5, position 101 gives
    // (101 - 256) * 0.5 = -77.5, floored to -78.
    int toTileX(double canvasX) const { return floorToInt((canvasX - m_rect.x) * m_scale); }
    int toTileY(double canvasY) const { return floorToInt((canvasY - m_rect.y) * m_scale); }

    // The folder chain gives layer pointers, while preview entries and the selection go by index;
    // this joins the two. The map is filled at the first question, and a layer outside the
    // composition gives -1.
    int indexOf(const CMangaLayer* layer)
    {
        if (m_indexOf.empty())
            for (size_t k = 0; k < m_runs.size(); ++k)
                m_indexOf.emplace(m_runs[k].layer, int(k));
        const auto it = m_indexOf.find(layer);
        return it == m_indexOf.end() ? -1 : it->second;
    }

    const TFilterPreviewEntry* entry(int i) const { return previewEntry(m_preview, i); }

    // The role's operation; a stencil that is the current layer shows its
    // pixels instead of cutting while the transform tool moves them.
    int opOf(int i, const TLayerRun& r) const
    {
        // Limited to the current layer during an active transform; other stencils go on cutting
        // with the operation that the composition chose.
        if (r.drawMode == kDrawMasking && m_transform && i == m_current
            && r.layer->maskingType() == kMaskingStencil)
            return kBlendNormalOver;
        return r.op;
    }

    TBlendParam32 param(int op, int opacity, uint32_t colour) const
    {
        TBlendParam32 p;
        p.slot = m_slot;
        p.op = TBlendOp(op);
        // Clamped before narrowing, since 300 would otherwise wrap round to 44.
        p.opacity = uint8_t(std::clamp(opacity, 0, 255));
        p.color = colour;
        return p;
    }

    // ---- Masks

    // A pass-through ancestor's mask for a source drawn at tile pixel
    // (sx, sy).
    void addAncestorMask(const CMangaLayer& folder, int sx, int sy, TBlendCutMaskList& out)
    {
        const CLayerMask* m = folder.mask();
        if (!m)
            return;
        // With -1 here the mask is still applied, but neither the filter preview's copy nor the
        // folder move is looked up for it.
        const int f = indexOf(&folder);
        const CImageTile16* grid = levelOf(m->mipmap, m_level);
        // A preview's mask copy counts only while the folder is editing its mask; otherwise the
        // stored mask is used.
        if (folder.isEditingMask() && f >= 0)
            if (const TFilterPreviewEntry* fe = entry(f))
                grid = substitute<CImageTile16>(fe->imageMask, grid);
        if (!grid)
            return;
        double mx = m->offsetX(), my = m->offsetY();
        // A folder being moved carries the masks it moves along.
        const CMangaLayer* current = m_current >= 0 ? m_runs[size_t(m_current)].layer : nullptr;
        // If the current folder is editing its mask, that mask alone gets the move. If it is not,
        // the masks of other selected folders that are in mask editing follow by the same
        // distance.
        if (current && current->isFolder() && f >= 0 && m_doc.isLayerSelectedInTree(f)
            && folder.isEditingMask() && (f == m_current || !current->isEditingMask())) {
            mx += current->moveDx();
            my += current->moveDy();
        }
        // The offset is where the source's first pixel lies within the mask: with the source at
        // tile x 10 and the mask at 4 it is 6. Both are taken in tile pixels, so the rounding
        // matches that of the layer's position.
        out.push_back({grid, sx - toTileX(mx), sy - toTileY(my)});
    }

    // The layer's own mask for a source at tile pixel (sx, sy).
    void addOwnMask(int i, const CMangaLayer& layer, const TEdit& e, int sx, int sy,
                    TBlendCutMaskList& out)
    {
        // Adds one entry at most, and none when the mask has no grid at this level, in which case
        // the source is drawn uncut by it.
        const CLayerMask* m = layer.mask();
        if (!m)
            return;
        const CImageTile16* grid = levelOf(m->mipmap, m_level);
        if (layer.isEditingMask())
            if (const TFilterPreviewEntry* fe = entry(i))
                grid = substitute<CImageTile16>(fe->imageMask, grid);
        if (!grid)
            return;
        double mx = m->offsetX(), my = m->offsetY();
        // The move in progress is added only if the mask takes part in it, so a mask left out of
        // the edit stays put while the pixels slide beneath it. Vector layers get no move offset
        // here, just as drawSource gives none to their pixels.
        if (e.mask && !layer.isVector()) {
            mx += layer.moveDx();
            my += layer.moveDy();
        }
        out.push_back({grid, sx - toTileX(mx), sy - toTileY(my)});
    }

    void ancestorMasks(int i, int sx, int sy, TBlendCutMaskList& out)
    {
        // Each enabled mask up the chain adds its own entry for the same source position, and the
        // blend gets the whole list; a disabled one is passed over.
        for (const CMangaLayer* folder : m_doc.ancestorChain(i, false))
            if (folder && folder->isMaskEnabled())
                addAncestorMask(*folder, sx, sy, out);
    }

    // ---- Steps of a layer

    void drawSource(int i, const TLayerRun& r, const TEdit& e, bool target)
    {
        // Draws the layer's stored pixels, or the filter preview's copy of them, at its place in
        // the tile. The pyramid follows from the run's source kind, and the masks go into the
        // blend itself, so the stored pixels are not changed.
        const CMangaLayer& layer = *r.layer;
        CImage32* dest = m_buffers.targetOf(i, r);
        if (!dest)
            return;
        // Summed in 64 bits, so that an extreme offset plus the move cannot overflow int; toTileX
        // clamps whatever is too large for the tile.
        int64_t lx = r.x, ly = r.y;
        if (e.layer && !layer.isVector()) {
            lx += layer.moveDx();
            ly += layer.moveDy();
        }
        const int x = toTileX(double(lx)), y = toTileY(double(ly));
        TBlendCutMaskList masks;
        ancestorMasks(i, x, y, masks);
        // While the transform moves the mask alone, the layer is shown without it: the mask's old
        // place no longer holds, and drawMaskOverlays shows where it is going.
        if (layer.isMaskEnabled() && !(target && e.maskOnly()))
            addOwnMask(i, layer, e, x, y, masks);
        const TBlendCutMaskList* m = masks.empty() ? nullptr : &masks;
        // The preview's pixel copies are wanted only when the pixels are being edited. A filter on
        // the mask takes effect through the mask functions instead.
        const TFilterPreviewEntry* fe = e.layer ? entry(i) : nullptr;
        TBlendParam32 p = param(opOf(i, r), r.opacity, r.color32);
        switch (r.sourceKind) {
        case kSourceVector:
        case kSourceColor: {
            // An enabled effect has its own output pyramid, drawn in place of the layer's pixels.
            // A folder is drawn from its plain pyramid even when its effect is enabled.
            const CImageTile32* g = layer.effect().isEnabled() && !layer.isFolder()
                                        ? levelOf(layer.effect().outputLevels, m_level)
                                        : levelOf(layer.mip32, m_level);
            if (fe)
                g = substitute<CImageTile32>(fe->image32, g);
            if (g)
                (void)blendTile32ToImage32At(p, *dest, x, y, *g, m);
            break;
        }
        case kSourceDeep: {
            const CImageTile64* g = levelOf(layer.mip64, m_level);
            if (fe)
                g = substitute<CImageTile64>(fe->image64, g);
            if (g)
                (void)blendTile64ToImage32At(p, *dest, x, y, *g, m);
            break;
        }
        case kSourceCoverage: {
            const CImageTile8* g = levelOf(layer.mip8, m_level);
            if (fe)
                g = substitute<CImageTile8>(fe->image8, g);
            if (g)
                (void)blendTile8ToImage32At(p, *dest, x, y, *g, m);
            break;
        }
        case kSourceBits:
            // Full size is drawn from the bit grid itself. That is a member of the layer and
            // cannot be null, which is why this branch has no test while the reduced levels below
            // need one.
            if (m_level == 0) {
                const CImageTile1* g = &layer.grid1;
                if (fe)
                    g = substitute<CImageTile1>(fe->image1, g);
                (void)blendTile1ToImage32At(p, *dest, x, y, *g, m);
            } else {
                // The 1-bit pyramid's reduced levels are 8-bit coverage.
                const CImageTile8* g = levelOf(layer.mip1, m_level);
                if (fe)
                    g = substitute<CImageTile8>(fe->image8, g);
                if (g)
                    (void)blendTile8ToImage32At(p, *dest, x, y, *g, m);
            }
            break;
        default:
            break;
        }
    }

    void drawMaterials(int i, const TLayerRun& r)
    {
        // The pyramid is asked for reduced levels only; level 0 is the composite itself. The
        // composite lies at the document's origin, not at the layer's offset, and is drawn without
        // masks.
        const CImageTile32* g = m_level == 0 ? &r.layer->materials().composite
                                             : levelOf(r.layer->materials().compositeLevels, m_level);
        if (!g)
            return;
        CImage32* dest = m_buffers.targetOf(i, r);
        if (!dest)
            return;
        TBlendParam32 p = param(opOf(i, r), r.opacity, r.color32);
        (void)blendTile32ToImage32At(p, *dest, toTileX(0), toTileY(0), *g, nullptr);
    }

    // Lays down what a folder's members have collected. The buffer covers the same area as the
    // tile, so both positions are 0, and the folder's operation, opacity and colour apply once to
    // the whole group.
    void composite(int i, const TLayerRun& r, const TEdit& e, bool target)
    {
        CImage32* source = m_buffers.folderBuffer(i);
        if (!source)
            return;
        const CMangaLayer& folder = *r.layer;
        // The mask cuts the collected image before it is blended, so it acts on the members
        // together. It is left out while the transform moves it alone, as in drawSource.
        if (r.folderMask && !(target && e.maskOnly())) {
            TBlendCutMaskList own;
            addOwnMask(i, folder, e, 0, 0, own);
            // addOwnMask adds at most one entry, so the first is the whole list.
            if (!own.empty())
                cutAlphaByMask(*source, *own.front().mask, own.front().offsetX, own.front().offsetY);
        }
        CImage32* dest = m_buffers.targetOf(i, r);
        if (!dest)
            return;
        TBlendParam32 p = param(opOf(i, r), r.opacity, r.color32);
        (void)blendImage32ToImage32At(p, *dest, 0, 0, *source);
    }

    // The top member of a clipping group lays the group down with its base's
    // blend mode; the base's opacity went in when it was drawn.
    void flush(const TLayerRun& r)
    {
        CImage32* source = m_buffers.clipBuffer(r.flushBase);
        CImage32* dest = m_buffers.walkTarget(r);
        if (!source || !dest)
            return;
        // Full opacity, because the base's own opacity is already in the buffer and would
        // otherwise count twice.
        TBlendParam32 p = param(r.clipBaseOp, 255, 0xFF000000u);
        (void)blendImage32ToImage32At(p, *dest, 0, 0, *source);
    }

    // ---- Transform preview

    const TTransformTarget* transformTarget(int i) const
    {
        if (!m_transform)
            return nullptr;
        return m_transform->target(m_transform->findTarget(i));
    }

    // Calls draw(quad) for every quad of the preview in tile pixels, for a
    // texture of w by h level pixels. mask: the mesh cells of the masks.
    template <class Draw>
    void forEachQuad(double w, double h, bool mask, int destW, int destH, Draw&& draw) const
    {
        // Free mode splits one four-cornered quad into cells, mesh mode takes the quads prepared
        // in the owner, and every other mode draws a single moved, turned and scaled rectangle.
        // The mask flag and the destination size matter in mesh mode only.
        const CTransformState& ts = *m_transform;
        switch (ts.mode) {
        case CTransformState::kModeFree: {
            TTexQuad quad;
            CViewCompositor::buildFreeTransformQuad(quad, ts, w, h, m_scale, m_rect);
            TQuadWarp warp;
            // Both subdivisions are filled in, and the state's perspective flag tells split which
            // one to use.
            warp.bilinear.divisions = CViewCompositor::kFreeTransformCells;
            warp.perspective.levels = CViewCompositor::kPerspectiveLevels;
            warp.usePerspective = ts.perspective;
            std::vector<TTexQuad> cells;
            warp.split(quad, cells);
            for (const TTexQuad& c : cells)
                draw(c);
            break;
        }
        case CTransformState::kModeMesh: {
            const std::vector<TTexQuad>& quads =
                mask ? m_owner.maskMeshQuads() : m_owner.pixelMeshQuads();
            // Quads prepared for another level carry that level's texture
            // positions.
            const int prepared = m_owner.meshLevel();
            // Each level halves the size. Quads prepared at level 0 and drawn at level 2 are
            // scaled by 2^-2 = 0.25, so a texture position of 800 becomes 200. A negative prepared
            // level leaves the positions as they are.
            const double uvScale = prepared >= 0 ? std::ldexp(1.0, prepared - m_level) : 1.0;
            // Taken by value on purpose: the list belongs to the owner and serves other tiles too,
            // and each tile scales and shifts the quads its own way.
            for (TTexQuad q : quads) {
                if (uvScale != 1.0)
                    for (int k = 0; k < q.count; ++k) {
                        q.vertices[k].u *= uvScale;
                        q.vertices[k].v *= uvScale;
                    }
                // The prepared vertices are in document pixels; this takes them into the tile, so
                // one prepared list does for all tiles.
                q.scaleOffset(m_scale, -double(m_rect.x), -double(m_rect.y));
                double x0 = q.vertices[0].x, x1 = x0, y0 = q.vertices[0].y, y1 = y0;
                for (int k = 1; k < q.count; ++k) {
                    x0 = std::min(x0, q.vertices[k].x);
                    x1 = std::max(x1, q.vertices[k].x);
                    y0 = std::min(y0, q.vertices[k].y);
                    y1 = std::max(y1, q.vertices[k].y);
                }
                // Skips quads whose bounding box misses the tile. The test is coarse: a slanted
                // quad that misses the tile while its box touches it is still drawn, which costs
                // time but changes nothing. Fewer than three corners enclose no area.
                if (q.count < 3 || x1 < 0 || y1 < 0 || x0 > destW || y0 > destH)
                    continue;
                draw(q);
            }
            break;
        }
        default: {
            TQuadTransform t;
            // The centre of the moved source in tile pixels: centre 300, moved by 20, in a tile at
            // x 256 with scale 0.5, gives (320 - 256) * 0.5 = 32. The width and height need no
            // such step, as the texture already has the level's size.
            t.centerX = (ts.sourceRect.centerX() + ts.positionX() - m_rect.x) * m_scale;
            t.centerY = (ts.sourceRect.centerY() + ts.positionY() - m_rect.y) * m_scale;
            t.angle = ts.angle();
            t.scaleX = ts.scaleX();
            t.scaleY = ts.scaleY();
            t.flipped = ts.flipped;
            TTexQuad quad;
            setQuadFromRect(t, 0.0, 0.0, w, h, quad);
            draw(quad);
            break;
        }
        }
    }

    // The captured pixels of the target, transformed, into dst. False when
    // the layer's kind has no captured pyramid at this level.
    bool drawTransformedPixels(const CMangaLayer& layer, const TTransformTarget& t,
                               const TTexMapParam& tp, CImageTile32& dst) const
    {
        // The pyramid is picked by the layer's type, and prepareTransformPreview must pick the
        // same one, or the mesh's texture positions would be for another size. True means that the
        // pyramid was there, even if no quad reached this tile.
        const int w = dst.width, h = dst.height;
        switch (layer.type()) {
        case kLayerType64Bit: {
            const CImageTile64* g = levelOf(t.mip64, m_level);
            if (!g)
                return false;
            forEachQuad(g->width, g->height, false, w, h,
                        [&](const TTexQuad& q) { (void)mapTextureTile64ToTile32(&tp, dst, *g, nullptr, &q); });
            return true;
        }
        // Folders and pen layers are read from the 32-bit capture, like an ordinary 32-bit layer.
        case kLayerType32Bit:
        case kLayerTypeFolder:
        case kLayerTypePen: {
            const CImageTile32* g = levelOf(t.mip32, m_level);
            if (!g)
                return false;
            forEachQuad(g->width, g->height, false, w, h,
                        [&](const TTexQuad& q) { (void)mapTextureTile32ToTile32(&tp, dst, *g, nullptr, &q); });
            return true;
        }
        case kLayerType8Bit: {
            const CImageTile8* g = levelOf(t.mip8, m_level);
            if (!g)
                return false;
            forEachQuad(g->width, g->height, false, w, h,
                        [&](const TTexQuad& q) { (void)mapTextureTile8ToTile32(&tp, dst, *g, nullptr, &q); });
            return true;
        }
        case kLayerType1Bit: {
            if (!t.mip1)
                return false;
            // As with the stored 1-bit pixels, full size comes from the bit image and the reduced
            // levels from 8-bit coverage.
            if (m_level == 0) {
                const CImageTile1* g = t.mip1->base;
                if (!g)
                    return false;
                forEachQuad(g->width, g->height, false, w, h, [&](const TTexQuad& q) {
                    (void)mapTextureTile1ToTile32(&tp, dst, *g, nullptr, &q);
                });
                return true;
            }
            const CImageTile8* g = levelOf(t.mip1, m_level);
            if (!g)
                return false;
            forEachQuad(g->width, g->height, false, w, h,
                        [&](const TTexQuad& q) { (void)mapTextureTile8ToTile32(&tp, dst, *g, nullptr, &q); });
            return true;
        }
        default:
            return false;
        }
    }

    // The transformed pixels are first drawn into a tile of their own and then blended once. That
    // way the layer's masks, operation and opacity act on the finished shape and not on each quad.
    void drawTransformPreview(int i, const TLayerRun& r, const TEdit& e)
    {
        const TTransformTarget* t = transformTarget(i);
        if (!t)
            return;
        const CMangaLayer& layer = *r.layer;
        CImage32* dest = m_buffers.targetOf(i, r);
        if (!dest)
            return;
        CImageTile32 moved;
        if (!moved.resize(dest->width, dest->height))
            return;
        TTexMapParam tp;
        tp.colour = r.color32;
        tp.sampling = samplingOf(m_owner.interpolation());
        // Full opacity here, since the layer's own opacity goes in with the final blend and must
        // not be counted twice.
        tp.opacity = 255;
        if (!drawTransformedPixels(layer, *t, tp, moved))
            return;

        // The moved pixels lie at the tile origin. Without an enabled mask
        // of its own the layer's preview goes without masks.
        TBlendCutMaskList masks;
        // Declared outside the branch that fills it, because the mask list keeps a pointer to it
        // until the blend at the end.
        CImageTile16 movedMask;
        if (layer.isMaskEnabled()) {
            ancestorMasks(i, 0, 0, masks);
            if (e.mask) {
                // Mask and pixels move together.
                const CImageTile16* g = levelOf(t->mipMask, m_level);
                // If the mask was not captured at this level, or there is no memory for it, the
                // preview goes on with the ancestors' masks alone.
                if (g && movedMask.resize(dest->width, dest->height)) {
                    CImage16 plain(dest->width, dest->height);
                    // The quads write only the pixels they cover, so the rest of the moved mask
                    // needs a value first, which is 0.
                    plain.fill(0);
                    TTexMapParam mp = tp;
                    forEachQuad(g->width, g->height, true, dest->width, dest->height,
                                [&](const TTexQuad& q) {
                                    (void)mapTextureTile16ToImage16(&mp, plain, *g, nullptr, &q);
                                });
                    // The quads are drawn into a plain image but the mask list takes a tiled one,
                    // so the result is copied across unchanged.
                    TBlendParam16 copy;
                    copy.op = kBlendCopy;
                    copy.slot = m_slot;
                    (void)blendImage16ToTile16(copy, movedMask, 0, 0, plain, 0, 0, plain.width,
                                               plain.height);
                    masks.push_back({&movedMask, 0, 0});
                }
            } else {
                // The pixels move under the mask that stays.
                addOwnMask(i, layer, e, 0, 0, masks);
            }
        }
        TBlendParam32 p = param(opOf(i, r), r.opacity, r.color32);
        (void)blendTile32ToImage32At(p, *dest, 0, 0, moved, masks.empty() ? nullptr : &masks);
    }

    // Masks moved alone are shown as grey shapes over the finished tile.
    void drawMaskOverlays()
    {
        if (!m_transform)
            return;
        // Goes over the runs by itself after all layers are drawn. A layer qualifies if its mask
        // is enabled, is the only thing being edited, and the layer is a transform target.
        for (size_t k = 0; k < m_runs.size(); ++k) {
            const int i = int(k);
            const CMangaLayer& layer = *m_runs[k].layer;
            if (!layer.isMaskEnabled() || !editOf(layer).maskOnly()
                || !CViewCompositor::isTransformTarget(m_doc, m_transform, i))
                continue;
            const TTransformTarget* t = transformTarget(i);
            const CImageTile16* g = t ? levelOf(t->mipMask, m_level) : nullptr;
            if (!g)
                continue;
            // The shape is built at full strength in its own tile and then laid over the picture
            // in one blend, without any masks.
            CImageTile32 shape;
            if (!shape.resize(m_tile.width, m_tile.height))
                continue;
            TTexMapParam tp;
            tp.colour = CViewCompositor::kMaskOverlayColour;
            tp.sampling = samplingOf(m_owner.interpolation());
            tp.opacity = 255;
            forEachQuad(g->width, g->height, true, shape.width, shape.height,
                        [&](const TTexQuad& q) { (void)mapTextureTile16ToTile32(&tp, shape, *g, nullptr, &q); });
            TBlendParam32 p = param(kBlendNormalOver, 255, 0xFF000000u);
            (void)blendTile32ToImage32At(p, m_tile, 0, 0, shape, nullptr);
        }
    }
};

// Tells renderAllTiles which tiles came out wholly transparent. A row without an address counts as
// zero.
bool isAllZero(const CImage32& image)
{
    for (int y = 0; y < image.height; ++y) {
        const uint32_t* row = image.pixelAddress(0, y);
        if (!row)
            continue;
        for (int x = 0; x < image.width; ++x)
            if (row[x])
                return false;
    }
    return true;
}

} // namespace

// ---- The compositor

CViewCompositor::CViewCompositor(CCanvasView* view) : m_view(view) {}

// For use without a canvas view: the accessors below hand out these pointers whenever there is no
// view to ask.
CViewCompositor::CViewCompositor(CMangaDoc* document, CTransformState* transformState,
                                 CFilterPreview* filterPreview)
    : m_document(document), m_transformState(transformState), m_filterPreview(filterPreview)
{
}

CViewCompositor::~CViewCompositor() = default;

// The view is asked at every call and the answer is not kept, so a view that switches to another
// document is followed at once. The two accessors below work the same way.
CMangaDoc* CViewCompositor::document() const
{
    return m_view ? m_view->document() : m_document;
}

CTransformState* CViewCompositor::transformState() const
{
    return m_view ? m_view->transformState() : m_transformState;
}

CFilterPreview* CViewCompositor::filterPreview() const
{
    return m_view ? m_view->filterPreview() : m_filterPreview;
}

// The range is tested before the document is asked about the index. A flagged layer inside a
// selected folder is no target itself; it is left to that folder.
bool CViewCompositor::isTransformTarget(const CMangaDoc& document, const CTransformState* state,
                                        int layerIndex)
{
    return state && state->isActive() && layerIndex >= 0 && layerIndex < document.layerCount()
           && document.isLayerFlagged(layerIndex) && !document.isInSelectedFolder(layerIndex);
}

// The order matters. Colour management comes before the checker board and the selection tint, so
// their colours reach the tile as the settings give them, and the tint comes last, so it lies over
// the board as well. Without a document the tile is cleared to 0.
void CViewCompositor::renderTile(CImage32& target, const TRect& rect, int level, double scale,
                                 int slot)
{
    CMangaDoc* doc = document();
    if (!doc) {
        target.fill(0);
        return;
    }
    const bool checker = doc->isCheckerBackground();
    // With a checker background the tile stays transparent here, so that the board can be put
    // behind the finished picture further down.
    target.fill(checker ? 0u : doc->backgroundColor());
    // Where the document's origin falls in this tile: a tile at x 512 with scale 0.5 gets -256.
    // The cached picture, the board and the tint are all placed by it, so they line up from tile
    // to tile.
    const int ox = floorToInt(-double(rect.x) * scale);
    const int oy = floorToInt(-double(rect.y) * scale);

    const CViewCache* cache = doc->viewCache();
    // A complete cache takes the place of the whole of composeTile, so no layer is read. A level
    // outside 0 to 10 goes the other way, where composeTile draws no layers for it.
    if (cache && cache->isComplete() && level >= 0 && level <= kMaxLevel) {
        const CImageTile32* g = level == 0 ? &cache->composite() : cache->levels().level(unsigned(level));
        if (g) {
            TBlendParam32 p;
            p.slot = slot;
            p.op = kBlendNormalOver;
            (void)blendTile32ToImage32At(p, target, ox, oy, *g, nullptr);
        }
    } else {
        composeTile(target, rect, level, scale, slot);
    }

    if (CColorManager* cm = doc->colorManager())
        cm->applyToImage(target);

    const CCanvasSettings& s = settingsOf(*doc);
    // Flattening puts the board behind whatever transparency is left, so it must follow the
    // blending of the layers. The dark flag chooses the pair of colours; the size of the squares
    // is shared.
    if (checker) {
        const bool dark = doc->isCheckerDark();
        (void)target.flattenOnCheckerOffset(dark ? s.darkCheckerColor1 : s.checkerColor1,
                                            dark ? s.darkCheckerColor2 : s.checkerColor2,
                                            scaleUiStep(s.checkerSize), ox, oy);
    }

    // The selection tint, only while no transform floats over the canvas.
    const CTransformState* ts = transformState();
    if (ts && ts->isActive())
        return;
    const int si = doc->currentSelectionIndex();
    if (si < 0 || si >= doc->selectionCount())
        return;
    const CMangaSelect* sel = doc->selectionAt(si);
    if (!sel || !sel->mask.hasContent())
        return;
    // The selection's mask is its own level 0; the pyramid is used for the reduced ones. A level
    // that is not there means no tint.
    const CImageTile8* coverage = level == 0 ? &sel->mask : levelOf(sel->levels, level);
    if (!coverage)
        return;
    TBlendParam32 p;
    p.slot = slot;
    // Pen mode comes first, whatever the display setting says. Otherwise display values 2 and 3
    // use the outside operation, and any other value draws nothing here.
    if (s.selectionPenMode) {
        p.op = kBlendNormal;
        p.color = s.selectionMaskColor;
        p.opacity = s.selectionMaskOpacity;
    } else if (s.selectionDisplay == 2 || s.selectionDisplay == 3) {
        p.op = kBlendPaintOutside;
        p.color = s.selectionTintColor;
        p.opacity = s.selectionTintOpacity;
    } else {
        return;
    }
    (void)blendTile8ToImage32At(p, target, ox, oy, *coverage, nullptr);
}

void CViewCompositor::renderTileAt(CImage32& target, const TRect& rect, int level, double scale,
                                   int slot)
{
    // The fill has to come second: the background, the board and the tint are laid over the whole
    // tile, and whatever lies beyond the document's edge must be covered afterwards.
    renderTile(target, rect, level, scale, slot);
    fillOutsideDocument(target, rect, scale);
}

void CViewCompositor::fillOutsideDocument(CImage32& target, const TRect& rect, double scale) const
{
    const CMangaDoc* doc = document();
    if (!doc)
        return;
    // Counted from the tile's own first pixel, so that a tile wholly beyond
    // the edge is filled wholly. A document keeps one pixel of each level
    // at least, so a 4000 x 1 picture still has a row to show when reduced.
    if (rect.right64() > doc->width()) {
        // For a document 1000 wide at scale 0.5, a tile at x 768 starts the fill at 500 - 384 =
        // 116. A tile at x 1024 gets 500 - 512 = -12, which the clamp below turns into 0, so the
        // whole tile is filled.
        const int start =
            std::max(1, int(std::trunc(scale * doc->width()))) - floorToInt(rect.x * scale);
        const int x = std::clamp(start, 0, target.width);
        (void)target.fillRect(x, 0, target.width - x, target.height, kOutsideColour);
    }
    if (rect.bottom64() > doc->height()) {
        // The same for rows. A height of 1 at scale 0.25 truncates to 0 and is raised to 1, so row
        // 0 of the first tile is kept and the fill starts at row 1.
        const int start =
            std::max(1, int(std::trunc(scale * doc->height()))) - floorToInt(rect.y * scale);
        const int y = std::clamp(start, 0, target.height);
        (void)target.fillRect(0, y, target.width, target.height - y, kOutsideColour);
    }
}

// Tints the neighbouring animation frames, each in its own colour. Both images are 8-bit coverage
// placed at the document's origin. A frame without an image at this level is skipped.
void CViewCompositor::drawOnionSkin(CImage32& target, const TRect& rect, int level, double scale,
                                    int slot)
{
    const CMangaDoc* doc = document();
    if (!doc)
        return;
    const CMangaAnime* anime = doc->anime();
    if (!anime || !anime->enabled || !anime->showNextPrev)
        return;
    // An empty document has no current layer, so the frame questions are asked with -1.
    const int current = doc->layerCount() > 0 ? doc->currentLayerIndex() : -1;
    const CCanvasSettings& s = settingsOf(*doc);
    TBlendParam32 p;
    p.slot = slot;
    p.op = kBlendNormalOver;
    p.opacity = uint8_t(std::clamp(s.onionOpacity, 0, 255));
    const int ox = floorToInt(-double(rect.x) * scale);
    const int oy = floorToInt(-double(rect.y) * scale);
    if (anime->hasPreviousFrame(current))
        if (const CImageTile8* g = levelOf(anime->prevFrameImage(), level)) {
            p.color = s.onionPrevColor;
            (void)blendTile8ToImage32At(p, target, ox, oy, *g, nullptr);
        }
    if (anime->isNotBaseFrame(current))
        if (const CImageTile8* g = levelOf(anime->nextFrameImage(), level)) {
            p.color = s.onionNextColor;
            (void)blendTile8ToImage32At(p, target, ox, oy, *g, nullptr);
        }
}

void CViewCompositor::composeTile(CImage32& target, const TRect& rect, int level, double scale,
                                  int slot)
{
    VEMO_ASSERT(slot >= -1 && slot < CMangaLayer::kLevelSlots);
    // A slot outside the range is turned away here as well, whatever the assertion does, before
    // any layer is asked for a buffer by that number. -1 is allowed and is what renderDocumentTile
    // passes.
    CMangaDoc* doc = document();
    if (!doc || slot < -1 || slot >= CMangaLayer::kLevelSlots)
        return;
    // Drawn before the layers so that they cover it, and before the layer count is tested, so it
    // is not tied to there being layers.
    drawOnionSkin(target, rect, level, scale, slot);
    if (doc->layerCount() <= 0 || level < 0 || level > kMaxLevel)
        return;
    const CTransformState* ts = transformState();
    // Idle states become null here and in the preview test below. CViewTileRun relies on that: it
    // takes a pointer that is not null as a sign of work in progress.
    if (ts && !ts->isActive())
        ts = nullptr;
    const CFilterPreview* fp = filterPreview();
    if (!isPreviewing(fp))
        fp = nullptr;

    // The display's reading of the stack: drafts are shown like any layer,
    // and halftones give way to their 8-bit values while a transform or a
    // filter preview works on them.
    TRenderOptions options;
    options.showDrafts = 1;
    options.ignoreHalftone = (ts || fp) ? 1 : 0;
    options.activeLayerOnly = doc->showActiveLayerOnly() ? 1 : 0;
    // A named local, because the run keeps a reference to its layer list until run() returns.
    const CComposition composition(*doc, options);
    CViewTileRun(*this, *doc, composition, target, rect, level, scale, slot, ts, fp).run();
}

// Tile indexes to document pixels at full size: column 2 starts at 2 * kTileSize. Level 0 and
// scale 1 belong together.
void CViewCompositor::renderDocumentTile(CImage32& target, int column, int row)
{
    renderTile(target, TRect(column * kTileSize, row * kTileSize, kTileSize, kTileSize), 0, 1.0, -1);
}

// Draws the whole document at full size into the image, which is resized only when its size
// differs. True means that the image had or got the right size; a tile that could not be made is
// passed over and does not change the result.
bool CViewCompositor::renderAllTiles(CImageTile32& image)
{
    const CMangaDoc* doc = document();
    if (!doc)
        return false;
    if ((image.width != doc->width() || image.height != doc->height())
        && !image.resize(doc->width(), doc->height()))
        return false;
    for (int r = 0; r < image.rows; ++r)
        for (int c = 0; c < image.cols; ++c) {
            CImage32* tile = image.getOrCreateTileChecked(c, r);
            if (!tile)
                continue;
            renderDocumentTile(*tile, c, r);
            // A tile with nothing in it goes back to being uniform instead of keeping pixels of
            // its own. This can only be known after drawing.
            if (isAllZero(*tile))
                image.setTileUniform(c, r, image.defaultFill);
        }
    return true;
}

// A pass of its own that renderTile does not include, so the caller decides when it runs. The
// images go down in list order, later ones over earlier ones.
void CViewCompositor::drawOverlayImages(CImage32& target, const TRect& rect, int level,
                                        double scale)
{
    const CMangaDoc* doc = document();
    const COverlayImageList* list = doc ? doc->overlays() : nullptr;
    if (!list)
        return;
    for (int i = 0; i < list->count(); ++i) {
        const COverlayImage* e = list->at(i);
        if (!e)
            continue;
        // As for the selection, level 0 is the image itself and the pyramid is asked for the
        // reduced levels only.
        const CImageTile32* g = level == 0 ? &e->image : levelOf(e->levels, level);
        if (!g)
            continue;
        TBlendParam32 p;
        p.op = kBlendNormalOver;
        (void)blendTile32ToImage32At(p, target, floorToInt(scale * (e->x - rect.x)),
                                     floorToInt(scale * (e->y - rect.y)), *g, nullptr);
    }
}

// ---- Transform preview

void CViewCompositor::buildFreeTransformQuad(TTexQuad& quad, const CTransformState& state,
                                             double width, double height, double scale,
                                             const TRect& rect)
{
    quad.clear();
    // The corners run round the quad: (0,0), (1,0), (1,1), (0,1). state.corner(k) has to use the
    // same order, or the picture would come out twisted.
    static const double kU[4] = {0, 1, 1, 0};
    static const double kV[4] = {0, 0, 1, 1};
    for (int k = 0; k < 4; ++k) {
        const TPointD& p = state.corner(k);
        // A flip mirrors the texture and leaves the corners in place: corner 0 then takes the
        // right edge of the picture, u = width, instead of 0.
        const double u = state.flipped ? 1.0 - kU[k] : kU[k];
        (void)quad.addVertex((p.x - rect.x) * scale, (p.y - rect.y) * scale, u * width,
                             kV[k] * height);
    }
}

void CViewCompositor::buildMeshGrid(TMeshGrid& grid, const CTransformState& state, double width,
                                    double height)
{
    // A negative count becomes 0, as turning it into size_t would ask for an enormous grid.
    const int columns = std::max(state.meshColumns, 0);
    const int rows = std::max(state.meshRows, 0);
    grid.assign(size_t(rows), std::vector<TMeshVertex>(size_t(columns)));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // Positions stay in document pixels while u and v are in pixels of the chosen level;
            // forEachQuad later scales each in its own way.
            const TPointD& p = state.meshPoint(c, r);
            TMeshVertex& v = grid[size_t(r)][size_t(c)];
            v.x = p.x;
            v.y = p.y;
            // Texture positions are spread evenly however far the mesh is bent: 5 columns over a
            // width of 400 give 0, 100, 200, 300, 400. A single column would divide by zero and
            // gets 0.
            v.u = columns > 1 ? width / (columns - 1) * c : 0.0;
            v.v = rows > 1 ? height / (rows - 1) * r : 0.0;
        }
}

// Cuts each mesh cell into subdivisions x subdivisions quads. Their corners lie on a Catmull-Rom
// surface through the mesh points, while the texture is spread linearly within the cell. A grid of
// 3 x 3 points with 4 subdivisions gives 2 * 2 * 16 = 64 quads. The list is replaced, not added
// to.
void CViewCompositor::smoothMeshQuads(const TMeshGrid& grid, int subdivisions,
                                      std::vector<TTexQuad>& quads)
{
    quads.clear();
    const int rows = int(grid.size());
    if (rows < 2 || subdivisions < 1)
        return;
    int columns = int(grid[0].size());
    // The shortest row sets the width, so no access goes past the end of a row.
    for (const auto& row : grid)
        columns = std::min(columns, int(row.size()));
    // At least two columns and two rows are needed for a cell, and the extension past the edges
    // reads the second point from each side.
    if (columns < 2)
        return;
    // Grid points beyond the edges continue the edge cells in a straight
    // line, so that a regular mesh gives a plain linear map.
    auto at = [&](int c, int r, double& x, double& y) {
        auto inRow = [&](int cc, int rr, double& px, double& py) {
            const int last = columns - 1;
            // The edge point plus its distance from the next one inwards: with the edge at 0 and
            // the next point at 10, the point before the edge is -10.
            if (cc < 0) {
                const TMeshVertex& a = grid[size_t(rr)][0];
                const TMeshVertex& b = grid[size_t(rr)][1];
                px = 2 * a.x - b.x;
                py = 2 * a.y - b.y;
            } else if (cc > last) {
                const TMeshVertex& a = grid[size_t(rr)][size_t(last)];
                const TMeshVertex& b = grid[size_t(rr)][size_t(last - 1)];
                px = 2 * a.x - b.x;
                py = 2 * a.y - b.y;
            } else {
                px = grid[size_t(rr)][size_t(cc)].x;
                py = grid[size_t(rr)][size_t(cc)].y;
            }
        };
        // Above or below the grid, the edge row and its neighbour are read first and then
        // extended. As each of them is extended sideways when needed, a point beyond a corner is
        // defined too.
        if (r < 0 || r > rows - 1) {
            const int edge = r < 0 ? 0 : rows - 1;
            const int next = r < 0 ? 1 : rows - 2;
            double ax, ay, bx, by;
            inRow(c, edge, ax, ay);
            inRow(c, next, bx, by);
            x = 2 * ax - bx;
            y = 2 * ay - by;
        } else {
            inRow(c, r, x, y);
        }
    };
    const int s = subdivisions;
    // One more point than quads in each direction. Neighbouring quads share these points, so no
    // gaps open between them.
    std::vector<double> lx(size_t((s + 1) * (s + 1))), ly(lx.size());
    double wt[4], ws[4];
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c) {
            double px[4][4], py[4][4];
            // The cell lies between entries 1 and 2 of this block; the outer entries are the
            // neighbours that shape the curve and may lie one step outside the grid.
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i)
                    at(c - 1 + i, r - 1 + j, px[j][i], py[j][i]);
            // Runs up to and including s. At the last step the weights are 0, 0, 1, 0, the same
            // points that the next cell reads at its step 0, so the cells meet along their common
            // edge.
            for (int j = 0; j <= s; ++j) {
                catmullRomWeights(double(j) / s, ws);
                for (int i = 0; i <= s; ++i) {
                    catmullRomWeights(double(i) / s, wt);
                    double x = 0, y = 0;
                    for (int b = 0; b < 4; ++b)
                        for (int a = 0; a < 4; ++a) {
                            x += ws[b] * wt[a] * px[b][a];
                            y += ws[b] * wt[a] * py[b][a];
                        }
                    lx[size_t(j * (s + 1) + i)] = x;
                    ly[size_t(j * (s + 1) + i)] = y;
                }
            }
            const TMeshVertex& t00 = grid[size_t(r)][size_t(c)];
            const TMeshVertex& t11 = grid[size_t(r + 1)][size_t(c + 1)];
            // Two opposite corners are enough, since buildMeshGrid makes u depend on the column
            // alone and v on the row alone.
            auto u = [&](int i) { return t00.u + (t11.u - t00.u) * i / s; };
            auto v = [&](int j) { return t00.v + (t11.v - t00.v) * j / s; };
            for (int j = 0; j < s; ++j)
                for (int i = 0; i < s; ++i) {
                    TTexQuad q;
                    // Indexes into the rows of s + 1 points: for s = 4, j = 1, i = 2 they are 7,
                    // 8, 12 and 13. The corners are added going round the quad, as in
                    // buildFreeTransformQuad.
                    const int k00 = j * (s + 1) + i, k10 = k00 + 1, k01 = k00 + s + 1,
                              k11 = k01 + 1;
                    (void)q.addVertex(lx[size_t(k00)], ly[size_t(k00)], u(i), v(j));
                    (void)q.addVertex(lx[size_t(k10)], ly[size_t(k10)], u(i + 1), v(j));
                    (void)q.addVertex(lx[size_t(k11)], ly[size_t(k11)], u(i + 1), v(j + 1));
                    (void)q.addVertex(lx[size_t(k01)], ly[size_t(k01)], u(i), v(j + 1));
                    quads.push_back(q);
                }
        }
}

// Fills the quad lists that forEachQuad reads in mesh mode. Call it after the mesh or the level
// changes, and not while tiles are being drawn, because it rewrites lists that they read.
void CViewCompositor::prepareTransformPreview(int level)
{
    // Cleared before any early return, so that quads of an earlier transform cannot stay behind.
    // With empty lists mesh mode draws nothing.
    m_pixelQuads.clear();
    m_maskQuads.clear();
    m_meshLevel = level;
    CMangaDoc* doc = document();
    const CTransformState* ts = transformState();
    if (!doc || !ts || !ts->isActive() || !ts->isMeshTransform() || level < 0 || level > kMaxLevel)
        return;
    TMeshGrid grid;
    for (int i = 0; i < doc->layerCount(); ++i) {
        if (!isTransformTarget(*doc, ts, i))
            continue;
        const TTransformTarget* t = ts->target(ts->findTarget(i));
        const CMangaLayer* layer = doc->layerAt(i);
        if (!t || !layer)
            continue;
        const TEdit e = editOf(*layer);
        // Mask quads are made only for a mask that is enabled and takes part in the edit, the
        // cases in which the drawing asks for them.
        if (e.mask && layer->isMaskEnabled())
            if (const CImageTile16* g = levelOf(t->mipMask, level)) {
                buildMeshGrid(grid, *ts, g->width, g->height);
                smoothMeshQuads(grid, kMeshSubdivisions, m_maskQuads);
            }
        if (!e.layer)
            continue;
        // -1 stands for no captured pyramid of the layer's type at this level; the layer then gets
        // no pixel quads. The cases below must stay in step with drawTransformedPixels.
        int w = -1, h = -1;
        switch (layer->type()) {
        case kLayerType64Bit:
            if (const CImageTile64* g = levelOf(t->mip64, level)) {
                w = g->width;
                h = g->height;
            }
            break;
        case kLayerType32Bit:
        case kLayerTypeFolder:
        case kLayerTypePen:
            if (const CImageTile32* g = levelOf(t->mip32, level)) {
                w = g->width;
                h = g->height;
            }
            break;
        case kLayerType8Bit:
            if (const CImageTile8* g = levelOf(t->mip8, level)) {
                w = g->width;
                h = g->height;
            }
            break;
        case kLayerType1Bit:
            if (t->mip1) {
                // The 1-bit capture keeps its full-size image apart from the pyramid, so level 0
                // takes its size from there.
                if (level == 0 && t->mip1->base) {
                    w = t->mip1->base->width;
                    h = t->mip1->base->height;
                } else if (const CImageTile8* g = levelOf(t->mip1, level)) {
                    w = g->width;
                    h = g->height;
                }
            }
            break;
        default:
            break;
        }
        if (w < 0)
            continue;
        buildMeshGrid(grid, *ts, w, h);
        smoothMeshQuads(grid, kMeshSubdivisions, m_pixelQuads);
    }
}

} // namespace vemo
