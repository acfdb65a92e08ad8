// The parts of a brush below the brush record: one stroke of a brush
// (CBrushStroke; a brush holds three, stroke 0 also carrying the size,
// opacity, tip, colour and texture settings of the brushes that are not
// unified), the tips a stroke stamps (CBrushTip), the outline of a path tip
// (CPathShape), a block of four input curves (CBrushInputs) and the per-dab
// colour jitter (TColorJitter).
//
// Fields that the brush file stores bear their file key's name ("uInterval",
// "uTip", ...). Keywords are matched exactly; a keyword that matches nothing
// leaves its field unchanged. File names are kept as one file-name component
// (see brushFileName): a brush file never names a path.
//
// Strokes and tips are plain values, read by the stroke engine and written by
// the interface only while no stroke is active. A stroke owns its tips and
// its input tables; its tip-image cache and texture images are borrowed.
#pragma once

#include "blend/blend_param.h"
#include "core/curve.h"
#include "draw/bezier_path.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vemo {

class CImage8;
struct TTipImage;
class TTipImageCache;

// A file name read from a brush (tip image, texture, script) reduced to one
// file-name component: the part after the last "/" or "\" (brushes made on
// Windows store backslashes), made safe by safeFileNameComponent. Empty for
// an empty name and for a name that is nothing but folders, "." or "..".
std::wstring brushFileName(const std::wstring& name);

// One row of a keyword table of the brush file.
struct TBrushKeyword {
    int value;
    const char* name;
};

// The name of value in a table of n rows; empty when no row has it.
std::string brushKeywordName(const TBrushKeyword* table, int n, int value);
// The value whose name equals name exactly; false (value untouched) for any
// other text.
bool brushKeywordValue(const TBrushKeyword* table, int n, const std::string& name, int& value);

// ---- Input curves

// The inputs of a block, in their order.
enum TBrushInput : int {
    kInputPressure = 0,
    kInputSpeed = 1,
    kInputAltitude = 2,
    kInputAzimuth = 3,
};

// "pressure", "speed", "altitude", "azimuth"; empty for other values.
std::string inputKindName(int kind);
// The inverse; 0 (pressure) for any other text.
int inputKindFromName(const std::string& name);

class CBrushInputs {
public:
    static constexpr int kInputCount = 4;

    uint8_t enabled[kInputCount] = {}; // pressure, speed, altitude, azimuth
    CCurve curves[kInputCount];        // identity curves on construction
    // 65536 entries in 0..65535 for each enabled curve once collectCurves
    // ran; empty otherwise.
    std::vector<double> tables[kInputCount];

    CBrushInputs() = default;

    // Every input off; each curve the falling line from (0, 1) to (1, 0).
    void reset();
    // Every input off; each curve the identity.
    void clearCurves();
    // Builds the table of every enabled curve.
    void collectCurves();
    // Empties every table, keeping its storage.
    void releaseTables();

    bool isEnabled(int input) const;
    void setEnabled(int input, bool on);
    bool pressureOn() const { return enabled[kInputPressure] != 0; }
    bool speedOn() const { return enabled[kInputSpeed] != 0; }

    // The product of the enabled pressure and speed curves at (pressure,
    // speed), starting from 1. An enabled pressure input without a table
    // gives the pressure itself at once; a value outside [0, 1] skips its
    // input; altitude and azimuth never count.
    double evaluate(double pressure, double speed) const;
};

// ---- Colour jitter

struct TColorJitter {
    int32_t uColorJitterHue = 0; // percent
    int32_t uColorJitterLight = 0;
    int32_t uColorJitterSat = 0;
    int32_t uColorJitterAlpha = 0;

    bool isZero() const
    {
        return !uColorJitterHue && !uColorJitterLight && !uColorJitterSat && !uColorJitterAlpha;
    }
    // Each percentage into 0..100.
    void clampStoredValues();

    // One dab's jitter of a 64-bit colour with two random numbers a and b in
    // [0, 1] drawn by the caller: the hue moves by hue% x (a - 0.5) x 360
    // degrees, then the lightness by light% x (b - 0.5) x 2 (clamped to
    // [0, 1]). Alpha is kept.
    uint64_t applyHueLight(uint64_t colour, double a, double b) const;
};

// value x (1 - x x alpha% / 100), truncated, when the alpha percentage is not
// 0; else value.
int applyPercentReduction(const TColorJitter& jitter, int value, double x);

// ---- Path tips

// The built-in outlines of path tips, in the order the path editor offers
// them.
extern const char* const defaultArrowPath; // "M 0 0 L 10 5 L 0 10 L 3 5 Z"
extern const char* const squarePath;       // "M 0 0 L 10 0 L 10 10 L 0 10 Z"
extern const char* const diamondPath;      // "M 10 0 L 30 0 L 40 10 L 20 30 L 0 10 Z"
extern const char* const heartPath;        // a heart in a 512 by 512 box

class CPathShape {
public:
    enum : int { kEvenOdd = 0, kNonZero = 1 };

    // The arrow text, rule even-odd, not built.
    CPathShape();

    // Not built, no text, no outline.
    void clear();
    // clear, then the text and the outline it parses to, fitted into the
    // 1 by 1 box centred on the origin. An empty text or one that does not
    // parse leaves the shape unbuilt.
    void setPath(const std::string& text);
    // setPath with the shape's own text.
    void rebuild();

    int rule() const { return m_rule; }
    void setRule(int rule) { m_rule = rule == kNonZero ? kNonZero : kEvenOdd; }
    // "evenOdd", "nonZero".
    std::string ruleName() const;
    void setRuleFromName(const std::string& name);
    const std::string& pathText() const { return m_text; }
    bool isBuilt() const { return m_built; }
    const TBezierPath& outline() const { return m_outline; }

private:
    bool m_built = false;
    int32_t m_rule = kEvenOdd; // "uPathRule"
    std::string m_text;        // "uPath"
    TBezierPath m_outline;
};

// ---- Tips

class CBrushTip {
public:
    enum : int { kCircle = 0, kBitmap = 1, kPath = 2 };
    // Colour sources of a tip (and of a stroke, which adds kColorTransparent).
    enum : int { kColorFore = 0, kColorBg = 1, kColorSpec = 2, kColorMat = 3 };

    int32_t uType = kCircle;
    std::wstring uFile; // image of an image tip: one file-name component
    CPathShape path;    // "uPath", "uPathRule"
    uint8_t uStrokeColor = 1; // takes the stroke's colour; else its own source
    int32_t uColor = kColorFore;
    int32_t opacityPercent = 100; // multiplied with the stroke opacity
    int32_t uMul = 100;           // size in percent of the dab
    int32_t uWeight = 10;         // weight when tips are chosen at random
    uint8_t uRotAlong = 1;
    double uRotDeg = 0.0;
    double uRotRandomPer = 0.0;
    uint8_t uSoftEdge = 0;
    double uSoftEdgeHardness = 1.0;
    int32_t softDabBlocked = 1; // non-zero: a unified brush's tip is no soft dab
    uint32_t uColorSpec = 0xff80c4f7u;
    TColorJitter colorJitter;

    // The defaults below; the outline at the arrow, not built.
    CBrushTip();

    // Every setting to its default, the file name emptied; the outline is
    // not touched.
    void setDefaults();

    int type() const { return uType; }
    void setType(int type) { uType = type; }
    bool isCircle() const { return uType == kCircle; }
    bool isBitmap() const { return uType == kBitmap; }
    bool isPath() const { return uType == kPath; }
    // "circle", "bmp", "path"; empty for other values.
    std::string typeName() const;
    void setTypeFromName(const std::string& name);

    const std::wstring& file() const { return uFile; }
    // Stores brushFileName(name).
    void setFile(const std::wstring& name);
    void clearFile() { uFile.clear(); }

    bool strokeColorFlag() const { return uStrokeColor != 0; }
    void setStrokeColorFlag(bool on) { uStrokeColor = on ? 1 : 0; }
    int colorSource() const { return uColor; }
    void setColorSource(int source) { uColor = source; }
    // "fore", "bg", "spec", "mat"; empty for other values.
    std::string colorSourceName() const;
    void setColorSourceFromName(const std::string& name);
    bool isColorFore() const { return uColor == kColorFore; }
    bool isColorBg() const { return uColor == kColorBg; }
    bool isColorSpec() const { return uColor == kColorSpec; }
    bool isColorMat() const { return uColor == kColorMat; }

    // Every stored number into the brush editor's range (a number that is
    // not finite becomes its default); readers call it after a read.
    void clampStoredValues();
};

// ---- Strokes

class CBrushStroke {
public:
    enum : int { kMergeNormal = 0, kMergeClipping = 1, kMergeMask = 2, kMergeStencil = 3 };
    enum : int { kDrawNormal = 0, kDrawRoller = 1 };
    enum : int {
        kColorFore = 0,
        kColorBg = 1,
        kColorSpec = 2,
        kColorMat = 3,
        kColorTransparent = 4, // paints transparency; no keyword
    };
    enum : int { kMixNone = 0, kMixWatercolor = 1, kMixSmudge = 2 };
    enum : int { kAAGlobal = 0, kAAOn = 1, kAAOff = 2 };
    enum : int { kTipRepeat = 0, kTipPad = 1, kTipReflect = 2, kTipRandom = 3, kTipInput = 5 };
    enum : int { kTipAscend = 0, kTipDescend = 1 };
    // Tips a stroke holds at most: tipAt past it gives the last tip, so a
    // brush file cannot grow a stroke without end.
    static constexpr int kMaxTips = 1024;

    uint8_t uEnabled = 0;
    int32_t uMerge = kMergeNormal;
    int32_t strokeBlend = 1; // the stroke's own TBlendMode for unified compositing
    int32_t uDraw = kDrawNormal;
    int32_t uStrokeColor = kColorFore;
    int32_t uStrokeMix = kMixNone;
    double uInterval = 0.1; // dab interval, [0.01, 10]
    std::vector<CBrushTip> tips; // "uTips": at least one after resetDefaults
    double dabPressure = 0.0;    // inputs of the dab being drawn, set per dab
    double dabSpeed = 0.0;
    double uOpacity = 1.0;
    uint8_t uOpacityByInterval = 0;
    CBrushInputs uOpacityControl; // pressure on
    double uSizeMul = 1.0;
    CBrushInputs uSizeControl; // pressure on
    int32_t uAA = kAAGlobal;
    int32_t uAASoftness = 0; // pixels
    uint32_t uStrokeColorSpec = 0xff80c4f7u;
    uint8_t uPrioritizeAA = 0;
    double uOfsXPer = 0.0;
    double uOfsYPer = 0.0;
    uint8_t uOfsPressure = 0;
    int32_t uWcAround = 70; // watercolour settings, percent
    int32_t uWcBrush = 30;
    int32_t uWcMix = 70;
    int32_t uWcWater = 70;
    int32_t uWcExt = 0;
    CBrushInputs uWcMixControl; // off, falling curves
    CBrushInputs uWcWaterControl;
    CBrushInputs uWcExtControl;
    int32_t cloneOffsetX = 0; // restore brush copy offset, set when the pen goes down
    int32_t cloneOffsetY = 0;
    uint8_t uScatterEnabled = 0;
    double uScatterTimes = 10.0; // particles per dab diameter travelled
    double uScatterSizePer = 50.0;
    double uScatterRandomPer = 50.0;
    double uScatterSpread = 1.0;
    uint8_t uScatterPoint = 0;
    double uScatterPointDensityPer = 150.0;
    TColorJitter colorJitter; // "uColorJitterHue" ... "uColorJitterAlpha"
    double pressureScale = 1.0; // factor on the pen pressure before the exponents
    int32_t uTipIndex = kTipRepeat;
    int32_t uTipOrder = kTipAscend;
    std::wstring uTextureFile; // one file-name component
    int32_t uTextureOp = kTextureModeSubtract; // TTextureMode
    double uTextureEffect = 0.5;
    CBrushInputs uTextureEffectControl; // off, falling curves
    uint8_t uTextureInvert = 0;
    double uTextureSizeMul = 1.0;
    int32_t uTextureBrightness = 0;
    int32_t uTextureContrast = 0;
    uint8_t uTextureRandomOfs = 0;
    double scatterCarry = 0.0; // dab placement's running values, zeroed per stroke
    double scatterTotal = 0.0;

    // No tips, inputs off with identity curves, not enabled; then
    // resetDefaults.
    CBrushStroke();

    // Every setting to its default except the enabled flag: size and opacity
    // inputs keep their curves and get pressure on, the watercolour blocks
    // are reset, exactly one default tip, the texture cleared with its file
    // and images, no tip-image cache.
    void resetDefaults();

    // ---- Accessors

    bool isEnabled() const { return uEnabled != 0; }
    void setEnabled(bool on) { uEnabled = on ? 1 : 0; }
    int mergeMode() const { return uMerge; }
    void setMergeMode(int mode) { uMerge = mode; }
    int subMode() const { return strokeBlend; }
    void setSubMode(int mode) { strokeBlend = mode; }
    int drawMode() const { return uDraw; }
    void setDrawMode(int mode) { uDraw = mode; }
    int colorMode() const { return uStrokeColor; }
    void setColorMode(int mode) { uStrokeColor = mode; }
    int mixMode() const { return uStrokeMix; }
    void setMixMode(int mode) { uStrokeMix = mode; }
    double interval() const { return uInterval; }
    // x clamped to [0.01, 10]; a value that is not a number gives 0.1.
    void setInterval(double x);
    int textureOp() const { return uTextureOp; }
    void setTextureOp(int op) { uTextureOp = op; }
    double textureEffect() const { return uTextureEffect; }
    void setTextureEffect(double e) { uTextureEffect = e; }
    bool textureRandomOffset() const { return uTextureRandomOfs != 0; }
    void setTextureRandomOffset(bool on) { uTextureRandomOfs = on ? 1 : 0; }
    const std::wstring& textureFile() const { return uTextureFile; }
    // Stores brushFileName(name).
    void setTextureFile(const std::wstring& name);
    // The borrowed texture as loaded and the prepared one (null without).
    const CImage8* textureSource() const { return m_textureSource; }
    CImage8* textureImage() const { return m_textureImage; }
    TTipImageCache* tipImageCache() const { return m_tipImages; }
    void setTipImageCache(TTipImageCache* cache) { m_tipImages = cache; }
    int tipCount() const { return int(tips.size()); }

    // ---- Keywords ("" for a value without one; unknown text changes nothing)

    std::string mergeModeName() const;
    void setMergeModeFromName(const std::string& name);
    std::string drawModeName() const;
    void setDrawModeFromName(const std::string& name);
    std::string colorModeName() const;
    void setColorModeFromName(const std::string& name);
    std::string mixModeName() const;
    void setMixModeFromName(const std::string& name);
    std::string aaModeName() const;
    void setAAModeFromName(const std::string& name);
    std::string tipIndexName() const;
    void setTipIndexFromName(const std::string& name);
    std::string tipOrderName() const;
    void setTipOrderFromName(const std::string& name);

    // ---- Predicates

    bool isDrawNormal() const { return uDraw == kDrawNormal; }
    bool isDrawRoller() const { return uDraw == kDrawRoller; }
    bool isColorFore() const { return uStrokeColor == kColorFore; }
    bool isColorBg() const { return uStrokeColor == kColorBg; }
    bool isColorSpec() const { return uStrokeColor == kColorSpec; }
    bool isColorMat() const { return uStrokeColor == kColorMat; }
    bool isTransparent() const { return uStrokeColor == kColorTransparent; }
    bool isMixNone() const { return uStrokeMix == kMixNone; }
    bool isMixWatercolor() const { return uStrokeMix == kMixWatercolor; }
    bool isMixSmudge() const { return uStrokeMix == kMixSmudge; }
    bool isMergeClipping() const { return uMerge == kMergeClipping; }
    bool isMergeMask() const { return uMerge == kMergeMask; }
    bool isMergeStencil() const { return uMerge == kMergeStencil; }

    // 1 for "on", 0 for "off", else the global setting.
    int antialiasFor(uint8_t global) const;
    void setDabInput(double pressure, double speed)
    {
        dabPressure = pressure;
        dabSpeed = speed;
    }
    // The scatter flag, and false whenever the draw mode is not normal.
    bool scatterEnabled() const { return isDrawNormal() && uScatterEnabled != 0; }
    // Roller strokes, and normal strokes with a tip that is not a circle and
    // turns along the path.
    bool needsDirection() const;
    // Exactly one tip, and it is an image tip.
    bool isSingleBitmapTip() const;
    // int(e x uTextureEffect x 255), e the texture-effect inputs at the
    // current dab's pressure and speed.
    int textureEffect8() const;

    // ---- Tip images (the cache is borrowed; entries belong to it)

    // The picture for dab index i: slot i modulo the occupied slots, with its
    // size ratio; null without a cache or with an empty one.
    const TTipImage* tipImage(int i, double* ratio = nullptr) const;
    // The picture of tip i of a path or unified stroke: slot i modulo the tip
    // count; null without a cache.
    const TTipImage* pathTipImage(int i, double* ratio = nullptr) const;
    // Occupied slots of the cache, 0 without one.
    int cachedTipCount() const;

    // ---- Tip list (the brush editor's tip buttons and the file reader)

    // Tip i, appending default tips until it exists. A negative i gives tip
    // 0; past kMaxTips the last tip.
    CBrushTip& tipAt(int i);
    CBrushTip& ensureTip(int i) { return tipAt(i); }
    // Appends a default tip (nothing once kMaxTips tips exist).
    void addTipForEditor();
    // Inserts a copy of tip i at i; nothing for an invalid index.
    void duplicateTipForEditor(int i);
    // Removes tip i unless it is the last tip or i is invalid.
    void removeTipForEditor(int i);
    // Rebuilds the outline of every path tip that is not built.
    void updatePathTips();

    // ---- Texture

    // Borrows the source and work images (the caller owns both and keeps
    // them alive while the stroke points at them) and prepares the work
    // image from the source.
    void setTexture(const CImage8* source, CImage8* work);
    // With both images: the work image becomes the source scaled by
    // uTextureSizeMul, then brightness (sign reversed) and contrast, then
    // the inversion. False when the work image could not be sized.
    bool updateTexture();
    // The texture settings to their defaults; with dropFile also the file
    // name emptied and both image pointers cleared (the images are not
    // freed: they are not the stroke's).
    void clearTexture(bool dropFile);

    // ---- Stored values

    // Every stored number into the brush editor's range, a number that is
    // not finite to its default, and the tips likewise: readers call it so
    // that no brush file can make a dab evaluation allocate without bound.
    void clampStoredValues();
    // The six stored input blocks: size, opacity, texture effect,
    // watercolour mixing, water and extension.
    CBrushInputs* inputBlock(int i);
    static constexpr int kInputBlockCount = 6;

private:
    TTipImageCache* m_tipImages = nullptr;   // borrowed
    const CImage8* m_textureSource = nullptr; // borrowed
    CImage8* m_textureImage = nullptr;        // borrowed, prepared by updateTexture
};

} // namespace vemo
