// The main window's layout across a restart: a dock moved to another side
// and a dock hidden come back so, and a window left larger than the screen
// comes back inside it.
#include "main_window_fixture.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QDockWidget>

#include <algorithm>

namespace {

using Restart = mwtest::PrivateFolders;

QDockWidget* dockOf(MainWindow& window, const char* name)
{
    return window.findChild<QDockWidget*>(QLatin1String(name));
}

TEST_F(Restart, DocksMovedAndHiddenAreSoAtTheNextStart)
{
    Qt::DockWidgetArea away = Qt::NoDockWidgetArea;
    {
        MainWindow window;
        window.show();
        QDockWidget* navi = dockOf(window, "DockNavi");
        QDockWidget* palette = dockOf(window, "DockPalette");
        ASSERT_TRUE(navi && palette);
        away = window.dockWidgetArea(navi) == Qt::LeftDockWidgetArea ? Qt::RightDockWidgetArea
                                                                     : Qt::LeftDockWidgetArea;
        window.addDockWidget(away, navi);
        palette->hide();
        ASSERT_EQ(window.dockWidgetArea(navi), away);
        window.close();
    }
    MainWindow next;
    next.show();
    QDockWidget* navi = dockOf(next, "DockNavi");
    QDockWidget* palette = dockOf(next, "DockPalette");
    ASSERT_TRUE(navi && palette);
    EXPECT_EQ(next.dockWidgetArea(navi), away);
    EXPECT_TRUE(palette->isHidden());
    EXPECT_FALSE(navi->isHidden());
}

TEST_F(Restart, AWindowLargerThanTheScreenComesBackInsideIt)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    {
        MainWindow window;
        window.show();
        window.setGeometry(area.x() + 200, area.y() + 150, area.width() * 2, area.height() * 2);
        window.close();
    }
    MainWindow next;
    next.show();
    // Inside the screen from its corner; no larger than the screen, unless
    // the window cannot be made that small (a small test screen).
    const QRect frame = next.frameGeometry();
    const QSize least = next.minimumSizeHint().expandedTo(next.minimumSize());
    EXPECT_TRUE(area.contains(frame.topLeft())) << frame.x() << "," << frame.y();
    EXPECT_LE(frame.width(), std::max(area.width(), least.width()));
    EXPECT_LE(frame.height(), std::max(area.height(), least.height()));
    EXPECT_LT(frame.width(), area.width() * 2);
}

} // namespace
