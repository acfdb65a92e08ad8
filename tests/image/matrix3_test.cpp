#include "image/matrix3.h"

#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vemo {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

// (x, y, 1) through the matrix.
void apply(const TMatrix3& m, double x, double y, double& outX, double& outY)
{
    outX = m.m[0][0] * x + m.m[0][1] * y + m.m[0][2];
    outY = m.m[1][0] * x + m.m[1][1] * y + m.m[1][2];
}

TEST(Matrix3, ProductsApplyTheRightFactorFirst)
{
    const struct {
        const char* what;
        double x, y, wantX, wantY;
        bool rotateFirst;
    } cases[] = {
        // translation x rotation: turn (1, 0) to (0, 1), then move by (1, 0).
        {"translate after turning", 1, 0, 1, 1, false},
        // rotation x translation: move (1, 0) to (2, 0), then turn to (0, 2).
        {"turn after translating", 1, 0, 0, 2, true},
    };
    for (const auto& c : cases) {
        TMatrix3 t, r;
        t.setTranslation(1, 0);
        r.setRotation(M_PI / 2);
        TMatrix3 m = c.rotateFirst ? r : t;
        m.multiply(c.rotateFirst ? t : r);
        double x = 0, y = 0;
        apply(m, c.x, c.y, x, y);
        EXPECT_NEAR(x, c.wantX, 1e-12) << c.what;
        EXPECT_NEAR(y, c.wantY, 1e-12) << c.what;
    }
    TMatrix3 s;
    s.setScale(0.5, 4);
    double x = 0, y = 0;
    apply(s, 2, 3, x, y);
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(y, 12.0);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
} // namespace vemo
