/*
 * Clips an antialiased horizontal span to a row, giving its end pixels and their weights, and
 * separately passes a coverage value through a wrapped texture. The two share no state, and a
 * false result leaves the caller's span unwritten.
 */
#include "blend/span_common.h"

#include "blend/div255.h"
#include "image/image8.h"

#include <cmath>

namespace vemo {

bool antialiasedSpan(int width, double x0, double x1, TAntialiasedSpan& span)
{
    if (width <= 0 || std::isnan(x0) || std::isnan(x1))
        return false;
    double a = x0 < x1 ? x0 : x1;
    double b = x0 < x1 ? x1 : x0;
    if (b < 0.0 || a >= double(width))
        return false;

    // Truncations toward zero; far-off ends get stand-ins outside the row
    // (an out-of-range double-to-int conversion would be undefined).
    const int ia = a >= 0.0 ? int(a) : (a > -1.0 ? 0 : -1);
    const int ib = b >= double(width) ? width : int(b);

    if (a < 0.0) {
        a = 0.0;
        span.first = 0;
    } else {
        span.first = ia;
    }
    if (b >= double(width)) {
        b = double(width - 1);
        span.last = width - 1;
    } else {
        span.last = ib;
    }

    double whole = 0.0;
    const double fa = std::modf(a, &whole);
    const double fb = std::modf(b, &whole);
    // These keep the unclipped ends: width 10 with -3 to 12 gives first 0 and last 9, but firstEnd
    // -1 and lastEnd 10, with weights 255 and 0.
    span.firstEnd = ia;
    span.lastEnd = ib;
    span.single = ia == ib;
    // Meaningful only when single is set; 2.75 to 3.25 gives -127.
    span.singleWeight = int((fb - fa) * 255.0);
    span.firstWeight = 255 - int(fa * 255.0);
    span.lastWeight = int(fb * 255.0);
    return true;
}

int textureCoverage(const CImage8& texture, int mode, int strength, int tx, int ty, int v)
{
    // Without a usable texture the coverage passes through unchanged, before any pixel is fetched.
    if (texture.width <= 0 || texture.height <= 0 || texture.data == nullptr)
        return v;
    return applyTextureToCoverage(v, texture.getPixelWrapped(tx, ty), mode, strength);
}

} // namespace vemo
