#include "objects/vector_object.h"

#include "_manga/layer_memory.h"
#include "image/tile_copy.h"

#include <algorithm>

namespace vemo {

namespace {

template <class T>
void copyWithLevels(CImageTile<T, 128>& dst, CMipmap<T>& mip, const CImageTile<T, 128>& src)
{
    (void)copyFrom(dst, src);
    mip.base = &dst;
    (void)mip.resizeLevels();
    (void)mip.rebuild();
}

} // namespace

void CVectorObject::copyContent(const CVectorObject& source)
{
    contentDepth = source.contentDepth;
    if (contentDepth == 32)
        copyWithLevels(content32, mip32, source.content32);
    else if (contentDepth == 8)
        copyWithLevels(content8, mip8, source.content8);
    else if (contentDepth == 1)
        copyWithLevels(content1, mip1, source.content1);
}

void CVectorObject::copyFrom(const CVectorObject& source, CMangaDoc* doc)
{
    if (&source == this)
        return;
    document = doc;
    props = source.props;
    rotation = source.rotation;
    rect = source.rect;
    if (props.kind == kVectorText) {
        text = source.text;
        copyContent(source);
    } else if (props.kind == kVectorImage) {
        copyContent(source);
    }
    points = source.points;
}

void CVectorObject::center(double& x, double& y) const
{
    if (hasPointList(props.kind) && !points.empty()) {
        double x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
        for (const TPointD& p : points) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        x = (x0 + x1) / 2.0;
        y = (y0 + y1) / 2.0;
        return;
    }
    x = rect.x + rect.width / 2.0;
    y = rect.y + rect.height / 2.0;
}

int64_t CVectorObject::memoryUsage() const
{
    return tileImageBytes(content32) + tileImageBytes(content8) + tileImageBytes(content1)
           + mipmapLevelBytes(mip32) + mipmapLevelBytes(mip8) + mipmapLevelBytes(mip1);
}

} // namespace vemo
