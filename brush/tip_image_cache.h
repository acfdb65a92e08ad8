// The pictures that image tips paint with (bitmap, scatter, roller, pattern
// and unified brushes), each held ready for stamping at any size: the picture,
// an 8-bit coverage mask made from it and ten successively halved copies of
// both. A cache holds up to 64 of them; a brush stroke borrows one cache and
// the dab renderers pick a picture from it by index.
//
// All levels are built once when a picture is loaded, so a dab stamped at a
// small size reads a pre-reduced picture instead of reducing the full one.
// Entries are replaced whole, never edited in place; the loaders (the paint
// state's) fill a cache from slot 0 on, and picking assumes the occupied
// slots are the first ones.
#pragma once

#include "image/image32.h"
#include "image/image8.h"
#include "image/mip_chain.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vemo {

struct TTipImage {
    static constexpr int kLevelCount = CMipChain32::kLevelCount;

    std::wstring name;       // file name the picture came from (may be empty)
    int32_t sourceIndex = 0; // layer index in a layered source, else 0
    uint8_t hasTransparency = 0; // some pixel has alpha below 255
    CImage32 image;              // the picture, 0xAARRGGBB
    CMipChain32 imageLevels;     // based on image: level k is image halved k times
    CImage8 mask;                // 255 minus the luma of the pixel over opaque white
    CMipChain8 maskLevels;       // based on mask

    // The empty entry: empty name, index 0, no transparency, a blank 1 by 1
    // picture and mask with blank levels.
    TTipImage();
    TTipImage(const TTipImage&) = delete;
    TTipImage& operator=(const TTipImage&) = delete;

    // Becomes the entry of `picture`: a copy of it, its mask and the ten
    // levels of both. False when an image could not be allocated (that
    // image is then its 1 by 1 fallback).
    [[nodiscard]] bool setFromPicture(const CImage32& picture, const std::wstring& name,
                                      int sourceIndex);

    // 0: the picture (mask); 1..10: that level; null otherwise. The entry
    // keeps ownership.
    const CImage32* imageLevel(int k) const { return imageLevels.level(unsigned(k)); }
    const CImage8* maskLevel(int k) const { return maskLevels.level(unsigned(k)); }
};

class TTipImageCache {
public:
    static constexpr int kSlotCount = 64;

    // Slot 0 holds the empty entry, the other slots are null.
    TTipImageCache();
    ~TTipImageCache();
    TTipImageCache(const TTipImageCache&) = delete;
    TTipImageCache& operator=(const TTipImageCache&) = delete;

    // The entry of slot i, null when empty or out of range. The cache keeps
    // ownership; the pointer is valid until the slot is loaded or cleared.
    const TTipImage* slot(int i) const;

    int occupiedCount() const;
    // The larger side of slot i's picture over the largest such side of all
    // occupied slots (at least 1); 1.0 for an empty or invalid slot.
    double sizeRatio(int i) const;
    // Slot i with its ratio; an index outside 0..63 means slot 0, and so does
    // an empty slot: then slot 0's entry (possibly null) and slot 0's ratio.
    const TTipImage* entryAt(int i, double* ratio = nullptr) const;
    // entryAt(i modulo occupiedCount); null (ratio 1) with no occupied slot.
    const TTipImage* entryModulo(int i, double* ratio = nullptr) const;
    const TTipImage* entryOnly(int i) const { return entryAt(i, nullptr); }

    // What loadTipImageSlot and clearTipSlots do.
    [[nodiscard]] bool loadSlot(const CImage32& picture, const std::wstring& name, int slot,
                                int sourceIndex);
    void clearSlots();

private:
    std::unique_ptr<TTipImage> m_slots[kSlotCount];
};

// Replaces slot 0..63 by a new entry made from the picture, with the name and
// source index; other slots change nothing. False when the slot is invalid or
// an image could not be allocated (the entry then holds the fallback).
[[nodiscard]] bool loadTipImageSlot(TTipImageCache& cache, const CImage32& picture,
                                    const std::wstring& name, int slot, int sourceIndex);
// The same with an empty name.
[[nodiscard]] bool loadTipImageSlot(TTipImageCache& cache, const CImage32& picture, int slot,
                                    int sourceIndex);
// Destroys every entry; all 64 slots null, slot 0 included.
void clearTipSlots(TTipImageCache& cache);

// The halving level of a tip picture drawn at `scale` of its size, whose
// residual scale lies in (0.5, 1]: 0 when the scale is above 0.5, else the
// smallest of 1..10 with scale > 2^-(level+1).
int tipLevelForScale(double scale);

} // namespace vemo
