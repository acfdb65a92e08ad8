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
#include <iterator>
#include <string_view>
#include <vector>

namespace vemo {

TFilterTargets filterTargetsOf(const CMangaDoc& document)
{
    TFilterTargets t;
    const int d = document.maxSelectedDepth();
    t.depth = d >= 32 ? 32 : (d >= 8 ? 8 : (d >= 1 ? 1 : 0));
    for (int i : filterTargetLayers(document)) {
        ++t.targets;
        const CMangaLayer* layer = document.layerAt(i);
        t.rasterTargets += layer && layer->isRaster() ? 1 : 0;
    }
    const CMangaLayer* current = document.layerCount() ? document.currentLayer() : nullptr;
    t.pixelsEdited = current && current->isEditingLayer();
    t.selection = hasSelection(document);
    if (t.pixelsEdited && !current->isHiddenOrLocked())
        t.currentKind = current->type();
    return t;
}

double filterParamValue(const TFilterParam& param, int position)
{
    if (!param.map.count)
        return position;
    CPiecewiseMap map;
    for (int i = 0; i < param.map.count; ++i)
        map.addPoint(param.map.points[i][0], param.map.points[i][1]);
    return map.valueAt(position, param.high);
}

int filterParamPosition(const TFilterParam& param, double value)
{
    if (!param.map.count)
        return int(value);
    CPiecewiseMap map;
    for (int i = 0; i < param.map.count; ++i)
        map.addPoint(param.map.points[i][0], param.map.points[i][1]);
    return int(map.positionOf(value, param.high));
}

TFilterValues TFilterEntry::startValues() const
{
    TFilterValues v{};
    for (int i = 0; i < paramCount && i < int(kMaxFilterParams); ++i) {
        const TFilterParam& p = params[i];
        v[std::size_t(i)] = p.map.count ? p.map.start : p.start;
    }
    return v;
}

namespace filter_entry_table {

// ---- The enable rules

using T = TFilterTargets;

bool colourOrGrey(const T& t) { return t.depth == 8 || t.depth == 32; }
bool colourOrGreyPixels(const T& t) { return colourOrGrey(t) && t.pixelsEdited; }
bool colourPixels(const T& t) { return t.depth == 32 && t.pixelsEdited; }
bool anyDepth(const T& t) { return t.depth != 0; }
bool anyDepthPixels(const T& t) { return anyDepth(t) && t.pixelsEdited; }
bool one(const T& t) { return t.rasterTargets == 1; }
bool single(const T& t) { return t.targets <= 1; }
bool currentIs(const T& t, std::initializer_list<int> kinds)
{
    for (int k : kinds)
        if (t.currentKind == k)
            return true;
    return false;
}

bool never(const T&) { return false; }
bool channelOp(const T& t) { return colourPixels(t) && !t.selection; }
// The commands that write the current layer alone need that layer itself
// to take them, not only another selected one.
bool gradationMap(const T& t)
{
    return colourPixels(t) && single(t) && currentIs(t, {kLayerType32Bit, kLayerType64Bit});
}
bool pattern(const T& t)
{
    return colourOrGreyPixels(t) && single(t) && currentIs(t, {kLayerType32Bit, kLayerType8Bit});
}
bool wagara(const T& t)
{
    return anyDepthPixels(t) && currentIs(t, {kLayerType32Bit, kLayerType8Bit, kLayerType1Bit});
}
// The blurs and the line effects draw on the current layer too, on the
// kinds they have a variant for.
bool motionBlur(const T& t)
{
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

constexpr TFilterParam slider(int textId, int low, int high, int start, K keep, N number,
                              std::array<int, 3> stretch)
{
    return TFilterParam{
        textId, nullptr, TFilterParamKind::slider, low, high, start, keep, {}, number, {}, stretch};
}

constexpr TFilterParam mapped(TFilterParam p, const double (*points)[2], int count, double start)
{
    p.map = TFilterValueMap{points, count, start};
    return p;
}

constexpr TFilterParam captioned(TFilterParam p, const char* caption)
{
    p.caption = caption;
    return p;
}

constexpr TFilterParam spin(int textId, int low, int high, int start, K keep,
                            std::array<int, 3> stretch)
{
    TFilterParam p = slider(textId, low, high, start, keep, N::none, stretch);
    p.kind = TFilterParamKind::spin;
    return p;
}

constexpr TFilterParam combo(int textId, std::array<int, 4> items, std::array<int, 3> stretch)
{
    TFilterParam p = slider(textId, 0, 0, 0, K::never, N::none, stretch);
    p.kind = TFilterParamKind::combo;
    p.items = items;
    for (int item : items)
        p.high += item ? 1 : 0;
    p.high -= 1;
    return p;
}

// Fractions of the slider's range to radii in pixels: small radii get most
// of the travel.
constexpr double kGaussRadii[][2] = {
    {0.0, 0.5}, {0.4, 10.0}, {0.6, 50.0}, {0.85, 150.0}, {1.0, 500.0}};
constexpr double kUnsharpRadii[][2] = {
    {0.0, 0.5}, {0.4, 10.0}, {0.6, 50.0}, {0.85, 100.0}, {1.0, 300.0}};

constexpr TFilterParam kGaussParams[] = {
    mapped(slider(601, 0, 200, 0, K::onChange, N::radius, {1, 5, 1}), kGaussRadii, 5, 4.0),
};
constexpr TFilterParam kUnsharpParams[] = {
    mapped(slider(501, 0, 200, 0, K::onChange, N::radius, {1, 5, 1}), kUnsharpRadii, 5, 1.0),
    slider(502, 1, 300, 100, K::onChange, N::percent, {1, 5, 1}),
};
constexpr TFilterParam kBrightParams[] = {
    slider(1701, -100, 100, 0, K::never, N::signedValue, {2, 6, 1}),
    slider(1702, -100, 100, 0, K::never, N::signedValue, {2, 6, 1}),
};
constexpr TFilterParam kHueParams[] = {
    slider(100, -180, 180, 0, K::never, N::signedValue, {2, 8, 1}),
    slider(101, 0, 200, 100, K::never, N::signedFrom100, {2, 8, 1}),
    slider(102, 0, 200, 100, K::never, N::signedFrom100, {2, 8, 1}),
};
constexpr TFilterParam kPosterParams[] = {
    spin(1801, 2, 128, 4, K::onChange, {0, 0, 0}),
};
constexpr TFilterParam kMosaicParams[] = {
    spin(901, 2, 256, 16, K::onHide, {1, 3, 0}),
};
// The axis names are letters, the same in every language.
constexpr TFilterParam kChromaticParams[] = {
    captioned(slider(0, -64, 64, 5, K::onChange, N::plain, {1, 5, 1}), "X"),
    captioned(slider(0, -64, 64, 0, K::onChange, N::plain, {1, 5, 1}), "Y"),
};
constexpr TFilterParam kNoiseParams[] = {
    slider(1601, 1, 255, 50, K::onChange, N::plain, {1, 1, 1}),
    combo(1602, {1603, 1604, 0, 0}, {1, 2, 0}),
};
// The arguments of the filters whose dialogs are their own.
constexpr TFilterParam kMotionBlurParams[] = {
    spin(0, 1, 500, 10, K::never, {}),
    spin(0, 0, 359, 0, K::never, {}),
};
constexpr TFilterParam kLensBlurParams[] = {
    spin(0, 1, 300, 4, K::never, {}),
    spin(0, 200, 400, 200, K::never, {}), // the exponent in hundredths
};
constexpr TFilterParam kChannelOpParams[] = {
    spin(0, 0, 8, 0, K::never, {}),
    spin(0, 0, 8, 1, K::never, {}),
    spin(0, 0, 8, 2, K::never, {}),
    spin(0, 0, 8, 3, K::never, {}),
};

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
    static const TLevelParams neutral{};
    return v.own.levels ? *v.own.levels : neutral;
}

const TToneCurveTables& curvesOf(const V& v)
{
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
    static const CGradient start = blackToWhite();
    return v.own.gradient ? *v.own.gradient : start;
}

TComicLineSettings linesOf(const V& v, int kind)
{
    if (v.own.lines)
        return *v.own.lines;
    TComicLineSettings s;
    s.kind = kind;
    return s;
}

// ---- The table

#define PARAMS(list) list, int(std::size(list))

TFilterEntry entry(const char* id, const char* english, int textId, const char* keyCommand,
                   bool (*allowed)(const T&), TFilterDialogKind dialog)
{
    return TFilterEntry{
        id,     english, textId, keyCommand, false,   false,   allowed,
        dialog, nullptr, 0,      {},         nullptr, nullptr, TFilterEntry{}.appliedFlags};
}

TFilterEntry withParams(TFilterEntry e, const TFilterParam* params, int count)
{
    e.params = params;
    e.paramCount = count;
    return e;
}

TFilterEntry withLook(TFilterEntry e, TFilterDialogLook look)
{
    e.look = look;
    return e;
}

TFilterEntry withRuns(TFilterEntry e, TFilterPreviewRun preview, TFilterApplyRun apply)
{
    e.preview = preview;
    e.apply = apply;
    return e;
}

// Never shown; with a separator above it.
TFilterEntry hidden(TFilterEntry e) { return e.hidden = true, e; }
TFilterEntry withDefaultKey(TFilterEntry e, const char* key, int modifiers)
{
    e.defaultKey = key;
    e.defaultModifiers = modifiers;
    return e;
}
constexpr int kDefaultKeyCtrl = 1;
TFilterEntry section(TFilterEntry e) { return e.separatorBefore = true, e; }

TFilterDialogLook look(int title, int previewBox, int periodMs, int quietMs, int width, bool atShow,
                       bool onChange, const char* bench, TFilterRepaint repaint)
{
    return TFilterDialogLook{title,  previewBox, periodMs, quietMs, width,
                             atShow, onChange,   bench,    repaint};
}

// A look whose dialog sets its own size policy.
TFilterDialogLook minimumWidth(TFilterDialogLook l)
{
    l.minimumWidthPolicy = true;
    return l;
}

using D = TFilterDialogKind;
using R = TFilterRepaint;

std::vector<TFilterEntry> buildEntries()
{
    std::vector<TFilterEntry> e;
    e.push_back(withRuns(
        withDefaultKey(entry("action_FilterLevel", "&Levels...", 10, "FilterLevel", colourOrGrey, D::own),
                       "L", kDefaultKeyCtrl),
        [](TFilterCore& c, const V& v) { previewLevelFilter(c, levelsOf(v)); },
        [](TFilterCore& c, const V& v, TProgressFunc p) {
            return applyLevelFilter(c, levelsOf(v), p);
        }));
    e.push_back(withRuns(
        withLook(withParams(entry("action_FilterBright", "&Brightness/Contrast...", 77,
                                  "FilterBrightness", colourOrGreyPixels, D::parameters),
                            PARAMS(kBrightParams)),
                 minimumWidth(
                     look(1700, 1703, 100, 50, 500, false, false, "Bright: ", R::beforeLog))),
        [](TFilterCore& c, const V& v) {
            previewBrightnessContrastFilter(c, int(v[0]), int(v[1]));
        },
        [](TFilterCore& c, const V& v, TProgressFunc p) {
            return applyBrightnessContrastFilter(c, int(v[0]), int(v[1]), p);
        }));
    e.push_back(withRuns(
        withLook(withParams(withDefaultKey(entry("action_FilterHue", "&Hue...", 11, "FilterHue",
                                                 colourPixels, D::parameters),
                                           "U", kDefaultKeyCtrl),
                            PARAMS(kHueParams)),
                 minimumWidth(look(103, 0, 100, 50, 500, false, false, "Hue: ", R::afterLog))),
        [](TFilterCore& c, const V& v) {
            previewHls2Filter(c, hueDegrees(int(v[0])), int(v[1]), int(v[2]));
        },
        [](TFilterCore& c, const V& v, TProgressFunc p) {
            return applyHls2Filter(c, hueDegrees(int(v[0])), int(v[1]), int(v[2]), p);
        }));
    e.push_back(withRuns(
        entry("action_FilterToneCurve", "&Tone Curve...", 44, "FilterToneCurve", colourOrGreyPixels,
              D::own),
        [](TFilterCore& c, const V& v) { previewToneCurveFilter(c, curvesOf(v)); },
        [](TFilterCore& c, const V& v, TProgressFunc p) {
            return applyToneCurveFilter(c, curvesOf(v), p);
        }));
    e.push_back(withRuns(
        withLook(withParams(entry("action_FilterPoster", "&Posterization...", 78, "FilterPoster",
                                  colourOrGrey, D::parameters),
                            PARAMS(kPosterParams)),
                 look(1800, 0, 100, 50, 0, true, true, "Poster: ", R::none)),
        [](TFilterCore& c, const V& v) { previewPosterizeFilter(c, int(v[0])); },
        [](TFilterCore& c, const V& v, TProgressFunc p) {
            return applyPosterizeFilter(c, int(v[0]), p);
        }));
    e.push_back(hidden(withRuns(
        entry("action_FilterColorBalance", "&Color Balance...", 45, "FilterColorBalance",
              colourPixels, D::own),
        [](TFilterCore& c, const V& v) { previewBalanceFilter(c, balanceOf(v)); },
        [](TFilterCore& c, const V& v, TProgressFunc p) {
            return applyBalanceFilter(c, balanceOf(v), p);
        })));
    e.push_back(withRuns(
        entry("action_FilterGradMap", "&Gradation Map...", 61, "FilterGradMap", gradationMap,
              D::own),
        [](TFilterCore& c, const V& v) {
            previewGradMapFilter(c, gradientOf(v), v.own.fore, v.own.back);
        },
        [](TFilterCore& c, const V& v, TProgressFunc p) {
            return applyGradMapFilter(c, gradientOf(v), v.own.fore, v.own.back, p);
        }));
    e.push_back(section(withRuns(entry("action_FilterNegaPosi", "Negative-Positive Inversion", 73,
                                       "FilterNegaPosi", anyDepth, D::atOnce),
                                 nullptr, [](TFilterCore& c, const V&, TProgressFunc) {
                                     return applyNegaPosiFilter(c, nullptr);
                                 })));
    e.push_back(withRuns(entry("action_FilterMonoY", "Monochrome (Brightness)", 74, "FilterMonoY",
                               colourPixels, D::atOnce),
                         nullptr, [](TFilterCore& c, const V&, TProgressFunc) {
                             return applyMonoFilter(c, 0, nullptr);
                         }));
    e.push_back(withRuns(entry("action_FilterMonoRGB", "Monochrome (RGB Average)", 75,
                               "FilterMonoRGB", colourPixels, D::atOnce),
                         nullptr, [](TFilterCore& c, const V&, TProgressFunc) {
                             return applyMonoFilter(c, 1, nullptr);
                         }));
    e.push_back(section(withRuns(
        withParams(entry("action_FilterChannelOp", "&Channel Operation...", 46, "FilterChannelOp",
                         channelOp, D::own),
                   PARAMS(kChannelOpParams)),
        [](TFilterCore& c, const V& v) {
            previewChannelOpFilter(c, int(v[0]), int(v[1]), int(v[2]), int(v[3]));
        },
        [](TFilterCore& c, const V& v, TProgressFunc p) {
            return applyChannelOpFilter(c, int(v[0]), int(v[1]), int(v[2]), int(v[3]), p);
        })));
    {
        TFilterDialogLook l = look(400, 0, 100, 50, 250, true, false, "ChromaticAbe: ", R::none);
        l.skipWhenNeutral = true;
        l.noProgress = true;
        l.labelsBeforeShow = "100";
        e.push_back(withRuns(
            withLook(withParams(entry("action_FilterChromaticAberration", "Chromatic Aberration...",
                                      49, "FilterChromaticAberration", colourPixels, D::parameters),
                                PARAMS(kChromaticParams)),
                     l),
            [](TFilterCore& c, const V& v) {
                previewChromaticAberrationFilter(c, int(v[0]), int(v[1]));
            },
            [](TFilterCore& c, const V& v, TProgressFunc p) {
                return applyChromaticAberrationFilter(c, int(v[0]), int(v[1]), p);
            }));
    }
    e.push_back(section(withRuns(
        withLook(withParams(entry("action_FilterUnsharpMask", "&Unsharp Mask...", 58, nullptr,
                                  colourOrGreyPixels, D::parameters),
                            PARAMS(kUnsharpParams)),
                 look(500, 503, 100, 500, 350, true, false, "UnsharpMask: ", R::afterLog)),
        [](TFilterCore& c, const V& v) { previewUnsharpMaskFilter(c, v[0], int(v[1])); },
        [](TFilterCore& c, const V& v, TProgressFunc p) {
            return applyUnsharpMaskFilter(c, v[0], int(v[1]), p);
        })));
    e.push_back(section(withRuns(
        withLook(withParams(entry("action_FilterGauss", "&Gaussian Blur...", 12, "FilterGauss",
                                  colourOrGrey, D::parameters),
                            PARAMS(kGaussParams)),
                 minimumWidth(look(600, 602, 100, 500, 350, true, false, "Gaussian Blur: ",
                                   R::afterLog))),
        [](TFilterCore& c, const V& v) { previewGaussFilter(c, v[0]); },
        [](TFilterCore& c, const V& v, TProgressFunc p) { return applyGaussFilter(c, v[0], p); })));
    e.push_back(withRuns(
        withParams(entry("action_FilterMotionBlur", "&Motion Blur...", 52, nullptr, motionBlur,
                         D::own),
                   PARAMS(kMotionBlurParams)),
        [](TFilterCore& c, const V& v) { previewMotionBlurFilter(c, v[0], v[1]); },
        [](TFilterCore& c, const V& v, TProgressFunc p) {
            return applyMotionBlurFilter(c, v[0], v[1], p);
        }));
    e.push_back(hidden(
        entry("action_FilterRadialBlur", "&Radial Blur...", 0, nullptr, motionBlur, D::none)));
    e.push_back(withRuns(withParams(entry("action_FilterLensBlur", "&Lens Blur...", 59, nullptr,
                                          lensBlur, D::own),
                                    PARAMS(kLensBlurParams)),
                         nullptr, [](TFilterCore& c, const V& v, TProgressFunc p) {
                             return applyLensBlurFilter(c, int(v[0]), v[1] / 100.0, p);
                         }));
    e.push_back(hidden(entry("action_FilterMedian", "Median...", 0, nullptr, never, D::none)));
    e.push_back(section(withRuns(
        withLook(withParams(entry("action_FilterMosaic", "Mo&saic...", 13, "FilterMosaic",
                                  colourOrGrey, D::parameters),
                            PARAMS(kMosaicParams)),
                 look(900, 0, 100, 50, 0, true, true, "Mosai: ", R::none)),
        [](TFilterCore& c, const V& v) { previewMosaicFilter(c, int(v[0])); },
        [](TFilterCore& c, const V& v, TProgressFunc p) {
            return applyMosaicFilter(c, int(v[0]), p);
        })));
    e.push_back(withRuns(
        entry("action_FilterExtract", "E&xtracting Lines...", 22, "FilterExtract", colourPixels,
              D::own),
        [](TFilterCore& c, const V& v) { previewLineExtractFilter(c, levelsOf(v)); },
        [](TFilterCore& c, const V& v, TProgressFunc p) {
            return applyLineExtractFilter(c, levelsOf(v), p);
        }));
    e.push_back(
        section(hidden(entry("action_FilterSwirl", "Swirl...", 0, nullptr, never, D::none))));
    e.push_back(hidden(entry("action_FilterWave", "Wave...", 0, nullptr, never, D::none)));
    {
        TFilterEntry cloud =
            withRuns(entry("action_FilterCloud", "Cloud", 33, "FilterCloud", pattern, D::atOnce),
                     nullptr, [](TFilterCore& c, const V&, TProgressFunc) {
                         // Seeded from the clock: each run draws a new pattern.
                         return applyCloudSandFilter(c, 0, unsigned(elapsedMs()), nullptr);
                     });
        cloud.appliedFlags = update_flag::LAYER_R | update_flag::NAVI_R | update_flag::CHILD_R;
        e.push_back(section(cloud));
        TFilterEntry sand =
            withRuns(entry("action_FilterSand", "Sand", 34, "FilterSand", pattern, D::atOnce),
                     nullptr, [](TFilterCore& c, const V&, TProgressFunc) {
                         return applyCloudSandFilter(c, 1, unsigned(elapsedMs()), nullptr);
                     });
        sand.appliedFlags = cloud.appliedFlags;
        e.push_back(sand);
    }
    e.push_back(withRuns(
        entry("action_FilterWagara", "Japanese Pattern...", 60, nullptr, wagara, D::own),
        // The first number is the pattern's angle.
        [](TFilterCore& c, const V& v) { previewWagaraPattern(c, wagaraOf(v), v[0]); },
        [](TFilterCore& c, const V& v, TProgressFunc) {
            return applyWagaraPattern(c, wagaraOf(v), v[0]);
        }));
    e.push_back(withRuns(
        withLook(withParams(
                     entry("action_FilterNoise", "Noise...", 76, nullptr, anyDepth, D::parameters),
                     PARAMS(kNoiseParams)),
                 look(1600, 0, 100, 500, 350, true, false, "Noise: ", R::beforeLog)),
        [](TFilterCore& c, const V& v) { previewNoiseFilter(c, v[0] / 255.0, int(v[1])); },
        [](TFilterCore& c, const V& v, TProgressFunc p) {
            return applyNoiseFilter(c, v[0] / 255.0, int(v[1]), p);
        }));
    const struct {
        const char* id;
        const char* english;
        int textId;
        TFilterPreviewRun preview;
        TFilterApplyRun apply;
    } kLines[] = {
        {"action_FilterLineConcent", "Line (Concentrated)...", 55,
         [](TFilterCore& c, const V& v) { previewComicLines(c, linesOf(v, kComicLinesConcentrated)); },
         [](TFilterCore& c, const V& v, TProgressFunc p) {
             return applyComicLines(c, linesOf(v, kComicLinesConcentrated), p);
         }},
        {"action_FilterLineRyusen", "Line (Parallel)...", 56,
         [](TFilterCore& c, const V& v) { previewComicLines(c, linesOf(v, kComicLinesParallel)); },
         [](TFilterCore& c, const V& v, TProgressFunc p) {
             return applyComicLines(c, linesOf(v, kComicLinesParallel), p);
         }},
        {"action_FilterLineUrchin", "Line (Sea Urchin Flash)...", 57,
         [](TFilterCore& c, const V& v) { previewComicLines(c, linesOf(v, kComicLinesUrchin)); },
         [](TFilterCore& c, const V& v, TProgressFunc p) {
             return applyComicLines(c, linesOf(v, kComicLinesUrchin), p);
         }},
    };
    for (const auto& l : kLines) {
        TFilterEntry line =
            withRuns(entry(l.id, l.english, l.textId, nullptr, lines, D::own), l.preview, l.apply);
        line.separatorBefore = &l == &kLines[0];
        e.push_back(line);
    }
    return e;
}

#undef PARAMS

const std::vector<TFilterEntry>& entries()
{
    static const std::vector<TFilterEntry> all = buildEntries();
    return all;
}

} // namespace filter_entry_table

const TFilterEntry* filterEntries() { return filter_entry_table::entries().data(); }

std::size_t filterEntryCount() { return filter_entry_table::entries().size(); }

const TFilterEntry* findFilterEntry(const char* id)
{
    if (!id)
        return nullptr;
    for (const TFilterEntry& e : filter_entry_table::entries())
        if (std::string_view(e.id) == id)
            return &e;
    return nullptr;
}

int hueDegrees(int sliderValue) { return sliderValue < 0 ? sliderValue + 360 : sliderValue; }

} // namespace vemo
