/*
 * Makes, copies and frees the overlay images a document owns. The list holds its entries as raw
 * pointers: add creates them, clear deletes them, and the list's copyFrom clears first, then
 * copies entry by entry through the entry's own copyFrom.
 */
#include "render/overlay_images.h"

#include "image/tile_copy.h"

#include <new>

namespace vemo {

COverlayImage::COverlayImage()
{
    levels.base = &image;
    (void)levels.resizeLevels();
}

bool COverlayImage::copyFrom(const COverlayImage& other)
{
    if (&other == this)
        return true;
    bool ok = vemo::copyFrom(image, other.image);
    for (int i = 0; i < CMipmap32::kLevelCount; ++i) {
        CMipmap32::TLevel* dst = levels.levels[i];
        const CMipmap32::TLevel* src = other.levels.levels[i];
        // The copy runs before ok is looked at, so one failed level does not stop the others.
        if (dst && src)
            ok = vemo::copyFrom(*dst, *src) && ok;
    }
    x = other.x;
    y = other.y;
    return ok;
}

void COverlayImageList::setDocument(CMangaDoc* document)
{
    clear();
    m_document = document;
}

COverlayImage* COverlayImageList::add()
{
    if (m_count >= kCapacity)
        return nullptr;
    COverlayImage* entry = new (std::nothrow) COverlayImage();
    if (entry)
        m_entries[m_count++] = entry;
    return entry;
}

void COverlayImageList::clear()
{
    for (int i = 0; i < m_count; ++i) {
        delete m_entries[i];
        m_entries[i] = nullptr;
    }
    m_count = 0;
}

bool COverlayImageList::copyFrom(const COverlayImageList& other)
{
    if (&other == this)
        return true;
    clear();
    bool ok = true;
    for (int i = 0; i < other.m_count; ++i) {
        COverlayImage* entry = add();
        // The list was just emptied and other holds at most eight, so null here means a failed
        // allocation; the entries copied so far stay.
        if (!entry)
            return false;
        ok = entry->copyFrom(*other.m_entries[i]) && ok;
    }
    return ok;
}

} // namespace vemo
