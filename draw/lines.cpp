#include "draw/lines.h"

#include "blend/div255.h"
#include "blend/pixel_blend32.h"
#include "core/numeric.h"
#include "image/clip.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace vemo {

namespace {

int heldOpacity(int o) { return o < 0 ? 0 : (o > 255 ? 255 : o); }

// saturateTrunc where a line walk can inline it, once a pixel.
inline int64_t heldTrunc(double v)
{
    if (!(v > -2147483648.0))
        return std::isnan(v) ? 0 : INT_MIN;
    return v >= 2147483647.0 ? INT_MAX : int64_t(v);
}

bool finiteEnds(double x1, double y1, double x2, double y2)
{
    return std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2);
}

// Plots only inside the target, so that coordinates beyond the int range
// never reach the image.
template <class Target>
struct TPlotter {
    explicit TPlotter(Target& target) : t(target) {}
    template <class Value>
    void operator()(int64_t x, int64_t y, Value v, int opacity) const
    {
        if (x >= 0 && x < t.width && y >= 0 && y < t.height)
            t.blendPixel(int(x), int(y), v, opacity);
    }
    Target& t;
};

// Images whose rows lie side by side (the work and overlay buffers) are
// blended in place with CImage32::blendPixel's mix, without a call a pixel.
template <>
struct TPlotter<CImage32> {
    explicit TPlotter(CImage32& target)
        : t(target), pixels(target.isContiguous() ? target.data : nullptr)
    {
    }
    // Inlined into the line walks, which call it for every pixel.
    [[gnu::always_inline]] void operator()(int64_t x, int64_t y, uint32_t colour,
                                           int opacity) const
    {
        if (x < 0 || x >= t.width || y < 0 || y >= t.height)
            return;
        if (!pixels) {
            t.blendPixel(int(x), int(y), colour, opacity);
            return;
        }
        uint32_t& p = pixels[size_t(y) * size_t(t.width) + size_t(x)];
        pixelBlend32Plot(p, colour, unsigned(heldOpacity(opacity)));
    }
    // The same with the paint worked out for the whole line.
    [[gnu::always_inline]] void operator()(int64_t x, int64_t y, const TPlotPaint32& paint,
                                           int /*opacity: the paint's*/) const
    {
        if (x < 0 || x >= t.width || y < 0 || y >= t.height)
            return;
        if (!pixels) {
            t.blendPixel(int(x), int(y), paint.colour, int(paint.opacity));
            return;
        }
        paint.apply(pixels[size_t(y) * size_t(t.width) + size_t(x)]);
    }
    CImage32& t;
    uint32_t* pixels;
};

// The pixels of a one-pixel line cut to the image: major coordinates first
// .. first + count - 1, the minor one rounded from m, which grows by slope
// a step.
struct TLineWalk {
    template <class Target>
    bool start(const Target& t, double x0, double y0, double x1, double y1)
    {
        if (t.width <= 0 || t.height <= 0 || !finiteEnds(x0, y0, x1, y1))
            return false;
        bool swapped = false;
        if (!clipLineToRect(x0, y0, x1, y1, TRect(t.width, t.height), swapped, xMajor))
            return false;
        const double a0 = xMajor ? x0 : y0, a1 = xMajor ? x1 : y1;
        const double b0 = xMajor ? y0 : x0, b1 = xMajor ? y1 : x1;
        slope = a1 == a0 ? 0.0 : (b1 - b0) / (a1 - a0);
        count = int64_t(saturateTrunc(a1)) - saturateTrunc(a0) + 1;
        first = saturateTrunc(a0 + 0.5);
        m = b0;
        return true;
    }
    bool has(int64_t major) const { return major >= first && major < first + count; }
    // Asks for the line of the pixel `ahead` steps on, for a walk across
    // rows: each of its pixels lies on a row of its own, a stride the
    // processor's prefetch does not follow.
    void askAhead(const uint32_t* pixels, int64_t width, int64_t major, int ahead) const
    {
        const double at = m + slope * ahead + 0.5;
        if (!(at >= 0.0 && at < 2147483647.0))
            return;
        const int64_t minor = int64_t(at), k = major + ahead;
        // An address only: a hint past the image's end reads nothing.
        const uint64_t index = uint64_t(xMajor ? minor * width + k : k * width + minor);
        __builtin_prefetch(
            reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(pixels) + index * 4), 1);
    }
    // Plots the pixel at the next major coordinate and steps on.
    template <class Plot, class Value>
    void step(const Plot& plot, int64_t major, const Value& v, int opacity)
    {
        const int64_t minor = heldTrunc(m + 0.5);
        plot(xMajor ? major : minor, xMajor ? minor : major, v, opacity);
        m += slope;
    }
    bool xMajor = false;
    double slope = 0.0, m = 0.0;
    int64_t count = 0, first = 0;
};

template <class Target, class Value>
bool plainLine(Target& t, double x0, double y0, double x1, double y1, Value v, int opacity)
{
    TLineWalk walk;
    if (!walk.start(t, x0, y0, x1, y1))
        return false;
    const int o = heldOpacity(opacity);
    const TPlotter<Target> plot(t);
    for (int64_t k = 0; k < walk.count; ++k)
        walk.step(plot, walk.first + k, v, o);
    return true;
}

// The minor coordinate and the opacity run in 16.16 fixed point; 64-bit so
// that far-off minor ends cannot overflow.
template <class Target, class Value>
bool lineAA(Target& t, double x1, double y1, int opacity1, double x2, double y2, int opacity2,
            Value v)
{
    if (t.width <= 0 || t.height <= 0 || !finiteEnds(x1, y1, x2, y2))
        return false;
    bool swapped = false, xMajor = false;
    if (!clipLineToRect(x1, y1, x2, y2, TRect(t.width, t.height), swapped, xMajor))
        return false;
    const int64_t o0 = heldOpacity(swapped ? opacity2 : opacity1);
    const int64_t o1 = heldOpacity(swapped ? opacity1 : opacity2);
    const int64_t a0 = saturateTrunc(xMajor ? x1 : y1), a1 = saturateTrunc(xMajor ? x2 : y2);
    const int64_t b0 = saturateTrunc(xMajor ? y1 : x1), b1 = saturateTrunc(xMajor ? y2 : x2);
    const int64_t span = a1 - a0;
    const int64_t stepMinor = span == 0 ? 0 : ((b1 - b0) * 65536) / span;
    const int64_t stepOpacity = span == 0 ? 0 : ((o1 - o0) * 65536) / span;
    int64_t minor = b0 * 65536;
    int64_t opacity = o0 * 65536;
    const int64_t steps = span < 0 ? -span : span;
    const TPlotter<Target> plot(t);
    for (int64_t k = 0; k <= steps; ++k, minor += stepMinor, opacity += stepOpacity) {
        const int64_t major = a0 + k;
        const int64_t r = minor >> 16;
        const int f = int((minor >> 8) & 255);
        const int o = int(opacity >> 16);
        const int onRow = o * (255 - f) / 255, nextRow = o * f / 255;
        if (xMajor) {
            plot(major, r, v, onRow);
            plot(major, r + 1, v, nextRow);
        } else {
            plot(r, major, v, onRow);
            plot(r + 1, major, v, nextRow);
        }
    }
    return true;
}

// The second line of a pair goes down for an x-major line, else right.
void besideShift(double x1, double y1, double x2, double y2, double& dx, double& dy)
{
    const bool xMajor = std::abs(x1 - x2) > std::abs(y1 - y2);
    dx = xMajor ? 0.0 : 1.0;
    dy = xMajor ? 1.0 : 0.0;
}

} // namespace

bool drawLine(CImage32& target, double x1, double y1, double x2, double y2, uint32_t colour,
              int opacity)
{
    return plainLine(target, x1, y1, x2, y2, colour, opacity);
}

bool drawLine(CImageTile32& target, double x1, double y1, double x2, double y2, uint32_t colour,
              int opacity)
{
    return plainLine(target, x1, y1, x2, y2, colour, opacity);
}

bool drawLine(CImageTile1& target, double x1, double y1, double x2, double y2, int value,
              int opacity)
{
    return plainLine(target, x1, y1, x2, y2, uint8_t(value & 1), opacity);
}

bool drawLineAA(CImageTile8& target, double x1, double y1, int opacity1, double x2, double y2,
                int opacity2, int value)
{
    return lineAA(target, x1, y1, opacity1, x2, y2, opacity2, uint8_t(value));
}

bool drawLineAA(CImageTile32& target, double x1, double y1, int opacity1, double x2, double y2,
                int opacity2, uint32_t colour)
{
    return lineAA(target, x1, y1, opacity1, x2, y2, opacity2, colour);
}

bool drawLineAA(CImage32& target, double x1, double y1, int opacity1, double x2, double y2,
                int opacity2, uint32_t colour)
{
    return lineAA(target, x1, y1, opacity1, x2, y2, opacity2, colour);
}

void TPlotPaint32::plotOther(uint32_t& d) const
{
    pixelBlend32Plot(d, colour, opacity);
}

void drawLine2px(CImage32& target, double x1, double y1, double x2, double y2, uint32_t colour,
                 int opacity)
{
    (void)drawDoubleLine(target, x1, y1, x2, y2, colour, colour, opacity);
}

void drawLine2px(CImageTile32& target, double x1, double y1, double x2, double y2,
                 uint32_t colour, int opacity)
{
    double dx = 0.0, dy = 0.0;
    besideShift(x1, y1, x2, y2, dx, dy);
    (void)drawLine(target, x1, y1, x2, y2, colour, opacity);
    (void)drawLine(target, x1 + dx, y1 + dy, x2 + dx, y2 + dy, colour, opacity);
}

bool drawDoubleLine(CImage32& target, double x1, double y1, double x2, double y2, uint32_t colour1,
                    uint32_t colour2, int opacity)
{
    double dx = 0.0, dy = 0.0;
    besideShift(x1, y1, x2, y2, dx, dy);
    TLineWalk a, b;
    const bool first = a.start(target, x1, y1, x2, y2);
    const bool second = b.start(target, x1 + dx, y1 + dy, x2 + dx, y2 + dy);
    const int o = heldOpacity(opacity);
    const TPlotter<CImage32> plot(target);
    const TPlotPaint32 paint1(colour1, unsigned(o)), paint2(colour2, unsigned(o));
    if (first && second && a.xMajor == b.xMajor) {
        // Both lines in one walk along their common axis, so that the second
        // one's pixels are blended while the first one's rows are still at
        // hand. A pixel both lines cover shares its major coordinate, and the
        // first line's blend still comes first on it.
        const int64_t from = std::min(a.first, b.first);
        const int64_t to = std::max(a.first + a.count, b.first + b.count);
        // The second line's pixels lie beside the first one's, on their
        // lines: asking for the first one's is asking for both.
        constexpr int kAhead = 8;
        for (int64_t major = from; major < to; ++major) {
            if (plot.pixels && major + kAhead < a.first + a.count && a.has(major))
                a.askAhead(plot.pixels, target.width, major, kAhead);
            if (a.has(major))
                a.step(plot, major, paint1, o);
            if (b.has(major))
                b.step(plot, major, paint2, o);
        }
        return true;
    }
    for (int64_t k = 0; first && k < a.count; ++k)
        a.step(plot, a.first + k, paint1, o);
    for (int64_t k = 0; second && k < b.count; ++k)
        b.step(plot, b.first + k, paint2, o);
    return first || second;
}

bool drawDoubleLineAA(CImage32& target, double x1, double y1, double x2, double y2, uint32_t colour,
                      int opacity)
{
    double dx = 0.0, dy = 0.0;
    besideShift(x1, y1, x2, y2, dx, dy);
    const bool first = drawLineAA(target, x1, y1, opacity, x2, y2, opacity, colour);
    const bool second =
        drawLineAA(target, x1 + dx, y1 + dy, opacity, x2 + dx, y2 + dy, opacity, colour);
    return first || second;
}

} // namespace vemo
