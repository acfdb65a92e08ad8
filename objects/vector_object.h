// An object of a vector layer: one shape, panel frame, placed image, text
// block, comic page or 3D model, held as geometry plus, for the pixel-based
// kinds, a content grid with its reduced levels.
//
// This is the record as the layer keeps, copies and counts it: the property
// block, the content grids and pyramids, the placement geometry and the text.
// Drawing objects, their outlines, thumbnails, geometry edits and the 3D
// scene belong to the vector-object subsystem and are not part of the
// program yet.
#pragma once

#include "image/mipmap.h"
#include "image/rect.h"
#include "image/tile_image.h"
#include "objects/text_info.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vemo {

class CMangaDoc;

// Object kinds; kind 4 is not used.
enum TVectorObjectKind : int32_t {
    kVectorNone = 0,
    kVectorRect = 1,
    kVectorPolygon = 2,
    kVectorEllipse = 3,
    kVectorFrame = 5,
    kVectorFrameRect = 6,
    kVectorImage = 7,
    kVectorText = 8,
    kVectorCurve = 9,
    kVectorLine = 10,
    kVectorComic = 11,
    kVector3D = 12,
};

// Kinds placed by a point list: polygon, frame, curve, line.
constexpr bool hasPointList(int kind)
{
    return kind == kVectorPolygon || kind == kVectorFrame || kind == kVectorCurve
           || kind == kVectorLine;
}
constexpr bool isNotComicKind(int kind) { return kind != kVectorComic; }

struct TVectorObjectProps {
    int32_t kind = kVectorNone;
    bool visible = true;
    std::wstring name;
    uint32_t color = 0xFF000000u;
    uint8_t alpha = 255;
    bool antialias = false;
    bool oddEven = false;
    int32_t lineWidth = 1;
    bool round = false;
    double roundRate = 1.0;
    double pathValue = 0.0;
    bool pathFlag = true;
    int32_t dpi = 600;
    double zoomX = 1.0;
    double zoomY = 1.0;
    int32_t repeatX = 1;
    int32_t repeatY = 1;
};

// How an object is drawn into a layer: scale, offset and antialiasing.
struct TVectorRenderParams {
    double scaleX = 0.0;
    double scaleY = 0.0;
    double offsetX = 0.0;
    double offsetY = 0.0;
    bool antialias = false;
};

class CVectorObject {
public:
    CVectorObject() = default;
    CVectorObject(const CVectorObject&) = delete;
    CVectorObject& operator=(const CVectorObject&) = delete;

    int kind() const { return props.kind; }
    bool isVisible() const { return props.visible; }

    // A full copy of source that belongs to document: the property block,
    // rotation, rectangle and points, and for image and text objects the
    // content grid of their depth (its levels rebuilt) and the text.
    void copyFrom(const CVectorObject& source, CMangaDoc* doc);
    // The centre of the bounding rectangle: of the points for the point
    // kinds, else of rect.
    void center(double& x, double& y) const;
    // Present tiles of the three content grids and of their levels (the
    // 1-bit grid's levels are 8-bit).
    int64_t memoryUsage() const;

    CMangaDoc* document = nullptr; // not owned
    TVectorObjectProps props;
    int32_t contentDepth = 0;      // 32, 8 or 1: the grid that holds the content
    CImageTile32 content32;
    CImageTile8 content8;
    CImageTile1 content1;
    CMipmap<CImage32> mip32;
    CMipmap<CImage8> mip8;
    CMipmap<CImage1> mip1;
    CTextInfo text;
    TRect rect;
    std::vector<TPointD> points;
    double rotation = 0.0;

private:
    void copyContent(const CVectorObject& source);
};

} // namespace vemo
