/*
 * Draws a layer's stack of placed pictures and frame outlines into one composite image and answers
 * where those materials lie on the canvas. Insertion stores a kind and a placement, for a picture
 * also its tiles and reduced levels, and the geometry methods work from these without the
 * composite. Drawing walks the list from index 0 upward; the hit tests walk it backward, so what
 * was drawn last answers first. The composite is derived state: after a placement edit, or an
 * insertion with render false, it shows the old drawing until the next render(). Resizing drops
 * its tiles, so a resize comes before the redraw.
 */
#include "_manga/layer_materials.h"

#include "blend/blend_param.h"
#include "blend/pixel_color.h"
#include "core/ui_utils.h"
#include "draw/polygon_fill.h"
#include "image/region_blend.h"
#include "image/tile_memory.h"
#include "image/tile_rows.h"
#include "transform/texture_map.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace vemo {

namespace {

// A stored coordinate towards an int: truncated, cut to the int range, 0
// for a value that is not a number.
int toInt(double v)
{
    // NaN fails every ordered comparison, so it would slip past both range checks below;
    // converting it, or a value outside the int range, to int is undefined.
    if (!(v == v))
        return 0;
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    return int(v);
}

// The outline of a frame: the rectangle's corners clockwise on the screen
// (kind 1) or the polygon's points (kind 2).
std::vector<TPointD> frameOutline(const CMaterial& m)
{
    const TMaterialPlacement& p = m.placement;
    if (m.kind == kMaterialFrameRect)
        return {{p.x0, p.y0}, {p.x1, p.y0}, {p.x1, p.y1}, {p.x0, p.y1}};
    return p.points;
}

// The outline moved inward by width along its edge normals, the moved edges
// joined where they meet. Empty when the band fills the whole outline (the
// frame is then drawn solid) or the outline has no area.
std::vector<TPointD> insetOutline(const std::vector<TPointD>& outline, double width)
{
    // Example: the rectangle (0,0)-(100,50) with width 2 moves its top edge to y = 2 and its left
    // edge to x = 2, so the first joint is (2,2). The result has one point for each edge of
    // non-zero length, which can be fewer than the outline has.
    const size_t n = outline.size();
    if (n < 3)
        return {};
    double area = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const TPointD& a = outline[i];
        const TPointD& b = outline[(i + 1) % n];
        // The sum is twice the signed area; only its sign and whether it is zero matter here. The
        // negated test below also turns away a NaN from a bad coordinate.
        area += a.x * b.y - b.x * a.y;
    }
    if (!(std::fabs(area) > 0.0))
        return {};
    // With y downwards a positive area runs clockwise on the screen; the
    // inside is then to the right of each edge.
    const double side = area > 0.0 ? 1.0 : -1.0;
    struct TLine {
        TPointD at;
        TPointD dir;
    };
    std::vector<TLine> lines;
    lines.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const TPointD& a = outline[i];
        const TPointD& b = outline[(i + 1) % n];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double len = std::sqrt(dx * dx + dy * dy);
        // A repeated point makes an edge without direction, and dividing by its length would put
        // NaN into the joints.
        if (!(len > 0.0))
            continue;
        // The edge's unit direction turned by a quarter and flipped by side, so it points inward
        // for either winding. For a top edge running right, (100, 0), it is (0, 1), which is down
        // into the frame.
        const double nx = -dy / len * side, ny = dx / len * side;
        lines.push_back({{a.x + nx * width, a.y + ny * width}, {dx / len, dy / len}});
    }
    if (lines.size() < 3)
        return {};
    std::vector<TPointD> inset;
    inset.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        // Joint i lies where the previous moved edge meets edge i, so it is the start of edge i;
        // the check at the end relies on this pairing of inset and lines.
        const TLine& l0 = lines[(i + lines.size() - 1) % lines.size()];
        const TLine& l1 = lines[i];
        const double cross = l0.dir.x * l1.dir.y - l0.dir.y * l1.dir.x;
        if (std::fabs(cross) < 1e-12) {
            // Edges in one line: the moved start of the second is the joint.
            inset.push_back(l1.at);
            continue;
        }
        // The distance along l0 from its moved start to the crossing; dir has unit length, so t is
        // in pixels. In the 100 by 50 example the left edge starts at (2,50) and runs up, t is 48,
        // and the joint lands on (2,2).
        const double t = ((l1.at.x - l0.at.x) * l1.dir.y - (l1.at.y - l0.at.y) * l1.dir.x) / cross;
        inset.push_back({l0.at.x + l0.dir.x * t, l0.at.y + l0.dir.y * t});
    }
    // A band wider than the outline turns some moved edge around.
    for (size_t i = 0; i < inset.size(); ++i) {
        const TPointD& a = inset[i];
        const TPointD& b = inset[(i + 1) % inset.size()];
        // Each inner edge must still run the way its outer edge did. With width 30 in the 100 by
        // 50 rectangle the top edge moves to y = 30 and the bottom one to y = 20, so the right
        // edge points up instead of down and the result is empty.
        if (!((b.x - a.x) * lines[i].dir.x + (b.y - a.y) * lines[i].dir.y > 0.0))
            return {};
    }
    return inset;
}

// A frame's band of its line width just inside its outline, in its colour,
// everything scaled by d (for a reduced level).
void drawFrame(CImageTile32& composite, const CMaterial& m, double d = 1.0)
{
    TPointLists outlines;
    outlines.push_back(frameOutline(m));
    if (outlines.front().size() < 3)
        return;
    if (d != 1.0)
        for (TPointD& q : outlines.front())
            q = {q.x * d, q.y * d};
    // The band never gets thinner than one pixel: a line width of 3 at d = 1/8 would be 0.375 and
    // is drawn as 1, so frames stay visible on small levels. A stored width of 0 or less counts as
    // 1.
    std::vector<TPointD> inner =
        insetOutline(outlines.front(), std::max(1.0, double(std::max(1, m.placement.fw)) * d));
    if (!inner.empty())
        outlines.push_back(std::move(inner));
    TPolygonFill fill;
    // With both outlines in the list, even-odd leaves out what lies inside the two of them, so
    // just the band between them is filled.
    fill.setEvenOdd();
    (void)fillPolygonsTile32(&fill, composite, outlines, m.placement.color, 255);
}

// A bitmap material's picture (or the reduced level standing for it) drawn
// turned and scaled into dst: the source's corners scaled by (sx, sy),
// turned by rot and moved to (cx, cy).
void mapMaterial(CImageTile32& dst, const CImageTile32& src, double sx, double sy, double rot,
                 double cx, double cy, int sampling)
{
    const double sw = src.width, sh = src.height;
    if (!(sw > 0.0) || !(sh > 0.0))
        return;
    const double c = std::cos(rot), s = std::sin(rot);
    TTexQuad quad;
    const double us[4] = {0.0, sw, sw, 0.0};
    const double vs[4] = {0.0, 0.0, sh, sh};
    for (int k = 0; k < 4; ++k) {
        // Offsets are taken from the picture's centre and scaled before they are turned, so
        // unequal scales stretch along the picture's own axes. A 200 by 100 source at scale 0.5,
        // unturned and centred on (300,200), gets its first corner at (250,175).
        const double px = (us[k] - sw / 2.0) * sx, py = (vs[k] - sh / 2.0) * sy;
        (void)quad.addVertex(cx + px * c - py * s, cy + px * s + py * c, us[k], vs[k]);
    }
    TTexMapParam param;
    param.sampling = sampling;
    param.opacity = 255;
    (void)mapTextureTile32ToTile32(&param, dst, src, nullptr, &quad);
}

// The reduced level (1..10) whose size suits a mean scale m <= 0.5:
// 2^-(i+1) < m <= 2^-i.
int levelForScale(double m)
{
    // 0.3 gives level 1 because it is above 0.25; exactly 0.25 gives level 2. The cap of 10 ends
    // the search for smaller scales.
    int i = 1;
    while (i < 10 && !(m > std::ldexp(1.0, -(i + 1))))
        ++i;
    return i;
}

// Halves away from zero; what is not a number stays as it is.
double roundAway(double v)
{
    return std::isfinite(v) ? std::round(v) : v;
}

} // namespace

// ---- Placement

void TMaterialPlacement::setTransform(double x_, double y_, double mulx_, double muly_, double rot_)
{
    x = x_;
    y = y_;
    mulx = mulx_;
    muly = muly_;
    rot = rot_;
}

// Corners are stored as given, even when x1 < x0; normalizeFrame() puts them in order.
void TMaterialPlacement::setFrameRect(double x0_, double y0_, double x1_, double y1_, int fw_)
{
    x0 = x0_;
    y0 = y0_;
    x1 = x1_;
    y1 = y1_;
    fw = fw_;
}

void TMaterialPlacement::setPolygon(const std::vector<TPointD>& p, int fw_)
{
    points = p;
    fw = fw_;
}

TRect TMaterialPlacement::rect() const
{
    // The size is subtracted before truncation, so it can differ from the difference of the
    // truncated corners: x0 = 10.6 and x1 = 20.4 give a width of 9, not 10.
    return TRect(toInt(x0), toInt(y0), toInt(x1 - x0), toInt(y1 - y0));
}

// ---- Material

CMaterial::CMaterial()
{
    // The levels reach the picture through this pointer, which stays valid because both are
    // members of the same object.
    levels.base = &pixels;
}

// clear() alone keeps the vector's capacity, hence the shrink request. The picture is emptied
// before its levels are sized again, because their size follows from it. The kind and the other
// placement fields stay.
void CMaterial::release()
{
    placement.points.clear();
    placement.points.shrink_to_fit();
    (void)pixels.resize(0, 0);
    (void)levels.resizeLevels();
}

// 65536 is 128 * 128 pixels of 4 bytes. A uniform tile that exists just as a fill value adds
// nothing, and the polygon's points are not counted.
int64_t CMaterial::memoryUsage() const
{
    return presentTileCount(pixels) * 65536 + mipmapLevelBytes(levels);
}

void CMaterial::corners(TPointD& p0, TPointD& p1, TPointD& p2, TPointD& p3) const
{
    const TMaterialPlacement& p = placement;
    if (kind == kMaterialFrameRect) {
        p0 = {p.x0, p.y0};
        p1 = {p.x1, p.y0};
        p2 = {p.x1, p.y1};
        p3 = {p.x0, p.y1};
        return;
    }
    if (kind != kMaterialBitmap) {
        p0 = p1 = p2 = p3 = TPointD();
        return;
    }
    // Halves are taken in floating point, so a picture 5 wide reaches 2.5 to each side of its
    // centre. The centre is used as stored, while render() floors it, so these corners can lie up
    // to a pixel away from the drawn ones.
    const double hw = pixels.width / 2.0, hh = pixels.height / 2.0;
    const double c = std::cos(p.rot), s = std::sin(p.rot);
    auto at = [&](double dx, double dy) {
        dx *= p.mulx;
        dy *= p.muly;
        return TPointD{p.x + dx * c - dy * s, p.y + dx * s + dy * c};
    };
    p0 = at(-hw, -hh);
    p1 = at(hw, -hh);
    p2 = at(hw, hh);
    p3 = at(-hw, hh);
}

// With y growing downwards the largest y is the lowest point on the screen. A polygon without
// points gives the default point.
TPointD CMaterial::lowestCorner() const
{
    std::vector<TPointD> candidates;
    if (kind == kMaterialFramePoly) {
        const std::vector<TPointD>& pts = placement.points;
        candidates.assign(pts.begin(), pts.begin() + std::min<size_t>(4, pts.size()));
    } else {
        candidates.resize(4);
        corners(candidates[0], candidates[1], candidates[2], candidates[3]);
    }
    TPointD lowest;
    for (size_t i = 0; i < candidates.size(); ++i)
        if (i == 0 || candidates[i].y > lowest.y)
            lowest = candidates[i];
    return lowest;
}

// For a polygon this is the mean of its points, not the centre of its area, so crowded points pull
// it: the square (0,0)-(10,10) with an extra point at (10,5) gives (6,5).
TPointD CMaterial::center() const
{
    if (kind == kMaterialFramePoly) {
        const std::vector<TPointD>& pts = placement.points;
        if (pts.empty())
            return TPointD();
        double x = 0.0, y = 0.0;
        for (const TPointD& q : pts) {
            x += q.x;
            y += q.y;
        }
        return {x / double(pts.size()), y / double(pts.size())};
    }
    TPointD q[4];
    corners(q[0], q[1], q[2], q[3]);
    return {(q[0].x + q[1].x + q[2].x + q[3].x) / 4.0, (q[0].y + q[1].y + q[2].y + q[3].y) / 4.0};
}

// Even indexes are corners and odd ones the middles between neighbours, so an index tells which
// handle it is: for a frame (0,0)-(100,50), index 1 is (50,0) and index 3 is (100,25).
std::vector<TPointD> CMaterial::outlinePolygon() const
{
    if (kind != kMaterialBitmap && kind != kMaterialFrameRect)
        return {};
    TPointD q[4];
    corners(q[0], q[1], q[2], q[3]);
    auto mid = [](const TPointD& a, const TPointD& b) {
        return TPointD{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
    };
    return {q[0], mid(q[0], q[1]), q[1], mid(q[1], q[2]),
            q[2], mid(q[2], q[3]), q[3], mid(q[3], q[0])};
}

// For a frame the whole enclosed area counts, not just the drawn band.
bool CMaterial::contains(double x, double y) const
{
    std::vector<TPointD> outline;
    if (kind == kMaterialFramePoly) {
        outline = placement.points;
    } else {
        outline.resize(4);
        corners(outline[0], outline[1], outline[2], outline[3]);
    }
    if (outline.size() < 3)
        return false;
    bool inside = false;
    // j trails i by one and starts at the last point, so the first pass handles the closing edge.
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const TPointD& a = outline[i];
        const TPointD& b = outline[j];
        // Exactly one end must lie below y. This counts a corner shared by two edges once where
        // the outline passes through, and skips level edges, so the division below never meets b.y
        // == a.y. For a square 0..10 the left and top sides count as inside, the right and bottom
        // ones as outside.
        if ((a.y > y) != (b.y > y)) {
            const double cross = a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x);
            if (x < cross)
                inside = !inside;
        }
    }
    return inside;
}

// Scale and rotation are left out and the sign is dropped: with a picture 200 wide centred at x =
// 300, px = 350 and px = 250 both give u = 0.5. An empty picture gives 0 instead of a division by
// zero.
void CMaterial::relativePosition(double px, double py, double& u, double& v) const
{
    const double hw = pixels.width / 2.0, hh = pixels.height / 2.0;
    u = hw > 0.0 ? std::fabs(px - placement.x) / hw : 0.0;
    v = hh > 0.0 ? std::fabs(py - placement.y) / hh : 0.0;
}

uint32_t CMaterial::pixelAt(double px, double py) const
{
    const TMaterialPlacement& p = placement;
    // A stretch can bring a scale to 0; nothing maps back through it.
    constexpr double kTinyScale = 1e-9;
    if (kind != kMaterialBitmap || !(std::fabs(p.mulx) > kTinyScale)
        || !(std::fabs(p.muly) > kTinyScale))
        return 0;
    // The drawing scales first and turns after, so the way back turns
    // first and then unscales (also right for unequal scales).
    const double dx = px - p.x, dy = py - p.y;
    const double c = std::cos(-p.rot), s = std::sin(-p.rot);
    // Undoes the placement: a 100 by 100 picture at (200,200) with both scales 2 and no turn maps
    // the point (260,200) to u = 30, v = 0, which is pixel (80,50).
    const double u = (dx * c - dy * s) / p.mulx, v = (dx * s + dy * c) / p.muly;
    const int w = pixels.width, h = pixels.height;
    // Keeps the conversions to int below within range and turns away NaN; the exact bounds are
    // checked afterwards on the integer position.
    if (!(std::fabs(u) < double(w) + 1.0) || !(std::fabs(v) < double(h) + 1.0))
        return 0;
    const int x = w / 2 + int(std::trunc(u)), y = h / 2 + int(std::trunc(v));
    if (x < 0 || y < 0 || x >= w || y >= h)
        return 0;
    return pixels.getPixel(x, y);
}

// Ordering before rounding is enough, since rounding never reverses two values. A side can still
// collapse: 3.2 and 3.4 both become 3.
void CMaterial::normalizeFrame()
{
    TMaterialPlacement& p = placement;
    if (kind == kMaterialFrameRect) {
        if (p.x1 < p.x0)
            std::swap(p.x0, p.x1);
        if (p.y1 < p.y0)
            std::swap(p.y0, p.y1);
        p.x0 = roundAway(p.x0);
        p.y0 = roundAway(p.y0);
        p.x1 = roundAway(p.x1);
        p.y1 = roundAway(p.y1);
    } else if (kind == kMaterialFramePoly) {
        for (TPointD& q : p.points)
            q = {roundAway(q.x), roundAway(q.y)};
    }
}

// ---- List

CMaterialList::CMaterialList()
{
    compositeLevels.base = &composite;
}

// Deletes the materials but leaves the composite as last drawn; clear() is the call that also
// redraws it.
void CMaterialList::release()
{
    items.deleteAll();
}

// The composite gets its size first because the levels take theirs from it. The drawing is lost
// here, so translate(), scale() and copyFrom() all call render() afterwards.
void CMaterialList::resize(int width, int height)
{
    (void)composite.resize(width, height);
    compositeLevels.base = &composite;
    (void)compositeLevels.resizeLevels();
}

bool CMaterialList::hasFrames() const
{
    for (int i = 0; i < items.count(); ++i)
        if (items.at(i)->kind != kMaterialBitmap)
            return true;
    return false;
}

// Shared by both kinds of insertion. It neither draws nor fills a picture, so a bitmap material is
// still empty when it returns.
CMaterial* CMaterialList::insertNew(int index, const TMaterialPlacement& placement, int kind)
{
    // A full list takes nothing and leaves every material as it was.
    if (items.isFull())
        return nullptr;
    CMaterial* m = new (std::nothrow) CMaterial();
    if (!m)
        return nullptr;
    // The list owns the material from a successful insert on; after a refusal it has to be deleted
    // here.
    if (!items.insert(m, index)) {
        delete m;
        return nullptr;
    }
    m->placement = placement;
    m->kind = kind;
    return m;
}

CMaterial* CMaterialList::insert(int index, const TMaterialPlacement& placement, bool isRect,
                                 bool render)
{
    CMaterial* m = insertNew(index, placement, isRect ? kMaterialFrameRect : kMaterialFramePoly);
    if (m && render)
        this->render();
    // The bool parameter hides the method of the same name, which is why the call above goes
    // through this->.
    return m;
}

// The steps depend on each other: pixels first, then the sizes of the levels, then their content,
// and drawing last, because render() takes small pictures from the levels.
CMaterial* CMaterialList::insertImage(int index, const CImage32& image,
                                      const TMaterialPlacement& placement, bool render)
{
    CMaterial* m = insertNew(index, placement, kMaterialBitmap);
    if (!m)
        return nullptr;
    (void)fromImage(m->pixels, image);
    (void)m->levels.resizeLevels();
    (void)m->levels.rebuild();
    if (render)
        this->render();
    return m;
}

// Copies just the picture, by way of a plain image; insertImage() builds new levels from it, so
// the two materials share no tiles.
CMaterial* CMaterialList::addBitmapCopy(const CMaterial& material,
                                        const TMaterialPlacement& placement, bool render)
{
    CImage32 copy(material.pixels.width, material.pixels.height);
    copy.fill(0u);
    TBlendParam32 p;
    p.op = kBlendCopy;
    (void)blendTile32ToImage32(p, copy, 0, 0, material.pixels, 0, 0, material.pixels.width,
                               material.pixels.height);
    return insertImage(-1, copy, placement, render);
}

void CMaterialList::clear()
{
    items.deleteAll();
    render();
}

void CMaterialList::copyFrom(const CMaterialList& other)
{
    // Copying a list onto itself would delete the materials it is about to read.
    if (&other == this)
        return;
    items.deleteAll();
    for (int i = 0; i < other.items.count(); ++i) {
        const CMaterial& m = *other.items.at(i);
        // Appending in index order keeps the stacking. Drawing is put off with false, so the list
        // is drawn once, after the composite has its new size, instead of once per material.
        if (m.kind == kMaterialBitmap)
            (void)addBitmapCopy(m, m.placement, false);
        else
            (void)add(m.placement, m.kind == kMaterialFrameRect, false);
    }
    resize(other.composite.width, other.composite.height);
    render();
}

// Only the fields that the material's kind uses are moved; a bitmap keeps its unused frame corners
// as they were.
void CMaterialList::translate(double dx, double dy, int width, int height)
{
    for (int i = 0; i < items.count(); ++i) {
        CMaterial* m = items.at(i);
        if (!m)
            continue;
        TMaterialPlacement& p = m->placement;
        switch (m->kind) {
        case kMaterialBitmap:
            p.x += dx;
            p.y += dy;
            break;
        case kMaterialFrameRect:
            p.x0 += dx;
            p.x1 += dx;
            p.y0 += dy;
            p.y1 += dy;
            break;
        default:
            for (TPointD& q : p.points)
                q = {q.x + dx, q.y + dy};
            break;
        }
    }
    resize(width, height);
    render();
}

namespace {

// A composite side scaled, halves away from zero, kept in 1..32760; what is
// not a number keeps the side.
int materialCompositeSide(int side, double factor)
{
    const double v = std::round(double(side) * factor);
    // This has to come before the clamp, which lets NaN through to the int conversion. Example:
    // side 5 at 0.5 gives 2.5 and becomes 3; side 3 at 0.1 rounds to 0 and is raised to 1.
    if (!std::isfinite(v))
        return side;
    return int(std::clamp(v, 1.0, double(kMaxCanvasSide)));
}

} // namespace

// Angles and frame line widths stay as they are. With both factors 0.5, an unscaled picture at x =
// 300 moves to 150 and gets scales of 0.5, so the redraw takes it from its level 1.
void CMaterialList::scale(double sx, double sy)
{
    for (int i = 0; i < items.count(); ++i) {
        CMaterial* m = items.at(i);
        if (!m)
            continue;
        TMaterialPlacement& p = m->placement;
        switch (m->kind) {
        case kMaterialBitmap:
            p.x *= sx;
            p.mulx *= sx;
            p.y *= sy;
            p.muly *= sy;
            break;
        case kMaterialFrameRect:
            p.x0 *= sx;
            p.x1 *= sx;
            p.y0 *= sy;
            p.y1 *= sy;
            break;
        default:
            for (TPointD& q : p.points)
                q = {q.x * sx, q.y * sy};
            break;
        }
    }
    int w = materialCompositeSide(composite.width, sx), h = materialCompositeSide(composite.height, sy);
    clampImageSize(w, h);
    resize(w, h);
    render();
}

void CMaterialList::render()
{
    // Materials are blended over what is already there, so the old drawing has to go first.
    composite.clear();
    for (int i = 0; i < items.count(); ++i) {
        const CMaterial& m = *items.at(i);
        if (m.kind != kMaterialBitmap) {
            drawFrame(composite, m);
            continue;
        }
        if (!m.isUntransformed()) {
            // A picture drawn small comes from the level near its size.
            const double mean = (m.placement.mulx + m.placement.muly) / 2.0;
            const CImageTile32* source = &m.pixels;
            double sx = m.placement.mulx, sy = m.placement.muly;
            if (!(mean > 0.5)) {
                // Level i is 2^i times smaller than the picture, so the scales grow by the same
                // factor: at 0.3 level 1 is drawn at 0.6. Without that level the full picture and
                // its own scales are used.
                const int i = levelForScale(mean);
                if (const CImageTile32* level = m.levels.level(unsigned(i))) {
                    source = level;
                    sx = std::ldexp(sx, i);
                    sy = std::ldexp(sy, i);
                }
            }
            mapMaterial(composite, *source, sx, sy, m.placement.rot, std::floor(m.placement.x),
                        std::floor(m.placement.y), 1);
            continue;
        }
        // An unscaled, unturned picture is blended pixel for pixel, with no resampling.
        const int w = m.pixels.width, h = m.pixels.height;
        TBlendParam32 p;
        p.op = kBlendNormalOver;
        p.opacity = 255;
        // The subtraction runs in 64 bits because toInt() can return INT_MIN, from which w / 2
        // would overflow. A picture 101 wide at x = 200.7 starts at 200 - 50 = 150.
        const int left = rect_detail::clampToInt(int64_t(toInt(std::floor(m.placement.x))) - w / 2);
        const int top = rect_detail::clampToInt(int64_t(toInt(std::floor(m.placement.y))) - h / 2);
        (void)blendTile32ToTile32(p, composite, left, top, m.pixels, 0, 0, w, h);
    }
    (void)compositeLevels.rebuild();
}

void CMaterialList::renderForZoom(double zoom)
{
    // Picks the level as render() does for pictures, but with 0 for a zoom above 0.5: 0.5 gives 1,
    // and 0.2 gives 2, drawn with d = 0.25. Level 0 is the composite itself.
    int b = 0;
    if (!(zoom > 0.5)) {
        b = 1;
        while (b < 10 && !(zoom > std::ldexp(1.0, -(b + 1))))
            ++b;
    }
    const double d = std::ldexp(1.0, -b);
    CImageTile32* level = compositeLevels.level(unsigned(b));
    if (!level)
        return;
    level->clear();
    for (int i = 0; i < items.count(); ++i) {
        const CMaterial& m = *items.at(i);
        // The frames stay in sight while a picture or a frame is dragged.
        if (m.kind != kMaterialBitmap) {
            drawFrame(*level, m, d);
            continue;
        }
        mapMaterial(*level, m.pixels, d * m.placement.mulx, d * m.placement.muly, m.placement.rot,
                    std::trunc(d * m.placement.x), std::trunc(d * m.placement.y), 0);
    }
    // The next smaller level is derived from the one just drawn; level 10 is the last and has none
    // after it. The remaining levels keep their old content.
    if (b == 0)
        CMipmap<CImage32>::reduceBaseLevel(compositeLevels.level(1), &composite);
    else if (b < 10)
        CMipmap<CImage32>::reduceLevel(compositeLevels.level(unsigned(b + 1)), level);
}

// The search runs from the end because later materials cover earlier ones. index is written in
// both outcomes.
bool CMaterialList::hitTest(double x, double y, int& index) const
{
    for (int i = items.count() - 1; i >= 0; --i)
        if (items.at(i) && items.at(i)->contains(x, y)) {
            index = i;
            return true;
        }
    index = -1;
    return false;
}

uint32_t CMaterialList::pixelHitTest(double x, double y, int& index) const
{
    for (int i = items.count() - 1; i >= 0; --i) {
        const CMaterial* m = items.at(i);
        const uint32_t c = m ? m->pixelAt(x, y) : 0u;
        // Alpha sits in the top byte, so this is the smallest value with alpha 1. A fully
        // transparent pixel such as 0x00FFFFFF lets the search go on to the material underneath.
        if (c >= 0x01000000u) {
            index = i;
            return c;
        }
    }
    index = -1;
    return 0;
}

// The levels are rebuilt for each picture because render() draws small ones from them; otherwise a
// shrunken picture would keep its colours.
void CMaterialList::convertToGray()
{
    for (int i = 0; i < items.count(); ++i) {
        CMaterial* m = items.at(i);
        if (!m || m->kind != kMaterialBitmap)
            continue;
        for (int row = 0; row < m->pixels.rows; ++row)
            for (int col = 0; col < m->pixels.cols; ++col) {
                if (CImage32* tile = m->pixels.tile(col, row)) {
                    (void)tile->applyBitOp(7, 0);
                    continue;
                }
                // A uniform tile stays uniform: its value greyed is the
                // tile greyed, without 64 KB for it.
                const uint32_t fill = m->pixels.fillValue(col, row);
                const unsigned l = unsigned(luma32(fill));
                // The top byte goes back in unchanged, so a half transparent fill stays half
                // transparent.
                m->pixels.setFillValue(col, row, makeColor32(l, l, l, fill >> 24));
            }
        (void)m->levels.rebuild();
    }
}

int64_t CMaterialList::memoryUsage() const
{
    int64_t bytes = 0;
    for (int i = 0; i < items.count(); ++i)
        bytes += items.at(i)->memoryUsage();
    return bytes;
}

} // namespace vemo
