/*
 * Turns the steps of a mask into ramps in a second image and then ORs that image into the mask.
 * smoothMaskEdges runs the row scan and the column scan over one shared ramp image, so ramps that
 * cross are blended. In a scan, scanLine finds where a step begins, search measures it and
 * writeRamp draws it. The mask is not written until both scans are done, so no ramp is taken for
 * an edge.
 */
#include "filter/mask_edges.h"

#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "image/tile_rows.h"

namespace vemo {

namespace {

constexpr int kEdgeTile = CImageTile8::kTileSize;

// With n = 4, d is 6 and h is 2: kind 0 gives 42, 85, 127, 170 and kind 1 gives 84, 170, 171, 85.
// As d exceeds n, a rising ramp stops short of 255.
int rampValue(int kind, int j, int n)
{
    const int d = n + 2, h = n / 2;
    switch (kind) {
    case 0:
        return 255 * j / d;
    case 1:
        return j <= h ? 2 * (255 * j / d) : 255 - 2 * (255 * (j - h) / d);
    case 2:
        return 255 - 255 * j / d;
    default:
        return j <= h ? 255 - 2 * (255 * j / d) : 2 * (255 * (j - h) / d);
    }
}

// One scan direction: rows (x along, neighbours at y +- 1) or columns (y
// along, neighbours at x +- 1), written as (along, across) coordinates.
class CEdgeScan {
public:
    CEdgeScan(const CImageTile8& mask, CImageTile8& ramps, bool columns)
        : m_mask(mask), m_ramps(ramps), m_columns(columns)
    {
    }

    // The mask at (along a, across c); 0 outside the image.
    int at(int a, int c) const { return m_columns ? m_mask.getPixel(c, a) : m_mask.getPixel(a, c); }

    bool fullUniformTile(int a, int c) const
    {
        const int x = m_columns ? c : a, y = m_columns ? a : c;
        if (x < 0 || y < 0 || x >= m_mask.width || y >= m_mask.height)
            return false;
        const int col = x / kEdgeTile, row = y / kEdgeTile;
        // A tile without pixel data is uniform, so its fill value speaks for all its pixels.
        return !m_mask.tile(col, row) && m_mask.fillValue(col, row) != 0;
    }

    // The search from a along line c with neighbour line nb: n and the kind
    // (starting kinds 0/1, going-on kinds 2/3); f becomes the line's value
    // where the search stopped.
    int search(int a, int c, int nb, bool goingOn, int& kind, int& f) const
    {
        // Goes on while line c is below 255 and at least one of the two lines is not 0. Past the
        // image both read 0, which bounds the loop.
        for (int n = 1;; ++n) {
            const int cv = at(a + n, c), bv = at(a + n, nb);
            if (cv == 255) {
                kind = goingOn ? 3 : 0;
                f = 255;
                return n;
            }
            if (cv == 0 && bv == 0) {
                kind = goingOn ? 2 : 1;
                f = 0;
                return n;
            }
        }
    }

    void writeRamp(int kind, int a, int c, int n)
    {
        for (int j = 1; j <= n; ++j) {
            const int x = m_columns ? c : a + j - 1, y = m_columns ? a + j - 1 : c;
            if (x < 0 || y < 0 || x >= m_ramps.width || y >= m_ramps.height)
                continue;
            // Blending over 255 yields 255 again, so skipping such a tile loses nothing.
            if (!m_ramps.tile(x / kEdgeTile, y / kEdgeTile) && m_ramps.fillValue(x / kEdgeTile, y / kEdgeTile) == 255)
                continue;
            // The result is never below the old value: 85 over 42 gives (21675 + 7140) / 255 =
            // 113.
            const int v = rampValue(kind, j, n), old = m_ramps.getPixel(x, y);
            m_ramps.setPixel(x, y, uint8_t((255 * v + old * (255 - v)) / 255));
        }
    }

    // Walks line c from `from` to `to` (exclusive).
    void scanLine(int c, int from, int to)
    {
        for (int a = from; a < to;) {
            // Tested at tile starts only, so that the jump cannot pass over pixels of the next
            // tile.
            if (a % kEdgeTile == 0 && fullUniformTile(a, c)) {
                a += kEdgeTile;
                continue;
            }
            if (at(a, c) != 0) {
                ++a;
                continue;
            }
            int f = 0, kind = 0;
            bool wrote = false;
            // Below (c + 1), then above (c - 1): a run starting, then going on.
            for (const int nb : {c + 1, c - 1}) {
                // A ramp written in this loop has already moved a. The test f == 0 stops further
                // ramps once a stands on a full pixel of line c.
                if (at(a - 1, nb) == 0 && f == 0 && at(a, nb) == 255) {
                    const int n = search(a, c, nb, false, kind, f);
                    writeRamp(kind, a, c, n);
                    a += n;
                    wrote = true;
                }
                // The neighbour was already full one pixel back, so the step did not begin here
                // and the ramp falls or forms a notch.
                if (at(a - 1, nb) == 255 && f == 0 && at(a, nb) == 255) {
                    const int n = search(a, c, nb, true, kind, f);
                    writeRamp(kind, a, c, n);
                    a += n;
                    wrote = true;
                }
            }
            if (!wrote)
                ++a;
        }
    }

private:
    const CImageTile8& m_mask;
    CImageTile8& m_ramps;
    bool m_columns;
};

} // namespace

void buildEdgeRampsRows(const TRect& rect, const CImageTile8& mask, CImageTile8& ramps)
{
    CEdgeScan rows(mask, ramps, false);
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        rows.scanLine(y, rect.x, rect.x + rect.width);
}

void buildEdgeRampsColumns(const TRect& rect, const CImageTile8& mask, CImageTile8& ramps)
{
    CEdgeScan columns(mask, ramps, true);
    for (int x = rect.x; x < rect.x + rect.width; ++x)
        columns.scanLine(x, rect.y, rect.y + rect.height);
}

void writeEdgeRampRow(CImageTile8& ramps, int kind, int& position, int row, int n)
{
    // The scan reads no mask while it writes; the ramp image stands in.
    CEdgeScan(ramps, ramps, false).writeRamp(kind, position, row, n);
    position += n;
}

void writeEdgeRampColumn(CImageTile8& ramps, int kind, int column, int& position, int n)
{
    // Along a column the row is the along coordinate, hence position before column.
    CEdgeScan(ramps, ramps, true).writeRamp(kind, position, column, n);
    position += n;
}

bool smoothMaskEdges(CImageTile8& mask, const TRect& rect)
{
    CImageTile8 ramps;
    // An empty mask has nothing to smooth and counts as success even here.
    if (!ramps.resize(mask.width, mask.height) || ramps.width != mask.width)
        return mask.width == 0 || mask.height == 0;
    mask.compact();
    buildEdgeRampsRows(rect, mask, ramps);
    buildEdgeRampsColumns(rect, mask, ramps);
    TBlendParam8 orParam;
    orParam.op = kBlendOr;
    orParam.color = 255;
    (void)blitImage(mask, orParam, 0, 0, ramps);
    return true;
}

} // namespace vemo
