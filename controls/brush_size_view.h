// The logic of the brush size panel: a grid of cells, one per size of the
// list, each a dot of that size over its number, laid out for the panel's
// width, the cell under the pointer and the grid drawn into its own image.
// The size list belongs to the caller and comes in on each layout and
// draw; the widget keeps the scroll bar and tells its value.
#pragma once

#include "canvas/image_view.h"

#include <string>
#include <vector>

namespace vemo {

class CBrushSizeView {
public:
    static int cellWidth();
    static int cellHeight();
    // A size's number under its dot: whole (truncated), or with one
    // decimal when it has a fraction and is below 100.
    static std::wstring sizeLabel(double size);
    // The radius a size's dot is drawn with: half the size, at most what
    // the cell holds in that theme.
    static double dotRadius(double size, bool dark);

    // The grid's image to width by height; as many columns as cells fit in
    // the width (at least one), as many rows as the sizes need.
    void resize(const std::vector<double>& sizes, int width, int height);
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    int contentHeight() const { return m_rows * cellHeight(); }
    void setScroll(int value) { m_scroll = value; }
    int scroll() const { return m_scroll; }

    // The cell under (x, y) becomes the hovered one: -1 left of the grid,
    // right of its last column or above its top; a cell past the last size
    // still counts (it is drawn plain). True when the hovered cell changed.
    bool hoverAt(int x, int y);
    // No cell hovered (the pointer left); true when one was.
    bool clearHover();
    int hoverCell() const { return m_hoverCell; }
    // The size at the hovered cell, 0 for none or past the list's end.
    double hoverSize(const std::vector<double>& sizes) const;
    // The left button held on the grid: the hovered cell is drawn full.
    void setPressed(bool on) { m_pressed = on; }
    bool pressed() const { return m_pressed; }

    // The cells into image(), in the current theme's colours.
    void render(const std::vector<double>& sizes);
    CImageView& image() { return m_image; }

private:
    CImageView m_image;
    int m_columns = 5;
    int m_rows = 5;
    int m_scroll = 0;
    int m_hoverCell = -1;
    bool m_pressed = false;
};

} // namespace vemo
