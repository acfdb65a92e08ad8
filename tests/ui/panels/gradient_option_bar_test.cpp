// The gradient bar: its lists store the gradation's fill, shape and spread,
// and the custom gradient leaves shape and spread to its editor.
#include "ui/panels/tool_options/gradient_option_bar.h"

#include "brush/paint_state.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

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
        connectGradientBar(bar, paint, [this](bool custom) { customChoices.push_back(custom); });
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

} // namespace
