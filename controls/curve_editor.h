// The logic of the curve boxes: mouse editing of one control-point curve in
// a box of pixels, and the tone-curve editor's four curves (the master and
// one per colour channel) with their drawing. Curve x runs from 0 at the
// left column to 1 at the right, y from 0 at the bottom to 1 at the top.
#pragma once

#include "core/curve.h"

#include <array>
#include <cstdint>

namespace vemo {

class CImage32;

class CCurveEditor {
public:
    void setSize(int w, int h);
    int width() const { return m_width; }
    int height() const { return m_height; }

    // A press near the curve picks the nearest control point, or inserts
    // one there, and moves it to the pointer; elsewhere nothing happens.
    void press(CCurve& curve, int px, int py);
    // Moves the picked point, kept between its neighbours; an inner point
    // dragged out of the box is removed and the drag ends, an end point is
    // clamped into the box.
    void drag(CCurve& curve, int px, int py);
    void release() { m_dragging = false; }
    bool isDragging() const { return m_dragging; }

    // The hover tests of the cursor: within 7 box pixels of a control point,
    // of the curve.
    bool hitPoint(const CCurve& curve, int px, int py) const;
    bool hitCurve(const CCurve& curve, int px, int py) const;

private:
    int m_width = 256;
    int m_height = 256;
    bool m_dragging = false;
    int m_dragged = -1;
};

class CToneCurveEditor {
public:
    static constexpr int kChannels = 4; // 0 the master RGB, 1 red, 2 green, 3 blue

    void setSize(int w, int h) { m_editor.setSize(w, h); }
    // Channel 0 and four identity curves.
    void reset();
    void press(int px, int py);
    // On the master channel the colour channels first take the master.
    void drag(int px, int py);
    void release() { m_editor.release(); }
    void copyMasterToChannels();
    // Grid, the four curves (the current one opaque) and the current curve's
    // points, into an image of the box's size.
    void render(CImage32& image) const;

    int channel() const { return m_channel; }
    void setChannel(int channel);
    CCurve& curve(int i) { return m_curves[i]; }
    const CCurve& curve(int i) const { return m_curves[i]; }
    const CCurveEditor& editor() const { return m_editor; }

private:
    std::array<CCurve, kChannels> m_curves;
    int m_channel = 0;
    CCurveEditor m_editor;
};

// The row of column x of the image for a 256-entry curve table; a value of
// 0 lands one row below the image.
int curveHeightAt(const std::vector<double>& table, int x, int width, int height);
void drawCurve(CImage32& image, const CCurve& curve, uint32_t colour, int opacity);
void drawCurvePoints(CImage32& image, const CCurve& curve);
void drawCurveGrid(CImage32& image);

} // namespace vemo
