// The colour picker logic behind the background colour dialog's picker: a
// saturation/value square for one hue, with the hue picked on a strip to its
// right (mode 0) or on a ring around it (mode 1). It draws into an image of
// its own; the widget forwards the mouse and paints the image.
#pragma once

#include <QtGui/QImage>

namespace vemo {

class CBackgroundColorPicker {
public:
    int mode() const { return m_mode; }
    void setMode(int mode) { m_mode = mode < 0 ? 0 : (mode > 1 ? 1 : mode); }
    bool hasColor() const { return m_hasColor; }
    // The picked colour, 0xAARRGGBB.
    quint32 color() const { return m_color; }
    // Places the markers on the nearest colour of the square and strip or
    // ring, and takes the colour.
    void setColor(quint32 color);
    // Sizes the picker to width by height; the markers keep the colour when
    // one was given, else they go back to their start.
    void layout(int width, int height, double scale);
    // A press on the square or on the hue starts a drag there.
    void press(int x, int y, int button);
    // While a drag runs, the marker or the hue follows the point and the
    // colour under the marker becomes the picked colour. A move without a
    // drag changes nothing, so hovering picks no colour.
    quint32 drag(int x, int y, int button);
    void endDrag(int x, int y, int button);
    bool isDragging() const { return m_dragSquare || m_dragHue; }
    void reset();
    // Draws the picker over the background colour.
    void render(quint32 background);
    const QImage& image() const { return m_image; }
    // The square's marker in picker pixels.
    int markerX() const { return m_squareX + m_markerX; }
    int markerY() const { return m_squareY + m_markerY; }

private:
    double hue() const;
    quint32 squareColor(int x, int y) const;
    bool inSquare(int x, int y) const;
    void takeMarkerColor();

    int m_mode = 0;
    double m_scale = 1.0;
    bool m_hasColor = false;
    quint32 m_color = 0xFF000000u;
    int m_markerX = 0, m_markerY = 0; // in the square
    int m_huePos = 0;                 // row of the strip
    double m_hueAngle = 0.0;          // degrees on the ring
    bool m_dragSquare = false, m_dragHue = false;
    int m_width = 0, m_height = 0;
    int m_squareX = 0, m_squareY = 0, m_squareW = 0, m_squareH = 0;
    int m_stripX = 0, m_stripW = 0;
    int m_ringOuter = 0, m_ringWidth = 0;
    QImage m_image;
};

} // namespace vemo
