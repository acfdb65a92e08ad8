// The layer list's thumbnails, brought up to date between edits: the
// interface's panel tick asks for the layers whose change count moved since
// their thumbnail was last drawn, on its own thread while no stroke or
// queued pen event holds the document, so no worker writes a thumbnail the
// list is reading.
#pragma once

#include <unordered_map>

namespace vemo {

class CMangaDoc;

// Draws the thumbnail of every layer of `doc` from its levels; for a
// document just made or read, whose layers hold pictures no change drew.
void drawEveryThumbnail(CMangaDoc& doc);

class CThumbnailWatch {
public:
    // Redraws the thumbnail of every layer of `doc` that changed since the
    // last call or was not seen before (all of them after a change of
    // document); the number redrawn.
    int refresh(CMangaDoc& doc);
    void forget();

private:
    const CMangaDoc* m_doc = nullptr;
    std::unordered_map<int, int> m_drawnAt; // layer id -> change count at its last drawing
};

} // namespace vemo
