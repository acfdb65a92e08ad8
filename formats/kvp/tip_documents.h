// Brush tips that are native documents (.kvp): each layer of the document
// becomes one tip picture, in stack order, so one file carries a whole set
// of tips. The brush engine reads plain pictures itself
// (brush/brush_tip_images.h); a document needs the reader of this folder.
//
// The document is outside bytes: its canvas size is read from the summary
// first, and a document larger than a tip may be is refused before any
// pixel is decoded.
#pragma once

#include <cstdint>
#include <string>

namespace vemo {

class CBrushInfo;
class TTipImageCache;
struct TBrushImageSet;

// What a document's tips may take at most: every tip keeps its picture, a
// coverage mask and halved copies of both, so 64 roller tips of a large
// canvas would take gigabytes of a file of a few kilobytes.
constexpr uint64_t kMaxKvpTipBytes = uint64_t(1) << 30;

// The bytes a tip of width by height pixels takes in a tip cache: four for
// the picture and one for the mask per pixel, and a third more for the
// halved copies.
uint64_t tipImageBytes(int width, int height);

enum TKvpTipRefusal : int {
    kKvpTipsAccepted = 0,
    kKvpTipsUnreadable, // no sound document, or a canvas beyond kMaxTipSide
    kKvpTipsTooLarge,   // the tips would take more than kMaxKvpTipBytes
};

// Fills the cache from slot 0 with the document's layers that draw
// anything, each layer drawn alone over transparency; for a kind whose tips
// keep their whole frames (the roller) at the full canvas size, for other
// kinds cropped to what the layer covers.
// Slots from 64 on are not kept. The cache is emptied first. Returns the
// number of tips stored; 0 for a file that is no sound document, whose
// canvas is wider or taller than kMaxTipSide, or whose tips would take more
// than kMaxKvpTipBytes (or half the memory the system can give), reckoned
// from the layers' painted tiles before any tip is made. The reason of a 0
// goes to *refusal when given.
int loadKvpTipImages(TTipImageCache& cache, const std::wstring& path, int brushKind,
                     TKvpTipRefusal* refusal = nullptr);

// loadBrushTipImages, then for a brush of an image-tip kind (not unified)
// whose first tip names a document: that document's tips into cache 0, and
// stroke 0 pointed at it. Returns the number of pictures read; a document
// refused goes to *refusal when given (kKvpTipsAccepted otherwise).
int loadBrushTipImagesWithDocuments(TBrushImageSet& set, CBrushInfo& brush,
                                    const std::wstring& folder, TKvpTipRefusal* refusal = nullptr);

} // namespace vemo
