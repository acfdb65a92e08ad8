// Per target image, what changed since the screen was last repainted.
//
// Painting code (on the canvas worker thread, or on the GUI thread when no
// worker runs) marks rectangles of the images it wrote; the repaint path reads
// the rectangles of each image, copies them to the screen and clears the
// list. The list has no lock of its own: its owner guards every mark and every
// read with one mutex, whether or not a worker thread is running at the time.
#pragma once

#include "core/rect.h"
#include "image/dirty_grid.h"

#include <vector>

namespace vemo {

class CImage32;

struct TDirtyImageEntry {
    CImage32* image = nullptr; // not owned; never null in a list
    CDirtyGrid grid;           // 128-pixel cells over the image's size
};

class CDirtyImageList {
public:
    // Marks (x, y, width, height) of image; nothing for a null image or a
    // width or height of 0 or less. The first mark of an image appends its
    // entry with a grid of the image's size, so the marks are clipped to it.
    // The image must outlive its entry.
    void markDirty(CImage32* image, int x, int y, int width, int height);
    void markDirty(CImage32* image, const TRect& r) { markDirty(image, r.x, r.y, r.width, r.height); }

    // Union of the dirty bounds of image's entries; null when it has none.
    TRect dirtyBoundsOf(const CImage32* image) const;
    // dirtyBoundsOf the first entry's image; null for an empty list.
    TRect firstDirtyBounds() const;
    // The first entry's image (not owned), or null for an empty list.
    CImage32* firstImage() const;
    // True when a later entry refers to another image than the first.
    bool hasSeveralImages() const;

    int size() const { return int(m_entries.size()); }
    // Entry i, or null outside 0 .. size() - 1. The pointer is the list's and
    // stays valid until the next mark, removal or clear.
    TDirtyImageEntry* entry(int i);
    const TDirtyImageEntry* entry(int i) const;

    void clear();
    // Erases every entry of image; the others keep their order.
    void removeImage(const CImage32* image);

private:
    std::vector<TDirtyImageEntry> m_entries; // in the order images were first marked
};

} // namespace vemo
