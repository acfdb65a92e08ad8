// The polygon scan converter: every filled shape of the program (rectangles,
// ellipses, free polygons and lassos, path brush tips, vector objects,
// previews) is painted through the entry points below.
//
// A fill takes one closed point list, or a list of closed point lists that
// are filled together as one shape (so the fill rule acts across them: under
// even-odd an inner ring is a hole, under nonzero the windings add up), and
// the options record TPolygonFill. Points are in target pixels, x to the
// right and y downwards; pixel (x, y) covers [x, x + 1) x [y, y + 1); the
// last point joins the first.
//
// Two paths do the work. A plain record (isPlain) takes the span path: each
// pixel row is sampled once, just below its top edge, and every span goes
// straight into the target with the target's own row operation. Anything
// else (vertical antialiasing, kernel, mask, texture, keep-the-larger,
// touch-only) takes the coverage path: every row is sampled on 4 x quality
// sub-rows, each sub-row giving a pixel 0..255 as an 8-bit antialiased span
// would, the average of the sub-rows is the pixel's coverage, and each
// pixel is plotted with the coverage shaped by the kernel, hard edge,
// opacity, texture and mask (runs of equal coverage are plotted whole).
//
// Values are the target's pixel value: a byte for 1-bit (bit 0 is the bit)
// and 8-bit targets, 16 bits for 16-bit tiles, 0xAARRGGBB for 32-bit targets,
// four 16-bit channels (blue lowest) for 64-bit tiles. Opacities are 0..255
// for 1-, 8- and 32-bit targets and 0..65535 for 16- and 64-bit targets;
// values beyond that range are clamped into it.
//
// Results: true when the fill ran to its end. False when a single polygon
// has fewer than three points, a coordinate that is not a finite number, or
// lies wholly above or below the target; when a scanline meets 256 crossings
// (the rows above it stay painted); or when memory for the edge table or the
// buffers cannot be had (nothing painted; a row with far more spans than
// usual may still need more on the coverage path, and if that fails the
// rows above it stay painted). In a list, polygons with fewer than three
// points or a non-finite coordinate are skipped.
//
// Threads: a fill runs on the calling thread and writes only its target;
// all its working memory is its own. Spans into tile targets whose tiles
// are all present go straight into the tiles; any other span goes through
// the target's scratch row 0. The record (with its kernel,
// mask and texture) and the point lists are only read, so fills into
// different targets may share them; none may change while a fill runs.
#pragma once

#include "blend/blend_param.h"
#include "core/rect.h"
#include "image/image32.h"
#include "image/image8.h"
#include "image/tile_image.h"

#include <cstdint>
#include <type_traits>
#include <vector>

namespace vemo {

struct TDabKernel;

using TPointList = std::vector<TPointD>;
using TPointLists = std::vector<TPointList>;

// How crossings make the inside: an odd number of crossings to the left
// (even-odd), or a winding number other than 0 (nonzero). Brush tips store
// the rule as "evenOdd" and "nonZero". Any value other than 0 fills as
// nonzero.
enum TFillRule : int32_t {
    kFillRuleEvenOdd = 0,
    kFillRuleNonZero = 1,
};

// The options of one fill; a plain record that owns nothing it points to.
struct TPolygonFill {
    // Sub-sampling level 1..4: with antialiasY each pixel row is sampled on
    // 4 x quality sub-rows. Set it through setQuality.
    int32_t quality = 1;
    // 0 paints nothing; the fill still scans and still reports the
    // crossing limit.
    uint8_t paint = 1;
    TFillRule fillRule = kFillRuleEvenOdd;
    // Span ends are painted with the part of the end pixel they cover.
    uint8_t antialiasX = 0;
    // Each pixel row is sampled on 4 x quality sub-rows (coverage path).
    uint8_t antialiasY = 0;
    // Coverage below 128 becomes 0, from 128 up 255 (coverage path only).
    uint8_t hardEdge = 0;
    // Pixels take the target's keep-the-larger plot instead of its blend.
    uint8_t keepMax = 0;
    // Tiles under the fill are created and no pixel changes (64-bit tiles
    // excepted: there this mode paints source-over).
    uint8_t touchOnly = 0;
    // Set by the brush engine together with touchOnly; never read here.
    uint8_t brushTag = 0;
    // Radial profile that scales the coverage (built with scale 255).
    const TDabKernel* kernel = nullptr;
    // Coverage multiplied by the mask value at (x + maskX, y + maskY); a
    // point outside the mask counts as 0.
    const CImageTile<CImage8, 128>* mask = nullptr;
    int32_t maskX = 0;
    int32_t maskY = 0;
    // Texture combined with the coverage, read at (x + textureX,
    // y + textureY) wrapped around its size.
    const CImage8* texture = nullptr;
    int32_t textureX = 0;
    int32_t textureY = 0;
    int32_t textureMode = kTextureModeMix; // TTextureMode; others leave the coverage alone
    int32_t textureStrength = 255; // 0..255

    TPolygonFill() = default;
    // The defaults, with both antialias flags set to the switch: how almost
    // every caller starts.
    explicit TPolygonFill(bool antialias) { setAntialias(antialias); }

    void setAntialias(bool on)
    {
        antialiasX = on ? 1 : 0;
        antialiasY = on ? 1 : 0;
    }
    // The sub-sampling level. (A member cannot share the field's name.)
    int qualityLevel() const { return quality; }
    // 1 for 0 or less, 4 for 5 or more.
    void setQuality(int q) { quality = q <= 0 ? 1 : (q >= 5 ? 4 : q); }
    void setEvenOdd() { fillRule = kFillRuleEvenOdd; }
    void setNonZero() { fillRule = kFillRuleNonZero; }
    // Whether the fill can take the span path: no per-pixel work asked for.
    // antialiasX, hardEdge, quality, paint and fillRule do not count.
    bool isPlain() const
    {
        return !antialiasY && !keepMax && !touchOnly && !kernel && !mask && !texture;
    }
};

// One edge of the edge table. The points are the caller's, not copied.
struct TPolygonEdge {
    const TPointD* a = nullptr;
    const TPointD* b = nullptr; // the next point of the polygon
    double slope = 0.0;         // (b.x - a.x) / (b.y - a.y); 0 when horizontal
    uint8_t down = 0;           // 1 when b.y > a.y
};

// The edge table of one fill (the workers scan it through an active list
// of their own, which collectActive describes: the edges near a band of
// rows). Because edges point into the caller's point lists, those must
// neither change nor move while the table is in use. Storage comes from
// std::vector; its allocation failure is caught by the entry points.
class TPolygonEdgeList {
public:
    TPolygonEdgeList() = default;

    // Appends the edge a -> b with slope 0 and down 0; true.
    bool add(const TPointD* a, const TPointD* b);
    // Computes slope and down of every edge.
    void prepare();
    // Appends to out every edge whose closed y range overlaps the closed
    // band [y, y + h]. out must be prepared afterwards.
    void collectActive(TPolygonEdgeList& out, double y, double h) const;
    // The x where edge i crosses the scanline y + 0.00123456789 (the offset
    // keeps sampled lines off integer and half-integer y): false for a
    // horizontal edge, a line outside the edge's y range (ends included)
    // or a result that is not a number.
    bool crossingAt(int i, double y, double& x) const;
    bool isDown(int i) const { return m_edges[size_t(i)].down != 0; }
    const TPolygonEdge& edge(int i) const { return m_edges[size_t(i)]; }

    int size() const { return int(m_edges.size()); }
    // Drops the edges, keeps the storage.
    void clear() { m_edges.clear(); }
    // Frees the storage.
    void release();
    void reserve(size_t n) { m_edges.reserve(n); }

private:
    std::vector<TPolygonEdge> m_edges;
};

// The offset of every sampled line below the y it is asked for.
constexpr double kPolygonScanOffset = 0.00123456789;

// Test hook: true sends the coverage path's rows through the sorted change
// lists it used to keep, false (the default) through the flat row of cells,
// so that tests can hold the two to the same pixels. Tests only.
void setPolygonCoverageSortedForTest(bool sorted);

// ---- Entry points: (record, target, points, value, opacity) -> bool.

bool fillPolygonTile1(const TPolygonFill* fill, CImageTile<CImage1, 128>& target,
                      const TPointList& points, uint8_t value, int opacity);
bool fillPolygonsTile1(const TPolygonFill* fill, CImageTile<CImage1, 128>& target,
                       const TPointLists& polygons, uint8_t value, int opacity);
bool fillPolygonTile8(const TPolygonFill* fill, CImageTile<CImage8, 128>& target,
                      const TPointList& points, uint8_t value, int opacity);
bool fillPolygonsTile8(const TPolygonFill* fill, CImageTile<CImage8, 128>& target,
                       const TPointLists& polygons, uint8_t value, int opacity);
bool fillPolygonTile16(const TPolygonFill* fill, CImageTile<CImage16, 128>& target,
                       const TPointList& points, uint16_t value, int opacity);
bool fillPolygonsTile16(const TPolygonFill* fill, CImageTile<CImage16, 128>& target,
                        const TPointLists& polygons, uint16_t value, int opacity);
bool fillPolygonTile32(const TPolygonFill* fill, CImageTile<CImage32, 128>& target,
                       const TPointList& points, uint32_t colour, int opacity);
bool fillPolygonsTile32(const TPolygonFill* fill, CImageTile<CImage32, 128>& target,
                        const TPointLists& polygons, uint32_t colour, int opacity);
bool fillPolygonTile64(const TPolygonFill* fill, CImageTile<CImage64, 128>& target,
                       const TPointList& points, uint64_t colour, int opacity);
bool fillPolygonsTile64(const TPolygonFill* fill, CImageTile<CImage64, 128>& target,
                        const TPointLists& polygons, uint64_t colour, int opacity);
bool fillPolygonImage8(const TPolygonFill* fill, CImage8& target, const TPointList& points,
                       uint8_t value, int opacity);
bool fillPolygonsImage8(const TPolygonFill* fill, CImage8& target, const TPointLists& polygons,
                        uint8_t value, int opacity);
// Plain 32-bit images and everything built on them (the screen images reach
// their pixels through CImage32's virtual pixel access).
bool fillPolygonImage32(const TPolygonFill* fill, CImage32& target, const TPointList& points,
                        uint32_t colour, int opacity);
bool fillPolygonsImage32(const TPolygonFill* fill, CImage32& target, const TPointLists& polygons,
                         uint32_t colour, int opacity);

// The screen image (CImageView, a CImage32 over a Qt image) takes the 32-bit
// image's fill. A template so that this header needs no screen-image header.
template <class View>
bool fillPolygonImageView(const TPolygonFill* fill, View& target, const TPointList& points,
                          uint32_t colour, int opacity)
{
    static_assert(std::is_base_of<CImage32, View>::value, "a screen image is a CImage32");
    return fillPolygonImage32(fill, static_cast<CImage32&>(target), points, colour, opacity);
}
template <class View>
bool fillPolygonsImageView(const TPolygonFill* fill, View& target, const TPointLists& polygons,
                           uint32_t colour, int opacity)
{
    static_assert(std::is_base_of<CImage32, View>::value, "a screen image is a CImage32");
    return fillPolygonsImage32(fill, static_cast<CImage32&>(target), polygons, colour, opacity);
}

} // namespace vemo
