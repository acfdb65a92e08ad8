/*
 * Holds the table of filter entries and the small functions that feed it: each entry joins an id,
 * menu text, enable rule, dialog description and the calls that preview and apply the filter.
 * filterTargetsOf boils a document down to a few facts, and an entry's rule decides from those
 * facts alone. Parameters travel as slider or spin positions, become values through
 * filterParamValue, and reach the preview and apply lambdas in a TFilterValues, read by index or
 * through its own-dialog pointers. The order of a parameter list is therefore a contract with the
 * lambdas of the entries that use it. The table is built on first use and afterwards only read, so
 * pointers into it stay good.
 */
#include "commands/filter_entries.h"

#include "_manga/command_rules.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "brush/gradient.h"
#include "commands/blur_filters.h"
#include "commands/color_filter_commands.h"
#include "commands/comic_line_filters.h"
#include "commands/wagara_filter.h"
#include "core/curve.h"
#include "core/timer.h"

#include <initializer_list>
#include <string_view>
#include <vector>

namespace vemo {

// Gathers what the enable rules may ask. The depth comes from the selection, the counts from
// filterTargetLayers, and the kind from the current layer, so the three can speak of different
// layers; rules for filters that write the current layer have to test currentKind as well.
TFilterTargets filterTargetsOf(const CMangaDoc& document)
{
    TFilterTargets t;
    const int d = document.maxSelectedDepth();
    // Folds the depth into the classes the rules compare with: 64 becomes 32, 16 becomes 8, and 0
    // stays 0 for no depth. A rule that must tell 64-bit from 32-bit layers cannot use this field
    // and looks at currentKind instead.
    t.depth = d >= 32 ? 32 : (d >= 8 ? 8 : (d >= 1 ? 1 : 0));
    for (int i : filterTargetLayers(document)) {
        ++t.targets;
        const CMangaLayer* layer = document.layerAt(i);
        // A folder whose mask is edited is a target but not a raster one, so with one folder and
        // one raster layer targets is 2 and rasterTargets is 1.
        t.rasterTargets += layer && layer->isRaster() ? 1 : 0;
    }
    // The layer count is tested first so that an empty document never has its current layer asked
    // for; current then stays null and pixelsEdited false.
    const CMangaLayer* current = document.layerCount() ? document.currentLayer() : nullptr;
    t.pixelsEdited = current && current->isEditingLayer();
    t.selection = hasSelection(document);
    // pixelsEdited can only be true with a current layer, which is why current is used here
    // without another null test. For a hidden or locked layer, or one whose mask is edited,
    // currentKind keeps its default.
    if (t.pixelsEdited && !current->isHiddenOrLocked())
        t.currentKind = current->type();
    return t;
}

// Turns a control position into the value the filter receives. Without map points the position is
// the value; otherwise param.high stands for fraction 1.0 and the points are joined into a map.
// With the Gauss radii and a range of 0 to 200, position 80 is fraction 0.4 and gives radius 10.
// The low end is not passed, so a mapped parameter has to start its range at 0.
double filterParamValue(const TFilterParam& param, int position)
{
    if (!param.map.count)
        return position;
    CPiecewiseMap map;
    for (int i = 0; i < param.map.count; ++i)
        map.addPoint(param.map.points[i][0], param.map.points[i][1]);
    return map.valueAt(position, param.high);
}

// The way back, from a value to the position that shows it. The result is cut to a whole position
// toward zero, so a value lying between two positions lands on the lower one and need not come
// back exactly through filterParamValue.
int filterParamPosition(const TFilterParam& param, double value)
{
    if (!param.map.count)
        return int(value);
    CPiecewiseMap map;
    for (int i = 0; i < param.map.count; ++i)
        map.addPoint(param.map.points[i][0], param.map.points[i][1]);
    return int(map.positionOf(value, param.high));
}

// The values a filter gets before anything is changed. They are values and not positions: a mapped
// parameter contributes its map's start, so Gauss begins with radius 4.0 rather than a slider
// position.
TFilterValues TFilterEntry::startValues() const
{
    TFilterValues v{};
    // The second bound keeps a parameter list longer than kMaxFilterParams from writing past the
    // value array. Slots beyond the list keep what the initialisation gave them.
    for (int i = 0; i < paramCount && i < int(kMaxFilterParams); ++i) {
        const TFilterParam& p = params[i];
        v[std::size_t(i)] = p.map.count ? p.map.start : p.start;
    }
    return v;
}

namespace filter_entry_table {

// ---- The enable rules

using T = TFilterTargets;

// Also true while a mask is edited, since only the depth is looked at; the Pixels variant below
// shuts that out. 64-bit layers pass too, as filterTargetsOf reports them as 32.
bool colourOrGrey(const T& t) { return t.depth == 8 || t.depth == 32; }
bool colourOrGreyPixels(const T& t) { return colourOrGrey(t) && t.pixelsEdited; }
bool colourPixels(const T& t) { return t.depth == 32 && t.pixelsEdited; }
bool anyDepth(const T& t) { return t.depth != 0; }
bool anyDepthPixels(const T& t) { return anyDepth(t) && t.pixelsEdited; }
// Exactly one raster layer among the targets. Zero fails, and folders with an edited mask are not
// counted.
bool one(const T& t) { return t.rasterTargets == 1; }
// Counts folders as well, unlike the rule above, and is also true with no target at all, so it is
// combined with tests on depth and pixels.
bool single(const T& t) { return t.targets <= 1; }
// True when the current layer's kind is in the list. This is the only test here that separates
// 64-bit from 32-bit layers.
bool currentIs(const T& t, std::initializer_list<int> kinds)
{
    for (int k : kinds)
        if (t.currentKind == k)
            return true;
    return false;
}

// For entries that stay in the table without a working filter; they are hidden and have no dialog.
bool never(const T&) { return false; }
// Refused while there is a selection, the only rule here that reads that fact.
bool channelOp(const T& t) { return colourPixels(t) && !t.selection; }
// The commands that write the current layer alone need that layer itself
// to take them, not only another selected one.
bool gradationMap(const T& t)
{
    // colourPixels judges by the selection's depth and would accept a current 8-bit layer while a
    // 32-bit one is selected; currentIs turns that case away.
    return colourPixels(t) && single(t) && currentIs(t, {kLayerType32Bit, kLayerType64Bit});
}
bool pattern(const T& t)
{
    // A 64-bit layer passes the depth test, because its depth was folded to 32, and is then
    // refused by its kind.
    return colourOrGreyPixels(t) && single(t) && currentIs(t, {kLayerType32Bit, kLayerType8Bit});
}
bool wagara(const T& t)
{
    // Has no limit on the number of targets, unlike the gradation map and the cloud and sand
    // patterns; only the current layer's kind matters beyond the depth.
    return anyDepthPixels(t) && currentIs(t, {kLayerType32Bit, kLayerType8Bit, kLayerType1Bit});
}
// The blurs and the line effects draw on the current layer too, on the
// kinds they have a variant for.
bool motionBlur(const T& t)
{
    // With two raster layers selected this is false even if both are of a fitting kind. A 64-bit
    // current layer is refused by the kind list although its depth reads as 32.
    return one(t) && colourOrGreyPixels(t) && currentIs(t, {kLayerType32Bit, kLayerType8Bit});
}
bool lensBlur(const T& t) { return one(t) && colourPixels(t) && currentIs(t, {kLayerType32Bit}); }
bool lines(const T& t)
{
    return one(t) && anyDepthPixels(t)
        && currentIs(t, {kLayerType32Bit, kLayerType8Bit, kLayerType1Bit});
}

// ---- Parameters

using V = TFilterValues;
using K = TFilterKeep;
using N = TFilterNumber;

// A parameter written by name, column by column, each left out where it
// keeps its default:
//   slider(1601).range(1, 255).start(50).keep(K::onChange).valueLabel(N::plain)
struct TFilterParamBuilder {
    // The parameter as built so far. Every setter changes a copy and returns it, so a chain can
    // run at compile time and a chain's earlier step is never altered.
    TFilterParam p;

    // A caption the same in every language, in place of a text id.
    constexpr TFilterParamBuilder caption(const char* text) const
    {
        TFilterParamBuilder b = *this;
        b.p.caption = text;
        return b;
    }
    // The lowest and highest positions.
    constexpr TFilterParamBuilder range(int low, int high) const
    {
        TFilterParamBuilder b = *this;
        b.p.low = low;
        b.p.high = high;
        return b;
    }
    // The position at the first opening.
    constexpr TFilterParamBuilder start(int position) const
    {
        TFilterParamBuilder b = *this;
        b.p.start = position;
        return b;
    }
    constexpr TFilterParamBuilder keep(TFilterKeep when) const
    {
        TFilterParamBuilder b = *this;
        b.p.keep = when;
        return b;
    }
    // How the value shows beside the slider.
    constexpr TFilterParamBuilder valueLabel(TFilterNumber number) const
    {
        TFilterParamBuilder b = *this;
        b.p.number = number;
        return b;
    }
    // Positions spread over values by these points; the first opening
    // stands at the start value.
    template <std::size_t Count>
    constexpr TFilterParamBuilder mappedBy(const double (&points)[Count][2],
                                           double startValue) const
    {
        TFilterParamBuilder b = *this;
        // Keeps the address of the points, not a copy, so the array has to outlive the parameter.
        // The radius tables at namespace scope do; a local array would leave the map dangling. The
        // start value is on the value scale, not a position.
        b.p.map = TFilterValueMap{points, int(Count), startValue};
        return b;
    }
    // A combo's item texts; its positions run over them.
    constexpr TFilterParamBuilder items(int first, int second = 0, int third = 0,
                                        int fourth = 0) const
    {
        TFilterParamBuilder b = *this;
        b.p.items = {first, second, third, fourth};
        b.p.low = 0;
        // Starts one below the first position and rises by one for each text id that is not 0. Two
        // items give -1 + 2 = 1, so positions 0 and 1. Ids must fill the list from the front, or
        // the count would no longer match the item positions.
        b.p.high = -1;
        for (int item : b.p.items)
            b.p.high += item ? 1 : 0;
        return b;
    }
    // The stretch of the caption, the control and the value in their row.
    constexpr TFilterParamBuilder stretch(int caption, int control, int value) const
    {
        TFilterParamBuilder b = *this;
        b.p.stretch = {caption, control, value};
        return b;
    }

    // Lets a chain stand directly as an element of a TFilterParam array, with no closing call.
    constexpr operator TFilterParam() const { return p; }
};

// A parameter of this kind with its caption in the filter texts (0: none,
// or a caption of its own).
constexpr TFilterParamBuilder parameter(TFilterParamKind kind, int textId)
{
    TFilterParamBuilder b;
    b.p.kind = kind;
    b.p.textId = textId;
    return b;
}
constexpr TFilterParamBuilder slider(int textId = 0)
{
    return parameter(TFilterParamKind::slider, textId);
}
constexpr TFilterParamBuilder spin(int textId = 0)
{
    return parameter(TFilterParamKind::spin, textId);
}
constexpr TFilterParamBuilder combo(int textId = 0)
{
    return parameter(TFilterParamKind::combo, textId);
}

// Fractions of the slider's range to radii in pixels: small radii get most
// of the travel.
constexpr double kGaussRadii[][2] = {
    {0.0, 0.5}, {0.4, 10.0}, {0.6, 50.0}, {0.85, 150.0}, {1.0, 500.0}};
// The same travel as the Gauss radii up to 50 pixels, then a gentler rise to 300. On a range of 0
// to 200, position 120 is fraction 0.6 and gives 50 in both tables.
constexpr double kUnsharpRadii[][2] = {
    {0.0, 0.5}, {0.4, 10.0}, {0.6, 50.0}, {0.85, 100.0}, {1.0, 300.0}};

// No start position is given, because for a mapped parameter startValues reads the 4.0 in mappedBy
// instead.
constexpr TFilterParam kGaussParams[] = {
    slider(601).range(0, 200).keep(K::onChange).valueLabel(N::radius).stretch(1, 5, 1)
        .mappedBy(kGaussRadii, 4.0),
};
// The radius is v[0] and the percentage v[1] in the entry's lambdas; swapping the rows would swap
// the arguments.
constexpr TFilterParam kUnsharpParams[] = {
    slider(501).range(0, 200).keep(K::onChange).valueLabel(N::radius).stretch(1, 5, 1)
        .mappedBy(kUnsharpRadii, 1.0),
    slider(502).range(1, 300).start(100).keep(K::onChange).valueLabel(N::percent).stretch(1, 5, 1),
};
// v[0] goes to the filter as the brightness and v[1] as the contrast.
constexpr TFilterParam kBrightParams[] = {
    slider(1701).range(-100, 100).valueLabel(N::signedValue).stretch(2, 6, 1),
    slider(1702).range(-100, 100).valueLabel(N::signedValue).stretch(2, 6, 1),
};
// Only the first value is converted on its way to the filter, by hueDegrees. The other two arrive
// as 0 to 200 with 100 as the starting middle; the label style alone changes how they read.
constexpr TFilterParam kHueParams[] = {
    slider(100).range(-180, 180).valueLabel(N::signedValue).stretch(2, 8, 1),
    slider(101).range(0, 200).start(100).valueLabel(N::signedFrom100).stretch(2, 8, 1),
    slider(102).range(0, 200).start(100).valueLabel(N::signedFrom100).stretch(2, 8, 1),
};
constexpr TFilterParam kPosterParams[] = {
    spin(1801).range(2, 128).start(4).keep(K::onChange),
};
constexpr TFilterParam kMosaicParams[] = {
    spin(901).range(2, 256).start(16).keep(K::onHide).stretch(1, 3, 0),
};
// The axis names are letters, the same in every language.
constexpr TFilterParam kChromaticParams[] = {
    slider().caption("X").range(-64, 64).start(5).keep(K::onChange).valueLabel(N::plain)
        .stretch(1, 5, 1),
    slider().caption("Y").range(-64, 64).keep(K::onChange).valueLabel(N::plain).stretch(1, 5, 1),
};
// The slider's 1 to 255 is divided by 255 in the entry's lambdas, so the start of 50 becomes about
// 0.196. The combo hands over its position, 0 or 1, not a text id.
constexpr TFilterParam kNoiseParams[] = {
    slider(1601).range(1, 255).start(50).keep(K::onChange).valueLabel(N::plain).stretch(1, 1, 1),
    combo(1602).items(1603, 1604).stretch(1, 2, 0),
};
// The arguments of the filters whose dialogs are their own.
constexpr TFilterParam kMotionBlurParams[] = {
    spin().range(3, 300).start(10), // the distance slider's pixels
    spin().range(0, 359),
};
constexpr TFilterParam kLensBlurParams[] = {
    spin().range(1, 300).start(4),
    spin().range(200, 400).start(200), // the exponent in hundredths
};
// Each channel's formula, one of the twelve; the identity at the start.
constexpr TFilterParam kChannelOpParams[] = {
    spin().range(0, 11),
    spin().range(0, 11).start(1),
    spin().range(0, 11).start(2),
    spin().range(0, 11).start(3),
};

// The gradient used when no dialog supplies one: black at 0.0 rising to white at 1.0.
CGradient blackToWhite()
{
    CGradient g;
    g.addStop(0xFF000000u, 1.0, 0, 0.0);
    g.addStop(0xFFFFFFFFu, 1.0, 0, 1.0);
    return g;
}

// Curves that keep every value.
TToneCurveTables identityToneCurves()
{
    // Each of the four tables gets the full 65536 entries, since the tone curve commands do
    // nothing with another length. The curve stays neutral when reduced to 256 entries too: entry
    // 128 reads table entry 32768, and 32768 / 256 is 128 again.
    TToneCurveTables t;
    for (auto& table : t) {
        table.resize(65536);
        for (std::size_t i = 0; i < table.size(); ++i)
            table[i] = double(i);
    }
    return t;
}

// An own dialog's settings, or the filter's neutral start without them.
const TLevelParams& levelsOf(const V& v)
{
    // Static because a reference is returned; a local would be gone before the filter reads it.
    // The line extraction entry uses the same settings and so falls back to the same neutral
    // levels.
    static const TLevelParams neutral{};
    return v.own.levels ? *v.own.levels : neutral;
}

const TToneCurveTables& curvesOf(const V& v)
{
    // Built on the first call, even if that call brings its own curves, and kept until the program
    // ends: four tables of 65536 doubles, 2 MB in all.
    static const TToneCurveTables identity = identityToneCurves();
    return v.own.curves ? *v.own.curves : identity;
}

const TBalanceAmounts& balanceOf(const V& v)
{
    static const TBalanceAmounts neutral{};
    return v.own.balance ? *v.own.balance : neutral;
}

const TWagaraSettings& wagaraOf(const V& v)
{
    static const TWagaraSettings start{};
    return v.own.wagara ? *v.own.wagara : start;
}

const CGradient& gradientOf(const V& v)
{
    // The fallback covers the gradient only; the foreground and background colours are read from
    // v.own directly by the entry.
    static const CGradient start = blackToWhite();
    return v.own.gradient ? *v.own.gradient : start;
}

// Returns a copy, since the fallback differs by kind and cannot be one shared object. When the
// dialog has given settings, the kind argument is ignored and the kind inside those settings
// decides what is drawn.
TComicLineSettings linesOf(const V& v, int kind)
{
    if (v.own.lines)
        return *v.own.lines;
    TComicLineSettings s;
    s.kind = kind;
    return s;
}

// ---- The table

// An entry written by name, column by column, each left out where it keeps
// its default:
//   filterEntry("action_FilterMosaic").text(13, "Mo&saic...").key("FilterMosaic")
//       .allowed(colourOrGrey).parameters(kMosaicParams).title(900).preview(...).apply(...)
struct TFilterEntryBuilder {
    // The entry as built so far, copied by each setter as in the parameter builder.
    TFilterEntry e;

    // The menu text: its id in the Layer menu table and the English text
    // (alone: the English text in every language).
    TFilterEntryBuilder text(int textId, const char* english) const
    {
        TFilterEntryBuilder b = *this;
        b.e.textId = textId;
        b.e.english = english;
        return b;
    }
    TFilterEntryBuilder text(const char* english) const { return text(0, english); }
    // The shortcut command that binds its key.
    TFilterEntryBuilder key(const char* command) const
    {
        TFilterEntryBuilder b = *this;
        b.e.keyCommand = command;
        return b;
    }
    // The key command's key of a new installation, with its modifiers.
    TFilterEntryBuilder defaultKey(const char* key, int modifiers) const
    {
        TFilterEntryBuilder b = *this;
        b.e.defaultKey = key;
        b.e.defaultModifiers = modifiers;
        return b;
    }
    TFilterEntryBuilder hidden() const
    {
        TFilterEntryBuilder b = *this;
        b.e.hidden = true;
        return b;
    }
    TFilterEntryBuilder separatorBefore() const
    {
        TFilterEntryBuilder b = *this;
        b.e.separatorBefore = true;
        return b;
    }
    // The rule is a plain function and sees nothing but TFilterTargets, so a condition on
    // something new first needs a field there, filled by filterTargetsOf.
    TFilterEntryBuilder allowed(bool (*rule)(const TFilterTargets&)) const
    {
        TFilterEntryBuilder b = *this;
        b.e.allowed = rule;
        return b;
    }
    // How the row opens its filter; without it, the dialog laid out from
    // the parameters.
    TFilterEntryBuilder dialog(TFilterDialogKind kind) const
    {
        TFilterEntryBuilder b = *this;
        b.e.dialog = kind;
        return b;
    }
    // N is the list's length here and hides the TFilterNumber alias of the same name inside this
    // function.
    template <std::size_t N>
    TFilterEntryBuilder parameters(const TFilterParam (&list)[N]) const
    {
        TFilterEntryBuilder b = *this;
        // Only the list's address is kept, so the list must live as long as the table; the
        // constexpr lists at namespace scope do.
        b.e.params = list;
        b.e.paramCount = int(N);
        return b;
    }
    TFilterEntryBuilder preview(TFilterPreviewRun run) const
    {
        TFilterEntryBuilder b = *this;
        b.e.preview = run;
        return b;
    }
    TFilterEntryBuilder apply(TFilterApplyRun run) const
    {
        TFilterEntryBuilder b = *this;
        b.e.apply = run;
        return b;
    }
    // The refresh after an apply at once.
    TFilterEntryBuilder appliedFlags(TUpdateFlags flags) const
    {
        TFilterEntryBuilder b = *this;
        b.e.appliedFlags = flags;
        return b;
    }

    // The parameter dialog's look.
    TFilterEntryBuilder title(int textId) const
    {
        TFilterEntryBuilder b = *this;
        b.e.look.titleText = textId;
        return b;
    }
    // A "Preview" box with this text.
    TFilterEntryBuilder previewBox(int textId) const
    {
        TFilterEntryBuilder b = *this;
        b.e.look.previewBoxText = textId;
        return b;
    }
    // The rest after a change before the preview timer previews.
    TFilterEntryBuilder quietBeforePreview(int ms) const
    {
        TFilterEntryBuilder b = *this;
        b.e.look.quietMs = ms;
        return b;
    }
    // The dialog's width hint before scaling.
    TFilterEntryBuilder width(int hint) const
    {
        TFilterEntryBuilder b = *this;
        b.e.look.width = hint;
        return b;
    }
    TFilterEntryBuilder previewAtShow() const
    {
        TFilterEntryBuilder b = *this;
        b.e.look.previewAtShow = true;
        return b;
    }
    // Every change previews at once, with no timer.
    TFilterEntryBuilder previewOnChange() const
    {
        TFilterEntryBuilder b = *this;
        b.e.look.previewOnChange = true;
        return b;
    }
    // The benchmark log line's label.
    TFilterEntryBuilder log(const char* label) const
    {
        TFilterEntryBuilder b = *this;
        b.e.look.benchLabel = label;
        return b;
    }
    // Where the apply asks the canvas to repaint, around the log line.
    TFilterEntryBuilder repaint(TFilterRepaint when) const
    {
        TFilterEntryBuilder b = *this;
        b.e.look.repaint = when;
        return b;
    }
    // OK applies nothing while every value is 0.
    TFilterEntryBuilder skipWhenNeutral() const
    {
        TFilterEntryBuilder b = *this;
        b.e.look.skipWhenNeutral = true;
        return b;
    }
    // A flag in the look only: the apply of such an entry still takes a progress callback and
    // passes it on, as Mosaic's does.
    TFilterEntryBuilder noProgress() const
    {
        TFilterEntryBuilder b = *this;
        b.e.look.noProgress = true;
        return b;
    }
    // What the value labels read until the dialog is first shown.
    TFilterEntryBuilder labelsBeforeShow(const char* text) const
    {
        TFilterEntryBuilder b = *this;
        b.e.look.labelsBeforeShow = text;
        return b;
    }
    // The wide slider dialogs' own size policy.
    TFilterEntryBuilder minimumWidthPolicy() const
    {
        TFilterEntryBuilder b = *this;
        b.e.look.minimumWidthPolicy = true;
        return b;
    }

    // Lets the chains in buildEntries stand directly as elements of the returned vector.
    operator TFilterEntry() const { return e; }
};

// Each entry starts here, so none is without an id; findFilterEntry reads every id it passes and
// could not take a null one.
TFilterEntryBuilder filterEntry(const char* id)
{
    TFilterEntryBuilder b;
    b.e.id = id;
    return b;
}

constexpr int kDefaultKeyCtrl = 1;

using D = TFilterDialogKind;
using R = TFilterRepaint;

// The rows keep this order in the array that filterEntries hands out. A separator belongs to the
// row that follows it, so moving or hiding a row with separatorBefore affects the grouping. The
// lambdas capture nothing; what they need comes in through the core and the values.
std::vector<TFilterEntry> buildEntries()
{
    // The apply at once of the pattern fills, which redraw the whole layer.
    constexpr TUpdateFlags kRedrawn =
        update_flag::LAYER_R | update_flag::NAVI_R | update_flag::CHILD_R;
    return {
        filterEntry("action_FilterLevel")
            .text(10, "&Levels...")
            .key("FilterLevel")
            .defaultKey("L", kDefaultKeyCtrl)
            .allowed(colourOrGrey)
            .dialog(D::own)
            .preview([](TFilterCore& c, const V& v) { previewLevelFilter(c, levelsOf(v)); })
            .apply([](TFilterCore& c, const V& v, TProgressFunc p) {
                return applyLevelFilter(c, levelsOf(v), p);
            }),
        filterEntry("action_FilterBright")
            .text(77, "&Brightness/Contrast...")
            .key("FilterBrightness")
            .allowed(colourOrGreyPixels)
            .parameters(kBrightParams)
            .title(1700)
            .previewBox(1703)
            .width(500)
            .minimumWidthPolicy()
            .log("Bright: ")
            .repaint(R::beforeLog)
            .preview([](TFilterCore& c, const V& v) {
                // The slider values are whole numbers, so the casts lose nothing. Preview and
                // apply must unpack the values the same way, here and in the other entries, or the
                // result would differ from what was previewed.
                previewBrightnessContrastFilter(c, int(v[0]), int(v[1]));
            })
            .apply([](TFilterCore& c, const V& v, TProgressFunc p) {
                return applyBrightnessContrastFilter(c, int(v[0]), int(v[1]), p);
            }),
        filterEntry("action_FilterHue")
            .text(11, "&Hue...")
            .key("FilterHue")
            .defaultKey("U", kDefaultKeyCtrl)
            .allowed(colourPixels)
            .parameters(kHueParams)
            .title(103)
            .width(500)
            .minimumWidthPolicy()
            .log("Hue: ")
            .repaint(R::afterLog)
            .preview([](TFilterCore& c, const V& v) {
                // A slider at -30 reaches the filter as 330 degrees.
                previewHls2Filter(c, hueDegrees(int(v[0])), int(v[1]), int(v[2]));
            })
            .apply([](TFilterCore& c, const V& v, TProgressFunc p) {
                return applyHls2Filter(c, hueDegrees(int(v[0])), int(v[1]), int(v[2]), p);
            }),
        filterEntry("action_FilterToneCurve")
            .text(44, "&Tone Curve...")
            .key("FilterToneCurve")
            .allowed(colourOrGreyPixels)
            .dialog(D::own)
            .preview([](TFilterCore& c, const V& v) { previewToneCurveFilter(c, curvesOf(v)); })
            .apply([](TFilterCore& c, const V& v, TProgressFunc p) {
                return applyToneCurveFilter(c, curvesOf(v), p);
            }),
        filterEntry("action_FilterPoster")
            .text(78, "&Posterization...")
            .key("FilterPoster")
            .allowed(colourOrGrey)
            .parameters(kPosterParams)
            .title(1800)
            .previewAtShow()
            .previewOnChange()
            .log("Poster: ")
            .preview([](TFilterCore& c, const V& v) { previewPosterizeFilter(c, int(v[0])); })
            .apply([](TFilterCore& c, const V& v, TProgressFunc p) {
                return applyPosterizeFilter(c, int(v[0]), p);
            }),
        filterEntry("action_FilterColorBalance")
            .text(45, "&Color Balance...")
            .key("FilterColorBalance")
            .hidden()
            .allowed(colourPixels)
            .dialog(D::own)
            .preview([](TFilterCore& c, const V& v) { previewBalanceFilter(c, balanceOf(v)); })
            .apply([](TFilterCore& c, const V& v, TProgressFunc p) {
                return applyBalanceFilter(c, balanceOf(v), p);
            }),
        filterEntry("action_FilterGradMap")
            .text(61, "&Gradation Map...")
            .key("FilterGradMap")
            .allowed(gradationMap)
            .dialog(D::own)
            .preview([](TFilterCore& c, const V& v) {
                // Unlike the gradient, the two colours have no fallback here: without a dialog the
                // filter gets whatever v.own holds for them.
                previewGradMapFilter(c, gradientOf(v), v.own.fore, v.own.back);
            })
            .apply([](TFilterCore& c, const V& v, TProgressFunc p) {
                return applyGradMapFilter(c, gradientOf(v), v.own.fore, v.own.back, p);
            }),
        filterEntry("action_FilterNegaPosi")
            .text(73, "Negative-Positive Inversion")
            .key("FilterNegaPosi")
            .separatorBefore()
            .allowed(anyDepth)
            .dialog(D::atOnce)
            .apply([](TFilterCore& c, const V&, TProgressFunc) {
                // A filter applied at once has no dialog to show progress in; the callback is
                // ignored and null goes on. Such entries have no preview either.
                return applyNegaPosiFilter(c, nullptr);
            }),
        filterEntry("action_FilterMonoY")
            .text(74, "Monochrome (Brightness)")
            .key("FilterMonoY")
            .allowed(colourPixels)
            .dialog(D::atOnce)
            .apply([](TFilterCore& c, const V&, TProgressFunc) {
                // The number picks the grey formula: 0 for this entry's brightness, 1 for the RGB
                // average in the next.
                return applyMonoFilter(c, 0, nullptr);
            }),
        filterEntry("action_FilterMonoRGB")
            .text(75, "Monochrome (RGB Average)")
            .key("FilterMonoRGB")
            .allowed(colourPixels)
            .dialog(D::atOnce)
            .apply([](TFilterCore& c, const V&, TProgressFunc) {
                return applyMonoFilter(c, 1, nullptr);
            }),
        filterEntry("action_FilterChannelOp")
            .text(46, "&Channel Operation...")
            .key("FilterChannelOp")
            .separatorBefore()
            .allowed(channelOp)
            .dialog(D::own)
            .parameters(kChannelOpParams)
            .preview([](TFilterCore& c, const V& v) {
                // One formula number per channel, in the order of kChannelOpParams. The starting
                // values 0, 1, 2, 3 leave the picture as it is.
                previewChannelOpFilter(c, int(v[0]), int(v[1]), int(v[2]), int(v[3]));
            })
            .apply([](TFilterCore& c, const V& v, TProgressFunc p) {
                return applyChannelOpFilter(c, int(v[0]), int(v[1]), int(v[2]), int(v[3]), p);
            }),
        filterEntry("action_FilterChromaticAberration")
            .text(49, "Chromatic Aberration...")
            .key("FilterChromaticAberration")
            .allowed(colourPixels)
            .parameters(kChromaticParams)
            .title(400)
            .width(250)
            .previewAtShow()
            .labelsBeforeShow("100")
            .skipWhenNeutral()
            .noProgress()
            .log("ChromaticAbe: ")
            .preview([](TFilterCore& c, const V& v) {
                // The X slider's value, then the Y slider's. Because of skipWhenNeutral, OK with
                // both at 0 applies nothing.
                previewChromaticAberrationFilter(c, int(v[0]), int(v[1]));
            })
            .apply([](TFilterCore& c, const V& v, TProgressFunc p) {
                return applyChromaticAberrationFilter(c, int(v[0]), int(v[1]), p);
            }),
        filterEntry("action_FilterUnsharpMask")
            .text(58, "&Unsharp Mask...")
            .separatorBefore()
            .allowed(colourOrGreyPixels)
            .parameters(kUnsharpParams)
            .title(500)
            .previewBox(503)
            .quietBeforePreview(500)
            .width(350)
            .previewAtShow()
            .log("UnsharpMask: ")
            .repaint(R::afterLog)
            .preview([](TFilterCore& c, const V& v) {
                // The radius stays a double, as a cast to int would turn the smallest one, 0.5,
                // into 0; the percentage is whole already.
                previewUnsharpMaskFilter(c, v[0], int(v[1]));
            })
            .apply([](TFilterCore& c, const V& v, TProgressFunc p) {
                return applyUnsharpMaskFilter(c, v[0], int(v[1]), p);
            }),
        filterEntry("action_FilterGauss")
            .text(12, "&Gaussian Blur...")
            .key("FilterGauss")
            .separatorBefore()
            .allowed(colourOrGrey)
            .parameters(kGaussParams)
            .title(600)
            .previewBox(602)
            .quietBeforePreview(500)
            .width(350)
            .minimumWidthPolicy()
            .previewAtShow()
            .log("Gaussian Blur: ")
            .repaint(R::afterLog)
            .preview([](TFilterCore& c, const V& v) { previewGaussFilter(c, v[0]); })
            .apply([](TFilterCore& c, const V& v, TProgressFunc p) {
                // The mapped radii begin at 0.5, so the slider cannot produce the non-positive
                // radius that applyGaussFilter refuses.
                return applyGaussFilter(c, v[0], p);
            }),
        filterEntry("action_FilterMotionBlur")
            .text(52, "&Motion Blur...")
            .allowed(motionBlur)
            .dialog(D::own)
            .parameters(kMotionBlurParams)
            .preview([](TFilterCore& c, const V& v) { previewMotionBlurFilter(c, v[0], v[1]); })
            .apply([](TFilterCore& c, const V& v, TProgressFunc p) {
                // Both numbers are handed on uncast: the distance of 3 to 300 pixels and the
                // second value of 0 to 359.
                return applyMotionBlurFilter(c, v[0], v[1], p);
            }),
        filterEntry("action_FilterRadialBlur")
            .text("&Radial Blur...")
            .hidden()
            .allowed(motionBlur)
            .dialog(D::none),
        // The lens blur has no preview of its own here: its dialog steps one.
        filterEntry("action_FilterLensBlur")
            .text(59, "&Lens Blur...")
            .allowed(lensBlur)
            .dialog(D::own)
            .parameters(kLensBlurParams)
            .apply([](TFilterCore& c, const V& v, TProgressFunc p) {
                // Hundredths back to the exponent: 250 becomes 2.5, and the range of 200 to 400
                // becomes 2.0 to 4.0.
                return applyLensBlurFilter(c, int(v[0]), v[1] / 100.0, p);
            }),
        filterEntry("action_FilterMedian")
            .text("Median...")
            .hidden()
            .allowed(never)
            .dialog(D::none),
        filterEntry("action_FilterMosaic")
            .text(13, "Mo&saic...")
            .key("FilterMosaic")
            .separatorBefore()
            .allowed(colourOrGrey)
            .parameters(kMosaicParams)
            .title(900)
            .previewAtShow()
            .previewOnChange()
            .noProgress()
            .log("Mosai: ")
            .preview([](TFilterCore& c, const V& v) { previewMosaicFilter(c, int(v[0])); })
            .apply([](TFilterCore& c, const V& v, TProgressFunc p) {
                return applyMosaicFilter(c, int(v[0]), p);
            }),
        filterEntry("action_FilterExtract")
            .text(22, "E&xtracting Lines...")
            .key("FilterExtract")
            .allowed(colourPixels)
            .dialog(D::own)
            .preview([](TFilterCore& c, const V& v) { previewLineExtractFilter(c, levelsOf(v)); })
            .apply([](TFilterCore& c, const V& v, TProgressFunc p) {
                // Reads the same own.levels pointer as the Levels entry, so the caller's dialog
                // must have filled it with this filter's settings.
                return applyLineExtractFilter(c, levelsOf(v), p);
            }),
        filterEntry("action_FilterSwirl")
            .text("Swirl...")
            .separatorBefore()
            .hidden()
            .allowed(never)
            .dialog(D::none),
        filterEntry("action_FilterWave")
            .text("Wave...")
            .hidden()
            .allowed(never)
            .dialog(D::none),
        filterEntry("action_FilterCloud")
            .text(33, "Cloud")
            .key("FilterCloud")
            .separatorBefore()
            .allowed(pattern)
            .dialog(D::atOnce)
            .appliedFlags(kRedrawn)
            .apply([](TFilterCore& c, const V&, TProgressFunc) {
                // Seeded from the clock: each run draws a new pattern.
                return applyCloudSandFilter(c, 0, unsigned(elapsedMs()), nullptr);
            }),
        filterEntry("action_FilterSand")
            .text(34, "Sand")
            .key("FilterSand")
            .allowed(pattern)
            .dialog(D::atOnce)
            .appliedFlags(kRedrawn)
            .apply([](TFilterCore& c, const V&, TProgressFunc) {
                // Differs from Cloud only in the second argument, 1 in place of 0, and takes its
                // seed from the clock in the same way.
                return applyCloudSandFilter(c, 1, unsigned(elapsedMs()), nullptr);
            }),
        filterEntry("action_FilterWagara")
            .text(60, "Japanese Pattern...")
            .allowed(wagara)
            .dialog(D::own)
            // The first number is the pattern's angle.
            .preview([](TFilterCore& c, const V& v) { previewWagaraPattern(c, wagaraOf(v), v[0]); })
            .apply([](TFilterCore& c, const V& v, TProgressFunc) {
                // The entry lists no parameters, so startValues does not set v[0]; an angle other
                // than the initial value has to come from the dialog. The progress callback is not
                // used.
                return applyWagaraPattern(c, wagaraOf(v), v[0]);
            }),
        filterEntry("action_FilterNoise")
            .text(76, "Noise...")
            .allowed(anyDepth)
            .parameters(kNoiseParams)
            .title(1600)
            .quietBeforePreview(500)
            .width(350)
            .previewAtShow()
            .noProgress()
            .log("Noise: ")
            .repaint(R::beforeLog)
            .preview([](TFilterCore& c, const V& v) {
                // Maps the slider's 1 to 255 onto roughly 0.004 to 1.0. Dividing by 255.0 keeps
                // the fraction.
                previewNoiseFilter(c, v[0] / 255.0, int(v[1]));
            })
            .apply([](TFilterCore& c, const V& v, TProgressFunc p) {
                return applyNoiseFilter(c, v[0] / 255.0, int(v[1]), p);
            }),
        filterEntry("action_FilterLineConcent")
            .text(55, "Line (Concentrated)...")
            .separatorBefore()
            .allowed(lines)
            .dialog(D::own)
            .preview([](TFilterCore& c, const V& v) {
                // The kind named here counts only while no settings are given, as linesOf
                // explains; the three line entries otherwise share one pair of commands.
                previewComicLines(c, linesOf(v, kComicLinesConcentrated));
            })
            .apply([](TFilterCore& c, const V& v, TProgressFunc p) {
                return applyComicLines(c, linesOf(v, kComicLinesConcentrated), p);
            }),
        filterEntry("action_FilterLineRyusen")
            .text(56, "Line (Parallel)...")
            .allowed(lines)
            .dialog(D::own)
            .preview([](TFilterCore& c, const V& v) {
                previewComicLines(c, linesOf(v, kComicLinesParallel));
            })
            .apply([](TFilterCore& c, const V& v, TProgressFunc p) {
                return applyComicLines(c, linesOf(v, kComicLinesParallel), p);
            }),
        filterEntry("action_FilterLineUrchin")
            .text(57, "Line (Sea Urchin Flash)...")
            .allowed(lines)
            .dialog(D::own)
            .preview([](TFilterCore& c, const V& v) {
                previewComicLines(c, linesOf(v, kComicLinesUrchin));
            })
            .apply([](TFilterCore& c, const V& v, TProgressFunc p) {
                return applyComicLines(c, linesOf(v, kComicLinesUrchin), p);
            }),
    };
}

// The one shared table, made on the first call, which C++ runs once even if threads meet here.
// Nothing changes the vector afterwards, so addresses of its entries hold for the rest of the
// program.
const std::vector<TFilterEntry>& entries()
{
    static const std::vector<TFilterEntry> all = buildEntries();
    return all;
}

} // namespace filter_entry_table

// The first of filterEntryCount() entries lying side by side. The caller owns nothing and must not
// free it.
const TFilterEntry* filterEntries() { return filter_entry_table::entries().data(); }

std::size_t filterEntryCount() { return filter_entry_table::entries().size(); }

// Finds an entry by its exact id, case included, and gives null for a null or unknown id. The
// result points into the shared table. The first match wins, so a second entry with the same id
// could not be reached from here.
const TFilterEntry* findFilterEntry(const char* id)
{
    // Must come before the comparison, which would build a string_view from the pointer; doing
    // that with null is undefined.
    if (!id)
        return nullptr;
    for (const TFilterEntry& e : filter_entry_table::entries())
        if (std::string_view(e.id) == id)
            return &e;
    return nullptr;
}

// Moves the hue slider's -180 to 180 onto 0 to 359: -1 becomes 359, while -180 and 180 both give
// 180, the same half turn. Only one full turn is added, so a value below -360 would stay negative.
int hueDegrees(int sliderValue) { return sliderValue < 0 ? sliderValue + 360 : sliderValue; }

} // namespace vemo
