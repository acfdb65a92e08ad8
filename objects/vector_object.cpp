/*
 * Changes the state of one vector object: its kind, geometry, pixel content, reduced levels and
 * thumbnail box. contentDepth picks which of the three grids is in use, and the size queries,
 * copying and level rebuilding go by it. The image setters first copy pixels into one grid and
 * then meet in adoptContent, which sets kind, depth and rect and has refreshContent redo levels
 * and thumbnail. Text takes the same path when rebuild rasterises it. The plain shape setters only
 * store values and leave the thumbnail as it was.
 */
#include "objects/vector_object.h"

#include "core/numeric.h"
#include "core/ui_utils.h"
#include "image/region_blend.h"
#include "image/tile_copy.h"
#include "image/tile_memory.h"
#include "objects/object_geometry.h"
#include "objects/object_host.h"
#include "objects/scene3d.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vemo {

namespace {

// Shared by all text objects. Both pointers are null until setTextRasterizer runs, so rebuild
// tests them before a call.
TTextRasterizer g_textRasterizer;

// Setters take at most kMaxObjectPoints of a list.
template <class P>
void copyPoints(std::vector<P>& to, const std::vector<P>& from)
{
    // A vector may not be assigned from its own iterators.
    if (&to == &from)
        return;
    const size_t n = std::min(from.size(), kMaxObjectPoints);
    to.assign(from.begin(), from.begin() + std::ptrdiff_t(n));
}

// Points the pyramid at its grid and rebuilds every level.
template <class T>
bool rebuildLevels(CImageTile<T, 128>& grid, CMipmap<T>& mip)
{
    // Set on each rebuild, so that the levels are made from the grid passed in, here the object's
    // own.
    mip.base = &grid;
    const bool sized = mip.resizeLevels();
    return mip.rebuild() && sized;
}

template <class T>
bool copyWithLevels(CImageTile<T, 128>& dst, CMipmap<T>& mip, const CImageTile<T, 128>& src)
{
    // The levels are rebuilt even when the copy failed, so that they follow what the grid now
    // holds; the failure is still returned.
    const bool copied = copyFrom(dst, src);
    return rebuildLevels(dst, mip) && copied;
}

int documentDpi(const CObjectHost* doc)
{
    return doc ? doc->hostDpi() : 600;
}

// The whole image copied into the tiled content, which takes its size;
// blend is the copy for that pair of depths, Param its parameters.
template <class Param, class Tile, class Image, class Blend>
bool copyIntoContent(Tile& content, const Image& image, Blend blend)
{
    bool ok = content.resize(image.width, image.height);
    if (ok) {
        Param copy;
        copy.op = kBlendCopy;
        ok = blend(copy, content, 0, 0, image, 0, 0, image.width, image.height, nullptr);
    }
    return ok;
}

} // namespace

void setTextRasterizer(const TTextRasterizer& rasterizer)
{
    g_textRasterizer = rasterizer;
}

const TTextRasterizer& textRasterizer()
{
    return g_textRasterizer;
}

CVectorObject::CVectorObject()
{
    props.init();
}

CVectorObject::~CVectorObject()
{
    // The view must not point at a scene that is gone.
    view3D.setScene(nullptr);
}

int CVectorObject::contentDisplayDepth() const
{
    if ((props.kind == kVectorImage || props.kind == kVectorText)
        && (contentDepth == 8 || contentDepth == 1))
        return 8;
    return 32;
}

int CVectorObject::contentWidth() const
{
    switch (contentDepth) {
    case 32: return content32.width;
    case 8: return content8.width;
    case 1: return content1.width;
    default: return 0;
    }
}

int CVectorObject::contentHeight() const
{
    switch (contentDepth) {
    case 32: return content32.height;
    case 8: return content8.height;
    case 1: return content1.height;
    default: return 0;
    }
}

// Writes the fields directly and not through the setters, so no thumbnail is drawn: the source's
// is copied. The cached outline and renderMs are not taken over.
int CVectorObject::copyFrom(const CVectorObject& source, CObjectHost* doc)
{
    if (&source == this)
        return 1;
    document = doc;
    props = source.props;
    rotation = source.rotation;
    rect = source.rect;
    // A failure is noted and the copying goes on. The copy calls stand to the left of ok in each
    // && because they would otherwise be skipped after an earlier failure.
    bool ok = true;

    auto copyContent = [&]() {
        contentDepth = source.contentDepth;
        if (contentDepth == 32)
            ok = copyWithLevels(content32, mip32, source.content32) && ok;
        else if (contentDepth == 8)
            ok = copyWithLevels(content8, mip8, source.content8) && ok;
        else if (contentDepth == 1)
            ok = copyWithLevels(content1, mip1, source.content1) && ok;
    };

    if (props.kind == kVectorText) {
        text = source.text;
        copyContent();
    } else if (props.kind == kVector3D) {
        view3D.setScene(nullptr);
        scene.reset(new (std::nothrow) C3DScene());
        if (scene && source.scene)
            scene->copyFrom(*source.scene);
        ok = ok && scene != nullptr;
        view3D.copyFrom(source.view3D);
        // Attached after the view is copied, so that the view ends up on this object's own scene
        // and not the source's. If the allocation failed this passes null and the result is 0.
        view3D.setScene(scene.get());
    } else if (props.kind == kVectorImage) {
        copyContent();
        sourceData = source.sourceData;
        sourceName = source.sourceName;
    }
    points = source.points;
    if (props.kind == kVectorCurve)
        pathPoints = source.pathPoints;
    ok = thumbnail.copyFrom(source.thumbnail) && ok;
    ok = thumbnailMask.copyFrom(source.thumbnailMask) && ok;
    return ok ? 1 : 0;
}

// ---- Setters

void CVectorObject::setRect(double x, double y, double w, double h)
{
    props.kind = kVectorRect;
    // Fractions are dropped, so 10.9 becomes 10. Negative sizes are stored as they come, unlike in
    // setFrameRect.
    rect = TRect(saturateTrunc(x), saturateTrunc(y), saturateTrunc(w), saturateTrunc(h));
}

void CVectorObject::setEllipse(double x, double y, double w, double h)
{
    props.kind = kVectorEllipse;
    rect = TRect(saturateTrunc(x), saturateTrunc(y), saturateTrunc(w), saturateTrunc(h));
}

void CVectorObject::setFrameRect(double x, double y, double w, double h, double lineWidth)
{
    props.kind = kVectorFrameRect;
    // Turned round before truncation, so the corner is worked out in doubles: x 10.2 with width
    // -3.9 gives 6.3 and 3.9, stored as 6 and 3. Truncating first would put the corner at 7.
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    rect = TRect(saturateTrunc(x), saturateTrunc(y), saturateTrunc(w), saturateTrunc(h));
    props.lineWidth = saturateTrunc(lineWidth);
}

void CVectorObject::setPolygon(const std::vector<TPointD>& vertices, bool round, double roundRate)
{
    props.kind = kVectorPolygon;
    copyPoints(points, vertices);
    props.round = round;
    props.roundRate = roundRate;
}

void CVectorObject::setLine(const std::vector<TPointD>& vertices, bool round, double roundRate,
                            double width)
{
    props.kind = kVectorLine;
    copyPoints(points, vertices);
    props.round = round;
    props.roundRate = roundRate;
    props.lineWidth = saturateTrunc(width);
}

void CVectorObject::setFramePolygon(const std::vector<TPointD>& vertices, double lineWidth)
{
    props.kind = kVectorFrame;
    copyPoints(points, vertices);
    props.lineWidth = saturateTrunc(lineWidth);
}

void CVectorObject::setCurve(const std::vector<TVector3>& path, double radius, double pathValue,
                             bool pathFlag)
{
    props.kind = kVectorCurve;
    copyPoints(pathPoints, path);
    // The radius shares the lineWidth field with the line and frame kinds.
    props.lineWidth = saturateTrunc(radius);
    props.pathValue = pathValue;
    props.pathFlag = pathFlag;
}

void CVectorObject::setText(const std::wstring& objectName)
{
    props.kind = kVectorText;
    props.name = objectName;
    // On a new object content32 is still empty, so the content size reads 0 x 0 until rebuild has
    // run.
    contentDepth = 32;
}

void CVectorObject::setComic(const std::wstring& objectName)
{
    props.kind = kVectorComic;
    props.name = objectName;
    // The kind is set before this because the thumbnail box depends on it. A new object has depth
    // 0, so no levels are built and only the thumbnail is made.
    refreshContent();
}

void CVectorObject::set3D(const std::wstring& objectName)
{
    props.kind = kVector3D;
    props.name = objectName;
    rect = TRect(0, 0, kDefault3DWidth, kDefault3DHeight);
    view3D.setScene(nullptr);
    scene.reset(new (std::nothrow) C3DScene());
    view3D.setScene(scene.get());
}

bool CVectorObject::adoptContent(int depth, int objectKind, bool ok)
{
    // The order matters: contentWidth and contentHeight read the grid chosen by contentDepth, and
    // the thumbnail needs the kind and the content size. All of this runs after a failed copy too,
    // with ok handed back unchanged. The position returns to (0, 0), which callers that want to
    // keep it must undo.
    props.kind = objectKind;
    contentDepth = depth;
    rect = TRect(0, 0, contentWidth(), contentHeight());
    refreshContent();
    return ok;
}

bool CVectorObject::setImage(const CImage32& image, int objectKind)
{
    const bool ok = copyIntoContent<TBlendParam32>(content32, image, &blendImage32ToTile32);
    return adoptContent(32, objectKind, ok);
}

bool CVectorObject::setImage8(const CImage8& image, int objectKind)
{
    const bool ok = copyIntoContent<TBlendParam8>(content8, image, &blendImage8ToTile8);
    return adoptContent(8, objectKind, ok);
}

bool CVectorObject::setImage1(const CImage1& image, int objectKind)
{
    const bool ok = copyIntoContent<TBlendParam1>(content1, image, &blendImage1ToTile1);
    return adoptContent(1, objectKind, ok);
}

bool CVectorObject::setImage32Grid(const CImageTile32& grid, int objectKind)
{
    // The vemo:: prefix is needed because the member copyFrom hides the free function of that
    // name.
    return adoptContent(32, objectKind, vemo::copyFrom(content32, grid));
}

bool CVectorObject::setImage8Grid(const CImageTile8& grid, int objectKind)
{
    return adoptContent(8, objectKind, vemo::copyFrom(content8, grid));
}

bool CVectorObject::setImage1Grid(const CImageTile1& grid, int objectKind)
{
    return adoptContent(1, objectKind, vemo::copyFrom(content1, grid));
}

bool CVectorObject::setSourceData(const void* bytes, size_t length,
                                  const std::wstring& sourceDataName)
{
    if (length > kMaxObjectSourceBytes || (!bytes && length > 0))
        return false;
    // Filled aside and swapped in once complete, so running out of memory leaves the old data and
    // name in place. It also lets bytes point into the present sourceData.
    std::vector<uint8_t> data;
    try {
        data.resize(length);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (length > 0)
        std::memcpy(data.data(), bytes, length);
    sourceData.swap(data);
    sourceName = sourceDataName;
    return true;
}

// ---- Content and thumbnail

void CVectorObject::refreshContent()
{
    if (contentDepth == 32)
        (void)rebuildLevels(content32, mip32);
    else if (contentDepth == 8)
        (void)rebuildLevels(content8, mip8);
    else if (contentDepth == 1)
        (void)rebuildLevels(content1, mip1);
    resetThumbnail();
    updateThumbnail();
}

void CVectorObject::resetThumbnail()
{
    const int a = std::max(1, scaleUi(kThumbnailSide));
    // With a at 40 the short side is 28: an open comic page gets a box of 40 x 28, a closed one 28
    // x 40.
    const int shortSide = std::max(1, saturateTrunc(0.7 * a));
    TRect box;
    if (props.kind == kVectorImage || props.kind == kVectorText) {
        fitAspectRect(a, a, contentWidth(), contentHeight(), box);
    } else if (props.kind == kVectorComic) {
        box = props.comic.open ? TRect(a, shortSide) : TRect(shortSide, a);
    } else {
        const TRect b = objectBounds(*this);
        fitAspectRect(a, a, b.width, b.height, box);
    }
    // Degenerate aspects (an empty content grid, negative sizes) still get
    // a usable box.
    const int w = std::min(std::max(box.width, 1), a);
    const int h = std::min(std::max(box.height, 1), a);
    if (thumbnail.resize(w, h))
        thumbnail.fill(0xffffffffu);
    if (thumbnailMask.resize(w, h))
        thumbnailMask.fill(0);
}

bool CVectorObject::rebuild()
{
    // A successful raster goes through setImage, which moves rect to the origin. The position is
    // put back below, while width and height stay those of the new raster.
    const int keepX = rect.x, keepY = rect.y;
    const TTextRasterizer& r = textRasterizer();
    const int dpi = documentDpi(document);
    bool done = false;
    // Any one of antialiasing, an edge or a rotation calls for the 32-bit raster.
    if (!props.antialias && text.edgeWidth[0] == 0 && text.edgeWidth[1] == 0
        && text.rotation == 0.0) {
        CImage1 image;
        if (r.render1 && r.render1(text, dpi, image))
            done = setImage1(image, kVectorText);
    } else {
        // The rasteriser sees only the text record, so the object's colour and flag are written
        // into it first. The 1-bit branch leaves the colour out, as such content is tinted when
        // drawn.
        text.color = props.color;
        text.antialias = props.antialias;
        CImage32 image;
        if (r.render32 && r.render32(text, dpi, image))
            done = setImage(image, kVectorText);
    }
    rect.x = keepX;
    rect.y = keepY;
    // When the rasteriser fails setImage is not reached, so the thumbnail is redrawn here in
    // either case.
    resetThumbnail();
    updateThumbnail();
    return done;
}

int64_t CVectorObject::memoryUsage() const
{
    // Adds up the three depths, not just the one in use, because a grid filled earlier keeps its
    // tiles when the content moves to another depth. Source bytes, point lists and the thumbnail
    // are not counted.
    return tileImageBytes(content32) + tileImageBytes(content8) + tileImageBytes(content1)
           + mipmapLevelBytes(mip32) + mipmapLevelBytes(mip8) + mipmapLevelBytes(mip1);
}

} // namespace vemo
