// The document's animation written as an animated PNG or GIF: every frame
// of the frame list rendered at the canvas size, one at a time, each shown
// for its layer's length at the frame rate. The file replaces its target only once
// complete, so a failed export leaves the previous file as it was.
#pragma once

#include "core/progress.h"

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

// ---- A recorded animated PNG as an endlessly looping animated GIF.

// Every frame with its own delay (in whole hundredths of a second), or,
// with seconds above 0 and below duration (the APNG's play time), the
// first and last frames and an even thinning of those between to about
// seconds / duration of them. A negative seconds keeps the first and last
// only. Pixels clear in the APNG (alpha below 128) are clear in the GIF.
// kAnimationNoFrames when apngPath holds no animated PNG; the GIF
// replaces its target only when whole.
int convertApngToGif(const std::wstring& apngPath, const std::wstring& gifPath, int seconds, double duration,
                     TProgressFunc progress = nullptr);

// ---- Serial export: every frame as a numbered PNG file in a folder.

enum TSerialExportResult : int {
    kSerialWritten = 0,
    kSerialNoFrames,    // the document has no animation frame
    kSerialFileExists,  // a file of one of the names is there already
    kSerialWriteFailed, // a frame could not be rendered or written
};

// The file name of the frame at position: at least three digits, ".png"
// (000.png, 099.png, 100.png, 1000.png).
std::wstring serialFrameName(int position);

// The first file of the export's names that exists in folder already, or
// empty when none does.
std::wstring firstExistingSerialFrame(CMangaDoc& doc, const std::wstring& folder);

// Every frame over the paper (white for a transparent document unless
// transparent is asked), with the document's resolution, as folder/NNN.png.
// Nothing is written when any name exists; the first frame that cannot be
// written stops the export, and problemPath (when given) names the file.
// Each file is complete or absent: it is written beside its name first.
int exportSerialFrames(CMangaDoc& doc, const std::wstring& folder, bool transparent,
                       std::wstring* problemPath = nullptr);

} // namespace vemo
