// What the painting tools share across documents: the stroke being drawn,
// the four brushes the tools draw with, the stroke engine, the images of the
// current brush, the colours, the two symmetry rulers, the colour-profile
// lists and the options of the tool option bars.
//
// One instance belongs to the application state and lives for the whole
// run; documents and canvas controllers only point to it. Brush previews and
// the flattening loads of document files build private ones with the same
// constructor and destroy them after use: nothing here is static, so a
// private instance never touches the shared one.
//
// The paint state is read by the stroke processing on the canvas worker
// thread and written by the GUI thread; the GUI leaves it alone while a
// canvas has pen events pending, and it takes no lock itself.
#pragma once

#include "brush/brush_info.h"
#include "brush/pen_stroke.h"
#include "brush/stroke_engine.h"
#include "brush/symmetry_ruler.h"
#include "brush/tip_image_cache.h"
#include "image/image32.h"
#include "image/image8.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vemo {

class CColorManager;

// RGB and CMYK profile files with their descriptions; entry i of a path list
// belongs to entry i of its description list.
struct TColorProfileSettings {
    // Files larger than this are not read as profiles: a profile folder may
    // hold anything, and real profiles are far smaller.
    static constexpr long long kMaxProfileBytes = 64ll << 20;

    std::vector<std::wstring> rgbPaths;
    std::vector<std::string> rgbDescriptions;
    std::vector<std::wstring> cmykPaths;
    std::vector<std::string> cmykDescriptions;

    // Reads the whole file; an RGB or CMYK profile is appended with its
    // description to its pair of lists (no duplicate check). Any other
    // file, unreadable or too large, changes nothing. True when the file was
    // listed.
    bool scanProfiles(const std::wstring& path);
    // Reads the file as scanProfiles does: true for an RGB or CMYK profile,
    // with cmyk telling which and its description.
    static bool readProfile(const std::wstring& path, bool& cmyk, std::string& description);
    // Every "*.icc" and "*.icm" file directly inside the folder (not in its
    // subfolders) through scanProfiles; the number listed.
    int scanFolder(const std::wstring& folder);
    void clear();
    // Every description longer than n characters becomes its first n
    // characters followed by "...". Characters are counted in UTF-8, so a
    // cut never splits one.
    void truncateDescriptions(size_t n);
    // For each entry of a list, its file name when another entry of the
    // list has the same description, else empty: two profiles of one name
    // (a system folder often holds such pairs) are told apart by their files.
    static std::vector<std::string> sameNameFiles(const std::vector<std::string>& descriptions,
                                                  const std::vector<std::wstring>& paths);
};

// The pictures of the current brush: tip-image cache i serves stroke i of a
// brush, and the six 8-bit images hold the textures (stroke 0 uses 0 and 3).
// The brush's strokes borrow them, so the set must outlive every brush
// pointed at it.
struct TBrushImageSet {
    static constexpr int kCacheCount = 3;
    static constexpr int kTextureCount = 6;

    TTipImageCache tipCaches[kCacheCount];
    CImage8 textures[kTextureCount];

    TBrushImageSet() = default;
    TBrushImageSet(const TBrushImageSet&) = delete;
    TBrushImageSet& operator=(const TBrushImageSet&) = delete;
};

// Stands in for the loaders of brush tip and texture images (tip files of
// the brush-bitmap folder, layered ".kvp" tips flattened by the document
// reader, textures of the brush-texture folder), which the program does not
// have yet. Until they exist it reports failure and changes neither the set
// nor the brush.
[[nodiscard]] bool loadBrushImagesUnavailable(TBrushImageSet& set, CBrushInfo& brush);

class CPaintState {
private:
    CPenStroke m_stroke; // its brush pointer chooses which brush draws

public:
    // How the brush draws (brushShapeMode): freehand, or the shape chosen in
    // the brush option bar.
    enum TBrushShape : int32_t {
        kFreehand = 0,
        kShapeLine = 1,
        kShapePolyline = 2, // open
        kShapePolygon = 3,  // closed
        kShapeRect = 4,
        kShapeEllipse = 5,
        kShapeCurve = 6, // through the clicked points
    };

public:
    // The four brushes never change identity: tools choose among them by
    // pointing the stroke at one.
    CBrushInfo mainBrush;    // the brush chosen in the brush list
    CBrushInfo patternBrush; // the brush group's sub-tool 3
    CBrushInfo liquifyBrush;
    CBrushInfo dotBrush;
    CStrokeEngine engine; // renders every stroke
    TBrushImageSet brushImages;

private:
    TColorProfileSettings m_colorProfiles;

public:
    uint32_t foreColorValue = 0xFF000000u; // 0xAARRGGBB
    uint32_t backColorValue = 0xFFFFFFFFu;
    bool foreTransparent = false; // the foreground erases instead of painting
    int brushShapeMode = kFreehand; // TBrushShape
    bool brushShapeFlag = false; // the shape keeps equal sides
    bool brushAA = true;         // "tool/brushAA"
    bool usePressure = true;     // off: every sample has pressure 1
    bool penEraseFlag = false;   // the pointer pen asks to erase
    bool brushBothZero = false;  // "tool/brushBothZero": strokes start at pressure 0
    int strokeDistanceDivisor = 30;
    // Raw tablet positions: once a contact has brought sub-pixel samples,
    // the controller and the pointer tool pass them on unsmoothed. Loaded as
    // the inverse of "env/huion" (drivers of that kind report whole pixels
    // and need the smoothing).
    bool pressureInputMode = false;
    double brushPressureGamma = 1.0; // "env/brushPressureGamma"
    bool reservedFlag = true;
    CSymmetryRuler brushSymmetry;
    bool pointerPenInput = false; // input comes from the pointer pen
    int strokeAverageMode = 1;
    int brushCorrection = 2; // "tool/brushCorrection": the stabiliser level
    // The pen's strokes come from the mouse events Qt makes of it (the
    // program does not keep the tablet's own positions): the direct tablet
    // road keeps out of them.
    bool tabletEraser = false;
    int engineOption1 = 0;
    int engineOption2 = 0;
    int engineOption3 = 0;
    int engineOption4 = 0;
    int engineOption5 = 0;
    bool spoitIgnoreLayerColor = false; // "tool/spoitIgnoreLayerColor"
    bool spoitIgnoreDraft = false;      // "tool/spoitIgnoreDraft"
    bool moveOption = false; // the eyedropper picks continuously while dragged
    int spoitSource = 0;
    int spoitMode = 0;
    bool spoitTransparent = false; // "tool/spoitTransparent"
    CSymmetryRuler shapeSymmetry;  // fill and selection shapes
    bool fillAA = false;           // "tool/fillAA"
    bool fillOption1 = false;
    double frameWidth = 10.0;
    int fillOpacity = 255;
    bool fillPolygonOption = false;
    bool fillOption2 = false;
    int reservedFill = 0;
    bool fillOption3 = false;
    double fillScale = 1.0; // list value / 100: the rounded corners' ratio
    bool fillRoundCorner = false; // rectangles and polygons of the fill tool rounded
    int gradientMode = 0;
    bool canvasFlag = true;
    bool gradientOption1 = false;
    bool gradientOption2 = true; // cleared by the option bars
    bool bucketAA = false;       // "tool/bucketAA"
    int bucketExtend = 0;        // "tool/bucketExtend": list index - 3
    int bucketLeakSize = 0;      // gap-closing size, 0 off
    int bucketThreshold = 1;     // "tool/bucketThre"
    int reservedBucket = 0;
    bool fillLassoOption1 = false;
    int fillLassoMode1 = 0;
    int fillLassoMode2 = 0;
    int fillLassoOpacity = 255;
    bool fillLassoNarrow = true; // "tool/fillLassoNarrow"
    bool fillLassoOption2 = true;
    int fillLassoExtend = 0;
    int fillLassoLeakSize = 0;
    int fillLassoThreshold = 1; // "tool/fillLassoThre"
    int reservedFillLasso = 0;
    int gradientFillIndex = 1;
    int gradientShapeIndex = 0;
    int gradientRepeatIndex = 0;
    // The custom gradient's tables of 65536 colours (0xAARRGGBB, and four
    // 16-bit channels), rebuilt by the gradient button; empty until then.
    // The type, spread and anti-alias flag belong to the 32-bit table.
    std::vector<uint32_t> customGradient;
    int customGradientOpacity = 255;
    int gradient2Type = 0;   // 0 linear, 1 radial, 2 angular
    int gradient2Spread = 0; // 0 pad, 1 repeat, 2 reflect
    bool gradient2Antialias = true;
    std::vector<uint64_t> gradient2Data;
    uint16_t reservedMask = 0xFFFF;
    int reservedValue1 = 0;
    int reservedValue2 = 0;
    int reservedValue3 = 1;
    int selectOperation = 0; // new, add, subtract, intersect
    // The selection bar: anti-aliasing, the round-corner ratio and the
    // buttons and check boxes the selection shapes read.
    bool selectAA = true;    // "tool/selectAA"
    bool selectOption1 = false;
    bool selectOption2 = false;
    double selectScale = 1.0; // the round-corner ratio: list value / 100
    bool selectPolygonOption = false;
    bool selectOption3 = false;
    // The magic-wand bar: reference (0 canvas, 1 active layer), expansion,
    // gap closing, tolerance and anti-aliasing.
    int wandMode = 0;   // the reference list index
    int wandExtend = 0; // "tool/wandExtend": list index - 3
    int wandLeakSize = 0; // gap-closing size, 0 off
    bool wandOption = true;
    int wandThreshold = 1; // "tool/wandThre": the tolerance, 1..254
    bool wandAA = false;   // "tool/wandAA"
    bool selectPenAA = true; // "tool/selectPenAA"; also strokes on masks
    // A drag that starts on a selected pixel does not move the selection.
    bool pointerOptionKeepSelection = false;
    // The move tool's press first picks the layer under the pointer.
    bool pointerOptionPickLayer = false;
    bool moveUndoEach = true;                // "tool/moveUndoEach"
    bool pointerOptionTransform = false;     // grabbing a selection starts a transform
    bool pointerOptionAxisLock = false;      // moves locked to one axis by default
    bool pointerOptionStored = false;
    bool divideOption = true;
    int divideX = 4; // "tool/divideX"
    int divideY = 8; // "tool/divideY"
    int divideUnitX = 0; // "tool/divideUnitX"
    int divideUnitY = 0; // "tool/divideUnitY"

    // The defaults above; the four brushes get their kinds and sizes and the
    // stroke draws with mainBrush, a pen.
    CPaintState();
    ~CPaintState();
    // A copy would share the owned engine state and leave its stroke drawing
    // with the original's brush.
    CPaintState(const CPaintState&) = delete;
    CPaintState& operator=(const CPaintState&) = delete;

    // ---- The stroke and its brush

    CPenStroke& stroke() { return m_stroke; }
    const CPenStroke& stroke() const { return m_stroke; }
    // The stroke's brush, or mainBrush when it has none.
    CBrushInfo& currentBrush();
    const CBrushInfo& currentBrush() const;
    // The next strokes draw with the brush (one of the four, or a brush of
    // the brush list, which must outlive its use here); null falls back to
    // mainBrush. Returns the brush that now draws.
    CBrushInfo& setStrokeBrush(CBrushInfo* brush);
    // Loads the tip and texture images of the current brush into
    // brushImages. Fails, changing nothing, while the image loaders are
    // missing (loadBrushImagesUnavailable).
    [[nodiscard]] bool loadCurrentBrushImages();

    // ---- Colours

    // The colours with alpha forced to 0xFF.
    uint32_t foreColor() const { return foreColorValue | 0xFF000000u; }
    uint32_t backColor() const { return backColorValue | 0xFF000000u; }
    // The foreground, or 0 while it is transparent.
    uint32_t drawColor() const { return foreTransparent ? 0u : foreColor(); }
    // A colour of alpha 0 makes the foreground transparent and keeps the
    // stored colour; any other is stored opaque and clears the flag.
    void setForeColor(uint32_t colour);
    void setBackColor(uint32_t colour) { backColorValue = colour | 0xFF000000u; }
    // Exchanges the colours; the transparency stays.
    void swapColors();
    // Opaque black on opaque white, not transparent.
    void resetColors();
    // ~((R + G + B) / 3): 255 minus the mean in the low byte, the ink value
    // of the colour on 8-bit layers.
    uint32_t foreColorInverted() const;
    uint32_t backColorInverted() const;
    // The same with the low byte replaced by its top bit: 1 when the mean is
    // below 128 (the colour's 1-bit value).
    uint32_t foreColorContrast() const;
    uint32_t backColorContrast() const;

    TColorProfileSettings& colorProfileSettings() { return m_colorProfiles; }
    const TColorProfileSettings& colorProfileSettings() const { return m_colorProfiles; }

    // ---- What the option bars write

    // The brush bar's shape list: off, or an entry outside 0..7, draws
    // freehand; entries 0..7 draw shapes 1, 2, 3, 4, 4, 5, 5, 6, and
    // entries 4 and 6 keep equal sides.
    void setBrushShape(bool enabled, int entry);
    // The dot bar: size list index + 1 pixels (at least 1), opacity slider
    // 0..255 as a fraction, anti-aliasing on or off in the dot brush.
    void setDotPenOptions(int sizeIndex, int opacity, bool antialias);
    // The liquify bar: the "fixed" flag and the strength (0..100).
    void setLiquifyOptions(bool fixed, int strength);
    // An expand list entry as a pixel amount: index - 3.
    static int expandForIndex(int index) { return index - 3; }
    // A gap list as a gap-closing size: countForIndex while its check box
    // is on, else 0.
    static int leakSizeFor(bool enabled, int index);
};

// The gap-closing size of a leak-list entry: 1 -> 4, 2 -> 8, 3 -> 12,
// 4 -> 15, anything else 2.
int countForIndex(int index);

// With colour management on in the manager, converts the image for display
// in place; true when a conversion ran. False, with the image untouched,
// for a null manager, colour management off, or no display transform.
bool colorManagedCopy(CColorManager* manager, CImage32& image);

} // namespace vemo
