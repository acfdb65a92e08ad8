/*
 * Places a scaled, rotated and optionally mirrored rectangle as a textured quad, draws an 8-bit
 * layer through it, and recognises point lists that are axis-aligned rectangles. The preview feeds
 * the quad built by setQuadFromRect straight to the texture mapping.
 */
#include "transform/quad.h"

#include "transform/texture_map.h"

#include <cmath>

namespace vemo {

void setQuadFromRect(const TQuadTransform& t, double left, double top, double width,
                     double height, TTexQuad& quad)
{
    const double hw = width * 0.5, hh = height * 0.5;
    const double corners[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    const double c = std::cos(t.angle), s = std::sin(t.angle);
    double uL = left, uR = left + width;
    if (t.flipped) {
        const double k = uL;
        uL = uR;
        uR = k;
    }
    const double vT = top, vB = top + height;
    const double u[4] = {uL, uR, uR, uL};
    const double v[4] = {vT, vT, vB, vB};
    // Scale comes first, then rotation, then the move to the centre. A 4 x 2 rectangle centred on
    // (10, 10) and turned by a quarter puts its top-left corner (-2, -1) at (11, 8).
    for (int i = 0; i < 4; ++i) {
        const double X = t.scaleX * corners[i][0], Y = t.scaleY * corners[i][1];
        const double x = t.centerX + X * c - Y * s;
        const double y = t.centerY + X * s + Y * c;
        (void)quad.addVertex(x, y, u[i], v[i]);
    }
}

void plainPreviewTile8ToTile32(const TQuadTransform& transform, const TTexMapParam& params,
                               CImageTile32& destination, const CImageTile8& source)
{
    TTexQuad quad;
    // setQuadFromRect only appends, so the quad has to be empty to receive all four corners.
    quad.clear();
    setQuadFromRect(transform, 0.0, 0.0, double(source.width), double(source.height), quad);
    (void)mapTextureTile8ToTile32(&params, destination, source, nullptr, &quad);
}

bool quadToRect(const std::vector<TPointD>& p, double& x, double& y, double& width,
                double& height)
{
    if (p.size() != 4)
        return false;
    double rx = 0.0, ry = 0.0, rw = 0.0, rh = 0.0;
    if (p[0].y == p[1].y && p[2].y == p[3].y && p[1].x == p[2].x && p[0].x == p[3].x) {
        rx = p[0].x;
        ry = p[0].y;
        rw = p[1].x - p[0].x;
        rh = p[3].y - p[0].y;
    } else if (p[0].x == p[1].x && p[2].x == p[3].x && p[1].y == p[2].y && p[0].y == p[3].y) {
        rx = p[0].x;
        ry = p[0].y;
        rw = p[3].x - p[0].x;
        rh = p[1].y - p[0].y;
    } else {
        return false;
    }
    // Points listed from right to left give a negative width: (5, 1), (1, 1), (1, 4), (5, 4)
    // yields rx 5 and rw -4, turned into rx 1 and rw 4.
    if (rw < 0.0) {
        rx += rw;
        rw = -rw;
    }
    if (rh < 0.0) {
        ry += rh;
        rh = -rh;
    }
    x = rx;
    y = ry;
    width = rw;
    height = rh;
    return true;
}

} // namespace vemo
