// An object of a vector layer: one shape, panel frame, placed image, text
// block, comic page or 3D model, held as geometry plus, for the pixel-based
// kinds, a content grid with its reduced levels.
//
// A vector layer holds up to 1024 of these in drawing order; the layer, the
// history and the document reader create, copy and edit them. An object
// starts at kind 0 and gets its kind from one setter (or copyFrom).
//
// Where things live: the record, its setters, content and thumbnail box
// here (vector_object.cpp); moving, scaling, turning, handles and bounds in
// object_geometry.cpp (object_geometry.h has the free functions); outlines in
// object_outline.cpp; the comic page in comic_page.cpp; drawing into a layer
// in object_render.cpp; the 3D picture and the thumbnails in
// object_thumbnail.cpp (the wireframe itself is C3DView's).
//
// Outside values: the document reader fills fields directly, so nothing here
// trusts them. Point lists handed to setters are cut to kMaxObjectPoints,
// source data beyond kMaxObjectSourceBytes is refused, a non-positive image
// dpi counts as the document's (no division by it), and doubles become ints
// by saturating truncation.
#pragma once

#include "core/rect.h"
#include "image/image1.h"
#include "image/image32.h"
#include "image/image8.h"
#include "image/mipmap.h"
#include "image/tile_image.h"
#include "objects/camera3d.h"
#include "objects/comic_page.h"
#include "objects/math3d.h"
#include "objects/object_outline.h"
#include "objects/text_info.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vemo {

class CObjectHost;
class C3DScene;

// Object kinds; kind 4 is not used. Any other value stays in its list and is
// copied but draws nothing.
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

// ---- Kind predicates

// Placed by a point list: polygon, frame, curve (its path points), line.
constexpr bool hasPointList(int kind)
{
    return kind == kVectorPolygon || kind == kVectorFrame || kind == kVectorCurve
           || kind == kVectorLine;
}
constexpr bool hasPointList2(int kind) { return hasPointList(kind); }
// Placed by `rect`: rectangle, ellipse, frame rectangle, image, text, 3D.
constexpr bool isRectLikeKind(int kind)
{
    return kind == kVectorRect || kind == kVectorEllipse || kind == kVectorFrameRect
           || kind == kVectorImage || kind == kVectorText || kind == kVector3D;
}
constexpr bool isRectShapeKind(int kind)
{
    return kind == kVectorRect || kind == kVectorEllipse || kind == kVectorFrameRect;
}
constexpr bool isRectShapeKind2(int kind) { return isRectShapeKind(kind); }
// Vertex lists: polygon, frame, line.
constexpr bool isPointShapeKind(int kind)
{
    return kind == kVectorPolygon || kind == kVectorFrame || kind == kVectorLine;
}
// Sized by `rect` alone: rectangle, ellipse, frame rectangle, 3D.
constexpr bool isRectOrContentKind(int kind)
{
    return isRectShapeKind(kind) || kind == kVector3D;
}
constexpr bool isPathKind(int kind) { return kind == kVectorCurve; }
constexpr bool hasLineWidthKind(int kind)
{
    return kind == kVectorFrame || kind == kVectorFrameRect || kind == kVectorCurve
           || kind == kVectorLine;
}
constexpr bool isShapeKind(int kind)
{
    return (kind >= kVectorRect && kind <= kVectorFrame) || kind == kVectorCurve
           || kind == kVectorLine;
}
constexpr bool isRectOrPolygonKind(int kind)
{
    return kind == kVectorRect || kind == kVectorPolygon;
}
constexpr bool isNotComicKind(int kind) { return kind != kVectorComic; }

// ---- Limits on what an object holds

// Points a setter keeps of the list it is given; the rest are dropped.
constexpr size_t kMaxObjectPoints = size_t(1) << 20;
// Largest source data an image object keeps.
constexpr size_t kMaxObjectSourceBytes = size_t(256) << 20;
// The rectangle of a new 3D object.
constexpr int kDefault3DWidth = 640;
constexpr int kDefault3DHeight = 480;
// The side of the list thumbnail box before the interface scale.
constexpr int kThumbnailSide = 40;

// The property block: embedded in every object and built on its own by the
// history.
struct TVectorObjectProps {
    int32_t kind = kVectorNone;
    bool visible = true;
    std::wstring name;
    uint32_t color = 0xFF000000u; // fill or stroke colour; tint of 8- and 1-bit content
    uint8_t alpha = 255;          // opacity of every drawing of the object
    bool antialias = false;
    bool oddEven = false;         // polygons: even-odd rule, else non-zero winding
    int32_t lineWidth = 1;        // frames, line width, curve radius
    bool round = false;           // rounded rectangle, smoothed polygon
    double roundRate = 1.0;       // corner radius / half the shorter side; polygon tension
    double pathValue = 0.0;       // curve value "m"
    bool pathFlag = true;         // curve flag
    int32_t dpi = 600;            // resolution of an image object's content
    double zoomX = 1.0;
    double zoomY = 1.0;
    int32_t repeatX = 1;          // copies of an image side by side
    int32_t repeatY = 1;          // rows of copies
    TComicPageSize comic;         // page of a comic page object

    // Empty name, the B4 page, then reset.
    void init()
    {
        name.clear();
        comic.setB4Template();
        reset();
    }
    // Every field but the name and the page back to its default.
    void reset()
    {
        kind = kVectorNone;
        visible = true;
        color = 0xFF000000u;
        alpha = 255;
        antialias = false;
        oddEven = false;
        lineWidth = 1;
        round = false;
        roundRate = 1.0;
        pathValue = 0.0;
        pathFlag = true;
        dpi = 600;
        zoomX = 1.0;
        zoomY = 1.0;
        repeatX = 1;
        repeatY = 1;
    }
};

// Snaps one canvas point: the grid snap of the shape tools bound to the
// document's grid settings, the view zoom, the canvas size and resolution
// (CSnapState::snapToGridPoint). Without one, points go to the nearest whole
// pixel.
using TPointSnapper = std::function<void(double x, double y, double& outX, double& outY)>;

// Rasterises text at a resolution: 32-bit (colour, antialiasing, edges,
// rotation) or 1-bit. Installed by the text painter; false when the text
// could not be drawn (the image may then hold anything).
struct TTextRasterizer {
    bool (*render32)(const CTextInfo& text, int dpi, CImage32& image) = nullptr;
    bool (*render1)(const CTextInfo& text, int dpi, CImage1& image) = nullptr;
};
// Installed once at start-up, before any text object is rebuilt.
void setTextRasterizer(const TTextRasterizer& rasterizer);
const TTextRasterizer& textRasterizer();

class CVectorObject {
public:
    // Default properties (init), empty grids and levels, no scene, kind 0.
    CVectorObject();
    // Frees the scene with its objects and every grid, level and list.
    ~CVectorObject();
    CVectorObject(const CVectorObject&) = delete;
    CVectorObject& operator=(const CVectorObject&) = delete;

    // ---- Accessors

    int kind() const { return props.kind; }
    bool isVisible() const { return props.visible; }
    bool isNotComic() const { return isNotComicKind(props.kind); }
    int x() const { return rect.x; }
    int y() const { return rect.y; }
    const std::wstring& name() const { return props.name; }
    CTextInfo& textInfo() { return text; }
    const CTextInfo& textInfo() const { return text; }
    // 8 for image and text objects with 8- or 1-bit content, else 32.
    int contentDisplayDepth() const;
    // Rotation exactly 0 and not rounded.
    bool isPlainRect() const { return rotation == 0.0 && !props.round; }
    // The grid of contentDepth's width and height; 0 and 0 without content.
    int contentWidth() const;
    int contentHeight() const;

    // A full copy of source that belongs to document: every property, the
    // rotation and rect, the vertices, for a curve its path points, the
    // thumbnail; by kind the text and content (text), the content and source
    // data (image), or a scene of its own with the camera (3D). Grids of
    // depths not in use are not copied. 1, or 0 when a grid or the scene
    // could not be had (that part is then empty).
    int copyFrom(const CVectorObject& source, CObjectHost* doc);

    // ---- Setters: each sets the kind. Doubles become ints by truncation.

    void setRect(double x, double y, double w, double h);
    void setEllipse(double x, double y, double w, double h);
    // A negative width or height is made positive, the corner moved by it.
    void setFrameRect(double x, double y, double w, double h, double lineWidth);
    void setPolygon(const std::vector<TPointD>& vertices, bool round, double roundRate);
    void setLine(const std::vector<TPointD>& vertices, bool round, double roundRate, double width);
    void setFramePolygon(const std::vector<TPointD>& vertices, double lineWidth);
    void setCurve(const std::vector<TVector3>& path, double radius, double pathValue, bool pathFlag);
    // Depth 32; the content comes from rebuild.
    void setText(const std::wstring& objectName);
    void setComic(const std::wstring& objectName);
    // Rect (0, 0, 640, 480) and a new empty scene for the view.
    void set3D(const std::wstring& objectName);
    // The image becomes the content of its depth, rect (0, 0, w, h), kind
    // `objectKind` (7 or 8); levels and thumbnail redone. False when the grid
    // could not be had (the content is then empty or partial).
    [[nodiscard]] bool setImage(const CImage32& image, int objectKind);
    [[nodiscard]] bool setImage8(const CImage8& image, int objectKind);
    [[nodiscard]] bool setImage1(const CImage1& image, int objectKind);
    [[nodiscard]] bool setImage32Grid(const CImageTile32& grid, int objectKind);
    [[nodiscard]] bool setImage8Grid(const CImageTile8& grid, int objectKind);
    [[nodiscard]] bool setImage1Grid(const CImageTile1& grid, int objectKind);
    // The source bytes of an image object and their name. False, nothing
    // changed, for more than kMaxObjectSourceBytes or a null pointer with a
    // length.
    [[nodiscard]] bool setSourceData(const void* bytes, size_t length,
                                     const std::wstring& sourceDataName);

    // ---- Content and thumbnail

    // Rebuilds the levels of contentDepth's pyramid (any other depth: none),
    // then resets and renders the thumbnail.
    void refreshContent();
    // Sizes the thumbnail and its mask to the kind's box inside 40 x 40 at
    // the interface scale; thumbnail white, mask 0.
    void resetThumbnail();
    // Text objects: rasterises the text again at the document resolution,
    // 1-bit when antialias is off and the text has no edges and no rotation,
    // else 32-bit with the object's colour and antialias flag; the position
    // stays and the thumbnail is redrawn. False (content unchanged) without a
    // rasteriser or when it fails.
    bool rebuild();

    // ---- Rendering (object_render.cpp, object_thumbnail.cpp)

    // Draws the object by its kind into target with an outline built for it
    // under param.transform (see renderObject). Reads the object and writes
    // only target and renderMs, so several threads may render it at once
    // into targets of their own. Returns 1.
    int render(CImageTile32& target, const TObjectRenderParam& param,
               const TObjectOutline& outline, int yShift, int slot) const;
    // Builds the cached outline for param.transform, then render with slot
    // -1. Writes the outline: one thread at a time. Returns 1.
    int renderClipped(CImageTile32& target, const TObjectRenderParam& param, int yShift);
    // 3D objects: renders the scene through the object's view into content32
    // at the rectangle's size. Nothing for other kinds.
    void render3DImage();
    // Draws the object's list picture into image and mask, already sized by
    // resetThumbnail; content kinds resample their content, a comic page
    // draws its page outlines, every other kind is rendered scaled into its
    // grown bounds.
    void renderThumbnail(CImage32& image, CImage8& mask) const;
    // renderThumbnail into the object's own thumbnail and mask.
    void updateThumbnail();

    // ---- Geometry (object_geometry.cpp). W, H and dpi are the document's.

    // Rectangle kinds only.
    void moveTo(int newX, int newY);
    void translate(int dx, int dy);
    // Vertices and path points about (cx, cy); other kinds unchanged.
    void rotatePoints(double angle, double cx, double cy);
    // Rectangle kinds: the corner; vertex kinds: every vertex.
    void snapToGrid(const TPointSnapper& snap);
    void centerOnCanvas();
    // Sizes (rectangles), zooms (images) or points (point kinds) scaled;
    // positions too unless keepPlace, which scales point lists about their
    // top-left corner. A 3D object renders its picture again at the new size.
    void scale(double sx, double sy, bool keepPlace);
    // Canvas turns: W and H are the sizes before the turn.
    void flipHorizontal();
    void flipVertical();
    void rotate180();
    void rotateLeft();
    void rotateRight();
    // From handle 0 to handle 4.
    TRect handleRect() const;
    // The middle of the bounds, in whole pixels.
    void center(double& cx, double& cy) const;

    // ---- Outline (object_outline.cpp)

    // Empties the outline record and fills it for this object's kind.
    void buildOutline(TObjectOutline& out, const TObjectTransform& transform) const;
    void buildOutline(TObjectOutline& out) const;

    // Present tiles of the three content grids and of their levels.
    int64_t memoryUsage() const;

    // ---- Fields (the object owns everything but the document)

    CObjectHost* document = nullptr; // not owned; canvas size and dpi
    TVectorObjectProps props;
    int32_t contentDepth = 0;      // 32, 8 or 1: the grid that holds the content
    CImageTile32 content32;
    CImageTile8 content8;
    CImageTile1 content1;
    CMipmap<CImage32> mip32;
    CMipmap<CImage8> mip8;
    CMipmap<CImage1> mip1;
    std::vector<uint8_t> sourceData; // source bytes of an image object
    std::wstring sourceName;
    CTextInfo text;
    std::unique_ptr<C3DScene> scene; // 3D objects; view3D.scene is always scene.get()
    C3DView view3D;
    TRect rect;                      // canvas pixels
    std::vector<TPointD> points;     // vertices of polygons, frames and lines
    std::vector<TVector3> pathPoints; // (x, y, z) points of a curve
    CImage32 thumbnail;
    CImage8 thumbnailMask;
    TObjectOutline outline;          // cached outline for the current view
    mutable std::atomic<int32_t> renderMs{0}; // written by (parallel) renders: relaxed
    double rotation = 0.0;           // radians; outlines of rectangle kinds

private:
    bool adoptContent(int depth, int objectKind, bool ok);
};

} // namespace vemo
