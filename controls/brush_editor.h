// The logic of the brush editor that is not widget logic: which Type list a
// brush shows and what choosing an entry does to it, the width map of the
// size bars, the widths the bars store, the option labels of the brush
// kinds, the pressure gamma curve and the post-processing presets.
#pragma once

#include <string>

namespace vemo {

class CBrushInfo;
class CBrushInputs;
class CPiecewiseMap;
class CBrushPP;
class CImage32;
class CTrackbarFill;

// ---- Size bars

// The brush-size map shared by the brush control panel and the editor's
// width bar: 0, 0.5, 0.75, 1, 1.5, 1.75 and 2 times the track's width give
// 0.1, 25, 50, 150, 500, 1000 and 2000 pixels, linear in between, the ends
// held beyond; the lower limit is 0.1. The track itself spans 0.1..150 and
// is full from 150 up.
void setupBrushSizeBar(CTrackbarFill& bar);

// The width a bar value stores: from 15 pixels up a whole number (halves
// away from zero), below that the value itself.
double editorWidthFromBar(double value);

// Width, opacity percent and minimum-width percent of the editor's bars
// into the brush: both radii the width of editorWidthFromBar, alpha and minR
// the percentages / 100. Returns the width stored.
double storeEditorBars(CBrushInfo& brush, double width, double opacityPercent, double minPercent);

// ---- Stroke pages of the unified brush

// The interval slider's map over 0..200: 0, 80, 160 and 200 give the dab
// intervals 0.01, 0.1, 1 and 3.
void setupStrokeIntervalMap(CPiecewiseMap& map);
constexpr int kStrokeIntervalSteps = 200;
// The interval as its label shows it, without the " %": whole percents from
// 0.1 up, below that tenths of a percent ("5.3" for 0.0537).
std::string strokeIntervalText(double interval);

// One input curve of an input block as its editor shows it: grey while the
// input is off (or the editor disabled), else a grid, the curve in black at
// half opacity and its control points.
void renderInputCurve(CImage32& image, const CBrushInputs& inputs, int input, bool enabled);

// ---- Type lists

enum TBrushKindList : int {
    kKindListOrdinary = 0, // pen, airbrush, eraser, watercolour, blur, smudge, edge pens, mix
    kKindListImageTip = 1, // the kinds that draw with an image tip
    kKindListScript = 2,   // a brush script
    kKindListEraser = 3,   // any brush while the eraser tool is current
    kKindListUnified = 4,
};

struct TKindListChoice {
    int list = kKindListOrdinary;
    int index = 0;
};

// The list a brush shows and its entry there, tested in this order:
// unified, the eraser tool, an image-tip kind, a script, the rest.
TKindListChoice kindListFor(const CBrushInfo& brush, bool eraserTool);
int kindListSize(int list);
// The kind of entry index of a list; -1 for the one-entry lists (their
// entry is the brush's own kind) and for an index outside the list.
int kindOfListEntry(int list, int index);

// The text of entry index of a list: the brushEditTexts id (-1 for none:
// the unified list's entry, an index outside the list) and what follows it.
struct TKindEntryText {
    int textId = -1;
    const char* suffix = "";
};
TKindEntryText kindListEntryText(int list, int index);

// Entry index of list chosen: the brush takes that kind with its options
// and, on the ordinary list, the kind's size and pressure defaults. False,
// nothing changed, for a one-entry list, an index outside the list or the
// brush's own kind.
bool chooseBrushKind(CBrushInfo& brush, int list, int index);

// ---- Option labels

// The label of option slot `slot` for a brush kind whose options the kind
// fixes: a brush-editor text id and what is appended to it; -1 where the
// label keeps the option's own name. tipId is the text id of the label's
// tool tip, -1 for none.
struct TOptionLabel {
    int textId = -1;
    const char* suffix = "";
    int tipId = -1;
};
TOptionLabel kindOptionLabel(int kind, int slot);
// The kinds whose options take labels of their own.
bool kindHasOptionLabels(int kind);

// ---- Pressure gamma curve

// The gamma at pixel x of a widget w pixels wide: 0.2 at the left edge to 1
// at the middle, then up to 4 at the right edge; 1 when w is below 2. x is
// clamped to [0, w].
double gammaFromX(int x, int w);
// White, two faint centre lines and the curve y = x^gamma, every column
// filled from the previous column's height so the curve has no gaps.
void drawGammaCurve(CImage32& image, double gamma);

// ---- Post-processing presets

// Slider percentages and shape combo indexes of a preset.
struct TPPPreset {
    int stylus;
    int mouse;
    int fadeIn;
    int fadeOut;
    int fadeShape; // 0 linear, 1 smooth
    int poolInLen;
    int poolOutLen;
    int poolInAdd;
    int poolOutAdd;
    int poolShape; // 0 linear, 1 drop
};
// Presets 1..3 (force fade in and out, ink pool, drawn lettering); null for
// any other index.
const TPPPreset* ppPreset(int index);
// What the post-processing page's controls store: multipliers, fade and
// ink pool from the percentages, the two values the page does not show as 0.
void storePPValues(CBrushPP& pp, bool on, const TPPPreset& values);
// The percentages a block shows (each field x 100, truncated toward zero).
TPPPreset ppValuesOf(const CBrushPP& pp);

} // namespace vemo
