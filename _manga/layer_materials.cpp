#include "_manga/layer_materials.h"

#include "blend/blend_param.h"
#include "draw/polygon_fill.h"
#include "image/region_blend.h"
#include "image/tile_memory.h"
#include "image/tile_rows.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace vemo {

namespace {

// A stored coordinate towards an int: truncated, cut to the int range, 0
// for a value that is not a number.
int toInt(double v)
{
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
    const size_t n = outline.size();
    if (n < 3)
        return {};
    double area = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const TPointD& a = outline[i];
        const TPointD& b = outline[(i + 1) % n];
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
        if (!(len > 0.0))
            continue;
        const double nx = -dy / len * side, ny = dx / len * side;
        lines.push_back({{a.x + nx * width, a.y + ny * width}, {dx / len, dy / len}});
    }
    if (lines.size() < 3)
        return {};
    std::vector<TPointD> inset;
    inset.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const TLine& l0 = lines[(i + lines.size() - 1) % lines.size()];
        const TLine& l1 = lines[i];
        const double cross = l0.dir.x * l1.dir.y - l0.dir.y * l1.dir.x;
        if (std::fabs(cross) < 1e-12) {
            // Edges in one line: the moved start of the second is the joint.
            inset.push_back(l1.at);
            continue;
        }
        const double t = ((l1.at.x - l0.at.x) * l1.dir.y - (l1.at.y - l0.at.y) * l1.dir.x) / cross;
        inset.push_back({l0.at.x + l0.dir.x * t, l0.at.y + l0.dir.y * t});
    }
    // A band wider than the outline turns some moved edge around.
    for (size_t i = 0; i < inset.size(); ++i) {
        const TPointD& a = inset[i];
        const TPointD& b = inset[(i + 1) % inset.size()];
        if (!((b.x - a.x) * lines[i].dir.x + (b.y - a.y) * lines[i].dir.y > 0.0))
            return {};
    }
    return inset;
}

// A frame's band of its line width just inside its outline, in its colour.
void drawFrame(CImageTile32& composite, const CMaterial& m)
{
    TPointLists outlines;
    outlines.push_back(frameOutline(m));
    if (outlines.front().size() < 3)
        return;
    std::vector<TPointD> inner = insetOutline(outlines.front(), double(std::max(1, m.placement.fw)));
    if (!inner.empty())
        outlines.push_back(std::move(inner));
    TPolygonFill fill;
    fill.setEvenOdd();
    (void)fillPolygonsTile32(&fill, composite, outlines, m.placement.color, 255);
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
    return TRect(toInt(x0), toInt(y0), toInt(x1 - x0), toInt(y1 - y0));
}

// ---- Material

CMaterial::CMaterial()
{
    levels.base = &pixels;
}

void CMaterial::release()
{
    placement.points.clear();
    placement.points.shrink_to_fit();
    (void)pixels.resize(0, 0);
    (void)levels.resizeLevels();
}

int64_t CMaterial::memoryUsage() const
{
    return presentTileCount(pixels) * 65536 + mipmapLevelBytes(levels);
}

// ---- List

CMaterialList::CMaterialList()
{
    compositeLevels.base = &composite;
}

void CMaterialList::release()
{
    items.deleteAll();
}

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

CMaterial* CMaterialList::insertNew(int index, const TMaterialPlacement& placement, int kind)
{
    // A full list takes nothing and leaves every material as it was.
    if (items.isFull())
        return nullptr;
    CMaterial* m = new (std::nothrow) CMaterial();
    if (!m)
        return nullptr;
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
    return m;
}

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
    if (&other == this)
        return;
    items.deleteAll();
    for (int i = 0; i < other.items.count(); ++i) {
        const CMaterial& m = *other.items.at(i);
        if (m.kind == kMaterialBitmap)
            (void)addBitmapCopy(m, m.placement, false);
        else
            (void)add(m.placement, m.kind == kMaterialFrameRect, false);
    }
    resize(other.composite.width, other.composite.height);
    render();
}

void CMaterialList::render()
{
    composite.clear();
    for (int i = 0; i < items.count(); ++i) {
        const CMaterial& m = *items.at(i);
        if (m.kind != kMaterialBitmap) {
            drawFrame(composite, m);
            continue;
        }
        if (!m.isUntransformed())
            continue;
        const int w = m.pixels.width, h = m.pixels.height;
        TBlendParam32 p;
        p.op = kBlendNormalOver;
        p.opacity = 255;
        const int left = rect_detail::clampToInt(int64_t(toInt(std::floor(m.placement.x))) - w / 2);
        const int top = rect_detail::clampToInt(int64_t(toInt(std::floor(m.placement.y))) - h / 2);
        (void)blendTile32ToTile32(p, composite, left, top, m.pixels, 0, 0, w, h);
    }
    (void)compositeLevels.rebuild();
}

int64_t CMaterialList::memoryUsage() const
{
    int64_t bytes = 0;
    for (int i = 0; i < items.count(); ++i)
        bytes += items.at(i)->memoryUsage();
    return bytes;
}

} // namespace vemo
