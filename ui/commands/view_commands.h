// The View menu's commands on the current canvas window: zoom steps, fit,
// set zooms, rotation steps, releasing rotation and mirror, mirroring, and
// showing only the active layer. Nothing without a canvas window, nor while
// the canvas refuses commands (a stroke, a pressed pointer, running work).
#pragma once

#include "history/update_flags.h"


namespace vemo {

class CommandHost;

class ActionRegistry;
struct TCommandContext;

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

// Every row's state from its rules, then the View menu's checks from the
// current canvas (mirrored, only the active layer shown, the document's
// switches; releasing rotation and mirror only for a turned or mirrored view) and the shared settings (grid, pixel grid, guides, brush
// outline). Guides need guide lines, Show Comic Guide Lines a comic guide,
// the dark checkerboard a transparent background and Background Color an
// opaque one; the colour profile a display profile, the soft proof the
// profile in use and a CMYK profile.
void refreshViewMenu(CommandHost& window, ActionRegistry& registry);
// The View menu's own states alone, over rows the rules have just set (the
// refresh before a key press sets every row once, then this).
void applyViewMenuStates(CommandHost& window, const ActionRegistry& registry);

} // namespace vemo
