/*
 * Keeps a pen layer as a list of editable strokes and redraws its pixels from them cell by cell.
 * Edits change samples or brush radii and flag the stroke; rebuildStroke then has the engine turn
 * the samples into dabs, covered cells and bounds. Moving, placing and stretching queue the
 * affected cells at once through invalidateStroke, while scaling, rotating and transforming leave
 * the flag for a later rebuild. beginRender must come first, to size the grids and aim the engine;
 * continueRender is then called until it reports done, drawing into renderGrid and copying the
 * finished cells out.
 */
#include "_manga/pen_layer_strokes.h"

#include "_manga/layer_tile_images.h"
#include "_manga/manga_layer.h"
#include "brush/dab_renderers.h"
#include "brush/stroke_engine.h"
#include "core/numeric.h"
#include "core/parallel_for.h"
#include "core/random.h"
#include "core/timer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <utility>

namespace vemo {

namespace {

// The tests multiply a layer distance by the zoom before comparing, so the reach on the layer
// shrinks as the view grows: at zoom 2 it is 3.5 layer pixels.
constexpr double kHitDistance = 7.0; // screen pixels of the hit tests

bool meets(const TRect& a, const TRect& b) { return !intersectRects(a, b).isNull(); }

// The input tables of a brush take half a megabyte per enabled curve; a
// stored stroke builds them only while its dabs are collected.
void freeInputTables(CBrushInfo& brush)
{
    // Swapping with an empty temporary gives the memory back; clear() would keep each table's
    // capacity.
    for (CBrushStroke& s : brush.unified.stroke)
        for (int b = 0; b < CBrushStroke::kInputBlockCount; ++b)
            for (std::vector<double>& table : s.inputBlock(b)->tables)
                std::vector<double>().swap(table);
    // The flag has to fall together with the tables, or the brush would claim tables it no longer
    // has.
    brush.inputTablesReady = 0;
}

// One cell job of a render batch.
struct TCellJob {
    CPenLayerStrokes* list = nullptr;
    TRect cell;
};

// Entry point of the parallel jobs: the item is the TCellJob pointer that continueRender stored,
// and the job leads back to its list.
void renderCellWorker(void* param)
{
    const auto* p = static_cast<const TParallelFuncParam*>(param);
    auto* job = static_cast<TCellJob*>(p->item);
    job->list->renderRect(job->cell);
}

// The tile of src at (c, r) into dst, which takes src's fill value there.
void copyTile(CImageTile32& dst, const CImageTile32& src, int c, int r)
{
    // The unsigned comparison also rejects negative positions, since -1 becomes 4294967295. The
    // check is against dst alone; the callers make sure that src has the same size.
    if (unsigned(c) >= unsigned(dst.cols) || unsigned(r) >= unsigned(dst.rows))
        return;
    const uint32_t fill = src.fillValue(c, r);
    const CImage32* from = src.tile(c, r);
    // No tile in src means that the position is one uniform colour, so the fill value carries the
    // whole picture there.
    if (!from) {
        dst.setTileUniform(c, r, fill);
        return;
    }
    // A tile that cannot be had keeps the position uniform.
    (void)dst.copyIntoTile(c, r, *from);
    dst.setFillValue(c, r, fill);
}

double distance(double ax, double ay, double bx, double by)
{
    return std::hypot(ax - bx, ay - by);
}

} // namespace

// ---- TPenLayerStroke

TPenLayerStroke::TPenLayerStroke() { samples.setBrush(&brush); }

// The copied dabs and samples still point into other until repoint runs, so it must stay the last
// step.
TPenLayerStroke::TPenLayerStroke(const TPenLayerStroke& other)
    : rebuild(other.rebuild), selected(other.selected), colors(other.colors), brush(other.brush),
      samples(other.samples), dabs(other.dabs), bounds(other.bounds), coverage(other.coverage),
      seed(other.seed)
{
    repoint();
}

// Only the samples and the dabs are moved; the colours and the brush are copied. Both objects are
// re-pointed, because each must refer to its own brush and colours, the emptied source included.
TPenLayerStroke::TPenLayerStroke(TPenLayerStroke&& other)
    : rebuild(other.rebuild), selected(other.selected), colors(other.colors), brush(other.brush),
      samples(std::move(other.samples)), dabs(std::move(other.dabs)), bounds(other.bounds),
      coverage(other.coverage), seed(other.seed)
{
    repoint();
    other.repoint();
}

TPenLayerStroke& TPenLayerStroke::operator=(const TPenLayerStroke& other)
{
    // Self-assignment skips the copying; the repoint after it merely sets the same pointers again.
    if (this != &other) {
        rebuild = other.rebuild;
        selected = other.selected;
        colors = other.colors;
        brush = other.brush;
        samples = other.samples;
        dabs = other.dabs;
        bounds = other.bounds;
        coverage = other.coverage;
        seed = other.seed;
    }
    repoint();
    return *this;
}

TPenLayerStroke& TPenLayerStroke::operator=(TPenLayerStroke&& other)
{
    if (this != &other) {
        rebuild = other.rebuild;
        selected = other.selected;
        colors = other.colors;
        brush = other.brush;
        samples = std::move(other.samples);
        dabs = std::move(other.dabs);
        bounds = other.bounds;
        coverage = other.coverage;
        seed = other.seed;
        // Puts the source back on its own brush, so that it can still be assigned to or destroyed
        // without referring to this stroke.
        other.repoint();
    }
    repoint();
    return *this;
}

// Must run whenever a stroke comes to live at a new address, which includes growth of the stroke
// vector. A pointer left behind would lead to another stroke's data or to freed memory.
void TPenLayerStroke::repoint()
{
    samples.setBrush(&brush);
    for (TStrokeDab& dab : dabs) {
        dab.stroke = &samples;
        dab.colors = &colors;
    }
}

// ---- Lifecycle

CPenLayerStrokes::CPenLayerStrokes() = default;

CPenLayerStrokes::~CPenLayerStrokes() { release(); }

// The engine was given pointers to the work grids by setTarget, so it is destroyed before their
// images are freed. The list can be used again afterwards: engine() makes a new engine on demand.
void CPenLayerStrokes::release()
{
    strokes.clear();
    strokes.shrink_to_fit();
    (void)renderGrid.resize(0, 0);
    (void)changedCells.resize(0, 0, 128, true);
    (void)lastArea.resize(0, 0, 128, true);
    (void)previousArea.resize(0, 0, 128, true);
    (void)pendingCells.resize(0, 0, 128, true);
    m_engine.reset();
    freeLayerTileImages(buffers);
}

void CPenLayerStrokes::copyStrokes(const CPenLayerStrokes& other)
{
    // The rebuild and selection flags come along with the strokes, but no cell is queued here.
    if (&other != this)
        strokes = other.strokes;
}

CStrokeEngine* CPenLayerStrokes::engine()
{
    // A failed allocation leaves the pointer null, and the next call tries again. Callers
    // therefore test the result each time.
    if (!m_engine)
        m_engine.reset(new (std::nothrow) CStrokeEngine());
    return m_engine.get();
}

void CPenLayerStrokes::canvasSize(int& width, int& height) const
{
    // Before the first render the render grid is still empty; the layer's
    // grid gives the size the cell grids must cover.
    if (m_owner) {
        // The owner's grid wins even when a render grid exists, so that edits made between renders
        // use the layer's current size.
        width = m_owner->grid32.width;
        height = m_owner->grid32.height;
    } else {
        width = renderGrid.width;
        height = renderGrid.height;
    }
}

void CPenLayerStrokes::sizeCellGrids()
{
    int w = 0, h = 0;
    canvasSize(w, h);
    (void)pendingCells.resize(w, h, 128, false);
}

// ---- Adding

TPenLayerStroke& CPenLayerStrokes::addStroke(const CPenStroke& samples, const TDabColor& colors,
                                             const TRect& bounds, const CDirtyGrid& coverage,
                                             int32_t seed)
{
    // The returned reference lasts until the list next grows or shrinks, because the strokes lie
    // in a vector.
    strokes.emplace_back();
    TPenLayerStroke& s = strokes.back();
    s.rebuild = 1;
    s.colors = colors;
    // Samples without a brush leave the new stroke with a default-constructed one.
    if (samples.brushConst()) {
        s.brush = *samples.brushConst();
        freeInputTables(s.brush);
    }
    s.samples.copySamples(samples);
    s.samples.setAveragePosition(samples.averagePosition());
    s.samples.setAveragePressure(samples.averagePressure());
    // The samples came in with the caller's brush; from here on they must draw with the stroke's
    // own copy, which outlives the painting.
    s.samples.setBrush(&s.brush);
    s.bounds = bounds;
    s.coverage = coverage;
    s.seed = seed;
    return s;
}

TPenLayerStroke& CPenLayerStrokes::appendStroke(const CPenStroke& samples, const TDabColor& colors)
{
    // Null bounds and an empty grid are enough, as the rebuild flag set by addStroke has both
    // worked out from the samples later.
    return addStroke(samples, colors, TRect(), CDirtyGrid(0, 0, 128));
}

// ---- Selection and hit tests

void CPenLayerStrokes::selectInRect(const TRect& rect, int mode)
{
    if (strokes.empty())
        return;
    int x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    // A rectangle dragged up or to the left can arrive with negative sizes, which the containment
    // test below could not use.
    normalizeRect(x, y, w, h);
    const TRect area(x, y, w, h);
    bool touched = false;
    for (TPenLayerStroke& s : strokes) {
        if (mode == 0)
            s.selected = 0;
        for (const TPenSample& p : s.samples.samples()) {
            // One sample inside is enough, and positions are cut to whole pixels: x = 12.9 counts
            // as 12. A stroke that merely crosses the rectangle between two samples is not found
            // here.
            if (area.contains(saturateTrunc(p.x), saturateTrunc(p.y))) {
                s.selected = mode == 2 ? 0 : 1;
                touched = true;
                break;
            }
        }
    }
    // In mode 2 touched is set as well, so deselecting a stroke does not go on to the
    // nearest-stroke search.
    if (touched)
        return;
    // A click away from every stroke picks the nearest one.
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i < strokes.size(); ++i)
        for (const TPenSample& p : strokes[i].samples.samples()) {
            const double d = distance(p.x, p.y, x, y);
            // The strict comparison keeps the earlier stroke on a tie. If no stroke has samples,
            // best stays -1 and nothing is selected.
            if (d < bestDistance) {
                bestDistance = d;
                best = int(i);
            }
        }
    if (best >= 0)
        strokes[size_t(best)].selected = 1;
}

void CPenLayerStrokes::clearSelection()
{
    for (TPenLayerStroke& s : strokes)
        s.selected = 0;
}

std::vector<int> CPenLayerStrokes::selectedIndices() const
{
    std::vector<int> out;
    for (size_t i = 0; i < strokes.size(); ++i)
        if (strokes[i].selected)
            out.push_back(int(i));
    return out;
}

int CPenLayerStrokes::selectedCount() const
{
    int n = 0;
    for (const TPenLayerStroke& s : strokes)
        n += s.selected ? 1 : 0;
    return n;
}

TRect CPenLayerStrokes::selectedBounds() const
{
    TRect r;
    for (const TPenLayerStroke& s : strokes)
        if (s.selected)
            for (const TPenSample& p : s.samples.samples())
                r.unitePoint(saturateTrunc(p.x), saturateTrunc(p.y));
    r.inflate(5, 5);
    return r;
}

TRect CPenLayerStrokes::selectedCoverageBounds() const
{
    // These bounds date from the last collection of the dabs; a stroke that has had none since
    // appendStroke adds a null rectangle.
    TRect r;
    for (const TPenLayerStroke& s : strokes)
        if (s.selected)
            r.unite(s.bounds);
    return r;
}

bool CPenLayerStrokes::selectionContains(double x, double y) const
{
    return selectedBounds().contains(saturateTrunc(x), saturateTrunc(y));
}

int CPenLayerStrokes::handleAt(double x, double y, double zoom) const
{
    const TRect b = selectedBounds();
    if (b.isNull())
        return -1;
    const double l = b.x, t = b.y, w = b.width, h = b.height;
    // The order is top row, middle left and right, bottom row, and stretchSelected depends on it.
    // For a frame at (0, 0) of 100 by 40, handle 4 is (100, 20) and handle 5 is (0, 40).
    const double handles[8][2] = {
        {l, t},         {l + w / 2, t},     {l + w, t},         {l, t + h / 2},
        {l + w, t + h / 2}, {l, t + h}, {l + w / 2, t + h}, {l + w, t + h},
    };
    // On a small frame several handles can be in reach; the lowest number wins.
    for (int i = 0; i < 8; ++i)
        if (distance(handles[i][0], handles[i][1], x, y) * zoom < kHitDistance)
            return i;
    return -1;
}

int CPenLayerStrokes::strokeAt(double x, double y, double zoom) const
{
    // Later strokes lie over earlier ones, so searching from the end finds the topmost first.
    for (int i = int(strokes.size()) - 1; i >= 0; --i) {
        const std::vector<TPenSample>& ps = strokes[size_t(i)].samples.samples();
        for (size_t k = 0; k < ps.size(); ++k) {
            // The samples are tested themselves because the segment test ignores points beyond a
            // segment's ends; this also catches a stroke of a single sample.
            if (distance(ps[k].x, ps[k].y, x, y) * zoom < kHitDistance)
                return i;
            if (k + 1 == ps.size())
                break;
            const double dx = ps[k + 1].x - ps[k].x, dy = ps[k + 1].y - ps[k].y;
            const double len2 = dx * dx + dy * dy;
            // Two samples at the same place have no direction and would divide by zero below. The
            // negated form also skips a NaN length.
            if (!(len2 > 0.0))
                continue;
            // t is the foot of the perpendicular as a fraction of the segment. For (0, 0) to (10,
            // 0) and the point (4, 3), t = 40 / 100 = 0.4 and across = 30 / 10 = 3, a hit at zoom
            // 2 (6) but not at zoom 3 (9).
            const double t = ((x - ps[k].x) * dx + (y - ps[k].y) * dy) / len2;
            if (t < 0.0 || t > 1.0)
                continue;
            const double across = std::fabs((x - ps[k].x) * dy - (y - ps[k].y) * dx) / std::sqrt(len2);
            if (across * zoom < kHitDistance)
                return i;
        }
    }
    return -1;
}

std::vector<TRect> CPenLayerStrokes::dirtyTileRects(int width, int height) const
{
    std::vector<TRect> out;
    if (width <= 0 || height <= 0)
        return out;
    // Rounds up to whole cells: a width of 1024 gives 8 columns, 1025 gives 9. The 64-bit sum
    // keeps a width near the int limit from overflowing.
    const int cols = int((int64_t(width) + 127) / 128), rows = int((int64_t(height) + 127) / 128);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            for (const TPenLayerStroke& s : strokes) {
                // A stroke's coverage may have fewer cells than the canvas asked about, so a null
                // cell counts as not covered. The break lists a cell once however many strokes
                // share it.
                const TDirtyCell* cell = s.coverage.cell(c, r);
                if (cell && cell->dirty) {
                    out.emplace_back(c * 128, r * 128, 128, 128);
                    break;
                }
            }
    return out;
}

// ---- Editing

void CPenLayerStrokes::moveStroke(int index, double dx, double dy)
{
    if ((dx == 0.0 && dy == 0.0) || index < 0 || index >= strokeCount())
        return;
    TPenLayerStroke& s = strokes[size_t(index)];
    // The flag must be set before invalidateStroke, which collects dabs again for flagged strokes
    // alone.
    s.rebuild = 1;
    for (TPenSample& p : s.samples.samplesRef()) {
        p.x += dx;
        p.y += dy;
    }
    invalidateStroke(index);
}

void CPenLayerStrokes::moveStrokes(const std::vector<int>& indices, double dx, double dy)
{
    // An index listed twice moves its stroke twice.
    for (int i : indices)
        moveStroke(i, dx, dy);
}

std::vector<TPointD> CPenLayerStrokes::samplePositions(const std::vector<int>& indices) const
{
    std::vector<TPointD> out;
    for (int i : indices)
        if (i >= 0 && i < strokeCount())
            for (const TPenSample& p : strokes[size_t(i)].samples.samples())
                out.emplace_back(p.x, p.y);
    return out;
}

bool CPenLayerStrokes::placeSamples(const std::vector<int>& indices,
                                    const std::vector<TPointD>& positions, size_t from)
{
    // The first pass checks every index and counts the samples before anything is written, which
    // makes the call all or nothing.
    size_t n = 0;
    for (int i : indices) {
        if (i < 0 || i >= strokeCount())
            return false;
        n += strokes[size_t(i)].samples.samples().size();
    }
    // Testing from first keeps the unsigned subtraction from wrapping. With 10 positions and from
    // = 4, up to 6 samples fit.
    if (from > positions.size() || positions.size() - from < n)
        return false;
    size_t k = from;
    for (int i : indices) {
        TPenLayerStroke& s = strokes[size_t(i)];
        for (TPenSample& p : s.samples.samplesRef()) {
            p.x = positions[k].x;
            p.y = positions[k].y;
            ++k;
        }
        // Queued inside the loop, while the coverage of the strokes still to come describes where
        // they were drawn.
        s.rebuild = 1;
        invalidateStroke(i);
    }
    return true;
}

void CPenLayerStrokes::moveAll(double dx, double dy)
{
    for (int i = 0; i < strokeCount(); ++i)
        moveStroke(i, dx, dy);
}

int CPenLayerStrokes::moveSelected(double dx, double dy)
{
    int n = 0;
    for (int i = 0; i < strokeCount(); ++i)
        if (strokes[size_t(i)].selected) {
            moveStroke(i, dx, dy);
            ++n;
        }
    return n;
}

void CPenLayerStrokes::stretchSelected(const std::vector<TPenLayerStroke>& startStrokes,
                                       const TRect& startBounds, int handle, double px, double py)
{
    // A frame without area would make the divisions by W and H below meaningless, and the two
    // lists are matched by index, so their lengths must agree.
    if (startBounds.area() == 0 || startStrokes.size() != strokes.size() || handle < 0
        || handle > 7)
        return;
    const double L = startBounds.x, T = startBounds.y;
    const double W = startBounds.width, H = startBounds.height;
    const double R = L + W, B = T + H;
    // Handles 1 and 6 are neither left nor right and leave x alone; 3 and 4 are neither top nor
    // bottom and leave y alone.
    const bool left = handle == 0 || handle == 3 || handle == 5;
    const bool right = handle == 2 || handle == 4 || handle == 7;
    const bool top = handle <= 2;
    const bool bottom = handle >= 5;
    for (size_t i = 0; i < strokes.size(); ++i) {
        TPenLayerStroke& s = strokes[i];
        const std::vector<TPenSample>& from = startStrokes[i].samples.samples();
        std::vector<TPenSample>& to = s.samples.samplesRef();
        // Each stroke is queued on its own, before the next one's dabs are
        // collected, so that its old cells are still known.
        if (!s.selected || from.size() != to.size())
            continue;
        for (size_t k = 0; k < to.size(); ++k) {
            // Measured from the strokes as they were when the drag began, so repeated steps do not
            // add up. In a frame from x = 0 to 100, a sample at 50 has u = 0.5: handle 4 dragged
            // to 150 puts it at 75, handle 3 dragged to 20 puts it at 60. Dragging past the
            // opposite edge mirrors the strokes.
            const double u = (from[k].x - L) / W, v = (from[k].y - T) / H;
            if (left)
                to[k].x = px + (R - px) * u;
            else if (right)
                to[k].x = L + (px - L) * u;
            if (top)
                to[k].y = py + (B - py) * v;
            else if (bottom)
                to[k].y = T + (py - T) * v;
        }
        s.rebuild = 1;
        invalidateStroke(int(i));
    }
}

int CPenLayerStrokes::scaleAll(double sx, double sy, bool scaleWidth)
{
    for (TPenLayerStroke& s : strokes) {
        // Flagged but not queued: the dabs, bounds and coverage stay those of the old size until
        // rebuildDabs runs.
        s.rebuild = 1;
        for (TPenSample& p : s.samples.samplesRef()) {
            p.x *= sx;
            p.y *= sy;
        }
        // The radius is a single number, so it follows the mean of both scales: with sx = 2 and sy
        // = 1, a radius of 10 becomes 15.
        if (scaleWidth)
            s.brush.setRadius(s.brush.radius() * (sx + sy) / 2.0, true);
    }
    return strokeCount();
}

void CPenLayerStrokes::rotateAll(int mode, int width, int height)
{
    if (mode < 0 || mode > 4)
        return;
    const double w = width, h = height;
    for (TPenLayerStroke& s : strokes) {
        s.rebuild = 1;
        for (TPenSample& p : s.samples.samplesRef()) {
            // Both coordinates are saved first, because the quarter turns write p.x before they
            // need the old x. On a canvas of 100 by 60, the sample (10, 20) goes to (40, 10) in
            // mode 0, (20, 90) in mode 1 and (90, 40) in mode 4.
            const double x = p.x, y = p.y;
            switch (mode) {
            case 0: p.x = h - y; p.y = x; break;
            case 1: p.x = y; p.y = w - x; break;
            case 2: p.x = w - x; break;
            case 3: p.y = h - y; break;
            default: p.x = w - x; p.y = h - y; break;
            }
        }
    }
}

// The absolute scales keep the radius positive when the transform mirrors: scales of -1 and 1
// leave it as it was.
void CPenLayerStrokes::transform(const TPenStrokeTransform& t, bool all)
{
    const double c = std::cos(t.angle), sn = std::sin(t.angle);
    for (TPenLayerStroke& s : strokes) {
        if (!all && !s.selected)
            continue;
        s.rebuild = 1;
        // Kept within the brush's radius limits, as a resize keeps it.
        s.brush.setRadius(s.brush.radius() * (std::fabs(t.scaleX) + std::fabs(t.scaleY)) / 2.0,
                          false);
        for (TPenSample& p : s.samples.samplesRef()) {
            // The scaling is done about the centre and before the rotation; with unequal scales
            // the other order would give a different shape.
            const double x = (p.x - t.centerX) * t.scaleX, y = (p.y - t.centerY) * t.scaleY;
            p.x = t.centerX + t.translateX + c * x - sn * y;
            p.y = t.centerY + t.translateY + sn * x + c * y;
        }
    }
}

void CPenLayerStrokes::applyTransform(const TRect& rect, const std::vector<TPointD>& quad, bool all)
{
    // Guards the divisions below and the four corners that the mapping needs.
    if (rect.width == 0 || rect.height == 0 || quad.size() != 4)
        return;
    for (TPenLayerStroke& s : strokes) {
        if (!all && !s.selected)
            continue;
        s.rebuild = 1;
        for (TPenSample& p : s.samples.samplesRef()) {
            // The sample as fractions of rect, which mapPointToQuad then replaces in place: with x
            // = 100 and width 200, a sample at 150 becomes 0.25. The brush radius does not change
            // here.
            TPointD q{(p.x - rect.x) / rect.width, (p.y - rect.y) / rect.height};
            mapPointToQuad(q, quad);
            p.x = q.x;
            p.y = q.y;
        }
    }
}

void CPenLayerStrokes::invalidateStroke(int index)
{
    if (index < 0 || index >= strokeCount())
        return;
    // The cells the stroke covered before the edit: without them the first
    // step of a drag would leave the stroke drawn where it started.
    const CDirtyGrid before = strokes[size_t(index)].coverage;
    // Both areas must be saved before rebuildDabs and the next assignment replace them.
    previousArea = lastArea;
    rebuildDabs();
    lastArea = strokes[size_t(index)].coverage;
    // The queue has to have the canvas size before cells are marked in it; cells queued earlier by
    // other edits stay.
    sizeCellGrids();
    pendingCells.markFrom(before);
    pendingCells.markFrom(lastArea);
    pendingCells.markFrom(previousArea);
}

// ---- Rendering

void CPenLayerStrokes::rebuildStroke(TPenLayerStroke& s)
{
    int w = 0, h = 0;
    canvasSize(w, h);
    rebuildStroke(s, w, h);
}

void CPenLayerStrokes::rebuildStroke(TPenLayerStroke& s, int w, int h)
{
    (void)s.coverage.resize(w, h, 128, true);
    s.bounds.clear();
    // Must directly precede the collection: the same seed makes the brush's random variation
    // repeat, so a stroke keeps its look when it is rebuilt.
    seedRandom(uint32_t(s.seed));
    s.dabs.clear();
    // The brush is the source of radius and opacity, since scaleAll and transform change the
    // radius there and not in the colours.
    s.colors.radius = s.brush.radius();
    s.colors.opacity = s.brush.alpha;
    s.samples.setBrush(&s.brush);
    if (CStrokeEngine* e = engine()) {
        e->setKind(s.brush.kind());
        // The tables were freed when the stroke was stored, so they are built for this collection
        // and freed again right after it.
        s.brush.prepareInputCurves();
        std::vector<TStrokeDab> dabs;
        // No samples: no dabs, and the stroke draws nothing.
        if (e->collectStrokeDabs(dabs, s.samples, s.colors, s.coverage, 0))
            s.dabs = std::move(dabs);
        freeInputTables(s.brush);
    }
    // The bounds must follow the new dabs, because stampStrokeInCell skips a stroke whose bounds
    // miss the cell.
    unionTileRects(s.dabs, s.coverage, s.bounds);
    s.rebuild = 0;
}

void CPenLayerStrokes::rebuildDabs()
{
    for (TPenLayerStroke& s : strokes)
        if (s.rebuild)
            rebuildStroke(s);
}

bool CPenLayerStrokes::beginRender(const CImageTile32& layerGrid, int dpi)
{
    // The clock's low 32 bits, so that the duration survives its wrap.
    m_renderTime = int(uint32_t(elapsedMs()));
    m_rendering = 1;
    m_dpi = dpi;
    const int w = layerGrid.width, h = layerGrid.height;
    CStrokeEngine* e = engine();
    // resize drops every tile, also at an unchanged size.
    if (!e || !renderGrid.resize(w, h) || !buffers.resize(w, h)) {
        // m_needsRebuild is still set at this point if it was before, so a later beginRender does
        // the full rebuild.
        m_rendering = 0;
        return false;
    }
    (void)changedCells.resize(w, h, 128, true);
    (void)lastArea.resize(w, h, 128, false);
    // The engine is aimed after the resizes, at grids that already have their final size.
    e->setCanvasInfo(w, h, dpi, 0.0, 1.0);
    e->setLayerOffset(0, 0);
    e->setTarget(nullptr, &renderGrid, nullptr, nullptr, &buffers);
    // A full rebuild queues the cells of every stroke, flagged or not; otherwise the queue holds
    // what the edits have marked since.
    if (m_needsRebuild) {
        m_needsRebuild = 0;
        rebuildDabs();
        (void)pendingCells.resize(w, h, 128, true);
        for (const TPenLayerStroke& s : strokes)
            pendingCells.markFrom(s.coverage);
    } else {
        (void)pendingCells.resize(w, h, 128, false);
    }
    return true;
}

namespace {

// One stroke's dabs that meet the cell, then the stroke composited there.
void stampStrokeInCell(CStrokeEngine& e, const TPenLayerStroke& s, const TRect& cell)
{
    // Besides saving work, the emptiness test protects the front() below, from which the
    // compositing takes the stroke.
    if (s.dabs.empty() || !meets(s.bounds, cell))
        return;
    for (const TStrokeDab& dab : s.dabs) {
        if (!dab.enabled)
            continue;
        TRect r;
        penLayerDabRect(r, e, dab, 0);
        // A dab is drawn into each cell it meets and clipped there, so dabs across a border are
        // completed by the neighbouring cells' own jobs.
        if (meets(r, cell))
            drawPenLayerDab16(e, dab, cell);
    }
    compositePenLayerTile32(e, s.dabs.front(), cell);
}

} // namespace

// Several threads may run this at once, so it takes the engine as it is and does not call
// engine(), which could create one. The cell is cleared first and the strokes go on in list order,
// later ones on top.
void CPenLayerStrokes::renderRect(const TRect& cell)
{
    CStrokeEngine* e = m_engine.get();
    if (!e)
        return;
    clearTileOfGrid(*e, cell);
    for (const TPenLayerStroke& s : strokes) {
        stampStrokeInCell(*e, s, cell);
    }
}

bool CPenLayerStrokes::drawLastStroke(CImageTile32& grid, const CImageTile32& before,
                                      const CDirtyGrid& touched, int dpi, TRect& rect)
{
    rect.clear();
    const int w = grid.width, h = grid.height;
    CStrokeEngine* e = engine();
    if (strokes.empty() || !e || before.width != w || before.height != h)
        return false;
    // The size of one work grid stands for the whole set, so the buffers are resized just when the
    // canvas size has changed.
    CImageTile16& work = buffers.coverage16[0];
    if ((work.width != w || work.height != h) && !buffers.resize(w, h))
        return false;
    TPenLayerStroke& s = strokes.back();
    // Uses the size of grid and not canvasSize, so that the stroke's cells match the tiles redrawn
    // below.
    rebuildStroke(s, w, h);

    // Joins both sets of cells: those touched while painting must be restored even where the
    // collected dabs no longer reach, and a cell in both sets is marked once.
    CDirtyGrid cells(w, h, 128);
    std::vector<TRect> marked;
    touched.getDirtyCells(marked);
    for (const TRect& r : marked)
        cells.markRect(r);
    s.coverage.getDirtyCells(marked);
    for (const TRect& r : marked)
        cells.markRect(r);
    cells.getDirtyCells(marked);

    e->setCanvasInfo(w, h, dpi, 0.0, 1.0);
    e->setLayerOffset(0, 0);
    e->setTarget(nullptr, &grid, nullptr, nullptr, &buffers);
    const TRect whole(w, h);
    for (const TRect& cell : marked) {
        // The cell as the earlier strokes left it, then this stroke over it,
        // the steps of renderRect for the last stroke.
        copyTile(grid, before, cell.x >> 7, cell.y >> 7);
        // Cells at the right and bottom edges can stick out of the canvas: at a width of 1000 the
        // last one spans 896 to 1024 and is cut to 1000.
        rect.unite(intersectRects(cell, whole));
        stampStrokeInCell(*e, s, cell);
    }
    // A render still to come draws into the render grid again.
    e->setTarget(nullptr, &renderGrid, nullptr, nullptr, &buffers);
    return true;
}

void CPenLayerStrokes::copyCells(const std::vector<TRect>& cells, CImageTile32& grid) const
{
    // Tiles are matched by column and row, which has no meaning between grids of different sizes.
    if (grid.width != renderGrid.width || grid.height != renderGrid.height)
        return;
    for (const TRect& cell : cells)
        copyTile(grid, renderGrid, cell.x >> 7, cell.y >> 7);
}

void CPenLayerStrokes::continueRender(CImageTile32& layerGrid, CImageTile32* backupGrid,
                                      bool& done, int budgetMs)
{
    done = false;
    std::vector<TRect> queue;
    pendingCells.getDirtyCells(queue);
    const size_t n = queue.size();
    CDirtyGrid rendered(layerGrid.width, layerGrid.height, 128);
    std::vector<TRect> cells;
    const int64_t t0 = elapsedMs();
    size_t k = 0;
    std::vector<TCellJob> jobs;
    std::vector<void*> items;
    for (;;) {
        if (k < n) {
            // Without threads the batch is one cell, so the budget is checked after each. With
            // threads, 150 cells go as 64, 64 and 22.
            const size_t batch = isMultiThreadEnabled()
                                     ? std::min(n - k, size_t(kBatchCells))
                                     : size_t(1);
            // Sized before any address is taken: items points into jobs, which must not reallocate
            // while the batch runs.
            jobs.assign(batch, TCellJob());
            items.assign(batch, nullptr);
            for (size_t i = 0; i < batch; ++i) {
                const TRect& cell = queue[k + i];
                rendered.markRect(cell);
                // Taken off the queue here on the calling thread, so the workers never touch the
                // shared cell grids. Cells beyond the budget stay queued for the next call.
                pendingCells.clearCell(cell.x >> 7, cell.y >> 7);
                cells.push_back(cell);
                jobs[i].list = this;
                jobs[i].cell = cell;
                items[i] = &jobs[i];
            }
            if (batch == 1) {
                renderRect(jobs[0].cell);
            } else {
                TParallelJob job(renderCellWorker);
                parallelFor(&job, items);
            }
            k += batch;
        }
        // Nothing left is done whatever the budget, so that a budget of 0
        // still ends a render.
        if (k >= n) {
            done = true;
            break;
        }
        if (elapsedMs() - t0 >= budgetMs)
            break;
    }
    changedCells = rendered;
    // Copied after the last batch, when no job is writing to the render grid. beginRender emptied
    // that grid, so just the cells of this slice are copied and the caller's other tiles are kept.
    copyCells(cells, layerGrid);
    if (backupGrid)
        copyCells(cells, *backupGrid);
    if (done) {
        m_rendering = 0;
        // The unsigned difference is right across a wrap: from 4294967290 to 10 gives 16 ms.
        m_renderTime = int(uint32_t(elapsedMs()) - uint32_t(m_renderTime));
    }
}

} // namespace vemo
