// The main window's layout between runs: each dock's and the status bar's
// visibility under its own key, and a frame from a larger screen brought
// back inside the current one.
#include "ui/mainwindow/window_layout.h"

#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QStatusBar>

#include <memory>

using namespace vemo;

namespace {

// Size is settled before position. A frame that fits keeps its size and is moved only as far as
// needed: 800 wide on a 1280 screen can start at 480 at most (1280 - 800), and 600 high on 800 at
// 200. One that is too large is cut to the area and starts at its corner. The area's own origin
// counts, so a frame at 0,0 moves to 1280,100 on the second screen, and a null area leaves the
// frame untouched.
TEST(WindowLayout, AFrameIsBroughtInsideTheAvailableArea)
{
    const QRect screen(0, 0, 1280, 800);
    const struct {
        const char* what;
        QRect frame, area, expected;
    } cases[] = {
        {"inside already", {100, 100, 800, 600}, screen, {100, 100, 800, 600}},
        {"off to the right and below", {2000, 1200, 800, 600}, screen, {480, 200, 800, 600}},
        {"above and left of the screen", {-300, -50, 800, 600}, screen, {0, 0, 800, 600}},
        {"larger than the screen", {50, 50, 2560, 1440}, screen, {0, 0, 1280, 800}},
        {"a screen that does not start at 0", {0, 0, 800, 600}, {1280, 100, 1024, 768},
         {1280, 100, 800, 600}},
        {"no area known", {5000, 5000, 800, 600}, QRect(), {5000, 5000, 800, 600}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keepInside(c.frame, c.area), c.expected) << c.what;
}

class DockVisibility : public ::testing::Test {
protected:
    // The application has to exist before makeWindow() creates a widget. A fatal failure here
    // keeps the test body from running.
    void SetUp() override
    {
        uitest::application();
        ASSERT_TRUE(dir.isValid());
    }
    // Every dock and the status bar start out shown, so a hidden one in a test was hidden by that
    // test or by the layout code. The window owns them all.
    std::unique_ptr<QMainWindow> makeWindow()
    {
        auto window = std::make_unique<QMainWindow>();
        for (const char* name : {"DockNavi", "DockLayer", "DockColor"}) {
            auto* dock = new QDockWidget(window.get());
            dock->setObjectName(QLatin1String(name));
            window->addDockWidget(Qt::RightDockWidgetArea, dock);
        }
        window->setStatusBar(new QStatusBar);
        window->show();
        return window;
    }
    // Null for a name makeWindow() did not give; the tests dereference the result unchecked.
    QDockWidget* dock(QMainWindow& w, const char* name)
    {
        return w.findChild<QDockWidget*>(QLatin1String(name));
    }
    QString path() const { return dir.filePath(QStringLiteral("Config.ini")); }

    // A new fixture is made for each test, so no key carries over from one test to another.
    QTemporaryDir dir;
};

TEST_F(DockVisibility, DocksHiddenAtCloseAreHiddenAtTheNextStart)
{
    {
        auto window = makeWindow();
        dock(*window, "DockNavi")->hide();
        window->statusBar()->hide();
        QSettings config(path(), QSettings::IniFormat);
        saveDockVisibility(config, *window);
    }
    // The block above has ended, so the first settings object has written its values out and its
    // window is gone. Only the file links the two windows.
    QSettings config(path(), QSettings::IniFormat);
    EXPECT_FALSE(config.value(QStringLiteral("navi/visible")).toBool());
    EXPECT_TRUE(config.value(QStringLiteral("layer/visible")).toBool());
    EXPECT_FALSE(config.contains(QStringLiteral("brush/visible"))) << "a dock the window lacks";

    auto next = makeWindow();
    restoreWindowLayout(config, *next);
    EXPECT_TRUE(dock(*next, "DockNavi")->isHidden());
    EXPECT_FALSE(dock(*next, "DockLayer")->isHidden());
    EXPECT_TRUE(next->statusBar()->isHidden());
}

TEST_F(DockVisibility, AMissingKeyLeavesTheDockAsRestored)
{
    QSettings config(path(), QSettings::IniFormat);
    config.setValue(QStringLiteral("layer/visible"), false);
    auto window = makeWindow();
    // Hidden with no key of its own, while DockNavi is shown with none: a missing key must count
    // neither as visible nor as hidden.
    dock(*window, "DockColor")->hide();
    loadDockVisibility(config, *window);
    EXPECT_TRUE(dock(*window, "DockLayer")->isHidden());
    EXPECT_FALSE(dock(*window, "DockNavi")->isHidden());
    EXPECT_TRUE(dock(*window, "DockColor")->isHidden());
    EXPECT_FALSE(window->statusBar()->isHidden());
}

TEST_F(DockVisibility, AMinimisedWindowKeepsTheLastLayout)
{
    QSettings config(path(), QSettings::IniFormat);
    // DockNavi is shown in the window, so a save that went ahead would turn this false into true
    // and add the layer key.
    config.setValue(QStringLiteral("navi/visible"), false);
    auto window = makeWindow();
    window->setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(window->isMinimized());
    saveDockVisibility(config, *window);
    EXPECT_FALSE(config.value(QStringLiteral("navi/visible")).toBool());
    EXPECT_FALSE(config.contains(QStringLiteral("layer/visible")));
}

TEST_F(DockVisibility, ALayoutChangeIsSavedAMomentLater)
{
    auto window = makeWindow();
    int saves = 0;
    auto* watch = new LayoutSaveWatch(*window, [&saves] { ++saves; }, 20);
    EXPECT_FALSE(watch->pending());
    // Hiding and showing a dock, several changes close together: one save.
    dock(*window, "DockNavi")->hide();
    dock(*window, "DockLayer")->hide();
    EXPECT_TRUE(watch->pending());
    // No events have run since the two hides, so the callback is not called from within the change
    // itself.
    EXPECT_EQ(saves, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!watch->pending(), 10000);
    EXPECT_EQ(saves, 1);
    window->resize(window->width() + 30, window->height());
    // Waits for the count rather than pending(), which could still be false if the resize had not
    // yet been noticed.
    QTRY_VERIFY_WITH_TIMEOUT(saves == 2, 10000);
    // Minimised, the change is not saved; stopped, nothing is watched.
    window->setWindowState(Qt::WindowMinimized);
    dock(*window, "DockLayer")->show();
    // The wait has to end even though no save follows, so the count stays at 2.
    QTRY_VERIFY_WITH_TIMEOUT(!watch->pending(), 10000);
    EXPECT_EQ(saves, 2);
    // Back to normal first, so that only stop() can be the reason the last change is ignored.
    window->setWindowState(Qt::WindowNoState);
    watch->stop();
    dock(*window, "DockNavi")->show();
    EXPECT_FALSE(watch->pending());
    EXPECT_EQ(saves, 2);
}

} // namespace
