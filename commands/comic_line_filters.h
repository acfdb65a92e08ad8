// The comic line effects as filter commands: concentration lines, speed
// lines and the sea-urchin flash (filter/comic_lines.h), previewed into the
// current layer's preview copy and applied in the foreground colour through
// an antialiased coverage map as one region record.
//
// The reference rectangle is the canvas, or the bounds of the selection's
// non-zero pixels while the selection has a tile; a selection whose tiles
// hold nothing counts as the whole canvas. The concentration lines' centre
// is the point (fx, fy) of that rectangle; the urchin flash is centred on
// its middle (whole numbers); the speed lines take its middle themselves.
// The seed goes to the calling thread's generator before every drawing, so
// the applied lines are the previewed ones.
#pragma once

#include "commands/filter_command.h"

namespace vemo {

enum TComicLineKind : int {
    kComicLinesConcentrated = 0,
    kComicLinesParallel = 1,
    kComicLinesUrchin = 2,
};

struct TComicLineSettings {
    int kind = kComicLinesConcentrated;
    double length = 0.7;
    double lengthRandom = 0.2;
    double lineWidth = 10.0;
    double density = 0.5;
    double densityRandom = 0.0;
    double aspect = 0.0;       // concentration lines
    double direction = 0.0;    // speed lines, radians
    double offsetRandom = 0.0; // urchin flash
    double fadePosition = 0.5; // urchin flash
    double fx = 0.5, fy = 0.5; // the centre within the reference rectangle
    unsigned seed = 0;
};

TRect comicLineReference(const CMangaDoc& document);

// The preview scale for a view zoom: 1 above 0.5, else twice the first of
// 0.25, 0.125, ... (nine values) that the zoom exceeds; 1 below them all.
double comicLinePreviewScale(double zoom);

// Draws the lines into a fresh preview copy of the current layer (32-, 8-
// or 1-bit) at the preview's scale, then redraws.
void previewComicLines(TFilterCore& core, const TComicLineSettings& settings);
// Paints the lines into the current layer: one region record with an empty
// name. False, nothing recorded, for another kind of layer, without a
// document or history, or when no line meets the selection.
bool applyComicLines(TFilterCore& core, const TComicLineSettings& settings, TProgressFunc progress);

} // namespace vemo
