// The logic of the custom sliders: each kind is a screen image that renders
// its track into itself and takes mouse positions as plain integers in its
// owner widget's coordinates. They know no widgets, format no text and send
// no notifications; the owner forwards its events, repaints and reads the
// values.
#pragma once

#include "canvas/image_view.h"
#include "core/curve.h"
#include "core/rect.h"
#include "image/image32.h"

#include <vector>

class QPainter;

namespace vemo {

// The filled part of a track: for every row, columns 0..n, a ramp from the
// pale highlight to the highlight relative to the whole width, column n in
// the accent colour. Columns outside the image are skipped.
void fillTrackGradient(CImage32& image, int n);

// A track with knobs holding doubles, kept in left-to-right order with a gap
// of 1 between neighbours. One knob draws as a filled bar, more as markers.
class CTrackbar : public CImageView {
public:
    CTrackbar();

    void setGeometry(int x, int y, int w, int h);
    // Nothing changes when minimum equals maximum; the lower clamp becomes
    // the minimum. Existing knobs are not re-clamped.
    void setRange(double minimum, double maximum, double upperClamp);
    // Appended clamped, without the ordering rule.
    void addKnob(double v);
    double value(int i) const; // 0 outside the knobs
    void setValue(int i, double v);
    // Knob i to the middle of its neighbours when both exist.
    void centerKnob(int i);
    // The knob nearest to track pixel px; the lower index on a tie; -1 without knobs.
    int nearestKnob(int px) const;

    void press(int x, int y);
    void drag(int x, int y);
    void release(int x, int y);

    void render(double scale);
    void paint(QPainter& painter, double scale);

    int knobCount() const { return int(m_knobs.size()); }
    bool isDragging() const { return m_dragging; }
    int draggedKnob() const { return m_draggedKnob; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }
    const TRect& trackRect() const { return m_rect; }
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    double upperClamp() const { return m_upperClamp; }
    double lowerClamp() const { return m_lowerClamp; }

private:
    double valueOfPixel(int px) const;
    double pixelOfValue(double v) const;

    CImage32 m_back;
    bool m_enabled = true;
    TRect m_rect{0, 0, 100, 10};
    double m_minimum = 0.0;
    double m_maximum = 100.0;
    double m_upperClamp = 100.0;
    double m_lowerClamp = 0.0;
    std::vector<double> m_knobs;
    bool m_dragging = false;
    int m_draggedKnob = -1;
    bool m_keepOrder = true;
    double m_gap = 1.0;
};

// One value shown as a filled bar; value and bar length are tied by a
// piecewise-linear map so that the bar can be non-linear.
class CTrackbarFill : public CImageView {
public:
    CTrackbarFill();

    // The owner calls updatePosition right after.
    void setGeometry(int x, int y, int w, int h);
    void clearMap() { m_map.clear(); }
    void addMapPoint(double position, double value) { m_map.addPoint(position, value); }
    void setLowerLimit(double v) { m_lowerLimit = v; }
    // Raised to the lower limit; the bar length follows through the map.
    void setValue(double v);
    double value() const { return m_value; }
    double position() const { return m_position; }
    void updatePosition() { setValue(m_value); }

    void press(int x, int y);
    void drag(int x, int y);
    void release(int x, int y);
    // The value under pixel x; the lower limit is not applied here.
    void setFromPixel(int x);

    void render();
    void paint(QPainter& painter);

    bool isDragging() const { return m_dragging; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }

private:
    CImage32 m_back;
    bool m_enabled = true;
    bool m_dragging = false;
    CPiecewiseMap m_map;
    // Owners set their own limit right after construction; 0 keeps a value
    // set before that as it is.
    double m_lowerLimit = 0.0;
    double m_value = 0.0;
    double m_position = 0.0;
    TRect m_rect{0, 0, 100, 10};
};

// An integer value chosen among equal cells.
class CTrackbarStep : public CImageView {
public:
    CTrackbarStep();

    void setGeometry(int x, int y, int w, int h);
    void setRange(int minimum, int maximum, int value); // the value is not clamped
    void setValue(int v);                               // clamped to the range
    int value() const { return int(m_value); }

    void press(int x, int y);
    void drag(int x, int y);
    void release(int x, int y);
    void setFromPixel(int x);

    // trunc(maximum - minimum) + 1, at least 1.
    int cellCount() const;
    // At least 1 pixel, so a bar narrower than its cells still maps pixels.
    int cellWidth() const;

    void render();
    void paint(QPainter& painter);

    bool isDragging() const { return m_dragging; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }

private:
    TRect m_rect{0, 0, 100, 10};
    bool m_enabled = true;
    bool m_dragging = false;
    double m_value = 0.0;
    double m_minimum = 0.0;
    double m_maximum = 0.0;
};

} // namespace vemo
