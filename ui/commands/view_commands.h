// The View menu's commands on the current canvas window: zoom steps, fit,
// set zooms, rotation steps, releasing rotation and mirror, mirroring, and
// showing only the active layer. Nothing without a canvas window, nor while
// the canvas refuses commands (a stroke, a pressed pointer, running work).
#pragma once

#include "history/update_flags.h"


namespace vemo {

class CommandHost;

class ActionRegistry;
struct TActionRow;
struct TCommandContext;
struct TRuleContext;

enum TViewCommand : int {
    kViewZoomIn,
    kViewZoomOut,
    kViewZoomFit,
    kViewZoom100,
    kViewZoom200,
    kViewRotateLeft,
    kViewReleaseRotation, // rotation 0 and the mirror off
    kViewRotateRight,
    kViewFlip,
    kViewActiveLayerOnly,
};

TUpdateFlags onViewCommandRow(TCommandContext& context);

// The View menu's display switches. The grid, pixel grid, guides and brush
// outline belong to the canvas settings every canvas shares; the comic
// guide, the transparent background and its dark checkerboard to the
// current document.
enum TViewDisplay : int {
    kViewGrid,
    kViewPixelGrid,
    kViewGuides,
    kViewBrushSize,
    kViewComicGuide,
    kViewTransparent, // recorded for undo before it changes
    kViewCheckerDark,
    kViewColorManaged, // the document shown through its colour profile
    kViewSoftProof,    // and through its CMYK profile
};

// Each row inverts its switch and repaints. The grid, pixel grid, brush
// outline, transparency and checkerboard wait while the canvas refuses
// commands; the document's switches need a canvas window.
TUpdateFlags onViewDisplayRow(TCommandContext& context);

// Grid Settings: the dialog over the shared grid; on OK the grid is kept
// for the next start and the canvas laid out again.
TUpdateFlags onViewGridSettings(TCommandContext& context);

// Color Management Settings on the current document: the dialog edits the
// colour manager live; OK keeps it (the document then asks to be saved) and
// its monitor choice for the documents opened later, Cancel puts the copy
// taken before back.
TUpdateFlags onViewCMSSettings(TCommandContext& context);

// Comic Guide Lines Settings on the current document: one undo record
// when accepted, and the guide shows.
TUpdateFlags onViewComicSettings(TCommandContext& context);

// Background Color: the picker previews on the document; an accepted new
// colour is one undo record.
TUpdateFlags onViewBG(TCommandContext& context);

// The View rows' rules over the current canvas and the shared settings:
// Flip ticked while the view is mirrored, Show only Active Layer while the
// document shows it alone (by their TViewCommand parameter); releasing
// rotation and mirror offered only for a turned or mirrored view. The
// display rows (their TViewDisplay parameter) are ticked by their switch:
// the shared grid, pixel grid, guides and brush outline, the document's
// comic guide, transparent background, dark checkerboard, colour profile
// and soft proof. Guides need guide lines, Show Comic Guide Lines a comic
// guide, the dark checkerboard a transparent background and Background
// Color an opaque one; the colour profile a display profile, the soft
// proof the profile in use and a CMYK profile.
bool viewCommandTicked(const TActionRow& row, const TRuleContext& context);
bool viewTransformed(const TActionRow& row, const TRuleContext& context);
// 100% and 200% (the row's parameter) while the zoom is not already that.
bool viewZoomStepAllowed(const TActionRow& row, const TRuleContext& context);
bool viewDisplayTicked(const TActionRow& row, const TRuleContext& context);
bool viewDisplayAllowed(const TActionRow& row, const TRuleContext& context);
bool viewBackgroundAllowed(const TActionRow& row, const TRuleContext& context);

} // namespace vemo
