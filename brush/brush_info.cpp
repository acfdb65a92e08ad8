/*
 * Fills, limits and queries the brush record, and converts its values to and from names, list
 * positions and ink values. A change of kind copies that kind's row of kBrushKindRows into the
 * option slots, and the kind predicates read the same rows through type, so a kind's behaviour
 * follows largely from its row. Stroke 0 of the unified block also serves kinds other than the
 * unified one. Filling a record has to start with the kind, because setKind writes default option
 * values; then come the stored values, the upgrade of an old option layout, and clampStoredValues
 * last.
 */
#include "brush/brush_info.h"

#include "brush/brush_kinds.h"
#include "core/numeric.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace vemo {

namespace {

// Each constructor and resetDefaults takes the next value.
std::atomic<int32_t> g_nextBrushId{0};

// setDestFromName passes the number of entries as a literal 3, so an added entry needs that number
// raised too.
const TBrushKeyword kDestKeywords[] = {
    {CBrushUnified::kDestMono, "mono"}, {CBrushUnified::kDestColor, "color"},
    {CBrushUnified::kDestLayer, "layer"}};
// Searched in both directions, by orderName and setOrderFromName; both pass the entry count 2 as a
// literal.
const TBrushKeyword kOrderKeywords[] = {{CBrushUnified::kOrderAbove, "above"},
                                        {CBrushUnified::kOrderBelow, "below"}};

// The blend modes of the panels' list, in list order.
const int kBlendList[] = {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22};
constexpr int kBlendListSize = int(sizeof(kBlendList) / sizeof(kBlendList[0]));

// The fallback replaces NaN and both infinities, so +infinity gives the fallback and not hi. It is
// put in before the limits are applied, so a fallback outside [lo, hi] is limited as well.
double clampFinite(double v, double lo, double hi, double fallback)
{
    if (!std::isfinite(v))
        v = fallback;
    return std::min(std::max(v, lo), hi);
}

double finiteOr(double v, double fallback)
{
    return std::isfinite(v) ? v : fallback;
}

// The top byte, alpha, is ignored and the division drops the remainder: pure red 0xFF0000 gives
// 255 / 3 = 85, and a sum of 2 gives 0.
int colourMean(uint32_t colour)
{
    return int(((colour >> 16) & 0xFFu) + ((colour >> 8) & 0xFFu) + (colour & 0xFFu)) / 3;
}

int32_t timesHundred(int32_t v)
{
    // Widened before multiplying because a 32-bit product could overflow: 30,000,000 x 100 is
    // 3,000,000,000, which the next line lowers to INT32_MAX.
    const int64_t r = int64_t(v) * 100;
    return int32_t(std::min<int64_t>(std::max<int64_t>(r, INT32_MIN), INT32_MAX));
}

double powerOf(double p, double exponent)
{
    // std::pow of a negative base with a fractional exponent is NaN, so negative inputs are cut
    // off first.
    if (p < 0.0)
        return 0.0;
    if (exponent == 1.0)
        return p;
    return std::pow(p, exponent);
}

} // namespace

// ---- CBrushPP

void CBrushPP::setDefaults()
{
    // The assignment below replaces the whole object, and a fresh one has on = 0, so the switch
    // must be saved around it.
    const uint8_t keep = on;
    *this = CBrushPP();
    on = keep;
}

// Unlike setDefaults, which brings back fades over half the stroke at both ends, this leaves a
// block whose factorAt returns M unshaped, limited to [0, 1].
void CBrushPP::reset()
{
    fadeFunc = kSmooth;
    inkFunc = kInkDrop;
    stylusMul = fingerMul = 1.0;
    fadeInLen = fadeOutLen = 0.0;
    inkInLen = inkInAdd = inkInRand = 0.0;
    inkOutLen = inkOutAdd = inkOutRand = 0.0;
}

void CBrushPP::setFade(double in, double out, int func)
{
    in = clampFinite(in, 0.0, 1.0, 0.0);
    out = clampFinite(out, 0.0, 1.0, 0.0);
    // Scaling keeps the two fades from overlapping while preserving their ratio: 0.9 and 0.6 add
    // up to 1.5 and become 0.6 and 0.4. The sum is kept in a variable because in has already
    // changed when out is divided.
    const double sum = in + out;
    if (sum > 1.0) {
        in /= sum;
        out /= sum;
    }
    fadeInLen = in;
    fadeOutLen = out;
    // Stored unchecked; factorAt treats any number other than kSmooth as linear, and
    // clampStoredValues later folds it to one of the two.
    fadeFunc = func;
}

// factorAt does not read the ink pool fields, so a change here leaves its result as it was. The
// lengths are limited to [0, 1] only in clampStoredValues.
void CBrushPP::setInkPool(double inLen, double inAdd, double inRand, double outLen,
                          double outAdd, double outRand, int func)
{
    inkInLen = inLen;
    inkInAdd = inAdd;
    inkInRand = inRand;
    inkOutLen = outLen;
    inkOutAdd = outAdd;
    inkOutRand = outRand;
    inkFunc = func;
}

// Leaves on as it was: the preset sets the shape, and switching the block on stays with the
// caller.
void CBrushPP::applyInkPreset()
{
    fadeFunc = kSmooth;
    fadeInLen = fadeOutLen = 0.0;
    inkFunc = kInkDrop;
    inkInLen = 0.15;
    inkInAdd = 0.3;
    inkOutLen = 0.15;
    inkOutAdd = 0.3;
    inkInRand = inkOutRand = 0.0;
    stylusMul = 0.8;
    fingerMul = 0.6;
}

// With fadeInLen 0.5, a = 0.25 and M = 0.8, the linear fade gives e = 0.5 and a result of 0.4; the
// smooth one gives e = sin(pi / 4), about 0.707, and a result of about 0.57.
double CBrushPP::factorAt(double a, double M) const
{
    constexpr double kHalfPi = kPi / 2.0;
    double e = 1.0;
    // The zero test keeps a missing fade from being divided by. At a = fadeInLen the branch is no
    // longer taken and e stays 1, which is also where the ramp ends.
    if (fadeInLen != 0.0 && fadeInLen > a) {
        e = a / fadeInLen;
        if (fadeFunc == kSmooth)
            e = std::sin(e * kHalfPi);
    }
    // Assigns e instead of multiplying it, which is what lets the fade-out win in an overlap. With
    // fadeOutLen 0.2 and a = 0.9, e is 1 - (0.9 - 0.8) / 0.2 = 0.5, and it reaches 0 at a = 1.
    if (fadeOutLen != 0.0 && a > 1.0 - fadeOutLen) {
        e = 1.0 - (a - (1.0 - fadeOutLen)) / fadeOutLen;
        if (fadeFunc == kSmooth)
            e = std::sin(e * kHalfPi);
    }
    // The limit comes after the shaping, so M = 1.5 with e = 0.5 gives 0.75 and not 0.5. A product
    // that is not finite gives 0.
    return clampFinite(M * e, 0.0, 1.0, 0.0);
}

void CBrushPP::clampStoredValues()
{
    stylusMul = finiteOr(stylusMul, 1.0);
    fingerMul = finiteOr(fingerMul, 1.0);
    // The fallback 0.5 matches the member's initial value, whereas setFade turns a length that is
    // not finite into 0.
    fadeInLen = clampFinite(fadeInLen, 0.0, 1.0, 0.5);
    fadeOutLen = clampFinite(fadeOutLen, 0.0, 1.0, 0.5);
    inkInLen = clampFinite(inkInLen, 0.0, 1.0, 0.0);
    inkOutLen = clampFinite(inkOutLen, 0.0, 1.0, 0.0);
    inkInAdd = finiteOr(inkInAdd, 0.0);
    inkOutAdd = finiteOr(inkOutAdd, 0.0);
    inkInRand = finiteOr(inkInRand, 0.0);
    inkOutRand = finiteOr(inkOutRand, 0.0);
    // Any number other than the smooth or drop one becomes linear, the same reading that
    // curveModeName and inkModeName give it.
    fadeFunc = fadeFunc == kSmooth ? kSmooth : kLinear;
    inkFunc = inkFunc == kInkDrop ? kInkDrop : kInkLinear;
}

std::string curveModeName(int func)
{
    return func == CBrushPP::kSmooth ? "smooth" : "linear";
}

// An exact, case-sensitive match; a caller that maps false to linear therefore reads unknown text
// as linear.
bool curveModeIsSmooth(const std::string& text)
{
    return text == "smooth";
}

std::string inkModeName(int func)
{
    return func == CBrushPP::kInkDrop ? "drop" : "linear";
}

// Counterpart of inkModeName, for the ink function and not the fade function, again by exact
// match.
bool curveModeIsDrop(const std::string& text)
{
    return text == "drop";
}

// ---- CBrushOptions

CBrushOptions::CBrushOptions()
{
    // The number arrays have no initialisers in the class, so without this loop their contents
    // would be indeterminate, and clampScriptParams reads all ten slots whatever count says.
    for (int i = 0; i < kSlotCount; ++i) {
        label[i] = L"name";
        value[i] = 50;
        min[i] = 0;
        max[i] = 100;
        def[i] = 50;
        displayOffset[i] = 0;
        needsSeveralTips[i] = 0;
    }
}

// Looks at the range alone and not at count, so a slot beyond the options in use is judged by
// whatever range it still holds.
bool CBrushOptions::isCheckboxOption(int i) const
{
    return i >= 0 && i < kSlotCount && min[i] == 0 && max[i] == 1;
}

void CBrushOptions::setScriptFile(const std::wstring& name)
{
    scriptFile = brushFileName(name);
}

void clampScriptParams(CBrushOptions& options)
{
    for (int i = 0; i < CBrushOptions::kSlotCount; ++i) {
        int32_t v = options.value[i];
        // The minimum is applied before the maximum, so a slot whose range is reversed ends at its
        // max: min 5 and max 3 give 3.
        if (v < options.min[i])
            v = options.min[i];
        if (v > options.max[i])
            v = options.max[i];
        options.value[i] = v;
    }
}

void upgradeBrushOptions1(CBrushOptions& options)
{
    // The values move up by one slot, so they are read from a copy; reading in place would pick up
    // numbers already overwritten. Slots 0..5 holding 10, 20, 3, 40, 50, 60 become 10, 20, 50,
    // 300, 40, 50, 60 before the clamp.
    const CBrushOptions read = options;
    options.value[2] = 50;
    options.value[3] = timesHundred(read.value[2]);
    options.value[4] = read.value[3];
    options.value[5] = read.value[4];
    options.value[6] = read.value[5];
    // Uses the ranges now in the slots, so the current kind's ranges must be installed before the
    // upgrade. A later setKind that changes the kind would replace the upgraded values with
    // defaults.
    clampScriptParams(options);
}

// Old slots 3..6 move up by two, to 5..8, and the new slots 3 and 4 get 0 and 50. Old slot 3 is
// also scaled, so a stored 3 arrives in slot 5 as 300; slots 0..2 keep their values.
void upgradeBrushOptions2(CBrushOptions& options)
{
    const CBrushOptions read = options;
    options.value[3] = 0;
    options.value[4] = 50;
    options.value[5] = timesHundred(read.value[3]);
    options.value[6] = read.value[4];
    options.value[7] = read.value[5];
    options.value[8] = read.value[6];
    clampScriptParams(options);
}

// The same move as upgradeBrushOptions2 for a layout one option shorter: old slot 6 is not carried
// over, and slot 8 keeps its own value.
void upgradeBrushOptions3(CBrushOptions& options)
{
    const CBrushOptions read = options;
    options.value[3] = 0;
    options.value[4] = 50;
    options.value[5] = timesHundred(read.value[3]);
    options.value[6] = read.value[4];
    options.value[7] = read.value[5];
    clampScriptParams(options);
}

// The same move as upgradeBrushOptions1 without old slot 5, so slot 6 keeps its own value.
void upgradeBrushOptions4(CBrushOptions& options)
{
    const CBrushOptions read = options;
    options.value[2] = 50;
    options.value[3] = timesHundred(read.value[2]);
    options.value[4] = read.value[3];
    options.value[5] = read.value[4];
    clampScriptParams(options);
}

// Call it once per record read: nothing marks the options as upgraded, and a second call would
// shift and scale the values again. The stored keyword selects the layout, not the record's type
// field.
bool upgradeBrushOptionsForType(const std::string& typeKeyword, CBrushOptions& options)
{
    if (typeKeyword == "bitmap")
        upgradeBrushOptions1(options);
    else if (typeKeyword == "scatter")
        upgradeBrushOptions2(options);
    else if (typeKeyword == "scatterwc")
        upgradeBrushOptions3(options);
    else if (typeKeyword == "bitmapwc")
        upgradeBrushOptions4(options);
    else
        return false;
    return true;
}

// ---- CBrushUnified

CBrushUnified::CBrushUnified()
{
    resetDefaults();
}

void CBrushUnified::resetDefaults()
{
    uDest = kDestColor;
    uOrder = kOrderAbove;
    uEraser = 0;
    uEraseThrough = 0;
    eraseScope = 0;
    for (int i = 0; i < kStrokeCount; ++i) {
        stroke[i].setEnabled(i == 0);
        stroke[i].resetDefaults();
    }
}

std::string CBrushUnified::destName() const
{
    if (uDest == kDestMono)
        return "mono";
    if (uDest == kDestColor)
        return "color";
    return "layer";
}

void CBrushUnified::setDestFromName(const std::string& name)
{
    // v is copied only when the lookup succeeds, so an unknown name leaves the present destination
    // in place.
    int v = 0;
    if (brushKeywordValue(kDestKeywords, 3, name, v))
        uDest = v;
}

std::string CBrushUnified::orderName() const
{
    return brushKeywordName(kOrderKeywords, 2, uOrder);
}

void CBrushUnified::setOrderFromName(const std::string& name)
{
    int v = 0;
    if (brushKeywordValue(kOrderKeywords, 2, name, v))
        uOrder = v;
}

int CBrushUnified::enabledStrokeCount() const
{
    int n = 0;
    for (const CBrushStroke& s : stroke)
        n += s.isEnabled() ? 1 : 0;
    return n;
}

void CBrushUnified::swapStrokes(int a, int b)
{
    // Out-of-range indices are pulled in and not refused: swapStrokes(-1, 5) exchanges strokes 0
    // and 2, provided both are enabled.
    a = std::min(std::max(a, 0), kStrokeCount - 1);
    b = std::min(std::max(b, 0), kStrokeCount - 1);
    if (a == b || !stroke[a].isEnabled() || !stroke[b].isEnabled())
        return;
    std::swap(stroke[a], stroke[b]);
}

// The range check behind the row and tip rules; they test the returned pointer before using it,
// which is how an invalid row comes out as false.
const CBrushStroke* CBrushUnified::row(int i) const
{
    return i >= 0 && i < kStrokeCount ? &stroke[i] : nullptr;
}

// Checks the row first and then the tip index against that row's own count. The pointer leads into
// the stroke's tip list, so use it before that list changes.
const CBrushTip* CBrushUnified::tipOf(int r, int tip) const
{
    const CBrushStroke* s = row(r);
    if (!s || tip < 0 || tip >= s->tipCount())
        return nullptr;
    return &s->tips[size_t(tip)];
}

bool CBrushUnified::strokeMixIsWatercolorForLayer(int r) const
{
    const CBrushStroke* s = row(r);
    return s && isDestLayer() && s->isMixWatercolor();
}

// Narrows strokeMixIsWatercolorForLayer to strokes that do not prioritise anti-aliasing.
bool CBrushUnified::strokeRowRule2(int r) const
{
    const CBrushStroke* s = row(r);
    return s && isDestLayer() && s->isMixWatercolor() && !s->uPrioritizeAA;
}

// Stroke 0 can never be removed, nor any stroke while the destination is a layer. The enabled
// count must exceed 1, so with a single enabled stroke the answer is false for every row.
bool CBrushUnified::canRemoveStroke(int r) const
{
    return row(r) && !isDestLayer() && r != 0 && enabledStrokeCount() > 1;
}

// Takes over the conditions of canRemoveStroke, so it is false for row 0 and for a layer
// destination whatever the merge mode.
bool CBrushUnified::strokeRowRule3(int r) const
{
    const CBrushStroke* s = row(r);
    return s && (s->uMerge == CBrushStroke::kMergeNormal || s->isMergeClipping()) &&
           canRemoveStroke(r);
}

// The hard tip need not be the circle: a soft circle beside a hard bitmap tip gives true, while a
// lone soft circle gives false. With no tips any_of is false, and so is the result.
bool CBrushUnified::strokeHasCircleAndHardTip(int r) const
{
    const CBrushStroke* s = row(r);
    if (!s)
        return false;
    const bool circle =
        std::any_of(s->tips.begin(), s->tips.end(), [](const CBrushTip& t) { return t.isCircle(); });
    const bool allSoft =
        std::all_of(s->tips.begin(), s->tips.end(), [](const CBrushTip& t) { return t.uSoftEdge; });
    return circle && !allSoft;
}

bool CBrushUnified::strokeIsDrawNormal(int r) const
{
    const CBrushStroke* s = row(r);
    return s && s->isDrawNormal();
}

bool CBrushUnified::strokeRowRule4(int r) const
{
    const CBrushStroke* s = row(r);
    return s && !s->uPrioritizeAA && s->isDrawNormal();
}

bool CBrushUnified::strokeScatterValue(int r) const
{
    const CBrushStroke* s = row(r);
    return s && s->scatterEnabled();
}

bool CBrushUnified::strokeHasManyTips(int r) const
{
    const CBrushStroke* s = row(r);
    return s && s->tipCount() >= 2;
}

bool CBrushUnified::strokeTipIndexIsRandom(int r) const
{
    const CBrushStroke* s = row(r);
    return s && s->uTipIndex == CBrushStroke::kTipRandom;
}

bool CBrushUnified::tipIsValid(int r, int tip) const
{
    return tipOf(r, tip) != nullptr;
}

// A missing tip gives false here too, so false does not prove that the tip is a circle; tipIsValid
// tells the two cases apart.
bool CBrushUnified::tipIsNotCircle(int r, int tip) const
{
    const CBrushTip* t = tipOf(r, tip);
    return t && !t->isCircle();
}

bool CBrushUnified::tipRule1(int r, int tip) const
{
    const CBrushTip* t = tipOf(r, tip);
    return t && t->isBitmap();
}

bool CBrushUnified::tipRule2(int r, int tip) const
{
    const CBrushTip* t = tipOf(r, tip);
    return t && t->isPath();
}

// Negated like tipIsNotCircle: false means either that the flag is set or that there is no such
// tip.
bool CBrushUnified::tipRule3(int r, int tip) const
{
    const CBrushTip* t = tipOf(r, tip);
    return t && !t->strokeColorFlag();
}

bool CBrushUnified::tipRule4(int r, int tip) const
{
    const CBrushTip* t = tipOf(r, tip);
    return t && t->isColorSpec();
}

bool CBrushUnified::strokeColorIsSpec(int r) const
{
    const CBrushStroke* s = row(r);
    return s && s->isColorSpec();
}

// ---- CBrushInfo

CBrushInfo::CBrushInfo()
{
    resetDefaults();
}

void CBrushInfo::resetDefaults()
{
    options.count = 0;
    // fetch_add returns the value before the increment, so the first brush gets 0, and the atomic
    // counter keeps concurrent constructions from sharing a number. Resetting an existing brush
    // gives it a new identity, while a copy shares the id of its source.
    id = g_nextBrushId.fetch_add(1);
    type = kBrushKindPen;
    name = L"NONAME";
    group = -1;
    blend = 1;
    interpolation = 0;
    curR = R = 10.0;
    correction = -1;
    inputTablesReady = 0;
    // Needs its own line because setDefaults deliberately preserves on.
    pp.on = 0;
    pp.setDefaults();
    minR = 0.0;
    alpha = control = sizeExponent = opacityExponent = 1.0;
}

void CBrushInfo::resetUnified()
{
    // Puts the kind back to pen first, so setKind below sees a change and installs the unified row
    // even if the brush was unified already.
    resetDefaults();
    setKind(kBrushKindUnified);
    unified.resetDefaults();
    // Set after unified.resetDefaults, which resets stroke 0 along with the others.
    unified.stroke[0].uOpacityControl.setEnabled(kInputPressure, true);
}

void CBrushInfo::initBenchmarkBrush()
{
    // Comes before the settings below because it resets the destination, the strokes and control.
    resetUnified();
    CBrushStroke& s = unified.stroke[0];
    unified.setDest(CBrushUnified::kDestMono);
    s.uPrioritizeAA = 1;
    s.setInterval(0.025);
    control = 0.8;
}

// The kind is checked before it is used as an index, so a number that is no kind gives 0.
int CBrushInfo::kindOptionCount(int kind)
{
    return isBrushKind(kind) ? kBrushKindRows[kind].optionCount : 0;
}

void CBrushInfo::setKind(int k)
{
    if (!isBrushKind(k) || !kBrushKindRows[k].choosable)
        return; // liquify comes only through setLiquifyKind
    if (type == k)
        return; // the options keep their values
    const TBrushKindRow& row = kBrushKindRows[k];
    type = k;
    options.count = row.optionCount;
    // Rewrites the slots this kind uses and leaves later ones with their old labels and ranges.
    // Values become the defaults, so stored values have to be filled in after this call.
    for (int slot = 0; slot < row.optionCount; ++slot) {
        const TBrushKindOption& o = row.options[slot];
        options.label[slot] = o.label;
        options.min[slot] = o.min;
        options.max[slot] = o.max;
        options.def[slot] = o.def;
        options.value[slot] = o.def;
        options.displayOffset[slot] = o.displayOffset;
        options.needsSeveralTips[slot] = o.needsSeveralTips ? 1 : 0;
    }
    // Only ever switches the input on; changing to another kind afterwards does not switch it off
    // again.
    if (row.pressureOpacity)
        unified.stroke[0].uOpacityControl.setEnabled(kInputPressure, true);
}

void CBrushInfo::setLiquifyKind()
{
    // Selecting liquify again keeps the mode, amount and flag in use.
    if (type == kBrushKindLiquify)
        return;
    type = kBrushKindLiquify;
    options.count = 0;
    options.liquifyMode = 0;
    options.liquifyAmount = 10;
    options.liquifyFlag = 0;
}

void CBrushInfo::setRadius(double r, bool alsoBase)
{
    // A radius that is not finite falls back to curR, leaving the size as it was. The base then
    // takes the limited value and not r: setRadius(5000, true) sets both radii to 2000.
    curR = clampFinite(r, kMinRadius, kMaxRadius, curR);
    if (alsoBase)
        R = curR;
}

void CBrushInfo::setCurrentRadius(double r)
{
    curR = clampFinite(r, kMinRadius, kMaxRadius, curR);
}

void CBrushInfo::setMinRadius(double m)
{
    minR = clampFinite(m, 0.0, 1.0, minR);
}

void CBrushInfo::setSizeDefaults(double r, bool sizeByPressure, bool opacityByPressure, double m)
{
    // Written directly, without the limits setRadius and setMinRadius apply, so an invalid number
    // would stay in the record until clampStoredValues runs.
    curR = R = r;
    unified.stroke[0].uSizeControl.setEnabled(kInputPressure, sizeByPressure);
    unified.stroke[0].uOpacityControl.setEnabled(kInputPressure, opacityByPressure);
    minR = m;
}

int CBrushInfo::alpha8() const
{
    // Truncates and does not round: alpha 0.5 gives 127.5 and so 127; in alpha16 the same alpha
    // gives 32767.
    return saturateTrunc(alpha * 255.0);
}

int CBrushInfo::alpha16() const
{
    return saturateTrunc(alpha * 65535.0);
}

double CBrushInfo::applyControl(double p) const
{
    return powerOf(p, control);
}

double CBrushInfo::applySizeExponent(double p) const
{
    return powerOf(p, sizeExponent);
}

double CBrushInfo::applyOpacityExponent(double p) const
{
    return powerOf(p, opacityExponent);
}

// The pressure goes to the curves as passed in; a caller that wants the control exponent must run
// applyControl first.
double CBrushInfo::inputSize(int stroke, double size, double pressure, double speed) const
{
    if (stroke < 0 || stroke >= CBrushUnified::kStrokeCount)
        return size;
    const CBrushInputs& block = unified.stroke[stroke].uSizeControl;
    // With both inputs off minR has no effect and the full size comes back.
    if (!block.pressureOn() && !block.speedOn())
        return size;
    // The curves work on the part above the floor: size 20, minR 0.25 and an evaluated input of
    // 0.5 give 5 + 15 x 0.5 = 12.5.
    const double floor = size * minR;
    return floor + (size - floor) * block.evaluate(pressure, speed);
}

double CBrushInfo::scatterAmount(int i) const
{
    if (i < 0 || i >= CBrushOptions::kSlotCount)
        return 0.0;
    // Dividing by 100.0 keeps the fraction that integer division would drop: option value 50 gives
    // 0.5 x 121 = 60.5.
    return options.value[i] / 100.0 * 121.0;
}

// Null for a bad index as well as for a stroke without tips; kindAnswers accepts null.
const CBrushTip* CBrushInfo::firstTip(int stroke) const
{
    if (stroke < 0 || stroke >= CBrushUnified::kStrokeCount)
        return nullptr;
    const CBrushStroke& s = unified.stroke[stroke];
    return s.tips.empty() ? nullptr : &s.tips[0];
}

namespace {

// A row's answer to a question that may hang on the stroke's first tip.
bool kindAnswers(TKindAnswer answer, const CBrushTip* tip)
{
    // Without a tip the two tip-dependent answers are false, while kAnswerYes holds regardless. A
    // number outside the four cases falls through to false.
    switch (answer) {
    case kAnswerYes:
        return true;
    case kAnswerSoftTip:
        return tip && tip->uSoftEdge != 0;
    case kAnswerUnblockedSoftTip:
        return tip && tip->uSoftEdge && tip->softDabBlocked == 0;
    case kAnswerNo:
        break;
    }
    return false;
}

} // namespace

// Reads a trait bit from the kind's row, as the other trait predicates do; giving a kind such a
// property means changing its row and not this function.
bool CBrushInfo::isWetKind() const
{
    return (brushKindTraits(type) & kTraitWet) != 0;
}

bool CBrushInfo::hasSoftEdgeSetting() const
{
    return (brushKindTraits(type) & kTraitSoftEdge) != 0;
}

bool CBrushInfo::supportsPP() const
{
    return (brushKindTraits(type) & kTraitPostProcessing) != 0;
}

bool CBrushInfo::usesTipImage() const
{
    return (brushKindTraits(type) & kTraitTipImage) != 0;
}

bool CBrushInfo::supportsTexture() const
{
    return (brushKindTraits(type) & kTraitTexture) != 0;
}

bool CBrushInfo::usesBlendMode() const
{
    return (brushKindTraits(type) & kTraitBlendMode) != 0;
}

bool CBrushInfo::isUnified() const
{
    return brushKindFamily(type) == kFamilyUnified;
}

bool CBrushInfo::isScript() const
{
    return brushKindFamily(type) == kFamilyScript;
}

bool CBrushInfo::isKind20() const
{
    return brushKindFamily(type) == kFamilyLiquify;
}

bool CBrushInfo::isEdge() const
{
    return brushKindFamily(type) == kFamilyEdge;
}

bool CBrushInfo::isBitmapKind() const
{
    return brushKindFamily(type) == kFamilyBitmap;
}

bool CBrushInfo::isScatterKind() const
{
    return brushKindFamily(type) == kFamilyScatter;
}

bool CBrushInfo::isErase() const
{
    return brushKindRow(type).composite == kCompositeEraser;
}

bool CBrushInfo::isEraseThrough() const
{
    // A kind with its own erase-through option is decided by that option alone, and a negative
    // slot means it has none. For the unified kind uEraseThrough counts only while the eraser is
    // on, so the flag may stay set without effect.
    const int slot = brushKindRow(type).eraseThroughOption;
    if (slot >= 0)
        return options.value[slot] == 1;
    if (isUnified())
        return unified.isEraser() && unified.eraseThrough();
    return false;
}

bool CBrushInfo::isEdgeWithoutPressureOpacity() const
{
    // Compares exactly, so an alpha of 0.999 already gives false.
    return isEdge() && alpha == 1.0 && !unified.stroke[0].uOpacityControl.pressureOn();
}

bool CBrushInfo::appliesForegroundColor() const
{
    const int slot = brushKindRow(type).foregroundOption;
    // The slot is tested before it is used as an index, because a kind without this option has a
    // negative one. Any positive value counts as on.
    return slot >= 0 && options.value[slot] > 0;
}

bool CBrushInfo::wantsFineSpacing() const
{
    return kindAnswers(brushKindRow(type).fineSpacing, firstTip(0));
}

bool CBrushInfo::isSoftDab(int stroke) const
{
    // An invalid stroke index yields no tip, which makes the tip-dependent answers false; a kind
    // whose row says yes still gives true.
    return kindAnswers(brushKindRow(type).softDab, firstTip(stroke));
}

bool CBrushInfo::dithersMonoLayers() const
{
    return (brushKindTraits(type) & kTraitMonoNoise) != 0;
}

bool CBrushInfo::hasCostlyDabs() const
{
    return (brushKindTraits(type) & kTraitCostlyDabs) != 0;
}

bool CBrushInfo::hasDotSize() const
{
    return (brushKindTraits(type) & kTraitDotSize) != 0;
}

bool CBrushInfo::redrawsWhenSnapped() const
{
    // The trait marks the exception, so a kind without the bit does redraw.
    return (brushKindTraits(type) & kTraitNoSnapRedraw) == 0;
}

bool CBrushInfo::scatters(int stroke) const
{
    // Decided before the index is looked at, so the scatter kinds answer true for any stroke
    // number.
    if (isScatterKind())
        return true;
    if (!isUnified() || stroke < 0 || stroke >= CBrushUnified::kStrokeCount)
        return false;
    return unified.stroke[stroke].scatterEnabled();
}

bool CBrushInfo::scriptHasBasePoint() const
{
    // The base point counts as unset only when both coordinates are exactly -1; (-1, 5) is a valid
    // point.
    return scriptUsesBase() && !(options.baseX == -1.0 && options.baseY == -1.0);
}

void CBrushInfo::prepareInputCurves()
{
    // Covers disabled strokes too, and the flag is raised only after the last block, so it stands
    // for the whole brush.
    for (CBrushStroke& s : unified.stroke)
        for (int b = 0; b < CBrushStroke::kInputBlockCount; ++b)
            s.inputBlock(b)->collectCurves();
    inputTablesReady = 1;
}

void CBrushInfo::releaseInputCurves()
{
    // Makes a second release do nothing.
    if (!inputTablesReady)
        return;
    for (CBrushStroke& s : unified.stroke)
        for (int b = 0; b < CBrushStroke::kInputBlockCount; ++b)
            s.inputBlock(b)->releaseTables();
    inputTablesReady = 0;
}

void CBrushInfo::clampStoredValues()
{
    if (type < 0 || type >= kKindCount)
        type = kBrushKindPen;
    // R is limited before curR because it serves as curR's fallback: with R = 5000 and curR NaN,
    // both end at 2000.
    R = clampFinite(R, kMinRadius, kMaxRadius, 10.0);
    curR = clampFinite(curR, kMinRadius, kMaxRadius, R);
    minR = clampFinite(minR, 0.0, 1.0, 0.0);
    alpha = clampFinite(alpha, 0.0, 1.0, 1.0);
    // Written as a negated range test so that NaN, which fails both comparisons, is caught too. An
    // outside value goes back to 1 and not to the nearest limit: 5 gives 1, not 4.
    if (!(control >= 0.01 && control <= 4.0))
        control = 1.0;
    if (correction < -1)
        correction = -1;
    if (blend < 0 || blend > 22)
        blend = 1;
    if (group < -1)
        group = -1;
    if (interpolation < 0 || interpolation > 2)
        interpolation = 0;
    pp.clampStoredValues();
    options.count = std::min(std::max(options.count, 0), CBrushOptions::kSlotCount);
    clampScriptParams(options);
    // Repeated here because scriptFile is a public field that can be filled without setScriptFile.
    options.scriptFile = brushFileName(options.scriptFile);
    if (unified.eraseScope < 0 || unified.eraseScope > 2)
        unified.eraseScope = 0;
    for (CBrushStroke& s : unified.stroke)
        s.clampStoredValues();
}

std::wstring strokeDescription(const CBrushInfo& brush)
{
    const CBrushStroke& s = brush.unified.stroke[0];
    std::wstring text = s.tips.empty() ? std::wstring() : s.tips[0].uFile;
    text += s.uTextureFile;
    text += brush.options.scriptFile;
    return text;
}

std::string brushKindName(int kind)
{
    // A kind whose row has no keyword is written as "pen" and so does not read back as itself.
    const char* keyword = isBrushKind(kind) ? kBrushKindRows[kind].keyword : nullptr;
    return keyword ? std::string(keyword) : std::string("pen");
}

int brushKindFromName(const std::string& name)
{
    for (const TBrushKindRow& row : kBrushKindRows)
        if (row.keyword && name == row.keyword)
            return row.kind;
    return kBrushKindPen;
}

int blendModeToComboIndex(int mode, bool withThrough)
{
    if (withThrough && mode == 0)
        return 0;
    // Position 0 stays for a mode that is not in the list. Mode 6 is found at position 4, because
    // 5 is left out, and becomes 5 with withThrough.
    int position = 0;
    for (int i = 0; i < kBlendListSize; ++i)
        if (kBlendList[i] == mode) {
            position = i;
            break;
        }
    return withThrough ? position + 1 : position;
}

int comboIndexToBlendMode(int index, bool withThrough)
{
    if (withThrough) {
        if (index == 0)
            return 0;
        --index;
    }
    // With withThrough, index 5 has become 4 here and gives mode 6. The way back is not exact for
    // unlisted modes: mode 5 goes to position 0, which returns mode 1.
    return index >= 0 && index < kBlendListSize ? kBlendList[index] : 1;
}

int invertedPixelValue(uint32_t colour)
{
    return 255 - colourMean(colour);
}

int alphaFromLuminance(uint32_t colour)
{
    const int v = colourMean(colour);
    // Black needs its own case because (255 - 0) x 256 is 65280, short of the full 65535. A mean
    // of 1 gives 65024 and white gives 0.
    return v > 0 ? (255 - v) * 256 : 65535;
}

bool isDarkColor(uint32_t colour)
{
    // The truncated mean decides at the border: 0x808080 gives 128 and is not dark, while 0x80807F
    // gives 383 / 3 = 127 and is.
    return colourMean(colour) < 128;
}

void presetUnifiedBrushA(CBrushInfo& brush)
{
    // Starts from a full reset, so the brush gets a new id and the default name; a caller that
    // wants its own name sets it afterwards. The radii stay at the reset value 10.
    brush.resetUnified();
    CBrushStroke& s = brush.unified.stroke[0];
    brush.unified.setDest(CBrushUnified::kDestLayer);
    s.setMixMode(CBrushStroke::kMixWatercolor);
    s.uWcMix = 100;
    s.uWcWater = 100;
    s.uWcExt = 0;
    s.setInterval(0.075);
    s.uOpacity = 0.2;
    brush.minR = 0.7;
}

void presetUnifiedBrushB(CBrushInfo& brush)
{
    brush.resetUnified();
    CBrushStroke& s = brush.unified.stroke[0];
    brush.unified.setDest(CBrushUnified::kDestLayer);
    s.setMixMode(CBrushStroke::kMixSmudge);
    s.setInterval(0.025);
    s.tipAt(0).uSoftEdge = 1;
    s.tipAt(0).uSoftEdgeHardness = 2.0;
    // Both radii are set together, so the current size agrees with the base size.
    brush.curR = brush.R = 100.0;
    brush.minR = 0.7;
}

void presetUnifiedBrushC(CBrushInfo& brush)
{
    brush.resetUnified();
    CBrushStroke& s = brush.unified.stroke[0];
    brush.unified.setDest(CBrushUnified::kDestLayer);
    s.setDrawMode(CBrushStroke::kDrawNormal);
    s.tipAt(0).setType(CBrushTip::kCircle);
    s.setInterval(0.03);
    s.uPrioritizeAA = 1;
    brush.minR = 0.55;
    s.uOpacityControl.clearCurves();
    s.uOpacityControl.setEnabled(kInputPressure, true);
    // The middle point pairs an input of 0.5 with 0.2, below the straight line, so medium pressure
    // gives less opacity than a linear curve would.
    s.uOpacityControl.curves[kInputPressure].setPoints(
        {TPointD(0.0, 0.0), TPointD(0.5, 0.2), TPointD(1.0, 1.0)});
}

void presetUnifiedBrushD(CBrushInfo& brush)
{
    // Must come first, since its reset would undo the mix mode set below. A change to
    // presetUnifiedBrushC carries over to this brush.
    presetUnifiedBrushC(brush);
    brush.unified.stroke[0].setMixMode(CBrushStroke::kMixWatercolor);
}

} // namespace vemo
