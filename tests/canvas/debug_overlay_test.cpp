// The debug overlay: the adders' pairs of marks as worked out by hand, and
// one repaint that draws them opaque, keeps them as the saved copy and
// empties the list.
#include "canvas/debug_overlay.h"

#include "support/unity_id.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace vemo {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

class DebugOverlayTest : public ::testing::Test {
protected:
    void SetUp() override { clearDebugOverlay(); }
    void TearDown() override { clearDebugOverlay(); }
};

using TLines = std::vector<TDebugLine>;
constexpr uint32_t B = kDebugBlack, W = kDebugWhite;

TEST_F(DebugOverlayTest, LinesComeInBlackAndWhitePairs)
{
    const struct {
        int x1, y1, x2, y2;
        TLines want;
    } cases[] = {
        {0, 0, 10, 3, {{0, 0, 10, 3, B}, {0, 1, 10, 4, W}}},  // wide: white below
        {0, 0, 3, 3, {{0, 0, 3, 3, B}, {1, 0, 4, 3, W}}},     // square: white to the right
        {5, 9, 4, -20, {{5, 9, 4, -20, B}, {6, 9, 5, -20, W}}}, // tall
        {2, 2, 2, 2, {{2, 2, 2, 2, B}, {3, 2, 3, 2, W}}},     // a point of a line
    };
    for (const auto& c : cases) {
        clearDebugOverlay();
        debugOverlayAddLine(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(debugOverlay().lines, c.want) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }

    clearDebugOverlay();
    debugOverlayAddPolyline({{0.7, 0.2}, {10.9, 5.5}});
    EXPECT_EQ(debugOverlay().lines, (TLines{{1, 1, 11, 6, B}, {1, 2, 11, 7, W}, {0, 0, 10, 5, B}, {0, 1, 10, 6, W}}));
    clearDebugOverlay();
    debugOverlayAddPolyline({{3.0, 3.0}});
    debugOverlayAddPolyline({});
    EXPECT_EQ(debugOverlay().count(), 0);
    debugOverlayAddPolyline({{0, 0}, {4, 0}, {4, 9}});
    EXPECT_EQ(debugOverlay().lines.size(), 8u) << "two segments, four lines each";
}

TEST_F(DebugOverlayTest, EllipsesAndRectanglePoints)
{
    debugOverlayAddEllipse(10, 10, 4, 20);
    debugOverlayAddEllipse(5, 5, 5, 9); // flat: nothing
    EXPECT_EQ(debugOverlay().ellipses,
              (std::vector<TDebugEllipse>{{4, 10, 10, 20, W}, {5, 11, 11, 21, B}}));

    clearDebugOverlay();
    debugOverlayAddRectPoints(TRect(12, 7, -2, 1)); // normalised to (10, 7, 2, 1)
    const std::vector<TDebugPoint> points = debugOverlay().points;
    // Each pass: 3 on the top edge, 3 on the bottom, 2 on each side.
    ASSERT_EQ(points.size(), 20u);
    EXPECT_EQ(points.front(), (TDebugPoint{11, 8, W}));
    EXPECT_EQ(points[9], (TDebugPoint{13, 9, W}));
    EXPECT_EQ(points[10], (TDebugPoint{10, 7, B}));
    EXPECT_EQ(points.back(), (TDebugPoint{12, 8, B}));
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(points[i].colour, i < 10 ? W : B) << i;

    clearDebugOverlayPoints();
    debugOverlayAddEllipse(0, 0, 3, 3);
    EXPECT_EQ(debugOverlay().points.size(), 0u);
    EXPECT_EQ(debugOverlay().count(), 2);
}

TEST_F(DebugOverlayTest, ARepaintDrawsTheMarksOpaqueAndEmptiesTheList)
{
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(0xFF808080u);
    {
        QPainter painter(&image);
        EXPECT_EQ(paintDebugOverlay(painter), 0) << "an empty overlay draws nothing";
    }
    EXPECT_EQ(image.pixel(0, 0), 0xFF808080u);

    debugOverlayAddLine(2, 2, 20, 2);
    debugOverlayAddPoint(30, 20, 0x10FF0000u); // drawn opaque
    debugOverlayAddEllipse(5, 10, 15, 20);
    const TDebugOverlay before = debugOverlay();
    int drawn = 0;
    {
        QPainter painter(&image);
        drawn = paintDebugOverlay(painter);
    }
    EXPECT_EQ(drawn, 5);
    EXPECT_EQ(debugOverlay().count(), 0);
    EXPECT_EQ(image.pixel(10, 2), 0xFF000000u);
    EXPECT_EQ(image.pixel(10, 3), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(30, 20), 0xFFFF0000u);
    // The ellipses' outlines end at right - 1 and bottom - 1: the white one
    // spans columns 5..14 and rows 10..19, the black one 6..15 and 11..20.
    auto bounds = [&](QRgb colour) {
        QRect r;
        for (int y = 5; y < 30; ++y)
            for (int x = 0; x < 25; ++x)
                if (image.pixel(x, y) == colour)
                    r |= QRect(x, y, 1, 1);
        return r;
    };
    EXPECT_EQ(bounds(0xFFFFFFFFu), QRect(5, 10, 10, 10));
    EXPECT_EQ(bounds(0xFF000000u), QRect(6, 11, 10, 10));

    restoreDebugOverlay();
    const TDebugOverlay after = debugOverlay();
    EXPECT_EQ(after.lines, before.lines);
    EXPECT_EQ(after.points, before.points);
    EXPECT_EQ(after.ellipses, before.ellipses);
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
} // namespace vemo
