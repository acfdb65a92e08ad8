/*
 * Holds the settings of a brush stroke and its tips, and turns them into per-dab values. Settings
 * arrive as plain fields or keywords, and the clampStoredValues methods then bring the numbers
 * into range. Before drawing, collectCurves must have built the curve tables and setDabInput must
 * have stored the pressure and speed of the dab; evaluate and textureEffect8 read that shared
 * state. Textures run from a borrowed source image into a borrowed work image, and tip pictures
 * come from a borrowed cache, so their owners must outlive their use here.
 */
#include "brush/brush_stroke.h"

#include "blend/color_model.h"
#include "blend/pixel_color.h"
#include "brush/tip_image_cache.h"
#include "core/file_name_component.h"
#include "core/numeric.h"
#include "image/image8.h"
#include "transform/resample.h"

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

// ---- Keyword tables of the brush file.

const TBrushKeyword kInputKinds[] = {
    {kInputPressure, "pressure"}, {kInputSpeed, "speed"}, {kInputAltitude, "altitude"},
    {kInputAzimuth, "azimuth"}};
const TBrushKeyword kPathRules[] = {{CPathShape::kEvenOdd, "evenOdd"},
                                    {CPathShape::kNonZero, "nonZero"}};
const TBrushKeyword kTipTypes[] = {
    {CBrushTip::kCircle, "circle"}, {CBrushTip::kBitmap, "bmp"}, {CBrushTip::kPath, "path"}};
// Shared by tips and strokes, so the colour values 0 to 3 must stay the same in both classes. A
// stroke's kColorTransparent has no row, which is why colorModeName gives an empty string for it.
const TBrushKeyword kColorSources[] = {{CBrushTip::kColorFore, "fore"},
                                       {CBrushTip::kColorBg, "bg"},
                                       {CBrushTip::kColorSpec, "spec"},
                                       {CBrushTip::kColorMat, "mat"}};
const TBrushKeyword kMergeModes[] = {{CBrushStroke::kMergeNormal, "normal"},
                                     {CBrushStroke::kMergeClipping, "clipping"},
                                     {CBrushStroke::kMergeMask, "mask"},
                                     {CBrushStroke::kMergeStencil, "stencil"}};
const TBrushKeyword kDrawModes[] = {{CBrushStroke::kDrawNormal, "normal"},
                                    {CBrushStroke::kDrawRoller, "roller"}};
const TBrushKeyword kMixModes[] = {{CBrushStroke::kMixNone, "none"},
                                   {CBrushStroke::kMixWatercolor, "wc"},
                                   {CBrushStroke::kMixSmudge, "smudge"}};
const TBrushKeyword kAAModes[] = {
    {CBrushStroke::kAAGlobal, "global"}, {CBrushStroke::kAAOn, "on"}, {CBrushStroke::kAAOff, "off"}};
// Rows are found by value and not by position: kTipInput is 5 although its row is the fifth, at
// index 4.
const TBrushKeyword kTipIndexModes[] = {{CBrushStroke::kTipRepeat, "repeat"},
                                        {CBrushStroke::kTipPad, "pad"},
                                        {CBrushStroke::kTipReflect, "reflect"},
                                        {CBrushStroke::kTipRandom, "random"},
                                        {CBrushStroke::kTipInput, "input"}};
const TBrushKeyword kTipOrders[] = {{CBrushStroke::kTipAscend, "ascend"},
                                    {CBrushStroke::kTipDescend, "descend"}};

// N is deduced from the array, so a row added to a table is searched without a count to update.
template <size_t N>
std::string nameIn(const TBrushKeyword (&table)[N], int value)
{
    return brushKeywordName(table, int(N), value);
}

template <size_t N, class T>
void setFromNameIn(const TBrushKeyword (&table)[N], const std::string& name, T& field)
{
    // The lookup writes to a local int, and the field is assigned on a match alone. An unknown
    // keyword therefore keeps the earlier setting.
    int v = 0;
    if (brushKeywordValue(table, int(N), name, v))
        field = T(v);
}

// ---- Stored-value clamps. A number that is not finite takes the default;
// others are limited to the range the brush editor offers.

void clampStored(double& v, double lo, double hi, double fallback)
{
    // This test has to come before the limits: NaN compares false with everything and would pass
    // through std::max and std::min unchanged. Infinity also takes the default here, not the
    // nearer limit.
    if (!std::isfinite(v))
        v = fallback;
    v = std::min(std::max(v, lo), hi);
}

void clampStored(int32_t& v, int32_t lo, int32_t hi)
{
    v = std::min(std::max(v, lo), hi);
}

// ---- HLS of 64-bit colours: channels scaled to 0..1, hue in degrees.

void jitterRgbToHls(uint64_t c, float& hue, float& lightness, float& saturation)
{
    const double r = red64(c) / 65535.0;
    const double g = green64(c) / 65535.0;
    const double b = blue64(c) / 65535.0;
    const double mx = std::max(r, std::max(g, b));
    const double mn = std::min(r, std::min(g, b));
    const double l = (mx + mn) * 0.5;
    lightness = float(l);
    // Equal channels mean a grey, which has no hue. Returning here also keeps the divisions below
    // from dividing by zero.
    if (mx == mn) {
        saturation = 0.0f;
        hue = 0.0f;
        return;
    }
    const double d = mx - mn;
    // The divisor depends on the half of the lightness range. For channels 1, 0.5, 0.5 the
    // lightness is 0.75 and d is 0.5, so saturation is 0.5 / (2 - 1.5) = 1. Since mx and mn
    // differ, neither divisor can be zero.
    saturation = float(l <= 0.5 ? d / (mx + mn) : d / (2.0 - (mx + mn)));
    double h = 0.0;
    if (r == mx)
        h = (g - b) / d;
    else if (g == mx)
        h = (b - r) / d + 2.0;
    else
        h = (r - g) / d + 4.0;
    // h counts sixths of the colour circle, offset by the largest channel: pure blue gives 4 and
    // so 240 degrees. With red largest and more blue than green it is negative: channels 1, 0, 0.5
    // give -0.5, then -30, which wraps to 330.
    h *= 60.0;
    if (h < 0.0)
        h += 360.0;
    hue = float(h);
}

unsigned channel16(float v)
{
    const float scaled = v * 65535.0f;
    // Written as a negated comparison so that NaN gives 0 along with zero and negative values. The
    // upper limit is tested before the cast, because converting an out-of-range float to unsigned
    // is undefined. Fractions are cut off: 0.5 gives 32767.
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= 65535.0f ? 65535u : unsigned(scaled);
}

// The colour's red, green and blue from HLS; its alpha is kept.
uint64_t jitterHlsToRgb(float hue, float lightness, float saturation, uint64_t c)
{
    float r = lightness;
    float g = lightness;
    float b = lightness;
    // Without saturation the three channels stay equal to the lightness, so the hue has no
    // influence on a grey.
    if (saturation != 0.0f) {
        if (hue == -1.0f) {
            r = g = b = 0.0f;
        } else {
            // m1 and m2 are the lowest and highest channel values: lightness 0.5 with saturation 1
            // gives m2 = 1 and m1 = 0. The hue is passed with offsets of 120 degrees and is not
            // wrapped first, so hueRampValue can receive 420 or -120.
            const float m2 = lightness <= 0.5f ? lightness * (1.0f + saturation)
                                               : lightness + saturation - lightness * saturation;
            const float m1 = 2.0f * lightness - m2;
            r = hueRampValue(m1, m2, hue + 120.0f);
            g = hueRampValue(m1, m2, hue);
            b = hueRampValue(m1, m2, hue - 120.0f);
        }
    }
    return makeColor64(channel16(r), channel16(g), channel16(b), alpha64(c));
}

// The brightness and contrast table of 8-bit images: contrast factor
// (c + 100) / 100 below 0, 1 + 3c / 100 above, entry trunc(f i + 128) + b.
void applyBrightnessContrast(CImage8& image, int brightness, int contrast)
{
    if (brightness == 0 && contrast == 0)
        return;
    // Contrast pivots on the middle value 128, which stays put. At contrast 50 the factor is 2.5,
    // so an entry of 100 (i = -28) becomes 58; at -50 the factor is 0.5 and it becomes 114. At
    // -100 every entry is 128 before the brightness is added.
    const double f = contrast < 0 ? (contrast + 100) / 100.0
                   : contrast == 0 ? 1.0
                                   : 1.0 + 3.0 * contrast / 100.0;
    uint8_t table[256];
    for (int i = -128; i < 128; ++i) {
        const int v = saturateTrunc(f * i + 128.0) + brightness;
        table[i + 128] = uint8_t(std::min(std::max(v, 0), 255));
    }
    for (int y = 0; y < image.height; ++y) {
        uint8_t* row = image.pixelAddress(0, y);
        if (!row)
            continue;
        for (int x = 0; x < image.width; ++x)
            row[x] = table[row[x]];
    }
}

bool onlyDotsAndBlanks(const std::wstring& s)
{
    // std::all_of is true for an empty range, so an empty name counts as a match. brushFileName
    // relies on this for names that end in a separator.
    return std::all_of(s.begin(), s.end(),
                       [](wchar_t c) { return c == L'.' || c == L' ' || c == 0x3000; });
}

} // namespace

// ---- Shared helpers

std::wstring brushFileName(const std::wstring& name)
{
    const size_t cut = name.find_last_of(L"/\\");
    const std::wstring last = cut == std::wstring::npos ? name : name.substr(cut + 1);
    if (onlyDotsAndBlanks(last))
        return std::wstring();
    return safeFileNameComponent(last, std::wstring());
}

std::string brushKeywordName(const TBrushKeyword* table, int n, int value)
{
    // A plain scan in which the first matching row wins, so of two rows with the same value the
    // earlier one supplies the name.
    for (int i = 0; i < n; ++i)
        if (table[i].value == value)
            return table[i].name;
    return std::string();
}

bool brushKeywordValue(const TBrushKeyword* table, int n, const std::string& name, int& value)
{
    for (int i = 0; i < n; ++i)
        if (name == table[i].name) {
            value = table[i].value;
            return true;
        }
    return false;
}

std::string inputKindName(int kind)
{
    return nameIn(kInputKinds, kind);
}

int inputKindFromName(const std::string& name)
{
    // The start value doubles as the result for unknown text, since a failed lookup leaves v
    // alone. The 4 passed below is the row count of kInputKinds and has to follow that table.
    int v = kInputPressure;
    brushKeywordValue(kInputKinds, 4, name, v);
    return v;
}

// ---- CBrushInputs

void CBrushInputs::reset()
{
    // Sampling the falling line is the dearest part of a fresh brush record
    // (twelve of them per brush): it is sampled once and copied.
    static const CCurve falling = [] {
        CCurve c;
        c.invert();
        return c;
    }();
    // Neither this method nor clearCurves touches the tables. A table built from an earlier curve
    // stays until collectCurves or releaseTables runs.
    for (int i = 0; i < kInputCount; ++i) {
        enabled[i] = 0;
        curves[i] = falling;
    }
}

void CBrushInputs::clearCurves()
{
    for (int i = 0; i < kInputCount; ++i) {
        enabled[i] = 0;
        curves[i].reset();
    }
}

void CBrushInputs::collectCurves()
{
    // Disabled inputs are skipped and keep whatever table they had; evaluate checks the enabled
    // flag before it looks at a table. After switching an input on or changing its curve, run this
    // again, or evaluate works with old or absent data.
    for (int i = 0; i < kInputCount; ++i)
        if (enabled[i])
            curves[i].makeTable65536(tables[i]);
}

void CBrushInputs::releaseTables()
{
    // An enabled pressure input then falls back to the raw pressure in evaluate, and an enabled
    // speed input has no effect, until collectCurves runs again.
    for (std::vector<double>& t : tables)
        t.clear();
}

bool CBrushInputs::isEnabled(int input) const
{
    return input >= 0 && input < kInputCount && enabled[input] != 0;
}

void CBrushInputs::setEnabled(int input, bool on)
{
    if (input >= 0 && input < kInputCount)
        enabled[input] = on ? 1 : 0;
}

double CBrushInputs::evaluate(double pressure, double speed) const
{
    double result = 1.0;
    // The positions match kInputPressure = 0 and kInputSpeed = 1, because i indexes the flags,
    // tables and curves as well.
    const double values[2] = {pressure, speed};
    for (int i = 0; i < 2; ++i) {
        if (!enabled[i])
            continue;
        const std::vector<double>& table = tables[i];
        const double v = values[i];
        if (table.empty()) {
            // Pressure is the first input visited, so this return also leaves speed out of the
            // result, even if speed is enabled and has a table.
            if (i == kInputPressure)
                return pressure; // no table yet: the raw pressure stands in
            continue;
        }
        // The negated form makes NaN skip the input too. This check must precede the index
        // calculation, where a negative or NaN value would make the conversion to size_t
        // undefined.
        if (!(v >= 0.0 && v <= 1.0))
            continue;
        // An identity curve uses v directly, without the rounding of a table step. It still needs
        // a built table to get this far, as the empty check comes first.
        if (curves[i].isIdentity()) {
            result *= v;
            continue;
        }
        // Maps 0..1 onto the table positions: v = 0.5 reads entry 32767 and v = 1 reads entry
        // 65535. The limit to the last entry keeps the read inside a shorter table. Dividing by
        // 65535 brings the entry back to 0..1.
        const size_t index = std::min(size_t(v * 65535.0), table.size() - 1);
        result *= table[index] / 65535.0;
    }
    return result;
}

// ---- TColorJitter

void TColorJitter::clampStoredValues()
{
    clampStored(uColorJitterHue, 0, 100);
    clampStored(uColorJitterLight, 0, 100);
    clampStored(uColorJitterSat, 0, 100);
    clampStored(uColorJitterAlpha, 0, 100);
}

uint64_t TColorJitter::applyHueLight(uint64_t colour, double a, double b) const
{
    float hue = 0.0f;
    float lightness = 0.0f;
    float saturation = 0.0f;
    if (uColorJitterHue > 0) {
        jitterRgbToHls(colour, hue, lightness, saturation);
        // The shift is at most 180 degrees either way for a percentage up to 100 and a in 0..1, so
        // one correction by 360 is enough. Hue 350 with 50 percent and a = 0.75 moves by 45 to
        // 395, which becomes 35.
        double h = hue + uColorJitterHue / 100.0 * (a - 0.5) * 360.0;
        if (h >= 360.0)
            h -= 360.0;
        else if (h < 0.0)
            h += 360.0;
        colour = jitterHlsToRgb(float(h), lightness, saturation, colour);
    }
    if (uColorJitterLight > 0) {
        // Converted afresh, because the hue step may have replaced the colour and is skipped
        // altogether when its percentage is 0.
        jitterRgbToHls(colour, hue, lightness, saturation);
        double l = lightness + uColorJitterLight / 100.0 * (b - 0.5) * 2.0;
        l = std::min(std::max(l, 0.0), 1.0);
        colour = jitterHlsToRgb(hue, float(l), saturation, colour);
    }
    return colour;
}

int applyPercentReduction(const TColorJitter& jitter, int value, double x)
{
    if (jitter.uColorJitterAlpha == 0)
        return value;
    // For value 255, x = 0.5 and 50 percent the factor is 0.75, and 191.25 is truncated to 191.
    return saturateTrunc(value * (1.0 - x * jitter.uColorJitterAlpha / 100.0));
}

// ---- CPathShape

const char* const defaultArrowPath = "M 0 0 L 10 5 L 0 10 L 3 5 Z";
const char* const squarePath = "M 0 0 L 10 0 L 10 10 L 0 10 Z";
const char* const diamondPath = "M 10 0 L 30 0 L 40 10 L 20 30 L 0 10 Z";
// Two lobes meeting at (256, 139), down to the tip at (256, 480) and back.
const char* const heartPath =
    "M 256 139 C 216 60 112 48 64 96 C 16 144 24 240 96 320 C 160 384 240 440 256 470 "
    "v 10 c 16 -40 96 -96 160 -160 C 488 240 496 144 448 96 C 400 48 296 60 256 139 z";

// Stores the text without parsing it. The outline appears once rebuild runs, for example through
// updatePathTips.
CPathShape::CPathShape() : m_text(defaultArrowPath) {}

void CPathShape::clear()
{
    // The fill rule is left as it was, so setting a new path does not change it.
    m_built = false;
    m_text.clear();
    m_outline.clear();
}

void CPathShape::setPath(const std::string& text)
{
    clear();
    m_text = text;
    if (m_text.empty())
        return;
    // On failure the text stays stored while the shape remains unbuilt, so pathText still returns
    // it and a later rebuild parses it again.
    if (!m_outline.parseSvg(m_text))
        return;
    m_outline.fitToRect(0.0, 0.0, 1.0, 1.0);
    m_built = true;
}

void CPathShape::rebuild()
{
    // The copy is necessary: setPath takes a reference and calls clear first, so passing m_text
    // itself would hand over a string that is emptied before it is read.
    const std::string text = m_text;
    setPath(text);
}

std::string CPathShape::ruleName() const
{
    return nameIn(kPathRules, m_rule);
}

void CPathShape::setRuleFromName(const std::string& name)
{
    setFromNameIn(kPathRules, name, m_rule);
}

// ---- CBrushTip

CBrushTip::CBrushTip()
{
    setDefaults();
}

void CBrushTip::setDefaults()
{
    // The constructor runs this after the member initialisers, so the values here decide what a
    // new tip holds. Keep the initialisers in the header in step with them.
    uType = kCircle;
    opacityPercent = 100;
    uMul = 100;
    uWeight = 10;
    uStrokeColor = 1;
    uColor = kColorFore;
    uColorSpec = 0xff80c4f7u;
    colorJitter = TColorJitter();
    uSoftEdge = 0;
    uSoftEdgeHardness = 1.0;
    softDabBlocked = 1;
    uRotAlong = 1;
    uRotDeg = 0.0;
    uRotRandomPer = 0.0;
    uFile.clear();
}

std::string CBrushTip::typeName() const
{
    return nameIn(kTipTypes, uType);
}

void CBrushTip::setTypeFromName(const std::string& name)
{
    setFromNameIn(kTipTypes, name, uType);
}

void CBrushTip::setFile(const std::wstring& name)
{
    uFile = brushFileName(name);
}

std::string CBrushTip::colorSourceName() const
{
    return nameIn(kColorSources, uColor);
}

void CBrushTip::setColorSourceFromName(const std::string& name)
{
    setFromNameIn(kColorSources, name, uColor);
}

void CBrushTip::clampStoredValues()
{
    clampStored(opacityPercent, 0, 100);
    clampStored(uMul, 1, 500);
    // Zero never picks the tip; negative weights would upset the weighted
    // choice.
    clampStored(uWeight, 0, 100);
    // The angle has no range to keep, so any finite value stands.
    if (!std::isfinite(uRotDeg))
        uRotDeg = 0.0;
    clampStored(uRotRandomPer, 0.0, 100.0, 0.0);
    clampStored(uSoftEdgeHardness, 1.0, 4.0, 1.0);
    colorJitter.clampStoredValues();
    // uFile can be written directly, without going through setFile, so the name is reduced to one
    // component here as well.
    uFile = brushFileName(uFile);
}

// ---- CBrushStroke

CBrushStroke::CBrushStroke()
{
    resetDefaults();
}

void CBrushStroke::resetDefaults()
{
    uMerge = kMergeNormal;
    strokeBlend = 1;
    uDraw = kDrawNormal;
    uStrokeColor = kColorFore;
    uStrokeMix = kMixNone;
    uInterval = 0.1;
    // Keeps the first tip object if there is one. As setDefaults leaves the path alone, that tip's
    // outline text survives the reset.
    if (tips.empty())
        tips.emplace_back();
    else
        tips.resize(1);
    tips[0].setDefaults();
    // Forgets the borrowed cache without freeing it. A new one has to be set before tipImage can
    // return a picture.
    m_tipImages = nullptr;
    dabPressure = 0.0;
    dabSpeed = 0.0;
    uOpacity = 1.0;
    uOpacityByInterval = 0;
    // Only the pressure flag is written, here and for the size block below. A speed, altitude or
    // azimuth flag that was on stays on.
    uOpacityControl.enabled[kInputPressure] = 1;
    uSizeMul = 1.0;
    uSizeControl.enabled[kInputPressure] = 1;
    uAA = kAAGlobal;
    uAASoftness = 0;
    uStrokeColorSpec = 0xff80c4f7u;
    uPrioritizeAA = 0;
    uOfsXPer = 0.0;
    uOfsYPer = 0.0;
    uOfsPressure = 0;
    uWcAround = 70;
    uWcBrush = 30;
    uWcMix = 70;
    uWcWater = 70;
    uWcExt = 0;
    uWcMixControl.reset();
    uWcWaterControl.reset();
    uWcExtControl.reset();
    cloneOffsetX = 0;
    cloneOffsetY = 0;
    uScatterEnabled = 0;
    uScatterTimes = 10.0;
    uScatterSizePer = 50.0;
    uScatterRandomPer = 50.0;
    uScatterSpread = 1.0;
    uScatterPoint = 0;
    uScatterPointDensityPer = 150.0;
    colorJitter = TColorJitter();
    pressureScale = 1.0;
    uTipIndex = kTipRepeat;
    uTipOrder = kTipAscend;
    clearTexture(true);
    scatterCarry = 0.0;
    scatterTotal = 0.0;
}

void CBrushStroke::setInterval(double x)
{
    // NaN would slip through the limits below. Infinity does not need this and ends at 10, whereas
    // clampStored would give it the default.
    if (std::isnan(x))
        x = 0.1;
    uInterval = std::min(std::max(x, 0.01), 10.0);
}

void CBrushStroke::setTextureFile(const std::wstring& name)
{
    uTextureFile = brushFileName(name);
}

std::string CBrushStroke::mergeModeName() const
{
    return nameIn(kMergeModes, uMerge);
}

void CBrushStroke::setMergeModeFromName(const std::string& name)
{
    setFromNameIn(kMergeModes, name, uMerge);
}

std::string CBrushStroke::drawModeName() const
{
    return nameIn(kDrawModes, uDraw);
}

void CBrushStroke::setDrawModeFromName(const std::string& name)
{
    setFromNameIn(kDrawModes, name, uDraw);
}

std::string CBrushStroke::colorModeName() const
{
    return nameIn(kColorSources, uStrokeColor);
}

void CBrushStroke::setColorModeFromName(const std::string& name)
{
    setFromNameIn(kColorSources, name, uStrokeColor);
}

std::string CBrushStroke::mixModeName() const
{
    return nameIn(kMixModes, uStrokeMix);
}

void CBrushStroke::setMixModeFromName(const std::string& name)
{
    setFromNameIn(kMixModes, name, uStrokeMix);
}

std::string CBrushStroke::aaModeName() const
{
    return nameIn(kAAModes, uAA);
}

void CBrushStroke::setAAModeFromName(const std::string& name)
{
    setFromNameIn(kAAModes, name, uAA);
}

std::string CBrushStroke::tipIndexName() const
{
    return nameIn(kTipIndexModes, uTipIndex);
}

void CBrushStroke::setTipIndexFromName(const std::string& name)
{
    setFromNameIn(kTipIndexModes, name, uTipIndex);
}

std::string CBrushStroke::tipOrderName() const
{
    return nameIn(kTipOrders, uTipOrder);
}

void CBrushStroke::setTipOrderFromName(const std::string& name)
{
    setFromNameIn(kTipOrders, name, uTipOrder);
}

int CBrushStroke::antialiasFor(uint8_t global) const
{
    if (uAA == kAAOn)
        return 1;
    if (uAA == kAAOff)
        return 0;
    return global;
}

bool CBrushStroke::needsDirection() const
{
    if (isDrawRoller())
        return true;
    if (!isDrawNormal())
        return false;
    return std::any_of(tips.begin(), tips.end(),
                       [](const CBrushTip& t) { return !t.isCircle() && t.uRotAlong; });
}

bool CBrushStroke::isSingleBitmapTip() const
{
    return tips.size() == 1 && tips[0].isBitmap();
}

int CBrushStroke::textureEffect8() const
{
    // Uses the inputs last stored by setDabInput, so that call has to come first for each dab.
    // With the default settings the inputs are off, e is 1, and 0.5 x 255 = 127.5 gives 127.
    const double e = uTextureEffectControl.evaluate(dabPressure, dabSpeed);
    return saturateTrunc(e * uTextureEffect * 255.0);
}

const TTipImage* CBrushStroke::tipImage(int i, double* ratio) const
{
    // Set before the early return, so the caller has a usable ratio even without a cache.
    if (ratio)
        *ratio = 1.0;
    if (!m_tipImages)
        return nullptr;
    return m_tipImages->entryModulo(i, ratio);
}

const TTipImage* CBrushStroke::pathTipImage(int i, double* ratio) const
{
    if (ratio)
        *ratio = 1.0;
    if (!m_tipImages)
        return nullptr;
    // Wrapping by the tip count, not by the occupied slots as tipImage does, keeps slot i tied to
    // tip i when another slot is empty. With 3 tips, index 7 reads slot 1. The test of n avoids a
    // modulo by zero.
    const int n = tipCount();
    return m_tipImages->entryAt(n > 0 ? positiveMod(i, n) : 0, ratio);
}

int CBrushStroke::cachedTipCount() const
{
    return m_tipImages ? m_tipImages->occupiedCount() : 0;
}

CBrushTip& CBrushStroke::tipAt(int i)
{
    // Limits the index to 0..1023 before the list grows. With two tips, asking for index 5 appends
    // four. Growing can move the whole vector, so a reference from an earlier call must not be
    // used after one that appends.
    i = std::min(std::max(i, 0), kMaxTips - 1);
    while (int(tips.size()) <= i)
        tips.emplace_back();
    return tips[size_t(i)];
}

void CBrushStroke::addTipForEditor()
{
    if (tipCount() < kMaxTips)
        tips.emplace_back();
}

void CBrushStroke::duplicateTipForEditor(int i)
{
    if (i < 0 || i >= tipCount() || tipCount() >= kMaxTips)
        return;
    // The new tip takes position i and the original moves to i + 1: duplicating index 1 of A, B, C
    // gives A, B, B, C.
    const CBrushTip copy = tips[size_t(i)];
    tips.insert(tips.begin() + i, copy);
}

void CBrushStroke::removeTipForEditor(int i)
{
    // The count test keeps at least one tip in the list. The tip at the end can be removed as long
    // as another remains.
    if (i < 0 || tipCount() < 2 || i >= tipCount())
        return;
    tips.erase(tips.begin() + i);
}

void CBrushStroke::updatePathTips()
{
    // A path tip whose text does not parse stays unbuilt and is tried again on every call.
    for (CBrushTip& tip : tips)
        if (tip.isPath() && !tip.path.isBuilt())
            tip.path.rebuild();
}

void CBrushStroke::setTexture(const CImage8* source, CImage8* work)
{
    // Both pointers must be in place before updateTexture reads them. Passing null for either ends
    // the preparation there, and the work image is left alone.
    m_textureSource = source;
    m_textureImage = work;
    (void)updateTexture(); // a work image that could not be sized stays its fallback
}

bool CBrushStroke::updateTexture()
{
    const CImage8* source = m_textureSource;
    CImage8* work = m_textureImage;
    // Nothing to prepare counts as success. When both pointers name the same image it is left
    // untouched, since the steps below would overwrite their own source.
    if (!source || !work || source == work)
        return true;
    // Starts from the unmodified source on each call, so adjustments do not pile up. The texture
    // fields do not trigger this themselves; after changing size, brightness, contrast or
    // inversion, call it again.
    const double m = uTextureSizeMul;
    const bool sized = work->resize(saturateTrunc(m * source->width),
                                    saturateTrunc(m * source->height));
    // Shrinking averages areas, enlarging interpolates, and a factor of exactly 1 copies the
    // pixels without resampling.
    if (m != 1.0)
        (void)resampleRegion(*work, *source, 0, 0, work->width, work->height,
                             m < 1.0 ? kResampleArea : kResampleBilinear, nullptr);
    else if (sized)
        (void)work->copyFrom(*source);
    // A positive brightness setting lowers the stored values: 20 subtracts 20 from every table
    // entry. Inversion comes afterwards; doing it first would reverse the direction of the
    // brightness change.
    applyBrightnessContrast(*work, -uTextureBrightness, uTextureContrast);
    if (uTextureInvert)
        work->applyBitOp(3, 0);
    return sized;
}

void CBrushStroke::clearTexture(bool dropFile)
{
    // Without dropFile the images stay attached, and the work image still shows the old
    // adjustments until updateTexture runs.
    if (dropFile) {
        uTextureFile.clear();
        m_textureSource = nullptr;
        m_textureImage = nullptr;
    }
    uTextureOp = kTextureModeSubtract;
    uTextureEffect = 0.5;
    uTextureEffectControl.reset();
    uTextureInvert = 0;
    uTextureBrightness = 0;
    uTextureContrast = 0;
    uTextureRandomOfs = 0;
    uTextureSizeMul = 1.0;
}

CBrushInputs* CBrushStroke::inputBlock(int i)
{
    // Callers address the blocks by number, so the order is fixed: moving a case would attach
    // settings to another block. The pointer refers to a member of this stroke and is valid no
    // longer than the stroke.
    switch (i) {
    case 0:
        return &uSizeControl;
    case 1:
        return &uOpacityControl;
    case 2:
        return &uTextureEffectControl;
    case 3:
        return &uWcMixControl;
    case 4:
        return &uWcWaterControl;
    case 5:
        return &uWcExtControl;
    default:
        return nullptr;
    }
}

void CBrushStroke::clampStoredValues()
{
    setInterval(uInterval);
    clampStored(uOpacity, 0.0, 1.0, 1.0);
    clampStored(uSizeMul, 0.01, 3.0, 1.0);
    clampStored(uAASoftness, 0, 5);
    clampStored(uOfsXPer, -300.0, 300.0, 0.0);
    clampStored(uOfsYPer, -300.0, 300.0, 0.0);
    clampStored(uWcAround, 0, 100);
    clampStored(uWcBrush, 0, 100);
    clampStored(uWcMix, 0, 100);
    clampStored(uWcWater, 0, 100);
    clampStored(uWcExt, 0, 100);
    // Zero amounts and sizes are meaningful (no particles), so only the tops
    // of the editor's ranges bind.
    clampStored(uScatterTimes, 0.0, 300.0, 10.0);
    clampStored(uScatterSizePer, 0.0, 200.0, 50.0);
    clampStored(uScatterRandomPer, 0.0, 100.0, 50.0);
    clampStored(uScatterSpread, 0.0, 2.0, 1.0);
    clampStored(uScatterPointDensityPer, 0.0, 1000.0, 150.0);
    colorJitter.clampStoredValues();
    // Works as a range check as long as kTextureModeMix is the lowest and kTextureModeMultiply the
    // highest mode value.
    clampStored(uTextureOp, kTextureModeMix, kTextureModeMultiply);
    clampStored(uTextureEffect, 0.0, 1.0, 0.5);
    clampStored(uTextureSizeMul, 0.1, 4.0, 1.0);
    clampStored(uTextureBrightness, -100, 100);
    clampStored(uTextureContrast, -100, 100);
    // Restores the rule of 1 to kMaxTips tips. The surplus is cut before the loop, so no work goes
    // into tips that are dropped.
    if (tips.empty())
        tips.emplace_back();
    if (tipCount() > kMaxTips)
        tips.resize(size_t(kMaxTips));
    for (CBrushTip& tip : tips)
        tip.clampStoredValues();
    uTextureFile = brushFileName(uTextureFile);
}

} // namespace vemo
