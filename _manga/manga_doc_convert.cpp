// Changing a layer's pixel kind in place: the target grid written from the
// source grid by the kind's rule, the other grids released. A 16-bit layer
// has no rule and is left as it is rather than losing its pixels.
#include "_manga/manga_doc.h"

#include "_manga/layer_edit_grid.h"
#include "_manga/layer_text_vector.h"
#include "_manga/manga_layer.h"
#include "blend/blend_op.h"
#include "blend/pixel_blend32.h"
#include "blend/pixel_color.h"
#include "draw/tone_patterns.h"
#include "image/region_blend.h"
#include "objects/vector_list.h"
#include "objects/vector_object.h"

#include <algorithm>

namespace vemo {

namespace {

// Opaque white under a 64-bit pixel, channel by channel.
uint64_t over64White(uint64_t c)
{
    // The alpha sits in the top 16 bits and the three colour channels below it at shifts 0, 16 and
    // 32. The result is opaque, so luma64 can judge it as ink on paper.
    const uint64_t a = c >> 48;
    uint64_t out = uint64_t(0xFFFF) << 48;
    for (int shift = 0; shift < 48; shift += 16) {
        const uint64_t s = (c >> shift) & 0xFFFF;
        // The weights a and 0xFFFF - a add up to 0xFFFF, so the quotient never exceeds 0xFFFF and
        // cannot spill into the next channel. A black channel at alpha 32768 becomes 65535 * 32767
        // / 65535 = 32767.
        out |= ((s * a + 0xFFFF * (0xFFFF - a)) / 0xFFFF) << shift;
    }
    return out;
}

// The target resized to the source (which clears it) and written pixel by
// pixel where the rule gives a non-zero value, row by row reported.
template <class Grid, class Source, class Rule>
void rewrite(Grid& target, const Source& source, Rule rule, TProgressFunc progress)
{
    // Target and source must be different grids, because the target is emptied before the first
    // source pixel is read.
    if (!target.resize(source.width, source.height))
        return;
    // Zero source pixels never reach the rule, so a rule for a 1-bit source may ignore its
    // argument and return a constant. The result of the progress report is dropped, so the loop
    // runs to its last row.
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x)
            if (const auto v = source.getPixel(x, y))
                if (const auto out = rule(v))
                    target.setPixel(x, y, out);
        (void)reportProgressRatio(progress, y + 1, source.height);
    }
    target.compact();
}

// A text layer's rendered text, which sits at the text position, onto a
// canvas-sized grid at that position: an ordinary 32-bit picture.
void placeText(CMangaLayer& l, const CMangaDoc& doc)
{
    // Taken before setCanvasSize, because grid32 is the destination from then on and the blend
    // below still needs the rendered text as its source.
    const CImageTile32 text = l.grid32;
    l.setCanvasSize(doc.width(), doc.height());
    TBlendParam32 param;
    param.op = kBlendNormalOver;
    param.opacity = 255;
    (void)blendTile32ToTile32(param, l.grid32, l.textData().x(), l.textData().y(), text, 0, 0,
                              text.width, text.height);
    l.grid32.compact();
}

void writeBits(CMangaLayer& l, TProgressFunc progress)
{
    // Dispatches on the kind the layer still has, so convertLayer may set the new type only after
    // this returns. A 16-bit layer never reaches the default branch, since hasConversionRule turns
    // it down first.
    switch (l.type()) {
    case kLayerType8Bit:
        // A screened layer keeps the dots it shows: its preview, screened
        // in place on the canvas, becomes the picture.
        if (l.halftoneType() != kHalftoneNone && !l.tonePatterns.isEmpty()) {
            l.rebuildHalftonePreview();
            l.grid1.compact();
        } else {
            // Without a screen the values are cut at the middle: 127 gives no dot, 128 gives one.
            rewrite(
                l.grid1, l.grid8, [](uint8_t v) { return uint8_t(v >= 128 ? 1 : 0); }, progress);
        }
        break;
    case kLayerType32Bit:
        rewrite(
            l.grid1, l.grid32,
            [](uint32_t c) {
                // Judged as seen on white paper, so faint ink does not turn solid: black at alpha
                // 64 comes out near 191 and gives no dot, black at alpha 200 near 55 and gives
                // one.
                uint32_t white = 0xFFFFFFFFu;
                pixelBlend32NormalOver(white, c, 255);
                return uint8_t((c >> 24) && luma32(white) < 128 ? 1 : 0);
            },
            progress);
        break;
    default:
        rewrite(
            l.grid1, l.grid64,
            [](uint64_t c) {
                return uint8_t((c >> 48) && luma64(over64White(c)) <= 32766 ? 1 : 0);
            },
            progress);
        break;
    }
}

void writeGrey(CMangaLayer& l, int mode, TProgressFunc progress)
{
    switch (l.type()) {
    case kLayerType1Bit: {
        // Mode 1 moves the grey of the colour into the values.
        const uint8_t value = mode == 0 ? 255 : uint8_t(255 - luma32(l.color()));
        rewrite(
            l.grid8, l.grid1, [value](uint8_t) { return value; }, progress);
        // The grey now lives in the values, so keeping the old colour would apply it twice. In
        // mode 0 the values are all full and the colour stays to tint them.
        if (mode != 0)
            l.setColor(0xFF000000u);
        break;
    }
    case kLayerType32Bit:
        rewrite(
            l.grid8, l.grid32,
            [](uint32_t c) {
                // Darkness scaled by coverage: luma 100 at alpha 128 gives 155 * 128 / 255 = 77.
                // White and fully transparent pixels both become 0.
                const int a = int(c >> 24), luma = luma32(c);
                return uint8_t(a == 0 || luma == 255 ? 0 : (255 - luma) * a / 255);
            },
            progress);
        break;
    default:
        rewrite(
            l.grid8, l.grid64,
            [](uint64_t c) {
                // The same sum as for 32-bit pixels, on the high bytes of luma and alpha. The
                // shifts keep both within 0 to 255, so the product cannot go negative or leave the
                // byte range.
                const unsigned luma = luma64(c);
                const int a = int(c >> 48) >> 8;
                return uint8_t((c >> 48) == 0 || luma == 0xFFFF ? 0
                                                                : (255 - int(luma >> 8)) * a / 255);
            },
            progress);
        break;
    }
}

void writeColour(CMangaLayer& l, TProgressFunc progress)
{
    const uint32_t colour = l.color();
    switch (l.type()) {
    case kLayerType1Bit:
        rewrite(
            l.grid32, l.grid1, [colour](uint8_t) { return colour; }, progress);
        break;
    case kLayerType8Bit:
        rewrite(
            l.grid32, l.grid8,
            [colour](uint8_t v) {
                // Blending onto a transparent pixel turns the grey value into coverage of the
                // layer colour.
                uint32_t out = 0;
                pixelBlend32NormalOver(out, colour, v);
                return out;
            },
            progress);
        break;
    default:
        rewrite(
            l.grid32, l.grid64, [](uint64_t c) { return color64To32(c); }, progress);
        break;
    }
}

void writeDeep(CMangaLayer& l, TProgressFunc progress)
{
    // Widened once here, so the rules below work on 16-bit channels throughout.
    const uint64_t colour = color32To64(l.color());
    switch (l.type()) {
    case kLayerType1Bit:
        rewrite(
            l.grid64, l.grid1, [colour](uint8_t) { return colour; }, progress);
        break;
    case kLayerType8Bit:
        rewrite(
            l.grid64, l.grid8,
            [colour](uint8_t v) {
                // The value scales the colour's own alpha: 128 with alpha 0xFFFF gives 0x8000.
                // When the product rounds down to 0 the whole pixel becomes 0, so no colour bits
                // are stored under a transparent pixel.
                const uint64_t a = ((colour >> 48) * (uint64_t(v) << 8)) / 0xFFFF;
                return a ? (colour & 0xFFFFFFFFFFFFull) | (a << 48) : uint64_t(0);
            },
            progress);
        break;
    default:
        // Colour bits left under a zero alpha are dropped here, so such a pixel counts as empty.
        rewrite(
            l.grid64, l.grid32, [](uint32_t c) { return (c >> 24) ? color32To64(c) : uint64_t(0); },
            progress);
        break;
    }
}

} // namespace

bool CMangaDoc::hasConversionRule(const CMangaLayer& layer, int kind)
{
    // Text, vector and pen layers are admitted by name only for the 32-bit kind. Reaching another
    // kind may therefore take two steps, first to 32-bit and then on, as mergeDown does.
    switch (kind) {
    case kLayerType1Bit:
    case kLayerType8Bit:
    case kLayerType64Bit:
        return hasEditedGrid(layer) && layer.type() != kLayerType16Bit;
    case kLayerType32Bit:
        return (hasEditedGrid(layer) && layer.type() != kLayerType16Bit) || layer.isText()
            || layer.isVector() || layer.isPen();
    default:
        return false;
    }
}

bool CMangaDoc::convertLayer(CMangaLayer& layer, int kind, int mode, TProgressFunc progress)
{
    // Refused before anything is touched: false means the layer is exactly as it was, including
    // when it already has the wanted kind.
    if (layer.type() == kind || !hasConversionRule(layer, kind))
        return false;
    // Views skip the half-converted layer.
    const int busyBefore = m_busy;
    m_busy = 1;
    if (layer.isText()) {
        placeText(layer, *this);
    } else if (layer.isVector()) {
        // Only the 32-bit kind gets here for a vector layer that has no edited grid, so the
        // objects are drawn straight into grid32.
        if (layer.grid32.resize(m_width, m_height))
            (void)renderVectorLayer(layer, layer.grid32, 0, 0, false, false, -1);
        layer.grid32.compact();
    } else if (!layer.isPen()) {
        // The pen layer's 32-bit grid already holds its strokes drawn.
        // The layer's pictures lose their colours with it.
        if (kind == kLayerType1Bit || kind == kLayerType8Bit) {
            layer.materials().convertToGray();
            layer.materials().render();
        }
        switch (kind) {
        case kLayerType1Bit:
            writeBits(layer, progress);
            break;
        case kLayerType8Bit:
            writeGrey(layer, mode, progress);
            break;
        case kLayerType32Bit:
            writeColour(layer, progress);
            break;
        default:
            writeDeep(layer, progress);
            break;
        }
    }
    // The type changes only after the writers have used the old one to pick their source, and
    // before the other grids go, so that the grid just written is the one that belongs to the
    // layer.
    layer.setType(kind);
    layer.releaseOtherGrids();
    layer.markChanged();
    refreshCompositeCache();
    allocLayerLevels(&layer);
    layer.updateCacheAndThumbnail();
    // The earlier value is put back rather than 0, so a conversion inside a longer busy operation
    // does not end that state.
    m_busy = busyBefore;
    return true;
}

bool CMangaDoc::convertTo1bpp(CMangaLayer& layer, TProgressFunc progress)
{
    // The mode is read only by writeGrey; the 0 has no effect for this kind.
    return convertLayer(layer, kLayerType1Bit, 0, progress);
}

bool CMangaDoc::convertTo8bpp(CMangaLayer& layer, int mode, TProgressFunc progress)
{
    return convertLayer(layer, kLayerType8Bit, mode, progress);
}

bool CMangaDoc::convertTo32bpp(CMangaLayer& layer, TProgressFunc progress)
{
    return convertLayer(layer, kLayerType32Bit, 0, progress);
}

bool CMangaDoc::convertTo64bpp(CMangaLayer& layer, TProgressFunc progress)
{
    return convertLayer(layer, kLayerType64Bit, 0, progress);
}

void CMangaDoc::convertAllTo32bpp()
{
    // Conversion happens in place, so indices stay valid during the loop. Layers without a rule
    // return false and are passed over.
    for (int i = 0; i < layerCount(); ++i)
        if (!layerAt(i)->isFolder())
            (void)convertTo32bpp(*layerAt(i), nullptr);
}

void CMangaDoc::convertAllTo64bpp()
{
    for (int i = 0; i < layerCount(); ++i)
        if (!layerAt(i)->isFolder())
            (void)convertTo64bpp(*layerAt(i), nullptr);
}

std::vector<int> CMangaDoc::filterTargets() const
{
    // A current folder whose mask is being edited takes the filter alone, ahead of the selection
    // and without the hidden or locked test below.
    const CMangaLayer* current = currentLayer();
    if (current && current->isFolder() && current->isEditingMask())
        return {currentLayerIndex()};
    std::vector<int> list;
    for (int i = 0; i < layerCount(); ++i) {
        const CMangaLayer* l = layerAt(i);
        if (isSelectedInTree(i) && !l->isHiddenOrLocked()
            && (l->isRaster() || (l->isFolder() && l->isEditingMask())))
            list.push_back(i);
    }
    return list;
}

void CMangaDoc::simplifyLayerKinds()
{
    for (int i = 0; i < layerCount(); ++i) {
        CMangaLayer& l = *layerAt(i);
        // The branches exclude each other, so a 1-bit layer turned grey here is not handled again
        // as an 8-bit one. Mode 0 keeps its colour and makes each set pixel 255.
        if (l.is8bpp()) {
            l.setHalftone(kHalftoneNone, 60, true);
            l.rebuildHalftonePreview();
        } else if (l.type() == kLayerType1Bit) {
            (void)convertTo8bpp(l, 0, nullptr);
        } else if (l.isVector()) {
            (void)convertTo32bpp(l, nullptr);
        }
    }
}

bool CMangaDoc::bakeHalftone(TProgressFunc progress)
{
    CMangaLayer* layer = currentLayer();
    if (!layer || !layer->is8bpp())
        return false;
    layer->markChanged();
    const int busyBefore = m_busy;
    m_busy = 1;
    // A reference into the layer, not a copy: the loop has to finish before setHalftone changes
    // the layer's screen.
    const TTonePatterns& screen = layer->tonePatterns;
    if (!screen.isEmpty()) {
        // The screen stays fixed to the canvas when the grid starts left of
        // or above it.
        const int cw = screen.cellWidth() * (screen.kind() == 1 ? 2 : 1);
        const int ch = screen.cellHeight() * (screen.kind() == 1 ? 2 : 1);
        const auto phase = [](int offset, int cell) {
            // Gives the offset modulo the cell as a positive number: offset -3 with cell 8 gives
            // 5, and -8 gives 0. The test on cell also keeps the remainder from dividing by zero.
            const int rest = offset < 0 && cell > 0 ? (-offset) % cell : 0;
            return rest == 0 ? 0 : cell - rest;
        };
        const int px = phase(layer->offsetX(), cw), py = phase(layer->offsetY(), ch);
        CImageTile8& grid = layer->grid8;
        // Safe to do in place, because each result depends only on the pixel's own value and
        // position. Empty pixels stay empty; the others end as 0 or 255.
        for (int y = 0; y < grid.height; ++y) {
            for (int x = 0; x < grid.width; ++x)
                if (const int v = grid.getPixel(x, y))
                    grid.setPixel(x, y, screen.pixelOn(x + px, y + py, v) ? 255 : 0);
            (void)reportProgressRatio(progress, y + 1, grid.height);
        }
        grid.compact();
    }
    refreshCompositeCache();
    // The dots are now in the pixels, so the screen is switched off, or they would be screened a
    // second time. With an empty screen this is all that happens, and the call still succeeds.
    layer->setHalftone(kHalftoneNone, layer->halftoneLines(), true);
    layer->rebuildHalftonePreview();
    layer->updateCacheAndThumbnail();
    m_busy = busyBefore;
    return true;
}

void CMangaDoc::collectTextObjectNames(std::vector<std::wstring>& names) const
{
    for (int i = 0; i < layerCount(); ++i) {
        const CMangaLayer* l = layerAt(i);
        if (!l->isVector())
            continue;
        // Names are added to what the caller already holds and compared with those entries too, so
        // one list can be passed through several documents without gaining duplicates.
        const TPtrArray<CVectorObject>& objects = l->vectorObjects().objects();
        for (int j = 0; j < objects.count(); ++j) {
            const CVectorObject* o = objects.at(j);
            if (o && o->kind() == kVectorText
                && std::find(names.begin(), names.end(), o->name()) == names.end())
                names.push_back(o->name());
        }
    }
}

} // namespace vemo
