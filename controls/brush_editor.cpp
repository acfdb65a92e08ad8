/*
 * Carries values between the brush editor's controls and the brush, and paints its two curve
 * views. kindListFor finds the list and entry a brush shows, kindListEntryText names an entry, and
 * chooseBrushKind writes a chosen kind back; they share the brush-kind table and menuOf's mapping
 * of lists to menus. ppPreset supplies values that storePPValues writes and ppValuesOf reads back.
 * No function keeps state between calls: results go into the arguments or the return value.
 */
#include "controls/brush_editor.h"

#include "brush/brush_info.h"
#include "brush/brush_kinds.h"
#include "controls/curve_editor.h"
#include "controls/trackbar.h"
#include "core/curve.h"
#include "draw/lines.h"
#include "image/image32.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace vemo {

// ---- Size bars

void setupBrushSizeBar(CTrackbarFill& bar)
{
    // The track shows 0.1..150; a drag past its right end (the mouse stays
    // captured) goes on up to 2000 at twice its width.
    static constexpr double kPoints[][2] = {{0.0, CBrushInfo::kMinRadius}, {0.5, 25.0}, {0.75, 50.0},
                                            {1.0, 150.0}, {1.5, 500.0}, {1.75, 1000.0},
                                            {2.0, CBrushInfo::kMaxRadius}};
    // Old points go first, so a repeated setup does not mix two maps. Between points the map is
    // linear: position 0.25 gives 12.55.
    bar.clearMap();
    for (const auto& p : kPoints)
        bar.addMapPoint(p[0], p[1]);
    bar.setLowerLimit(CBrushInfo::kMinRadius);
    bar.updatePosition();
}

double editorWidthFromBar(double value)
{
    return value >= 15.0 ? std::round(value) : value;
}

double storeEditorBars(CBrushInfo& brush, double width, double opacityPercent, double minPercent)
{
    // A width of 20.6 is stored as 21, and the caller gets back what the brush then holds. Only
    // the opacity is clamped here; minPercent goes to setMinRadius as it comes.
    const double w = editorWidthFromBar(width);
    brush.setRadius(w, true);
    brush.alpha = std::clamp(opacityPercent / 100.0, 0.0, 1.0);
    brush.setMinRadius(minPercent / 100.0);
    return brush.curR;
}

// ---- Stroke pages

void setupStrokeIntervalMap(CPiecewiseMap& map)
{
    map.clear();
    map.addPoint(0.0, 0.01);
    map.addPoint(0.4, 0.1);
    map.addPoint(0.8, 1.0);
    map.addPoint(1.0, 3.0);
}

std::string strokeIntervalText(double interval)
{
    // Both branches cut instead of rounding: 0.256 gives "25". Below 0.1, %g drops an empty
    // fraction, so 0.05 gives "5".
    if (interval >= 0.1)
        return std::to_string(int(interval * 100.0));
    char text[32];
    std::snprintf(text, sizeof text, "%g", int(interval * 1000.0) / 10.0);
    return text;
}

void renderInputCurve(CImage32& image, const CBrushInputs& inputs, int input, bool enabled)
{
    if (!enabled || !inputs.isEnabled(input)) {
        image.fill(0xFF808080u);
        return;
    }
    // Painted back to front: the curve over the grid, the points over the curve.
    drawCurveGrid(image);
    drawCurve(image, inputs.curves[input], 0xFF000000u, 128);
    drawCurvePoints(image, inputs.curves[input]);
}

// ---- Type lists

namespace {

// The menu of a list that lists several kinds; none for the one-entry lists.
TKindMenu menuOf(int list)
{
    switch (list) {
    case kKindListOrdinary:
        return kKindMenuOrdinary;
    case kKindListImageTip:
        return kKindMenuImageTip;
    default:
        return kKindMenuNone;
    }
}

// The kind's entry on a list; the first for a kind the list does not hold.
TKindListChoice entryOn(int list, int kind)
{
    const TBrushKindRow& row = brushKindRow(kind);
    // A menuPosition counts within the kind's own menu, so it means nothing on a list of another
    // menu.
    return {list, row.menu == menuOf(list) ? row.menuPosition : 0};
}

} // namespace

TKindListChoice kindListFor(const CBrushInfo& brush, bool eraserTool)
{
    // The order decides: a script brush shows the eraser list while the eraser tool is current,
    // but a unified brush keeps its own list even then.
    if (brush.isUnified())
        return {kKindListUnified, 0};
    if (eraserTool)
        return {kKindListEraser, 0};
    if (brush.usesTipImage())
        return entryOn(kKindListImageTip, brush.kind());
    if (brush.isScript())
        return {kKindListScript, 0};
    return entryOn(kKindListOrdinary, brush.kind());
}

int kindListSize(int list)
{
    switch (list) {
    case kKindListOrdinary:
    case kKindListImageTip:
        return brushKindMenuSize(menuOf(list));
    case kKindListScript:
    case kKindListEraser:
    case kKindListUnified:
        return 1;
    }
    return 0;
}

int kindOfListEntry(int list, int index) { return brushKindInMenu(menuOf(list), index); }

TKindEntryText kindListEntryText(int list, int index)
{
    TKindEntryText text;
    int kind = -1;
    // The script and eraser lists have no menu, so kindOfListEntry would give -1; their kinds are
    // named here instead.
    if (list == kKindListScript && index == 0)
        kind = kBrushKindScript;
    else if (list == kKindListEraser && index == 0)
        kind = kBrushKindEraser;
    else
        kind = kindOfListEntry(list, index);
    if (kind < 0)
        return text;
    const TBrushKindRow& row = brushKindRow(kind);
    text.textId = row.nameTextId;
    text.suffix = row.nameSuffix;
    return text;
}

bool chooseBrushKind(CBrushInfo& brush, int list, int index)
{
    const int kind = kindOfListEntry(list, index);
    // Choosing the present kind again must not put its defaults over the user's settings.
    if (kind < 0 || kind == brush.kind())
        return false;
    // Comes before the defaults, as the loop below copies options.def, which has to belong to the
    // new kind.
    brush.setKind(kind);
    const TKindChoiceDefaults* d = brushKindRow(kind).choiceDefaults;
    // Entries of the image-tip list stop here, as do ordinary kinds whose row has no defaults.
    if (list != kKindListOrdinary || !d)
        return true;
    brush.alpha = d->alpha;
    CBrushStroke& s = brush.unified.stroke[0];
    s.uOpacityControl.setEnabled(kInputPressure, d->opacityByPressure);
    s.uSizeControl.setEnabled(kInputPressure, d->sizeByPressure);
    brush.setMinRadius(d->minR);
    brush.setRadius(d->radius, true);
    for (int i = 0; i < d->resetOptions; ++i)
        brush.options.value[i] = brush.options.def[i];
    if (d->softEdgeOff && !s.tips.empty())
        s.tips[0].uSoftEdge = 0;
    return true;
}

// ---- Option labels

bool kindHasOptionLabels(int kind)
{
    return isBrushKind(kind) && kBrushKindRows[kind].optionCount > 0;
}

TOptionLabel kindOptionLabel(int kind, int slot)
{
    TOptionLabel label;
    if (!isBrushKind(kind))
        return label;
    const TBrushKindRow& row = kBrushKindRows[kind];
    if (slot < 0 || slot >= row.optionCount)
        return label;
    const TBrushKindOption& o = row.options[slot];
    label.textId = o.textId;
    label.suffix = o.suffix;
    label.tipId = o.tipTextId;
    return label;
}

// ---- Pressure gamma curve

double gammaFromX(int x, int w)
{
    const int c = w / 2;
    // A width of 1 has no middle to divide by. With w 200, x 50 gives 0.6 and x 150 gives 2.5.
    if (c <= 0)
        return 1.0;
    x = std::clamp(x, 0, w);
    if (x <= c)
        return 0.2 + 0.8 * double(x) / c;
    return 1.0 + 3.0 * double(x - c) / c;
}

void drawGammaCurve(CImage32& image, double gamma)
{
    const int w = image.width;
    const int h = image.height;
    image.fill(0xFFFFFFFFu);
    (void)drawLine(image, 0, h / 2, w, h / 2, 0xFF000000u, 32);
    (void)drawLine(image, w / 2, 0, w / 2, h, 0xFF000000u, 32);
    int previous = 0;
    for (int x = 0; x < w; ++x) {
        double t = double(x) / w;
        if (gamma != 1.0)
            t = std::pow(t, gamma);
        // The curve's height in this column, rounded and counted from the bottom: with h 100, t
        // 0.5 gives 50, drawn in row 49.
        const int n = int(t * h + 0.5);
        if (n == previous) {
            image.blendPixelKeepAlpha(x, h - n - 1, 0xFF000000u, 255);
        } else {
            // Rising curves fill upward, so there are no vertical gaps.
            for (int k = previous + 1; k <= n; ++k)
                image.blendPixelKeepAlpha(x, h - k - 1, 0xFF000000u, 255);
        }
        previous = n;
    }
}

// ---- Post-processing presets

const TPPPreset* ppPreset(int index)
{
    static constexpr TPPPreset kPresets[] = {
        {100, 100, 50, 50, 1, 0, 0, 0, 0, 1},  // force fade in and out
        {80, 60, 0, 0, 1, 15, 15, 30, 30, 1},  // ink pool
        {80, 60, 0, 0, 1, 75, 15, 40, 20, 0},  // drawn lettering
    };
    // Presets count from 1, the table from 0. The table is static, so the pointer stays valid
    // after the return.
    return index >= 1 && index <= int(std::size(kPresets)) ? &kPresets[index - 1] : nullptr;
}

void storePPValues(CBrushPP& pp, bool on, const TPPPreset& v)
{
    pp.on = on ? 1 : 0;
    pp.setMultipliers(v.stylus / 100.0, v.mouse / 100.0);
    pp.setFade(v.fadeIn / 100.0, v.fadeOut / 100.0, v.fadeShape == 1 ? 1 : 0);
    // setInkPool takes length and addition end by end, while TPPPreset keeps both lengths before
    // both additions; a swap would still compile.
    pp.setInkPool(v.poolInLen / 100.0, v.poolInAdd / 100.0, 0.0, v.poolOutLen / 100.0, v.poolOutAdd / 100.0, 0.0,
                  v.poolShape == 1 ? 1 : 0);
}

TPPPreset ppValuesOf(const CBrushPP& pp)
{
    // 0.456 shows as 45. Whether the block is on is not part of the result.
    const auto pc = [](double v) { return int(v * 100.0); };
    return {pc(pp.stylusMul), pc(pp.fingerMul), pc(pp.fadeInLen), pc(pp.fadeOutLen), pp.fadeFunc == 1 ? 1 : 0,
            pc(pp.inkInLen),  pc(pp.inkOutLen), pc(pp.inkInAdd),  pc(pp.inkOutAdd),  pp.inkFunc == 1 ? 1 : 0};
}

} // namespace vemo
