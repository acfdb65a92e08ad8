// The brush kinds: one row per kind holding everything that differs between
// them (the stored keyword and the editor's entry for it, the options the
// kind installs, the dab callback, how dabs are placed and spaced, how the
// stroke buffers are composited into each depth, the preview's ground, the
// editor's pages and what the brush record's predicates answer). The
// engine, the previews and the editors look a kind's columns up here instead
// of switching on the kind, so a new kind is its kernels and its row.
#pragma once

#include "brush/brush_info.h"
#include "brush/dab_renderer.h"

#include <cstdint>

namespace vemo {

// How the dabs of a kind are placed along the stroke.
enum TKindPlacement : uint8_t {
    kPlaceSpaced = 0, // one dab each spacing
    kPlaceScatter,    // a count of dabs by the travelled length
    kPlaceDot,        // one-pixel dots at the finest step
    kPlaceScript,     // the script's own interval when it sets one
    kPlaceUnified,    // by each stroke's own settings
};

// Where the smallest dab spacing of a kind comes from.
enum TKindSpacing : uint8_t {
    kSpacingFixed = 0,   // the row's spacing
    kSpacingSoftTip,     // the row's spacing; 0.15 with a soft first tip
    kSpacingTipInterval, // option 0, the drawing interval in percent of the size
    kSpacingStroke,      // the unified stroke's interval
};

// How the stroke buffers become the target's pixels; stroke_raster.cpp
// holds one step per depth for each.
enum TKindComposite : uint8_t {
    kCompositePen = 0,  // coverage over the target
    kCompositeEraser,   // coverage erasing the target (or through the layers)
    kCompositeScript,   // by the script's draw mode: as the pen, the eraser or its colours
    kCompositeDot,      // hard dots
    kCompositeEdges,    // outer and inner edge
    kCompositeAirbrush, // wide coverage
    kCompositeWet,      // the colour buffer (64-bit targets too)
    kCompositeTip,      // the colour buffer (32-bit targets only)
    kCompositeRestore,  // the target's displaced copy
    kCompositeMix,      // mixed colours replacing the target
    kCompositeBlur,     // the blurred backup
    kCompositePattern,  // the pattern source
    kCompositeRoller,   // the roller's colours (coverage on 8- and 1-bit targets)
    kCompositeUnified,  // the unified compositor
    kCompositeLiquify,  // the liquify step
    kCompositeCount
};

// The ground a brush preview is drawn on.
enum TKindPreview : uint8_t {
    kPreviewPlain = 0,
    kPreviewEraser,  // grey
    kPreviewMixing,  // a fine dark checker
    kPreviewLiquify, // a coarse light checker
};

// The editor's Type list a kind is chosen from.
enum TKindMenu : uint8_t {
    kKindMenuNone = 0, // not chosen from a list (liquify)
    kKindMenuOrdinary,
    kKindMenuImageTip,
    kKindMenuScript,
    kKindMenuUnified,
};

// The pages of the brush editor a kind shows, in tab order.
enum TKindPages : uint8_t {
    kPageOption = 1 << 0,  // the kind's options
    kPageStrokes = 1 << 1, // the unified brush's strokes
    kPagePressure = 1 << 2,
    kPageTexture = 1 << 3,
    kPagePostProcessing = 1 << 4,
};

// What the brush record's predicates answer for a kind.
enum TKindTraits : uint16_t {
    kTraitSoftEdge = 1 << 0,       // a soft-edge setting (stored as "softEdge")
    kTraitPostProcessing = 1 << 1, // pressure post-processing
    kTraitTipImage = 1 << 2,       // draws with a tip image (stored as the first tip's "file")
    kTraitTexture = 1 << 3,        // a paper texture
    kTraitBlendMode = 1 << 4,      // paints through the brush's blend mode
    kTraitWet = 1 << 5,            // watercolour mixing
    kTraitCanvasColour = 1 << 6,   // takes its colour from the canvas (the eraser in erase mode)
    kTraitMonoLayers = 1 << 7,     // paints 1-bit layers
    kTraitMaskLayers = 1 << 8,     // paints 16-bit layers (masks)
};

// One option slot as setKind installs it, with the editor's label.
struct TBrushKindOption {
    const wchar_t* label; // the program's own text, shown as it stands
    int min;
    int max;
    int def;
    int displayOffset;
    bool needsSeveralTips;
    int textId;         // the editor's label
    const char* suffix; // what follows the label
    int tipTextId;      // the editor's tip text; -1 none
};

// What choosing a kind from the ordinary list sets besides the kind.
struct TKindChoiceDefaults {
    double alpha;
    bool opacityByPressure;
    bool sizeByPressure;
    double minR;
    double radius;
    int resetOptions; // options 0 .. resetOptions - 1 back to their defaults
    bool softEdgeOff;
};

struct TBrushKindRow {
    TBrushKind kind;
    const char* keyword; // stored in brush files; null: stored as the pen
    // Options and their choice.
    const TBrushKindOption* options;
    int optionCount;
    bool choosable;       // setKind takes it (liquify has its own setter)
    bool pressureOpacity; // choosing it turns opacity by pressure on
    // The engine.
    TDabRenderer renderer; // null: the dabs stamp nothing
    TKindPlacement placement;
    TKindSpacing spacing;
    double minSpacing;
    TKindComposite composite;
    bool marksOwnCells; // its dabs mark their cells themselves
    // Previews and the editor.
    TKindPreview preview;
    TKindMenu menu;
    int menuPosition; // its entry in the menu's list
    int nameTextId;   // the entry's text; -1 for none
    const char* nameSuffix;
    const TKindChoiceDefaults* choiceDefaults; // null: none
    uint8_t pages;                             // TKindPages
    uint16_t traits;                           // TKindTraits
};

extern const TBrushKindRow kBrushKindRows[kBrushKindCount];

// The row of a kind; a value outside the kinds is the pen, which is what
// the engine draws such a kind as.
inline const TBrushKindRow& brushKindRow(int kind)
{
    return kBrushKindRows[unsigned(kind) < unsigned(kBrushKindCount) ? kind : kBrushKindPen];
}

inline bool isBrushKind(int kind) { return unsigned(kind) < unsigned(kBrushKindCount); }

// The traits of a kind; a value outside the kinds keeps its blend mode and
// 1-bit layers and has no other.
inline uint16_t brushKindTraits(int kind)
{
    return isBrushKind(kind) ? kBrushKindRows[kind].traits
                             : uint16_t(kTraitBlendMode | kTraitMonoLayers);
}

// The kind at a position of a menu's list; -1 for none.
int brushKindInMenu(TKindMenu menu, int position);
// How many kinds a menu lists.
int brushKindMenuSize(TKindMenu menu);

} // namespace vemo
