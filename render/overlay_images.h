// Up to eight images laid over the composed layer stack, each a 32-bit tile
// image with its own ten reduced levels and a position in the document.
// Every document owns a list; only copying a document fills one.
#pragma once

#include "image/image32.h"
#include "image/mipmap.h"
#include "image/tile_image.h"

namespace vemo {

class CMangaDoc;

class COverlayImage {
public:
    CImageTile<CImage32, 128> image;
    CMipmap32 levels; // base: image
    int x = 0;        // the image's top-left pixel in the document
    int y = 0;

    COverlayImage();
    COverlayImage(const COverlayImage&) = delete;
    COverlayImage& operator=(const COverlayImage&) = delete;

    // Takes the other's size, tiles, levels and position. False when a grid
    // could not be sized or a tile not copied.
    [[nodiscard]] bool copyFrom(const COverlayImage& other);
};

class COverlayImageList {
public:
    static constexpr int kCapacity = 8;

    COverlayImageList() = default;
    ~COverlayImageList() { clearAll(); }
    COverlayImageList(const COverlayImageList&) = delete;
    COverlayImageList& operator=(const COverlayImageList&) = delete;

    // The owning document (not owned); the list starts empty.
    void setDocument(CMangaDoc* document);
    CMangaDoc* document() const { return m_document; }
    int count() const { return m_count; }
    // Entry i (owned by the list), or null outside 0 .. count - 1.
    COverlayImage* at(int i) const { return i >= 0 && i < m_count && i < kCapacity ? m_entries[i] : nullptr; }
    // A new empty entry appended (owned by the list); null when eight exist.
    COverlayImage* add();
    void clear();
    void clearAll() { clear(); }
    // Empties this list, then adds a copy of every entry of other.
    [[nodiscard]] bool copyFrom(const COverlayImageList& other);

private:
    CMangaDoc* m_document = nullptr;
    COverlayImage* m_entries[kCapacity] = {};
    int m_count = 0;
};

} // namespace vemo
