// The colour picker without its widget: a saturation/value square beside a
// hue strip (mode 0) or inside a hue ring (mode 1), rendered into its own
// screen image. The host forwards pointer positions, paints the view and
// decides where the colour goes. A picked colour is always a pixel of the
// rendered square, so the colour under the marker is the one delivered.
#pragma once

#include "canvas/image_view.h"
#include "core/rect.h"
#include "image/image32.h"
#include "image/image8.h"

#include <cstdint>

namespace vemo {

// The square for a fully saturated hue colour: saturation grows to the
// right, value falls downwards, the bottom row is black.
void fillSvSquare(uint32_t hue, CImage32& image);
// Grey rim, white ring and a centre showing the colour that was under it.
void drawPickerMarker(CImage32& image, int x, int y, double scale);
// The opaque full-saturation colour at screen angle atan2(dy, dx).
uint32_t hueColorAt(int dx, int dy);

class CColorPicker {
public:
    CColorPicker();

    void layout(int width, int height, double scale);
    void render(uint32_t background);
    uint32_t press(int x, int y);
    uint32_t drag(int x, int y);
    void endDrag();
    uint32_t color() const { return m_colors[m_slot]; }
    void setColor(uint32_t colour);
    void setMode(int m);
    int mode() const { return m_mode; }
    void reset();
    void toggleSlot();

    uint32_t hueColorAtAngle(double angle) const;
    double angleAt(int x, int y) const;
    int ringWidth() const;

    const CImageView& view() const { return m_view; }
    // The rendered image for its host to convert for the display in place;
    // the next render draws it anew.
    CImageView& view() { return m_view; }
    const TRect& svRect() const { return m_svRect; }
    const TRect& hueRect() const { return m_hueRect; }
    int slot() const { return m_slot; }
    int hueRow() const { return m_hueRow[m_slot]; }
    int svX() const { return m_svX[m_slot]; }
    int svY() const { return m_svY[m_slot]; }
    double hueAngle() const { return m_hueAngle[m_slot]; }
    bool draggingSv() const { return m_draggingSv; }
    bool draggingHue() const { return m_draggingHue; }
    const CImage32& svImage() const { return m_svImage; }

private:
    void resetMarkers();
    void redraw(bool force);
    void findMarkers();
    // The best pixel of `square` for `colour` when strictly nearer than `best`.
    bool searchSquare(const CImage32& square, uint32_t colour, int& best, int& bx, int& by) const;

    int m_slot = 0;
    int m_mode = 0;
    uint32_t m_colors[2] = {0, 0};
    CImageView m_view;
    double m_uiScale = 1.0;
    CImage32 m_hueStrip;
    CImage32 m_svImage;
    CImage32 m_hueStripMarked;
    CImage32 m_svImageMarked;
    CImage8 m_ringMask;
    CImage32 m_ringImage;
    bool m_hasColor = false;
    // Set by a layout that placed the square for the current mode; until
    // then a colour set from outside waits for that layout to be searched,
    // since the square and the strip have no size yet.
    bool m_laidOut = false;
    TRect m_hueRect{0, 0, 0, 0};
    TRect m_svRect{0, 0, 0, 0};
    int m_hueRow[2] = {0, 0};
    int m_svX[2] = {0, 0};
    int m_svY[2] = {0, 0};
    double m_hueAngle[2] = {0.0, 0.0};
    bool m_draggingSv = false;
    bool m_draggingHue = false;
};

} // namespace vemo
