// The kinds of layer and the property block every layer carries.
//
// A layer's kind decides which of its five pixel grids holds the picture and
// whether width and height report that grid's size or the canvas size. The
// kinds are one table (kLayerKinds) so that every question about a kind is
// answered in one place.
//
// TLayerProperty is a plain value: the undo history and the document copy it
// whole through CMangaLayer::property and setProperty.
#pragma once

#include <cstdint>
#include <string>

namespace vemo {

// Stored as a 32-bit int; a document may carry a value outside the table,
// which no predicate accepts and which reports the canvas size.
enum TLayerType : int32_t {
    kLayerType1Bit = 1,
    kLayerType8Bit = 2,
    kLayerType16Bit = 3,
    kLayerType32Bit = 4,
    kLayerType64Bit = 5,
    kLayerTypeFolder = 6,
    kLayerTypeVector = 7,
    kLayerTypeText = 8,
    kLayerTypePen = 9,
    kLayerTypeAdjust = 10,
};

// Bits per pixel of the grid that holds a kind's picture; 0 for none.
enum TLayerGridDepth : int32_t {
    kLayerGridNone = 0,
    kLayerGrid1 = 1,
    kLayerGrid8 = 8,
    kLayerGrid16 = 16,
    kLayerGrid32 = 32,
    kLayerGrid64 = 64,
};

struct TLayerKindInfo {
    TLayerType type;
    TLayerGridDepth grid;     // the grid that holds (or receives) the picture
    bool reportsGridSize;     // width/height of that grid; else the canvas size
    bool raster;              // kinds 1..5: pixels are the content
    bool paintable;           // the brush paints into it (raster and pen)
};

inline constexpr TLayerKindInfo kLayerKinds[] = {
    {kLayerType1Bit, kLayerGrid1, true, true, true},
    {kLayerType8Bit, kLayerGrid8, true, true, true},
    {kLayerType16Bit, kLayerGrid16, true, true, true},
    {kLayerType32Bit, kLayerGrid32, true, true, true},
    {kLayerType64Bit, kLayerGrid64, true, true, true},
    {kLayerTypeFolder, kLayerGridNone, false, false, false},
    // Vector, text and pen layers render into the 32-bit grid.
    {kLayerTypeVector, kLayerGrid32, false, false, false},
    {kLayerTypeText, kLayerGrid32, true, false, false},
    {kLayerTypePen, kLayerGrid32, false, false, true},
    {kLayerTypeAdjust, kLayerGridNone, false, false, false},
};

// The table row of a kind; null for a value outside the table.
constexpr const TLayerKindInfo* layerKindInfo(int32_t type)
{
    return type >= kLayerType1Bit && type <= kLayerTypeAdjust ? &kLayerKinds[type - 1] : nullptr;
}

// The grid depth of a kind; kLayerGridNone for folders, adjustments and
// values outside the table.
constexpr TLayerGridDepth layerGridDepth(int32_t type)
{
    const TLayerKindInfo* k = layerKindInfo(type);
    return k ? k->grid : kLayerGridNone;
}

// How a masking layer acts (maskingType).
enum TMaskingType : int32_t {
    kMaskingMask = 0,
    kMaskingStencil = 1,
};

// The halftone screen of an 8-bit layer (halftoneType).
enum THalftoneType : int32_t {
    kHalftoneNone = 0,
    kHalftoneCircle = 1, // dots
    kHalftoneXLine = 2,  // horizontal lines
    kHalftoneYLine = 3,  // vertical lines
};

// The layer's property block. Field order is the record's order.
struct TLayerProperty {
    int32_t id = 0;           // unique in the document; the document assigns it
    int32_t parentId = -1;    // containing folder's id; -1 = top level
    int32_t type = kLayerType32Bit; // TLayerType
    int32_t blend = 1;        // TBlendMode 0..22; 0 pass through, 1 normal
    uint8_t lumi = 0;         // with blend 3 (add): the luminous add
    uint8_t visible = 1;
    uint8_t opacity = 255;
    uint32_t color = 0xFF000000u; // 0xAARRGGBB; how 1- and 8-bit layers are drawn
    uint8_t draft = 0;
    uint8_t locked = 0;
    uint8_t clipping = 0;
    uint8_t protectAlpha = 0;
    int32_t frameNum = 1;     // animation frames the layer lasts
    uint8_t folderOpen = 1;
    int32_t editTarget = 0;   // 0 layer pixels, 1 the mask (only while one is enabled)
    uint8_t maskLink = 1;     // stored as "link"
    int32_t offsetX = 0;      // stored as "ofsx"
    int32_t offsetY = 0;      // stored as "ofsy"
    double moveDeltaX = 0.0;  // pending displacement of a move drag
    double moveDeltaY = 0.0;
    double savedMoveX = 0.0;  // the displacement last committed
    double savedMoveY = 0.0;
    uint8_t masking = 0;      // an 8-bit masking layer; never a clip base
    int32_t maskingType = kMaskingMask;   // TMaskingType
    int32_t halftoneType = kHalftoneNone; // THalftoneType
    int32_t halftoneLine = 60; // lines per inch, never below 5
    int32_t halftoneDensityFixed = 0;
    int32_t halftoneDensityValue = 10;
    int32_t aa = 0;           // antialiased vector objects
    std::wstring name;
};

} // namespace vemo
