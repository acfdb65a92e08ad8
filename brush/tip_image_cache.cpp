/*
 * Turns a picture into an entry ready for stamping and keeps the entries by slot index. Loading
 * runs one way: the picture is copied, the image levels and the mask are made from that copy, and
 * the mask levels from the mask. Readers then pick an entry by index and a halving level by
 * drawing scale. The size ratio is worked out at each call from the slots occupied then, so
 * loading or clearing one slot can change the ratio of another.
 */
#include "brush/tip_image_cache.h"

#include "blend/pixel_blend32.h"
#include "blend/pixel_color.h"

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

// The 8-bit levels the way the 32-bit chain builds its own: each level
// cleared, a 1 by 1 level above gives its value divided by 4, otherwise every
// even block's clamped average is written where it is not 0.
bool rebuildMaskLevels(CMipChain8& chain)
{
    if (!chain.base)
        return false;
    for (int i = 0; i < CMipChain8::kLevelCount; ++i) {
        const CImage8* src = i == 0 ? chain.base : chain.levels[i - 1];
        CImage8* dst = chain.levels[i];
        // An absent level is skipped, and so is the one after it, which would have read from it.
        if (!src || !dst)
            continue;
        dst->fill(0);
        // There is no 2 by 2 block left to average here. A value of 200 fades to 50, 12, 3 and 0
        // over the following levels.
        if (src->width == 1 && src->height == 1) {
            dst->setPixel(0, 0, src->getPixel(0, 0) >> 2);
            continue;
        }
        for (int y = 0; y < src->height; y += 2)
            for (int x = 0; x < src->width; x += 2) {
                const int v = src->average2x2Clamped(x, y);
                if (v != 0)
                    dst->setPixel(x / 2, y / 2, v);
            }
    }
    return true;
}

int largerSide(const TTipImage& entry)
{
    return std::max(entry.image.width, entry.image.height);
}

} // namespace

TTipImage::TTipImage()
{
    // The level chains keep the addresses of this entry's own image and mask, so an entry must
    // stay where it was built; the cache holds it by pointer and moves only the pointer.
    image.fill(0);
    mask.fill(0);
    imageLevels.base = &image;
    maskLevels.base = &mask;
    (void)imageLevels.resizeLevels(); // a level that cannot be had stays absent
    (void)maskLevels.resizeLevels();
}

bool TTipImage::setFromPicture(const CImage32& picture, const std::wstring& name_,
                               int sourceIndex_)
{
    name = name_;
    sourceIndex = sourceIndex_;
    hasTransparency = 0;
    bool ok = image.copyFrom(picture) && image.width == picture.width &&
              image.height == picture.height;

    // The call stands before `&& ok` so that it still runs after an earlier failure; the entry
    // then stays consistent around its fallback image.
    ok = imageLevels.resizeLevels() && ok;
    (void)imageLevels.rebuild();

    // Walk the copy, not the picture: after a failed copy the mask follows
    // the fallback image.
    const int w = image.width;
    const int h = image.height;
    ok = mask.resize(w, h) && ok;
    // A mask that could not be had at this size is smaller than the image, so the loop may only
    // run when both sizes agree.
    if (mask.width == w && mask.height == h) {
        for (int y = 0; y < h; ++y) {
            const uint32_t* src = image.pixelAddress(0, y);
            uint8_t* dst = mask.pixelAddress(0, y);
            if (!src || !dst)
                continue;
            for (int x = 0; x < w; ++x) {
                const uint32_t p = src[x];
                if ((p >> 24) < 255u)
                    hasTransparency = 1;
                // Dark means paint: opaque black gives 255, opaque white 0, and a fully
                // transparent pixel leaves the white ground and gives 0 too.
                uint32_t over = 0xFFFFFFFFu;
                pixelBlend32NormalOver(over, p, 255);
                dst[x] = uint8_t(255 - luma32(over));
            }
        }
    } else {
        mask.fill(0);
    }

    ok = maskLevels.resizeLevels() && ok;
    (void)rebuildMaskLevels(maskLevels);
    return ok;
}

// ---- TTipImageCache

TTipImageCache::TTipImageCache()
{
    m_slots[0].reset(new (std::nothrow) TTipImage());
}

TTipImageCache::~TTipImageCache() = default;

const TTipImage* TTipImageCache::slot(int i) const
{
    return i >= 0 && i < kSlotCount ? m_slots[i].get() : nullptr;
}

int TTipImageCache::occupiedCount() const
{
    int n = 0;
    for (const auto& s : m_slots)
        n += s ? 1 : 0;
    return n;
}

double TTipImageCache::sizeRatio(int i) const
{
    const TTipImage* entry = slot(i);
    if (!entry)
        return 1.0;
    // Starting at 1 keeps the division below from ever dividing by zero. With pictures of 100 by
    // 50 and 200 by 300 the ratios are 100 / 300 and 1.0.
    int largest = 1;
    for (const auto& s : m_slots)
        if (s)
            largest = std::max(largest, largerSide(*s));
    return double(largerSide(*entry)) / double(largest);
}

const TTipImage* TTipImageCache::entryAt(int i, double* ratio) const
{
    // The index is replaced before the ratio is taken, so the ratio belongs to the entry returned.
    if (i < 0 || i >= kSlotCount || !m_slots[i])
        i = 0;
    if (ratio)
        *ratio = sizeRatio(i);
    return m_slots[i].get();
}

const TTipImage* TTipImageCache::entryModulo(int i, double* ratio) const
{
    const int n = occupiedCount();
    if (n == 0) {
        if (ratio)
            *ratio = 1.0;
        return nullptr;
    }
    // The remainder keeps the sign of i: with 3 occupied slots, -1 gives -1 and is moved up to
    // slot 2.
    const int r = i % n;
    return entryAt(r < 0 ? r + n : r, ratio);
}

bool TTipImageCache::loadSlot(const CImage32& picture, const std::wstring& name, int slotIndex,
                              int sourceIndex)
{
    if (slotIndex < 0 || slotIndex >= kSlotCount)
        return false;
    // The old entry goes first, so the two are never held together. Pointers to it end here, the
    // picture must not be its own image, and the slot stays null if the new entry cannot be
    // allocated.
    m_slots[slotIndex].reset();
    std::unique_ptr<TTipImage> entry(new (std::nothrow) TTipImage());
    if (!entry)
        return false;
    const bool ok = entry->setFromPicture(picture, name, sourceIndex);
    m_slots[slotIndex] = std::move(entry);
    return ok;
}

void TTipImageCache::clearSlots()
{
    for (auto& s : m_slots)
        s.reset();
}

bool loadTipImageSlot(TTipImageCache& cache, const CImage32& picture, const std::wstring& name,
                      int slot, int sourceIndex)
{
    return cache.loadSlot(picture, name, slot, sourceIndex);
}

bool loadTipImageSlot(TTipImageCache& cache, const CImage32& picture, int slot, int sourceIndex)
{
    return cache.loadSlot(picture, std::wstring(), slot, sourceIndex);
}

void clearTipSlots(TTipImageCache& cache)
{
    cache.clearSlots();
}

int tipLevelForScale(double scale)
{
    if (scale > 0.5)
        return 0;
    // A scale of 0.3 is above 0.25 and gives level 1, drawn at a residual 0.6; exactly 0.25 fails
    // that test and gives level 2 at a residual 1.0.
    for (int e = 1; e <= 10; ++e) {
        if (scale > std::ldexp(1.0, -(e + 1)))
            return e;
    }
    return 10;
}

} // namespace vemo
