// The document's animation written as an animated PNG or GIF: every frame
// of the frame list rendered at the canvas size, one at a time, each shown
// for its layer's length at the frame rate. The file replaces its target only once
// complete, so a failed export leaves the previous file as it was.
#pragma once

#include <string>

namespace vemo {

class CMangaDoc;

struct TApngExportOptions {
    int fps = 12;
    // A transparent document's frames keep their transparency; otherwise
    // they lie on white. An opaque background colour is always under them.
    bool transparent = false;
    int playCount = 0; // 0: endless
};

enum TAnimationExportResult : int {
    kAnimationWritten = 0,
    kAnimationNoFrames,    // the document has no animation frame
    kAnimationWriteFailed, // the target could not be made, or a write failed
};

struct TGifExportOptions {
    int fps = 12;
    bool loop = true; // endless play; otherwise the animation plays once
};

// The frame rate typed into an animation dialog: not a number gives 8, and
// the value is kept to 1..120.
int animationFpsFromText(const std::wstring& text);

int exportApngAnimation(CMangaDoc& doc, const std::wstring& path, const TApngExportOptions& options);

// The GIF delay of a frame lasting length animation frames, in hundredths
// of a second: length x 100 / fps, the fraction dropped.
int gifFrameDelay(int length, int fps);

// The animation as an animated GIF: every frame on the document's
// background colour (white for a transparent document), each with its own
// colour table, later frames storing only what changed.
int exportGifAnimation(CMangaDoc& doc, const std::wstring& path, const TGifExportOptions& options);

} // namespace vemo
