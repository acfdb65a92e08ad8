/*
 * Limits each grid size and count to its range before storing it, and tells when a 1 cm grid is
 * magnified enough for finer lines. The paired setters choose the unit and then go through the
 * single-value setters, so the limits for both ways of setting a value stand in one place.
 */
#include "_manga/grid_settings.h"

#include "core/numeric.h"

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

int clampInt(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

// A NaN from a damaged settings file becomes the lower bound.
double clampSize(double v, double lo, double hi)
{
    // The NaN test has to come first: std::clamp compares with < alone, which is false for NaN,
    // and would return it unchanged.
    return std::isnan(v) ? lo : std::clamp(v, lo, hi);
}

} // namespace

void TGridSettings::setPixelSize(int w, int h)
{
    m_unit = kPixels;
    setPixelWidth(w);
    setPixelHeight(h);
}

void TGridSettings::setCmSize(double w, double h)
{
    m_unit = kCentimetres;
    setCmWidth(w);
    setCmHeight(h);
}

void TGridSettings::setMmSize(double w, double h)
{
    m_unit = kMillimetres;
    setMmWidth(w);
    setMmHeight(h);
}

void TGridSettings::setDivisions(int x, int y)
{
    m_unit = kDivisions;
    setDivisionsX(x);
    setDivisionsY(y);
}

void TGridSettings::setPixelWidth(int w) { m_pixelWidth = clampInt(w, 5, 1000); }
void TGridSettings::setPixelHeight(int h) { m_pixelHeight = clampInt(h, 5, 1000); }
void TGridSettings::setCmWidth(double w) { m_cmWidth = clampSize(w, 0.1, 100.0); }
void TGridSettings::setCmHeight(double h) { m_cmHeight = clampSize(h, 0.1, 100.0); }
void TGridSettings::setMmWidth(double w) { m_mmWidth = clampSize(w, 1.0, 1000.0); }
void TGridSettings::setMmHeight(double h) { m_mmHeight = clampSize(h, 1.0, 1000.0); }
void TGridSettings::setDivisionsX(int x) { m_divisionsX = clampInt(x, 1, kMaxDivisions); }
void TGridSettings::setDivisionsY(int y) { m_divisionsY = clampInt(y, 1, kMaxDivisions); }
void TGridSettings::setSubdivisions(int n) { m_subdivisions = clampInt(n, 1, kMaxSubdivisions); }

bool TGridSettings::isTooDense(double scale, int dpi) const
{
    // Exact comparison works here because 1.0 has an exact double representation; a cell of 1.01
    // cm already fails.
    if (m_cmWidth != 1.0 || m_cmHeight != 1.0)
        return false;
    return scale * cmToPixelF(std::min(m_cmWidth, m_cmHeight), dpi) >= 100.0;
}

} // namespace vemo
