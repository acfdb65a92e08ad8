/*
 * Turns pen samples into changed pixels: drawSegment is the main path, and most entry points
 * differ in the sample range they pass to it. beginSegment decides whether the range continues the
 * stroke or starts a new one, dabs are then placed and rendered brush stroke by brush stroke into
 * a dirty grid, and dispatchSegment passes the marked area to the rasteriser. State that outlives
 * a segment sits in the engine: m_nextStart, the brush stroke states, and the mix, script and
 * ribbon records kept per symmetry copy. A target must be bound before drawing, since wet brushes
 * pick their start colour from it as the stroke begins. Random numbers are drawn in a fixed order,
 * so moving a draw changes how a stroke replays.
 */
#include "brush/stroke_engine.h"

#include "blend/pixel_color.h"
#include "brush/brush_info.h"
#include "brush/brush_script.h"
#include "brush/pen_stroke.h"
#include "core/profiler.h"
#include "core/random.h"
#include "core/timer.h"
#include "core/ui_utils.h"
#include "image/ui_paint.h"

#include <atomic>
#include <cmath>
#include <utility>

namespace vemo {

namespace {

// Profiler slots of the stroke engine.
constexpr unsigned kSlotRender = 14;
constexpr unsigned kSlotDispatch = 15;
// Timed inside the kSlotRender scope, so dab time is counted in both slots.
constexpr unsigned kSlotDab = 20;
constexpr unsigned kSlotDabsDrawn = 30; // one count per dab that drew

// Atomic, so setting and reading the pointer need no lock.
std::atomic<TStrokeRasteriser> g_defaultRasteriser{nullptr};

// Times one profiler slot for the life of the object.
class TProfileScope {
public:
    explicit TProfileScope(unsigned slot) : m_slot(slot) { profiler()->begin(slot); }
    ~TProfileScope() { profiler()->end(m_slot); }
    // A copy would end the same slot a second time when destroyed.
    TProfileScope(const TProfileScope&) = delete;
    TProfileScope& operator=(const TProfileScope&) = delete;

private:
    unsigned m_slot;
};

// The 17 x 17 points over the square of the given side centred at (x, y)
// from which a wet brush picks its start colour, truncated to pixels.
template <class Visit>
void forMixSamplePoints(double x, double y, double side, Visit visit)
{
    // Seventeen steps include both edges: side 32 at x = 100 visits 84, 86 and so on to 116. A
    // small side truncates several points to the same pixel, which then counts several times.
    for (int i = 0; i <= 16; ++i)
        for (int j = 0; j <= 16; ++j)
            visit(saturateTrunc(x - side / 2 + j * side / 16),
                  saturateTrunc(y - side / 2 + i * side / 16));
}

// Alpha-weighted mean colour of the points; transparent black when no point
// has alpha. The pixels hold four channels of kBits bits, alpha highest,
// blue lowest.
template <class T, int kBits>
typename CImageTile<T, 128>::Pixel mixSampleColour(const CImageTile<T, 128>& grid, double x,
                                                   double y, double side)
{
    constexpr uint64_t kMask = (uint64_t(1) << kBits) - 1;
    // 64 bits leave ample room: at 16 bits per channel the largest sum is 289 * 65535 * 65535,
    // about 1.2e12.
    uint64_t w = 0, r = 0, g = 0, b = 0, n = 0;
    forMixSamplePoints(x, y, side, [&](int px, int py) {
        const uint64_t c = grid.getPixel(px, py);
        const uint64_t a = c >> (3 * kBits);
        w += a;
        r += ((c >> (2 * kBits)) & kMask) * a;
        g += ((c >> kBits) & kMask) * a;
        b += (c & kMask) * a;
        ++n;
    });
    // Testing w keeps the colour divisions below from dividing by zero when all points are
    // transparent.
    if (w == 0 || n == 0)
        return 0;
    // Alpha is averaged over all points, but colour over alpha alone, so transparent points thin
    // the result without darkening it. With 100 opaque points of red 255 and 189 empty ones, alpha
    // is 25500 / 289 = 88 and red stays 255.
    return typename CImageTile<T, 128>::Pixel(((w / n) << (3 * kBits)) | ((r / w) << (2 * kBits))
                                              | ((g / w) << kBits) | (b / w));
}

uint32_t mixSample32(const CImageTile32& grid, double x, double y, double side)
{
    return mixSampleColour<CImage32, 8>(grid, x, y, side);
}

uint64_t mixSample64(const CImageTile64& grid, double x, double y, double side)
{
    return mixSampleColour<CImage64, 16>(grid, x, y, side);
}

// A plain mean: an 8-bit pixel has no alpha to weight it by, so zeros pull the result down.
int mixSample8(const CImageTile8& grid, double x, double y, double side)
{
    uint64_t sum = 0, n = 0;
    forMixSamplePoints(x, y, side, [&](int px, int py) {
        sum += grid.getPixel(px, py);
        ++n;
    });
    return n ? int(sum / n) : 0;
}

// A paint channel moved towards the picked one by k.
double towards(double paint, double picked, double k) { return paint + k * (picked - paint); }

} // namespace

// ---- Per-copy records

TScriptState::TScriptState(TScriptState&& other) noexcept { *this = std::move(other); }

// Moves ownership of the Lua state, so exactly one of the two objects closes it.
TScriptState& TScriptState::operator=(TScriptState&& other) noexcept
{
    if (this != &other) {
        // Must come before lua is overwritten, or the state held so far could no longer be closed.
        close();
        lua = other.lua;
        ok = other.ok;
        dirtyRect = other.dirtyRect;
        dirtyCells = std::move(other.dirtyCells);
        bigRegion = other.bigRegion;
        logLines = std::move(other.logLines);
        // Without this, both objects would close the same Lua state.
        other.lua = nullptr;
        other.ok = 0;
    }
    return *this;
}

// May be called repeatedly, since lua is null after the first call. The dirty cells and log lines
// are left as they are.
void TScriptState::close()
{
    if (lua) {
        closeScriptLua(lua);
        lua = nullptr;
    }
    ok = 0;
    bigRegion = 0;
}

// Starts the carried colour between the paint and the canvas, in proportion to the canvas alpha.
// Paint red 200 over picked red 100 at alpha 128 with factor 1 gives k = 0.502 and red 149.8; a
// fully transparent pick leaves the paint unchanged.
void TMixAccumulator::init32(uint32_t picked, uint32_t paint, double factor, double startAmount)
{
    // Kept unmixed, because update32 reloads towards this colour for the rest of the stroke.
    paint32 = paint;
    const double k = alpha32(picked) / 255.0 * factor;
    red = towards(red32(paint), red32(picked), k);
    green = towards(green32(paint), green32(picked), k);
    blue = towards(blue32(paint), blue32(picked), k);
    amount = startAmount;
}

// The channels are held on a 0..65535 scale here and on 0..255 after init32, so an accumulator
// must be updated and read with the methods of the depth it was started with.
void TMixAccumulator::init64(uint64_t picked, uint64_t paint, double factor, double startAmount)
{
    paint64 = paint;
    auto channel = [](uint64_t c, int shift) { return double((c >> shift) & 0xFFFFu); };
    const double k = channel(picked, 48) / 65535.0 * factor;
    red = towards(channel(paint, 32), channel(picked, 32), k);
    green = towards(channel(paint, 16), channel(picked, 16), k);
    blue = towards(channel(paint, 0), channel(picked, 0), k);
    amount = startAmount;
}

namespace {

uint64_t channel64(uint64_t c, int shift) { return (c >> shift) & 0xFFFFu; }

// The alpha-weighted mean of four colours' red, green and blue and their
// alpha sum; channel(c, i) is channel i (3 alpha) of colour c.
template <class C, class Channel>
double weightedMean(const C picked[4], Channel channel, double mean[3])
{
    double weight = 0.0;
    double sum[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < 4; ++i) {
        const double a = double(channel(picked[i], 3));
        weight += a;
        for (int k = 0; k < 3; ++k)
            sum[k] += double(channel(picked[i], k)) * a;
    }
    // With no alpha at all the means are 0, which does no harm: the callers scale their pickup by
    // the returned weight, so they ignore the mean.
    for (int k = 0; k < 3; ++k)
        mean[k] = weight > 0.0 ? sum[k] / weight : 0.0;
    // This is the sum of four alphas, not their mean; the callers divide it by 4.
    return weight;
}

// Takes depletion, clamped to 0..1, off the amount and stops at 0: 0.3 less 0.5 gives 0, and a
// negative depletion never adds paint.
double depleted(double amount, double depletion)
{
    const double g = depletion > 1.0 ? 1.0 : (depletion > 0.0 ? depletion : 0.0);
    return amount - g > 0.0 ? amount - g : 0.0;
}

} // namespace

// Picks up canvas colour first, then reloads paint, so a reload of 1 restores the pure paint
// whatever was picked. With red 200, four opaque samples of red 100 and pickup 0.5, red goes to
// 150; reload 0.2 towards paint red 200 then brings it to 160.
void TMixAccumulator::update32(const uint32_t picked[4], double pickup, double reload,
                               double depletion)
{
    double mean[3];
    const double weight = weightedMean(picked, [](uint32_t c, int k) {
        return k == 3 ? alpha32(c) : (k == 0 ? red32(c) : (k == 1 ? green32(c) : blue32(c)));
    }, mean);
    // Scaled by the mean alpha of the four samples, so a half transparent canvas gives half the
    // pickup.
    const double k = pickup * (weight / 4.0) / 255.0;
    // Pointers, so the loop writes straight into the members and the result carries over to the
    // next update.
    double* channels[3] = {&red, &green, &blue};
    const double paint[3] = {double(red32(paint32)), double(green32(paint32)),
                             double(blue32(paint32))};
    for (int i = 0; i < 3; ++i) {
        const double c1 = towards(*channels[i], mean[i], k);
        *channels[i] = towards(c1, paint[i], reload);
    }
    amount = depleted(amount, depletion);
}

void TMixAccumulator::update64(const uint64_t picked[4], double pickup, double reload,
                               double depletion)
{
    double mean[3];
    const double weight = weightedMean(picked, [](uint64_t c, int k) {
        // Channels 0, 1 and 2 sit at shifts 32, 16 and 0, and alpha at 48; the paint read below
        // uses the same mapping.
        return channel64(c, k == 3 ? 48 : 32 - 16 * k);
    }, mean);
    const double k = pickup * (weight / 4.0) / 65535.0;
    double* channels[3] = {&red, &green, &blue};
    for (int i = 0; i < 3; ++i) {
        const double c1 = towards(*channels[i], mean[i], k);
        *channels[i] = towards(c1, double(channel64(paint64, 32 - 16 * i)), reload);
    }
    amount = depleted(amount, depletion);
}

// A mask has one channel, which travels in the red bits of both picked and paint32. There is no
// alpha, so pickup applies at full strength and the mean is a plain quarter of the sum.
void TMixAccumulator::update8(const uint32_t picked[4], double pickup, double reload,
                              double depletion)
{
    double mean = 0.0;
    for (int i = 0; i < 4; ++i)
        mean += double(red32(picked[i]));
    red = towards(red, mean / 4.0, pickup);
    red = towards(red, double(red32(paint32)), reload);
    amount = depleted(amount, depletion);
}

// The remaining amount becomes the alpha and the colour is not multiplied by it. Values are
// clamped, then truncated, so 149.8 is stored as 149.
uint32_t TMixAccumulator::color32() const
{
    auto byte = [](double v) { return uint32_t(v > 255.0 ? 255.0 : (v > 0.0 ? v : 0.0)); };
    return byte(amount * 255.0) << 24 | byte(red) << 16 | byte(green) << 8 | byte(blue);
}

uint64_t TMixAccumulator::color64() const
{
    auto word = [](double v) { return uint64_t(v > 65535.0 ? 65535.0 : (v > 0.0 ? v : 0.0)); };
    return word(amount * 65535.0) << 48 | word(red) << 32 | word(green) << 16 | word(blue);
}

// With no alpha channel to carry the amount, it scales the value itself: 200 at amount 0.5 gives
// 100.
uint8_t TMixAccumulator::value8() const
{
    const double v = red * amount;
    return uint8_t(v > 255.0 ? 255.0 : (v > 0.0 ? v : 0.0));
}

// An engine reads the default in its constructor, so a change here reaches the engines built
// afterwards.
void setDefaultStrokeRasteriser(TStrokeRasteriser rasteriser)
{
    g_defaultRasteriser.store(rasteriser);
}

TStrokeRasteriser defaultStrokeRasteriser() { return g_defaultRasteriser.load(); }

// Just the 1-bit and 16-bit depths depend on the traits of the kind; any other depth is accepted.
bool kindSupportsLayerDepth(int kind, int bitsPerPixel)
{
    if (bitsPerPixel == 1)
        return (brushKindTraits(kind) & kTraitMonoLayers) != 0;
    if (bitsPerPixel == 16)
        return (brushKindTraits(kind) & kTraitMaskLayers) != 0;
    return true;
}

// ---- Construction and configuration

CStrokeEngine::CStrokeEngine()
    : m_rasteriser(defaultStrokeRasteriser()), m_script(std::make_unique<TScriptResources>())
{
    // At least one script state must exist at all times: scriptState clamps to the last index, and
    // dispatchSegment writes to element 0.
    m_scripts.resize(1);
}

// Defined here, where TScriptResources is complete, as destroying a unique_ptr to it requires.
CStrokeEngine::~CStrokeEngine() = default;

bool CStrokeEngine::isSmudgeKind() const
{
    return (brushKindTraits(m_kind) & kTraitCanvasColour) != 0;
}

// Never below 1, since the per-copy records are sized from it and copy 0 must have its own.
int CStrokeEngine::copyCount() const
{
    const int n = m_symmetry.copyCount();
    return n < 1 ? 1 : n;
}

// Only the pointers are kept, so the images must outlive their use by the engine or be replaced by
// another call.
void CStrokeEngine::setPatternSources(const CImage32* source32, const CImage8* source8,
                                      const CImage1* source1)
{
    m_pattern32 = source32;
    m_pattern8 = source8;
    m_pattern1 = source1;
}

void CStrokeEngine::setCanvasInfo(int width, int height, int dpi, double viewAngle,
                                  double viewZoom)
{
    m_canvasWidth = width;
    m_canvasHeight = height;
    m_canvasDpi = dpi;
    m_viewAngle = viewAngle;
    m_viewZoom = viewZoom;
}

void CStrokeEngine::markTime() { m_timeMark = uint32_t(elapsedMs()); }

void CStrokeEngine::setFirstDabPending(uint8_t pending)
{
    for (TBrushStrokeState& s : m_strokes)
        s.firstDabPending = pending;
}

// Takes and returns layer pixels, while the symmetry works in document pixels: with a layer offset
// of 10, x = 5 is mapped as 15 and 10 is taken off the result. It reads the start point of brush
// stroke 0, which beginSegment must have set first.
void CStrokeEngine::mapToCopy(int copy, double& x, double& y) const
{
    const double ox = m_layerOffsetX, oy = m_layerOffsetY;
    // The reference point goes to document coordinates with the point, so a
    // layer offset cannot move the grid ruler's cells.
    const TPointD reference(m_strokes[0].startX + ox, m_strokes[0].startY + oy);
    x += ox;
    y += oy;
    m_symmetry.mapPoint(x, y, copy, m_canvasWidth, m_canvasHeight, reference);
    x -= ox;
    y -= oy;
}

TPointD CStrokeEngine::startPoint(int brushStroke) const
{
    const TBrushStrokeState& s = state(brushStroke);
    return TPointD(s.startX, s.startY);
}

TPointD CStrokeEngine::lastDabPoint(int brushStroke) const
{
    const TBrushStrokeState& s = state(brushStroke);
    return TPointD(s.lastX, s.lastY);
}

namespace {

// Sums straight distances between neighbours in list order, so dabs of different copies in one
// list add the jumps between the copies.
double pathLengthOf(const std::vector<TStrokeDab>& dabs)
{
    double sum = 0.0;
    for (size_t k = 1; k < dabs.size(); ++k)
        sum += std::hypot(dabs[k].x - dabs[k - 1].x, dabs[k].y - dabs[k - 1].y);
    return sum;
}

// Adds the distance stored in the dabs, the first one's included, where pathLengthOf measures from
// the centres. A single dab counts as no length.
double distanceSumOf(const std::vector<TStrokeDab>& dabs)
{
    if (dabs.size() < 2)
        return 0.0;
    double sum = 0.0;
    for (const TStrokeDab& d : dabs)
        sum += d.distance;
    return sum;
}

} // namespace

double CStrokeEngine::dabPathLength(int brushStroke) const
{
    return pathLengthOf(state(brushStroke).dabs);
}

double CStrokeEngine::dabDistanceSum(int brushStroke) const
{
    return distanceSumOf(state(brushStroke).dabs);
}

// Reads brush stroke 0 alone and keeps the order, so neighbours in the result are neighbours along
// that copy's path. The dabs are copied, so the list stays valid when the stroke resets.
std::vector<TStrokeDab> CStrokeEngine::copyPoints(int copy) const
{
    std::vector<TStrokeDab> out;
    for (const TStrokeDab& d : state(0).dabs)
        if (d.copy == copy)
            out.push_back(d);
    return out;
}

double CStrokeEngine::copyLength(int copy) const
{
    return pathLengthOf(copyPoints(copy));
}

double CStrokeEngine::copyValueSum(int copy) const
{
    return distanceSumOf(copyPoints(copy));
}

// Adds the layer offset, so the points come out in document coordinates rather than layer pixels.
std::vector<TPointD> CStrokeEngine::copyRecord(int copy) const
{
    std::vector<TPointD> out;
    for (const TStrokeDab& d : state(0).dabs)
        if (d.copy == copy)
            out.emplace_back(d.x + m_layerOffsetX, d.y + m_layerOffsetY);
    return out;
}

// Grows the list on demand and treats a negative copy as 0. A later call with a higher copy may
// reallocate the vector, so don't hold the reference across calls.
TRibbonState& CStrokeEngine::ribbonState(int brushStroke, int copy)
{
    std::vector<TRibbonState>& ribbons = state(brushStroke).ribbons;
    const size_t i = copy < 0 ? 0 : size_t(copy);
    if (ribbons.size() <= i)
        ribbons.resize(i + 1);
    return ribbons[i];
}

TWaterColourState& CStrokeEngine::waterColourState(int brushStroke, int copy)
{
    std::vector<TWaterColourState>& states = state(brushStroke).waterColours;
    const size_t i = copy < 0 ? 0 : size_t(copy);
    if (states.size() <= i)
        states.resize(i + 1);
    return states[i];
}

// Grows on demand like ribbonState, with the same limit on how long the reference stays valid.
TMixAccumulator& CStrokeEngine::mixAccumulator(int copy)
{
    const size_t i = copy < 0 ? 0 : size_t(copy);
    if (m_mix.size() <= i)
        m_mix.resize(i + 1);
    return m_mix[i];
}

// Clamps instead of growing, unlike the other per-copy lookups: with 3 states, copy 5 gets the
// state of copy 2.
TScriptState& CStrokeEngine::scriptState(int copy)
{
    const int last = int(m_scripts.size()) - 1;
    return m_scripts[size_t(copy < 0 ? 0 : (copy > last ? last : copy))];
}

TDabRenderer CStrokeEngine::dabRenderer() const
{
    return m_rendererOverride ? m_rendererOverride : dabRendererForKind(m_kind);
}

// ---- Drawing entry points

bool CStrokeEngine::drawSegment(const CPenStroke& stroke, const TDabColor& colours, int a, int b,
                                TRect& region, CDirtyGrid& cells)
{
    CBrushInfo* brush = stroke.brush();
    if (!brush || !beginSegment(stroke, colours, a, b, cells))
        return false;
    // Set once any brush stroke has drawn. They all mark the same cells, and the rasteriser runs
    // once they are all done, so it sees their combined dabs.
    bool drew = false;
    std::vector<TStrokeDab> dabs;
    for (int i = 0; i < kBrushStrokes; ++i) {
        if (!brush->unified.stroke[i].isEnabled())
            continue;
        dabs.clear();
        // A brush stroke whose placement fails sits this segment out; the
        // others still draw.
        if (placeDabs(stroke, colours, a, b, dabs, i))
            drew = renderDabs(dabs, cells) || drew;
    }
    // region is left untouched on this path, so callers may read it only after a true result.
    if (!drew)
        return false;
    return dispatchSegment(*brush, colours, region, cells);
}

bool CStrokeEngine::drawFromStart(const CPenStroke& stroke, const TDabColor& colours, int b,
                                  TRect& region, CDirtyGrid& cells)
{
    // Makes beginSegment start the stroke anew instead of taking this call as a continuation.
    m_nextStart = kRestartIndex;
    return drawSegment(stroke, colours, 0, b, region, cells);
}

bool CStrokeEngine::drawWholeStroke(const CPenStroke& stroke, const TDabColor& colours,
                                    TRect& region, CDirtyGrid& cells)
{
    return drawSegment(stroke, colours, 0, stroke.count(), region, cells);
}

bool CStrokeEngine::collectStrokeDabs(std::vector<TStrokeDab>& out, const CPenStroke& stroke,
                                      const TDabColor& colours, CDirtyGrid& cells,
                                      int brushStroke)
{
    if (brushStroke < 0 || brushStroke >= kBrushStrokes || !stroke.brush())
        return false;
    // Collecting restarts the engine's stroke and clears the recorded dabs of all brush strokes,
    // so it must not be called in the middle of a stroke that is still being drawn.
    m_nextStart = kRestartIndex;
    if (!beginSegment(stroke, colours, 0, stroke.count(), cells))
        return false;
    std::vector<TStrokeDab> dabs;
    if (!placeDabs(stroke, colours, 0, stroke.count(), dabs, brushStroke))
        return false;
    // Taken from the brush stroke's own record rather than the local list; out is unchanged when
    // an earlier step fails.
    out = m_strokes[brushStroke].dabs;
    return true;
}

bool CStrokeEngine::drawPoints(const CPenStroke& stroke, const TDabColor& colours, int firstNew,
                               TRect& dirty, CDirtyGrid& cells)
{
    // The segment drawn trails the newest sample by this many. For a curved stroke with firstNew =
    // 7 and n = 8 it runs from 4 to 5. At the start of a stroke the indices are negative: the
    // first sample gives -3 to -2.
    const int k = stroke.isCurved() ? 3 : 2;
    const int n = stroke.count();
    if (firstNew >= n || n - firstNew == 1) {
        TRect region;
        const bool drew = firstNew < n
                              ? drawSegment(stroke, colours, firstNew - k, n - k, region, cells)
                              : drawSegment(stroke, colours, 0, 1, region, cells);
        if (drew)
            dirty.unite(region);
        return drew;
    }
    // Several new samples (a pass that catches up with skipped ones): each
    // sample's segment is drawn as a call of its own would draw it, into
    // cells of its own. Placed in one go, the dab steps would run on across
    // the samples instead of starting at each, the edge sampling pattern of
    // one sample's dabs would carry into the next ones', and a segment would
    // not be rebuilt before the next one's dabs read the target.
    CDirtyGrid own(cells.width(), cells.height(), cells.cellSize());
    bool drew = false;
    for (int i = firstNew; i < n; ++i) {
        // dispatchSegment rasterises whatever the grid has marked, so cells left from the previous
        // sample would be drawn again.
        if (i > firstNew)
            own.clear();
        TRect region;
        if (!drawSegment(stroke, colours, i - k, i + 1 - k, region, own))
            continue;
        drew = true;
        dirty.unite(region);
        cells.markFrom(own);
    }
    return drew;
}

bool CStrokeEngine::drawSegmentFlagged(const CPenStroke& stroke, const TDabColor& colours, int a,
                                       int b, TRect& dirty, CDirtyGrid& cells)
{
    // Holds for this one call, and is cleared below whether or not anything was drawn.
    m_sampleAligned = 1;
    TRect region;
    const bool drew = drawSegment(stroke, colours, a, b, region, cells);
    m_sampleAligned = 0;
    if (drew)
        dirty.unite(region);
    return drew;
}

// ---- The steps of a segment

bool CStrokeEngine::beginSegment(const CPenStroke& stroke, const TDabColor& colours, int a, int b,
                                 const CDirtyGrid& cells)
{
    CBrushInfo* brush = stroke.brush();
    if (stroke.count() < 1 || !brush)
        return false;
    // A segment that starts at or after the end of the last one continues the stroke; one that
    // starts earlier begins a new stroke. After 0 to 5, a start of 5 continues and a start of 3
    // restarts. Negative starts from drawPoints fit this rule: -3 is below the -2 left by the very
    // first sample.
    if (a >= m_nextStart) {
        m_nextStart = b;
        return true;
    }

    // A new stroke. Every value below comes from the one random generator in
    // this order, brush stroke 0 first, so that a stroke replays exactly
    // from the same seed.
    const TPenSample& first = stroke.sample(0);
    // Runs for disabled brush strokes as well, so switching one off does not shift the values
    // drawn here for the others.
    for (int i = 0; i < kBrushStrokes; ++i) {
        TBrushStrokeState& s = m_strokes[i];
        const CBrushStroke& bs = brush->unified.stroke[i];
        s.firstDabPending = 1;
        s.directionReached = 0;
        s.startX = first.x;
        s.startY = first.y;
        uint32_t colour = colours.foreground;
        if (bs.uStrokeColor == CBrushStroke::kColorBg)
            colour = colours.background;
        else if (bs.uStrokeColor == CBrushStroke::kColorSpec)
            colour = bs.uStrokeColorSpec;
        // Light is drawn before hue although applyHueLight takes hue first. Separate statements
        // fix the order, which C++ leaves open for calls made inside an argument list.
        const double light = random01();
        const double hue = random01();
        s.color = bs.colorJitter.applyHueLight(color32To64(colour), hue, light);
        s.colorRandom = random01();
        s.textureOffsetX = 0;
        s.textureOffsetY = 0;
        const CImage8* texture = bs.textureImage();
        // The size checks prevent a modulo by zero. The two numbers are drawn only when an offset
        // is wanted, so this setting does affect the draws that follow.
        if (bs.uTextureRandomOfs && texture && texture->width > 0 && texture->height > 0) {
            s.textureOffsetX = vemo::random() % texture->width;
            s.textureOffsetY = vemo::random() % texture->height;
        }
    }
    m_nextStart = b;
    // Must follow the loop above, because prepareCopies maps the start points set there.
    resetStroke(stroke, colours, 0, cells);
    return true;
}

void CStrokeEngine::resetStroke(const CPenStroke& stroke, const TDabColor& colours,
                                int startSample, const CDirtyGrid& cells)
{
    CBrushInfo* brush = stroke.brush();
    if (stroke.count() < 1 || !brush)
        return;
    const int n = stroke.count();
    // Out of range starts are clamped: -1 becomes 0 and n becomes n - 1.
    const int first = startSample < 0 ? 0 : (startSample >= n ? n - 1 : startSample);
    const TPenSample& start = stroke.sample(first);
    for (int i = 0; i < kBrushStrokes; ++i) {
        TBrushStrokeState& s = m_strokes[i];
        s.dabs.clear();
        s.lastX = start.x;
        s.lastY = start.y;
        s.lastRadius = 0.0;
        // These counters live in the brush, not in the engine, so the last stroke's remainder
        // would otherwise carry over into this one.
        brush->unified.stroke[i].scatterCarry = 0.0;
        brush->unified.stroke[i].scatterTotal = 0.0;
    }
    (void)m_dirtyCells.resize(cells.width(), cells.height(), cells.cellSize(), false);
    m_strokeRandom = random01();
    // Works from startX and startY, which this method does not change: a later startSample moves
    // lastX and lastY but not the point where wet colour is picked.
    prepareCopies(stroke, colours);
    if (m_kindRow->family == kFamilyScript)
        ++m_scriptStrokeCount;
    if (m_kindRow->family == kFamilyUnified)
        for (CBrushStroke& bs : brush->unified.stroke)
            bs.updatePathTips();
}

void CStrokeEngine::prepareCopies(const CPenStroke& stroke, const TDabColor& colours)
{
    CBrushInfo* brush = stroke.brush();
    const size_t n = size_t(copyCount());
    // Shrinking destroys the surplus states, which closes their Lua states.
    m_scripts.resize(n);
    if (brush && brush->isWetKind()) {
        // assign rather than resize, so no copy keeps paint from the previous stroke.
        m_mix.assign(n, TMixAccumulator());
        for (size_t i = 0; i < n; ++i) {
            double x = m_strokes[0].startX, y = m_strokes[0].startY;
            // Each copy picks its start colour at its own mapped position, not under the path as
            // drawn.
            mapToCopy(int(i), x, y);
            initMixAccumulator(int(i), stroke, colours, x, y);
        }
    }
    if (m_kindRow->traits & kTraitRibbons)
        for (TBrushStrokeState& s : m_strokes) {
            s.ribbons.assign(n, TRibbonState());
            s.waterColours.assign(n, TWaterColourState());
        }
}

void CStrokeEngine::initMixAccumulator(int copy, const CPenStroke& stroke,
                                       const TDabColor& colours, double x, double y)
{
    const CBrushInfo* brush = stroke.brush();
    if (!brush)
        return;
    double factor = 1.0;
    // A negative index means the kind has no such option, and the factor stays 1. Otherwise the
    // option is a percentage: 30 gives 0.7, so less canvas colour enters the paint.
    const int refill = brushKindRow(brush->type).refillOption;
    if (refill >= 0)
        factor = 1.0 - brush->options.value[refill] / 100.0;
    // Half the radius, so a brush of radius 20 samples 5 pixels to either side of the point.
    const double side = brush->radius() * 0.5;
    TMixAccumulator& acc = mixAccumulator(copy);
    // If the target for the mode is not bound, or the mode has no case here, the accumulator keeps
    // its default values.
    switch (m_target.mode) {
    case kTarget64:
        if (m_target.target64)
            acc.init64(mixSample64(*m_target.target64, x, y, side),
                       color32To64(colours.foreground), factor, 1.0);
        break;
    case kTarget32:
        if (m_target.target32)
            acc.init32(mixSample32(*m_target.target32, x, y, side), colours.foreground, factor,
                       1.0);
        break;
    case kTarget8:
        if (m_target.target8) {
            // Mask values run opposite to brightness, so a black foreground gives 255.
            const int paint = 255 - luma32(colours.foreground);
            // Shifted into the red bits, where update8 looks for the paint.
            acc.paint32 = uint32_t(paint) << 16;
            acc.red = paint + factor * (mixSample8(*m_target.target8, x, y, side) - paint);
            acc.amount = 1.0;
        }
        break;
    default:
        break;
    }
}

bool CStrokeEngine::renderDabs(std::vector<TStrokeDab>& dabs, CDirtyGrid& cells)
{
    const TDabRenderer render = dabRenderer();
    if (!render)
        return false;
    TProfileScope scope(kSlotRender);
    bool any = false;
    // By reference, because the callback fills in dab.rect, which is read below to mark the cells.
    for (TStrokeDab& dab : dabs) {
        if (!dab.enabled)
            continue;
        // Set before the callback runs, so code that reads the current copy during the stamp sees
        // this dab's.
        m_currentCopy = dab.copy;
        uint8_t drew = 0;
        profiler()->begin(kSlotDab);
        render(*this, dab, drew);
        profiler()->end(kSlotDab);
        if (!drew)
            continue;
        profiler()->count(kSlotDabsDrawn);
        any = true;
        // Script dabs mark their own cells in their script state.
        if (!m_kindRow->marksOwnCells)
            cells.markRect(dab.rect);
    }
    return any;
}

bool CStrokeEngine::dispatchSegment(const CBrushInfo& brush, const TDabColor& colours,
                                    TRect& region, CDirtyGrid& cells)
{
    const bool script = m_kindRow->family == kFamilyScript;
    // Script dabs are not marked by renderDabs, so their cells have to be merged before the bounds
    // are taken.
    if (script)
        for (const TScriptState& s : m_scripts)
            cells.markFrom(s.dirtyCells);
    TRect bounds = cells.dirtyBounds();
    // Can happen even though dabs reported drawing, when none of them marked a cell; region is not
    // written then.
    if (bounds.isNull())
        return false;
    if (script) {
        // The size test applies to the grown bounds, so a script area 252 pixels wide already
        // counts as big.
        bounds.inflate(2, 2);
        if (bounds.width >= 256 || bounds.height >= 256)
            m_scripts[0].bigRegion = 1;
    }
    {
        TProfileScope scope(kSlotDispatch);
        const bool single = isSingleCopy();
        // Scripts always go rectangle by rectangle; other kinds do so only if useDirtyRectPath
        // chooses it, and otherwise the whole bounds are rasterised at once.
        if (!script && !useDirtyRectPath(cells, single)) {
            rasteriseRegion(brush, colours, bounds);
        } else {
            for (const TRect& r : cells.dirtyRectList(single))
                rasteriseRegion(brush, colours, r);
        }
    }
    // Reports the full bounds even if only separate rectangles inside them were rasterised.
    region = bounds;
    m_dirtyRect.unite(bounds);
    // Collects the cells of the whole stroke, next to m_dirtyRect; resetStroke resizes this grid
    // for a new stroke.
    m_dirtyCells.markFrom(cells);
    // Otherwise the next segment would merge these cells again and redraw them.
    for (TScriptState& s : m_scripts)
        s.dirtyCells.clear();
    return true;
}

// The loop runs downwards, so a rasteriser can hand over to a lower mode, which is then reached in
// turn; a higher one has already been passed.
void CStrokeEngine::rasteriseRegion(const CBrushInfo& brush, const TDabColor& colours,
                                    const TRect& region)
{
    // Without a rasteriser nothing is rebuilt, yet dispatchSegment still reports the region as
    // drawn.
    if (!m_rasteriser)
        return;
    // A rasteriser may hand the work on to another depth, so the mode is
    // read again after each one.
    for (int mode = kTarget64; mode >= kTarget1; --mode)
        if (m_target.mode == mode)
            m_rasteriser(*this, mode, brush, colours, region);
}

// ---- Target binding and snapshots

void CStrokeEngine::setTarget1(CMangaDoc* doc, CImageTile1* target, CImageTile1* backup,
                               CImageTile8* selection, CStrokeBuffers* buffers)
{
    setTargetGrid(doc, target, backup, selection, buffers);
}

void CStrokeEngine::setTarget8(CMangaDoc* doc, CImageTile8* target, CImageTile8* backup,
                               CImageTile8* selection, CStrokeBuffers* buffers)
{
    setTargetGrid(doc, target, backup, selection, buffers);
}

void CStrokeEngine::setTarget16(CMangaDoc* doc, CImageTile16* target, CImageTile16* backup,
                                CImageTile8* selection, CStrokeBuffers* buffers)
{
    setTargetGrid(doc, target, backup, selection, buffers);
}

void CStrokeEngine::setTarget(CMangaDoc* doc, CImageTile32* target, CImageTile32* backup,
                              CImageTile8* selection, CStrokeBuffers* buffers)
{
    setTargetGrid(doc, target, backup, selection, buffers);
}

void CStrokeEngine::setTarget64(CMangaDoc* doc, CImageTile64* target, CImageTile64* backup,
                                CImageTile8* selection, CStrokeBuffers* buffers)
{
    setTargetGrid(doc, target, backup, selection, buffers);
}

// Clamps the index, whereas the snapshot methods below ignore one that is out of range.
CDirtyGrid& CStrokeEngine::snapshotProgressAt(int index)
{
    return m_snapshotProgressAt[clampStroke(index)];
}

// Does nothing without buffers. It shares m_snapshotProgress with the 32-bit and 8-bit versions,
// so the progress recorded there belongs to whichever target is bound.
void CStrokeEngine::snapshotTarget64(const TRect& rect)
{
    if (m_target.buffers)
        snapshotCells(m_snapshotProgress, rect, m_target.buffers->color64[0], m_target.target64,
                      m_layerOffsetX, m_layerOffsetY);
}

// Index 0 writes to the same buffer as snapshotTarget64 but follows a different progress grid, so
// neither call sees what the other has recorded.
void CStrokeEngine::snapshotTarget64At(int index, const TRect& rect)
{
    if (m_target.buffers && index >= 0 && index < kBrushStrokes)
        snapshotCells(m_snapshotProgressAt[index], rect, m_target.buffers->color64[index],
                      m_target.target64, m_layerOffsetX, m_layerOffsetY);
}

// The destination is the 64-bit buffer although the target has 32-bit pixels, so readers of the
// snapshot deal with one format for both depths.
void CStrokeEngine::snapshotTarget32(const TRect& rect)
{
    if (m_target.buffers)
        snapshotCells(m_snapshotProgress, rect, m_target.buffers->color64[0], m_target.target32,
                      m_layerOffsetX, m_layerOffsetY);
}

void CStrokeEngine::snapshotTarget32At(int index, const TRect& rect)
{
    if (m_target.buffers && index >= 0 && index < kBrushStrokes)
        snapshotCells(m_snapshotProgressAt[index], rect, m_target.buffers->color64[index],
                      m_target.target32, m_layerOffsetX, m_layerOffsetY);
}

// The 8-bit target is saved to the first 16-bit coverage buffer, leaving the colour buffers
// untouched.
void CStrokeEngine::snapshotTarget8To16(const TRect& rect)
{
    if (m_target.buffers)
        snapshotCells(m_snapshotProgress, rect, m_target.buffers->coverage16[0],
                      m_target.target8, m_layerOffsetX, m_layerOffsetY);
}

} // namespace vemo
