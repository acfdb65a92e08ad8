// Drawing vector objects into a 32-bit tile image: the render entry of one
// object, the shapes (rectangle, ellipse, polygon, line, curve) and panel
// frames with their gap guides, the placed content of image and text
// objects, the white sheet and picture of 3D objects, and the objects of a
// whole vector layer for one band of the compositor.
//
// Coordinates: an object's outline is built for the render parameters'
// transform (CVectorObject::buildOutline), so the target's pixel (0, 0) is
// where the transform puts it; yShift moves everything down by whole rows
// (a band below the first). Colours: a shape is filled in the object's
// colour at the object's alpha; 8- and 1-bit content is tinted with the
// colour.
//
// Threads: the compositor renders the same objects from several workers at
// once, each into its own target with its own scratch slot. A render reads
// the object and writes only the target and the object's renderMs (atomic);
// the outline it draws is the caller's. renderObjectClipped also writes the
// object's cached outline and so belongs to one thread.
#pragma once

#include "image/tile_image.h"
#include "objects/object_outline.h"

#include <cstdint>
#include <vector>

namespace vemo {

class CVectorList;
class CVectorObject;

// The colour and opacities of frame gap guides.
constexpr uint32_t kFrameGuideColor = 0xffff0000u;
constexpr uint8_t kFrameGuideLineOpacity = 128;
constexpr uint8_t kFrameGuideAreaOpacity = 48;

// Draws the object by its kind with an outline built for it under
// param.transform; slot is the scratch slot the content blends use (-1 for
// slot 0). Kinds: 1 rectangle, 2 polygon, 3 ellipse, 5 and 6 frames, 7 and 8
// content, 9 curve (draws nothing: it has no outline), 10 line, 11 comic
// page, 12 3D content unless param.omitGuides; others draw nothing. The
// object's renderMs becomes the call's whole milliseconds. Returns 1.
// CVectorObject::render is the member form.
int renderObject(const CVectorObject& object, CImageTile32& target, const TObjectRenderParam& param,
                 const TObjectOutline& outline, int yShift, int slot);

// Builds the object's cached outline for param.transform, then renderObject
// with it and slot -1. Returns 1. CVectorObject::renderClipped is the member
// form.
int renderObjectClipped(CVectorObject& object, CImageTile32& target,
                        const TObjectRenderParam& param, int yShift);

// Image and text content (kinds 7 and 8) at the outline's first point,
// from the mipmap level that suits the display scale; nothing for other
// kinds, and for text when param.omitText.
void renderObjectContent(const CVectorObject& object, CImageTile32& target,
                         const TObjectRenderParam& param, const TObjectOutline& outline,
                         int yShift, int slot);

// A 3D object's opaque white sheet of its size with its rendered picture
// (content32) over it; nothing for other kinds or when param.omitGuides.
void renderObject3D(const CVectorObject& object, CImageTile32& target,
                    const TObjectRenderParam& param, int yShift, int slot);

// Every visible object of the list in order, with outlines for
// param.transform. False when the list holds no object (nothing drawn).
// The list is only read; its objects' renderMs are written (an object's
// milliseconds over the whole render). Drawn tile row by tile row, as the
// compositor draws a layer's bands, from outlines built once.
bool renderVectorObjects(const CVectorList& objects, CImageTile32& target,
                         const TObjectRenderParam& param, int slot);

// The same drawn object after object over the whole target, each with a
// fresh outline: the road taken when the bands cannot be had, and the
// reference the banded road gives pixel for pixel.
bool renderVectorObjectsUnbanded(const CVectorList& objects, CImageTile32& target,
                                 const TObjectRenderParam& param, int slot);

// The outlines of a list's objects built once for a render that draws the
// list band after band: every band reads them (from any thread at once) and
// moves them down by its own rows, where building each outline again for
// every band cost more than drawing it. Per object, by index: its outline
// (empty for a hidden object) and, for the shapes, the rows and columns the
// outline spans, so that a band skips a shape that cannot reach it.
struct TListOutlines {
    struct TBox {
        bool known = false; // the outline alone tells where the object draws
        double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    };
    TObjectTransform transform; // what the outlines were built for
    std::vector<TObjectOutline> outlines;
    std::vector<TBox> boxes;
};

// The outlines of every visible object of the list for transform.
void buildListOutlines(const CVectorList& objects, const TObjectTransform& transform,
                       TListOutlines& out);

// renderVectorObjects with the outlines built for param.transform, each moved
// down by yShift rows: the band of a render whose target row 0 is the render's
// row -yShift. Objects the outlines do not cover (a list changed since they
// were built) get a fresh outline. False when the list holds no object.
bool renderVectorObjects(const CVectorList& objects, const TListOutlines& outlines,
                         CImageTile32& target, const TObjectRenderParam& param, int yShift,
                         int slot);

} // namespace vemo
