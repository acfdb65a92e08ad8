#include "brush/paint_state.h"

#include <utility>

namespace vemo {

void TColorProfileSettings::clear()
{
    rgbPaths.clear();
    rgbDescriptions.clear();
    cmykPaths.clear();
    cmykDescriptions.clear();
}

void TColorProfileSettings::truncateDescriptions(size_t n)
{
    for (std::vector<std::string>* list : {&rgbDescriptions, &cmykDescriptions})
        for (std::string& d : *list)
            if (d.size() > n)
                d = d.substr(0, n) + "...";
}

void CPaintState::setForeColor(uint32_t colour)
{
    if (colour < 0x1000000u) {
        foreTransparent = true;
        return;
    }
    foreColorValue = colour | 0xFF000000u;
    foreTransparent = false;
}

void CPaintState::swapColors() { std::swap(foreColorValue, backColorValue); }

void CPaintState::resetColors()
{
    foreColorValue = 0xFF000000u;
    backColorValue = 0xFFFFFFFFu;
    foreTransparent = false;
}

namespace {

uint32_t inverted(uint32_t c)
{
    const uint32_t mean = (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3;
    return ~mean;
}

uint32_t contrast(uint32_t c)
{
    const uint32_t inv = inverted(c);
    return (inv & ~0xFFu) | ((inv >> 7) & 1u);
}

} // namespace

uint32_t CPaintState::foreColorInverted() const { return inverted(foreColor()); }
uint32_t CPaintState::backColorInverted() const { return inverted(backColor()); }
uint32_t CPaintState::foreColorContrast() const { return contrast(foreColor()); }
uint32_t CPaintState::backColorContrast() const { return contrast(backColor()); }

int countForIndex(int index)
{
    switch (index) {
    case 1:
        return 4;
    case 2:
        return 8;
    case 3:
        return 12;
    case 4:
        return 15;
    default:
        return 2;
    }
}

} // namespace vemo
