// The logic of the brush dock's list: the rows it shows (a header per
// group, the brushes of open groups under it, then the brushes of no
// group), which row a pointer position falls on, and what presses, moves
// and releases do (open or close a group, choose a brush, drag a brush to
// another place or into a group). It knows no widgets and owns no brushes:
// it reads and changes them through a CBrushListModel, so the widget and
// the tests each give it their own list.
#pragma once

#include "canvas/image_view.h"
#include "formats/kvp/brush_list_xml.h"
#include "objects/text_painter.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vemo {

// What a brush's row shows of it.
struct TBrushRowLook {
    std::wstring label; // the name, with the blend mode's name in brackets unless normal
    int kind = 0;
    double size = 10;     // the current size
    double baseSize = 10; // the size the brush was made with: a differing size is red
};

// The brushes and groups a list view shows, as the view reads and changes
// them.
class CBrushListModel {
public:
    virtual ~CBrushListModel() = default;
    virtual int brushCount() const = 0;
    // -1 for no group; an index naming no group hides the brush.
    virtual int brushGroup(int brush) const = 0;
    virtual const std::vector<TBrushGroup>& groups() const = 0;
    virtual int currentBrush() const = 0;
    virtual void selectBrush(int brush) = 0;
    virtual void setGroupExpanded(int group, bool expand) = 0;
    virtual void setBrushGroup(int brush, int group) = 0;
    // The brush at `from` goes to `to` (the ones between shift by one toward
    // its old place) and joins `group`: one change of the list.
    virtual void moveBrush(int from, int to, int group) = 0;
    // What the brush's row draws; false draws the row empty.
    virtual bool brushLook(int brush, TBrushRowLook& look) const
    {
        (void)brush;
        (void)look;
        return false;
    }
    // The brush's small stroke (straight alpha), drawn in its row; null
    // for none. Asked only for the rows that show.
    virtual const CImage32* brushStroke(int brush)
    {
        (void)brush;
        return nullptr;
    }
};

// One shown row: a group's header (brush -1) or a brush.
struct TBrushListRow {
    int brush = -1;
    int group = -1; // the header's group, or the brush's (-1 none)
    bool header() const { return brush < 0; }
};

struct TBrushListPress {
    bool selected = false; // another brush became current
    int index = 0;
};

enum TBrushListReleaseCode : int {
    kBrushReleaseNone = 0,
    kBrushReleaseMoved = 1,  // index: the moved brush's new place
    kBrushReleaseOption = 2, // over a row's option icon: index is that brush
};

struct TBrushListRelease {
    int code = kBrushReleaseNone;
    int index = -1;
};

enum TBrushListButton : int { kBrushButtonLeft = 1, kBrushButtonRight = 2 };

// The stroke thumbnails of the large rows: 128 slots kept by brush id,
// the least recently used one given to a brush not held yet, so that
// scrolling and repainting draw no brush twice while a long list holds a
// bounded number of pictures.
class CBrushThumbSlots {
public:
    static constexpr int kSlots = 128;

    CBrushThumbSlots();
    // The picture of brush `id`, drawn into a free or the least recently
    // used slot by `draw` when no slot holds it; `now` (milliseconds) marks
    // the slot used. Null when draw fails (the slot stays free).
    const CImage32* get(int id, uint32_t now, const std::function<bool(CImage32&)>& draw);
    // The slot of `id`, or -1.
    int slotOf(int id) const;
    int count() const;
    void clear();

private:
    CImage32 m_images[kSlots];
    uint32_t m_ticks[kSlots];
    int m_keys[kSlots];
};

class CBrushListView {
public:
    // The option icon's opacity on a hovered row under the pointer, and on
    // the current row while the pointer is elsewhere.
    static constexpr int kOptionHoverOpacity = 96;
    static constexpr int kOptionRestOpacity = 210;

    // Small rows (mode 0) and large rows with a stroke thumbnail (mode 1).
    static int modeRowHeight(int mode);
    // The size as a row shows it: one decimal, or whole from 100 up.
    static std::wstring sizeText(double size);
    // The colour of a brush kind's mark.
    static uint32_t kindColor(int kind);

    void bind(CBrushListModel* model) { m_model = model; }
    CBrushListModel* model() const { return m_model; }
    void setMode(int mode) { m_mode = mode; }
    int mode() const { return m_mode; }
    // A widget whose rows are taller than the mode's tells its own height;
    // 0 goes back to the mode's.
    void setRowHeight(int height) { m_rowHeight = height; }
    int rowHeight() const { return m_rowHeight > 0 ? m_rowHeight : modeRowHeight(m_mode); }
    // The list's width, the y of its first row and the scroll value.
    void setWidth(int width) { m_width = width; }
    void setOrigin(int origin) { m_origin = origin; }
    void setScroll(int value) { m_scroll = value; }
    // The option icon's width at the right of each row; 0 for none.
    void setOptionIconWidth(int width) { m_optionWidth = width; }
    // The option icon, drawn at the right end of the current and the
    // hovered row, 4 pixels from the list's edge; its width becomes the
    // option icon's width.
    void setOptionIcon(const CImage32& icon);
    const CImage32& optionIcon() const { return m_optionIcon; }

    std::vector<TBrushListRow> rows() const;
    int rowCount() const;
    int contentHeight() const { return rowCount() * rowHeight(); }
    // The brushes of group g in list order; -1 gives those of no group.
    std::vector<int> brushesInGroup(int group) const;
    // The brush or group (isGroup set) under (x, y), -1 for none. Headers
    // and grouped rows take any x; rows of no group need x inside the list.
    int hitTest(int x, int y, bool& isGroup) const;
    // The shown row of a group's header or of a brush; -1 when not shown.
    int rowOf(int index, bool isGroup) const;

    void move(int x, int y);
    TBrushListPress press(int x, int y, int button);
    TBrushListRelease release(int x, int y, int button);
    // Drops a held brush without a drop: its release went elsewhere (a
    // menu opened by the press took it).
    void cancel();

    // The pointer's last x lies in the option icon's column: the icon of
    // the hovered and the current row then shows stronger. A pointer that
    // left the list (parked far right) is on no icon.
    bool pointerOnOptionIcon() const
    {
        return m_optionIcon.width > 1 && m_pointerX >= m_width - m_optionIcon.width - 4 && m_pointerX < m_width;
    }
    int hoverRow() const { return m_hoverRow; }
    int hoverHit() const { return m_hoverHit; }
    bool hoverIsGroup() const { return m_hoverIsGroup; }
    bool pressed() const { return m_pressed; }
    int pressedIndex() const { return m_pressedIndex; }
    int travel() const { return m_travel; }
    // Vertical travel beyond this makes a release a drop, not a click.
    int dragThreshold() const { return int(rowHeight() * 0.65); }
    bool dragging() const { return m_pressed && m_travel > dragThreshold(); }
    // While a brush is held: the list washed pale once the pointer left its
    // row, and the row where it would land (-1 none).
    bool washed() const;
    int dropRow() const;

    // The shown rows, as the scroll puts them, into image() of the list's
    // width by height: group headers (expander, name and brush count),
    // brush rows (kind mark, size, label, stroke; the current one boxed,
    // the hovered one tinted) and, while a brush is held, the wash and the
    // held row outlined where it would land. Rows off the image are not
    // drawn.
    void render(int height);
    CImageView& image() { return m_image; }

private:
    void drawHeader(int y, int group);
    void drawBrushRow(int x, int y, int brush, bool selected, bool hover);
    void drawOptionIcon(int y, bool selected, bool hover);
    int indentOf(int brush) const;
    // The brush rows' and headers' text painter, height and colour set per text.
    void drawLabel(const std::wstring& text, int x, int y, int height, uint32_t colour, bool bold);

    void select(int index);
    bool hasGroup(int group) const;

    CBrushListModel* m_model = nullptr;
    int m_mode = 0;
    int m_rowHeight = 0;
    int m_width = 0;
    int m_origin = 0;
    int m_scroll = 0;
    int m_optionWidth = 0;
    CImage32 m_optionIcon;
    int m_pointerX = 0;
    int m_pointerY = 0;
    bool m_pressed = false;
    int m_pressedIndex = -1;
    int m_travel = 0;
    int m_hoverRow = -1;
    int m_hoverHit = -1;
    bool m_hoverIsGroup = false;
    CImageView m_image;
    CTextPainter m_text;
};

// The rows' option icon: a gear of eight teeth around a hole, size by size
// pixels, antialiased, in the colour on transparency.
CImage32 makeGearIcon(int size, uint32_t colour);

} // namespace vemo
