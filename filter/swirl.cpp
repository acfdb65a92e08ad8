/*
 * Twists a layer by looking backwards: for each destination pixel it works out which source point
 * lands there and samples that point. The shared template does the geometry and takes the sampler
 * as an argument, so the 32-bit and 8-bit forms differ only in the sampler they pass. The in-place
 * forms first copy the layer and read from the copy, since a pixel's source may lie where the loop
 * has already written.
 */
#include "filter/swirl.h"

#include "core/numeric.h"
#include "transform/samplers.h"

#include <cmath>

namespace vemo {

namespace {

// The ellipse's radius in the direction phi.
double swirlEllipseRadius(double a, double b, double phi)
{
    // Along phi = 0 the sine is 0 and the result is a b / b = a, the half width.
    const double s = std::sin(phi), c = std::cos(phi);
    return a * b / std::sqrt(a * a * s * s + b * b * c * c);
}

template <class Tile, class Sample>
void swirlInto(const Tile& source, Tile& destination, double angle, Sample sample)
{
    destination.clear();
    const double a = source.width * 0.5, b = source.height * 0.5;
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x) {
            const double dx = x - a, dy = y - b;
            const double phi = safeAtan2(dy, dx);
            const double r = swirlEllipseRadius(a, b, phi);
            const double q = dx * dx + dy * dy;
            const double d = q > 0.0 ? std::sqrt(q) : 0.0;
            // Past this test d is below r, so r is positive and the divisions by it are sound.
            if (d >= r) {
                destination.setPixel(x, y, source.getPixel(x, y));
                continue;
            }
            // With an angle of 1 and d / r = 0.25 the direction moves by 0.75 radians.
            const double turned = angle * (1.0 - d / r) + phi;
            const double rho = (d / r) * swirlEllipseRadius(a, b, turned);
            // The sampler takes 16.16 fixed point: 10.5 pixels become 688128.
            const int64_t sx = int64_t((a + std::cos(turned) * rho) * 65536.0);
            const int64_t sy = int64_t((b + std::sin(turned) * rho) * 65536.0);
            destination.setPixel(x, y, sample(source, sx, sy));
        }
}

template <class Tile, class Sample>
bool swirlLayer(Tile& layer, double angle, Sample sample)
{
    // An infinite or NaN angle would reach the conversions to int64_t, whose result is then
    // undefined.
    if (!std::isfinite(angle))
        return false;
    // A copy that could not be had comes back as the empty image.
    const Tile copy(layer);
    if (copy.width != layer.width || copy.height != layer.height)
        return false;
    swirlInto(copy, layer, angle, sample);
    return true;
}

} // namespace

void swirlTileToTile32(const TFilterScope&, const CImageTile32& source, CImageTile32& destination,
                       double angle)
{
    swirlInto(source, destination, angle, [](const CImageTile32& s, int64_t x, int64_t y) {
        uint32_t out = 0;
        (void)sampleBilinearTile32(s, x, y, out);
        return out;
    });
}

bool swirlTile32(const TFilterScope&, CImageTile32& layer, double angle)
{
    return swirlLayer(layer, angle, [](const CImageTile32& s, int64_t x, int64_t y) {
        uint32_t out = 0;
        (void)sampleBilinearTile32(s, x, y, out);
        return out;
    });
}

bool swirlTile8(const TFilterScope&, CImageTile8& layer, double angle)
{
    return swirlLayer(layer, angle, [](const CImageTile8& s, int64_t x, int64_t y) {
        uint8_t out = 0;
        (void)sampleBilinearTile8(s, x, y, out);
        return out;
    });
}

} // namespace vemo
