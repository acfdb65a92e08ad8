#include "commands/gradient_commands.h"

#include "_manga/layer_mask.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "blend/pixel_color.h"
#include "brush/paint_state.h"
#include "commands/edit_command.h"
#include "history/undo_history.h"
#include "image/gradient_render.h"

namespace vemo {

namespace {

const char* const kName = "Gradation";

struct TGradientJob {
    TEditContext* context = nullptr;
    const CImageTile8* selection = nullptr; // null when nothing is selected
    TGradientLine line;
    int type = 0;
    TProgressFunc progress = nullptr;
};

// The target rectangle in the grid's coordinates.
template <class T>
TRect targetRect(const TGradientJob& job, const CImageTile<T, 128>& grid, int ox, int oy)
{
    const TRect whole(grid.width, grid.height);
    if (!job.selection)
        return whole;
    const TRect b = job.selection->tileBounds();
    return intersectRects(TRect(b.x - ox, b.y - oy, b.width, b.height), whole);
}

// Renders into a copy of the grid, records, and puts the copy in place.
template <class T, class Value, class Push, class Refresh>
bool renderInto(TGradientJob& job, CImageTile<T, 128>& grid, int ox, int oy, Value a, Value b,
                bool compact, Push push, Refresh refresh)
{
    const TRect rect = targetRect(job, grid, ox, oy);
    CImageTile<T, 128> work(grid);
    if (work.width != grid.width || work.height != grid.height)
        return false;
    if (!drawGradient(work, job.selection, rect, ox, oy, job.line, a, b, job.type, job.progress))
        return false; // cancelled: the grid was not touched
    if (compact)
        work.compact();
    CEditLock lock(job.context->view);
    if (!push(grid, rect))
        return false;
    grid = std::move(work);
    refresh(rect);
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
    const CMangaSelect* selection = context.doc->currentSelection();
    TGradientJob job;
    job.context = &context;
    job.selection = selection && selection->mask.hasContent() ? &selection->mask : nullptr;
    const int ox = layer->editOffsetX(), oy = layer->editOffsetY();
    job.line.start = TPointD(x1 - ox, y1 - oy);
    job.line.end = TPointD(x2 - ox, y2 - oy);
    job.line.shape = paint->gradientShapeIndex;
    job.line.spread = paint->gradientRepeatIndex;
    job.line.protectAlpha = layer->isProtectAlpha();
    job.type = paint->gradientFillIndex;
    job.progress = progress;
    if (isCommandRunning(controller))
        return false;
    CCommandRunningScope running(controller);

    const uint32_t a = paint->foreColor(), b = paint->backColor();
    const uint8_t va = uint8_t(255 - luma32(a)), vb = uint8_t(255 - luma32(b));
    CMangaUndo& history = *context.history;
    const int index = context.doc->currentLayerIndex();
    const bool keep = layer->isProtectAlpha();
    auto refreshLayer = [&](const TRect& r) { refreshLayerRectR(context.view, layer, r); };
    if (layer->isEditingMask()) {
        CLayerMask& mask = *layer->mask();
        job.line.protectAlpha = false;
        return renderInto(
            job, mask.image, ox, oy, uint16_t(value8To16(va)), uint16_t(value8To16(vb)), false,
            [&](const CImageTile16& g, const TRect& r) {
                return history.pushMaskRect(g, r, index, kName);
            },
            [&](const TRect& r) { (void)refreshMaskRectR(context.view, layer, r); });
    }
    switch (layer->type()) {
    case kLayerType64Bit:
        return renderInto(
            job, layer->grid64, ox, oy, color32To64(a), color32To64(b), keep,
            [&](const CImageTile64& g, const TRect& r) { return history.pushRect64(g, r, index, kName); },
            refreshLayer);
    case kLayerType32Bit:
        return renderInto(
            job, layer->grid32, ox, oy, a, b, keep,
            [&](const CImageTile32& g, const TRect& r) { return history.pushRect32(g, r, index, kName); },
            refreshLayer);
    case kLayerType8Bit:
        return renderInto(
            job, layer->grid8, ox, oy, va, vb, false,
            [&](const CImageTile8& g, const TRect& r) { return history.pushRect8(g, r, index, kName); },
            refreshLayer);
    default:
        return false; // no two-colour gradient for this kind
    }
}

} // namespace vemo
