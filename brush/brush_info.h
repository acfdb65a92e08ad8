// The brush: one value object holding everything a brush is, shared by the
// stroke engine, the rasterisers, the dab renderers, the pen stroke, the
// brush panels and editor and the brush file and list readers and writers.
//
// Beside the record (CBrushInfo): its option block (CBrushOptions: the
// kind's options or a script's parameters), its pressure post-processing
// block (CBrushPP) and its unified block (CBrushUnified) with the three
// strokes; the small functions the brush code shares (blend list positions,
// ink values of a colour for 1-, 8- and 16-bit targets); and the built-in
// unified settings.
//
// Fields that a brush file stores bear their key's name. The setters keep
// the invariants: curR and R in [0.1, 2000], minR and alpha in [0, 1],
// count at most 10, option values in [min, max] after a read
// (clampStoredValues, which readers call after filling a record).
//
// A brush is a plain value: copying copies everything, its id included. It is
// edited on the GUI thread only while no stroke reads it.
#pragma once

#include "brush/brush_stroke.h"

#include <cstdint>
#include <string>

namespace vemo {

// ---- Pressure post-processing

class CBrushPP {
public:
    enum : int { kLinear = 0, kSmooth = 1 }; // fade functions
    enum : int { kInkLinear = 0, kInkDrop = 1 };

    uint8_t on = 0;          // "pp"
    double stylusMul = 1.0;  // "ppStylusMul": strokes drawn with a pressure pen
    double fingerMul = 1.0;  // "ppFingerMul": strokes whose mean pressure is 0.75 or more
    double fadeInLen = 0.5;  // "ppFadeInLen": fraction of the stroke length, [0, 1]
    double fadeOutLen = 0.5; // "ppFadeOutLen"
    int32_t fadeFunc = kSmooth; // "ppFadeFunc": quarter sine, or linear
    double inkInLen = 0.0;   // "ppInkPoolInLen": fraction of the stroke length
    double inkInAdd = 0.0;   // "ppInkPoolInAdd": pressure added at the very start
    double inkInRand = 0.0;  // random extra of the start addition
    double inkOutLen = 0.0;  // "ppInkPoolOutLen"
    double inkOutAdd = 0.0;  // "ppInkPoolOutAdd"
    double inkOutRand = 0.0;
    int32_t inkFunc = kInkDrop; // "ppInkFunc": smoothstep, or linear

    CBrushPP() = default;

    // The constructor's values without touching on.
    void setDefaults();
    // Both functions 1, multipliers 1, every length and addition 0; on
    // untouched.
    void reset();
    void setMultipliers(double stylus, double finger)
    {
        stylusMul = stylus;
        fingerMul = finger;
    }
    // Both lengths clamped to [0, 1] and, when their sum exceeds 1, each
    // divided by the sum.
    void setFade(double in, double out, int func);
    // Stored as given.
    void setInkPool(double inLen, double inAdd, double inRand, double outLen, double outAdd,
                    double outRand, int func);
    // The ink preset of a built-in brush: smooth fades of length 0, drop ink
    // pools of 0.15 adding 0.3 at both ends, multipliers 0.8 and 0.6.
    void applyInkPreset();

    // The pressure at position a (0..1) along the stroke for a largest
    // pressure M: M shaped by the fade-in and fade-out (the fade-out wins
    // where both apply), clamped to [0, 1].
    double factorAt(double a, double M) const;

    // Lengths into [0, 1], numbers that are not finite to their defaults,
    // functions 0 or 1.
    void clampStoredValues();
};

// "smooth" for 1, "linear" otherwise; the text is "smooth".
std::string curveModeName(int func);
bool curveModeIsSmooth(const std::string& text);
// "drop" for 1, "linear" otherwise; the text is "drop".
std::string inkModeName(int func);
bool curveModeIsDrop(const std::string& text);

// ---- Options

class CBrushOptions {
public:
    static constexpr int kSlotCount = 10;

    int32_t count = 0; // options in use, 0..10; later slots carry no meaning
    std::wstring label[kSlotCount];
    int32_t value[kSlotCount]; // "option0" .. "option9"
    int32_t min[kSlotCount];
    int32_t max[kSlotCount];   // a 0..1 range is a check box, any other a slider
    int32_t def[kSlotCount];
    int32_t displayOffset[kSlotCount]; // added for display (angles 0..100 show as -50..50)
    uint8_t needsSeveralTips[kSlotCount]; // enabled only with more than one tip image
    int32_t dotSize = 1;                  // square side of the dot pen, whole pixels
    int32_t liquifyMode = 0;
    int32_t liquifyAmount = 10;
    uint8_t liquifyFlag = 0;
    std::wstring scriptFile; // "file" of kind 10: one file-name component
    uint8_t usesBase = 0;    // the script asked for a base point ("use_base")
    double baseX = -1.0;     // base point in canvas pixels; (-1, -1) unset
    double baseY = -1.0;
    uint8_t noise = 0;

    // Every slot "name", 50 in 0..100 with default 50, no offset, no mark.
    CBrushOptions();

    // i <= 9 and the slot's range is exactly 0..1.
    bool isCheckboxOption(int i) const;
    // Stores brushFileName(name).
    void setScriptFile(const std::wstring& name);
};

// Every one of the ten values raised to its minimum, then lowered to its
// maximum.
void clampScriptParams(CBrushOptions& options);

// The version-0 option layouts moved to the current ones (by stored type
// "bitmap", "scatter", "scatterwc", "bitmapwc"); labels, ranges and defaults
// stay, and the values are clamped into their ranges afterwards.
void upgradeBrushOptions1(CBrushOptions& options);
void upgradeBrushOptions2(CBrushOptions& options);
void upgradeBrushOptions3(CBrushOptions& options);
void upgradeBrushOptions4(CBrushOptions& options);
// The one of the four that the stored type keyword names; false (nothing
// changed) for any other keyword.
bool upgradeBrushOptionsForType(const std::string& typeKeyword, CBrushOptions& options);

// ---- The unified block

class CBrushUnified {
public:
    static constexpr int kStrokeCount = 3;
    enum : int { kDestMono = 0, kDestColor = 1, kDestLayer = 2 };
    enum : int { kOrderAbove = 0, kOrderBelow = 1 };

    int32_t uDest = kDestColor; // what the strokes paint into
    int32_t uOrder = kOrderAbove;
    uint8_t uEraser = 0;
    uint8_t uEraseThrough = 0;
    // Layers erase-through reaches: 0 every layer, 1 the current layer's
    // folder, 2 the selected layers.
    int32_t eraseScope = 0;
    CBrushStroke stroke[kStrokeCount]; // "uStroke"

    // The unified defaults.
    CBrushUnified();
    // Destination colour, order above, no eraser, stroke 0 enabled and the
    // others disabled, each stroke reset to its defaults.
    void resetDefaults();

    int dest() const { return uDest; }
    void setDest(int dest) { uDest = dest; }
    int order() const { return uOrder; }
    void setOrder(int order) { uOrder = order; }
    bool isEraser() const { return uEraser != 0; }
    void setEraser(bool on) { uEraser = on ? 1 : 0; }
    bool eraseThrough() const { return uEraseThrough != 0; }
    void setEraseThrough(bool on) { uEraseThrough = on ? 1 : 0; }
    bool isOrderBelow() const { return uOrder == kOrderBelow; }
    bool isDestLayer() const { return uDest == kDestLayer; }
    // "mono", "color", and "layer" for any other destination.
    std::string destName() const;
    void setDestFromName(const std::string& name);
    // "above", "below", empty for any other order.
    std::string orderName() const;
    void setOrderFromName(const std::string& name);

    int enabledStrokeCount() const;
    // Both indices clamped to 0..2; when they differ and both strokes are
    // enabled the two strokes exchange all their settings.
    void swapStrokes(int a, int b);

    // ---- The brush editor's rules (row: stroke 0..2; tip: index into the
    // row's tips; an invalid row or tip gives false).
    bool canSetEraseThrough() const { return !isEraser(); }
    bool canSetOrder() const { return !isDestLayer() && !isEraser(); }
    bool alwaysEnabled() const { return true; }
    bool alwaysEnabled2() const { return true; }
    bool isDestLayer2() const { return isDestLayer(); }
    bool strokeMixIsWatercolorForLayer(int row) const;
    bool strokeMixIsWatercolorForLayer2(int row) const { return strokeMixIsWatercolorForLayer(row); }
    bool strokeRowRule2(int row) const;
    bool canSetDestOption(int flag) const { return flag == 0 || !isDestLayer(); }
    bool canRemoveStroke(int row) const;
    bool strokeRowRule3(int row) const;
    bool strokeHasCircleAndHardTip(int row) const;
    bool strokeHasTips(int row) const { return strokeHasCircleAndHardTip(row); }
    bool strokeIsDrawNormal(int row) const;
    bool strokeIsDrawNormal2(int row) const { return strokeIsDrawNormal(row); }
    bool strokeRowRule4(int row) const;
    bool isNonZero(int row) const { return row != 0; }
    bool strokeScatterValue(int row) const;
    bool strokeHasManyTips(int row) const;
    bool strokeTipIndexIsRandom(int row) const;
    bool tipIsValid(int row, int tip) const;
    bool tipIsNotCircle(int row, int tip) const;
    bool tipRule1(int row, int tip) const; // a bitmap tip
    bool tipRule2(int row, int tip) const; // a path tip
    bool tipRule3(int row, int tip) const; // does not take the stroke colour
    bool tipRule4(int row, int tip) const; // own colour is the specified one
    bool strokeColorIsSpec(int row) const;

private:
    const CBrushStroke* row(int i) const;
    const CBrushTip* tipOf(int row, int tip) const;
};

// ---- Brush kinds

// The kind of a brush ("type" in the record). The record keeps it in an
// int32 field and the kind functions take ints, so the enumerators mix with
// ints; the brush file stores a kind by its keyword (brushKindName).
enum TBrushKind : int32_t {
    kBrushKindPen = 0,
    kBrushKindAirbrush = 1,
    kBrushKindWatercolor = 2,
    kBrushKindEraser = 3,
    kBrushKindDotPen = 4,
    kBrushKindEdgePercent = 5, // edge pen, edge width in percent
    kBrushKindEdgePixels = 6,  // edge pen, edge width in pixels
    kBrushKindBlur = 7,
    kBrushKindFinger = 8, // smudge
    kBrushKindMix = 9,    // mixing brush
    kBrushKindScript = 10,
    kBrushKindBitmap = 11, // image tip
    kBrushKindBitmapWatercolor = 12,
    kBrushKindScatter = 13,
    kBrushKindScatterWatercolor = 14,
    kBrushKindScatterMix = 15,
    kBrushKindRestore = 16, // clone from a displaced copy
    kBrushKindPattern = 17,
    kBrushKindRoller = 18,
    kBrushKindUnified = 19, // three configurable strokes
    kBrushKindLiquify = 20,
};

constexpr int kBrushKindCount = 21;

// ---- The brush record

class CBrushInfo {
public:
    static constexpr int kKindCount = kBrushKindCount;
    static constexpr double kMinRadius = 0.1;
    static constexpr double kMaxRadius = 2000.0;

    int32_t type = kBrushKindPen; // TBrushKind; stored as a keyword
    CBrushUnified unified; // "uUnified"; stroke 0 serves every kind
    int32_t id = 0;        // identity: a process-wide counter, copied by copying
    uint8_t inputTablesReady = 0; // the input tables of all strokes are built
    std::wstring name;
    int32_t group = -1; // brush-list group, -1 none
    int32_t blend = 1;  // TBlendMode, stored by name
    double curR = 10.0; // current radius in pixels, the size the user dials
    double R = 10.0;    // base radius, the size the brush was made with
    double minR = 0.0;  // fraction of the radius input curves cannot go below
    double alpha = 1.0; // opacity
    // 0 the paint state's interpolation setting, 1 straight, 2 curved; not
    // stored.
    int32_t interpolation = 0;
    CBrushPP pp;
    double control = 1.0; // exponent on the pen pressure, [0.01, 4]
    int32_t correction = -1; // stabiliser: negative uses the paint state's level
    double sizeExponent = 1.0;    // not stored
    double opacityExponent = 1.0; // not stored
    CBrushOptions options;

    // Default parts, then resetDefaults (a new id).
    CBrushInfo();
    CBrushInfo(const CBrushInfo& other) = default;
    CBrushInfo& operator=(const CBrushInfo& other) = default;

    // Every field, id and inputTablesReady included, the strokes with their
    // tips, curves, tables and borrowed image pointers.
    void copyFrom(const CBrushInfo& other) { *this = other; }
    void copyConstruct(const CBrushInfo& other) { *this = other; }

    // Kind 0, no options, "NONAME", group -1, blend 1, radii 10, minR 0,
    // alpha, control and exponents 1, correction -1, PP off with default
    // values, a new id. The unified block, the option slots, the script
    // file, the base point and the liquify settings stay.
    void resetDefaults();
    // resetDefaults, kind 19, the unified defaults, stroke 0's opacity by
    // pressure on.
    void resetUnified();
    // The drawing benchmark's brush: unified, mono, prioritised
    // anti-aliasing, interval 0.025, control 0.8.
    void initBenchmarkBrush();

    // ---- Kind

    int kind() const { return type; }
    // Kinds 0, 1, 4, 9, 10, 16, 19: the kind with no options (when it
    // changes). Kinds with options: when the kind changes, its option slots
    // installed with their defaults (12..15 also switch stroke 0's opacity by
    // pressure on). Any other kind, 20 included, changes nothing.
    void setKind(int kind);
    void resetKind() { setKind(kBrushKindPen); }
    void setAirKind() { setKind(kBrushKindAirbrush); }
    void setWatercolorKind() { setKind(kBrushKindWatercolor); }
    void setEraseKind() { setKind(kBrushKindEraser); }
    void setDotPenKind() { setKind(kBrushKindDotPen); }
    void setEdgeKind() { setKind(kBrushKindEdgePercent); }
    void setEdge2Kind() { setKind(kBrushKindEdgePixels); }
    void setBlurKind() { setKind(kBrushKindBlur); }
    void setFingerKind() { setKind(kBrushKindFinger); }
    void setMixKind() { setKind(kBrushKindMix); }
    void setScriptKind() { setKind(kBrushKindScript); }
    void setBitmapKind() { setKind(kBrushKindBitmap); }
    void setPatternKind() { setKind(kBrushKindPattern); }
    void setUnifiedKind() { setKind(kBrushKindUnified); }
    // The only way to kind 20: when the kind differs, no options, liquify
    // mode 0, amount 10, flag 0.
    void setLiquifyKind();
    // The number of options setKind installs for a kind (0 for kinds without
    // a table).
    static int kindOptionCount(int kind);

    // ---- Size, opacity and pressure

    double radius() const { return curR; }
    // curR (and R with alsoBase) := r clamped to [0.1, 2000].
    void setRadius(double r, bool alsoBase);
    void setCurrentRadius(double r);
    void setMinRadius(double m);
    // Radii, stroke 0's size and opacity pressure flags and minR as given
    // (callers pass valid values).
    void setSizeDefaults(double r, bool sizeByPressure, bool opacityByPressure, double m);
    int alpha8() const;  // int(alpha x 255)
    int alpha16() const; // int(alpha x 65535)
    // 0 for p < 0; p when the exponent is exactly 1; else p to the exponent.
    double applyControl(double p) const;
    double applySizeExponent(double p) const;
    double applyOpacityExponent(double p) const;
    // The size of stroke `stroke` at the inputs: size when neither its
    // pressure nor its speed size input is on, else size x minR + (size -
    // size x minR) x the evaluated size inputs. An invalid stroke index gives
    // size.
    double inputSize(int stroke, double size, double pressure, double speed) const;
    double inputSizeAt(double size, double pressure) const { return inputSize(0, size, pressure, 0.5); }
    double currentSizeAt(double pressure) const { return inputSize(0, curR, pressure, 0.5); }
    double fullSize(int stroke) const { return inputSize(stroke, curR, 1.0, 0.5); }
    // Option i / 100 x 121: particles per diameter of the scatter kinds; 0
    // for an invalid slot.
    double scatterAmount(int i) const;

    // ---- Kind predicates

    // The kind's family (brush_kinds.h): the unified strokes, a brush
    // script, liquify, the edge pens, the bitmap and the scatter kinds.
    bool isUnified() const;
    bool isScript() const;
    bool isKind20() const;
    bool isEdge() const;
    bool isBitmapKind() const;
    bool isScatterKind() const;
    // Its dabs erase the target (the eraser's compositing).
    bool isErase() const;
    bool isWetKind() const;
    // The kinds' traits (brush_kinds.h); the brush file stores "softEdge"
    // for the kinds with a soft-edge setting.
    bool hasSoftEdgeSetting() const;
    bool hasKindColorOption() const { return hasSoftEdgeSetting(); }
    bool supportsPP() const;
    // The brush file stores the first tip's "file" for these.
    bool usesTipImage() const;
    bool supportsTexture() const;
    bool usesBlendMode() const;
    bool isEraseThrough() const;
    bool isEdgeWithoutPressureOpacity() const;
    // The row's foreground option is on.
    bool appliesForegroundColor() const;
    // The row's answers, by the first tip of stroke 0 and of the stroke.
    bool wantsFineSpacing() const;
    bool isSoftDab(int stroke) const;
    // Its coverage on a 1-bit layer is dithered by the noise texture.
    bool dithersMonoLayers() const;
    // A stroke snapped to a line is drawn again along it (the kinds that
    // follow the pen's tilt keep only what comes after).
    bool redrawsWhenSnapped() const;
    // Its dabs are too costly for the direct road at any size.
    bool hasCostlyDabs() const;
    // Sized by options.dotSize, not by the radius.
    bool hasDotSize() const;
    bool scatters(int stroke) const;
    bool scriptUsesBase() const { return isScript() && options.usesBase; }
    bool scriptHasBasePoint() const;

    // ---- Input curve tables

    // The 65536-entry table of every enabled curve of the six input blocks of
    // every stroke; then inputTablesReady.
    void prepareInputCurves();
    // When ready: every table emptied (storage kept), the flag cleared.
    void releaseInputCurves();

    // ---- Stored values

    // What the readers apply after filling a record: the radii, minR and
    // alpha clamped, control outside [0.01, 4] to 1, correction below -1 to
    // -1, the option count into 0..10 and every option value into its range,
    // kind, blend and the other enumerations into their ranges, the PP block
    // and every stroke and tip limited to the editor's ranges, file names
    // reduced to one component.
    void clampStoredValues();

private:
    const CBrushTip* firstTip(int stroke) const;
};

// Stroke 0's first tip's image file, stroke 0's texture file and the script
// file, joined without separators: the key of the images a brush loads.
std::wstring strokeDescription(const CBrushInfo& brush);

// ---- Brush kinds in the brush file

// The keyword of a kind: "pen" for 4, 16, 20 and any number outside 0..20.
std::string brushKindName(int kind);
// The kind of a keyword; 0 for any text not in the table.
int brushKindFromName(const std::string& name);

// ---- Blend list of the brush and layer panels

// The position of a blend mode in the panels' list (1, 2, 3, 4, 6, ..., 14,
// 16, ..., 22 at 0..19; 5, 15 and unknown modes at 0 like mode 1). With
// withThrough the list starts with mode 0 and every other position moves up
// by one.
int blendModeToComboIndex(int mode, bool withThrough);
// The inverse; an index outside the list gives mode 1.
int comboIndexToBlendMode(int index, bool withThrough);

// ---- Ink values of a colour (0xAARRGGBB) for 8-, 16- and 1-bit targets,
// with v = (R + G + B) / 3.

int invertedPixelValue(uint32_t colour); // 255 - v
int alphaFromLuminance(uint32_t colour); // (255 - v) x 256; 65535 for black
bool isDarkColor(uint32_t colour);       // v < 128

// ---- Built-in unified brushes of the brush list

void presetUnifiedBrushA(CBrushInfo& brush);
void presetUnifiedBrushB(CBrushInfo& brush);
void presetUnifiedBrushC(CBrushInfo& brush);
void presetUnifiedBrushD(CBrushInfo& brush);

} // namespace vemo
