// The holders of a text layer's text and a vector layer's objects.
//
// TTextLayerData is the text of a text layer and the canvas position of its
// rendered image (the layer's 32-bit grid). CVectorList keeps the objects of
// a vector layer in drawing order, at most 1024, with selection flags, a
// current object and the counter that numbers new objects. The objects are
// drawn by the object renderer (objects/object_render.h); the layer's own
// text rendering (CMangaLayer::renderText) lives in the .cpp beside them.
#pragma once

#include "core/ptr_array.h"
#include "image/rect.h"
#include "image/tile_image.h"
#include "objects/text_info.h"
#include "objects/vector_object.h"

#include <cstdint>
#include <vector>

namespace vemo {

class CImage32;
class CMangaDoc;
class CMangaLayer;

class TTextLayerData {
public:
    TTextLayerData() = default;

    // Default text at (0, 0).
    void init()
    {
        m_text = CTextInfo();
        m_x = m_y = 0;
    }
    void copy(const TTextLayerData& other)
    {
        m_text = other.m_text;
        m_x = other.m_x;
        m_y = other.m_y;
    }
    CTextInfo& text() { return m_text; }
    const CTextInfo& text() const { return m_text; }
    int x() const { return m_x; }
    int y() const { return m_y; }
    void setPosition(int x, int y)
    {
        m_x = x;
        m_y = y;
    }
    void movePosition(int dx, int dy)
    {
        m_x += dx;
        m_y += dy;
    }
    // The canvas area the text covers, given the image it was rendered into.
    TRect rect(const CImageTile32& image) const { return TRect(m_x, m_y, image.width, image.height); }

private:
    CTextInfo m_text;
    int m_x = 0; // stored as "tofsx"
    int m_y = 0; // stored as "tofsy"
};

class CVectorList {
public:
    CVectorList() = default;
    CVectorList(const CVectorList&) = delete;
    CVectorList& operator=(const CVectorList&) = delete;

    TPtrArray<CVectorObject>& objects() { return m_objects; }
    const TPtrArray<CVectorObject>& objects() const { return m_objects; }

    void setObjectCounter(int n) { m_vectorCount = n; }
    int objectCounter() const { return m_vectorCount; }
    // The number of a new object: 1 for the first.
    int nextObjectNumber() { return ++m_vectorCount; }

    // Where a new object goes: above the whole selection when several
    // objects are selected, else just above the current object.
    int insertIndex() const;
    // The listed objects become the selection; invalid indices are ignored.
    // The first valid one becomes current.
    void select(const std::vector<int>& indices);
    // Mean centre of the selected point-list objects; their count (0 and
    // (0, 0) when none).
    int selectionCenter(double& x, double& y) const;
    bool hasTextObject() const;

    // Replaces the objects by deep copies of other's bound to document, with
    // their selection flags. Fails (false, the list as far as it got) when an
    // object cannot be made.
    bool copyObjectsFrom(const CVectorList& other, CMangaDoc* document);
    // Present tiles of every object's grids and levels.
    int64_t memoryUsage() const;

private:
    TPtrArray<CVectorObject> m_objects;
    int m_vectorCount = 0; // stored as "vectorCount"
};

// The list picture of a vector layer: its visible objects drawn over the
// whole image (already sized to the canvas's aspect), the canvas scaled onto
// it, antialiased, 3D objects and comic page guides included. The image is
// cleared first. False, image cleared, for a layer without objects or a
// canvas without size.
bool renderVectorLayerThumbnail(const CMangaLayer& layer, CImage32& image);

} // namespace vemo
