// Every entry of the Filter menu against what its filter must be: how the
// row opens it, and for a dialog laid out from the entry its title, its
// preview box, when the preview runs, its width and size policy, what the
// apply logs and repaints, and each parameter's caption, range, first
// position and value, what is kept for the next opening, its value label
// and stretch. The rows are written out from the dialogs' descriptions, so
// a changed number shows here even for a filter no scenario opens, and an
// entry added or dropped on either side shows too.
#include "commands/filter_entries.h"

#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;
using D = TFilterDialogKind;
using K = TFilterKeep;
using N = TFilterNumber;
using P = TFilterParamKind;
using R = TFilterRepaint;

// ---- The rows

struct TParamRow {
    P kind = P::slider;
    int textId = 0;           // caption in the filter texts, or 0
    const char* caption = ""; // a caption the same in every language
    int low = 0, high = 0;
    bool anyRange = false; // the value has no whole-number range
    int first = 0;         // the position at the first opening
    double firstValue = 0; // what that position hands the filter
    K keep = K::never;
    N label = N::none;
    std::array<int, 3> stretch{}; // caption, control, value
    std::vector<int> items;       // a combo's item texts

    TParamRow kept(K when) const
    {
        return with([&](TParamRow& r) { r.keep = when; });
    }
    TParamRow shows(N number) const
    {
        return with([&](TParamRow& r) { r.label = number; });
    }
    TParamRow stretched(int caption, int control, int value) const
    {
        return with([&](TParamRow& r) { r.stretch = {caption, control, value}; });
    }
    // A slider whose positions map to values: the first position hands this.
    TParamRow handing(double value) const
    {
        return with([&](TParamRow& r) { r.firstValue = value; });
    }
    TParamRow withItems(std::vector<int> texts) const
    {
        return with([&](TParamRow& r) { r.items = texts; });
    }
    TParamRow anyValue() const
    {
        return with([&](TParamRow& r) { r.anyRange = true; });
    }

    template <typename F>
    TParamRow with(F f) const
    {
        TParamRow r = *this;
        f(r);
        return r;
    }
};

TParamRow control(P kind, int textId, int low, int high, int first)
{
    TParamRow r;
    r.kind = kind;
    r.textId = textId;
    r.low = low;
    r.high = high;
    r.first = first;
    r.firstValue = first;
    return r;
}
TParamRow slider(int textId, int low, int high, int first)
{
    return control(P::slider, textId, low, high, first);
}
TParamRow spin(int textId, int low, int high, int first)
{
    return control(P::spin, textId, low, high, first);
}
TParamRow combo(int textId, std::vector<int> items)
{
    return control(P::combo, textId, 0, int(items.size()) - 1, 0).withItems(items);
}
TParamRow captioned(const char* caption, int low, int high, int first)
{
    TParamRow r = slider(0, low, high, first);
    r.caption = caption;
    return r;
}
// What an own dialog hands its entry's apply, and where it starts.
TParamRow argument(int low, int high, int first) { return spin(0, low, high, first); }

struct TLookRow {
    int title = 0;
    int previewBox = 0;
    int periodMs = 100, quietMs = 50; // the frame's timer unless a dialog says otherwise
    bool onEveryChange = false;       // no timer: every change previews at once
    bool atShow = false;
    int width = 0; // 0: the layout's own width
    bool minimumWidth = false;
    const char* log = "";
    R repaint = R::none;
    bool skipWhenNeutral = false;
    bool noProgress = false;
    const char* labelsBeforeShow = nullptr;

    TLookRow box(int textId) const
    {
        return with([&](TLookRow& l) { l.previewBox = textId; });
    }
    TLookRow quiet(int ms) const
    {
        return with([&](TLookRow& l) { l.quietMs = ms; });
    }
    TLookRow everyChange() const
    {
        return with([&](TLookRow& l) { l.onEveryChange = true; });
    }
    TLookRow previewAtShow() const
    {
        return with([&](TLookRow& l) { l.atShow = true; });
    }
    TLookRow wide(int hint) const
    {
        return with([&](TLookRow& l) { l.width = hint; });
    }
    TLookRow minimumWidthPolicy() const
    {
        return with([&](TLookRow& l) { l.minimumWidth = true; });
    }
    TLookRow logs(const char* label, R when) const
    {
        return with([&](TLookRow& l) {
            l.log = label;
            l.repaint = when;
        });
    }
    TLookRow nothingWhenNeutral() const
    {
        return with([&](TLookRow& l) { l.skipWhenNeutral = true; });
    }
    TLookRow withoutProgress() const
    {
        return with([&](TLookRow& l) { l.noProgress = true; });
    }
    TLookRow labelsUntilShown(const char* text) const
    {
        return with([&](TLookRow& l) { l.labelsBeforeShow = text; });
    }

    template <typename F>
    TLookRow with(F f) const
    {
        TLookRow l = *this;
        f(l);
        return l;
    }
};

TLookRow titled(int textId)
{
    TLookRow l;
    l.title = textId;
    return l;
}

struct TEntryRow {
    const char* id;
    D dialog;
    TLookRow look;
    std::vector<TParamRow> params;
};

TEntryRow laidOut(const char* id, TLookRow look, std::vector<TParamRow> params)
{
    return {id, D::parameters, look, std::move(params)};
}
TEntryRow own(const char* id, std::vector<TParamRow> arguments = {})
{
    return {id, D::own, {}, std::move(arguments)};
}
TEntryRow atOnce(const char* id) { return {id, D::atOnce, {}, {}}; }
TEntryRow nothing(const char* id) { return {id, D::none, {}, {}}; }

// The radius sliders' last position.
constexpr int kRadiusSlider = 200;

// In menu order.
const std::vector<TEntryRow>& expectedEntries()
{
    static const std::vector<TEntryRow> rows = {
        // Levels: its own dialog of knobs, handing a record of levels.
        own("action_FilterLevel"),
        // Brightness/contrast: two sliders -100..100 from 0 at every
        // opening, signed labels; a "Preview" box; 50 ms rest before a
        // preview; repaint before the log line.
        laidOut(
            "action_FilterBright",
            titled(1700).box(1703).wide(500).minimumWidthPolicy().logs("Bright: ", R::beforeLog),
            {slider(1701, -100, 100, 0).shows(N::signedValue).stretched(2, 6, 1),
             slider(1702, -100, 100, 0).shows(N::signedValue).stretched(2, 6, 1)}),
        // Hue, saturation, brightness: the title is text 3 of its block;
        // hue -180..180 from 0, saturation and brightness 0..200 from the
        // neutral 100, read as offsets from 100; nothing kept; log before
        // the repaint.
        laidOut("action_FilterHue",
                titled(103).wide(500).minimumWidthPolicy().logs("Hue: ", R::afterLog),
                {slider(100, -180, 180, 0).shows(N::signedValue).stretched(2, 8, 1),
                 slider(101, 0, 200, 100).shows(N::signedFrom100).stretched(2, 8, 1),
                 slider(102, 0, 200, 100).shows(N::signedFrom100).stretched(2, 8, 1)}),
        // Tone curve: its own curve editor, handing four tables.
        own("action_FilterToneCurve"),
        // Posterization: steps 2..128, first 4, kept on every change; no
        // timer, every change and the show preview; no repaint of its own.
        laidOut("action_FilterPoster",
                titled(1800).everyChange().previewAtShow().logs("Poster: ", R::none),
                {spin(1801, 2, 128, 4).kept(K::onChange)}),
        // Colour balance (hidden): its own three-axis dialog.
        own("action_FilterColorBalance"),
        // Gradation map: the gradient editor in its map mode.
        own("action_FilterGradMap"),
        // Negative-positive and the two monochromes: at once, no dialog.
        atOnce("action_FilterNegaPosi"),
        atOnce("action_FilterMonoY"),
        atOnce("action_FilterMonoRGB"),
        // Channel operation: its own four lists of the twelve formulas,
        // starting as the identity A, R, G, B.
        own("action_FilterChannelOp",
            {argument(0, 11, 0), argument(0, 11, 1), argument(0, 11, 2), argument(0, 11, 3)}),
        // Chromatic aberration: X and Y -64..64, first 5 and 0, kept on
        // every change; preview at show; the labels read "100" until
        // shown; both 0 applies nothing; no progress, no repaint.
        laidOut("action_FilterChromaticAberration",
                titled(400)
                    .wide(250)
                    .previewAtShow()
                    .labelsUntilShown("100")
                    .nothingWhenNeutral()
                    .withoutProgress()
                    .logs("ChromaticAbe: ", R::none),
                {captioned("X", -64, 64, 5).kept(K::onChange).shows(N::plain).stretched(1, 5, 1),
                 captioned("Y", -64, 64, 0).kept(K::onChange).shows(N::plain).stretched(1, 5, 1)}),
        // Unsharp mask: radius slider 0..200 over 0.5..300 px, first at
        // radius 1.0 = position 4, which hands 0.975; amount 1..300 % from
        // 100; both kept; a "Preview" box; 500 ms rest; repaint after the
        // log line.
        laidOut("action_FilterUnsharpMask",
                titled(500).box(503).quiet(500).previewAtShow().wide(350).logs("UnsharpMask: ",
                                                                               R::afterLog),
                {slider(501, 0, kRadiusSlider, 4)
                     .handing(0.975)
                     .kept(K::onChange)
                     .shows(N::radius)
                     .stretched(1, 5, 1),
                 slider(502, 1, 300, 100).kept(K::onChange).shows(N::percent).stretched(1, 5, 1)}),
        // Gaussian blur: radius slider 0..200 over 0.5..500 px, first at
        // radius 4.0 = position 29, which hands 3.94375; kept; a "Preview"
        // box; 500 ms rest; repaint after the log line.
        laidOut("action_FilterGauss",
                titled(600).box(602).quiet(500).previewAtShow().wide(350).minimumWidthPolicy().logs(
                    "Gaussian Blur: ", R::afterLog),
                {slider(601, 0, kRadiusSlider, 29)
                     .handing(3.94375)
                     .kept(K::onChange)
                     .shows(N::radius)
                     .stretched(1, 5, 1)}),
        // Motion blur: its own dialog hands a distance of 3..300 px, first
        // 10, and the picker's angle in radians, first 0 (pointing right).
        own("action_FilterMotionBlur", {argument(3, 300, 10), argument(0, 0, 0).anyValue()}),
        // Radial blur (hidden): nothing behind the row.
        nothing("action_FilterRadialBlur"),
        // Lens blur: its own dialog hands the radius rounded, 1..300 px,
        // first 4 (position 26 is 3.925), and the brightness in hundredths,
        // 200..400 from 200.
        own("action_FilterLensBlur", {argument(1, 300, 4), argument(200, 400, 200)}),
        // Median (hidden): nothing behind the row.
        nothing("action_FilterMedian"),
        // Mosaic: cell size 2..256, first 16, kept when the dialog hides;
        // no timer, every change and the show preview; the apply passes no
        // progress and does not repaint.
        laidOut(
            "action_FilterMosaic",
            titled(900).everyChange().previewAtShow().withoutProgress().logs("Mosai: ", R::none),
            {spin(901, 2, 256, 16).kept(K::onHide).stretched(1, 3, 0)}),
        // Extracting lines: the levels dialog in its line mode.
        own("action_FilterExtract"),
        // Swirl and wave (hidden, never enabled): no dialog opens.
        nothing("action_FilterSwirl"),
        nothing("action_FilterWave"),
        // Cloud and sand: at once, no dialog.
        atOnce("action_FilterCloud"),
        atOnce("action_FilterSand"),
        // Japanese pattern: its own pattern dialog, handing its settings.
        own("action_FilterWagara"),
        // Noise: strength 1..255, first 50, kept on every change; the type
        // "Color" or "Monochrome", first "Color" at every opening; 500 ms
        // rest; repaint before the log line; no progress.
        laidOut("action_FilterNoise",
                titled(1600).quiet(500).previewAtShow().wide(350).withoutProgress().logs(
                    "Noise: ", R::beforeLog),
                {slider(1601, 1, 255, 50).kept(K::onChange).shows(N::plain).stretched(1, 1, 1),
                 combo(1602, {1603, 1604}).stretched(1, 2, 0)}),
        // The three comic line effects: their own dialogs.
        own("action_FilterLineConcent"),
        own("action_FilterLineRyusen"),
        own("action_FilterLineUrchin"),
    };
    return rows;
}

// ---- The checks

// Where a dialog's control stands at the first opening: a mapped slider
// where its map's first value is.
int firstPosition(const TFilterParam& p)
{
    return p.map.count ? filterParamPosition(p, p.map.start) : p.start;
}

void expectParam(const TFilterEntry& entry, int i, const TParamRow& want)
{
    SCOPED_TRACE("parameter " + std::to_string(i));
    const TFilterParam& p = entry.param(i);
    EXPECT_EQ(p.kind, want.kind);
    EXPECT_EQ(p.textId, want.textId);
    EXPECT_EQ(std::string(p.caption ? p.caption : ""), want.caption);
    if (!want.anyRange) {
        EXPECT_EQ(p.low, want.low);
        EXPECT_EQ(p.high, want.high);
    }
    std::vector<int> items;
    for (int item : p.items)
        if (item)
            items.push_back(item);
    EXPECT_EQ(items, want.items);
    if (entry.dialog == D::parameters) {
        EXPECT_EQ(firstPosition(p), want.first);
        EXPECT_NEAR(filterParamValue(p, firstPosition(p)), want.firstValue, 1e-9);
        EXPECT_EQ(p.keep, want.keep);
        EXPECT_EQ(p.number, want.label);
        EXPECT_EQ(p.stretch, want.stretch);
    } else {
        // An own dialog's entry alone runs with its first values.
        EXPECT_EQ(entry.startValues()[std::size_t(i)], want.firstValue);
    }
}

void expectLook(const TFilterDialogLook& look, const TLookRow& want)
{
    EXPECT_EQ(look.titleText, want.title);
    EXPECT_EQ(look.previewBoxText, want.previewBox);
    EXPECT_EQ(look.previewOnChange, want.onEveryChange);
    if (!want.onEveryChange) {
        EXPECT_EQ(look.periodMs, want.periodMs);
        EXPECT_EQ(look.quietMs, want.quietMs);
    }
    EXPECT_EQ(look.previewAtShow, want.atShow);
    EXPECT_EQ(look.width, want.width);
    EXPECT_EQ(look.minimumWidthPolicy, want.minimumWidth);
    EXPECT_EQ(std::string(look.benchLabel ? look.benchLabel : ""), want.log);
    EXPECT_EQ(look.repaint, want.repaint);
    EXPECT_EQ(look.skipWhenNeutral, want.skipWhenNeutral);
    EXPECT_EQ(look.noProgress, want.noProgress);
    EXPECT_EQ(std::string(look.labelsBeforeShow ? look.labelsBeforeShow : "<its values>"),
              want.labelsBeforeShow ? want.labelsBeforeShow : "<its values>");
}

TEST(FilterEntryTable, EveryEntryOpensItsFilterWithTheNumbersItsDialogGives)
{
    std::vector<std::string> have, want;
    for (std::size_t i = 0; i < filterEntryCount(); ++i)
        have.push_back(filterEntries()[i].id);
    for (const TEntryRow& row : expectedEntries())
        want.push_back(row.id);
    EXPECT_EQ(have, want) << "the program's entries, in menu order, are these and no others";

    for (const TEntryRow& row : expectedEntries()) {
        SCOPED_TRACE(row.id);
        const TFilterEntry* entry = findFilterEntry(row.id);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->dialog, row.dialog);
        // What opens a dialog or runs at once has an apply to run; a row with
        // nothing behind it has none.
        EXPECT_EQ(entry->apply != nullptr, row.dialog != D::none);
        if (row.dialog == D::parameters) {
            EXPECT_NE(entry->preview, nullptr) << "the laid-out dialog previews through its entry";
            expectLook(entry->look, row.look);
        }
        ASSERT_EQ(entry->paramCount, int(row.params.size()));
        for (int i = 0; i < entry->paramCount; ++i)
            expectParam(*entry, i, row.params[std::size_t(i)]);
    }
}

// The radius sliders spread their 200 positions over the radii as the
// dialogs give them: most of the travel for the small radii.
TEST(FilterEntryTable, TheRadiusMapsGiveTheRadiiOfTheirPositions)
{
    const struct {
        const char* id;
        int position;
        double radius;
    } cases[] = {
        // Gaussian blur: 0.5 to 500 px, bending at 0.4, 0.6 and 0.85.
        {"action_FilterGauss", 0, 0.5},
        {"action_FilterGauss", 40, 5.25},
        {"action_FilterGauss", 79, 9.88125},
        {"action_FilterGauss", 80, 10},
        {"action_FilterGauss", 81, 11},
        {"action_FilterGauss", 120, 50},
        {"action_FilterGauss", 170, 150},
        {"action_FilterGauss", 200, 500},
        // Unsharp mask: 0.5 to 300 px at the same bends.
        {"action_FilterUnsharpMask", 0, 0.5},
        {"action_FilterUnsharpMask", 80, 10},
        {"action_FilterUnsharpMask", 100, 30},
        {"action_FilterUnsharpMask", 120, 50},
        {"action_FilterUnsharpMask", 170, 100},
        {"action_FilterUnsharpMask", 200, 300},
    };
    for (const auto& c : cases) {
        const TFilterEntry* entry = findFilterEntry(c.id);
        ASSERT_NE(entry, nullptr) << c.id;
        EXPECT_NEAR(filterParamValue(entry->param(0), c.position), c.radius, 1e-9)
            << c.id << " " << c.position;
    }
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
