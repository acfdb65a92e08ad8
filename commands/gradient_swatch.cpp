/*
 * Renders a gradient into a plain pixel vector. The colour table is built once, a line and its
 * geometry are set from the gradient's type and the swatch size, then each pixel is sampled and
 * laid over a checkerboard. If the geometry or the table cannot be used, the checkerboard alone is
 * returned, so the result has width times height opaque pixels either way.
 */
#include "commands/gradient_swatch.h"

#include "brush/gradient.h"
#include "draw/gradient_table.h"

#include <algorithm>

namespace vemo {

namespace {

constexpr uint32_t kCheckerLight = 0xFFFFFFFFu;
constexpr uint32_t kCheckerDark = 0xFFD0D0D0u;

// Source-over onto an opaque pixel; the + 127 rounds to nearest. Black at alpha 128 over white
// gives (0 + 255 * 127 + 127) / 255 = 127 in each channel.
uint32_t over(uint32_t top, uint32_t below)
{
    const uint32_t a = top >> 24;
    const auto mix = [a](uint32_t t, uint32_t b) { return (t * a + b * (255u - a) + 127u) / 255u; };
    return 0xFF000000u | mix((top >> 16) & 0xFFu, (below >> 16) & 0xFFu) << 16
           | mix((top >> 8) & 0xFFu, (below >> 8) & 0xFFu) << 8 | mix(top & 0xFFu, below & 0xFFu);
}

} // namespace

std::vector<uint32_t> gradientSwatch(const CGradient& g, int width, int height, int cell, uint32_t fore,
                                     uint32_t back)
{
    width = std::max(1, width);
    height = std::max(1, height);
    cell = std::max(1, cell);
    TGradientTable table;
    g.buildTable(table, fore | 0xFF000000u, back | 0xFF000000u);
    TGradientLine line;
    line.shape = g.type();
    line.spread = g.spread();
    if (g.type() == 0) {
        line.start = TPointD(0.0, height / 2);
        line.end = TPointD(width, height / 2);
    } else {
        line.start = TPointD(0.0, 0.0);
        line.end = TPointD(width, height);
    }
    TGradientGeometry geometry;
    // The sampler gets a bare pointer without a length, so a short table must be caught here.
    const bool drawn = geometry.set(line) && table.entries.size() >= std::size_t(kGradientTableEntries);
    std::vector<uint32_t> pixels(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t checker = ((x / cell + y / cell) % 2 == 0) ? kCheckerLight : kCheckerDark;
            pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
                drawn ? over(sampleGradient32(line, geometry, table.entries.data(), x, y), checker) : checker;
        }
    return pixels;
}

} // namespace vemo
