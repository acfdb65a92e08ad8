// The Animation menu's commands on the current canvas window's document:
// animation mode and its onion-skin switches, how onion skins composite,
// stepping through the frames, and the timeline strip. Nothing without a
// canvas window.
#pragma once

#include "history/update_flags.h"


namespace vemo {

class CommandHost;
struct TCommandContext;

class ActionRegistry;

enum TAnimeOption : int {
    kAnimeMode,          // animation mode on or off
    kAnimeFirstFrame,    // the bottom frame drawn under every frame
    kAnimeNextPrev,      // onion skins of the neighbouring frames
    kAnimeTimelineStrip, // the strip under the document area shown or hidden
    kAnimeTimelineSettings, // the document's size and resolution set anew
};

// Each flips its option (TAnimeOption), then re-selects the current layer so
// that the frame and its onion skins follow, and repaints the canvas and the
// navigator.
TUpdateFlags onAnimeOptionRow(TCommandContext& context);

// Onion skins composite by luminance or by opacity; then the re-select and a
// relayout.
TUpdateFlags onOnionCompositeRow(TCommandContext& context);

// The previous or next frame becomes current, wrapping; nothing unless
// animation mode is on, nor while a transform is in progress.
TUpdateFlags onAnimeFrameStepRow(TCommandContext& context);

// Onion Skin Settings, with or without a canvas window: the two tints
// change as they are chosen; Cancel puts both back and lays the current
// canvas out again.
TUpdateFlags onViewAnimeSettings(TCommandContext& context);

// AutoPlay: the one playback window, made at the first call over the main
// window; it takes the current document's speed and is hidden when shown,
// shown when hidden.
TUpdateFlags onViewAnimePlay(TCommandContext& context);
// The playback window while one exists and shows.
bool isOnionPlaybackShown(const CommandHost& window);
// The playback window's kept frames dropped, when the window exists.
void clearOnionPlaybackCache(CommandHost& window);

// Every row's state from its rules, then the Animation menu's: without a
// canvas window every row disabled; with one, Animation Mode enabled and
// checked from the document, the compositing rows checked from it (exactly
// one of the two), and only in animation mode the onion-skin rows enabled
// and checked, AutoPlay enabled and checked while its window shows, and the
// frame steps enabled with two frames or more. Onion Skin Settings is
// always offered; the timeline rows never show.
void refreshAnimeMenu(CommandHost& window, ActionRegistry& registry);
// The Animation menu's own states alone, over rows the rules have just set.
void applyAnimeMenuStates(CommandHost& window, const ActionRegistry& registry);

} // namespace vemo
