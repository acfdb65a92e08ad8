// The saved geometry and dock state put back at start: a window whose size
// changes after it is shown (a window manager's frame, a maximised state
// arriving late) still has its docks as they were saved once it settles,
// and the dock visibility follows only then.
#include "ui/mainwindow/window_state_manager.h"

#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>

#include <memory>

using namespace vemo;

namespace {

const char* const kDocks[] = {"DockA", "DockB", "DockC"};

std::unique_ptr<QMainWindow> makeWindow()
{
    uitest::application();
    auto window = std::make_unique<QMainWindow>();
    window->setCentralWidget(new QLabel);
    for (const char* name : kDocks) {
        auto* dock = new QDockWidget(window.get());
        dock->setObjectName(QLatin1String(name));
        dock->setWidget(new QLabel(QLatin1String(name)));
        window->addDockWidget(Qt::RightDockWidgetArea, dock);
    }
    return window;
}

QList<int> dockHeights(const QMainWindow& window)
{
    QList<int> heights;
    for (const char* name : kDocks)
        heights << window.findChild<QDockWidget*>(QLatin1String(name))->height();
    return heights;
}

TEST(WindowStateManager, DocksComeBackAsSavedAfterTheWindowSettles)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("Config.ini")), QSettings::IniFormat);
    QList<int> saved;
    {
        auto window = makeWindow();
        window->resize(900, 700);
        window->show();
        QCoreApplication::processEvents();
        const QList<QDockWidget*> docks = window->findChildren<QDockWidget*>();
        window->resizeDocks({docks[0], docks[1]}, {90, 380}, Qt::Vertical);
        QCoreApplication::processEvents();
        saved = dockHeights(*window);
        WindowStateManager(*window).save(settings);
    }
    auto window = makeWindow();
    WindowStateManager* manager = new WindowStateManager(*window);
    QSignalSpy finished(manager, &WindowStateManager::restoreFinished);
    EXPECT_TRUE(manager->restore(settings));
    window->show();
    // The frame arrives in steps after the show, as from a window manager.
    window->resize(700, 450);
    QCoreApplication::processEvents();
    window->resize(900, 700);
    EXPECT_TRUE(manager->settling());
    ASSERT_TRUE(finished.wait(5000) || finished.count() == 1);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(manager->settling());
    EXPECT_EQ(window->size(), QSize(900, 700));
    EXPECT_EQ(dockHeights(*window), saved);
}

TEST(WindowStateManager, NothingSavedStillFinishesOnce)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("Config.ini")), QSettings::IniFormat);
    auto window = makeWindow();
    auto* manager = new WindowStateManager(*window);
    QSignalSpy finished(manager, &WindowStateManager::restoreFinished);
    EXPECT_FALSE(manager->restore(settings));
    QTest::qWait(200);
    EXPECT_EQ(finished.count(), 0) << "not before the window shows";
    window->show();
    ASSERT_TRUE(finished.wait(5000) || finished.count() == 1);
    QTest::qWait(200);
    EXPECT_EQ(finished.count(), 1);
}

} // namespace
