/*
 * Draws one of three line effects from a single settings record. Preview and apply share one
 * drawing function, which picks the renderer by kind and lets the caller's bind callback set the
 * target. The preview draws straight into the current layer's preview copy, without antialiasing
 * and at the preview's scale; the apply draws an antialiased 8-bit coverage map of the whole
 * canvas at scale 1, then has a fill routine put the foreground colour into the layer through it.
 */
#include "commands/comic_line_filters.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "brush/paint_state.h"
#include "canvas/filter_preview.h"
#include "commands/coverage_fill.h"
#include "commands/filter_rows.h"
#include "filter/comic_lines.h"

#include <cmath>

namespace vemo {

namespace {

using filter_rows::rowTakesLayer;
using filter_rows::TRowKinds;
using filter_rows::visitRowCopies;
using filter_rows::visitRowGrid;

constexpr int kLinesPreviewMargin = 32;

// The lines are ink on colour, grey and 1-bit layers; 64-bit layers take none.
struct TComicLineKinds {
    static constexpr TRowKinds kinds{false, true, true, true, false};
};

// The drawing targets the copy, in the colour the copy's depth holds.
void aimLines(TMangaLines& r, const CPaintState& paint, CImageTile32& copy)
{
    // The type of the copy selects the overload, so the target pointer and the ink value set
    // always belong to the same depth.
    r.target32 = &copy;
    r.colour32 = paint.foreColor();
}

// 8-bit layers hold ink; 1-bit layers show it at reduced levels.
void aimLines(TMangaLines& r, const CPaintState& paint, CImageTile8& copy)
{
    r.target8 = &copy;
    r.value8 = uint8_t(paint.foreColorInverted() & 255u);
}

void aimLines(TMangaLines& r, const CPaintState& paint, CImageTile1& copy)
{
    r.target1 = &copy;
    r.value1 = uint8_t(paint.foreColorContrast() & 1u);
}

// Fills the record's fields from the settings.
template <class Record>
void fillCommon(Record& r, const TComicLineSettings& s)
{
    // Must come before every other assignment, since a later reset could undo them; callers
    // therefore set their own fields after fillCommon.
    r.reset();
    r.length = s.length;
    r.lengthRandom = s.lengthRandom;
    r.lineWidth = s.lineWidth;
    r.density = s.density;
    r.densityRandom = s.densityRandom;
    r.seed = s.seed;
}

// Draws the effect into whichever targets `bind` sets on the record.
template <class Bind>
void comicLineFiltersDrawLines(const CMangaDoc& document, const TComicLineSettings& s, double scale, bool antialias,
               TProgressFunc progress, Bind&& bind)
{
    TRect rect = comicLineReference(document);
    if (s.kind == kComicLinesConcentrated) {
        TConcentLines r;
        fillCommon(r, s);
        r.aspect = s.aspect;
        r.antialias = antialias;
        r.progress = progress;
        // The cast lets one callback serve all three record types. It runs last before render, so
        // that the target is in place when drawing starts.
        bind(static_cast<TMangaLines&>(r));
        // The centre is in canvas pixels: a rectangle at x 100, 200 wide, with fx 0.25 gives 150.
        r.render(&rect, scale, rect.x + rect.width * s.fx, rect.y + rect.height * s.fy);
    } else if (s.kind == kComicLinesParallel) {
        TRyusenLines r;
        fillCommon(r, s);
        r.direction = s.direction;
        r.antialias = antialias;
        r.progress = progress;
        bind(static_cast<TMangaLines&>(r));
        r.render(&rect, scale);
    } else {
        // Any kind other than the first two ends up here.
        TUrchinLines r;
        fillCommon(r, s);
        r.offsetRandom = s.offsetRandom;
        r.fadePosition = s.fadePosition;
        r.antialias = antialias;
        r.progress = progress;
        bind(static_cast<TMangaLines&>(r));
        // The halves are whole-number divisions: x 10 and width 5 give 12, not 12.5.
        r.render(&rect, scale, double(rect.x + rect.width / 2), double(rect.y + rect.height / 2));
    }
}

} // namespace

TRect comicLineReference(const CMangaDoc& document)
{
    const TRect whole(0, 0, document.width(), document.height());
    const CMangaSelect* selection = document.currentSelection();
    const CImageTile8* mask = selection ? selection->activeMask() : nullptr;
    if (!mask)
        return whole;
    const TRect bounds = mask->contentBounds();
    return bounds.isNull() ? whole : bounds;
}

double comicLinePreviewScale(double zoom)
{
    if (zoom > 0.5)
        return 1.0;
    // The result is the smallest step not below the zoom: 0.3 exceeds 0.25 and gives 0.5, while
    // exactly 0.25 fails that test, exceeds 0.125 and gives 0.25. The last step tried is 1/1024.
    double h = 0.25;
    for (int i = 0; i < 9; ++i, h *= 0.5)
        if (zoom > h)
            return 2 * h;
    return 1.0;
}

void previewComicLines(TFilterCore& core, const TComicLineSettings& settings)
{
    if (!core.document || !core.preview || !core.document->layerCount())
        return;
    CFilterPreview& preview = *core.preview;
    (void)preview.beginCurrentLayer(kLinesPreviewMargin);
    const CMangaLayer* layer = core.document->currentLayer();
    // The result of beginCurrentLayer is ignored because the entry count decides whether there is
    // a copy to draw into.
    TFilterPreviewEntry* entry = preview.count() ? preview.entryAt(0) : nullptr;
    const CPaintState* paint = core.document->paintState();
    if (layer && entry && paint && layer->isEditingLayer()) {
        comicLineFiltersDrawLines(*core.document, settings, preview.scale, false, nullptr, [&](TMangaLines& r) {
            // The lines are placed in canvas coordinates; the offsets relate them to the layer's
            // own grid.
            r.offsetX = layer->offsetX();
            r.offsetY = layer->offsetY();
            visitRowCopies<TComicLineKinds>(*entry, *layer, [&](auto& copy) { aimLines(r, *paint, copy); });
        });
    }
    core.redrawAll();
}

bool applyComicLines(TFilterCore& core, const TComicLineSettings& settings, TProgressFunc progress)
{
    if (!core.document || !core.history || !core.document->layerCount())
        return false;
    CMangaDoc& document = *core.document;
    CMangaLayer* layer = document.currentLayer();
    const CPaintState* paint = document.paintState();
    if (!layer || !paint || !layer->isEditingLayer() || !rowTakesLayer<TComicLineKinds>(*layer))
        return false;
    // A map that did not get the canvas size ends the apply before anything is drawn or recorded.
    CImageTile8 coverage(document.width(), document.height());
    if (coverage.width != document.width() || coverage.height != document.height())
        return false;
    comicLineFiltersDrawLines(document, settings, 1.0, true, progress, [&](TMangaLines& r) {
        // The map covers the canvas, so no layer offset is set here, unlike in the preview. 255 is
        // full coverage; the colour comes in only with the fill.
        r.target8 = &coverage;
        r.value8 = 255;
    });
    const uint32_t colour = paint->foreColor();
    TRect changed;
    // Stays false unless a fill runs and reports success, and only then is the layer committed.
    bool ok = false;
    visitRowGrid<TComicLineKinds>(*layer, [&](const auto& grid) {
        // The grid's type picks the one fill routine for its depth, which also receives the
        // history and the empty record name.
        ok = pickEditedDepth<TPlainImageOf<decltype(grid)>>(fillCoverage1bpp, fillCoverage8bpp, fillCoverage32bpp,
                                                            fillCoverage64bpp)(changed, colour, coverage, document,
                                                                               *core.history, "");
    });
    if (ok)
        commitLayers(core, {document.currentLayerIndex()});
    return ok;
}

} // namespace vemo
