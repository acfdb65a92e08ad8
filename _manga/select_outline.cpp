#include "_manga/select_outline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vemo {

CMaskOutline* CSelectOutline::level(int i)
{
    return unsigned(i) < unsigned(kRecords) ? &records[i] : nullptr;
}

const CMaskOutline* CSelectOutline::level(int i) const
{
    return unsigned(i) < unsigned(kRecords) ? &records[i] : nullptr;
}

void CSelectOutline::reset(const CImageTile8* /*mask*/)
{
    for (uint8_t& v : valid)
        v = 0;
    activeLevel = -1;
}

void CSelectOutline::resetForRect(const CImageTile8* mask, int /*x*/, int /*y*/, int /*width*/,
                                  int /*height*/)
{
    reset(mask);
}

void CSelectOutline::resetForSelection(const CImageTile8* mask)
{
    reset(mask);
}

void CSelectOutline::clearPaths()
{
    for (CMaskOutline& r : records) {
        r.edges.clear();
        r.edges.shrink_to_fit();
    }
    activeLevel = -1;
}

void CSelectOutline::copyPathsFrom(const CSelectOutline& other)
{
    if (&other == this)
        return;
    for (int i = 0; i < kRecords; ++i)
        records[i].edges = other.records[i].edges;
}

bool CSelectOutline::hasOutline() const
{
    if (!source)
        return false;
    const CImageTile8* mask = source->level(0);
    return mask && mask->hasContent();
}


namespace {

// Row y of the image from x0 - 1 to x1 into row (row[0] is x0 - 1), a
// tile's span at a time; pixels outside the image read as 0.
void readMaskRow(const CImageTile8& image, int y, int x0, int x1, std::vector<uint8_t>& row)
{
    std::fill(row.begin(), row.end(), uint8_t(0));
    if (y < 0 || y >= image.height)
        return;
    constexpr int kSize = CImageTile8::kTileSize;
    const int r = y / kSize;
    const int ty = y - r * kSize;
    const int to = std::min(image.width, x1 + 1);
    for (int x = std::max(0, x0 - 1); x < to;) {
        const int c = x / kSize;
        const int end = std::min(to, (c + 1) * kSize);
        uint8_t* out = row.data() + (x - (x0 - 1));
        if (const CImage8* t = image.tile(c, r))
            std::copy_n(t->pixelAddressUnchecked(x - c * kSize, ty), end - x, out);
        else
            std::fill_n(out, end - x, image.fillAt(size_t(r) * size_t(image.cols) + size_t(c)));
        x = end;
    }
}

// The top bit of each byte of the eight at p set where that byte is not 0.
uint64_t selected8(const uint8_t* p)
{
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return (((v & kLow7) + kLow7) | v) & ~kLow7;
}

} // namespace

void CMaskOutline::build(const CImageTile8& image)
{
    edges.clear();
    width = image.width;
    height = image.height;
    // Every selected pixel lies in a tile square that has a tile or a
    // non-zero fill, so only the union of those squares is compared.
    int c0 = image.cols, r0 = image.rows, c1 = -1, r1 = -1;
    for (int r = 0; r < image.rows; ++r)
        for (int c = 0; c < image.cols; ++c) {
            const size_t i = size_t(r) * size_t(image.cols) + size_t(c);
            if (!image.tile(c, r) && image.fillAt(i) == 0)
                continue;
            c0 = std::min(c0, c);
            r0 = std::min(r0, r);
            c1 = std::max(c1, c);
            r1 = std::max(r1, r);
        }
    if (c1 < 0)
        return;
    const int x0 = c0 * CImageTile8::kTileSize, y0 = r0 * CImageTile8::kTileSize;
    const int x1 = std::min(width, (c1 + 1) * CImageTile8::kTileSize);
    const int y1 = std::min(height, (r1 + 1) * CImageTile8::kTileSize);
    // The rows are read a tile span at a time: a first trace of a large
    // selection asked every pixel three times through the tile lookup, a
    // good part of a second on the GUI thread.
    // Below a tile's top row, an absent tile reads as one value both in the
    // row and in the row above, so past its first pixel (which meets its
    // left neighbour) it holds no edge: those pixels are not compared. A
    // select-all or a large uniform area then costs one step per tile row.
    constexpr int kSize = CImageTile8::kTileSize;
    std::vector<uint8_t> above(size_t(x1 - x0 + 2)), here(above.size());
    readMaskRow(image, y0 - 1, x0, x1, above);
    for (int y = y0; y <= y1; ++y) {
        readMaskRow(image, y, x0, x1, here);
        const bool belowTopRow = y % kSize != 0 && y < y1;
        const int r = y / kSize;
        for (int x = x0; x <= x1;) {
            const size_t i = size_t(x - x0 + 1);
            int next = x + 1;
            // Eight pixels that each match their left and upper neighbours
            // hold no edge (the last row and column go one by one).
            const bool quiet8 = y < y1 && x + 8 <= x1 &&
                                ((selected8(&here[i]) ^ selected8(&here[i - 1])) |
                                 (selected8(&here[i]) ^ selected8(&above[i]))) == 0;
            if (quiet8) {
                next = x + 8;
            } else {
                const bool set = here[i] != 0;
                if (y < y1 && set != (here[i - 1] != 0))
                    edges.push_back(TOutlineEdge{x, y, 1});
                if (x < x1 && set != (above[i] != 0))
                    edges.push_back(TOutlineEdge{x, y, 0});
            }
            if (belowTopRow && x < x1 && x < width && !image.tile(x / kSize, r))
                next = std::max(next, std::min((x / kSize + 1) * kSize, x1));
            x = next;
        }
        std::swap(above, here);
    }
}

bool CSelectOutline::levelForZoom(double viewZoom)
{
    activeLevel = -1;
    if (viewZoom > 0.5) {
        activeLevel = 0;
    } else {
        double limit = 0.25;
        for (int l = 1; l < kRecords; ++l, limit *= 0.5)
            if (viewZoom > limit) {
                activeLevel = l;
                break;
            }
    }
    return activeLevel >= 0 && !valid[activeLevel];
}

void CSelectOutline::prepare(int x, int y, double angle, double viewZoom, bool mirrored)
{
    zoom = viewZoom;
    (void)levelForZoom(viewZoom);
    if (activeLevel < 0)
        return;
    CMaskOutline& r = records[activeLevel];
    r.angle = angle;
    r.offsetX = x;
    r.offsetY = y;
    r.mirror = mirrored ? 1 : 0;
    r.scale = std::ldexp(viewZoom, activeLevel);
    if (valid[activeLevel])
        return;
    if (source) {
        if (const CImageTile8* image = source->level(unsigned(activeLevel)))
            r.build(*image);
    }
    valid[activeLevel] = 1;
}

void CSelectOutline::setClip(int x, int y, int width, int height)
{
    for (CMaskOutline& r : records)
        r.clip = TRect(x, y, width, height);
}

void CSelectOutline::setClipSize(int width, int height)
{
    for (CMaskOutline& r : records) {
        r.clip.width = width;
        r.clip.height = height;
    }
}

void CSelectOutline::draw(CImage32& image, int phase, uint32_t colourA, uint32_t colourB, int dx,
                          int dy, std::vector<TOutlinePixel>* written)
{
    if (activeLevel < 0 || !valid[activeLevel])
        return;
    CMaskOutline& r = records[activeLevel];
    const double scale = r.scale;
    const int n = int(std::ceil(scale));
    const int64_t m = int64_t(scale * 65536.0);
    constexpr double kTwoPi = 2.0 * 3.14159265358979323846;
    if (r.angle < 0.0)
        r.angle += kTwoPi;
    if (r.angle >= kTwoPi)
        r.angle -= kTwoPi;
    const double angle = r.angle;
    const int deg = int(angle / 3.14159265358979323846 * 180.0) % 360;
    const bool steep = (deg >= 45 && deg <= 135) || (deg >= 225 && deg <= 315);
    const double cs = std::cos(angle), sn = std::sin(angle);
    const bool rotated = angle != 0.0;
    const TRect& clip = r.clip;
    // The dash colour follows the screen axis the edge mostly runs on.
    auto plot = [&](int px, int py, bool vertical) {
        const int c = (vertical != steep) ? py : px;
        if (written && unsigned(px) < unsigned(image.width) && unsigned(py) < unsigned(image.height))
            written->push_back({px, py, image.getPixelUnchecked(px, py)});
        image.setPixel(px, py, ((phase + c) & 7) < 4 ? colourA : colourB);
    };
    for (const TOutlineEdge& e : r.edges) {
        int X, Y;
        if (rotated) {
            const double xs = e.x * scale, ys = e.y * scale;
            X = int(xs * cs - ys * sn);
            Y = int(xs * sn + ys * cs);
        } else if (scale <= 1.0) {
            X = int((int64_t(e.x) * m) >> 16);
            Y = int((int64_t(e.y) * m) >> 16);
        } else {
            X = int(e.x * scale);
            Y = int(e.y * scale);
        }
        const int xs = (r.mirror ? -X : X) + r.offsetX + dx;
        const int ys = Y + r.offsetY + dy;
        if (xs < clip.x || xs >= clip.x + clip.width || ys < clip.y || ys >= clip.y + clip.height)
            continue;
        // Edges on the right and bottom borders are pulled back one pixel
        // so the ants stay inside the canvas.
        const bool vertical = e.vertical != 0;
        const int u = vertical && e.x == r.width ? 1 : 0;
        const int v = !vertical && e.y == r.height ? -1 : 0;
        if (scale < 1.0) {
            plot(xs - u, ys + v, vertical);
            continue;
        }
        for (int i = 0; i < n; ++i) {
            // Along the edge: (0, i) for a vertical one, (i, 0) for a horizontal one.
            const int ax = vertical ? -u : i, ay = vertical ? i : v;
            if (!rotated) {
                plot(xs + (vertical || !r.mirror ? ax : -ax), ys + ay, vertical);
                continue;
            }
            double ox = ax * cs - ay * sn;
            const double oy = ax * sn + ay * cs;
            if (r.mirror)
                ox = -ox;
            plot(xs + int(ox), ys + int(oy), vertical);
        }
    }
}

} // namespace vemo
