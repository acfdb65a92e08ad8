#include "objects/object_render.h"

#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "blend/span_mask1.h"
#include "core/invariant.h"
#include "core/numeric.h"
#include "core/timer.h"
#include "draw/polygon_fill.h"
#include "image/clip.h"
#include "image/region_blend.h"
#include "image/tile_rows.h"
#include "objects/comic_page.h"
#include "objects/object_geometry.h"
#include "objects/object_host.h"
#include "objects/vector_list.h"
#include "objects/vector_object.h"
#include "transform/samplers.h"
#include "transform/tex_quad.h"
#include "transform/texture_map.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace vemo {

namespace {

// Views of far-off coordinates keep to the int range; a position that far
// out misses every target anyway.
int saturateFloor(double v)
{
    return saturateTrunc(std::floor(v));
}

int objectRenderClampToInt(int64_t v)
{
    return int(std::clamp<int64_t>(v, std::numeric_limits<int>::min(),
                                   std::numeric_limits<int>::max()));
}

// The points moved down by yShift: the list itself when there is nothing to
// move, else a copy in scratch.
const TPointList& shiftedPoints(const TPointList& points, int yShift, TPointList& scratch)
{
    if (yShift == 0)
        return points;
    scratch = points;
    for (TPointD& p : scratch)
        p.y += yShift;
    return scratch;
}

void fillTargetRect(CImageTile32& target, int x, int y, int w, int h, uint32_t colour,
                    int opacity, TBlendOp op)
{
    TBlendParam32 p;
    p.op = op;
    p.color = colour;
    p.opacity = uint8_t(std::clamp(opacity, 0, 255));
    (void)fillRectWith(target, p, x, y, w, h);
}

// Whether four points run round an axis-aligned rectangle, edges turning
// between horizontal and vertical; its corner and positive size.
bool axisRectOf(const std::vector<TPointD>& q, double& x, double& y, double& w, double& h)
{
    if (q.size() != 4)
        return false;
    bool alternates = false;
    for (int start = 0; start < 2 && !alternates; ++start) {
        alternates = true;
        for (int i = 0; i < 4 && alternates; ++i) {
            const TPointD& a = q[size_t(i)];
            const TPointD& b = q[size_t((i + 1) & 3)];
            alternates = ((i + start) & 1) == 0 ? a.y == b.y : a.x == b.x;
        }
    }
    if (!alternates)
        return false;
    double x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
    for (const TPointD& p : q) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    x = x0;
    y = y0;
    w = x1 - x0;
    h = y1 - y0;
    return w > 0.0 && h > 0.0 && std::isfinite(w) && std::isfinite(h);
}

bool intersectLines(const TPointD& a1, const TPointD& a2, const TPointD& b1, const TPointD& b2,
                    TPointD& out)
{
    const double rx = a2.x - a1.x, ry = a2.y - a1.y;
    const double sx = b2.x - b1.x, sy = b2.y - b1.y;
    const double d = rx * sy - ry * sx;
    if (std::fabs(d) < 1e-12)
        return false;
    const double t = ((b1.x - a1.x) * sy - (b1.y - a1.y) * sx) / d;
    out = TPointD(a1.x + t * rx, a1.y + t * ry);
    return std::isfinite(out.x) && std::isfinite(out.y);
}

// The loop grown outwards: every edge that is more horizontal than vertical
// moves away from the loop's centroid by dy, every other edge by dx, the
// new corners where neighbouring moved edges meet. False for a loop of
// fewer than three distinct points or a result that is not finite.
bool growFrameGuideXY(const TPointList& loop, TPointList& out, double dx, double dy)
{
    TPointList p;
    p.reserve(loop.size());
    for (const TPointD& q : loop)
        if (p.empty() || q.x != p.back().x || q.y != p.back().y)
            p.push_back(q);
    if (p.size() > 1 && p.front().x == p.back().x && p.front().y == p.back().y)
        p.pop_back();
    const size_t n = p.size();
    if (n < 3)
        return false;
    double cx = 0.0, cy = 0.0;
    for (const TPointD& q : p) {
        cx += q.x;
        cy += q.y;
    }
    cx /= double(n);
    cy /= double(n);
    std::vector<TPointD> from(n), to(n);
    for (size_t i = 0; i < n; ++i) {
        const TPointD& a = p[i];
        const TPointD& b = p[(i + 1) % n];
        const double ux = b.x - a.x, uy = b.y - a.y;
        const double len = std::hypot(ux, uy);
        double nx = -uy / len, ny = ux / len;
        if (nx * ((a.x + b.x) / 2 - cx) + ny * ((a.y + b.y) / 2 - cy) < 0.0) {
            nx = -nx;
            ny = -ny;
        }
        const double e = std::fabs(ux) > std::fabs(uy) ? dy : dx;
        from[i] = TPointD(a.x + nx * e, a.y + ny * e);
        to[i] = TPointD(b.x + nx * e, b.y + ny * e);
    }
    out.assign(n, TPointD());
    for (size_t i = 0; i < n; ++i) {
        const size_t prev = (i + n - 1) % n;
        if (!intersectLines(from[prev], to[prev], from[i], to[i], out[i]))
            out[i] = from[i];
        if (!std::isfinite(out[i].x) || !std::isfinite(out[i].y))
            return false;
    }
    return true;
}

// ---- Shapes

void renderRect(const CVectorObject& object, CImageTile32& target, const TPolygonFill& fill,
                const TObjectOutline& outline, int yShift, TPointList& scratch)
{
    const TPointList& o = outline.outline;
    if (o.size() < 4)
        return;
    const uint32_t colour = object.props.color;
    const int alpha = object.props.alpha;
    if (!(object.rotation == 0.0) || object.props.round) {
        (void)fillPolygonTile32(&fill, target, shiftedPoints(o, yShift, scratch), colour, alpha);
        return;
    }
    // Unturned and square-cornered: whole pixels, span by span, without the
    // scan converter and without antialiasing.
    const double x0 = std::min(o[0].x, o[1].x), x1 = std::max(o[0].x, o[1].x);
    const double y0 = std::min(o[0].y, o[3].y), y1 = std::max(o[0].y, o[3].y);
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
        return;
    const int x = saturateFloor(x0), y = objectRenderClampToInt(int64_t(saturateFloor(y0)) + yShift);
    const int w = saturateTrunc(std::ceil(x1 - x0)), h = saturateTrunc(std::ceil(y1 - y0));
    const uint32_t c = (colour & 0x00FFFFFFu) | (uint32_t(alpha) << 24);
    fillTargetRect(target, x, y, w, h, c, 255, alpha == 255 ? kBlendCopy : kBlendNormalOver);
}

// ---- Frames

// The frame gaps in pixels: as stored with the pixel unit, else
// millimetres at the document's resolution.
void frameGaps(const CVectorObject& object, int& gx, int& gy)
{
    const CObjectHost* doc = object.document;
    const TFrameDivision s = doc ? doc->hostFrameDivision() : TFrameDivision();
    const int dpi = doc ? doc->hostDpi() : 600;
    if (s.unit == 1) {
        gx = s.x;
        gy = s.y;
        return;
    }
    gx = saturateTrunc(cmToPixelF(s.x / 10.0, dpi)) + 1;
    gy = saturateTrunc(cmToPixelF(s.y / 10.0, dpi)) + 1;
}

void drawFrameGuides(const CVectorObject& object, CImageTile32& target,
                     const TObjectRenderParam& param, const TPointList& edge,
                     const TPolygonFill& fill)
{
    int gx = 0, gy = 0;
    frameGaps(object, gx, gy);
    const int tw = target.width, th = target.height;
    auto vline = [&](int64_t x) {
        fillTargetRect(target, objectRenderClampToInt(x), 0, 1, th, kFrameGuideColor, kFrameGuideLineOpacity,
                       kBlendNormalOver);
    };
    auto hline = [&](int64_t y) {
        fillTargetRect(target, 0, objectRenderClampToInt(y), tw, 1, kFrameGuideColor, kFrameGuideLineOpacity,
                       kBlendNormalOver);
    };
    double rx = 0, ry = 0, rw = 0, rh = 0;
    if (axisRectOf(edge, rx, ry, rw, rh)) {
        const int64_t x = saturateFloor(rx), y = saturateFloor(ry);
        const int64_t w = int64_t(saturateFloor(rx + rw)) - x, h = int64_t(saturateFloor(ry + rh)) - y;
        for (int64_t v : {x - 1, x, x + w, x + w - 1})
            vline(v);
        for (int64_t v : {y - 1, y, y + h, y + h - 1})
            hline(v);
        fillTargetRect(target, objectRenderClampToInt(x - gx), objectRenderClampToInt(y - gy), objectRenderClampToInt(w + 2 * int64_t(gx)),
                       objectRenderClampToInt(h + 2 * int64_t(gy)), kFrameGuideColor, kFrameGuideAreaOpacity,
                       kBlendNormalOver);
        return;
    }
    if (param.activeVertex >= 0 && size_t(param.activeVertex) < edge.size()) {
        const TPointD& v = edge[size_t(param.activeVertex)];
        if (std::isfinite(v.x) && std::isfinite(v.y)) {
            const int64_t vx = saturateFloor(v.x), vy = saturateFloor(v.y);
            vline(vx);
            vline(vx + 1);
            hline(vy);
            hline(vy + 1);
        }
    }
    TPointList grown;
    if (growFrameGuideXY(edge, grown, gx, gy))
        (void)fillPolygonTile32(&fill, target, grown, kFrameGuideColor, kFrameGuideAreaOpacity);
}

void objectRenderRenderFrame(const CVectorObject& object, CImageTile32& target, const TObjectRenderParam& param,
                 TPolygonFill fill, const TObjectOutline& outline, int yShift)
{
    double x, y, w, h;
    if (object.kind() == kVectorFrameRect
        || (object.kind() == kVectorFrame && axisRectOf(object.points, x, y, w, h)))
        fill.setAntialias(false);
    if (outline.polygons.size() < 2)
        return;
    TPointLists ring = {outline.polygons[0], outline.polygons[1]};
    if (yShift != 0)
        for (TPointList& loop : ring)
            for (TPointD& p : loop)
                p.y += yShift;
    if (param.frameGuides)
        drawFrameGuides(object, target, param, ring[1], fill);
    (void)fillPolygonsTile32(&fill, target, ring, object.props.color, object.props.alpha);
}

// ---- Content

// The 1-bit grid's set bits painted in the param's colour, rows through the
// param's slot; rows without content are skipped unread.
void blendBitsInto(TBlendParam32& param, CImageTile32& target, int x, int y,
                   const CImageTile1& bits)
{
    TBlitRect b(0, 0, bits.width, bits.height, x, y);
    if (!clipBlit(bits.width, bits.height, target.width, target.height, b))
        return;
    const TSpanMask1To32Func fn = spanOpMask1To32(param);
    const int slot = param.slot < 0 ? 0 : param.slot;
    for (int j = 0; j < b.height; ++j) {
        const int u = b.sy + j, i = b.dy + j;
        if (!bits.hasLineData(b.sx, u, b.width))
            continue;
        uint8_t* src = bits.getLine(slot, u);
        uint32_t* dst = target.getLine(slot, i);
        if (!src || !dst || !bits.readLine(src, b.sx, u, b.width))
            continue;
        target.readLine(dst, b.dx, i, b.width);
        param.x = b.dx;
        param.y = i;
        runSpanMask1To32(param, fn, src, b.sx, dst, b.dx, b.width);
        target.writeLine(dst, b.dx, i, b.width);
    }
}

// The first index of a run of copies step apart from origin whose copy can
// reach [0, ...): copies left of the target are skipped without a loop over
// them.
int64_t firstVisibleCopy(double origin, double step)
{
    if (origin >= 0.0 || !(step > 0.0))
        return 0;
    const double k = std::floor(-origin / step) - 1.0;
    return k > 0.0 ? int64_t(std::min(k, 1e15)) : 0;
}

} // namespace

void renderObjectContent(const CVectorObject& object, CImageTile32& target,
                         const TObjectRenderParam& param, const TObjectOutline& outline,
                         int yShift, int slot)
{
    const int kind = object.kind();
    if (kind != kVectorImage && kind != kVectorText)
        return;
    if (kind == kVectorText && param.omitText)
        return;
    if (outline.outline.empty())
        return;
    const double x0 = outline.outline[0].x, y0 = outline.outline[0].y + yShift;
    if (!std::isfinite(x0) || !std::isfinite(y0))
        return;
    const int64_t nx = kind == kVectorImage ? std::max(1, object.props.repeatX) : 1;
    const int64_t ny = kind == kVectorImage ? std::max(1, object.props.repeatY) : 1;
    const double zoom = object.props.zoomX;
    const double u = (kind == kVectorText ? zoom : objectDisplayScale(object, zoom))
                     * param.transform.scaleX;
    // The level whose size lies just above the display scale, and the scale
    // left to apply to it.
    if (!(u > 1.0 / 1024.0) || !std::isfinite(u))
        return;
    int level = 0;
    double r = u;
    if (u <= 0.5) {
        for (level = 1; level <= 9 && !(u > std::ldexp(1.0, -(level + 1))); ++level) {
        }
        r = u * std::ldexp(1.0, level);
    }

    TBlendParam32 bp;
    bp.slot = slot;
    bp.op = kBlendNormalOver;
    bp.opacity = object.props.alpha;
    bp.color = object.props.color;

    // Walks the copies that can meet the target, calling draw(x, y) with
    // each copy's position for its step.
    auto forCopies = [&](double stepX, double stepY, auto draw) {
        for (int64_t k = firstVisibleCopy(y0, stepY); k < ny; ++k) {
            const double y = y0 + stepY * double(k);
            if (y >= target.height)
                break;
            for (int64_t m = firstVisibleCopy(x0, stepX); m < nx; ++m) {
                const double x = x0 + stepX * double(m);
                if (x >= target.width)
                    break;
                draw(x, y);
            }
        }
    };

    switch (object.contentDepth) {
    case 32: {
        const CImageTile32* src = object.mip32.level(unsigned(level));
        if (!src || src->width <= 0 || src->height <= 0)
            return;
        const double lw = src->width, lh = src->height;
        if (r == 1.0) {
            forCopies(lw, lh, [&](double x, double y) {
                (void)blendTile32ToTile32(bp, target, saturateFloor(x), saturateFloor(y), *src, 0, 0,
                                          src->width, src->height);
            });
            return;
        }
        TTexMapParam tp;
        tp.colour = 0xff000000u;
        tp.opacity = object.props.alpha;
        tp.sampling = r == std::floor(r) ? kSampleNearest : kSampleBilinear;
        const double w = std::floor(r * lw), h = std::floor(r * lh);
        forCopies(r * lw, r * lh, [&](double fx, double fy) {
            const double x = std::floor(fx), y = std::floor(fy);
            TTexQuad quad;
            quad.addVertex(x, y, 0, 0);
            quad.addVertex(x + w, y, lw, 0);
            quad.addVertex(x + w, y + h, lw, lh);
            quad.addVertex(x, y + h, 0, lh);
            (void)mapTextureTile32ToTile32(&tp, target, *src, nullptr, &quad);
        });
        return;
    }
    case 8:
    case 1: {
        if (object.contentDepth == 1 && level == 0) {
            const CImageTile1& bits = object.content1;
            forCopies(bits.width, bits.height, [&](double x, double y) {
                blendBitsInto(bp, target, saturateFloor(x), saturateFloor(y), bits);
            });
            return;
        }
        // 8-bit content, and the 1-bit pyramid's reduced levels (coverage),
        // are drawn unscaled at the level chosen.
        const CImageTile8* src = object.contentDepth == 8 ? object.mip8.level(unsigned(level))
                                                          : object.mip1.level(unsigned(level));
        if (!src || src->width <= 0 || src->height <= 0)
            return;
        forCopies(src->width, src->height, [&](double x, double y) {
            (void)blendTile8ToTile32(bp, target, saturateFloor(x), saturateFloor(y), *src, 0, 0,
                                     src->width, src->height);
        });
        return;
    }
    default:
        return;
    }
}

void renderObject3D(const CVectorObject& object, CImageTile32& target,
                    const TObjectRenderParam& param, int yShift, int slot)
{
    if (object.kind() != kVector3D || param.omitGuides)
        return;
    const TObjectTransform& t = param.transform;
    const double fx = object.rect.x + t.offsetX + t.scaleX * t.shiftX;
    const double fy = object.rect.y + t.offsetY + t.scaleY * t.shiftY;
    if (!std::isfinite(fx) || !std::isfinite(fy))
        return;
    // The rows moved after the rounding, so that a band a fraction of a row
    // off the view draws the rows of the whole render.
    const int x = saturateTrunc(fx);
    const int y = objectRenderClampToInt(int64_t(saturateTrunc(fy)) + yShift);
    const int w = object.rect.width, h = object.rect.height;
    if (w <= 0 || h <= 0)
        return;
    fillTargetRect(target, x, y, w, h, 0xffffffffu, 255, kBlendCopy);
    TBlendParam32 bp;
    bp.slot = slot;
    bp.op = kBlendNormalOver;
    bp.opacity = object.props.alpha;
    const CImageTile32& picture = object.content32;
    (void)blendTile32ToTile32(bp, target, x, y, picture, 0, 0, std::min(w, picture.width),
                              std::min(h, picture.height));
}

int renderObject(const CVectorObject& object, CImageTile32& target, const TObjectRenderParam& param,
                 const TObjectOutline& outline, int yShift, int slot)
{
    const bool antialias =
        param.aaMode == 1 ? true : (param.aaMode == 2 ? false : object.props.antialias);
    const int64_t start = elapsedMs();
    TPolygonFill fill(antialias);
    fill.setQuality(1);
    fill.setEvenOdd();
    const uint32_t colour = object.props.color;
    const int alpha = object.props.alpha;
    TPointList scratch;
    switch (object.kind()) {
    case kVectorRect:
        renderRect(object, target, fill, outline, yShift, scratch);
        break;
    case kVectorEllipse:
        (void)fillPolygonTile32(&fill, target, shiftedPoints(outline.outline, yShift, scratch),
                                colour, alpha);
        break;
    case kVectorPolygon:
        if (!object.props.oddEven)
            fill.setNonZero();
        (void)fillPolygonTile32(&fill, target, shiftedPoints(outline.outline, yShift, scratch),
                                colour, alpha);
        break;
    case kVectorLine:
    case kVectorCurve:
        // A curve has no outline and so draws nothing here.
        fill.setNonZero();
        (void)fillPolygonTile32(&fill, target, shiftedPoints(outline.outline, yShift, scratch),
                                colour, alpha);
        break;
    case kVectorFrame:
    case kVectorFrameRect:
        objectRenderRenderFrame(object, target, param, fill, outline, yShift);
        break;
    case kVectorImage:
    case kVectorText:
        renderObjectContent(object, target, param, outline, yShift, slot);
        break;
    case kVectorComic:
        drawComicPage(object, target, param, yShift);
        break;
    case kVector3D:
        renderObject3D(object, target, param, yShift, slot);
        break;
    default:
        break;
    }
    object.renderMs.store(int32_t(std::clamp<int64_t>(elapsedMs() - start, 0, INT32_MAX)),
                          std::memory_order_relaxed);
    return 1;
}

int renderObjectClipped(CVectorObject& object, CImageTile32& target,
                        const TObjectRenderParam& param, int yShift)
{
    object.buildOutline(object.outline, param.transform);
    return renderObject(object, target, param, object.outline, yShift, -1);
}

int CVectorObject::render(CImageTile32& target, const TObjectRenderParam& param,
                          const TObjectOutline& outline, int yShift, int slot) const
{
    return renderObject(*this, target, param, outline, yShift, slot);
}

int CVectorObject::renderClipped(CImageTile32& target, const TObjectRenderParam& param, int yShift)
{
    return renderObjectClipped(*this, target, param, yShift);
}

namespace {

// Whether the object's outline under t may reach the target's pixels. Told
// without building the outline only where it lies in a box known from the
// object: rectangles and ellipses (turned, inside the circle through their
// corners; round corners of at most a half side stay inside) and plain
// polygons (their mapped points); any other kind may reach. The compositor
// asks for a layer band by band, and building every outline for every band
// cost more than drawing the few that meet it.
bool mayReachTarget(const CVectorObject& o, const TObjectTransform& t, int width, int height)
{
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    const int kind = o.kind();
    if (kind == kVectorRect || kind == kVectorEllipse) {
        if (kind == kVectorRect && o.props.round
            && !(o.props.roundRate >= 0.0 && o.props.roundRate <= 1.0))
            return true;
        const double w = t.scaleX * o.rect.width, h = t.scaleY * o.rect.height;
        const TPointD corner = t.map(o.rect.x, o.rect.y);
        const double cx = corner.x + w / 2, cy = corner.y + h / 2;
        double hw = std::fabs(w) / 2, hh = std::fabs(h) / 2;
        if (!(o.rotation == 0.0))
            hw = hh = std::hypot(w, h) / 2;
        x0 = cx - hw;
        x1 = cx + hw;
        y0 = cy - hh;
        y1 = cy + hh;
    } else if (kind == kVectorPolygon && !o.props.round && !o.points.empty()) {
        x0 = y0 = std::numeric_limits<double>::infinity();
        x1 = y1 = -x0;
        for (const TPointD& p : o.points) {
            const TPointD q = t.map(p.x, p.y);
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y);
            y1 = std::max(y1, q.y);
        }
    } else {
        return true;
    }
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
        return true;
    // Room for the antialiased edge and the whole-pixel rounding of plain
    // rectangles.
    constexpr double kMargin = 2.0;
    return x1 + kMargin >= 0.0 && x0 - kMargin < double(width) && y1 + kMargin >= 0.0
           && y0 - kMargin < double(height);
}

} // namespace

bool renderVectorObjectsUnbanded(const CVectorList& objects, CImageTile32& target,
                                 const TObjectRenderParam& param, int slot)
{
    const TPtrArray<CVectorObject>& list = objects.objects();
    if (list.count() == 0)
        return false;
    TObjectOutline outline;
    for (int i = 0; i < list.count(); ++i) {
        CVectorObject* o = list.at(i);
        if (!o || !o->isVisible())
            continue;
        if (!mayReachTarget(*o, param.transform, target.width, target.height)) {
            o->renderMs.store(0, std::memory_order_relaxed); // drew nothing
            continue;
        }
        o->buildOutline(outline, param.transform);
        (void)renderObject(*o, target, param, outline, 0, slot);
    }
    return true;
}

namespace {

// The box of the points an outline fills, for the kinds whose outline is all
// they draw: shapes, and frames (whose gap guides, drawn only when asked for,
// reach further).
TListOutlines::TBox outlineBox(const CVectorObject& o, const TObjectOutline& outline)
{
    TListOutlines::TBox box;
    switch (o.kind()) {
    case kVectorRect:
    case kVectorEllipse:
    case kVectorPolygon:
    case kVectorLine:
    case kVectorFrame:
    case kVectorFrameRect:
        break;
    default:
        return box;
    }
    // No points at all: the shape draws nothing, and the empty box meets
    // no target.
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
    bool finite = true;
    auto take = [&](const std::vector<TPointD>& points) {
        for (const TPointD& p : points) {
            finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
    };
    take(outline.outline);
    for (const std::vector<TPointD>& loop : outline.polygons)
        take(loop);
    if (!finite)
        return box; // left to the fill, which knows what to do with it
    box.known = true;
    box.x0 = x0;
    box.y0 = y0;
    box.x1 = x1;
    box.y1 = y1;
    return box;
}

} // namespace

void buildListOutlines(const CVectorList& objects, const TObjectTransform& transform,
                       TListOutlines& out)
{
    const TPtrArray<CVectorObject>& list = objects.objects();
    const size_t n = size_t(std::max(list.count(), 0));
    out.transform = transform;
    out.outlines.assign(n, TObjectOutline());
    out.boxes.assign(n, TListOutlines::TBox());
    for (size_t i = 0; i < n; ++i) {
        const CVectorObject* o = list.at(int(i));
        if (!o || !o->isVisible())
            continue;
        o->buildOutline(out.outlines[i], transform);
        out.boxes[i] = outlineBox(*o, out.outlines[i]);
    }
}

namespace {

// The band loop of both roads. ms, when given, gathers each object's render
// milliseconds over the bands of a whole render (the objects' renderMs is
// then left to the caller); without it every call notes its own.
bool renderListBand(const CVectorList& objects, const TListOutlines& outlines,
                    CImageTile32& target, const TObjectRenderParam& param, int yShift, int slot,
                    std::vector<int32_t>* ms)
{
    const TPtrArray<CVectorObject>& list = objects.objects();
    if (list.count() == 0)
        return false;
    const bool shared = outlines.outlines.size() == size_t(list.count())
                        && outlines.boxes.size() == outlines.outlines.size();
    // Room for the antialiased edge and the whole-pixel rounding of plain
    // rectangles, as in mayReachTarget.
    constexpr double kMargin = 2.0;
    const double top = -double(yShift), bottom = top + target.height;
    TObjectOutline fresh;
    auto note = [&](int i, const CVectorObject& o) {
        if (ms && size_t(i) < ms->size())
            (*ms)[size_t(i)] = int32_t(std::min<int64_t>(
                int64_t((*ms)[size_t(i)]) + o.renderMs.load(std::memory_order_relaxed), INT32_MAX));
    };
    // A band meets few of the objects but reads every one (its visibility,
    // the note that it drew nothing), and the objects lie apart in memory:
    // their lines are asked for a few objects ahead.
    constexpr int kAhead = 6;
    for (int i = 0; i < list.count(); ++i) {
        if (CVectorObject* next = list.at(i + kAhead)) {
            __builtin_prefetch(next);
            __builtin_prefetch(&next->renderMs, 1);
        }
        CVectorObject* o = list.at(i);
        if (!o || !o->isVisible())
            continue;
        if (!shared) {
            o->buildOutline(fresh, param.transform);
            (void)renderObject(*o, target, param, fresh, yShift, slot);
            note(i, *o);
            continue;
        }
        const TListOutlines::TBox& box = outlines.boxes[size_t(i)];
        const bool guides = param.frameGuides
                            && (o->kind() == kVectorFrame || o->kind() == kVectorFrameRect);
        if (box.known && !guides
            && !(box.y1 + kMargin >= top && box.y0 - kMargin < bottom && box.x1 + kMargin >= 0.0
                 && box.x0 - kMargin < double(target.width))) {
            if (!ms)
                o->renderMs.store(0, std::memory_order_relaxed); // drew nothing
            continue;
        }
        (void)renderObject(*o, target, param, outlines.outlines[size_t(i)], yShift, slot);
        note(i, *o);
    }
    return true;
}

// Hands the tiles and fill values of the target's tile row to the band (of
// the target's width and one tile row), or back: no pixel is copied.
void lendTileRow(CImageTile32& target, int row, CImageTile32& band)
{
    for (int c = 0; c < target.cols; ++c) {
        if (CImage32* t = target.takeTile(c, row)) {
            const bool placed = band.adoptTile(c, 0, t); // a grid's tile, inside the band
            VEMO_ASSERT(placed);
        }
        band.setFillValue(c, 0, target.fillValue(c, row));
    }
}

void returnTileRow(CImageTile32& band, CImageTile32& target, int row)
{
    for (int c = 0; c < target.cols; ++c) {
        if (CImage32* t = band.takeTile(c, 0)) {
            const bool placed = target.adoptTile(c, row, t);
            VEMO_ASSERT(placed);
        }
        target.setFillValue(c, row, band.fillValue(c, 0));
    }
}

} // namespace

bool renderVectorObjects(const CVectorList& objects, const TListOutlines& outlines,
                         CImageTile32& target, const TObjectRenderParam& param, int yShift,
                         int slot)
{
    return renderListBand(objects, outlines, target, param, yShift, slot, nullptr);
}

bool renderVectorObjects(const CVectorList& objects, CImageTile32& target,
                         const TObjectRenderParam& param, int slot)
{
    const TPtrArray<CVectorObject>& list = objects.objects();
    if (list.count() == 0)
        return false;
    if (target.rows <= 1)
        return renderVectorObjectsUnbanded(objects, target, param, slot);
    // Drawn a tile row at a time, as the compositor draws a layer: the row's
    // tiles stay in cache for every shape that meets them, where each shape
    // drawn over the whole image in turn fetched its tiles from memory again.
    // The band borrows the row's tiles, so the pixels drawn are the target's.
    constexpr int kRows = CImageTile32::kTileSize;
    const int lastRows = target.height - (target.rows - 1) * kRows;
    CImageTile32 band, last;
    band.defaultFill = last.defaultFill = target.defaultFill;
    if (!band.resize(target.width, kRows) || !last.resize(target.width, lastRows)
        || band.cols != target.cols || last.cols != target.cols)
        return renderVectorObjectsUnbanded(objects, target, param, slot);
    TListOutlines outlines;
    buildListOutlines(objects, param.transform, outlines);
    std::vector<int32_t> ms(size_t(list.count()), 0);
    for (int row = 0; row < target.rows; ++row) {
        CImageTile32& b = row == target.rows - 1 ? last : band;
        lendTileRow(target, row, b);
        (void)renderListBand(objects, outlines, b, param, -row * kRows, slot, &ms);
        returnTileRow(b, target, row);
    }
    for (int i = 0; i < list.count(); ++i)
        if (const CVectorObject* o = list.at(i))
            if (o->isVisible())
                o->renderMs.store(ms[size_t(i)], std::memory_order_relaxed);
    return true;
}

} // namespace vemo
