/*
 * Draws the edge effect of a layer into an output image and keeps the reduced levels of that image
 * in step. For a 32-bit grid, edges found in the alpha go into an edge map, are widened, and then
 * saturate and darken a fresh copy of the layer. The 8- and 1-bit grids are only painted into the
 * same output in a given colour. Without a rectangle a render starts from an emptied output; with
 * one it replaces that part and relies on the rest from earlier renders. The levels come last,
 * since they are reduced from the finished output.
 */
#include "_manga/layer_effect.h"

#include "blend/blend_param.h"
#include "blend/pixel_blend32.h"
#include "core/profiler.h"
#include "image/clip.h"
#include "image/region_blend.h"
#include "image/tile_copy.h"
#include "image/tile_memory.h"
#include "image/tile_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vemo {

namespace {

// The effect's steps in the profiler (the "wc_" line of the canvas debug
// report prints them): 31 the edge map, 32 its widening, 33 copying the
// layer into the output, 34 applying the edges, 35 the output's levels.
enum : unsigned {
    kEffectSlotEdges = 31,
    kEffectSlotWiden = 32,
    kEffectSlotCopy = 33,
    kEffectSlotApply = 34,
    kEffectSlotLevels = 35,
};

// The part of an image a step works on: rect clipped to it, or all of it.
bool workArea(int w, int h, const TRect* rect, TRect& out)
{
    // The callers stop when this returns false, so the tile spans below are built from areas that
    // hold at least one pixel.
    out = rect ? *rect : TRect(w, h);
    return clipRectToSize(w, h, out);
}

// Tiles (c0..c1) x (r0..r1), inclusive, that a clipped area touches.
struct TTileSpan {
    int c0, c1, r0, r1;
    // Shifting by 7 divides by the tile side of 128. The last pixel, not the end, gives the last
    // tile: x = 100 with width 60 ends at pixel 159 and touches columns 0 and 1.
    explicit TTileSpan(const TRect& a)
        : c0(a.x >> 7), c1((a.x + a.width - 1) >> 7), r0(a.y >> 7), r1((a.y + a.height - 1) >> 7)
    {
    }
};

// T[i] = trunc(255 (i / 255)^2.5): weak alpha steps count for little.
struct TEdgeTable {
    uint8_t v[256];
    TEdgeTable()
    {
        // For example 128 becomes 45. With the threshold of 16 that render32 passes, 86 becomes 16
        // and is dropped, while 87 becomes 17 and is kept.
        for (int i = 0; i < 256; ++i)
            v[i] = uint8_t(std::trunc(255.0 * std::pow(i / 255.0, 2.5)));
    }
};

const TEdgeTable& edgeTable()
{
    // Built on the first call and shared by later ones; the language makes this initialisation
    // safe between threads.
    static const TEdgeTable table;
    return table;
}

int alphaAt(const CImageTile32& g, int x, int y)
{
    return int(g.getPixel(x, y) >> 24);
}

// Graded weights of the widening, R[0..reach].
const uint8_t* widenRamp(int reach)
{
    // Row reach - 1 holds reach + 1 weights, indexed by the distance from the edge pixel. Distance
    // 0 has weight 255 in each row, so widening never weakens the edge itself.
    static const uint8_t ramps[9][10] = {
        {255, 128},
        {255, 255, 127},
        {255, 255, 170, 85},
        {255, 255, 255, 170, 85},
        {255, 255, 255, 189, 126, 63},
        {255, 255, 255, 255, 189, 126, 63},
        {255, 255, 255, 255, 204, 153, 102, 51},
        {255, 255, 255, 255, 255, 204, 153, 102, 51},
        {255, 255, 255, 255, 255, 210, 168, 126, 84, 42},
    };
    // A reach outside 1..9 has no ramp, which makes widenEdgeMap return false and leave the image
    // as it was.
    return reach >= 1 && reach <= 9 ? ramps[reach - 1] : nullptr;
}

int weighted(int v, int r, bool weighting)
{
    // With weighting, 100 at weight 170 gives 66. Without it, each pixel within reach takes the
    // full value.
    return weighting && r != 255 ? v * r / 255 : v;
}

// The output copied from the grid, whole: tiles where the grid has them,
// fill values everywhere.
void copyWhole(CImageTile32& output, const CImageTile32& grid)
{
    (void)copyFrom(output, grid);
}

// Region copy of a grid rectangle (op 0), empty rows included.
void copyRect32(CImageTile32& dst, const CImageTile32& src, const TRect& r)
{
    TBlendParam32 p;
    p.op = kBlendCopy;
    (void)blendTile32ToTile32(p, dst, r.x, r.y, src, r.x, r.y, r.width, r.height);
}

void copyRect8(CImageTile8& dst, const CImageTile8& src, const TRect& r)
{
    TBlendParam8 p;
    p.op = kBlendCopy;
    (void)blendTile8ToTile8(p, dst, r.x, r.y, src, r.x, r.y, r.width, r.height);
}

// The level update over a rectangle of the output.
void updateOutputLevels(CMipmap<CImage32>& levels, const TRect& r)
{
    levels.updateCells(r.x, r.y, r.width, r.height);
}

} // namespace

// ---- The steps

void edgeMapFromAlpha(const CImageTile32& src, CImageTile8& dst, const TRect* rect, int threshold)
{
    // Only values above the threshold are written, never zeros, so the caller has to clear the map
    // first or old edges remain.
    TRect area;
    if (!workArea(src.width, src.height, rect, area))
        return;
    const TEdgeTable& table = edgeTable();
    const TTileSpan span(area);
    for (int r = span.r0; r <= span.r1; ++r)
        for (int c = span.c0; c <= span.c1; ++c) {
            // Such a tile is transparent throughout and can hold no edge. A tile that is only a
            // fill value is still scanned, because its neighbours may differ.
            if (!src.tile(c, r) && src.fillValue(c, r) == 0)
                continue;
            const TRect cell = intersectRects(TRect(c * 128, r * 128, 128, 128), area);
            for (int y = cell.y; y < cell.y + cell.height; ++y)
                for (int x = cell.x; x < cell.x + cell.width; ++x) {
                    // Edges lie on the painted side of an outline: a transparent pixel gets none,
                    // even next to an opaque one.
                    if (alphaAt(src, x, y) == 0)
                        continue;
                    const int l = alphaAt(src, x - 1, y), rr = alphaAt(src, x + 1, y);
                    const int t = alphaAt(src, x, y - 1), b = alphaAt(src, x, y + 1);
                    // The alpha step across the pixel, horizontal plus vertical. It can reach 510,
                    // so the test below also keeps the table index within 255.
                    const int h = std::abs(l - rr) + std::abs(t - b);
                    // A pixel with a fully transparent neighbour counts as outline and gets 255,
                    // however faint it is. Inside the layer, left 200 and right 72 with equal
                    // alpha above and below give h = 128 and the value 45.
                    const bool inner = l > 0 && rr > 0 && t > 0 && b > 0 && h <= 255;
                    const int v = table.v[inner ? h : 255];
                    if (v > threshold)
                        dst.setPixel(x, y, uint8_t(v));
                }
        }
}

// Spreads each edge value over a square as two passes of a maximum, first along rows and then
// along columns, which costs far less than visiting the whole square for each pixel. The weights
// of both passes multiply: with reach 2 and weighting, a lone 255 becomes 127 two pixels to the
// side and 63 at the corner two away both ways. Values are only ever raised. An empty area counts
// as success.
bool widenEdgeMap(CImageTile8& image, int reach, bool weighting, const TRect* rect)
{
    const uint8_t* ramp = widenRamp(reach);
    if (!ramp)
        return false;
    TRect area;
    if (!workArea(image.width, image.height, rect, area))
        return true;
    const int w = image.width, h = image.height;

    // Horizontal maximum of the rows inside the area into a temporary image.
    CImageTile8 tmp(w, h);
    // The rows stop at the area but the columns run over the full width, so edges left and right
    // of the area still spread into it. Edges above or below it are not read; a caller that needs
    // them passes a larger rectangle.
    const TTileSpan rowsSpan(area);
    for (int r = rowsSpan.r0; r <= rowsSpan.r1; ++r)
        for (int c = 0; c < image.cols; ++c) {
            const CImage8* t = image.tile(c, r);
            if (!t)
                continue;
            const int y0 = std::max(area.y, r * 128), y1 = std::min(area.y + area.height, r * 128 + 128);
            const int x1 = std::min(w, c * 128 + 128);
            for (int y = y0; y < y1; ++y)
                for (int x = c * 128; x < x1; ++x) {
                    const int v = t->getPixel(x & 127, y & 127);
                    if (v == 0)
                        continue;
                    for (int d = -reach; d <= reach; ++d) {
                        const int px = x + d;
                        if (px < 0 || px >= w)
                            continue;
                        const int wv = weighted(v, ramp[std::abs(d)], weighting);
                        // Keeping the maximum makes overlapping spreads independent of the order
                        // in which pixels are visited.
                        if (wv > tmp.getPixel(px, y))
                            tmp.setPixel(px, y, uint8_t(wv));
                    }
                }
        }

    // Vertical maximum of the temporary's columns inside the area back into
    // the image.
    for (int r = rowsSpan.r0; r <= rowsSpan.r1; ++r)
        for (int c = rowsSpan.c0; c <= rowsSpan.c1; ++c) {
            // Reading from the temporary while writing to the image matters: in a single image a
            // value just spread would be spread again and run past the reach.
            const CImage8* t = tmp.tile(c, r);
            if (!t)
                continue;
            const TRect cell = intersectRects(TRect(c * 128, r * 128, 128, 128), area);
            for (int y = cell.y; y < cell.y + cell.height; ++y)
                for (int x = cell.x; x < cell.x + cell.width; ++x) {
                    const int v = t->getPixel(x & 127, y & 127);
                    if (v == 0)
                        continue;
                    for (int d = -reach; d <= reach; ++d) {
                        // Limited by the image and not by the area, so values up to reach rows
                        // above and below the area may be raised too.
                        const int py = y + d;
                        if (py < 0 || py >= h)
                            continue;
                        const int wv = weighted(v, ramp[std::abs(d)], weighting);
                        if (wv > image.getPixel(x, py))
                            image.setPixel(x, py, uint8_t(wv));
                    }
                }
        }
    return true;
}

void applyEdgeMap(const CImageTile8& map, CImageTile32& dst, int darkenDivisor, int strength,
                  const TRect* rect)
{
    TRect area;
    // The area is clipped to the map, which may differ in size from the destination; that is why
    // each pixel is checked against the destination again below.
    if (!workArea(map.width, map.height, rect, area) || darkenDivisor <= 0)
        return;
    const TTileSpan span(area);
    for (int r = span.r0; r <= span.r1; ++r)
        for (int c = span.c0; c <= span.c1; ++c) {
            const CImage8* m = map.tile(c, r);
            if (!m)
                continue;
            const TRect cell = intersectRects(TRect(c * 128, r * 128, 128, 128), area);
            for (int y = cell.y; y < cell.y + cell.height; ++y)
                for (int x = cell.x; x < cell.x + cell.width; ++x) {
                    const int v = m->getPixel(x & 127, y & 127);
                    if (v == 0)
                        continue;
                    // Edges change stored pixels only and add no tiles to the destination.
                    CImage32* out = dst.tile(x >> 7, y >> 7);
                    if (!out || x >= dst.width || y >= dst.height)
                        continue;
                    uint32_t* px = out->pixelAddress(x & 127, y & 127);
                    if (!px)
                        continue;
                    const int sm = strength * v;
                    // Divides strength * v by 255 without a division: strength 128 and v = 200
                    // give 25600, then 25701 >> 8 = 100. Strength 255 leaves v as it is.
                    const int o = strength == 255 ? v : (sm + ((sm + 1) >> 8) + 1) >> 8;

                    // More saturation at the rim, hue and value kept.
                    const double rc = ((*px >> 16) & 255) / 255.0;
                    const double gc = ((*px >> 8) & 255) / 255.0;
                    const double bc = (*px & 255) / 255.0;
                    const double value = std::max({rc, gc, bc});
                    // Black has no saturation to raise, and the division by value below would
                    // fail; it goes straight on to the darkening.
                    if (value > 0.0) {
                        const double chroma = value - std::min({rc, gc, bc});
                        const double sat = chroma / value;
                        // Greys have no hue and a chroma of zero, which the hue formula divides
                        // by. They stay grey and are only darkened.
                        if (sat > 0.0) {
                            double hue = rc == value   ? (gc - bc) / chroma
                                         : gc == value ? (bc - rc) / chroma + 2.0
                                                       : (rc - gc) / chroma + 4.0;
                            hue *= 60.0;
                            // Happens when red is largest and blue exceeds green; the sector has
                            // to be counted from a hue that is not negative.
                            if (hue < 0.0)
                                hue += 360.0;
                            // The full edge value of 255 adds 0.25, capped at 1. A colour of (200,
                            // 150, 100) has saturation 0.5 and hue 30; at 0.75 it becomes about
                            // (200, 125, 50).
                            const double s2 = std::min(1.0, sat + 0.25 * o / 255.0);
                            const double p = value * (1.0 - s2);
                            const int sector = int(std::floor(hue / 60.0));
                            const double f = hue / 60.0 - sector;
                            const double q = value * (1.0 - f * s2);
                            const double t = value * (1.0 - s2 * (1.0 - f));
                            // These starting values are the colour at hue 0, which is also right
                            // for 360, where no case below applies.
                            double nr = value, ng = p, nb = p;
                            switch (sector) {
                            case 0: nr = value; ng = t; nb = p; break;
                            case 1: nr = q; ng = value; nb = p; break;
                            case 2: nr = p; ng = value; nb = t; break;
                            case 3: nr = p; ng = q; nb = value; break;
                            case 4: nr = t; ng = p; nb = value; break;
                            case 5: nr = value; ng = p; nb = q; break;
                            default: break; // hue exactly 360
                            }
                            *px = (*px & 0xFF000000u) | (uint32_t(nr * 255.0) << 16)
                                  | (uint32_t(ng * 255.0) << 8) | uint32_t(nb * 255.0);
                        }
                    }
                    // Then darker, keeping the alpha.
                    pixelBlend32Normal(*px, 0xFF000000u, unsigned(o / darkenDivisor));
                }
        }
}

// ---- The effect

CLayerEffect::CLayerEffect()
{
    // The levels refer to this object's own output, so the base has to be set before they are
    // sized from it.
    outputLevels.base = &output;
    (void)outputLevels.resizeLevels();
}

// Takes over the three settings alone. The images and levels stay this object's own and show the
// old settings until the next render.
void CLayerEffect::copySettings(const CLayerEffect& other)
{
    m_type = other.m_type;
    m_width = other.m_width;
    m_alpha = other.m_alpha;
}

void CLayerEffect::resize(int w, int h)
{
    (void)edgeMap.resize(w, h);
    (void)edgeScratch.resize(w, h);
    (void)output.resize(w, h);
    outputLevels.base = &output;
    (void)outputLevels.resizeLevels();
}

// Drops the pixels but keeps type, width and alpha, so a later render can build everything again.
void CLayerEffect::clear()
{
    edgeMap.clear();
    edgeScratch.clear();
    output.clear();
    outputLevels.releaseLevelTiles();
}

// Empties the output even when its size already fits, so that nothing from the last render shows
// through where the grid has no tile. The callers rebuild the levels afterwards.
void CLayerEffect::fitOutputTo(int w, int h)
{
    output.clear();
    if (output.width != w || output.height != h) {
        (void)output.resize(w, h);
        (void)outputLevels.resizeLevels();
    }
}

void CLayerEffect::render32(const CImageTile32& grid, const TRect* rect)
{
    if (m_type == kNone) {
        clear();
        return;
    }
    // When this is false for a type other than kNone, the output is still produced, as a plain
    // copy of the layer with its levels.
    const bool edges = isEnabled();
    // Divides the opacity of the black laid over an edge: at the full value of 255 it is 25 for
    // kWcEdge and 85 for the other types.
    const int divisor = m_type == kWcEdge ? 10 : 3;
    if (!rect) {
        if (edges) {
            {
                // The inner braces end each profiler span before the next begins, so the steps are
                // timed apart.
                const CProfilerSpan span(kEffectSlotEdges);
                edgeMap.clear();
                edgeMapFromAlpha(grid, edgeMap, nullptr, 16);
            }
            // Width 1 is the bare edge map. A width of n widens by n - 1, so widths 2 to 10 have a
            // ramp.
            if (m_width >= 2) {
                const CProfilerSpan span(kEffectSlotWiden);
                (void)widenEdgeMap(edgeMap, m_width - 1, true, nullptr);
            }
        }
        {
            const CProfilerSpan span(kEffectSlotCopy);
            fitOutputTo(grid.width, grid.height);
            // The edges are applied to the output in place, so each render needs fresh pixels
            // here; otherwise the rim would grow darker with every update.
            copyWhole(output, grid);
        }
        if (edges) {
            const CProfilerSpan span(kEffectSlotApply);
            applyEdgeMap(edgeMap, output, divisor, m_alpha, nullptr);
        }
        const CProfilerSpan span(kEffectSlotLevels);
        (void)outputLevels.rebuild();
        return;
    }
    if (edges) {
        // Edges just outside the rectangle, and their widening, reach into it.
        TRect grown = *rect;
        // For example width 3 widens by 2 and grows the rectangle by 4, which leaves room for the
        // edges that can reach in.
        grown.inflate(m_width + 1, m_width + 1);
        {
            const CProfilerSpan span(kEffectSlotEdges);
            // The work goes through the scratch image because widening is incomplete near the
            // border of the grown rectangle. Only the inner part is copied to the edge map, whose
            // values outside the rectangle stay intact.
            edgeScratch.clear();
            edgeMapFromAlpha(grid, edgeScratch, &grown, 16);
        }
        if (m_width >= 2) {
            const CProfilerSpan span(kEffectSlotWiden);
            (void)widenEdgeMap(edgeScratch, m_width - 1, true, &grown);
        }
        const CProfilerSpan span(kEffectSlotCopy);
        copyRect8(edgeMap, edgeScratch, *rect);
    }
    {
        const CProfilerSpan span(kEffectSlotCopy);
        copyRect32(output, grid, *rect);
    }
    if (edges) {
        const CProfilerSpan span(kEffectSlotApply);
        applyEdgeMap(edgeMap, output, divisor, m_alpha, rect);
    }
    const CProfilerSpan span(kEffectSlotLevels);
    updateOutputLevels(outputLevels, *rect);
}

void CLayerEffect::render8(const CImageTile8& grid, const TRect* rect, uint32_t colour)
{
    if (m_type == kNone) {
        clear();
        return;
    }
    TBlendParam32 p;
    p.op = kBlendCopy;
    p.color = colour;
    // A partial render does not size the output, so a whole render or resize must have fitted it
    // to the grid before.
    if (rect) {
        (void)blendTile8ToTile32(p, output, rect->x, rect->y, grid, rect->x, rect->y, rect->width,
                                 rect->height);
        updateOutputLevels(outputLevels, *rect);
        return;
    }
    // Whole, tile by tile from an empty output: where the grid has nothing
    // (absent with fill 0) the output keeps no tile either.
    fitOutputTo(grid.width, grid.height);
    for (int r = 0; r < grid.rows; ++r)
        for (int c = 0; c < grid.cols; ++c) {
            if (!grid.tile(c, r) && grid.fillValue(c, r) == 0)
                continue;
            (void)blendTile8ToTile32(p, output, c * 128, r * 128, grid, c * 128, r * 128, 128, 128);
        }
    (void)outputLevels.rebuild();
}

void CLayerEffect::render1(const CImageTile1& grid, const TRect* rect, uint32_t colour)
{
    if (m_type == kNone) {
        clear();
        return;
    }
    // A partial render keeps the output, since the pixels outside the rectangle are still wanted.
    if (!rect)
        fitOutputTo(grid.width, grid.height);
    TRect area;
    if (workArea(grid.width, grid.height, rect, area)) {
        const TTileSpan span(area);
        for (int r = span.r0; r <= span.r1; ++r)
            for (int c = span.c0; c <= span.c1; ++c) {
                const TRect cell = intersectRects(TRect(c * 128, r * 128, 128, 128), area);
                const CImage1* t = grid.tile(c, r);
                if (!t) {
                    // A whole render starts from an empty output, so only
                    // set bits need painting there.
                    const bool set = (grid.fillValue(c, r) & 1) != 0;
                    // In a partial render clear bits are written as well, as transparent pixels,
                    // to erase colour left by bits that were set before.
                    if (set || rect)
                        (void)fillRect(output, cell.x, cell.y, cell.width, cell.height,
                                       set ? colour : 0u);
                    continue;
                }
                for (int y = cell.y; y < cell.y + cell.height; ++y)
                    for (int x = cell.x; x < cell.x + cell.width; ++x)
                        output.setPixel(x, y, t->getPixel(x & 127, y & 127) ? colour : 0u);
            }
    }
    if (rect)
        updateOutputLevels(outputLevels, *rect);
    else
        (void)outputLevels.rebuild();
}

int64_t CLayerEffect::memoryUsage() const
{
    // The scratch image counts too: it keeps its tiles after a partial render until the next one
    // or clear() empties it.
    return tileImageBytes(edgeMap) + tileImageBytes(edgeScratch) + tileImageBytes(output)
           + mipmapLevelBytes(outputLevels);
}

} // namespace vemo
