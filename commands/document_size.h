// The whole-document size commands: Canvas Size (the canvas changes around
// the content by an anchor), Image Size (the content is resampled, or only
// the resolution changes) and the whole-canvas turns and mirrors. Each pushes one undo record holding the whole
// document before it changes anything, so one undo gives the document back.
#pragma once

#include "core/progress.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vemo {

class CMangaDoc;
class CMangaUndo;

struct TDocumentSizeResult {
    bool changed = false;  // a record was pushed and the document changed
    bool refused = false;  // the memory the change needs cannot be had; nothing changed
    int64_t pushMs = 0;    // time of the undo record
    int64_t executeMs = 0; // time of the change
};

// Sides typed in the dialogs are limited to 1..20000.
constexpr int kMaxDocumentSide = 20000;

// Bytes the change to width by height needs beside what the document holds:
// the undo snapshot and the content at the new size (scaled by the area
// ratio when resampled).
uint64_t documentSizeNeed(const CMangaDoc& doc, int width, int height, bool resample);

// The flattened document fitted into a box of boxWidth by boxHeight with
// its aspect (small documents are scaled up), as 0xAARRGGBB rows of width
// pixels. False for an empty document or box.
bool documentPreview(const CMangaDoc& doc, int boxWidth, int boxHeight,
                     std::vector<uint32_t>& pixels, int& width, int& height);

// Canvas Size: nothing when the size is the document's and, with crop, no
// raster layer reaches beyond the canvas (the anchor alone is no change).
// memoryCap 0 asks the system what can be had.
TDocumentSizeResult canvasSizeCommand(CMangaDoc& doc, CMangaUndo& history, int width,
                                      int height, int anchor, bool crop, TProgressFunc progress,
                                      size_t memoryCap = 0);

// Image Size: with the size unchanged only a new resolution is recorded
// (a resolution record with an empty name; nothing when it is the same);
// otherwise one record "Resolution" of the whole document, the new
// resolution and every layer, selection and guide resampled with the
// interpolation kind (transform/resample.h). A resolution of 0 or less is
// stored as the document's default.
TDocumentSizeResult imageSizeCommand(CMangaDoc& doc, CMangaUndo& history, int width, int height,
                                     int dpi, int kind, TProgressFunc progress,
                                     size_t memoryCap = 0);

// The whole-canvas turns by the command's kind: 0 a quarter turn clockwise
// "Rotate (Right)", 1 counter-clockwise "Rotate (Left)", 2 a half turn
// "Rotate (180deg)", 3 a left-right mirror "Rotate (Mirror)", 4 a top-bottom
// flip "Rotate (Upside Down)". One record holds the whole document before
// the turn, so one undo gives back every pixel, selection and guide as it
// was. Nothing for another kind.
TDocumentSizeResult rotateDocumentCommand(CMangaDoc& doc, CMangaUndo& history, int kind,
                                          TProgressFunc progress, size_t memoryCap = 0);

} // namespace vemo
