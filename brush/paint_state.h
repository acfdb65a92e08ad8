// What the painting tools share across documents: colours, the two symmetry
// rulers, the colour-profile lists and the options of the tool option bars.
// One instance belongs to the application state and lives for the whole
// run; brush previews and flattening loads make private ones. Documents only
// point to it.
//
// The stroke being drawn, the four brushes and the stroke engine that the
// paint state also owns join it with the brush engine.
#pragma once

#include "canvas/symmetry_ruler.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vemo {

// RGB and CMYK profile files with their descriptions; entry i of a path list
// belongs to entry i of its description list.
struct TColorProfileSettings {
    std::vector<std::wstring> rgbPaths;
    std::vector<std::string> rgbDescriptions;
    std::vector<std::wstring> cmykPaths;
    std::vector<std::string> cmykDescriptions;

    void clear();
    // Every description longer than n characters becomes its first n
    // characters followed by "...".
    void truncateDescriptions(size_t n);
};

class CPaintState {
public:
    uint32_t foreColorValue = 0xFF000000u; // 0xAARRGGBB
    uint32_t backColorValue = 0xFFFFFFFFu;
    bool foreTransparent = false; // the foreground erases instead of painting
    // 0 freehand; 1..6 the shape of the brush option bar: 1 line, 2 open
    // polyline, 3 closed polygon, 4 rectangle, 5 ellipse, 6 curve.
    int brushShapeMode = 0;
    bool brushShapeFlag = false;
    bool brushAA = true;
    bool usePressure = true;
    bool penEraseFlag = false;
    bool brushBothZero = false;
    int strokeDistanceDivisor = 30;
    bool pressureInputMode = false;
    double brushPressureGamma = 1.0;
    bool reservedFlag = true;
    CSymmetryRuler brushSymmetry;
    bool pointerPenInput = false;
    int strokeAverageMode = 1;
    int brushCorrection = 2;
    bool tabletEraser = false;
    int engineOption1 = 0;
    int engineOption2 = 0;
    int engineOption3 = 0;
    int engineOption4 = 0;
    int engineOption5 = 0;
    bool spoitIgnoreLayerColor = false;
    bool spoitIgnoreDraft = false;
    bool moveOption = false; // the eyedropper picks continuously while dragged
    int spoitSource = 0;
    int spoitMode = 0;
    bool spoitTransparent = false;
    CSymmetryRuler shapeSymmetry;
    bool fillAA = false;
    bool fillOption1 = false;
    double frameWidth = 10.0;
    int fillOpacity = 255;
    bool fillPolygonOption = false;
    bool fillOption2 = false;
    int reservedFill = 0;
    bool fillOption3 = false;
    double fillScale = 1.0;
    int gradientMode = 0;
    bool canvasFlag = true;
    bool gradientOption1 = false;
    bool gradientOption2 = true;
    bool bucketAA = false;
    int bucketExtend = 0;
    int bucketLeakSize = 0;
    int bucketThreshold = 1;
    int reservedBucket = 0;
    bool fillLassoOption1 = false;
    int fillLassoMode1 = 0;
    int fillLassoMode2 = 0;
    int fillLassoOpacity = 255;
    bool fillLassoNarrow = true;
    bool fillLassoOption2 = true;
    int fillLassoExtend = 0;
    int fillLassoLeakSize = 0;
    int fillLassoThreshold = 1;
    int reservedFillLasso = 0;
    int gradientFillIndex = 1;
    int gradientShapeIndex = 0;
    int gradientRepeatIndex = 0;
    int customGradientOpacity = 255;
    int gradient2Value1 = 0;
    int gradient2Value2 = 0;
    bool gradient2Flag = true;
    uint16_t reservedMask = 0xFFFF;
    int reservedValue1 = 0;
    int reservedValue2 = 0;
    int reservedValue3 = 1;
    int selectOperation = 0; // new, add, subtract, intersect
    bool selectAA = true;
    bool selectOption1 = false;
    bool selectOption2 = false;
    double selectScale = 1.0;
    bool selectPolygonOption = false;
    bool selectOption3 = false;
    int wandMode = 0;
    int wandExtend = 0;
    int wandLeakSize = 0;
    bool wandOption = true;
    int wandThreshold = 1;
    bool wandAA = false;
    bool selectPenAA = true;
    bool pointerOptionKeepSelection = false; // a drag on a selected pixel does not move the selection
    bool pointerOptionPickLayer = false;     // the move tool first picks the layer under the pointer
    bool moveUndoEach = true;
    bool pointerOptionTransform = false;     // grabbing a selection starts a transform
    bool pointerOptionAxisLock = false;      // moves locked to one axis by default
    bool pointerOptionStored = false;
    bool divideOption = true;
    int divideX = 4;
    int divideY = 8;
    int divideUnitX = 0;
    int divideUnitY = 0;

    CPaintState() = default;

    // The colours with alpha forced to 0xFF.
    uint32_t foreColor() const { return foreColorValue | 0xFF000000u; }
    uint32_t backColor() const { return backColorValue | 0xFF000000u; }
    // The foreground, or 0 while it is transparent.
    uint32_t drawColor() const { return foreTransparent ? 0u : foreColor(); }
    // A colour of alpha 0 makes the foreground transparent and keeps the
    // stored colour; any other is stored opaque and clears the flag.
    void setForeColor(uint32_t colour);
    void setBackColor(uint32_t colour) { backColorValue = colour | 0xFF000000u; }
    void swapColors();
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

private:
    TColorProfileSettings m_colorProfiles;
};

// The gap-closing size of a leak-list entry: 1 -> 4, 2 -> 8, 3 -> 12,
// 4 -> 15, anything else 2.
int countForIndex(int index);

} // namespace vemo
