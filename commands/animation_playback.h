// The frames of the playback window: which frames it steps through and one
// frame drawn small enough for its preview.
#pragma once

#include <QtGui/QImage>

#include <vector>

namespace vemo {

class CMangaDoc;

// The frame list the playback steps through, bottom first: with the base
// frame option on and two frames or more, the base frame is left out (it
// lies under every frame) and its index goes to baseIndex (0 otherwise).
std::vector<int> playbackFrames(const CMangaDoc& doc, int& baseIndex);

// The frame at position of frames fitted into boxWidth by boxHeight at the
// document's aspect, scaled by area averaging (highQuality) or by nearest
// pixel, over the document's background colour (white when transparent),
// with a faint black line along its edges. Null for an empty box, a
// position outside the list or an image that cannot be had.
QImage renderPlaybackFrame(CMangaDoc& doc, const std::vector<int>& frames, int position, int baseIndex,
                           int boxWidth, int boxHeight, bool highQuality);

} // namespace vemo
