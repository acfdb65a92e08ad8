// The gradient list's rows: each gradient drawn as a swatch across the
// whole row over a checkerboard, and the cache that keeps the swatches of
// the rows about the visible ones, so that scrolling back and forth draws
// no gradient twice.
#pragma once

#include <QtGui/QImage>

#include <cstdint>
#include <vector>

namespace vemo {

class CGradient;

// The height of a row, with the interface scale.
int gradientRowHeight();

// The swatch of g at width by height: white and light grey cells of 8
// pixels (with the scale) under the gradient, linear along the middle line,
// radial and conic from the top left corner to the bottom right; fore and
// back are the colours of the stops that take them, always opaque.
QImage gradientRowSwatch(const CGradient& g, int width, int height, uint32_t fore, uint32_t back);

class CGradRowCache {
public:
    // Twice as many slots as rows of rowHeight fit in viewHeight, at least
    // one; all of them empty.
    void resize(int viewHeight, int rowHeight);
    // Every slot emptied (a gradient, its order or the colours changed).
    void invalidate();
    // The kept swatch of the row, or null; a hit counts as a use.
    const QImage* find(int row);
    // Keeps the swatch of the row in the first empty slot, else in place of
    // the one used longest ago; returns the kept copy.
    const QImage& store(int row, const QImage& image);

    int slotCount() const { return int(m_slots.size()); }
    int filledCount() const;

private:
    struct TSlot {
        bool valid = false;
        int row = -1;
        QImage image;
        unsigned stamp = 0;
    };
    std::vector<TSlot> m_slots = std::vector<TSlot>(1);
    unsigned m_clock = 0;
};

} // namespace vemo
