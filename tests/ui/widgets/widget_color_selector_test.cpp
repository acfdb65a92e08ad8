// The colour swatch: a press of an enabled swatch asks for a colour and
// always tells its owner, Cancel included; a disabled one ignores presses
// and shows grey.
#include "support/offscreen_application.h"
#include "ui/widgets/widget_color_selector.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>

namespace {

struct Report {
    int calls = 0;
    int color = 0;
    int tag = 0;
};
Report g_report;

void record(int color, int tag)
{
    ++g_report.calls;
    g_report.color = color;
    g_report.tag = tag;
}

TEST(WidgetColorSelector, PressesReachTheOwnerWithTheTag)
{
    ASSERT_TRUE(vemo::test::offscreenApplication());
    struct Case {
        bool enabled;
        bool accept;
        int calls;
        quint32 color;
    };
    const Case cases[] = {
        {true, true, 1, 0xFF3366CCu},
        {true, false, 1, 0xFF000000u}, // Cancel: the old colour, still reported
        {false, true, 0, 0xFF000000u},
    };
    for (const Case& c : cases) {
        g_report = Report();
        WidgetColorSelector swatch;
        swatch.resize(20, 10);
        swatch.enabled = c.enabled;
        swatch.tag = 7;
        swatch.changeCallback = record;
        swatch.setColorChooser([&c](quint32& color) {
            color = 0xFF3366CCu;
            return c.accept;
        });
        QTest::mouseClick(&swatch, Qt::LeftButton);
        EXPECT_EQ(g_report.calls, c.calls);
        EXPECT_EQ(swatch.color, c.color);
        if (c.calls) {
            EXPECT_EQ(quint32(g_report.color), c.color);
            EXPECT_EQ(g_report.tag, 7);
        }
        const QImage image = swatch.render();
        EXPECT_EQ(image.pixel(0, 0), 0xFF808080u);
        EXPECT_EQ(image.pixel(10, 5), c.enabled ? c.color : 0xFF808080u);
    }
}

} // namespace
