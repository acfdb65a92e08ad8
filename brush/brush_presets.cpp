/*
 * Fills in a caller's brush object as one of a fixed set of ready-made brushes. Almost every
 * public function is a single row of constants handed to one of three helpers: applySized,
 * applyClamped or presetScript. Each helper sets the brush kind before the sizes, opacity or
 * options, because the kind brings defaults of its own that the later writes must override.
 * Touches such as soft edge, texture or fade follow the helper for the same reason. The code keeps
 * no mutable state, and a preset reports nothing back, so fields it doesn't write keep what the
 * brush or its kind already had.
 */
#include "brush/brush_presets.h"

#include "brush/brush_info.h"
#include "brush/brush_script.h"

namespace vemo {

namespace {

// Compared exactly, which works because rows use this constant itself and real opacities here run
// from 0.2 to 1.0.
constexpr double kKeep = -1.0; // an opacity the preset leaves as it is

// A first-group preset: kind, size in one step, opacity, then the fields
// of its row.
struct TSizedPreset {
    // Rows are brace lists filled by position, so a new or moved field shifts every row; the two
    // neighbouring bools can be swapped without a compile error.
    int kind;
    double radius;
    bool sizeByPressure;
    bool opacityByPressure;
    double minR;
    double alpha;
};

// The kind goes first so that the row's radius, pressure switches and minimum replace those the
// kind brings.
void applySized(CBrushInfo& b, const TSizedPreset& p, const std::wstring& name)
{
    b.setKind(p.kind);
    b.setSizeDefaults(p.radius, p.sizeByPressure, p.opacityByPressure, p.minR);
    // With kKeep, as in the finger and the two size 50 erasers, alpha stays as it stands after
    // setKind; a row giving 0.75 stores 0.75.
    if (p.alpha != kKeep)
        b.alpha = p.alpha;
    b.name = name;
}

// Reaches only the first tip of the first stroke, which must exist. Presets that don't call this
// keep the edge they already have.
void setSoftEdge(CBrushInfo& b, bool on)
{
    b.unified.stroke[0].tips[0].uSoftEdge = on ? 1 : 0;
}

// A negative effect stores the file name alone: the erasers pass -1.0 and keep the current
// strength, the airbrushes pass 0.25 and set it. Zero counts as a real strength and is stored.
void setTexture(CBrushInfo& b, const wchar_t* file, double effect)
{
    CBrushStroke& s = b.unified.stroke[0];
    s.setTextureFile(file);
    if (effect >= 0.0)
        s.setTextureEffect(effect);
}

// A second-group preset: kind, clamped radius and minimum, option values
// (slot, value) after the kind's defaults.
struct TOption {
    // Index into the brush's option values, written without a range test, so it must be a valid
    // slot; the tables here use 0 to 7.
    int slot;
    int value;
};

// The picture of the brush's first tip: a file of the brush-tip folder,
// where the program writes its own when missing (brush_tip_images.h).
void setTipImage(CBrushInfo& b, const wchar_t* file)
{
    CBrushTip& tip = b.unified.stroke[0].tips[0];
    tip.setType(CBrushTip::kBitmap);
    tip.setFile(file);
}

// N is deduced from the option table, so a table can grow without a separate count. A C++ array
// can't have zero elements, hence the overload below for brushes without options.
template <size_t N>
void applyClamped(CBrushInfo& b, int kind, double radius, const TOption (&opts)[N],
                  const std::wstring& name, const wchar_t* tip)
{
    // The picture is set before the kind, so it relies on setKind leaving the first tip's type and
    // file alone.
    setTipImage(b, tip);
    b.setKind(kind);
    b.setRadius(radius, true);
    b.setMinRadius(0.8);
    // Must follow setKind, whose defaults fill the slots not listed. With {0, 10}, {1, 1}, {3, 0},
    // slot 2 keeps its default, while slot 3 is explicitly set to 0.
    for (const TOption& o : opts)
        b.options.value[o.slot] = o.value;
    b.name = name;
}

// Same steps without the option loop: each option keeps the value the kind gives it.
void applyClamped(CBrushInfo& b, int kind, double radius, const std::wstring& name, const wchar_t* tip)
{
    setTipImage(b, tip);
    b.setKind(kind);
    b.setRadius(radius, true);
    b.setMinRadius(0.8);
    b.name = name;
}

constexpr TOption kScatterWcOptions[] = {{1, 30}, {2, 40}};
// Shared by three star brushes that differ only in picture and name, so a change here alters all
// three.
constexpr TOption kScatter100Options[] = {{0, 15}, {1, 30}, {2, 70}, {7, 70}};

} // namespace

void presetPen(CBrushInfo& b, const std::wstring& name)
{
    applySized(b, {kBrushKindPen, 15.0, true, false, 0.0, 1.0}, name);
}

void presetPenFade(CBrushInfo& b, const std::wstring& name)
{
    applySized(b, {kBrushKindPen, 15.0, true, false, 0.0, 1.0}, name);
    b.pp.on = 1;
    // The reset precedes the lengths and curve so that it can't wipe them.
    b.pp.reset();
    b.pp.fadeInLen = 0.5;
    b.pp.fadeOutLen = 0.5;
    b.pp.fadeFunc = CBrushPP::kSmooth;
}

void presetPenSoft(CBrushInfo& b, const std::wstring& name)
{
    applySized(b, {kBrushKindPen, 10.0, true, true, 0.3, 1.0}, name);
}

void presetAirCanvas(CBrushInfo& b, const std::wstring& name)
{
    applySized(b, {kBrushKindAirbrush, 12.0, true, true, 0.1, 0.75}, name);
    setTexture(b, L"preset_canvas.kvp", 0.25);
}

void presetAirSketch(CBrushInfo& b, const std::wstring& name)
{
    applySized(b, {kBrushKindAirbrush, 12.0, true, true, 0.1, 0.75}, name);
    setTexture(b, L"preset_sketch.kvp", 0.25);
}

void presetEraser(CBrushInfo& b, const std::wstring& name)
{
    applySized(b, {kBrushKindEraser, 8.5, true, true, 0.6, 1.0}, name);
    setSoftEdge(b, false);
}

void presetEraserCanvas(CBrushInfo& b, const std::wstring& name)
{
    applySized(b, {kBrushKindEraser, 50.0, true, true, 0.6, kKeep}, name);
    setSoftEdge(b, true);
    setTexture(b, L"preset_canvas.kvp", -1.0);
}

void presetEraserSketch(CBrushInfo& b, const std::wstring& name)
{
    applySized(b, {kBrushKindEraser, 50.0, true, true, 0.6, kKeep}, name);
    setSoftEdge(b, true);
    setTexture(b, L"preset_sketch.kvp", -1.0);
}

void presetEdge(CBrushInfo& b, const std::wstring& name)
{
    applySized(b, {kBrushKindEdgePercent, 15.0, true, false, 0.2, 1.0}, name);
}

void presetEdge2(CBrushInfo& b, const std::wstring& name)
{
    applySized(b, {kBrushKindEdgePixels, 15.0, true, false, 0.2, 1.0}, name);
}

void presetAir50(CBrushInfo& b, const std::wstring& name)
{
    applySized(b, {kBrushKindAirbrush, 50.0, true, true, 0.8, 0.2}, name);
}

void presetAir100(CBrushInfo& b, const std::wstring& name)
{
    applySized(b, {kBrushKindAirbrush, 100.0, true, true, 0.8, 0.2}, name);
}

void presetWatercolor(CBrushInfo& b, const std::wstring& name)
{
    applySized(b, {kBrushKindWatercolor, 80.0, true, true, 0.5, 0.7}, name);
    setSoftEdge(b, true);
}

void presetWatercolorNoise(CBrushInfo& b, const std::wstring& name)
{
    applySized(b, {kBrushKindWatercolor, 80.0, true, true, 0.5, 0.75}, name);
    setSoftEdge(b, true);
    setTexture(b, L"preset_noise.kvp", 0.25);
}

void presetBlur(CBrushInfo& b, const std::wstring& name)
{
    applySized(b, {kBrushKindBlur, 80.0, true, true, 0.8, 1.0}, name);
}

void presetFinger(CBrushInfo& b, const std::wstring& name)
{
    applySized(b, {kBrushKindFinger, 50.0, true, false, 0.6, kKeep}, name);
    // The strength goes into the first stroke's own opacity, while the row's kKeep leaves the
    // brush's alpha untouched.
    b.unified.stroke[0].uOpacity = 0.2;
}

void presetMix100(CBrushInfo& b, const std::wstring& name)
{
    applySized(b, {kBrushKindMix, 100.0, true, true, 0.7, 0.3}, name);
    setSoftEdge(b, true);
}

void presetMix70(CBrushInfo& b, const std::wstring& name)
{
    applySized(b, {kBrushKindMix, 70.0, true, true, 0.7, 0.2}, name);
    setSoftEdge(b, false);
}

void presetBitmapWc(CBrushInfo& b, const std::wstring& name)
{
    constexpr TOption opts[] = {{0, 10}, {1, 1}, {3, 0}};
    applyClamped(b, kBrushKindBitmapWatercolor, 80.0, opts, name, L"bb_hirafude_rnd.png");
}

void presetScatterWc(CBrushInfo& b, const std::wstring& name)
{
    applyClamped(b, kBrushKindScatterWatercolor, 100.0, kScatterWcOptions, name, L"bb_leaf.png");
}

void presetScatterWc2(CBrushInfo& b, const std::wstring& name)
{
    applyClamped(b, kBrushKindScatterWatercolor, 100.0, kScatterWcOptions, name, L"bb_leaf2.png");
}

void presetScatter150(CBrushInfo& b, const std::wstring& name)
{
    constexpr TOption opts[] = {{2, 50}, {7, 30}};
    applyClamped(b, kBrushKindScatter, 150.0, opts, name, L"bb_flower.png");
}

void presetScatter150b(CBrushInfo& b, const std::wstring& name)
{
    constexpr TOption opts[] = {{1, 20}, {2, 100}, {7, 40}};
    applyClamped(b, kBrushKindScatter, 150.0, opts, name, L"bb_particle.png");
}

void presetScatter100(CBrushInfo& b, const std::wstring& name)
{
    applyClamped(b, kBrushKindScatter, 100.0, kScatter100Options, name, L"bb_star.png");
}

void presetScatter100b(CBrushInfo& b, const std::wstring& name)
{
    applyClamped(b, kBrushKindScatter, 100.0, kScatter100Options, name, L"bb_star2.png");
}

void presetScatter100c(CBrushInfo& b, const std::wstring& name)
{
    applyClamped(b, kBrushKindScatter, 100.0, kScatter100Options, name, L"bb_star3.png");
}

void presetRoller60(CBrushInfo& b, const std::wstring& name)
{
    applyClamped(b, kBrushKindRoller, 60.0, name, L"bb_stalk.png");
}

void presetRoller60b(CBrushInfo& b, const std::wstring& name)
{
    applyClamped(b, kBrushKindRoller, 60.0, name, L"bb_stalk2.png");
}

void presetRoller60c(CBrushInfo& b, const std::wstring& name)
{
    applyClamped(b, kBrushKindRoller, 60.0, name, L"bb_stalk3.png");
}

void presetRoller30(CBrushInfo& b, const std::wstring& name)
{
    applyClamped(b, kBrushKindRoller, 30.0, name, L"bb_arrow.png");
}

void presetRoller80(CBrushInfo& b, const std::wstring& name)
{
    applyClamped(b, kBrushKindRoller, 80.0, name, L"bb_ramen.png");
}

void presetBitmap(CBrushInfo& b, const std::wstring& name)
{
    constexpr TOption opts[] = {{0, 60}, {4, 0}};
    applyClamped(b, kBrushKindBitmap, 80.0, opts, name, L"bb_marrowlark.png");
}

void presetPattern(CBrushInfo& b, const std::wstring& name)
{
    applyClamped(b, kBrushKindPattern, 80.0, name, L"bb_marrowlark2.png");
}

void presetRoller80b(CBrushInfo& b, const std::wstring& name)
{
    // Takes the template overload, unlike the other rollers, to force slot 0 to 0 and slot 2 to
    // 100.
    constexpr TOption opts[] = {{0, 0}, {2, 100}};
    applyClamped(b, kBrushKindRoller, 80.0, opts, name, L"bb_marrowlark3.png");
}

// ---- Script brushes: the kind, the shipped script, then the options, base
// point flag and size the script declares.

void presetScript(CBrushInfo& b, const std::wstring& scriptFile, const std::wstring& name)
{
    // Must come first: loadBrushScript returns at once, reading nothing, for a brush that isn't a
    // script brush.
    b.setScriptKind();
    // The loader finds the script through this name, so it is set before the load. The flags take
    // the script's default size, ignore its default name, and drop the limit on the load as a
    // whole, leaving each call its own. The error text is discarded: if the script can't be read,
    // the brush ends with no options, radius 10 and minimum 0.
    b.options.setScriptFile(scriptFile);
    (void)loadBrushScript(b, true, false, false);
    b.name = name;
}

// A bare file name is looked up in the brush-script folder first and among the built-in scripts
// second, so a readable file of the same name there replaces the shipped one.
void presetMarker(CBrushInfo& b, const std::wstring& name) { presetScript(b, L"marker.bs", name); }
void presetFluffy(CBrushInfo& b, const std::wstring& name) { presetScript(b, L"moco.bs", name); }
void presetSymmetry(CBrushInfo& b, const std::wstring& name)
{
    presetScript(b, L"symm_x.bs", name);
}
void presetSymmetryRotate(CBrushInfo& b, const std::wstring& name)
{
    presetScript(b, L"symm_rot.bs", name);
}
void presetSymmetryRotate2(CBrushInfo& b, const std::wstring& name)
{
    presetScript(b, L"symm_rot2.bs", name);
}
void presetThorn(CBrushInfo& b, const std::wstring& name) { presetScript(b, L"thorn.bs", name); }
void presetKakeami(CBrushInfo& b, const std::wstring& name)
{
    presetScript(b, L"kakeami.bs", name);
}
void presetPolkaDot(CBrushInfo& b, const std::wstring& name)
{
    presetScript(b, L"mizutama.bs", name);
}
void presetAnalog(CBrushInfo& b, const std::wstring& name) { presetScript(b, L"analog.bs", name); }

} // namespace vemo
