// The document's animation written as an animated PNG: every frame of the
// frame list rendered at the canvas size, one at a time, each shown for its
// layer's length at the frame rate. The file replaces its target only once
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

// The frame rate typed into an animation dialog: not a number gives 8, and
// the value is kept to 1..120.
int animationFpsFromText(const std::wstring& text);

int exportApngAnimation(CMangaDoc& doc, const std::wstring& path, const TApngExportOptions& options);

} // namespace vemo
