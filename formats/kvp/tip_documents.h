// Brush tips that are native documents (.kvp): each layer of the document
// becomes one tip picture, in stack order, so one file carries a whole set
// of tips. The brush engine reads plain pictures itself
// (brush/brush_tip_images.h); a document needs the reader of this folder.
//
// The document is outside bytes: its canvas size is read from the summary
// first, and a document larger than a tip may be is refused before any
// pixel is decoded.
#pragma once

#include <string>

namespace vemo {

class CBrushInfo;
class TTipImageCache;
struct TBrushImageSet;

// Fills the cache from slot 0 with the document's layers that draw
// anything, each layer drawn alone over transparency; for the roller kind
// at the full canvas size, for other kinds cropped to what the layer covers.
// Slots from 64 on are not kept. The cache is emptied first. Returns the
// number of tips stored; 0 for a file that is no sound document or whose
// canvas is wider or taller than kMaxTipSide.
int loadKvpTipImages(TTipImageCache& cache, const std::wstring& path, int brushKind);

// loadBrushTipImages, then for a brush of an image-tip kind (not unified)
// whose first tip names a document: that document's tips into cache 0, and
// stroke 0 pointed at it. Returns the number of pictures read.
int loadBrushTipImagesWithDocuments(TBrushImageSet& set, CBrushInfo& brush,
                                    const std::wstring& folder);

} // namespace vemo
