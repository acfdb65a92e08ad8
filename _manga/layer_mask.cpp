#include "_manga/layer_mask.h"

#include "_manga/layer_owner.h"
#include "image/clip.h"
#include "image/tile_copy.h"
#include "image/tile_memory.h"

#include <algorithm>

namespace vemo {

namespace {

// Whether a grid holds anything: a tile, or a fill value other than 0.
bool holdsContent(const CImageTile16& grid)
{
    for (size_t i = 0; i < grid.tileCount; ++i)
        if (grid.tileAt(i) || grid.fillAt(i) != 0)
            return true;
    return false;
}

// Area average of the whole source into the whole target: each target pixel
// is the mean of the source pixels its footprint covers (at least one).
// Serves the mask preview until the image subsystem's resampler is there.
void averageInto(CImage16& target, const CImageTile16& source)
{
    const int64_t sw = source.width, sh = source.height;
    const int tw = target.width, th = target.height;
    for (int y = 0; y < th; ++y) {
        const int64_t y0 = y * sh / th;
        const int64_t y1 = std::max(y0 + 1, (y + 1) * sh / th);
        for (int x = 0; x < tw; ++x) {
            const int64_t x0 = x * sw / tw;
            const int64_t x1 = std::max(x0 + 1, (x + 1) * sw / tw);
            uint64_t sum = 0;
            for (int64_t sy = y0; sy < y1; ++sy)
                for (int64_t sx = x0; sx < x1; ++sx)
                    sum += source.getPixel(int(sx), int(sy));
            target.setPixel(x, y, int(sum / uint64_t((x1 - x0) * (y1 - y0))));
        }
    }
}

} // namespace

void CLayerMask::resize(int w, int h)
{
    (void)image.resize(w, h);
    mipmap.base = &image;
    (void)mipmap.resizeLevels();
}

void CLayerMask::allocMipmaps()
{
    if (mipmap.base)
        (void)mipmap.resizeLevels();
}

void CLayerMask::clear()
{
    image.clear();
    if (mipmap.base)
        mipmap.releaseLevelTiles();
}

void CLayerMask::updateLevelsRect(const TRect& rect)
{
    if (mipmap.base) {
        TRect r = rect;
        if (clipRectToSize(image.width, image.height, r))
            mipmap.updatePixels(r.x, r.y, r.width, r.height);
    }
    mipmap.compactLevels(rect.x, rect.y, rect.width, rect.height);
    refreshPreview();
}

void CLayerMask::updateMipmap()
{
    if (mipmap.base) {
        (void)mipmap.rebuild();
        mipmap.compactLevels(0, 0, image.width, image.height);
    }
    refreshPreview();
}

void CLayerMask::renderPreview(CImage16& target)
{
    const int box = documentThumbnailBox(owner);
    const int w = image.width, h = image.height;
    TRect fitted;
    fitAspectRect(box, box, w, h, fitted);
    (void)preview.resize(fitted.width, fitted.height);

    // The most reduced level that is still larger than the target in at
    // least one direction; level 10 when even that one is.
    const int pw = target.width, ph = target.height;
    const CImageTile16* source = nullptr;
    double factor = 1.0;
    for (unsigned k = 0; k < 10; ++k) {
        factor *= 0.5;
        if (pw >= w * factor && ph >= h * factor) {
            source = k == 0 ? &image : mipmap.level(k);
            break;
        }
    }
    if (!source && !(source = mipmap.level(10)))
        source = &image;
    if (!holdsContent(*source) || source->width <= 0 || source->height <= 0) {
        target.fill(0);
        return;
    }
    averageInto(target, *source);
}

void CLayerMask::copyFrom(const CLayerMask& other)
{
    if (&other == this)
        return;
    (void)vemo::copyFrom(image, other.image);
    // The copy may change the mask's size, and the levels must follow it
    // before they are rebuilt.
    mipmap.base = &image;
    (void)mipmap.resizeLevels();
    updateMipmap();
    enabled = other.enabled;
    m_offsetX = other.m_offsetX;
    m_offsetY = other.m_offsetY;
}

int64_t CLayerMask::memoryUsage() const
{
    return tileImageBytes(image) + mipmapLevelBytes(mipmap);
}

} // namespace vemo
