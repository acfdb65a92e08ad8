// What the document's cache and tree code ask of its animation state, so that
// they compile against these two functions alone. The document creates and
// deletes its CMangaAnime itself (manga_anime.h).
#pragma once

namespace vemo {

class CMangaAnime;

// Animation mode is on; false for a null state.
bool isDocumentAnimeEnabled(const CMangaAnime* anime);
// Animation mode follows a newly current layer: the frame of the top-level
// entry at topLevelIndex becomes current and the onion skins are rendered
// again. Nothing for a null state.
void followDocumentAnimeFrame(CMangaAnime* anime, int topLevelIndex);

} // namespace vemo
