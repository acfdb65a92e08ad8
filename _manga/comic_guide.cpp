#include "_manga/comic_guide.h"

#include "_manga/manga_doc.h"
#include "core/numeric.h"
#include "image/clip.h"

#include <climits>
#include <cmath>

namespace vemo {

std::string unitName(int unit)
{
    switch (unit) {
    case kGuideUnitPixel:
        return "px";
    case kGuideUnitInch:
        return "inch";
    default:
        return "cm";
    }
}

int unitFromName(const std::string& name)
{
    if (name == "inch")
        return kGuideUnitInch;
    if (name == "px")
        return kGuideUnitPixel;
    return kGuideUnitCm;
}

namespace {

double toPixels(double value, int unit, int dpi)
{
    switch (unit) {
    case kGuideUnitCm:
        return cmToPixelF(value, dpi);
    case kGuideUnitInch:
        return inchToPixelF(value, dpi);
    default:
        return value;
    }
}

// A one-pixel line in the stepping of the drawing primitives: clipped along
// its major axis, one pixel per major step, the minor coordinate advanced by
// the slope and rounded half up. The crop marks need only this one instance.
bool drawLine(CImageTile<CImage32, 128>& image, double x0, double y0, double x1, double y1,
              uint32_t colour, int opacity)
{
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return false;
    bool swapped = false, xMajor = false;
    if (!clipLineToRect(x0, y0, x1, y1, TRect(image.width, image.height), swapped, xMajor))
        return false;
    const double a0 = xMajor ? x0 : y0, a1 = xMajor ? x1 : y1;
    const double b0 = xMajor ? y0 : x0, b1 = xMajor ? y1 : x1;
    const double slope = a0 == a1 ? 0.0 : (b1 - b0) / (a1 - a0);
    const int64_t count = int64_t(std::trunc(a1)) - int64_t(std::trunc(a0)) + 1;
    int64_t major = int64_t(std::trunc(a0 + 0.5));
    double minor = b0;
    for (int64_t k = 0; k < count; ++k, ++major, minor += slope) {
        const double m = std::trunc(minor + 0.5);
        if (m < INT_MIN || m > INT_MAX || major > INT_MAX)
            continue;
        const int px = xMajor ? int(major) : int(m);
        const int py = xMajor ? int(m) : int(major);
        if (px >= 0 && px < image.width && py >= 0 && py < image.height)
            image.blendPixel(px, py, colour, opacity);
    }
    return true;
}

void drawLine2px(CImageTile<CImage32, 128>& image, double x0, double y0, double x1, double y1,
                 uint32_t colour, int opacity)
{
    (void)drawLine(image, x0, y0, x1, y1, colour, opacity);
    if (std::fabs(x0 - x1) > std::fabs(y0 - y1))
        (void)drawLine(image, x0, y0 + 1, x1, y1 + 1, colour, opacity);
    else
        (void)drawLine(image, x0 + 1, y0, x1 + 1, y1, colour, opacity);
}

} // namespace

double TComicGuide::outerWidthPx(int dpi) const { return toPixels(outerWidth, outerWidthUnit, dpi); }
double TComicGuide::outerHeightPx(int dpi) const { return toPixels(outerHeight, outerHeightUnit, dpi); }
double TComicGuide::innerWidthPx(int dpi) const { return toPixels(innerWidth, innerWidthUnit, dpi); }
double TComicGuide::innerHeightPx(int dpi) const { return toPixels(innerHeight, innerHeightUnit, dpi); }

void TComicGuide::fitToDocument(const CMangaDoc& doc) { fitToSize(doc.width(), doc.height(), doc.dpi()); }

void TComicGuide::fitToSize(int width, int height, int dpi)
{
    outerWidth = pixelToCm(width, dpi);
    outerHeight = pixelToCm(height, dpi);
    innerWidth = outerWidth - 3.0;
    innerHeight = outerHeight - 3.0;
    if (innerWidth < 0.1)
        innerWidth = 0.1;
    if (innerHeight < 0.1)
        innerHeight = 0.1;
    innerWidthUnit = innerHeightUnit = outerWidthUnit = outerHeightUnit = kGuideUnitCm;
}

std::vector<TCropMark> TComicGuide::cropMarks(int width, int height, int dpi) const
{
    std::vector<TCropMark> marks;
    auto line = [&marks](double x0, double y0, double x1, double y1) {
        marks.push_back({x0, y0, x1, y1});
    };
    const double cx = width * 0.5, cy = height * 0.5;
    const double b = cmToPixelF(nuritashi, dpi);
    const double b2 = cmToPixelF(2.0 * nuritashi, dpi);
    const double m = cmToPixelF(2.0, dpi);
    const double bw = outerWidthPx(dpi) + b2;
    const double hbw = bw * 0.5;
    const double hbh = (outerHeightPx(dpi) + b2) * 0.5;
    const double top = cy - hbh, bottom = cy + hbh;
    const double trimTop = top + b, trimBottom = bottom - b;

    if (!spread) {
        const double l = cx - hbw, r = cx + hbw;
        // Top-left, top-right, bottom-left, bottom-right corners.
        line(l, top, l, top - m);
        line(l + b, top, l + b, top - m);
        line(l, top, l - m, top);
        line(l, trimTop, l - m, trimTop);
        line(r, top, r, top - m);
        line(r - b, top, r - b, top - m);
        line(r, top, r + m, top);
        line(r, trimTop, r + m, trimTop);
        line(l, bottom, l, bottom + m);
        line(l + b, bottom, l + b, bottom + m);
        line(l, bottom, l - m, bottom);
        line(l, trimBottom, l - m, trimBottom);
        line(r, bottom, r, bottom + m);
        line(r - b, bottom, r - b, bottom + m);
        line(r, bottom, r + m, bottom);
        line(r, trimBottom, r + m, trimBottom);
        // Centre marks.
        line(cx, top, cx, top - m);
        line(cx, bottom, cx, bottom + m);
        line(l, cy, l - m, cy);
        line(r, cy, r + m, cy);
        return marks;
    }

    const double hs = cmToPixelF(spineWidth, dpi) * 0.5;
    line(cx, top, cx, top - m);
    line(cx, bottom, cx, bottom + m);
    if (spineWidth > 0) {
        line(cx + hs, top, cx + hs, top - m);
        line(cx + hs, bottom, cx + hs, bottom + m);
        line(cx - hs, top, cx - hs, top - m);
        line(cx - hs, bottom, cx - hs, bottom + m);
    }
    // Left page: outer bleed line j, outer trim line k; the spine side gets
    // no corner marks.
    const double j = cx - bw - hs + b, k = j + b;
    line(j, top, j, top - m);
    line(k, top, k, top - m);
    line(j, top, j - m, top);
    line(j, trimTop, j - m, trimTop);
    line(j, bottom, j, bottom + m);
    line(k, bottom, k, bottom + m);
    line(j, bottom, j - m, bottom);
    line(j, trimBottom, j - m, trimBottom);
    const double o = cx - hbw - hs + b;
    line(o, top, o, top - m);
    line(o, bottom, o, bottom + m);
    line(o - hbw, cy, o - hbw - m, cy);
    // Right page: outer bleed line p2, outer trim line p.
    const double p2 = bw + cx + hs - b, p = p2 - b;
    line(p2, top, p2, top - m);
    line(p, top, p, top - m);
    line(p2, top, p2 + m, top);
    line(p2, trimTop, p2 + m, trimTop);
    line(p2, bottom, p2, bottom + m);
    line(p, bottom, p, bottom + m);
    line(p2, bottom, p2 + m, bottom);
    line(p2, trimBottom, p2 + m, trimBottom);
    const double q = cx + hbw + hs - b;
    line(q, top, q, top - m);
    line(q, bottom, q, bottom + m);
    line(q + hbw, cy, q + hbw + m, cy);
    return marks;
}

void TComicGuide::draw(CImageTile<CImage32, 128>& image, int dpi) const
{
    for (const TCropMark& mark : cropMarks(image.width, image.height, dpi))
        drawLine2px(image, mark.x0, mark.y0, mark.x1, mark.y1, 0xFF000000u, 255);
}

} // namespace vemo
