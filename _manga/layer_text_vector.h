// The holders of a text layer's text and a vector layer's objects.
//
// TTextLayerData is the text of a text layer and the canvas position of its
// rendered image (the layer's 32-bit grid). The objects of a vector layer
// are a CVectorList (objects/vector_list.h). The objects are
// drawn by the object renderer (objects/object_render.h); the layer's own
// text rendering (CMangaLayer::renderText) lives in the .cpp beside them.
#pragma once

#include "core/ptr_array.h"
#include "core/rect.h"
#include "image/tile_image.h"
#include "objects/text_info.h"
#include "objects/vector_list.h"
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

// The list picture of a vector layer: its visible objects drawn over the
// whole image (already sized to the canvas's aspect), the canvas scaled onto
// it, antialiased, 3D objects and comic page guides included. The image is
// cleared first. False, image cleared, for a layer without objects or a
// canvas without size.
bool renderVectorLayerThumbnail(const CMangaLayer& layer, CImage32& image);

// The compositor's form: a vector layer's objects into a band (or tile)
// image whose pixel (0, 0) lies at canvas (-originX, -originY): offset
// (originX, originY), scale 1, the layer's antialias setting as aaMode,
// no frame guides and no active vertex. False when the layer holds no
// object.
bool renderVectorLayer(const CMangaLayer& layer, CImageTile32& target, int64_t originX,
                       int64_t originY, bool omitGuides, bool omitText, int slot);

} // namespace vemo
