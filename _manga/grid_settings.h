// The grid of the canvas settings, shared by every document: whether the
// grid and the pixel grid show, the unit and the cell size in each unit, the
// division counts and the subdivisions grid snapping uses. The overlay
// painter draws it and grid snapping reads it; the setters keep every size
// in its range, so values loaded from the settings file are brought into it.
#pragma once

#include <cstdint>

namespace vemo {

class TGridSettings {
public:
    enum TUnit : int32_t { kPixels = 0, kCentimetres = 1, kMillimetres = 2, kDivisions = 3, kFourth = 4 };
    // The largest division count a side and the most subdivisions a cell.
    static constexpr int32_t kMaxDivisions = 100;
    static constexpr int32_t kMaxSubdivisions = 10;

    int32_t unit() const { return m_unit; }
    bool isVisible() const { return m_visible; }
    int32_t pixelWidth() const { return m_pixelWidth; }
    int32_t pixelHeight() const { return m_pixelHeight; }
    double cmWidth() const { return m_cmWidth; }
    double cmHeight() const { return m_cmHeight; }
    double mmWidth() const { return m_mmWidth; }
    double mmHeight() const { return m_mmHeight; }
    double fourthWidth() const { return m_fourthWidth; }
    double fourthHeight() const { return m_fourthHeight; }
    int32_t divisionsX() const { return m_divisionsX; }
    int32_t divisionsY() const { return m_divisionsY; }
    int32_t subdivisions() const { return m_subdivisions; }
    bool isPixelGridVisible() const { return m_pixelGridVisible; }
    int32_t pixelGridMajor() const { return m_pixelGridMajor; }
    double pixelGridZoom() const { return m_pixelGridZoom; }

    bool isPixelUnit() const { return m_unit == kPixels; }
    bool isCmUnit() const { return m_unit == kCentimetres; }
    bool isMmUnit() const { return m_unit == kMillimetres; }
    bool isDivisionUnit() const { return m_unit == kDivisions; }

    void setUnit(int unit) { m_unit = unit; }
    void setVisible(bool on) { m_visible = on; }
    void setPixelGridVisible(bool on) { m_pixelGridVisible = on; }

    // Each also chooses its unit (what the grid dialog calls).
    void setPixelSize(int w, int h);
    void setCmSize(double w, double h);
    void setMmSize(double w, double h);
    void setDivisions(int x, int y);
    // One value each, the unit unchanged (what settings loading calls).
    void setPixelWidth(int w);
    void setPixelHeight(int h);
    void setCmWidth(double w);
    void setCmHeight(double h);
    void setMmWidth(double w);
    void setMmHeight(double h);
    void setDivisionsX(int x);
    void setDivisionsY(int y);
    void setSubdivisions(int n);

    // A 1 cm by 1 cm grid whose smaller cell is at least 100 screen pixels
    // at this scale: it then shows and snaps to millimetres.
    bool isTooDense(double scale, int dpi) const;

private:
    int32_t m_unit = kCentimetres;
    bool m_visible = true;
    int32_t m_pixelWidth = 100;
    int32_t m_pixelHeight = 100;
    double m_cmWidth = 1.0;
    double m_cmHeight = 1.0;
    double m_mmWidth = 10.0;
    double m_mmHeight = 10.0;
    double m_fourthWidth = 1.0;
    double m_fourthHeight = 1.0;
    int32_t m_divisionsX = 2;
    int32_t m_divisionsY = 2;
    int32_t m_subdivisions = 1;
    bool m_pixelGridVisible = true;
    int32_t m_pixelGridMajor = 8;
    double m_pixelGridZoom = 6.0;
};

} // namespace vemo
