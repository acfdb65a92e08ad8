// The logic of the 3D dialog's object list: one row per object of the
// scene, the newest at the top, a visibility column on the left, the kind
// and size on the first text line and the name on the second. It draws the
// rows into its own image and turns presses, moves, releases and double
// clicks into visibility toggles, selection, reordering by drag and drop and
// the request to rename an object. It knows no widgets: the widget hands it
// the scroll value and integer positions, draws its image and the row texts
// it lists, and sets its scroll bar from scrollRange.
//
// Threads: the GUI thread.
#pragma once

#include "canvas/image_view.h"

#include <string>
#include <vector>

class QPainter;

namespace vemo {

class C3DObject;
class C3DScene;
class C3DView;

// A text the widget draws over the list image: baseline position, pixel
// size, bold.
struct T3DListLabel {
    int x = 0;
    int y = 0;
    int pixelSize = 12;
    bool bold = false;
    uint32_t color = 0xff000000u;
    std::wstring text;
};

// The scroll bar's settings for the list: maximum (at least 0), page and
// single steps.
struct T3DListScroll {
    int maximum = 0;
    int pageStep = 1;
    int singleStep = 1;
};

// "Box [10.00 x 20.00 x 30.00 cm]" and the like; an active (default) camera
// has "*" before its kind line.
std::wstring objectKindLine(const C3DObject& object);

class C3DPanelListView {
public:
    C3DPanelListView();

    static int rowHeight();
    static int eyeWidth();

    // The scene whose objects are listed and the view a pressed camera is
    // applied to (neither owned); null lists nothing.
    void bindScene(C3DScene* scene, C3DView* cameraTarget);
    C3DScene* scene() const { return m_scene; }

    void setScrollValue(int value) { m_scroll = value; }
    int scrollValue() const { return m_scroll; }
    // The list image takes the size; the scroll bar's settings for it.
    T3DListScroll resize(int width, int height);

    // The object index under the stored pointer, -1 outside the rows.
    int rowAtPointer() const;
    void move(int x, int y);
    // Held Ctrl is passed in (the widget reads it from the window system).
    void press(int x, int y, int button, bool ctrl);
    // The object to rename, or -1; the next press only clears the request.
    int doubleClick(bool ctrl);
    // The index a drag would move the pressed object to, or -1.
    int dropRow() const;
    void release();
    // Draws the rows into the image; labels receives the texts to draw over
    // it. Ctrl held picks the column mode of the visibility cells.
    void render(bool ctrl, std::vector<T3DListLabel>* labels = nullptr);
    void paintTo(QPainter& painter) const;

    const CImageView& image() const { return m_image; }
    int hoverRow() const { return m_hoverRow; }
    int dragRow() const { return m_dragRow; }

private:
    int count() const;
    int rowObject(int r) const { return count() - 1 - r; }

    C3DScene* m_scene = nullptr;
    C3DView* m_cameraTarget = nullptr;
    CImageView m_image;
    CImage32 m_row;
    int m_scroll = 0;
    int m_originX = 0;
    int m_originY = 0;
    bool m_pressed = false;
    int m_pointerX = 0;
    int m_pointerY = 0;
    int m_pressX = 0;
    int m_pressY = 0;
    bool m_dragging = false;
    int m_dragRow = -1;
    bool m_skipNextPress = false;
    int m_hoverRow = -1;
};

} // namespace vemo
