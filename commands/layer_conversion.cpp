#include "commands/layer_conversion.h"

#include "_manga/layer_edit_grid.h"
#include "_manga/layer_text_vector.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "blend/blend_op.h"
#include "blend/pixel_blend32.h"
#include "blend/pixel_color.h"
#include "_manga/manga_select.h"
#include "commands/edit_command.h"
#include "draw/tone_patterns.h"
#include "filter/filter_scope.h"
#include "filter/table_filters.h"
#include "history/undo_history.h"
#include "image/region_blend.h"

#include <string>

namespace vemo {

namespace {

// Opaque white under a 64-bit pixel, channel by channel.
uint64_t over64White(uint64_t c)
{
    const uint64_t a = c >> 48;
    uint64_t out = uint64_t(0xFFFF) << 48;
    for (int shift = 0; shift < 48; shift += 16) {
        const uint64_t s = (c >> shift) & 0xFFFF;
        out |= ((s * a + 0xFFFF * (0xFFFF - a)) / 0xFFFF) << shift;
    }
    return out;
}

template <class Grid, class Source, class Rule>
void rewrite(Grid& target, const Source& source, Rule rule)
{
    if (!target.resize(source.width, source.height))
        return;
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x)
            if (const auto v = source.getPixel(x, y))
                if (const auto out = rule(v))
                    target.setPixel(x, y, out);
    target.compact();
}

// A text layer's rendered text, which sits at the text position, onto a
// canvas-sized grid at that position: an ordinary 32-bit picture.
void placeText(CMangaLayer& l, const CMangaDoc& doc)
{
    const CImageTile32 text = l.grid32;
    l.setCanvasSize(doc.width(), doc.height());
    TBlendParam32 param;
    param.op = kBlendNormalOver;
    param.opacity = 255;
    (void)blendTile32ToTile32(param, l.grid32, l.textData().x(), l.textData().y(), text, 0, 0,
                              text.width, text.height);
    l.grid32.compact();
}

// The kinds each conversion has a pixel rule for: every raster kind but 16
// bits, and a text layer on its way to 32 bits.
bool hasRuleFor(const CMangaLayer& layer, int kind)
{
    return hasEditedGrid(layer) || (layer.isText() && kind == kLayerType32Bit);
}

void writeBits(CMangaLayer& l)
{
    switch (l.type()) {
    case kLayerType8Bit:
        // A screened layer keeps the dots it shows: its preview, screened
        // in place on the canvas, becomes the picture.
        if (l.halftoneType() != kHalftoneNone && !l.tonePatterns.isEmpty()) {
            l.rebuildHalftonePreview();
            l.grid1.compact();
        } else {
            rewrite(l.grid1, l.grid8, [](uint8_t v) { return uint8_t(v >= 128 ? 1 : 0); });
        }
        break;
    case kLayerType32Bit:
        rewrite(l.grid1, l.grid32, [](uint32_t c) {
            uint32_t white = 0xFFFFFFFFu;
            pixelBlend32NormalOver(white, c, 255);
            return uint8_t((c >> 24) && luma32(white) < 128 ? 1 : 0);
        });
        break;
    default:
        rewrite(l.grid1, l.grid64, [](uint64_t c) {
            return uint8_t((c >> 48) && luma64(over64White(c)) <= 32766 ? 1 : 0);
        });
        break;
    }
}

void writeGrey(CMangaLayer& l, int mode)
{
    switch (l.type()) {
    case kLayerType1Bit: {
        // Another mode than 0 moves the grey of the layer's colour into
        // the values, the colour becoming black, so the layer looks the same.
        const uint8_t value = mode ? uint8_t(255 - luma32(l.color())) : uint8_t(255);
        rewrite(l.grid8, l.grid1, [value](uint8_t) { return value; });
        if (mode)
            l.setColor(0xFF000000u);
        break;
    }
    case kLayerType32Bit:
        rewrite(l.grid8, l.grid32, [](uint32_t c) {
            const int a = int(c >> 24), luma = luma32(c);
            return uint8_t(a == 0 || luma == 255 ? 0 : (255 - luma) * a / 255);
        });
        break;
    default:
        rewrite(l.grid8, l.grid64, [](uint64_t c) {
            const unsigned luma = luma64(c);
            const int a = int(c >> 48) >> 8;
            return uint8_t((c >> 48) == 0 || luma == 0xFFFF ? 0 : (255 - int(luma >> 8)) * a / 255);
        });
        break;
    }
}

void writeColour(CMangaLayer& l)
{
    const uint32_t colour = l.color();
    switch (l.type()) {
    case kLayerType1Bit:
        rewrite(l.grid32, l.grid1, [colour](uint8_t) { return colour; });
        break;
    case kLayerType8Bit:
        rewrite(l.grid32, l.grid8, [colour](uint8_t v) {
            uint32_t out = 0;
            pixelBlend32NormalOver(out, colour, v);
            return out;
        });
        break;
    default:
        rewrite(l.grid32, l.grid64, [](uint64_t c) { return color64To32(c); });
        break;
    }
}

void writeDeep(CMangaLayer& l)
{
    const uint64_t colour = color32To64(l.color());
    switch (l.type()) {
    case kLayerType1Bit:
        rewrite(l.grid64, l.grid1, [colour](uint8_t) { return colour; });
        break;
    case kLayerType8Bit:
        rewrite(l.grid64, l.grid8, [colour](uint8_t v) {
            const uint64_t a = ((colour >> 48) * (uint64_t(v) << 8)) / 0xFFFF;
            return a ? (colour & 0xFFFFFFFFFFFFull) | (a << 48) : uint64_t(0);
        });
        break;
    default:
        rewrite(l.grid64, l.grid32, [](uint32_t c) { return (c >> 24) ? color32To64(c) : uint64_t(0); });
        break;
    }
}

const char* undoName(int kind)
{
    switch (kind) {
    case kLayerType1Bit: return "Layer (to 1bpp)";
    case kLayerType8Bit: return "Layer (to 8bpp)";
    case kLayerType32Bit: return "Layer (to 32bpp)";
    case kLayerType64Bit: return "Layer (to 64bpp)";
    default: return nullptr;
    }
}

} // namespace

std::vector<int> layersToConvert(const CMangaDoc& doc, int kind)
{
    std::vector<int> list;
    if (!undoName(kind))
        return list;
    for (int index : doc.layersForConversion(kind))
        if (hasRuleFor(*doc.layerAt(index), kind))
            list.push_back(index);
    return list;
}

bool convertLayerKind(CMangaDoc& doc, CMangaLayer& layer, int kind, int greyMode)
{
    if (layer.type() == kind || !hasRuleFor(layer, kind) || !undoName(kind))
        return false;
    if (layer.isText()) {
        placeText(layer, doc);
        layer.setType(kind);
        layer.releaseOtherGrids();
        layer.markChanged();
        doc.allocLayerLevels(&layer);
        layer.updateCacheAndThumbnail();
        return true;
    }
    // The layer's pictures lose their colours with it.
    if (kind == kLayerType1Bit || kind == kLayerType8Bit) {
        layer.materials().convertToGray();
        layer.materials().render();
    }
    switch (kind) {
    case kLayerType1Bit: writeBits(layer); break;
    case kLayerType8Bit: writeGrey(layer, greyMode); break;
    case kLayerType32Bit: writeColour(layer); break;
    default: writeDeep(layer); break;
    }
    layer.setType(kind);
    layer.releaseOtherGrids();
    layer.markChanged();
    doc.allocLayerLevels(&layer);
    layer.updateCacheAndThumbnail();
    return true;
}

TUpdateFlags convertLayersCommand(CMangaEvent* controller, int kind, int greyMode)
{
    const TEditContext c(controller);
    if (!undoName(kind) || !beginEdit(c, kEditStackChange))
        return 0;
    const std::vector<int> list = layersToConvert(*c.doc, kind);
    if (list.empty())
        return 0;
    CWaitCursorScope cursor;
    CEditLock lock(c.view);
    if (!c.history->pushLayers(*c.doc, list, false, undoName(kind)))
        return 0;
    for (int index : list)
        (void)convertLayerKind(*c.doc, *c.doc->layerAt(index), kind, greyMode);
    c.doc->refreshCompositeCache();
    return finishRecordedChange(c.controller, kUndoLayers);
}

TUpdateFlags convertLayersTo1bpp(CMangaEvent* controller) { return convertLayersCommand(controller, kLayerType1Bit); }
TUpdateFlags convertLayersTo8bpp(CMangaEvent* controller, int mode)
{
    return convertLayersCommand(controller, kLayerType8Bit, mode);
}
TUpdateFlags convertLayersTo32bpp(CMangaEvent* controller) { return convertLayersCommand(controller, kLayerType32Bit); }
TUpdateFlags convertLayersTo64bpp(CMangaEvent* controller) { return convertLayersCommand(controller, kLayerType64Bit); }

bool homogenizeLayer(CMangaEvent* controller, uint8_t value, TProgressFunc progress)
{
    (void)commitLiquify(controller);
    if (isCommandRunning(controller))
        return false;
    const TEditContext c(controller);
    CMangaLayer* layer = c.currentLayer();
    if (!layer || !c.history || layer->type() != kLayerType8Bit || !layer->isEditingLayer())
        return false;
    CCommandRunningScope running(controller);
    CImageTile8& grid = layer->grid8;
    const CMangaSelect* selection = c.doc->currentSelection();
    TFilterScope scope;
    scope.setupTile8(grid, layer->offsetX(), layer->offsetY(),
                     selection ? &selection->mask : nullptr, progress);
    const TRect rect = intersectRects(scope.workRect, TRect(grid.width, grid.height));
    CEditLock lock(c.view);
    if (!c.history->pushRect8(grid, rect, c.doc->currentLayerIndex(), "Layer (Homogenize)"))
        return false;
    (void)fillNonZeroTile8(scope, grid, value);
    grid.compactRect(rect);
    refreshLayer(c.view, layer);
    return true;
}

} // namespace vemo
