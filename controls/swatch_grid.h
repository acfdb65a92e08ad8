// The logic of a scrolling grid of colour swatches (the palette and the
// colour history lists): cells laid out from the left in rows, hover and
// selection frames, hit tests, and reordering by drag unless locked. It
// draws into its own screen image and takes widget pixel positions; the
// widget owns the entries and the scroll bar, forwards its events and acts
// on the returned action.
#pragma once

#include "canvas/image_view.h"
#include "color/swatch_entry.h"

#include <utility>
#include <vector>

namespace vemo {

class CColorManager;

// A scroll bar as the grid sets it (the widget's QScrollBar behind it).
class CSwatchScroll {
public:
    virtual ~CSwatchScroll() = default;
    virtual int value() const = 0;
    virtual void setRange(int minimum, int maximum, int pageStep, int singleStep) = 0;
};

struct TSwatchAction {
    enum : int { kNone = 0, kPick = 1, kContext = 2 };
    int kind = kNone;
    int index = 0;  // the entry to pick
    int index2 = 0; // the entry a right click was on
};

class CSwatchGridView {
public:
    static constexpr int kButtonLeft = 1;
    static constexpr int kButtonRight = 2;

    // All three not owned; scroll may be null.
    void bind(CSwatchScroll* scroll, int top, TSwatchList* entries);
    void clearMarks() { m_hoverIndex = m_selectedIndex = -1; }
    void setSelected(int index);
    void setHover(int index);
    // The first entry of that colour becomes selected; none matching: no change.
    void selectColor(uint32_t color);
    void removeSelected();
    bool hasSelection() const;
    int selectedIndex() const { return m_selectedIndex; }
    int hoverIndex() const { return m_hoverIndex; }
    const TSwatchEntry* selectedEntry() const;
    void skipNextPress() { m_skipPress = true; }
    void setLarge(bool on) { m_large = on; }
    bool isLarge() const { return m_large; }
    void setLocked(bool on) { m_locked = on; }
    bool isLocked() const { return m_locked; }
    int cellSize() const;
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }

    int indexAt(int x, int y) const;
    TSwatchAction press(int x, int y, int kind);
    TSwatchAction move(int x, int y);
    TSwatchAction release();
    // The grid into image(); colours converted for the display when cm.
    void render(CColorManager* cm);
    // The image to width by height and the scroll range from the last render.
    TSwatchAction resize(int width, int height);
    CImageView& image() { return m_image; }

private:
    int scrollValue() const { return m_scroll ? m_scroll->value() : 0; }
    int count() const { return m_entries ? int(m_entries->size()) : 0; }
    // Cell positions in content coordinates, columns and rows as laid out.
    void layout(std::vector<std::pair<int, int>>& cells);
    void drawFrame(int x, int y, uint32_t colour, int opacity);

    CSwatchScroll* m_scroll = nullptr;
    int m_top = 0;
    TSwatchList* m_entries = nullptr;
    CImageView m_image;
    bool m_locked = false;
    int m_pressKind = 1;
    bool m_pressed = false;
    int m_pressedIndex = -1;
    bool m_skipPress = false;
    bool m_large = false;
    int m_hoverIndex = -1;
    int m_selectedIndex = -1;
    int m_columns = 0;
    int m_rows = 0; // 0 until the first render lays the grid out
};

} // namespace vemo
