/*
 * Keeps a dirty grid per marked image, in a vector ordered by first mark. markDirty finds or
 * appends the image's entry and passes the rectangle to its grid; the bounds queries read the
 * grids back, matching images by pointer. Entries last until removeImage or clear.
 */
#include "image/dirty_image_list.h"

#include "image/image32.h"

#include <algorithm>

namespace vemo {

void CDirtyImageList::markDirty(CImage32* image, int x, int y, int width, int height)
{
    if (!image || width <= 0 || height <= 0)
        return;
    for (TDirtyImageEntry& e : m_entries)
        if (e.image == image) {
            e.grid.markRectXYWH(x, y, width, height);
            return;
        }
    TDirtyImageEntry e;
    e.image = image;
    // The grid takes the image's size at the first mark; while the entry stays, a later change of
    // that size does not reach it.
    e.grid.resize(image->width, image->height, CDirtyGrid::kDefaultCellSize, true);
    e.grid.markRectXYWH(x, y, width, height);
    m_entries.push_back(std::move(e));
}

// An image without an entry and one whose grid is clean both give a null rectangle.
TRect CDirtyImageList::dirtyBoundsOf(const CImage32* image) const
{
    TRect out;
    for (const TDirtyImageEntry& e : m_entries)
        if (e.image == image)
            out.unite(e.grid.dirtyBounds());
    return out;
}

TRect CDirtyImageList::firstDirtyBounds() const
{
    if (m_entries.empty())
        return TRect();
    return dirtyBoundsOf(m_entries.front().image);
}

CImage32* CDirtyImageList::firstImage() const
{
    return m_entries.empty() ? nullptr : m_entries.front().image;
}

bool CDirtyImageList::hasSeveralImages() const
{
    if (m_entries.empty() || !m_entries.front().image)
        return false;
    const CImage32* first = m_entries.front().image;
    // begin() + 1 is valid because an empty list has already returned.
    return std::any_of(m_entries.begin() + 1, m_entries.end(),
                       [first](const TDirtyImageEntry& e) { return e.image != first; });
}

TDirtyImageEntry* CDirtyImageList::entry(int i)
{
    if (i < 0 || size_t(i) >= m_entries.size())
        return nullptr;
    return &m_entries[size_t(i)];
}

const TDirtyImageEntry* CDirtyImageList::entry(int i) const
{
    return const_cast<CDirtyImageList*>(this)->entry(i);
}

void CDirtyImageList::clear()
{
    m_entries.clear();
}

void CDirtyImageList::removeImage(const CImage32* image)
{
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [image](const TDirtyImageEntry& e) { return e.image == image; }),
                    m_entries.end());
}

} // namespace vemo
