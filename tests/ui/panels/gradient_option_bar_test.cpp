// The gradient bar: its lists store the gradation's fill, shape and spread,
// the custom gradient leaves shape and spread to its editor, and the button
// shows the gradient they give and opens the editor.
#include "ui/panels/tool_options/gradient_option_bar.h"

#include "brush/gradient.h"
#include "brush/paint_state.h"
#include "ui/widgets/widget_grad.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QToolBar>

#include <vector>

using namespace vemo;

namespace {

class GradientBar : public ::testing::Test, uitest::WithApplication {
public:
    void SetUp() override
    {
        fillGradientBar(bar);
        TGradientBarHooks hooks;
        hooks.customChosen = [this](bool custom) { customChoices.push_back(custom); };
        hooks.customGradient = [this] { return &custom; };
        hooks.openEditor = [this] { ++editorOpened; };
        paint.foreColorValue = 0xFFFF0000u;
        paint.backColorValue = 0xFF0000FFu;
        custom.setName(L"custom");
        custom.addStop(0xFF00FF00u, 1.0, kGradientLinear, 0.0);
        custom.addStop(0xFF00FF00u, 1.0, kGradientLinear, 1.0);
        connectGradientBar(bar, paint, std::move(hooks));
        button = gradientButton(bar);
        ASSERT_TRUE(button);
        button->resize(120, 24);
    }
    QComboBox* list(const char* name) { return bar.findChild<QComboBox*>(QLatin1String(name)); }
    // The user's choice: the item made current, then activated.
    void choose(const char* name, int index)
    {
        QComboBox* box = list(name);
        box->setCurrentIndex(index);
        box->activated(index);
    }

    QToolBar bar;
    CPaintState paint;
    CGradient custom;
    WidgetGrad* button = nullptr;
    int editorOpened = 0;
    std::vector<bool> customChoices;
};

TEST_F(GradientBar, TheBarsStartWritesItsItemsAndChoicesReachTheGradation)
{
    EXPECT_EQ(paint.gradientFillIndex, 0) << "the bar starts as built, whatever the state held";
    const struct {
        const char* list;
        int index;
        int fill, shape, spread;
    } steps[] = {
        {"gradShapeCombo", 1, 0, 1, 0},
        {"gradSpreadCombo", 2, 0, 1, 2},
        {"gradFillCombo", 2, 2, 1, 2},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.list);
        choose(s.list, s.index);
        EXPECT_EQ(paint.gradientFillIndex, s.fill);
        EXPECT_EQ(paint.gradientShapeIndex, s.shape);
        EXPECT_EQ(paint.gradientRepeatIndex, s.spread);
    }
    EXPECT_FALSE(bar.findChild<QCheckBox*>(QStringLiteral("gradGridSnapCheck"))->isEnabled());
}

TEST_F(GradientBar, TheCustomGradientDisablesShapeAndSpread)
{
    choose("gradFillCombo", kGradientCustomFill);
    EXPECT_EQ(paint.gradientFillIndex, kGradientCustomFill);
    EXPECT_FALSE(list("gradShapeCombo")->isEnabled());
    EXPECT_FALSE(list("gradSpreadCombo")->isEnabled());
    choose("gradFillCombo", 1);
    EXPECT_TRUE(list("gradShapeCombo")->isEnabled());
    EXPECT_TRUE(list("gradSpreadCombo")->isEnabled());
    EXPECT_EQ(customChoices, (std::vector<bool>{true, false}));
}

// The button draws what the lists say (here red foreground, blue
// background, a custom gradient all green) and its press opens the editor.
TEST_F(GradientBar, TheButtonFollowsTheListsAndOpensTheEditor)
{
    const auto at = [this](int x, int y) { return button->picture().pixel(x, y) & 0xFFFFFFu; };
    const auto red = [&](int x, int y) { return at(x, y) >> 16; };
    const auto blue = [&](int x, int y) { return at(x, y) & 0xFF; };
    // The gear sits at the right edge, centred: its ring left of its hole.
    EXPECT_EQ(at(111, 12), 0x808080u);
    // Linear without spread: the whole width, red at the left towards blue
    // at the right (x 107 is 107/120 of the way).
    EXPECT_EQ(at(0, 12), 0xFF0000u);
    EXPECT_LT(red(107, 12), 0x30u);
    EXPECT_GT(blue(107, 12), 0xD0u);
    const QImage plain = button->picture();
    // With a spread the line runs from 20 % to 80 % (24 to 96) and repeats:
    // just past each start nearly red again.
    choose("gradSpreadCombo", 1);
    EXPECT_GT(red(28, 12), 0xE0u);
    EXPECT_GT(red(100, 12), 0xE0u);
    EXPECT_LT(red(20, 12), 0x30u) << "the end of the period before";
    choose("gradSpreadCombo", 0);
    EXPECT_EQ(button->picture(), plain);
    // Radial about (24, 4): red at its centre, blue past its end.
    choose("gradShapeCombo", 1);
    EXPECT_EQ(at(24, 4), 0xFF0000u);
    EXPECT_EQ(at(100, 23), 0x0000FFu);
    // Foreground fading out over the checkerboard: red at the start, the
    // checkerboard all but showing near the end.
    choose("gradShapeCombo", 0);
    choose("gradFillCombo", 1);
    EXPECT_EQ(at(0, 12), 0xFF0000u);
    EXPECT_GT((at(107, 1) >> 8) & 0xFF, 0xB0u);
    // The custom gradient with its own colours, all green.
    choose("gradFillCombo", kGradientCustomFill);
    EXPECT_EQ(at(0, 12), 0x00FF00u);
    EXPECT_EQ(at(80, 12), 0x00FF00u);
    EXPECT_EQ(editorOpened, 0);
    QTest::mousePress(button, Qt::RightButton);
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(editorOpened, 2) << "any button opens it";
}

TEST_F(GradientBar, TheCustomFillCanBeSetWithoutAChoice)
{
    selectCustomGradientFill(bar);
    EXPECT_EQ(list("gradFillCombo")->currentIndex(), kGradientCustomFill);
    EXPECT_TRUE(customChoices.empty()) << "no choice was made";
    updateGradPreview(bar, paint);
    EXPECT_EQ(paint.gradientFillIndex, kGradientCustomFill);
    EXPECT_FALSE(list("gradShapeCombo")->isEnabled());
}

} // namespace
