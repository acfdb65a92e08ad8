// The window style: the Style submenu's rows, the dark theme a name turns
// on with the canvas surround that follows it, and "main/style" read and
// written through the ticked row.
#include "ui/mainwindow/window_style.h"

#include "_manga/canvas_settings.h"
#include "core/ui_utils.h"
#include "ui/app/app_state.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleFactory>

#include <memory>

using namespace vemo;

namespace {

struct WindowStyle : ::testing::Test, uitest::WithApplication {
    WindowStyle()
    {
        window.menuBar()->addMenu(QStringLiteral("Window"))->setObjectName(QStringLiteral("menu_Window"));
        menu = buildStyleMenu(window, [this](QAction* row) { picked = row; });
    }
    ~WindowStyle() override { applyWindowStyle(QStringLiteral("Default")); }
    QAction* row(const QString& name) const
    {
        for (QAction* a : menu->actions())
            if (a->data().toString() == name)
                return a;
        return nullptr;
    }

    QMainWindow window;
    QMenu* menu = nullptr;
    QAction* picked = nullptr;
    QTemporaryDir dir;
};

TEST_F(WindowStyle, TheMenuOffersDefaultQtsStylesAndADarkOne)
{
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(buildStyleMenu(window, {}), menu) << "built once";
    QStringList names;
    for (const QAction* a : menu->actions())
        names << a->data().toString();
    QStringList expected{QStringLiteral("Default")};
    expected << QStyleFactory::keys() << QStringLiteral("Fusion Dark");
    EXPECT_EQ(names, expected);
    EXPECT_EQ(row(QStringLiteral("Fusion Dark"))->text(), QStringLiteral("Fusion (Dark)"));
    row(QStringLiteral("Fusion"))->trigger();
    EXPECT_EQ(picked, row(QStringLiteral("Fusion")));
    EXPECT_TRUE(picked->isChecked());
}

TEST_F(WindowStyle, ADarkNameTurnsOnTheDarkThemeAndItsCanvasSurround)
{
    const struct {
        const char* name;
        bool dark;
        const char* qtStyle; // the application style's name, or null for the platform's
    } cases[] = {
        {"Fusion Dark", true, "fusion"}, {"fusion DARK", true, "fusion"}, {"Windows", false, "windows"},
        {"Default", false, nullptr},    {"NoSuchStyle", false, nullptr},
    };
    for (const auto& c : cases) {
        applyWindowStyle(QLatin1String(c.name));
        EXPECT_EQ(isDarkStyle(), c.dark) << c.name;
        EXPECT_EQ(AppState::instance()->canvasSettings()->viewBackground, c.dark ? 0xFF4A4747u : 0xFF707070u)
            << c.name;
        if (c.qtStyle) {
            EXPECT_EQ(QApplication::style()->objectName(), QLatin1String(c.qtStyle)) << c.name;
        }
        EXPECT_EQ(QApplication::palette().color(QPalette::Window).lightness() < 128, c.dark) << c.name;
    }
}

TEST_F(WindowStyle, TheTickedRowIsKeptAndTickedAgainAtTheNextStart)
{
    QSettings config(dir.filePath(QStringLiteral("Config.ini")), QSettings::IniFormat);
    saveWindowStyle(config, window);
    EXPECT_FALSE(config.contains(QStringLiteral("main/style"))) << "nothing ticked, nothing written";
    loadWindowStyle(config, window, [this](QAction* r) { picked = r; });
    EXPECT_EQ(picked, row(QStringLiteral("Default"))) << "an absent key reads as Default";
    row(QStringLiteral("Fusion Dark"))->setChecked(true);
    saveWindowStyle(config, window);
    EXPECT_EQ(config.value(QStringLiteral("main/style")).toString(), QStringLiteral("Fusion Dark"));

    QMainWindow next;
    next.menuBar()->addMenu(QStringLiteral("Window"))->setObjectName(QStringLiteral("menu_Window"));
    QMenu* again = buildStyleMenu(next, {});
    QAction* ticked = nullptr;
    loadWindowStyle(config, next, [&ticked](QAction* r) { ticked = r; });
    ASSERT_NE(ticked, nullptr);
    EXPECT_EQ(ticked->data().toString(), QStringLiteral("Fusion Dark"));
    EXPECT_TRUE(ticked->isChecked());
    EXPECT_EQ(ticked->parent(), again);
    config.setValue(QStringLiteral("main/style"), QStringLiteral("Motif"));
    ticked = nullptr;
    loadWindowStyle(config, next, [&ticked](QAction* r) { ticked = r; });
    EXPECT_EQ(ticked, nullptr) << "a style this desktop lacks picks nothing";
}

} // namespace
