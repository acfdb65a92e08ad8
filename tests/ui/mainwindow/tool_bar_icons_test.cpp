// Small tool-bar icons: three quarters of the first recorded sizes while
// the window is low, the recorded sizes again when it is not, and nothing
// while the option is off.
#include "ui/mainwindow/tool_bar_icons.h"

#include "support/unity_id.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtWidgets/QMainWindow>
#include <QtWidgets/QToolBar>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using vemo::ToolBarIconScaler;

namespace {

class SmallIcons : public ::testing::Test, uitest::WithApplication {
protected:
    void SetUp() override
    {
        large = window.addToolBar(QStringLiteral("large"));
        large->setIconSize(QSize(30, 30));
        small = window.addToolBar(QStringLiteral("small"));
        small->setIconSize(QSize(18, 18));
    }
    QMainWindow window;
    QToolBar* large = nullptr;
    QToolBar* small = nullptr;
};

} // namespace

TEST_F(SmallIcons, LowWindowsScaleTheRecordedSizes)
{
    ToolBarIconScaler scaler(true);
    scaler.setSmallIcon(window, true);
    EXPECT_EQ(large->iconSize(), QSize(23, 23)); // 22.5 rounded
    EXPECT_EQ(small->iconSize(), QSize(18, 18)); // 13.5 is below the floor
    // A bar made after the recording has no size of its own to scale.
    QToolBar* later = window.addToolBar(QStringLiteral("later"));
    later->setIconSize(QSize(40, 40));
    scaler.setSmallIcon(window, false);
    EXPECT_EQ(large->iconSize(), QSize(30, 30));
    EXPECT_EQ(small->iconSize(), QSize(18, 18));
    EXPECT_EQ(later->iconSize(), QSize(18, 18));
}

TEST_F(SmallIcons, NothingWhileOffOrUnchanged)
{
    ToolBarIconScaler off;
    off.setSmallIcon(window, true);
    EXPECT_EQ(large->iconSize(), QSize(30, 30));
    EXPECT_FALSE(off.isSmall());

    ToolBarIconScaler scaler(true);
    scaler.setSmallIcon(window, false); // already full size: not even recorded
    large->setIconSize(QSize(40, 40));
    scaler.setSmallIcon(window, true);
    EXPECT_EQ(large->iconSize(), QSize(30, 30));
    scaler.setSmallIcon(window, true);
    EXPECT_EQ(large->iconSize(), QSize(30, 30));
}

TEST(SmallIconsHeight, BelowEightHundredPixels)
{
    EXPECT_TRUE(ToolBarIconScaler::wantsSmallIcons(799));
    EXPECT_FALSE(ToolBarIconScaler::wantsSmallIcons(800));
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
