// Clipping: cuts a fill, blit, scaled blit or line down to the part inside its
// images before any pixel is touched. The integer clips work in 64 bits, so
// coordinates near the int range cannot wrap into the image.
#pragma once

#include "core/rect.h"

namespace vemo {

// A blit between two images: source position, size, destination position.
struct TBlitRect {
    int sx = 0;
    int sy = 0;
    int width = 0;
    int height = 0;
    int dx = 0;
    int dy = 0;

    constexpr TBlitRect() = default;
    constexpr TBlitRect(int sx_, int sy_, int w, int h, int dx_, int dy_)
        : sx(sx_), sy(sy_), width(w), height(h), dx(dx_), dy(dy_)
    {
    }
};

// A scaled blit: source rectangle, destination rectangle, and the steps in
// source pixels per destination pixel that the clip writes.
struct TScaledBlitRect {
    double sx = 0.0;
    double sy = 0.0;
    double sw = 0.0;
    double sh = 0.0;
    double dx = 0.0;
    double dy = 0.0;
    double dw = 0.0;
    double dh = 0.0;
    double stepX = 0.0;
    double stepY = 0.0;

    constexpr TScaledBlitRect() = default;
    constexpr TScaledBlitRect(double sx_, double sy_, double sw_, double sh_, double dx_,
                              double dy_, double dw_, double dh_)
        : sx(sx_), sy(sy_), sw(sw_), sh(sh_), dx(dx_), dy(dy_), dw(dw_), dh(dh_)
    {
    }
};

// Clips (x, y, w, h) to [0, width) x [0, height) in place; false when nothing
// remains (the rectangle is then unchanged).
[[nodiscard]] bool clipRectToSize(int width, int height, int& x, int& y, int& w, int& h);
[[nodiscard]] bool clipRectToSize(int width, int height, TRect& r);

// Makes a negative w or h positive by moving x or y by it (written back), then
// clips to the image size. True with the clipped rectangle written back when
// something remains; false leaves the normalised values.
[[nodiscard]] bool clipRectToImage(int width, int height, int& x, int& y, int& w, int& h);

// Clips a blit against the source size and the destination size in place:
// parts outside the source move the destination along with them. False when
// nothing remains (the blit is then unchanged).
[[nodiscard]] bool clipBlit(int sourceWidth, int sourceHeight, int destWidth, int destHeight,
                            TBlitRect& blit);

// Clips a scaled blit in floating point and writes its steps; the caller
// truncates the destination position and size. False when nothing remains,
// when a size of either rectangle is not positive or a value is not finite.
[[nodiscard]] bool clipScaledBlit(int sourceWidth, int sourceHeight, int destWidth,
                                  int destHeight, TScaledBlitRect& r);

// Clips a segment along its major axis to rect (right and bottom edges
// exclusive, so a clipped end may lie one past the last pixel), orders the
// end points along that axis and reports whether they were swapped and
// whether x is the major axis (ties are y-major). The minor coordinate is not
// clipped. False when the segment lies wholly on one outer side.
[[nodiscard]] bool clipLineToRect(double& x0, double& y0, double& x1, double& y1,
                                  const TRect& rect, bool& swapped, bool& xMajor);
[[nodiscard]] bool clipLineToRect(double& x0, double& y0, double& x1, double& y1,
                                  const TRect& rect);

// Clips a segment to rect on both axes by moving end points that lie beyond
// an edge onto the intersection with that edge's line. False when the segment
// lies wholly on one outer side or shrank onto one edge line.
[[nodiscard]] bool clipSegmentToRect(double& x0, double& y0, double& x1, double& y1,
                                     const TRect& rect);

} // namespace vemo
