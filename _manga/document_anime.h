// What a document asks of its animation state. The document owns one
// CMangaAnime, created and destroyed only through these functions, so the
// document compiles against the declaration alone.
#pragma once

namespace vemo {

class CMangaAnime;
class CMangaDoc;

// A new animation state for the document; the document owns it and hands it
// back to destroyDocumentAnime. May be null (no animation state), which every
// function below accepts.
CMangaAnime* createDocumentAnime(CMangaDoc* document);
void destroyDocumentAnime(CMangaAnime* anime);
// Animation mode is on.
bool isDocumentAnimeEnabled(const CMangaAnime* anime);
// Animation mode follows a newly current layer: the frame of the top-level
// entry at topLevelIndex becomes current and the onion skins are rendered
// again.
void followDocumentAnimeFrame(CMangaAnime* anime, int topLevelIndex);

} // namespace vemo
