// What a layer, its mask and its sub-objects read of the document that owns
// them: the resolution, the one-axis constraint of move drags and the side
// of the layer-thumbnail box. Asking through these keeps the document's
// header (and everything it includes) out of the layer's.
//
// Every function accepts a null document and then answers with the values a
// new document starts with (600 dpi, no axis lock, a 36-pixel box).
#pragma once

namespace vemo {

class CMangaDoc;

// The document's resolution in dots per inch, always at least 1.
int documentDpi(const CMangaDoc* document);
// Whether move drags follow one axis only.
bool documentAxisLocked(const CMangaDoc* document);
// The side of the square that layer thumbnails and mask previews fit into.
int documentThumbnailBox(const CMangaDoc* document);

} // namespace vemo
