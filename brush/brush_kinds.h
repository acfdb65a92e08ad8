// The brush kinds: one row per kind holding everything that differs between
// them (the stored keyword and the editor's entry for it, the options the
// kind installs, the dab callback, how dabs are placed and spaced, how the
// stroke buffers are composited into each depth, the preview's ground, the
// editor's pages, the cursor and what the brush record's predicates
// answer, its family predicates included). The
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

// The family a kind belongs to: what the brush record's family predicates
// (isEdge, isScatterKind, isUnified ...) answer, and so how its brushes are
// drawn, stored and edited beyond their own row.
enum TKindFamily : uint8_t {
    kFamilyOrdinary = 0, // a single stroke of the kind's own dabs
    kFamilyEdge,         // an outer and an inner edge, the width in options 0
    kFamilyBitmap,       // tip images one after another along the stroke
    kFamilyScatter,      // tip images scattered about the stroke
    kFamilyScript,       // drawn by a brush script with its parameters
    kFamilyUnified,      // the three configurable strokes of the unified block
    kFamilyLiquify,      // moves the pixels rather than painting them
};

// The cursor the brush tools show for a kind.
enum TKindCursor : uint8_t {
    kKindCursorBrush = 0, // the brush's (the eraser's while it erases)
    kKindCursorRestore,   // the restore brush's, another one with Alt
    kKindCursorPattern,   // the pattern brush's
};

// What the brush record's predicates answer for a kind.
enum TKindTraits : uint32_t {
    kTraitSoftEdge = 1 << 0,       // a soft-edge setting (stored as "softEdge")
    kTraitPostProcessing = 1 << 1, // pressure post-processing
    kTraitTipImage = 1 << 2,       // draws with a tip image (stored as the first tip's "file")
    kTraitTexture = 1 << 3,        // a paper texture
    kTraitBlendMode = 1 << 4,      // paints through the brush's blend mode
    kTraitWet = 1 << 5,            // watercolour mixing
    kTraitCanvasColour = 1 << 6,   // takes its colour from the canvas (the eraser in erase mode)
    kTraitMonoLayers = 1 << 7,     // paints 1-bit layers
    kTraitMaskLayers = 1 << 8,     // paints 16-bit layers (masks)
    kTraitMonoNoise = 1 << 9,      // its coverage on a 1-bit layer is dithered by the noise texture
    kTraitNoSnapRedraw = 1 << 10, // a stroke snapped to a line keeps only what comes after the snap
    kTraitRibbons = 1 << 11,      // keeps a ribbon and a water colour per stroke and copy
    kTraitCostlyDabs = 1 << 12,   // its dabs are too costly for the direct road at any size
    kTraitDotSize = 1 << 13,      // sized by its dot size, not by the radius
    kTraitWholeTips = 1 << 14,    // its tips keep their whole frames (laid side by side)
    kTraitSoftByDefault = 1 << 15, // a brush file leaving its soft edge out means it on
    kTraitListSoftEdge = 1 << 16,  // the brush list file stores its soft edge ("pEdge")
};

// How a kind answers a yes/no question that may hang on the first tip of
// the stroke.
enum TKindAnswer : uint8_t {
    kAnswerNo = 0,
    kAnswerYes,
    kAnswerSoftTip,          // when the first tip has a soft edge
    kAnswerUnblockedSoftTip, // as kAnswerSoftTip, unless the tip blocks soft dabs
};

// What makes a kind's dab wait until the stroke has a direction.
enum TKindDirection : uint8_t {
    kDirectionNever = 0,
    kDirectionAlways,      // the script draws along the stroke
    kDirectionStrokeOwn,   // the unified stroke's own setting
    kDirectionLiquifyMode, // liquify in its mode 2
    kDirectionOption,      // the row's direction option on, while direction waits are on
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

// The pages most kinds show.
constexpr uint8_t kKindPages = kPageOption | kPagePressure | kPageTexture | kPagePostProcessing;

struct TBrushKindRow {
    TBrushKind kind = kBrushKindPen;
    const char* keyword = nullptr; // stored in brush files; null: stored as the pen
    // Options and their choice.
    const TBrushKindOption* options = nullptr;
    int optionCount = 0;
    bool choosable = true;        // setKind takes it (liquify has its own setter)
    bool pressureOpacity = false; // choosing it turns opacity by pressure on
    // The engine.
    TDabRenderer renderer = nullptr; // null: the dabs stamp nothing
    TKindPlacement placement = kPlaceSpaced;
    TKindSpacing spacing = kSpacingFixed;
    double minSpacing = 0.1;
    TKindComposite composite = kCompositePen;
    bool marksOwnCells = false; // its dabs mark their cells themselves
    // Previews and the editor.
    TKindPreview preview = kPreviewPlain;
    TKindMenu menu = kKindMenuNone;
    int menuPosition = 0; // its entry in the menu's list
    int nameTextId = -1;  // the entry's text; -1 for none
    const char* nameSuffix = "";
    const TKindChoiceDefaults* choiceDefaults = nullptr; // null: none
    uint8_t pages = kKindPages;                          // TKindPages
    TKindCursor cursor = kKindCursorBrush;
    TKindFamily family = kFamilyOrdinary;
    uint32_t traits = 0;                                 // TKindTraits
    // The questions the engine asks of a kind.
    TKindAnswer softDab = kAnswerNo;     // its dabs are soft (fine steps, no hard edge)
    TKindAnswer fineSpacing = kAnswerNo; // a small size still takes the fine step
    int foregroundOption = -1;           // the option tinting its tips with the foreground; -1 none
    int refillOption = -1;               // the option refilling its wet colour; -1 none
    TKindDirection direction = kDirectionNever;
    int directionOption = -1; // for kDirectionOption
    int eraseThroughOption = -1; // the option erasing through the layers when 1; -1 none
    int strokeTurnOption = -1;   // the option turning a stroke's tips by one random angle; -1 none
    int randomTipOption = -1;    // the option drawing the tip images at random when 1; -1 none
};

// A row written by name, column by column, each left out where it keeps
// its default:
//   kindRow(kBrushKindEraser, "erase").options(kEraserOptions).renderer(&renderDabEraser)
//       .spacingFrom(kSpacingSoftTip).composite(kCompositeEraser).preview(kPreviewEraser)
//       .inMenu(kKindMenuOrdinary, 2).name(4).chosenWith(kEraserChoice).traits(...)
struct TBrushKindBuilder {
    TBrushKindRow r;

    template <int N>
    constexpr TBrushKindBuilder options(const TBrushKindOption (&table)[N]) const
    {
        TBrushKindBuilder b = *this;
        b.r.options = table;
        b.r.optionCount = N;
        return b;
    }
    // setKind refuses it: the kind has a setter of its own.
    constexpr TBrushKindBuilder notChoosable() const
    {
        TBrushKindBuilder b = *this;
        b.r.choosable = false;
        return b;
    }
    // Choosing it turns opacity by pressure on.
    constexpr TBrushKindBuilder opacityByPressureWhenChosen() const
    {
        TBrushKindBuilder b = *this;
        b.r.pressureOpacity = true;
        return b;
    }
    constexpr TBrushKindBuilder renderer(TDabRenderer dab) const
    {
        TBrushKindBuilder b = *this;
        b.r.renderer = dab;
        return b;
    }
    constexpr TBrushKindBuilder placement(TKindPlacement how) const
    {
        TBrushKindBuilder b = *this;
        b.r.placement = how;
        return b;
    }
    // Where the smallest spacing comes from.
    constexpr TBrushKindBuilder spacingFrom(TKindSpacing source) const
    {
        TBrushKindBuilder b = *this;
        b.r.spacing = source;
        return b;
    }
    constexpr TBrushKindBuilder minSpacing(double spacing) const
    {
        TBrushKindBuilder b = *this;
        b.r.minSpacing = spacing;
        return b;
    }
    constexpr TBrushKindBuilder composite(TKindComposite how) const
    {
        TBrushKindBuilder b = *this;
        b.r.composite = how;
        return b;
    }
    // Its dabs mark their cells themselves.
    constexpr TBrushKindBuilder marksOwnCells() const
    {
        TBrushKindBuilder b = *this;
        b.r.marksOwnCells = true;
        return b;
    }
    constexpr TBrushKindBuilder preview(TKindPreview ground) const
    {
        TBrushKindBuilder b = *this;
        b.r.preview = ground;
        return b;
    }
    // Its entry in a Type list, at a position of it.
    constexpr TBrushKindBuilder inMenu(TKindMenu menu, int position) const
    {
        TBrushKindBuilder b = *this;
        b.r.menu = menu;
        b.r.menuPosition = position;
        return b;
    }
    // The editor's text for it, and what follows that text.
    constexpr TBrushKindBuilder name(int textId, const char* suffix = "") const
    {
        TBrushKindBuilder b = *this;
        b.r.nameTextId = textId;
        b.r.nameSuffix = suffix;
        return b;
    }
    // What choosing it from the ordinary list sets besides the kind.
    constexpr TBrushKindBuilder chosenWith(const TKindChoiceDefaults& defaults) const
    {
        TBrushKindBuilder b = *this;
        b.r.choiceDefaults = &defaults;
        return b;
    }
    constexpr TBrushKindBuilder pages(uint8_t shown) const
    {
        TBrushKindBuilder b = *this;
        b.r.pages = shown;
        return b;
    }
    constexpr TBrushKindBuilder cursor(TKindCursor shown) const
    {
        TBrushKindBuilder b = *this;
        b.r.cursor = shown;
        return b;
    }
    constexpr TBrushKindBuilder family(TKindFamily of) const
    {
        TBrushKindBuilder b = *this;
        b.r.family = of;
        return b;
    }
    constexpr TBrushKindBuilder traits(uint32_t answers) const
    {
        TBrushKindBuilder b = *this;
        b.r.traits = answers;
        return b;
    }

    // Its dabs are soft: always, or by the first tip.
    constexpr TBrushKindBuilder softDab(TKindAnswer when) const
    {
        TBrushKindBuilder b = *this;
        b.r.softDab = when;
        return b;
    }
    // A small size still takes the fine step: always, or by the first tip.
    constexpr TBrushKindBuilder fineSpacing(TKindAnswer when) const
    {
        TBrushKindBuilder b = *this;
        b.r.fineSpacing = when;
        return b;
    }
    // The option that, when on, tints the kind's tips with the foreground.
    constexpr TBrushKindBuilder foregroundOption(int slot) const
    {
        TBrushKindBuilder b = *this;
        b.r.foregroundOption = slot;
        return b;
    }
    // The option giving how much of its wet colour is refilled.
    constexpr TBrushKindBuilder refillOption(int slot) const
    {
        TBrushKindBuilder b = *this;
        b.r.refillOption = slot;
        return b;
    }
    // What makes its dabs wait for the stroke's direction, and the option
    // for kDirectionOption.
    constexpr TBrushKindBuilder direction(TKindDirection from, int slot = -1) const
    {
        TBrushKindBuilder b = *this;
        b.r.direction = from;
        b.r.directionOption = slot;
        return b;
    }
    // The option that, at 1, erases through the layers.
    constexpr TBrushKindBuilder eraseThroughOption(int slot) const
    {
        TBrushKindBuilder b = *this;
        b.r.eraseThroughOption = slot;
        return b;
    }
    // The image tips' options: the one turning all the tips of a stroke by
    // one random angle, and the one drawing the tips at random.
    constexpr TBrushKindBuilder tipOptions(int strokeTurn, int randomTip) const
    {
        TBrushKindBuilder b = *this;
        b.r.strokeTurnOption = strokeTurn;
        b.r.randomTipOption = randomTip;
        return b;
    }

    constexpr operator TBrushKindRow() const { return r; }
};

// A kind's row and the keyword its brushes are stored with (null: stored
// as the pen).
constexpr TBrushKindBuilder kindRow(TBrushKind kind, const char* keyword)
{
    TBrushKindBuilder b;
    b.r.kind = kind;
    b.r.keyword = keyword;
    return b;
}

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
inline uint32_t brushKindTraits(int kind)
{
    return isBrushKind(kind) ? kBrushKindRows[kind].traits
                             : uint32_t(kTraitBlendMode | kTraitMonoLayers);
}

// The family of a kind; a value outside the kinds is ordinary, as the pen.
inline TKindFamily brushKindFamily(int kind) { return brushKindRow(kind).family; }

// The kind at a position of a menu's list; -1 for none.
int brushKindInMenu(TKindMenu menu, int position);
// How many kinds a menu lists.
int brushKindMenuSize(TKindMenu menu);

} // namespace vemo
