#include "render/layer_compositor.h"

#include "objects/object_render.h"

#include "_manga/document_anime.h"
#include "_manga/layer_mask.h"
#include "_manga/manga_anime.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "blend/div255.h"
#include "blend/pixel_color.h"
#include "blend/span_color32.h"
#include "blend/span_color64.h"
#include "color/color_manager.h"
#include "core/rect.h"
#include "image/clip.h"
#include "image/region_blend.h"
#include "render/overlay_images.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace vemo {

void TRenderOptions::setBackground(const CMangaDoc& doc) { setBackgroundOr(doc, 0); }

void TRenderOptions::setBackgroundOr(const CMangaDoc& doc, uint32_t colour)
{
    background = doc.isCheckerBackground() ? colour : doc.backgroundColor();
}

namespace {

// Positions come from files; sums of two of them are kept in range instead
// of wrapping (a position that far out misses every image anyway).
using rect_detail::clampToInt;

int sourceKindOf(const CMangaLayer& layer, bool ignoreHalftone)
{
    switch (layer.type()) {
    case kLayerTypeVector:
        return kSourceVector;
    case kLayerType1Bit:
        return kSourceBits;
    case kLayerType8Bit:
        return layer.halftoneType() != kHalftoneNone && !ignoreHalftone ? kSourceBits
                                                                        : kSourceCoverage;
    case kLayerType64Bit:
        return kSourceDeep;
    case kLayerType32Bit:
    case kLayerTypeText:
    case kLayerTypePen:
        return kSourceColor;
    default:
        return kSourceNone; // 16-bit, folder and adjustment layers add nothing
    }
}

// One pixel's alpha cut by mask value m (0..65535), rounded as the tile
// blends' cut masks round.
inline void cutAlpha(uint32_t& p, uint32_t m)
{
    const uint32_t a = p >> 24;
    p = (p & 0x00FFFFFFu) | (uint32_t(a - uint32_t(div255(int((m >> 8) * a)))) << 24);
}
inline void cutAlpha(uint64_t& p, uint32_t m)
{
    const uint32_t a = uint32_t(p >> 48);
    p = (p & 0x0000FFFFFFFFFFFFull) | (uint64_t(a - div65535(m * a)) << 48);
}

template <class Image>
void cutByMask(Image& image, const CImageTile16& mask, int64_t dx, int64_t dy)
{
    const int64_t first = std::max<int64_t>(0, -dx);
    const int64_t end = std::min<int64_t>(image.width, int64_t(mask.width) - dx);
    if (first >= end)
        return;
    for (int u = 0; u < image.height; ++u) {
        const int64_t my = int64_t(u) + dy;
        if (my < 0 || my >= mask.height)
            continue;
        auto* row = image.pixelAddress(0, u);
        if (!row)
            continue;
        const int tileRow = int(my >> 7);
        const int inRow = int(my & 127);
        for (int64_t k = first; k < end;) {
            const int64_t mx = k + dx;
            const int col = int(mx >> 7);
            const int64_t segmentEnd = std::min<int64_t>(end, k + (128 - (mx & 127)));
            if (const CImage16* tile = mask.tile(col, tileRow)) {
                const uint16_t* m = tile->pixelAddress(0, inRow);
                for (; k < segmentEnd; ++k)
                    if (const uint32_t v = m[(k + dx) & 127])
                        cutAlpha(row[k], v);
            } else if (const uint32_t v = mask.fillValue(col, tileRow)) {
                for (; k < segmentEnd; ++k)
                    cutAlpha(row[k], v);
            } else {
                k = segmentEnd;
            }
        }
    }
}

// 32-bit colour into a 64-bit band, source-over. The blend family's op 27
// for this pair works on shifted channels (255 becomes 65280, a brush dab's
// convention), which would leave every opaque 32-bit layer a little
// transparent in a 64-bit band. Here each source row is widened (255
// becomes 65535, as every other op of the pair does it) and goes through the
// 64-bit source-over span; the masks cut the widened alpha.
void blendColor32OverImage64(const TBlendParam64& p, CImage64& dst, int x, int y,
                             const CImageTile32& src, const TBlendCutMaskList* masks)
{
    TBlitRect b(0, 0, src.width, src.height, x, y);
    if (!clipBlit(src.width, src.height, dst.width, dst.height, b))
        return;
    uint32_t* row = src.getLine(p.slot, 0);
    if (!row)
        return;
    std::vector<uint64_t> wide(size_t(b.width));
    for (int j = 0; j < b.height; ++j) {
        const int u = b.sy + j;
        if (!src.hasLineData(b.sx, u, b.width))
            continue;
        uint64_t* out = dst.pixelAddress(b.dx, b.dy + j);
        if (!out || !src.readLine(row, b.sx, u, b.width))
            continue;
        for (int k = 0; k < b.width; ++k)
            wide[size_t(k)] = color32To64(row[b.sx + k]);
        if (masks)
            for (const TBlendCutMask& entry : *masks) {
                if (!entry.mask)
                    continue;
                const int64_t my = int64_t(u) + entry.offsetY;
                if (my < 0 || my >= entry.mask->height)
                    continue;
                for (int k = 0; k < b.width; ++k) {
                    const int64_t mx = int64_t(b.sx) + k + entry.offsetX;
                    if (mx < 0 || mx >= entry.mask->width)
                        continue;
                    if (const uint32_t m = entry.mask->getPixel(int(mx), int(my)))
                        cutAlpha(wide[size_t(k)], m);
                }
            }
        blendSpanColor64To64(p, wide.data(), 0, out, 0, b.width);
    }
}

// Normal source-over of a 32-bit tile layer into a 32-bit band without cut
// masks, the common case of a flatten: each tile's row goes through the span
// where it lies, where the general tile blit first gathers the whole row
// into scratch (a copy of every painted pixel of the layer). The span works
// pixel by pixel, so the bits are the general blit's: rows without content
// are skipped as there, an absent tile goes through a segment of its fill
// value, and one whose fill is transparent is left out (a transparent source
// pixel leaves the band).
void blendColor32OverImage32(const TBlendParam32& p, CImage32& dst, int x, int y,
                             const CImageTile32& src)
{
    TBlitRect b(0, 0, src.width, src.height, x, y);
    if (!clipBlit(src.width, src.height, dst.width, dst.height, b))
        return;
    constexpr int kSize = CImageTile32::kTileSize;
    const TSpanColor32To32Func fn = spanOpColor32To32(p);
    std::vector<uint32_t> fillSegment;
    uint32_t segmentValue = 0;
    const int end = b.sx + b.width;
    // A tile-sized target over one tile column (a flatten composing tile by
    // tile) meets each source tile's rows as one stretch of memory, as its
    // own rows are: the span takes them in one call, not a call per row.
    // Such a target stays in the cache from layer to layer while the layers
    // come from memory: its span asks ahead only for the source.
    const bool tileOverTile = dst.width == kSize && dst.isContiguous() && b.width == kSize
                              && (b.sx & CImageTile32::kTileMask) == 0;
    const TSpanColor32To32Func tileFn = tileOverTile ? spanOpColor32To32CachedDst(p) : fn;
    for (int j = 0; j < b.height; ++j) {
        const int u = b.sy + j;
        if (tileOverTile) {
            const size_t at = size_t(u >> CImageTile32::kTileShift) * size_t(src.cols)
                              + size_t(b.sx >> CImageTile32::kTileShift);
            const CImage32* tile = src.tileAt(at);
            const int ty = u & CImageTile32::kTileMask;
            const int rows = std::min(b.height - j, kSize - ty);
            if (!tile && (src.fillAt(at) >> 24) == 0) {
                // Rows of an absent tile of transparent fill draw nothing
                // (below, row by row): the whole stretch is passed over.
                j += rows - 1;
                continue;
            }
            uint32_t* out = dst.pixelAddress(0, b.dy + j);
            if (tile && tile->isContiguous() && out) {
                tileFn(p, out, tile->pixelAddress(0, ty), rows * kSize);
                j += rows - 1;
                continue;
            }
        }
        if (!src.hasLineData(b.sx, u, b.width))
            continue;
        uint32_t* out = dst.pixelAddress(b.dx, b.dy + j);
        if (!out)
            continue;
        const size_t base = size_t(u >> CImageTile32::kTileShift) * size_t(src.cols);
        const int ty = u & CImageTile32::kTileMask;
        for (int sx = b.sx; sx < end;) {
            const int c = sx >> CImageTile32::kTileShift;
            const int stop = std::min(end, (c + 1) * kSize);
            const uint32_t* seg = nullptr;
            if (const CImage32* tile = src.tileAt(base + size_t(c))) {
                seg = tile->pixelAddress(0, ty);
            } else if (const uint32_t fill = src.fillAt(base + size_t(c)); (fill >> 24) != 0) {
                if (fillSegment.empty() || segmentValue != fill) {
                    fillSegment.assign(size_t(kSize), fill);
                    segmentValue = fill;
                }
                seg = fillSegment.data();
            }
            if (seg)
                fn(p, out + (sx - b.sx), seg + (sx & CImageTile32::kTileMask), stop - sx);
            sx = stop;
        }
    }
}

// ---- The two depths. A band run is the same algorithm on 32-bit and on
// 64-bit images; these say how each depth reaches its buffers and blends.

struct TDepth32 {
    using Image = CImage32;
    using Param = TBlendParam32;
    static constexpr int kImageKind = kSourceColor; // the source family of image blends

    static Image* folderBuffer(CMangaLayer& layer, int slot) { return layer.levelBuffer(slot); }
    static Image* clipBuffer(CMangaLayer& layer, int slot) { return layer.clipBaseBuffer(slot); }
    static void fillBackground(Image& image, uint32_t background) { image.fill(background); }
    static Param param(int op, int opacity, const TLayerRun& run, int slot)
    {
        Param p;
        p.slot = slot;
        p.op = op;
        p.opacity = uint8_t(std::clamp(opacity, 0, 255));
        p.color = run.color32;
        return p;
    }
    static Param fullParam(int op, int slot)
    {
        Param p;
        p.slot = slot;
        p.op = op;
        return p;
    }
    // Every source kind can erase a 32-bit buffer.
    static bool canDraw(int /*kind*/, int /*op*/) { return true; }
    static void bits(Param& p, Image& t, int x, int y, const CImageTile1& s, const TBlendCutMaskList* m)
    {
        (void)blendTile1ToImage32At(p, t, x, y, s, m);
    }
    static void coverage(Param& p, Image& t, int x, int y, const CImageTile8& s, const TBlendCutMaskList* m)
    {
        (void)blendTile8ToImage32At(p, t, x, y, s, m);
    }
    static void deep(Param& p, Image& t, int x, int y, const CImageTile64& s, const TBlendCutMaskList* m)
    {
        (void)blendTile64ToImage32At(p, t, x, y, s, m);
    }
    static void color(Param& p, Image& t, int x, int y, const CImageTile32& s, const TBlendCutMaskList* m)
    {
        if (p.op == kBlendNormalOver && (!m || m->empty()))
            blendColor32OverImage32(p, t, x, y, s);
        else
            (void)blendTile32ToImage32At(p, t, x, y, s, m);
    }
    static void image(Param& p, Image& t, const Image& s) { (void)blendImage32ToImage32At(p, t, 0, 0, s); }
};

struct TDepth64 {
    using Image = CImage64;
    using Param = TBlendParam64;
    static constexpr int kImageKind = kSourceDeep;

    static Image* folderBuffer(CMangaLayer& layer, int slot) { return layer.levelBuffer64(slot); }
    static Image* clipBuffer(CMangaLayer& layer, int slot) { return layer.clipBaseBuffer64(slot); }
    static void fillBackground(Image& image, uint32_t background)
    {
        image.fill(color32To64(background));
    }
    static Param param(int op, int opacity, const TLayerRun& run, int slot)
    {
        Param p;
        p.slot = slot;
        p.op = op;
        p.opacity = uint16_t(std::clamp(opacity, 0, 255) * 257);
        p.color = run.color64;
        return p;
    }
    static Param fullParam(int op, int slot)
    {
        Param p;
        p.slot = slot;
        p.op = op;
        return p;
    }
    // The 64-bit blends erase only from 8-bit coverage (inside and outside)
    // and from 64-bit colour (inside); the other families would paint the
    // masking layer instead, so such a layer is left out of a 64-bit band.
    static bool canDraw(int kind, int op)
    {
        if (op != kBlendErase && op != kBlendEraseOutside)
            return true;
        return kind == kSourceCoverage || (kind == kSourceDeep && op == kBlendErase);
    }
    static void bits(Param& p, Image& t, int x, int y, const CImageTile1& s, const TBlendCutMaskList* m)
    {
        (void)blendTile1ToImage64At(p, t, x, y, s, m);
    }
    static void coverage(Param& p, Image& t, int x, int y, const CImageTile8& s, const TBlendCutMaskList* m)
    {
        (void)blendTile8ToImage64At(p, t, x, y, s, m);
    }
    static void deep(Param& p, Image& t, int x, int y, const CImageTile64& s, const TBlendCutMaskList* m)
    {
        (void)blendTile64ToImage64At(p, t, x, y, s, m);
    }
    static void color(Param& p, Image& t, int x, int y, const CImageTile32& s, const TBlendCutMaskList* m)
    {
        if (p.op == kBlendNormalOver)
            blendColor32OverImage64(p, t, x, y, s, m);
        else
            (void)blendTile32ToImage64At(p, t, x, y, s, m);
    }
    static void image(Param& p, Image& t, const Image& s) { (void)blendImage64ToImage64At(p, t, 0, 0, s); }
};

// One band of one depth. Buffers are prepared when something first draws
// into them: a folder buffer or clip buffer nobody draws into stays
// transparent, and laying a transparent buffer down changes nothing, so such
// buffers are neither cleared nor composited.
template <class D>
class CBandRun {
public:
    using Image = typename D::Image;

    CBandRun(const CComposition& composition, Image& band, int64_t originX, int64_t originY,
             int slot)
        : m_composition(composition),
          m_runs(composition.layers()),
          m_options(composition.options()),
          m_band(band),
          m_originX(originX),
          m_originY(originY),
          m_slot(slot),
          m_buffers(m_runs, band, slot, &D::folderBuffer, &D::clipBuffer)
    {
    }

    void run()
    {
        for (size_t i = 0; i < m_runs.size(); ++i) {
            const TLayerRun& r = m_runs[i];
            if (!r.takesPart || !r.reachesBand)
                continue;
            if (r.drawsSource && D::canDraw(r.sourceKind, r.op))
                drawSource(int(i), r);
            if (r.drawsMaterials)
                drawMaterials(int(i), r);
            if (r.composites && m_buffers.folderInUse(int(i)))
                composite(int(i), r);
            if (r.flushBase >= 0 && m_buffers.clipInUse(r.flushBase))
                flush(r);
        }
    }

private:
    const CComposition& m_composition;
    const std::vector<TLayerRun>& m_runs;
    const TRenderOptions& m_options;
    Image& m_band;
    int64_t m_originX;
    int64_t m_originY;
    int m_slot;
    CScratchBuffers<Image> m_buffers;
    CImageTile32 m_vectorScratch; // one per run, reused by every vector layer

    int bandX(int64_t x) const { return clampToInt(m_originX + x); }
    int bandY(int64_t y) const { return clampToInt(m_originY + y); }

    void drawSource(int i, const TLayerRun& r)
    {
        const CMangaLayer& layer = *r.layer;
        if (r.sourceKind == kSourceVector) {
            drawVectorLayer(i, r);
            return;
        }
        Image* target = m_buffers.targetOf(i, r);
        if (!target)
            return;
        typename D::Param p = D::param(r.op, r.opacity, r, m_slot);
        const TBlendCutMaskList* masks = r.masks.empty() ? nullptr : &r.masks;
        const int x = bandX(r.x);
        const int y = bandY(r.y);
        switch (r.sourceKind) {
        case kSourceBits:
            D::bits(p, *target, x, y, layer.grid1, masks);
            break;
        case kSourceCoverage:
            D::coverage(p, *target, x, y, layer.grid8, masks);
            break;
        case kSourceDeep:
            D::deep(p, *target, x, y, layer.grid64, masks);
            break;
        case kSourceColor:
            D::color(p, *target, x, y,
                     layer.effect().isEnabled() ? layer.effect().output : layer.grid32, masks);
            break;
        default:
            break;
        }
    }

    // renderVectorLayer at originX 0 from the shared outlines, moved down by
    // the band's rows.
    bool renderSharedVectorLayer(const CMangaLayer& layer, const TListOutlines& outlines)
    {
        TObjectRenderParam param;
        param.transform = outlines.transform;
        param.aaMode = uint32_t(layer.property().aa);
        param.omitGuides = !m_options.render3D;
        param.omitText = m_options.excludeText != 0;
        param.frameGuides = false;
        param.activeVertex = -1;
        return renderVectorObjects(layer.vectorObjects(), outlines, m_vectorScratch, param,
                                   clampToInt(m_originY), m_slot);
    }

    void drawVectorLayer(int i, const TLayerRun& r)
    {
        if (r.layer->vectorObjects().objects().count() == 0)
            return;
        if (m_vectorScratch.width != m_band.width || m_vectorScratch.height != m_band.height) {
            if (!m_vectorScratch.resize(m_band.width, m_band.height))
                return;
        } else {
            m_vectorScratch.clear();
        }
        // The band origin is the objects' offset; 3D extras and text are
        // left out when the options say so.
        // A band at the canvas's left edge reads the outlines that every
        // band of the composition shares; another builds its own.
        const TListOutlines* shared = m_originX == 0 ? m_composition.vectorOutlines(i) : nullptr;
        const bool drawn =
            shared ? renderSharedVectorLayer(*r.layer, *shared)
                   : renderVectorLayer(*r.layer, m_vectorScratch, m_originX, m_originY,
                                       !m_options.render3D, m_options.excludeText != 0, m_slot);
        if (!drawn)
            return;
        Image* target = m_buffers.targetOf(i, r);
        if (!target)
            return;
        typename D::Param p = D::param(r.op, r.opacity, r, m_slot);
        D::color(p, *target, 0, 0, m_vectorScratch, r.masks.empty() ? nullptr : &r.masks);
    }

    // Materials lie in canvas coordinates and take no mask.
    void drawMaterials(int i, const TLayerRun& r)
    {
        if (!D::canDraw(kSourceColor, r.op))
            return;
        Image* target = m_buffers.targetOf(i, r);
        if (!target)
            return;
        typename D::Param p = D::param(r.op, r.opacity, r, m_slot);
        D::color(p, *target, bandX(0), bandY(0), r.layer->materials().composite, nullptr);
    }

    void composite(int i, const TLayerRun& r)
    {
        // A folder buffer is laid down by the image blends of the depth,
        // which erase as the depth's own colour family does.
        Image* source = m_buffers.folderBuffer(i);
        if (!source || !D::canDraw(D::kImageKind, r.op))
            return;
        if (r.folderMask)
            cutAlphaByMask(*source, r.folderMask->image, -m_originX - r.folderMask->offsetX(),
                           -m_originY - r.folderMask->offsetY());
        Image* target = m_buffers.targetOf(i, r);
        if (!target)
            return;
        typename D::Param p = D::param(r.op, r.opacity, r, m_slot);
        D::image(p, *target, *source);
    }

    // The top member of a clipping group lays the group down with its base's
    // blend mode; the base's opacity went in when it was drawn.
    void flush(const TLayerRun& r)
    {
        Image* source = m_buffers.clipBuffer(r.flushBase);
        Image* target = m_buffers.walkTarget(r);
        if (!source || !target)
            return;
        typename D::Param p = D::fullParam(r.clipBaseOp, m_slot);
        D::image(p, *target, *source);
    }
};

template <class D>
void drawOverlays(const COverlayImageList* overlays, typename D::Image& band, int64_t originX,
                  int64_t originY, int slot)
{
    if (!overlays)
        return;
    for (int i = 0; i < overlays->count(); ++i) {
        const COverlayImage* entry = overlays->at(i);
        if (!entry)
            continue;
        typename D::Param p = D::fullParam(kBlendNormalOver, slot);
        D::color(p, band, clampToInt(originX + entry->x), clampToInt(originY + entry->y),
                 entry->image, nullptr);
    }
}

// The colour manager builds its transforms lazily and keeps failure marks:
// bands composed in parallel take turns.
std::mutex& colourManagerLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

void cutAlphaByMask(CImage32& image, const CImageTile16& mask, int64_t dx, int64_t dy)
{
    cutByMask(image, mask, dx, dy);
}

void cutAlphaByMask(CImage64& image, const CImageTile16& mask, int64_t dx, int64_t dy)
{
    cutByMask(image, mask, dx, dy);
}

// ---- The decisions of a run

CComposition::CComposition(CMangaDoc& document, const TRenderOptions& options)
    : m_doc(document), m_options(options)
{
    decide();
}

void CComposition::decide()
{
    m_inPieces = !(m_options.colorManaged && m_doc.colorManager());
    const int n = m_doc.layerCount();
    m_runs.assign(size_t(std::max(n, 0)), TLayerRun());
    if (n <= 0)
        return;
    const TRenderOptions& o = m_options;
    auto at = [this](int i) { return m_doc.layerAt(i); };
    for (int i = 0; i < n; ++i)
        m_runs[size_t(i)].layer = at(i);

    // The tree as the document's walks see it: a parent id names the lowest
    // index holding it; a walk takes at most count - 1 steps and ends at the
    // top level or at an id nobody holds.
    std::unordered_map<int, int> indexOfId;
    indexOfId.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        indexOfId.emplace(at(i)->id(), i);
    auto ancestors = [&](int i, std::vector<int>& chain) {
        chain.clear();
        int parent = at(i)->parentId();
        while (parent != -1 && int(chain.size()) < n - 1) {
            const auto it = indexOfId.find(parent);
            if (it == indexOfId.end())
                break;
            chain.push_back(it->second);
            parent = at(it->second)->parentId();
        }
    };

    // A root folder is rendered as if it stood at the top level: what lies
    // outside it takes no part, and the folders around it do not enter.
    const bool rootMode = o.rootLayerId != -1;
    int root = -1;
    if (rootMode) {
        const auto it = indexOfId.find(o.rootLayerId);
        if (it == indexOfId.end() || !at(it->second)->isFolder())
            return; // nothing lies inside: only the background and overlays
        root = it->second;
    }

    // Clipping groups, per parent and in index order: the clip base at or
    // below each layer, each clipping or masking layer's base (the nearest
    // lower sibling that is neither), whether the sibling above a layer
    // cannot carry clipping layers, and each group's top member (pass-through
    // folders above it aside).
    std::vector<int> clipBaseAtOrBelow(size_t(n), -1);
    std::vector<int> baseOfMember(size_t(n), -1);
    std::vector<int> siblingAbove(size_t(n), -1);
    std::vector<int> topMember(size_t(n), -1);
    {
        std::unordered_map<int, int> lastClipBase, lastPlain, nextAbove;
        for (int i = 0; i < n; ++i) {
            const CMangaLayer* l = at(i);
            const int parent = l->parentId();
            if (l->isClipBase())
                lastClipBase[parent] = i;
            const auto b = lastClipBase.find(parent);
            clipBaseAtOrBelow[size_t(i)] = b == lastClipBase.end() ? -1 : b->second;
            if (l->isClippingOrMasking()) {
                const auto p = lastPlain.find(parent);
                baseOfMember[size_t(i)] = p == lastPlain.end() ? -1 : p->second;
            } else {
                lastPlain[parent] = i;
            }
            const int base = baseOfMember[size_t(i)];
            if (base >= 0 && !(l->isFolder() && l->isPassThrough()))
                topMember[size_t(base)] = i;
        }
        for (int i = n - 1; i >= 0; --i) {
            const int parent = at(i)->parentId();
            const auto a = nextAbove.find(parent);
            siblingAbove[size_t(i)] = a == nextAbove.end() ? -1 : a->second;
            nextAbove[parent] = i;
        }
    }
    auto hasClippingAbove = [&](int i) {
        const int above = siblingAbove[size_t(i)];
        return !at(i)->isClippingOrMasking() && above >= 0 && !at(above)->isClipBase();
    };

    const int currentIndex = m_doc.layerAt(m_doc.currentLayerIndex()) ? m_doc.currentLayerIndex() : -1;
    const CMangaLayer* current = currentIndex >= 0 ? at(currentIndex) : nullptr;
    // Capturing a folder for a transform leaves out the masks that are not
    // transformed with it.
    bool currentEditsLayerOnly = false;
    if (current) {
        bool editsLayer = false, editsMask = false;
        current->editTargets(editsLayer, editsMask);
        currentEditsLayerOnly = editsLayer && !editsMask;
    }
    const bool folderMasksApply = !(o.rasterOnly && current && current->isFolder()
                                    && current->isPassThrough() && currentEditsLayerOnly);
    const bool currentFolderIsolated =
        o.rasterOnly && current && current->isFolder() && !current->isPassThrough();
    const CMangaAnime* anime = m_doc.anime();
    const bool byFrame = !rootMode && isDocumentAnimeEnabled(anime);

    std::vector<int> chain;
    for (int i = 0; i < n; ++i) {
        TLayerRun& r = m_runs[size_t(i)];
        const CMangaLayer& layer = *r.layer;
        const bool isRoot = i == root;
        ancestors(i, chain);
        if (rootMode && !isRoot) {
            const auto it = std::find(chain.begin(), chain.end(), root);
            if (it == chain.end())
                continue;
            chain.erase(it + 1, chain.end());
        } else if (isRoot) {
            chain.clear();
        }
        // A layer that clips to nothing is not drawn at all.
        if (!isRoot && clipBaseAtOrBelow[size_t(i)] < 0)
            continue;
        r.takesPart = true;

        // The draw target: up through the pass-through folders, which hand
        // down their visibility and opacity, to the first isolated folder.
        bool visible = layer.isVisible();
        int opacity = layer.opacity();
        for (int a : chain) {
            const CMangaLayer* folder = at(a);
            if (!folder->isPassThrough()) {
                r.drawTarget = a;
                break;
            }
            if (!folder->isVisible())
                visible = false;
            opacity = opacity * folder->opacity() / 255;
        }
        r.opacity = opacity;

        // The draw mode.
        const bool clipOrMask = !isRoot && layer.isClippingOrMasking();
        if (isRoot || o.activeLayerOnly)
            r.drawMode = kDrawNormal;
        else if (hasClippingAbove(i))
            r.drawMode = kDrawClipBase;
        else if (layer.isMasking())
            r.drawMode = kDrawMasking;
        else if (layer.isClipping())
            r.drawMode = kDrawClipped;
        else
            r.drawMode = kDrawNormal;
        switch (r.drawMode) {
        case kDrawClipBase:
            r.op = kBlendNormalOver;
            r.clipOwner = i;
            break;
        case kDrawMasking:
            r.op = layer.maskingType() == kMaskingStencil ? kBlendEraseOutside : kBlendErase;
            r.clipOwner = clipBaseAtOrBelow[size_t(i)];
            break;
        case kDrawClipped:
            r.op = layer.compositeOpKeepAlpha();
            r.clipOwner = clipBaseAtOrBelow[size_t(i)];
            break;
        default:
            r.op = layer.compositeOp();
            break;
        }
        if (clipOrMask) {
            const int base = baseOfMember[size_t(i)];
            if (base >= 0 && topMember[size_t(base)] <= i) {
                r.flushBase = base;
                r.clipBaseOp = at(base)->compositeOp();
            }
        }

        // Shown: visible through its pass-through folders, not a draft (the
        // root aside), in the current frame, and of a kind the options draw.
        bool shown = visible;
        bool draft = !isRoot && layer.isDraft();
        for (int a : chain)
            if (a != root && at(a)->isDraft())
                draft = true;
        bool draftsAllowed = o.showDrafts || !draft;
        if (byFrame)
            shown = shown && anime->isCurrentFrame(i);
        if (rootMode && o.rasterOnly) {
            draftsAllowed = true;
            if (!layer.isRaster() && !layer.isFolder())
                shown = false;
        }
        r.shown = shown && draftsAllowed;

        int kind = sourceKindOf(layer, o.ignoreHalftone != 0);
        if (layer.effect().isEnabled() && !layer.isFolder())
            kind = kSourceColor;
        if (!r.shown)
            kind = kSourceNone;
        r.sourceKind = kind;
        const bool drawing = (!o.activeLayerOnly || i == currentIndex)
                             && (!o.selectedOnly || m_doc.isLayerSelectedInTree(i));
        r.drawsSource = drawing && kind != kSourceNone && !(layer.isText() && o.excludeText);
        r.drawsMaterials = drawing && r.shown && layer.materials().hasMaterials();
        r.composites = r.shown && layer.isFolder() && !layer.isPassThrough();

        r.x = layer.offsetX();
        r.y = layer.offsetY();
        if (layer.isText()) {
            r.x += layer.textData().x();
            r.y += layer.textData().y();
        }

        uint32_t c32 = layer.color();
        uint64_t c64 = color32To64(c32);
        if (o.monoLayerColor) {
            c32 = blackOrWhiteFor(c32);
            c64 = blackOrWhiteFor64(c64);
        }
        if (o.blackLayerColor) {
            c32 = 0xFF000000u;
            c64 = 0xFFFF000000000000ull;
        }
        r.color32 = c32;
        r.color64 = c64;

        // Masks, each met at the canvas position of the source pixel: those
        // of the pass-through folders above a layer reach it even inside
        // isolated folders; a folder's own mask goes with its buffer.
        const bool ownMaskApplies = !(currentFolderIsolated && i == currentIndex);
        auto addMask = [&](const CLayerMask* m) {
            r.masks.push_back({&m->image, clampToInt(r.x - m->offsetX()), clampToInt(r.y - m->offsetY())});
        };
        if (!layer.isFolder()) {
            if (folderMasksApply)
                for (int a : chain) {
                    const CMangaLayer* folder = at(a);
                    if (folder->isFolder() && folder->isPassThrough() && folder->isMaskEnabled())
                        addMask(folder->mask());
                }
            if (ownMaskApplies && layer.isMaskEnabled())
                addMask(layer.mask());
        } else if (ownMaskApplies && layer.isMaskEnabled()) {
            r.folderMask = layer.mask();
        }
    }

    // What a layer draws reaches the band when every isolated folder on its
    // way there takes part and is shown; the rest is not drawn at all.
    std::vector<int8_t> live(size_t(n), 0); // 0 unknown, 1 computing, 2 live, 3 dead
    auto folderLive = [&](int f, auto&& self) -> bool {
        int8_t& s = live[size_t(f)];
        if (s == 0) {
            s = 1;
            const TLayerRun& r = m_runs[size_t(f)];
            bool ok = r.takesPart && r.composites;
            if (ok && r.drawTarget >= 0)
                ok = self(r.drawTarget, self);
            s = ok ? 2 : 3;
        }
        return s == 2; // a folder met again while computing is in a cycle: dead
    };
    for (int i = 0; i < n; ++i) {
        TLayerRun& r = m_runs[size_t(i)];
        if (r.takesPart)
            r.reachesBand = r.drawTarget < 0 || folderLive(r.drawTarget, folderLive);
        if (r.takesPart && r.reachesBand && r.drawsSource && r.sourceKind == kSourceVector) {
            m_inPieces = false;
            if (m_vectorOutlines.empty())
                m_vectorOutlines.resize(size_t(n));
            m_vectorOutlines[size_t(i)] = std::make_unique<TSharedOutlines>();
        }
    }
}

const TListOutlines* CComposition::vectorOutlines(int i) const
{
    if (i < 0 || size_t(i) >= m_vectorOutlines.size() || !m_vectorOutlines[size_t(i)])
        return nullptr;
    TSharedOutlines& s = *m_vectorOutlines[size_t(i)];
    const CMangaLayer* layer = m_runs[size_t(i)].layer;
    std::call_once(s.built, [&] { buildListOutlines(layer->vectorObjects(), TObjectTransform(), s.outlines); });
    return &s.outlines;
}

void CComposition::composeBand(CImage32* target32, CImage64* target64, int row, int originX,
                               int slot) const
{
    if (!target32 && !target64)
        return;
    const int h = target32 ? target32->height : target64->height;
    const int64_t originY = -int64_t(h) * row;
    const COverlayImageList* overlays = m_doc.overlays();
    if (target32) {
        TDepth32::fillBackground(*target32, m_options.background);
        CBandRun<TDepth32>(*this, *target32, originX, originY, slot).run();
        drawOverlays<TDepth32>(overlays, *target32, originX, originY, slot);
        if (m_options.colorManaged && m_doc.colorManager()) {
            std::lock_guard<std::mutex> guard(colourManagerLock());
            m_doc.colorManager()->applyToImage(*target32);
        }
    }
    if (target64) {
        TDepth64::fillBackground(*target64, m_options.background);
        CBandRun<TDepth64>(*this, *target64, originX, originY, slot).run();
        drawOverlays<TDepth64>(overlays, *target64, originX, originY, slot);
    }
}

// ---- The compositor

void CLayerCompositor::composeBand(CImage32* target32, CImage64* target64,
                                   const TRenderOptions& options, int row, int originX, int slot)
{
    if (!m_document)
        return;
    CComposition(*m_document, options).composeBand(target32, target64, row, originX, slot);
}

void CLayerCompositor::composeBandAll(CImage32* target32, CImage64* target64,
                                      const TRenderOptions& options, int row, int originX)
{
    composeBand(target32, target64, options, row, originX, -1);
}

void CLayerCompositor::composeTile(CImage32& target, const TRenderOptions& options, int column,
                                   int row)
{
    if (target.width != kBandRows || target.height != kBandRows)
        return;
    composeBand(&target, nullptr, options, row, clampToInt(-int64_t(kBandRows) * column), -1);
}

} // namespace vemo
