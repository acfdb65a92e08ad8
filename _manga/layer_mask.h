// The optional mask of a layer: a 16-bit tile image with its own size and
// canvas position that says how much of the layer each pixel hides (0 hides
// nothing, 0xFFFF everything). Besides its pixels it keeps ten reduced levels
// and a small preview for the layer list.
//
// Nothing marks the levels or the preview stale: whoever changes mask pixels
// calls updateLevelsRect for the changed rectangle or updateMipmap for the
// whole mask. The layer creates and destroys its mask (CMangaLayer::
// createMask, removeMask); the mask never frees its owner document.
#pragma once

#include "core/rect.h"
#include "image/image16.h"
#include "image/mipmap.h"
#include "image/tile_image.h"

#include <cstdint>

namespace vemo {

class CMangaDoc;

class CLayerMask {
public:
    CLayerMask() = default;
    CLayerMask(const CLayerMask&) = delete;
    CLayerMask& operator=(const CLayerMask&) = delete;

    int width() const { return image.width; }
    int height() const { return image.height; }
    int offsetX() const { return m_offsetX; }
    int offsetY() const { return m_offsetY; }
    void setOffset(int x, int y)
    {
        m_offsetX = x;
        m_offsetY = y;
    }
    bool isAtOrigin() const { return m_offsetX == 0 && m_offsetY == 0; }
    bool isTileAligned() const { return m_offsetX % 128 == 0 && m_offsetY % 128 == 0; }
    // -1 = none.
    int64_t streamId() const { return m_streamId; }
    void setStreamId(int64_t id) { m_streamId = id; }

    // image to w by h (every tile released), the levels bound to it and
    // sized by the level-size rule.
    void resize(int w, int h);
    // The levels sized by the rule (emptied); nothing while they are unbound.
    void allocMipmaps();
    // Every tile of image and of the levels released, fill values 0; the
    // preview is not touched.
    void clear();
    // The levels over rect (mask pixels), compacted there, then the preview.
    void updateLevelsRect(const TRect& rect);
    void updateCacheXYWH(int x, int y, int w, int h) { updateLevelsRect(TRect(x, y, w, h)); }
    // All levels rebuilt from image and compacted, then the preview.
    void updateMipmap();
    // Sizes the mask's own preview into the thumbnail box, then fills target
    // at target's size from the smallest level still larger than it.
    void renderPreview(CImage16& target);
    void refreshPreview() { renderPreview(preview); }
    void renderPreviewTo(CImage16* target)
    {
        if (target)
            renderPreview(*target);
    }
    // image, levels, enabled flag and offsets from other; owner and stream id
    // stay.
    void copyFrom(const CLayerMask& other);

    // Bytes held by present tiles of image and its levels.
    int64_t memoryUsage() const;

    CMangaDoc* owner = nullptr; // the layer's document; not owned
    uint8_t enabled = 1;        // toggled directly by the commands
    CImageTile16 image;
    CMipmap<CImage16> mipmap;   // level 0 is image once bound
    CImage16 preview;

private:
    int m_offsetX = 0;
    int m_offsetY = 0;
    int64_t m_streamId = -1;
};

} // namespace vemo
