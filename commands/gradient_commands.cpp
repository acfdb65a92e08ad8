/*
 * Draws a gradient along a drag into the current layer or its mask, either between the foreground
 * and background colours or through the colour tables kept in the paint state. Both commands
 * gather drag, selection and options in a job, choose the target by mask state and layer type, and
 * pass lambdas for undo record and refresh to a shared routine. renderInto paints on a copy of the
 * grid and puts it in place; renderThrough paints a separate colour image and mixes it into a grid
 * without colour. Painting comes before the undo record, so a cancelled run leaves pixels and
 * history as they were.
 */
#include "commands/gradient_commands.h"

#include "core/long_operation.h"
#include "_manga/layer_mask.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "blend/pixel_color.h"
#include "brush/paint_state.h"
#include "canvas/command_frame.h"
#include "commands/edit_command.h"
#include "history/undo_history.h"
#include "image/gradient_render.h"
#include "brush/gradient.h"
#include "draw/gradient_fill.h"
#include "draw/gradient_table.h"
#include "core/parallel_for.h"
#include "draw/halftone.h"
#include "_manga/canvas_settings.h"
#include "blend/pixel_blend32.h"

#include <type_traits>

namespace vemo {

namespace {

const char* const kName = "Gradation";

// The pointers are borrowed, so context and selection must outlive the job. The type chooses the
// two-colour fill and is not read on the colour table paths.
struct TGradientJob {
    TEditContext* context = nullptr;
    const CImageTile8* selection = nullptr; // null when nothing is selected
    TGradientLine line;
    int type = 0;
    TProgressFunc progress = nullptr;
};

// What both gradients take alike: the selection when it holds anything,
// the drag in the edit target's coordinates, protect alpha, the progress.
void startJob(TGradientJob& job, TEditContext& context, const CMangaLayer& layer, TPointD start,
              TPointD end, TProgressFunc progress)
{
    const CMangaSelect* selection = context.doc->currentSelection();
    job.context = &context;
    // A selection with an empty mask becomes null, and null means no limit: the gradient then
    // covers the whole grid instead of nothing.
    job.selection = selection && selection->mask.hasContent() ? &selection->mask : nullptr;
    // With an edit offset of (20, 30), a drag starting at canvas point (120, 80) starts at (100,
    // 50) in the grid.
    const int ox = layer.editOffsetX(), oy = layer.editOffsetY();
    job.line.start = TPointD(start.x - ox, start.y - oy);
    job.line.end = TPointD(end.x - ox, end.y - oy);
    job.line.protectAlpha = layer.isProtectAlpha();
    job.progress = progress;
}

// The target rectangle in the grid's coordinates.
template <class T>
TRect targetRect(const TGradientJob& job, const CImageTile<T, 128>& grid, int ox, int oy)
{
    const TRect whole(grid.width, grid.height);
    if (!job.selection)
        return whole;
    // The selection's bounds shift the same way: from x = 128 with ox = 100 they start at 28 in
    // the grid. They only limit the area worked on and recorded; the selection itself goes to the
    // fill functions too, together with ox and oy.
    const TRect b = job.selection->tileBounds();
    return intersectRects(TRect(b.x - ox, b.y - oy, b.width, b.height), whole);
}

// The halftone of 1-bit painting: the canvas settings', or the default
// screen for a document without settings.
const THalftone& halftoneOf(const CMangaDoc& document)
{
    static const THalftone plain;
    const CCanvasSettings* settings = document.canvasSettings();
    return settings ? settings->halftone : plain;
}

// Renders into a copy of the grid (render(copy, rect)), records, and puts
// the copy in place.
template <class T, class Render, class Push, class Refresh>
bool renderInto(TGradientJob& job, CImageTile<T, 128>& grid, int ox, int oy, bool compact,
                Render render, Push push, Refresh refresh)
{
    const TRect rect = targetRect(job, grid, ox, oy);
    // Painting on a copy keeps the old pixels in the grid until push has recorded them, and a
    // cancel simply drops the copy. A copy that comes out with another size counts as failed.
    CImageTile<T, 128> work(grid);
    if (work.width != grid.width || work.height != grid.height)
        return false;
    if (!render(work, rect))
        return false; // cancelled: the grid was not touched
    if (compact)
        work.compact();
    // The lock covers the record, the exchange and the refresh, but not the painting, which can
    // take long and reports progress.
    CEditLock lock(job.context->view);
    if (!push(grid, rect))
        return false;
    grid = std::move(work);
    refresh(rect);
    return true;
}

// The two-colour gradient into a layer's grid: one tile per task when
// multi-threaded work is on, else row by row on this thread.
#define VEMO_TWO_COLOURS(Bits, Value)                                                              \
    bool twoColourGradient(CImageTile##Bits& work, const TGradientJob& job, const TRect& rect,     \
                           int ox, int oy, Value a, Value b)                                       \
    {                                                                                              \
        if (isMultiThreadEnabled())                                                                \
            return fillGradientTile##Bits(work, job.selection, rect, ox, oy, job.line, a, b,       \
                                          job.type, job.progress);                                 \
        return drawGradient(work, job.selection, rect, ox, oy, job.line, a, b, job.type,           \
                            job.progress);                                                         \
    }
// Makes one overload for each grid type, so the type of work picks the fitting fill. There is none
// for 1-bit grids, for which gradationCommand brings its own painter.
VEMO_TWO_COLOURS(8, uint8_t)
VEMO_TWO_COLOURS(16, uint16_t)
VEMO_TWO_COLOURS(32, uint32_t)
VEMO_TWO_COLOURS(64, uint64_t)
#undef VEMO_TWO_COLOURS

// The two-colour gradient of the job's type between a and b.
template <class Value>
auto twoColours(const TGradientJob& job, int ox, int oy, Value a, Value b)
{
    // The job is captured by reference and read only when renderInto calls the painter, so it must
    // still exist then.
    return [&job, ox, oy, a, b](auto& work, const TRect& rect) {
        return twoColourGradient(work, job, rect, ox, oy, a, b);
    };
}

// Renders the colour table into a transparent image of the grid's size,
// records, then mixes the image into the grid over the target rectangle
// with mix(grid, x, y, colour); pixels the gradient left transparent stay.
template <class T, class Colour, class Table, class Push, class Mix, class Refresh>
bool renderThrough(TGradientJob& job, CImageTile<T, 128>& grid, int ox, int oy,
                   const Table& table, Push push, Mix mix, Refresh refresh)
{
    const TRect rect = targetRect(job, grid, ox, oy);
    CImageTile<Colour, 128> drawn;
    if (!drawn.resize(grid.width, grid.height))
        return false;
    bool ok = false;
    // The colour type selects the fill and has to match the table's entries: 32 bits for the 8-bit
    // and 1-bit grids, 64 bits for the 16-bit mask.
    if constexpr (std::is_same_v<Colour, CImage32>)
        ok = fillGradientTile32Parallel(drawn, job.selection, rect, ox, oy, job.line, table,
                                        job.progress);
    else
        ok = fillGradientTile64Parallel(drawn, job.selection, rect, ox, oy, job.line, table,
                                        job.progress);
    if (!ok)
        return false;
    CEditLock lock(job.context->view);
    // From here the grid is changed in place, unlike in renderInto, so the record must come before
    // the loop. A failed resize, a cancelled fill and a failed push all leave before the first
    // pixel changes.
    if (!push(grid, rect))
        return false;
    const TRect area = intersectRects(rect, TRect(grid.width, grid.height));
    for (int y = area.y; y < area.bottom(); ++y)
        for (int x = area.x; x < area.right(); ++x) {
            const auto c = drawn.getPixel(x, y);
            if (c != 0)
                mix(grid, x, y, c);
        }
    grid.compactRect(area);
    refresh(area);
    return true;
}

} // namespace

bool gradationCommand(CMangaEvent* controller, double x1, double y1, double x2, double y2,
                      TProgressFunc progress)
{
    (void)commitLiquify(controller);
    if (x1 == x2 && y1 == y2)
        return false;
    TEditContext context(controller);
    CMangaLayer* layer = context.currentLayer();
    const CPaintState* paint = commandPaintState(controller);
    if (!layer || !context.history || !paint || layer->isHiddenOrLocked())
        return false;
    TGradientJob job;
    startJob(job, context, *layer, TPointD(x1, y1), TPointD(x2, y2), progress);
    const int ox = layer->editOffsetX(), oy = layer->editOffsetY();
    job.line.shape = paint->gradientShapeIndex;
    job.line.spread = paint->gradientRepeatIndex;
    job.type = paint->gradientFillIndex;
    // Asked before the scope below marks a command as running, or this command would find itself.
    // The mark lasts until return, so a command that asks the same, such as divideFrameLine,
    // refuses to start when a progress report lets events in.
    if (isCommandRunning(controller))
        return false;
    CCommandRunningScope running(controller);
    // A long operation: progress reports may let events in meanwhile.
    const CLongOperationScope busy(1);

    const uint32_t a = paint->foreColor(), b = paint->backColor();
    // Grids without colour store darkness: black has luma 0 and becomes 255, white becomes 0.
    const uint8_t va = uint8_t(255 - luma32(a)), vb = uint8_t(255 - luma32(b));
    CMangaUndo& history = *context.history;
    const int index = context.doc->currentLayerIndex();
    // Handed on as renderInto's compact argument, so the 64-bit and 32-bit copies are compacted
    // only under protect alpha.
    const bool keep = layer->isProtectAlpha();
    auto refreshLayer = [&](const TRect& r) { refreshLayerRectR(context.view, layer, r); };
    if (layer->isEditingMask()) {
        CLayerMask& mask = *layer->mask();
        // A mask has one value per pixel and no alpha beside it, so the layer's protection, set by
        // startJob, is taken back.
        job.line.protectAlpha = false;
        return renderInto(
            job, mask.image, ox, oy, false,
            twoColours(job, ox, oy, uint16_t(value8To16(va)), uint16_t(value8To16(vb))),
            [&](const CImageTile16& g, const TRect& r) {
                return history.pushMaskRect(g, r, index, kName);
            },
            [&](const TRect& r) { (void)refreshMaskRectR(context.view, layer, r); });
    }
    switch (layer->type()) {
    case kLayerType64Bit:
        return renderInto(
            job, layer->grid64, ox, oy, keep, twoColours(job, ox, oy, color32To64(a), color32To64(b)),
            [&](const CImageTile64& g, const TRect& r) { return history.pushRect64(g, r, index, kName); },
            refreshLayer);
    case kLayerType32Bit:
        return renderInto(
            job, layer->grid32, ox, oy, keep, twoColours(job, ox, oy, a, b),
            [&](const CImageTile32& g, const TRect& r) { return history.pushRect32(g, r, index, kName); },
            refreshLayer);
    case kLayerType8Bit:
        return renderInto(
            job, layer->grid8, ox, oy, false, twoColours(job, ox, oy, va, vb),
            [&](const CImageTile8& g, const TRect& r) { return history.pushRect8(g, r, index, kName); },
            refreshLayer);
    case kLayerType1Bit: {
        const THalftone& halftone = halftoneOf(*context.doc);
        job.line.protectAlpha = false;
        // One bit cannot hold a shade, so each gradient value goes through the halftone, which
        // decides from position and value whether the pixel is set. This path calls drawGradient
        // whether or not multi-threaded work is on.
        return renderInto(
            job, layer->grid1, ox, oy, false,
            [&](CImageTile1& work, const TRect& r) {
                return drawGradient(
                    work, job.selection, r, ox, oy, job.line, va, vb, job.type,
                    [&halftone](int x, int y, int v) { return halftone.pixelOn(x, y, v); },
                    job.progress);
            },
            [&](const CImageTile1& g, const TRect& r) { return history.pushRect1(g, r, index, kName); },
            refreshLayer);
    }
    default:
        return false; // no two-colour gradient for this kind
    }
}

namespace {

// The paint state's tables from the gradient under its colours.
void buildCustomTables(CPaintState& paint, const CGradient& gradient)
{
    TGradientTable table;
    // The paint state's vectors are swapped in and out, so their memory can be reused and no table
    // is copied. Both depths are built because the layer type picks one only later. The foreground
    // and background colours are fixed into the tables at this moment.
    table.entries.swap(paint.customGradient);
    gradient.buildTable(table, paint.foreColor(), paint.backColor());
    paint.customGradient.swap(table.entries);
    TGradientTable64 table64;
    table64.entries.swap(paint.gradient2Data);
    gradient.buildTable64(table64, paint.foreColor(), paint.backColor());
    paint.gradient2Data.swap(table64.entries);
    paint.gradient2Type = gradient.type();
    paint.gradient2Spread = gradient.spread();
    paint.gradient2Antialias = gradient.antialias();
}

// 16-bit value v mixed into p by the coverage a (0..65535).
uint16_t mix16(unsigned p, unsigned v, unsigned a)
{
    // Full coverage gives v and none gives p, with fractions cut off. For p = 10000, v = 50000 and
    // a = 13107, a fifth of 65535, the result is 18000.
    return uint16_t((uint64_t(v) * a + uint64_t(p) * (65535u - a)) / 65535u);
}

} // namespace

bool gradation2Command(CMangaEvent* controller, double x1, double y1, double x2, double y2,
                       const CGradient* gradient, TProgressFunc progress)
{
    (void)commitLiquify(controller);
    if (x1 == x2 && y1 == y2)
        return false;
    TEditContext context(controller);
    CMangaLayer* layer = context.currentLayer();
    CPaintState* paint = commandPaintState(controller);
    if (!layer || !context.history || !paint || layer->isHiddenOrLocked())
        return false;
    if (isCommandRunning(controller))
        return false;
    // Without a gradient, the tables, shape, spread and antialias setting already in the paint
    // state are used as they stand.
    if (gradient)
        buildCustomTables(*paint, *gradient);
    // Stops a call without a gradient when no full tables have been built yet. Both must be
    // complete, though a layer uses only one of them.
    if (paint->customGradient.size() < size_t(kGradientTableEntries)
        || paint->gradient2Data.size() < size_t(kGradientTableEntries))
        return false;
    TGradientJob job;
    startJob(job, context, *layer, TPointD(x1, y1), TPointD(x2, y2), progress);
    const int ox = layer->editOffsetX(), oy = layer->editOffsetY();
    job.line.shape = paint->gradient2Type;
    job.line.spread = paint->gradient2Spread;
    job.line.antialias = paint->gradient2Antialias;
    CCommandRunningScope running(controller);
    // A long operation: progress reports may let events in meanwhile.
    const CLongOperationScope busy(1);

    const char* const name = "Gradation2";
    CMangaUndo& history = *context.history;
    const int index = context.doc->currentLayerIndex();
    const bool keep = layer->isProtectAlpha();
    // References, not copies: the paint state's tables must stay unchanged until the fill has
    // ended.
    const std::vector<uint32_t>& table32 = paint->customGradient;
    const std::vector<uint64_t>& table64 = paint->gradient2Data;
    auto refreshLayer = [&](const TRect& r) { refreshLayerRectR(context.view, layer, r); };
    if (layer->isEditingMask()) {
        // renderThrough paints onto a fresh transparent image, so protect alpha would be judged
        // against that image and not against the mask. The 8-bit and 1-bit cases below switch it
        // off likewise.
        job.line.protectAlpha = false;
        return renderThrough<CImage16, CImage64>(
            job, layer->mask()->image, ox, oy, table64,
            [&](const CImageTile16& g, const TRect& r) {
                return history.pushMaskRect(g, r, index, name);
            },
            [](CImageTile16& g, int x, int y, uint64_t c) {
                // The top 16 bits of c are its alpha and serve as coverage, while the inverted
                // luma is the value mixed in: opaque black writes 65535, and a half-transparent
                // colour moves the mask half way.
                g.setPixel(x, y, mix16(g.getPixel(x, y), 65535u - luma64(c), unsigned(c >> 48)));
            },
            [&](const TRect& r) { (void)refreshMaskRectR(context.view, layer, r); });
    }
    switch (layer->type()) {
    // This grid and the 32-bit one hold colour and alpha themselves, so the table is painted
    // straight onto the copy and protect alpha stays in force.
    case kLayerType64Bit:
        return renderInto(
            job, layer->grid64, ox, oy, keep,
            [&](CImageTile64& work, const TRect& r) {
                return fillGradientTile64Parallel(work, job.selection, r, ox, oy, job.line,
                                                  table64, job.progress);
            },
            [&](const CImageTile64& g, const TRect& r) { return history.pushRect64(g, r, index, name); },
            refreshLayer);
    case kLayerType32Bit:
        return renderInto(
            job, layer->grid32, ox, oy, keep,
            [&](CImageTile32& work, const TRect& r) {
                return fillGradientTile32Parallel(work, job.selection, r, ox, oy, job.line,
                                                  table32, job.progress);
            },
            [&](const CImageTile32& g, const TRect& r) { return history.pushRect32(g, r, index, name); },
            refreshLayer);
    case kLayerType8Bit:
        job.line.protectAlpha = false;
        return renderThrough<CImage8, CImage32>(
            job, layer->grid8, ox, oy, table32,
            [&](const CImageTile8& g, const TRect& r) { return history.pushRect8(g, r, index, name); },
            [](CImageTile8& g, int x, int y, uint32_t c) {
                const int a = int(c >> 24), v = 255 - luma32(c);
                // Black with alpha 128 over a stored 100 gives (255 * 128 + 100 * 127) / 255 =
                // 177, cut to a whole number.
                g.setPixel(x, y, uint8_t((v * a + g.getPixel(x, y) * (255 - a)) / 255));
            },
            refreshLayer);
    case kLayerType1Bit: {
        job.line.protectAlpha = false;
        const THalftone& halftone = halftoneOf(*context.doc);
        return renderThrough<CImage1, CImage32>(
            job, layer->grid1, ox, oy, table32,
            [&](const CImageTile1& g, const TRect& r) { return history.pushRect1(g, r, index, name); },
            [&halftone](CImageTile1& g, int x, int y, uint32_t c) {
                // The stored bit becomes opaque black or white so that c can be blended over it,
                // and the darkness of the blend is screened again. Half-transparent black over a
                // clear bit gives a middle grey, and the halftone at that position decides whether
                // the bit is set.
                uint32_t base = g.getPixel(x, y) ? 0xFF000000u : 0xFFFFFFFFu;
                pixelBlend32NormalOver(base, c, 255);
                g.setPixel(x, y, halftone.pixelOn(x, y, 255 - luma32(base)) ? 1 : 0);
            },
            refreshLayer);
    }
    default:
        return false; // no custom gradient for this kind
    }
}

} // namespace vemo
