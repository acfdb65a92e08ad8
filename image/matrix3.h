// A 3 by 3 matrix of doubles, row major, for the plane transforms that set
// up per-pixel parameters in fixed point (the gradient's first row).
#pragma once

#include <cmath>

namespace vemo {

struct TMatrix3 {
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    // This matrix becomes this x other (rows of this by columns of other).
    void multiply(const TMatrix3& other)
    {
        TMatrix3 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i][j] = m[i][0] * other.m[0][j] + m[i][1] * other.m[1][j]
                            + m[i][2] * other.m[2][j];
        *this = r;
    }
    // [cos a, -sin a, 0; sin a, cos a, 0; 0, 0, 1].
    void setRotation(double angle)
    {
        const double c = std::cos(angle), s = std::sin(angle);
        *this = TMatrix3();
        m[0][0] = c;
        m[0][1] = -s;
        m[1][0] = s;
        m[1][1] = c;
    }
    void setTranslation(double dx, double dy)
    {
        *this = TMatrix3();
        m[0][2] = dx;
        m[1][2] = dy;
    }
    void setScale(double sx, double sy)
    {
        *this = TMatrix3();
        m[0][0] = sx;
        m[1][1] = sy;
    }
};

} // namespace vemo
