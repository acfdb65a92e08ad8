/*
 * Works out where vector objects lie on the canvas and moves, scales and turns them. Rectangle
 * kinds keep their place in rect, point kinds in a point list reached through forEachPoint, so the
 * edits branch on the kind or touch only one of the two. The flips and turns all run through
 * turnObject, each supplying one map for points and one for the rectangle, while turnedPixel
 * supplies the matching map for pixels. The three maps have to agree, or an object's content would
 * part from its frame. Canvas sizes come from the document at the time of the call.
 */
#include "objects/object_geometry.h"

#include "core/numeric.h"
#include "objects/object_host.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vemo {

namespace {

int canvasWidth(const CVectorObject& o)
{
    // Without a document the canvas counts as 0 x 0, so centring aims at the origin and a flip
    // negates the coordinates.
    return o.document ? o.document->hostWidth() : 0;
}

int canvasHeight(const CVectorObject& o)
{
    return o.document ? o.document->hostHeight() : 0;
}

// The canvas turns of this file, as one code per mapping.
enum class TTurn { mirror, flip, half, left, right };

// Where the pixel (x, y) of a w x h image lands after the turn.
void turnedPixel(TTurn turn, int w, int h, int x, int y, int& nx, int& ny)
{
    // Pixels are cells numbered from 0, so a mirror uses w - 1 - x, whereas the point maps below
    // use w - x. In a 4 x 3 image the top right pixel (3, 0) goes to (0, 0) on a left turn and to
    // (2, 3) on a right turn, in a result of 3 x 4.
    switch (turn) {
    case TTurn::mirror: nx = w - 1 - x; ny = y; break;
    case TTurn::flip: nx = x; ny = h - 1 - y; break;
    case TTurn::half: nx = w - 1 - x; ny = h - 1 - y; break;
    case TTurn::left: nx = y; ny = w - 1 - x; break;  // counter-clockwise
    case TTurn::right: nx = h - 1 - y; ny = x; break; // clockwise
    }
}

bool isQuarter(TTurn turn)
{
    return turn == TTurn::left || turn == TTurn::right;
}

// A tile image turned into a new grid (width and height exchanged for the
// quarter turns). Positions without content are skipped, so an image of
// mostly empty tiles costs little. False, grid unchanged, when the new grid
// cannot be had.
template <class T>
bool turnGrid(CImageTile<T, 128>& grid, TTurn turn)
{
    const int w = grid.width, h = grid.height;
    // An empty image is already turned, so this counts as success.
    if (w <= 0 || h <= 0)
        return true;
    CImageTile<T, 128> out;
    out.defaultFill = grid.defaultFill;
    if (!out.resize(isQuarter(turn) ? h : w, isQuarter(turn) ? w : h))
        return false;
    for (int r = 0; r < grid.rows; ++r)
        for (int c = 0; c < grid.cols; ++c) {
            const T* tile = grid.tile(c, r);
            // A missing tile can still stand for a fill value of its own. It is skipped only if
            // that equals the new grid's default; otherwise its pixels are copied like any others.
            if (!tile && grid.fillValue(c, r) == out.defaultFill)
                continue;
            const int x0 = c * 128, y0 = r * 128;
            // Tiles at the right and bottom edges are cut to the image: at a width of 300, the
            // third column covers x from 256 to 299.
            const int x1 = std::min(w, x0 + 128), y1 = std::min(h, y0 + 128);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    int nx = 0, ny = 0;
                    turnedPixel(turn, w, h, x, y, nx, ny);
                    out.setPixel(nx, ny, grid.getPixel(x, y));
                }
        }
    // The old grid is replaced only once the new one is complete, which is why the failure above
    // leaves it as it was.
    grid = std::move(out);
    return true;
}

// A plain image (the thumbnail and its mask) turned in place.
template <class Image>
void turnImage(Image& image, TTurn turn)
{
    // The pixels are read from a copy, since writing in place would overwrite some not yet moved
    // and a quarter turn changes the row length. If the copy cannot be made, the image stays
    // unturned.
    Image copy;
    if (!copy.copyFrom(image))
        return;
    const int w = copy.width, h = copy.height;
    if (!image.resize(isQuarter(turn) ? h : w, isQuarter(turn) ? w : h))
        return;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int nx = 0, ny = 0;
            turnedPixel(turn, w, h, x, y, nx, ny);
            image.setPixel(nx, ny, copy.getPixel(x, y));
        }
}

// Hands f references to each x and y, so f can edit the points in place. Curves pass only x and y
// of their path points, and z is kept. For other kinds f is not called at all, which callers use
// as the empty case.
template <class F>
void forEachPoint(CVectorObject& o, F f)
{
    if (isPointShapeKind(o.kind()))
        for (TPointD& p : o.points)
            f(p.x, p.y);
    else if (o.kind() == kVectorCurve)
        for (TVector3& p : o.pathPoints)
            f(p.x, p.y);
}

// The smallest x and y of the object's point list; false when it is empty.
bool pointsMinimum(CVectorObject& o, double& mx, double& my)
{
    bool any = false;
    forEachPoint(o, [&](double& x, double& y) {
        // The first point sets both values, so what the caller passed in does not matter; on false
        // they are left untouched.
        mx = any ? std::min(mx, x) : x;
        my = any ? std::min(my, y) : y;
        any = true;
    });
    return any;
}

// The displayed size of a rectangle kind along x and y.
double shownWidth(const CVectorObject& o)
{
    // rect holds the unscaled size, so an image needs its zoom and resolution applied. Repeats are
    // not included here; objectBounds adds them.
    return o.rect.width * objectDisplayScale(o, o.props.zoomX);
}

double shownHeight(const CVectorObject& o)
{
    return o.rect.height * objectDisplayScale(o, o.props.zoomY);
}

// Every canvas turn: points by `point`, rectangle kinds to `newRect`, image
// content turned, then the thumbnail of the kinds that keep no content.
template <class PointMap, class RectMap>
void turnObject(CVectorObject& o, TTurn turn, PointMap point, RectMap newRect)
{
    const int kind = o.kind();
    forEachPoint(o, point);
    if (isRectLikeKind(kind)) {
        // newRect must run before the zooms are exchanged, because it measures the displayed size
        // with the zoom that belongs to the old axis.
        o.rect = newRect();
        // A quarter turn makes the old width the new height, so the zoom of each axis has to
        // follow its side. A half turn or a flip leaves the axes as they are.
        if (kind == kVectorImage && isQuarter(turn))
            std::swap(o.props.zoomX, o.props.zoomY);
    }
    if (kind == kVectorImage) {
        (void)turnGrid(o.content32, turn);
        (void)turnGrid(o.content8, turn);
        (void)turnGrid(o.content1, turn);
        // Called after all three grids have been turned, so that it does not meet a mix of old and
        // new content.
        o.refreshContent();
    } else if (kind != kVectorText && kind != kVector3D) {
        // The thumbnail and its mask get the same turn so that they still fit each other. Text and
        // 3D objects are left out: for them only the rectangle changes.
        turnImage(o.thumbnail, turn);
        turnImage(o.thumbnailMask, turn);
    }
}

} // namespace

int objectHandleCount()
{
    return kObjectHandleCount;
}

double objectDisplayScale(const CVectorObject& object, double zoom)
{
    if (object.kind() != kVectorImage)
        return 1.0;
    const int docDpi = object.document ? object.document->hostDpi() : 0;
    if (docDpi <= 0 || object.props.dpi <= 0)
        return zoom;
    // At zoom 2, an image of 150 dpi in a document of 300 dpi gets 2 * (300 / 150) = 4. The casts
    // matter, as an integer 150 / 300 would be 0. If either resolution is missing, the zoom alone
    // is used.
    return zoom * (double(docDpi) / double(object.props.dpi));
}

TPointD objectHandlePoint(const CVectorObject& object, int handle)
{
    const double x = object.rect.x, y = object.rect.y;
    const double w = shownWidth(object), h = shownHeight(object);
    // The handles run clockwise from the top left: even numbers are corners, odd ones the middles
    // of the sides. handleRect relies on 0 and 4 being opposite corners. Any other number yields a
    // default point.
    switch (handle) {
    case 0: return TPointD(x, y);
    case 1: return TPointD(x + w / 2, y);
    case 2: return TPointD(x + w, y);
    case 3: return TPointD(x + w, y + h / 2);
    case 4: return TPointD(x + w, y + h);
    case 5: return TPointD(x + w / 2, y + h);
    case 6: return TPointD(x, y + h);
    case 7: return TPointD(x, y + h / 2);
    default: return TPointD();
    }
}

TRect objectBounds(const CVectorObject& object)
{
    const int kind = object.kind();
    TRect b;
    auto unitePoints = [&b](const auto& list) {
        for (const auto& p : list)
            b.unitePoint(saturateTrunc(p.x), saturateTrunc(p.y));
    };
    switch (kind) {
    case kVectorRect:
    case kVectorEllipse:
    case kVectorFrameRect:
    case kVectorText:
    case kVector3D:
        b = object.rect;
        break;
    case kVectorImage: {
        const double sx = objectDisplayScale(object, object.props.zoomX);
        const double sy = objectDisplayScale(object, object.props.zoomY);
        b = object.rect;
        // The bounds cover all repeats: a width of 100 at scale 0.5 with repeatX 3 gives 150. The
        // position is not scaled.
        b.width = saturateTrunc(sx * object.props.repeatX * object.rect.width);
        b.height = saturateTrunc(sy * object.props.repeatY * object.rect.height);
        break;
    }
    case kVectorPolygon:
        unitePoints(object.points);
        if (object.props.round)
            b.inflate(b.width / 8, b.height / 8);
        break;
    case kVectorLine:
        unitePoints(object.points);
        // A stroke reaches beyond the points it runs through, so the bounds are widened by the
        // line width.
        b.inflate(object.props.lineWidth, object.props.lineWidth);
        break;
    case kVectorFrame:
        unitePoints(object.points);
        break;
    case kVectorCurve:
        unitePoints(object.pathPoints);
        b.inflate(object.props.lineWidth, object.props.lineWidth);
        break;
    case kVectorComic:
        b = TRect(0, 0, canvasWidth(object), canvasHeight(object));
        break;
    default:
        break;
    }
    // Neither side of the result is ever 0: a null rectangle becomes 1 x 1 at the origin, and a
    // single zero side is raised to 1. Callers may therefore divide by either side.
    if (b.isNull())
        return TRect(0, 0, 1, 1);
    if (b.width == 0)
        b.width = 1;
    if (b.height == 0)
        b.height = 1;
    return b;
}

std::vector<TPointD> clipPathOfObject(const CVectorObject& object)
{
    const std::vector<TPointD>& h = object.outline.handles;
    // The handles come first and the edge middles after them, so entry n + i is the middle of the
    // edge from handle i to the next. Handles (0, 0) and (10, 0) at the start of four put (5, 0)
    // at index 4.
    std::vector<TPointD> path(h);
    const size_t n = h.size();
    for (size_t i = 0; i < n; ++i) {
        const TPointD& a = h[i];
        // The modulo closes the outline by joining the last handle to the first. With no handles
        // the loop does not run, so there is no modulo by zero.
        const TPointD& b = h[(i + 1) % n];
        path.emplace_back((a.x + b.x) / 2, (a.y + b.y) / 2);
    }
    return path;
}

// ---- Edits

void CVectorObject::moveTo(int newX, int newY)
{
    // Point kinds have no single origin to set, so they are left alone; translate shifts those.
    if (!isRectLikeKind(kind()))
        return;
    rect.x = newX;
    rect.y = newY;
}

void CVectorObject::translate(int dx, int dy)
{
    if (isRectLikeKind(kind())) {
        rect.translate(dx, dy);
        return;
    }
    forEachPoint(*this, [dx, dy](double& x, double& y) {
        x += dx;
        y += dy;
    });
}

void CVectorObject::rotatePoints(double angle, double cx, double cy)
{
    const double c = std::cos(angle), s = std::sin(angle);
    forEachPoint(*this, [=](double& x, double& y) {
        // Both offsets are taken before x is written, because x and y refer to the point itself.
        // The angle is in radians: a quarter turn of pi / 2 about (10, 10) takes (15, 10) to (10,
        // 15), clockwise on a canvas whose y runs down.
        const double dx = x - cx, dy = y - cy;
        x = cx + c * dx - s * dy;
        y = cy + s * dx + c * dy;
    });
}

void CVectorObject::snapToGrid(const TPointSnapper& snap)
{
    auto snapped = [&snap](double x, double y, double& ox, double& oy) {
        if (snap) {
            snap(x, y, ox, oy);
        } else {
            // Without a snapper, coordinates go to the nearest whole number with halves upwards:
            // 2.5 becomes 3 and -2.5 becomes -2.
            ox = std::floor(x + 0.5);
            oy = std::floor(y + 0.5);
        }
    };
    if (isRectLikeKind(kind())) {
        double ox = 0, oy = 0;
        // Only the origin is snapped; width and height stay, so the far corner may lie off the
        // grid.
        snapped(rect.x, rect.y, ox, oy);
        rect.x = saturateTrunc(ox);
        rect.y = saturateTrunc(oy);
    } else if (isPointShapeKind(kind())) {
        for (TPointD& p : points) {
            double ox = 0, oy = 0;
            snapped(p.x, p.y, ox, oy);
            p.x = ox;
            p.y = oy;
        }
    }
}

void CVectorObject::centerOnCanvas()
{
    const double cx = canvasWidth(*this) * 0.5, cy = canvasHeight(*this) * 0.5;
    if (isRectLikeKind(kind())) {
        rect.x = saturateTrunc(cx - rect.width / 2);
        rect.y = saturateTrunc(cy - rect.height / 2);
        return;
    }
    double sx = 0, sy = 0;
    size_t n = 0;
    forEachPoint(*this, [&](double& x, double& y) {
        sx += x;
        sy += y;
        ++n;
    });
    // Without points there is no mean, and the division below would be by zero.
    if (n == 0)
        return;
    // The mean of the points goes to the canvas centre, not the middle of their bounds. On a
    // canvas 100 wide, x values 0, 0, 30 have mean 10 and shift by 40 to 40, 40, 70.
    const double dx = cx - sx / double(n), dy = cy - sy / double(n);
    forEachPoint(*this, [dx, dy](double& x, double& y) {
        x += dx;
        y += dy;
    });
}

void CVectorObject::scale(double sx, double sy, bool keepPlace)
{
    const int k = kind();
    auto scalePosition = [&]() {
        if (keepPlace)
            return;
        rect.x = saturateTrunc(rect.x * sx);
        rect.y = saturateTrunc(rect.y * sy);
    };
    if (isRectOrContentKind(k)) {
        rect.width = saturateTrunc(rect.width * sx);
        rect.height = saturateTrunc(rect.height * sy);
        scalePosition();
        // The picture of a 3D object follows its new size.
        render3DImage();
    } else if (k == kVectorImage) {
        scalePosition();
        // The pixels and the stored size stay as they are; only the zoom grows, so repeated
        // scaling does not resample the image.
        props.zoomX *= sx;
        props.zoomY *= sy;
    } else if (k == kVectorText) {
        scalePosition();
    } else if (hasPointList(k)) {
        double mx = 0, my = 0;
        // The fixed point is the smallest x and y when the place is kept, otherwise the origin.
        // With sx = 2, x values 10 and 30 become 10 and 50 in the first case, 20 and 60 in the
        // second.
        if (!keepPlace || !pointsMinimum(*this, mx, my))
            mx = my = 0;
        forEachPoint(*this, [=](double& x, double& y) {
            x = mx + (x - mx) * sx;
            y = my + (y - my) * sy;
        });
        if (hasLineWidthKind(k))
            props.lineWidth = saturateTrunc(props.lineWidth * (sx + sy) / 2);
    }
}

void CVectorObject::flipHorizontal()
{
    const double w = canvasWidth(*this);
    turnObject(
        *this, TTurn::mirror, [w](double& x, double&) { x = w - x; },
        [this, w]() {
            // The old right edge becomes the new left edge: on a canvas 100 wide, x = 10 with a
            // displayed width of 30 moves to 60. The stored width is kept, as the zoom does not
            // change.
            return TRect(saturateTrunc(w - (rect.x + shownWidth(*this))), rect.y, rect.width,
                         rect.height);
        });
}

void CVectorObject::flipVertical()
{
    const double h = canvasHeight(*this);
    turnObject(
        *this, TTurn::flip, [h](double&, double& y) { y = h - y; },
        [this, h]() {
            return TRect(rect.x, saturateTrunc(h - (rect.y + shownHeight(*this))), rect.width,
                         rect.height);
        });
}

void CVectorObject::rotate180()
{
    const double w = canvasWidth(*this), h = canvasHeight(*this);
    turnObject(
        *this, TTurn::half,
        [w, h](double& x, double& y) {
            x = w - x;
            y = h - y;
        },
        [this, w, h]() {
            return TRect(saturateTrunc(w - (rect.x + shownWidth(*this))),
                         saturateTrunc(h - (rect.y + shownHeight(*this))), rect.width,
                         rect.height);
        });
}

void CVectorObject::rotateLeft()
{
    // This is the width before the turn, so the object must be turned while the document still
    // reports its old size.
    const double w = canvasWidth(*this);
    turnObject(
        *this, TTurn::left,
        [w](double& x, double& y) {
            // x is overwritten first, so its old value is saved for y.
            const double ox = x;
            x = y;
            y = w - ox;
        },
        [this, w]() {
            // On a canvas 100 wide, a rectangle at (10, 20) of 30 x 40 moves to (20, 60) and
            // becomes 40 x 30: its old right edge is now its top.
            return TRect(rect.y, saturateTrunc(w - (rect.x + shownWidth(*this))), rect.height,
                         rect.width);
        });
}

void CVectorObject::rotateRight()
{
    const double h = canvasHeight(*this);
    turnObject(
        *this, TTurn::right,
        [h](double& x, double& y) {
            const double ox = x;
            x = h - y;
            y = ox;
        },
        [this, h]() {
            // The old bottom edge becomes the left one: on a canvas 80 high, a rectangle at (10,
            // 20) of 30 x 40 moves to (20, 10) and becomes 40 x 30. On a canvas whose sides have
            // been exchanged, this undoes rotateLeft.
            return TRect(saturateTrunc(h - (rect.y + shownHeight(*this))), rect.x, rect.height,
                         rect.width);
        });
}

TRect CVectorObject::handleRect() const
{
    const TPointD a = objectHandlePoint(*this, 0);
    const TPointD b = objectHandlePoint(*this, 4);
    // The size comes from the unrounded corners. Unlike objectBounds, it leaves out repeats and
    // margins and does not raise a zero side to 1.
    return TRect(saturateTrunc(a.x), saturateTrunc(a.y), saturateTrunc(b.x - a.x),
                 saturateTrunc(b.y - a.y));
}

void CVectorObject::center(double& cx, double& cy) const
{
    const TRect b = objectBounds(*this);
    // The sum is made in 64 bits because x plus half the width can exceed an int. The halving is
    // in integers, so x = 10 with width 5 gives 12.
    cx = double(int64_t(b.x) + b.width / 2);
    cy = double(int64_t(b.y) + b.height / 2);
}

} // namespace vemo
