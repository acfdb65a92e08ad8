// The materials of a layer: a stack of at most 1024 bitmap pictures and
// panel frames drawn into a 32-bit composite of the canvas size, which the
// view lays over the layer's own pixels. Index 0 is drawn first.
//
// A bitmap material is a picture placed by its centre, two scale factors and
// an angle; a rectangle frame and a polygon frame are the border band of an
// outline in a colour and line width.
//
// What the layer needs is here: the records, insertion, copying, sizing and
// the memory estimate, the geometry the canvas's edits and hit tests ask for.
// render() draws the bitmap materials (untransformed ones blended whole,
// scaled or turned ones texture-mapped from the level that fits their
// scale) and the frames (a band of the line width just inside the outline,
// no antialiasing); renderForZoom() is the cheap redraw of a drag.
#pragma once

#include "core/ptr_array.h"
#include "core/rect.h"
#include "image/image32.h"
#include "image/mipmap.h"
#include "image/tile_image.h"

#include <cstdint>
#include <vector>

namespace vemo {

// 0 "bitmap", 1 "frameRect", 2 "framePoly".
enum TMaterialKind : int32_t {
    kMaterialBitmap = 0,
    kMaterialFrameRect = 1,
    kMaterialFramePoly = 2,
};

// Where a material sits; all fields travel together whatever the kind.
struct TMaterialPlacement {
    double x = 0.0;    // centre of a bitmap material, canvas pixels
    double y = 0.0;
    double mulx = 1.0; // scales of a bitmap material
    double muly = 1.0;
    double rot = 0.0;  // radians, +x towards +y
    double x0 = 0.0;   // corners of a rectangle frame
    double y0 = 0.0;
    double x1 = 100.0;
    double y1 = 100.0;
    std::vector<TPointD> points; // corners of a polygon frame, drawing order
    uint32_t color = 0xFF000000u; // frame colour
    int32_t fw = 1;               // frame line width

    void init() { *this = TMaterialPlacement(); }
    void setTransform(double x_, double y_, double mulx_, double muly_, double rot_);
    void setFrameRect(double x0_, double y0_, double x1_, double y1_, int fw_);
    void setPolygon(const std::vector<TPointD>& p, int fw_);
    // (x0, y0, x1 - x0, y1 - y0), each truncated towards zero.
    TRect rect() const;
};

class CMaterial {
public:
    CMaterial();
    CMaterial(const CMaterial&) = delete;
    CMaterial& operator=(const CMaterial&) = delete;

    // Frees the picture, its levels and the points.
    void release();
    void setTransform(double x, double y, double mulx, double muly, double rot)
    {
        placement.setTransform(x, y, mulx, muly, rot);
    }
    void setFrameRect(double x0, double y0, double x1, double y1, int fw)
    {
        placement.setFrameRect(x0, y0, x1, y1, fw);
    }
    void setPolygon(const std::vector<TPointD>& points, int fw) { placement.setPolygon(points, fw); }
    // Scales exactly 1 and no rotation.
    bool isUntransformed() const
    {
        return placement.mulx == 1.0 && placement.muly == 1.0 && placement.rot == 0.0;
    }
    // Present 128 by 128 tiles of the picture and its levels, times 65536.
    int64_t memoryUsage() const;

    // ---- Geometry (canvas pixels)

    // A bitmap's corners (its picture's corners scaled, turned and moved)
    // or a rectangle frame's, top left first, clockwise on the screen; four
    // zero points for a polygon frame.
    void corners(TPointD& p0, TPointD& p1, TPointD& p2, TPointD& p3) const;
    // The mean of the four corners, or of a polygon frame's points.
    TPointD center() const;
    // The corner with the largest y (the first on ties), where the view puts
    // the material's buttons; a polygon frame's from its first four points.
    TPointD lowestCorner() const;
    // Corners and edge middles: top left, top, top right, right, bottom
    // right, bottom, bottom left, left; empty for a polygon frame.
    std::vector<TPointD> outlinePolygon() const;
    // The point lies inside the corners' quadrilateral or the polygon
    // (crossings counted, so a concave polygon answers sensibly too).
    bool contains(double x, double y) const;
    // How far the point lies from a bitmap's centre along the canvas axes,
    // in halves of its unscaled width and height.
    void relativePosition(double px, double py, double& u, double& v) const;
    // The picture's pixel under a canvas point (the placement undone); 0
    // outside the picture, for a frame, and for a scale too small to undo.
    uint32_t pixelAt(double px, double py) const;
    // A rectangle frame's corners ordered and made whole, a polygon frame's
    // points made whole (halves away from zero); a bitmap unchanged.
    void normalizeFrame();

    CImageTile32 pixels;        // a bitmap material's picture; 0 by 0 for frames
    CMipmap<CImage32> levels;   // over pixels
    int32_t kind = kMaterialBitmap; // set once, at insertion
    TMaterialPlacement placement;
};

class CMaterialList {
public:
    CMaterialList();
    ~CMaterialList() { release(); }
    CMaterialList(const CMaterialList&) = delete;
    CMaterialList& operator=(const CMaterialList&) = delete;

    void release();

    // The composite to width by height (tiles dropped) and its levels.
    void resize(int width, int height);
    bool hasMaterials() const { return items.count() > 0; }
    int count() const { return items.count(); }
    bool hasFrames() const;

    // A new frame material (kind 1 when isRect, else 2) at index (appended
    // when index is -1 or outside), current and selected alone. Null, and
    // nothing changed, when the list holds 1024 materials. The list owns the
    // result.
    CMaterial* insert(int index, const TMaterialPlacement& placement, bool isRect, bool render);
    CMaterial* add(const TMaterialPlacement& placement, bool isRect, bool render)
    {
        return insert(-1, placement, isRect, render);
    }
    // A new bitmap material holding a copy of image; the same rules.
    CMaterial* insertImage(int index, const CImage32& image, const TMaterialPlacement& placement,
                           bool render);
    CMaterial* addImage(const CImage32& image, const TMaterialPlacement& placement, bool render)
    {
        return insertImage(-1, image, placement, render);
    }
    // A new bitmap material with a copy of material's picture.
    CMaterial* addBitmapCopy(const CMaterial& material, const TMaterialPlacement& placement,
                             bool render);

    // Every material deleted, then the composite redrawn (empty).
    void clear();
    // This list becomes a copy of other: independent pictures, the same
    // placements, the composite sized like other's, redrawn.
    void copyFrom(const CMaterialList& other);
    // Every material moved by (dx, dy) canvas pixels with its layer, then
    // the composite sized width by height and redrawn.
    void translate(double dx, double dy, int width, int height);
    // Every material's place and scale multiplied by (sx, sy) with its layer
    // (pictures keep their pixels), the composite scaled with them (sides
    // rounded, kept in 1..32760) and redrawn.
    void scale(double sx, double sy);
    // Redraws the composite and its levels from the materials (see the note
    // at the top of the file for what is drawn).
    void render();
    // Redraws only the composite level a view at the zoom shows, and the
    // next one, from the bitmap materials' full pictures with nearest
    // pixels; frames are left out. A later render() brings all up to date.
    void renderForZoom(double zoom);
    // The topmost material whose outline holds the point: true and its
    // index, or false and -1.
    bool hitTest(double x, double y, int& index) const;
    // The topmost bitmap material with a drawn pixel (alpha at least 1) at
    // the point: its index and that colour, or -1 and 0. Frames have no
    // pixels, so a frame under a transparent spot is no hit.
    uint32_t pixelHitTest(double x, double y, int& index) const;
    // Every bitmap material's picture grey by luma, alpha kept (uniform
    // tiles too), and its levels rebuilt: what a layer that loses its
    // colours shows. Frames and the composite stay; the caller redraws.
    void convertToGray();
    // The materials' own estimates; the composite is not counted.
    int64_t memoryUsage() const;

    CImageTile32 composite;
    CMipmap<CImage32> compositeLevels;
    TPtrArray<CMaterial> items; // owned materials with their selection flags

private:
    CMaterial* insertNew(int index, const TMaterialPlacement& placement, int kind);
};

} // namespace vemo
