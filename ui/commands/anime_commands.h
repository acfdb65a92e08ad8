// The Animation menu's commands on the current canvas window's document:
// animation mode and its onion-skin switches, how onion skins composite,
// stepping through the frames, and the timeline strip. Nothing without a
// canvas window.
#pragma once

#include "history/update_flags.h"


namespace vemo {

class CommandHost;
struct TActionRow;
struct TCommandContext;
struct TRuleContext;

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

// The Animation rows' rules over the current document: Animation Mode and
// the timeline rows offered for a document with an animation state, the
// onion-skin rows, the compositing rows and AutoPlay only in animation
// mode, the frame steps with two frames or more. The option rows are
// ticked by their option (their parameter: animation mode, and in it the
// next and previous frames and the first frame; the timeline strip's row
// never shows and never ticks), the compositing rows by the way onion
// skins composite (parameter 1: by opacity; exactly one of the two),
// AutoPlay in animation mode while its window shows. Onion Skin Settings
// is always offered.
bool animeDocumentOpen(const TActionRow& row, const TRuleContext& context);
bool animeModeOn(const TActionRow& row, const TRuleContext& context);
bool animeFramesToStep(const TActionRow& row, const TRuleContext& context);
bool animeOptionTicked(const TActionRow& row, const TRuleContext& context);
bool onionCompositeTicked(const TActionRow& row, const TRuleContext& context);
bool onionPlaybackTicked(const TActionRow& row, const TRuleContext& context);

} // namespace vemo
