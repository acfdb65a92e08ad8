// Until the animation state exists, a document has none: animation mode is
// off and there is nothing to follow.
#include "_manga/document_anime.h"

namespace vemo {

CMangaAnime* createDocumentAnime(CMangaDoc*) { return nullptr; }

void destroyDocumentAnime(CMangaAnime*) {}

bool isDocumentAnimeEnabled(const CMangaAnime*) { return false; }

void followDocumentAnimeFrame(CMangaAnime*, int) {}

} // namespace vemo
