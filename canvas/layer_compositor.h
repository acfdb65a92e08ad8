// The layer compositor turns a document's layer stack into pixels; the
// document owns one, which holds nothing but the document pointer (the
// scratch storage of a run lives in the layers, one set per slot).
//
// TRenderOptions selects what one run draws and how.
#pragma once

#include "image/tile_image.h"

#include <cstdint>

namespace vemo {

class CMangaDoc;
class CMangaLayer;

struct TRenderOptions {
    uint32_t background = 0xFFFFFFFFu; // the band's colour before the first layer; 0 transparent
    uint8_t monoLayerColor = 0;  // 1- and 8-bit layers in black or white by their colour's luma
    uint8_t ignoreHalftone = 0;  // halftoned 8-bit layers drawn from their 8-bit values
    uint8_t excludeText = 0;     // no text layers, no text objects
    uint8_t showDrafts = 0;      // draft layers (and layers in draft folders) are drawn
    uint8_t render3D = 0;        // 3D objects and comic objects' extra lines are drawn
    uint8_t colorManaged = 0;    // the 32-bit result goes through the colour manager
    uint8_t blackLayerColor = 0; // 1- and 8-bit layers in opaque black
    int32_t tolerance = 1;       // colour tolerance of the reference-colour maps
    int32_t rootLayerId = -1;    // render only this folder's contents; -1 everything
    uint8_t rasterOnly = 0;      // with rootLayerId: only raster layers and folders
    uint8_t activeLayerOnly = 0; // only the current layer draws
    uint8_t selectedOnly = 0;    // only selected layers (or layers in selected folders) draw

    void init() { *this = TRenderOptions(); }
    // The document's background colour, or 0 when its background is
    // transparent (the checkerboard).
    void setBackground(const CMangaDoc& doc);
    // The same, with colour in place of 0 for a transparent background.
    void setBackgroundOr(const CMangaDoc& doc, uint32_t colour);
};

class CLayerCompositor {
public:
    CLayerCompositor() = default;
    CLayerCompositor(const CLayerCompositor&) = delete;
    CLayerCompositor& operator=(const CLayerCompositor&) = delete;

    // The document composed (not owned).
    void setDocument(CMangaDoc* document) { m_document = document; }
    CMangaDoc* document() const { return m_document; }

    // The target emptied and sized to the canvas, then one layer drawn into
    // it over transparency. A folder is flattened with everything inside it
    // as the canvas shows it (visibility, blend modes, opacity, clipping,
    // masking layers, layer masks; drafts left out), its own opacity, blend
    // mode and mask included; a hidden folder gives the empty image. Any
    // other layer has its own pixels drawn at its offset whatever its
    // visibility, opacity, blend mode and mask: 1- and 8-bit pixels in
    // opaque black (8-bit values as coverage), 32- and 64-bit pixels as they
    // are; other kinds leave the target empty. False without a document or
    // when the target cannot be sized (it is then the empty 0 by 0 image);
    // memory running out later leaves parts of the picture out.
    bool composeLayerToTiles(CImageTile32& target, const CMangaLayer& layer);

private:
    CMangaDoc* m_document = nullptr;
};

} // namespace vemo
