// The document's pre-edit copies: the current layer's pixels at each depth,
// the current selection's mask and the current layer's mask, as they were
// before the stroke under way. The document derives from it and fills them
// (refreshForLayer and its kin in manga_doc.h).
#pragma once

#include "image/image1.h"
#include "image/image16.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"
#include "image/tile_grid_ref.h"
#include "image/tile_image.h"

#include <cstdint>

namespace vemo {

class CDocumentEditCopies {
public:
    CDocumentEditCopies(const CDocumentEditCopies&) = delete;
    CDocumentEditCopies& operator=(const CDocumentEditCopies&) = delete;

    CImageTile<CImage64, 128>& compositeCache64() { return m_compositeCache64; }
    CImageTile<CImage32, 128>& compositeCache32() { return m_compositeCache32; }
    CImageTile<CImage16, 128>& compositeCache16() { return m_compositeCache16; }
    CImageTile<CImage8, 128>& compositeCache8() { return m_compositeCache8; }
    CImageTile<CImage1, 128>& compositeCache1() { return m_compositeCache1; }
    // The pre-edit copy of the same depth as grid, for code written once for
    // every depth.
    template <class TGrid>
    TGrid& compositeCacheLike(const TGrid&)
    {
        return pickByDepth<TPlainImageOf<TGrid>>(m_compositeCache1, m_compositeCache8,
            m_compositeCache16, m_compositeCache32, m_compositeCache64);
    }
    CImageTile<CImage8, 128>& selectionOverlay() { return m_selectionOverlay; }
    CImageTile<CImage16, 128>& maskOverlay() { return m_maskOverlay; }
    // The id of the layer the pixel copies hold; -1 for none.
    int cachedLayerId() const { return m_cachedLayerId; }

protected:
    CDocumentEditCopies() = default;
    ~CDocumentEditCopies() = default;

    CImageTile<CImage64, 128> m_compositeCache64;
    CImageTile<CImage32, 128> m_compositeCache32;
    CImageTile<CImage16, 128> m_compositeCache16;
    CImageTile<CImage8, 128> m_compositeCache8;
    CImageTile<CImage1, 128> m_compositeCache1;
    CImageTile<CImage8, 128> m_selectionOverlay;
    CImageTile<CImage16, 128> m_maskOverlay;
    int32_t m_cachedLayerId = -1;
};

} // namespace vemo
