/*
 * Draws a gradient's swatch into an image and keeps such images in a fixed set of slots keyed by
 * row number. find and store share one clock that stamps each use, and store takes over the slot
 * with the lowest stamp once none is empty. What they return points into the slots, so it can be
 * relied on only until the next store, invalidate or resize.
 */
#include "ui/panels/gradients/grad_list_rows.h"

#include "commands/gradient_swatch.h"
#include "core/ui_utils.h"

#include <algorithm>

namespace vemo {

int gradientRowHeight() { return scaleUi(30); }

QImage gradientRowSwatch(const CGradient& g, int width, int height, uint32_t fore, uint32_t back)
{
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    const std::vector<uint32_t> pixels =
        // Squares of half the checker's period, as the stop bar and the
        // gradient button draw theirs.
        gradientSwatch(g, image.width(), image.height(), std::max(1, scaleUiStep(8) / 2), fore, back);
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(pixels.data() + std::size_t(y) * std::size_t(image.width()), image.width(),
                    reinterpret_cast<uint32_t*>(image.scanLine(y)));
    return image;
}

void CGradRowCache::resize(int viewHeight, int rowHeight)
{
    // Doubled before the division, so a view of 110 with rows of 30 gives 220 / 30 = 7 slots, not
    // 6.
    const int slots = rowHeight > 0 ? 2 * viewHeight / rowHeight : 1;
    m_slots.assign(std::size_t(std::max(1, slots)), TSlot());
    m_clock = 0;
}

void CGradRowCache::invalidate()
{
    for (TSlot& s : m_slots) {
        s.valid = false;
        s.image = QImage();
    }
}

const QImage* CGradRowCache::find(int row)
{
    for (TSlot& s : m_slots)
        if (s.valid && s.row == row) {
            s.stamp = m_clock++;
            return &s.image;
        }
    return nullptr;
}

const QImage& CGradRowCache::store(int row, const QImage& image)
{
    // The row is not looked up here, so store belongs after a find that gave null; otherwise two
    // slots could hold one row.
    auto slot = std::find_if(m_slots.begin(), m_slots.end(), [](const TSlot& s) { return !s.valid; });
    if (slot == m_slots.end())
        slot = std::min_element(m_slots.begin(), m_slots.end(),
                                [](const TSlot& a, const TSlot& b) { return a.stamp < b.stamp; });
    slot->valid = true;
    slot->row = row;
    slot->image = image;
    slot->stamp = m_clock++;
    return slot->image;
}

int CGradRowCache::filledCount() const
{
    return int(std::count_if(m_slots.begin(), m_slots.end(), [](const TSlot& s) { return s.valid; }));
}

} // namespace vemo
