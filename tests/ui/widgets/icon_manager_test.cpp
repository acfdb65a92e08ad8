/*
 * Checks how themed icons are registered, redrawn and tinted, and how two small controls behave.
 * The icon manager, the dark theme flag and the UI scale are shared by the whole process, so tests
 * compare with a starting count or put the value back. An action enters the manager through
 * createAction, and a later style update redraws it for the theme set by then.
 */
#include "ui/widgets/icon_manager.h"

#include "core/ui_utils.h"
#include "ui/ui_test_app.h"
#include "ui/widgets/clickable_label.h"
#include "ui/widgets/slider_alpha.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAction>

#include <algorithm>
#include <functional>
#include <memory>

using namespace vemo;

TEST(IconManager, ActionsRememberTheirIconFileUntilTheyGo)
{
    uitest::application();
    UIIconManager& manager = UIIconManager::instance();
    // Other code in the same process may have registered actions already, so the counts are
    // compared with this start and not with fixed numbers.
    const int before = manager.registeredCount();
    // Created without a parent, the action belongs to the unique_ptr alone, and the reset below
    // really deletes it.
    auto action = std::unique_ptr<QAction>(
        manager.createAction(":/images/tool_gradient", "text", nullptr));
    EXPECT_EQ(action->text(), "text");
    EXPECT_EQ(manager.registeredFile(action.get()), ":/images/tool_gradient.svg");
    EXPECT_EQ(manager.registeredCount(), before + 1);

    manager.registerAction(action.get(), ":/images/tool_fill"); // the new path wins
    EXPECT_EQ(manager.registeredFile(action.get()), ":/images/tool_fill.svg");
    EXPECT_EQ(manager.registeredCount(), before + 1);

    // Deleting the action must be enough to drop its entry, as nothing here unregisters it by
    // hand.
    action.reset();
    EXPECT_EQ(manager.registeredCount(), before);
    updateIconsForStyle("fusion"); // touches only living actions
    EXPECT_EQ(manager.styleName(), "fusion");
    updateIconsForStyle(QString());
    EXPECT_EQ(manager.styleName(), "");
}

// The drawn icons' strokes are dark: with the dark theme on, a style
// switch draws them light, and the light theme brings them back; so does
// an icon no manager remembers, made before the switch.
TEST(IconManager, TheDarkThemeDrawsTheIconsLight)
{
    uitest::application();
    auto action = std::unique_ptr<QAction>(
        UIIconManager::instance().createAction(":/images/tool_brush", "text", nullptr));
    const QIcon unregistered = loadThemedIcon(":/images/tool_brush");
    // Finds the darkest grey among nearly opaque pixels; fainter edge pixels are skipped. An icon
    // with no such pixel gives 255, so a blank picture fails the first check below instead of
    // passing as light.
    const auto darkest = [](const QIcon& icon) {
        const QImage image = icon.pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
        int least = 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 200)
                    least = std::min(least, qGray(image.pixel(x, y)));
        return least;
    };
    const struct {
        const char* what;
        std::function<QIcon()> icon;
    } cases[] = {
        {"a manager's action", [&action] { return action->icon(); }},
        {"an icon of loadThemedIcon", [&unregistered] { return unregistered; }},
    };
    for (const auto& c : cases) {
        // The icon is fetched anew for each measurement, as an action may hold a different one
        // after a style switch.
        const int light = darkest(c.icon());
        ASSERT_LT(light, 128) << c.what << ": the icon has dark strokes";
        // The flag comes before the update, because the style switch draws for the theme that is
        // on at that moment.
        setDarkTheme(true);
        updateIconsForStyle("fusion dark");
        EXPECT_GE(darkest(c.icon()), 200) << c.what;
        // Going back to light is checked against the first measurement, and also leaves the next
        // case its dark strokes to start from.
        setDarkTheme(false);
        updateIconsForStyle(QString());
        EXPECT_EQ(darkest(c.icon()), light) << c.what;
    }
}

TEST(IconManager, EveryIconOfTheTableIsInTheBundle)
{
    uitest::application();
    UIIconManager::instance();
    // EXPECT carries on after a failure, so one run names every missing picture.
    for (const char* name : {"tool_brush", "tool_eraser", "tool_dot", "tool_liquify", "tool_move",
             "tool_bucket", "tool_gradient", "tool_fill", "tool_fill_lasso", "tool_select",
             "tool_lasso", "tool_magicwand", "tool_selectpen", "tool_selecteraser", "tool_text",
             "tool_operation", "tool_divide", "tool_eyedropper", "tool_hand", "icon_undo",
             "icon_redo", "snap_off", "snap_para", "snap_xy", "snap_four", "snap_radial",
             "snap_circle", "snap_curve", "snap_3d", "snap_grid", "snap_setting"})
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/images/%1.svg").arg(name))) << name;
}

TEST(TintIconImage, KeepsAlphaAndTakesTheThemeGrey)
{
    const std::vector<std::pair<bool, int>> cases = {{true, 220}, {false, 128}};
    for (const auto& [dark, grey] : cases) {
        setDarkTheme(dark);
        QImage image(2, 1, QImage::Format_ARGB32);
        image.setPixel(0, 0, qRgba(0, 0, 0, 128));
        // For a fully transparent pixel only the alpha is checked; its colour is left open because
        // it cannot be seen.
        image.setPixel(1, 0, qRgba(255, 10, 10, 0));
        tintIconImage(image);
        EXPECT_EQ(image.pixel(0, 0), qRgba(grey, grey, grey, 128));
        EXPECT_EQ(qAlpha(image.pixel(1, 0)), 0);
    }
    setDarkTheme(false);
}

TEST(SmallControls, SliderSizeFollowsTheScaleAndLabelReportsClicks)
{
    uitest::application();
    EXPECT_EQ(QSliderAlpha().sizeHint(), QSize(100, 12));
    setUiScale(2.0);
    EXPECT_EQ(QSliderAlpha().sizeHint(), QSize(200, 24));
    // The scale outlives this test, so it is put back for the ones that follow.
    setUiScale(1.0);

    ClickableLabel label;
    QSignalSpy clicks(&label, &ClickableLabel::clicked);
    // Either button counts as a click, hence two reports below.
    QTest::mouseClick(&label, Qt::RightButton);
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 2);
}
