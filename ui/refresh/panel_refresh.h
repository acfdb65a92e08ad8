// The one reader of the update flags: which bit of the refresh word brings
// which panel or canvas view up to date, and in which order.
//
// The main window hands its panels over as a PanelRefreshTargets; every
// entry defaults to doing nothing, so a test's targets name only what it
// watches.
#pragma once

#include "history/update_flags.h"

#include <QtCore/QString>

namespace vemo {

class PanelRefreshTargets {
public:
    virtual ~PanelRefreshTargets() = default;

    // ---- The current canvas window (none: its entries are skipped)
    virtual bool hasCurrentCanvas() { return false; }
    virtual void canvasRequestRepaint() {}
    virtual void canvasOnUpdate() {}
    virtual void canvasRelayout() {}
    virtual void canvasUpdateScrollBars() {}

    // ---- Layer panel
    // The panel's own refresh with the whole flags word: it picks the bits
    // that concern layers.
    virtual void layerPanelRefresh(TUpdateFlags flags) { (void)flags; }
    virtual void layerListRepaintNow() {}
    virtual void layerListRelayout() {}
    virtual void layerListScrollToCurrent() {}
    virtual void layerPanelUpdateControls() {}
    virtual void layerBottomUpdatePanel() {}

    // ---- Navigator
    virtual void naviRepaintNow() {}
    virtual void naviRedraw() {}
    virtual void naviUpdateControls() {}
    // The overview's mipmap, once the current layer rested.
    virtual void naviRefreshMipmap() {}

    // ---- Snap button of the option bars
    virtual void applySnapButton() {}

    // ---- Colour panel
    virtual void colorRepaintAll() {}
    virtual void colorSyncColor() {}
    // What else shows the foreground: the palette's mark, the gradient
    // bar's button and an open gradient editor.
    virtual void colorFollowersSync() {}

    // ---- Colour history, palette and reference panels
    virtual void colorHistoryRepaint() {}
    virtual void paletteRepaint() {}
    virtual void referenceRepaint() {}

    // ---- Brush panels
    virtual void brushPreviewRender() {}
    virtual void brushPreviewUpdate() {}
    virtual void brushControlUpdate() {}
    virtual void brushListRepaint() {}

    // ---- The onion-skin playback's frame cache (when its dialog exists)
    virtual void onionClearFrameCache() {}

    // ---- The main window's buttons that follow the document
    virtual void updateUndoRedoButtons() {}
    virtual void updateActionStates() {}
    virtual void updateSnapButton() {}
    virtual void updateStatusText() {}
};

// The refresh after an edit: the canvas entries (repaint, then CHILD,
// CHILD_R, CHILD_SCROLL), the layer panel's own refresh, the panel bits in their fixed order, and always
// the layer panel's controls and bottom bar, the undo and redo buttons and
// the option bars' buttons.
void refreshPanels(TUpdateFlags flags, PanelRefreshTargets& targets);

// Every panel brought up to date, after another document window became
// current (or none is).
void refreshPanelsForNewCanvas(PanelRefreshTargets& targets);

// The name of every named set bit, in bit order, each followed by ", ";
// empty when none is set (the onion-skin bit has no name).
QString updateFlagNames(TUpdateFlags flags);

// The flags in decimal and, when any is set, " (" with the name of every
// named set bit followed by ", ", then ")".
QString updateFlagsText(TUpdateFlags flags);

} // namespace vemo
