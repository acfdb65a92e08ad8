#include "canvas/layer_compositor.h"

#include "_manga/layer_mask.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "blend/region_blend.h"
#include "image/image32.h"
#include "image/rect.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace vemo {

void TRenderOptions::setBackground(const CMangaDoc& doc) { setBackgroundOr(doc, 0); }

void TRenderOptions::setBackgroundOr(const CMangaDoc& doc, uint32_t colour)
{
    background = doc.isCheckerBackground() ? colour : doc.backgroundColor();
}

namespace {

constexpr int kBandRows = 128;

// Positions come from files; sums of two of them are kept in range instead
// of wrapping (a position that far out misses every image anyway).
int clampToInt(int64_t v)
{
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return int(v);
}

// A band-sized transparent buffer; false when it cannot be had.
bool clearBand(CImage32& band, int width)
{
    if (!band.resize(width, kBandRows))
        return false;
    band.fill(0);
    return true;
}

// ---- The folder flatten
//
// The interim folder path of composeLayerToTiles, until the band compositor
// of the whole document exists. It renders one folder as the canvas shows
// it, band by band, with buffers of its own instead of the layers' per-slot
// scratch: the children of each folder bottom to top; pass-through folders
// hand their visibility and opacity down to their children and their mask
// to every layer below them; any other folder composes its children into a
// transparent buffer and lays it down once with its blend mode, opacity and
// mask; a clipping layer draws into its base's clip buffer keeping the
// base's alpha, a masking layer erases it by its values (inside or, as a
// stencil, outside), and the topmost member of the group lays the buffer
// down with the base's blend mode. Drafts are left out. The folder is drawn
// as if it stood at the top level: its ancestors' opacity, visibility and
// masks do not enter.
//
// Not drawn yet: vector objects (their renderer does not exist), the
// overlay images and the colour management of a document run, and the
// activeLayerOnly and selectedOnly filters, which no caller of this path
// sets.

// What the layers of one folder level inherit from the folders around them.
struct TDrawContext {
    CImage32* target = nullptr; // where layers of the normal draw mode go
    bool* taken = nullptr;      // set once a layer reached the folder owning target
    bool hidden = false;        // a pass-through folder up to target is hidden
    bool draft = false;         // a folder on the way up (the root aside) is a draft
    std::vector<int> opacities; // of the pass-through folders up to target, innermost first
    std::vector<const CLayerMask*> masks; // enabled masks of the pass-through folders above
};

class CFolderFlatten {
public:
    CFolderFlatten(const CMangaDoc& doc, const TRenderOptions& options, const CMangaLayer& root,
                   int width)
        : m_doc(doc), m_options(options), m_root(root), m_width(width)
    {
    }

    // The root folder over band, whose row 0 is canvas row top.
    void composeBand(CImage32& band, int top)
    {
        m_top = top;
        TDrawContext context;
        context.target = &band;
        composeFolder(m_root, context, m_root.isVisible(), &band, m_root.compositeOp(),
                      m_root.opacity(), 0);
    }

private:
    const CMangaDoc& m_doc;
    const TRenderOptions& m_options;
    const CMangaLayer& m_root;
    int m_width = 0;
    int m_top = 0;

    // The nearest sibling at or below i that can carry clipping layers; -1
    // when there is none.
    int clipBaseAtOrBelow(int i) const
    {
        const int parent = m_doc.layerAt(i)->parentId();
        for (int k = i; k >= 0; --k) {
            const CMangaLayer* l = m_doc.layerAt(k);
            if (l->parentId() == parent && l->isClipBase())
                return k;
        }
        return -1;
    }

    static int foldOpacity(int opacity, const std::vector<int>& opacities)
    {
        for (int a : opacities)
            opacity = opacity * a / 255;
        return opacity;
    }

    uint32_t layerColour(const CMangaLayer& layer) const
    {
        uint32_t c = layer.color();
        if (m_options.monoLayerColor)
            c = blackOrWhiteFor(c);
        if (m_options.blackLayerColor)
            c = 0xFF000000u;
        return c;
    }

    void composeChildren(int folderId, const TDrawContext& context, int depth)
    {
        CImage32 clip;      // the open clipping group's buffer
        int clipOwner = -1; // its base, -1 when no group is open
        const int n = m_doc.layerCount();
        for (int i = 0; i < n; ++i) {
            const CMangaLayer* layer = m_doc.layerAt(i);
            if (layer->parentId() != folderId || layer == &m_root)
                continue;
            const bool clipOrMask = layer->isClippingOrMasking() != 0;
            const int base = clipBaseAtOrBelow(i);
            if (base < 0)
                continue; // clips to nothing: not drawn at all
            if (context.taken)
                *context.taken = true;

            // A base carrying clipping layers draws into its own buffer, even
            // when hidden, so that a hidden base hides its whole group.
            bool baseMode = false;
            if (base == i && !clipOrMask && m_doc.hasClippingAbove(i)) {
                baseMode = true;
                clipOwner = clearBand(clip, m_width) ? i : -1;
            }
            const bool draft = context.draft || layer->isDraft();
            const bool shown =
                layer->isVisible() && !context.hidden && (m_options.showDrafts || !draft);
            const int opacity = foldOpacity(layer->opacity(), context.opacities);
            CImage32* target = context.target;
            TBlendOp op = layer->compositeOp();
            if (baseMode) {
                target = clipOwner == i ? &clip : nullptr;
                op = kBlendNormalOver;
            } else if (layer->isMasking()) {
                target = clipOwner == base ? &clip : nullptr;
                op = layer->maskingType() == 1 ? kBlendEraseOutside : kBlendErase;
            } else if (layer->isClipping()) {
                target = clipOwner == base ? &clip : nullptr;
                op = layer->compositeOpKeepAlpha();
            }

            if (layer->isFolder())
                composeFolder(*layer, context, shown, target, op, opacity, depth + 1);
            else if (shown && target)
                drawLayer(*layer, context, *target, op, opacity);

            // The topmost member of a group lays it down with the base's blend
            // mode; the base's opacity went in when it was drawn.
            if (clipOrMask && clipOwner >= 0 && m_doc.clipBaseIndex(i) == clipOwner
                && context.target) {
                TBlendParam32 param;
                param.op = m_doc.layerAt(clipOwner)->compositeOp();
                (void)blendImage32ToImage32At(param, *context.target, 0, 0, clip);
                clipOwner = -1;
            }
        }
    }

    void composeFolder(const CMangaLayer& folder, const TDrawContext& context, bool shown,
                       CImage32* target, TBlendOp op, int opacity, int depth)
    {
        // The depth bound ends a walk that ids shared by nested folders
        // would make endless.
        if (!shown || depth > m_doc.layerCount())
            return;
        TDrawContext inner;
        inner.draft = context.draft || (&folder != &m_root && folder.isDraft());
        inner.masks = context.masks;
        if (folder.isPassThrough()) {
            inner.target = context.target;
            inner.taken = context.taken;
            inner.opacities = context.opacities;
            inner.opacities.insert(inner.opacities.begin(), folder.opacity());
            if (folder.isMaskEnabled())
                inner.masks.insert(inner.masks.begin(), folder.mask());
            composeChildren(folder.id(), inner, depth);
            return;
        }
        CImage32 buffer;
        if (!target || !clearBand(buffer, m_width))
            return;
        bool taken = false;
        inner.target = &buffer;
        inner.taken = &taken;
        composeChildren(folder.id(), inner, depth);
        if (taken)
            layDownFolder(folder, buffer, *target, op, opacity);
    }

    void layDownFolder(const CMangaLayer& folder, const CImage32& buffer, CImage32& target,
                       TBlendOp op, int opacity) const
    {
        TBlendParam32 param;
        param.op = op;
        param.opacity = uint8_t(opacity);
        if (!folder.isMaskEnabled()) {
            (void)blendImage32ToImage32At(param, target, 0, 0, buffer);
            return;
        }
        // Masks cut tile sources only: the buffer goes through a tile image,
        // its empty segments staying absent.
        CImageTile32 tiles;
        if (!tiles.resize(buffer.width, buffer.height))
            return;
        TBlendParam32 copy;
        (void)blendImage32ToTile32At(copy, tiles, 0, 0, buffer);
        const CLayerMask* mask = folder.mask();
        const TBlendCutMaskList masks{{&mask->image, clampToInt(-int64_t(mask->offsetX())),
                                       clampToInt(int64_t(m_top) - mask->offsetY())}};
        (void)blendTile32ToImage32At(param, target, 0, 0, tiles, &masks);
    }

    void drawLayer(const CMangaLayer& layer, const TDrawContext& context, CImage32& target,
                   TBlendOp op, int opacity) const
    {
        TBlendParam32 param;
        param.op = op;
        param.opacity = uint8_t(opacity);
        param.color = layerColour(layer);
        int64_t x = layer.offsetX();
        int64_t y = layer.offsetY();
        if (layer.isText()) {
            x += layer.textData().x();
            y += layer.textData().y();
        }
        // Each mask is met at the canvas position of the source pixel.
        TBlendCutMaskList masks;
        auto addMask = [&](const CLayerMask* m) {
            masks.push_back({&m->image, clampToInt(x - m->offsetX()), clampToInt(y - m->offsetY())});
        };
        for (const CLayerMask* m : context.masks)
            addMask(m);
        if (layer.isMaskEnabled())
            addMask(layer.mask());
        const TBlendCutMaskList* cut = masks.empty() ? nullptr : &masks;
        const int bx = clampToInt(x);
        const int by = clampToInt(y - m_top);

        if (layer.effect().isEnabled()) {
            (void)blendTile32ToImage32At(param, target, bx, by, layer.effect().output, cut);
        } else {
            switch (layer.type()) {
            case kLayerType1Bit:
                (void)blendTile1ToImage32At(param, target, bx, by, layer.grid1, cut);
                break;
            case kLayerType8Bit:
                if (layer.halftoneType() != 0 && !m_options.ignoreHalftone)
                    (void)blendTile1ToImage32At(param, target, bx, by, layer.grid1, cut);
                else
                    (void)blendTile8ToImage32At(param, target, bx, by, layer.grid8, cut);
                break;
            case kLayerType32Bit:
            case kLayerTypeText:
            case kLayerTypePen:
                (void)blendTile32ToImage32At(param, target, bx, by, layer.grid32, cut);
                break;
            case kLayerType64Bit:
                (void)blendTile64ToImage32At(param, target, bx, by, layer.grid64, cut);
                break;
            default:
                break; // 16-bit and adjustment layers add nothing
            }
        }
        // Materials lie in canvas coordinates and take no mask.
        if (layer.materials().hasMaterials())
            (void)blendTile32ToImage32At(param, target, 0, -m_top, layer.materials().composite);
    }
};

void flattenFolder(CImageTile32& target, const CMangaDoc& doc, const CMangaLayer& folder)
{
    TRenderOptions options;
    options.background = 0;
    options.rootLayerId = folder.id();
    if (!folder.isVisible() || target.width <= 0 || target.height <= 0)
        return;
    CImage32 band;
    if (!clearBand(band, target.width))
        return;
    CFolderFlatten flatten(doc, options, folder, target.width);
    for (int top = 0; top < target.height; top += kBandRows) {
        band.fill(options.background);
        flatten.composeBand(band, top);
        // Or-ing onto the empty target copies; blank segments stay absent.
        TBlendParam32 param;
        param.op = kBlendOr;
        (void)blendImage32ToTile32(param, target, 0, top, band, 0, 0, band.width, kBandRows);
        target.compactRect(TRect(0, top, target.width, kBandRows));
    }
}

// ---- A single layer's own pixels

// No tile-to-tile blend reads 1-bit sources, so the set bits go through a
// band of the target's width, one tile row at a time.
void drawBits(CImageTile32& target, const CImageTile1& bits, int x, int y)
{
    const int64_t first = y < 0 ? 0 : y;
    const int64_t end = std::min<int64_t>(int64_t(y) + bits.height, target.height);
    if (first >= end)
        return;
    CImage32 band;
    if (!band.resize(target.width, kBandRows))
        return;
    for (int64_t top = first & ~int64_t(kBandRows - 1); top < end; top += kBandRows) {
        band.fill(0);
        TBlendParam32 param; // opaque black
        param.op = kBlendOr;
        (void)blendTile1ToImage32At(param, band, x, clampToInt(int64_t(y) - top), bits);
        TBlendParam32 copy;
        copy.op = kBlendOr;
        (void)blendImage32ToTile32(copy, target, 0, int(top), band, 0, 0, band.width, kBandRows);
    }
}

void drawOwnPixels(CImageTile32& target, const CMangaLayer& layer)
{
    TBlendParam32 param; // slot -1, opacity 255, opaque black
    const int x = layer.offsetX();
    const int y = layer.offsetY();
    switch (layer.type()) {
    case kLayerType1Bit:
        if (layer.grid1.hasContent())
            drawBits(target, layer.grid1, x, y);
        break;
    case kLayerType8Bit:
        if (layer.grid8.hasContent()) {
            param.op = kBlendNormalOver;
            (void)blendTile8ToTile32(param, target, x, y, layer.grid8, 0, 0, layer.grid8.width,
                                     layer.grid8.height);
        }
        break;
    case kLayerType32Bit:
        if (layer.grid32.hasContent()) {
            param.op = kBlendOr; // onto the empty target: a copy
            (void)blendTile32ToTile32(param, target, x, y, layer.grid32, 0, 0, layer.grid32.width,
                                      layer.grid32.height);
        }
        break;
    case kLayerType64Bit:
        if (layer.grid64.hasContent()) {
            param.op = kBlendNormalOver;
            (void)blendTile64ToTile32(param, target, x, y, layer.grid64, 0, 0, layer.grid64.width,
                                      layer.grid64.height);
        }
        break;
    default:
        break;
    }
}

} // namespace

bool CLayerCompositor::composeLayerToTiles(CImageTile32& target, const CMangaLayer& layer)
{
    target.clear();
    if (!m_document)
        return false;
    if (!target.resize(m_document->width(), m_document->height()))
        return false;
    if (layer.isFolder())
        flattenFolder(target, *m_document, layer);
    else
        drawOwnPixels(target, layer);
    return true;
}

} // namespace vemo
