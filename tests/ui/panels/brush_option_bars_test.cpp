/*
 * Builds the brush and dot option bars, drives their controls as a user would, and checks the
 * value conversions behind them. The fixture fills both bars and then links their shape controls,
 * so a change made in one bar can be read back from the other. Controls are found by object name,
 * which makes those names part of what is tested. The last two tests need no widgets and call the
 * conversion and preset functions directly.
 */
#include "ui/panels/tool_options/brush_option_bars.h"

#include "support/unity_id.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>
#include <QtWidgets/QToolBar>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

class BrushBars : public ::testing::Test, uitest::WithApplication {
protected:
    void SetUp() override
    {
        fillBrushBar(brush);
        fillDotBar(dot);
        linkShapeControls(brush, dot);
    }
    // Searches the bar's children by type and object name. The check is non-fatal, so a failed
    // lookup is reported with its name and null still goes back to the caller.
    template <typename T>
    T* get(QToolBar& bar, const char* name)
    {
        T* w = bar.findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QToolBar brush, dot;
};

QStringList items(const QComboBox& c)
{
    QStringList out;
    for (int i = 0; i < c.count(); ++i)
        out << c.itemText(i);
    return out;
}

} // namespace

TEST_F(BrushBars, ControlsStartAsBuilt)
{
    EXPECT_EQ(items(*get<QComboBox>(brush, "brushTypeCombo")),
              (QStringList{"Line", "Polyline", "Polygon", "Rectangle", "Square", "Ellipse",
                           "Circle", "Curve"}));
    EXPECT_EQ(items(*get<QComboBox>(dot, "dotTypeCombo")),
              items(*get<QComboBox>(brush, "brushTypeCombo")));
    const QStringList symmetry = items(*get<QComboBox>(brush, "brushSymmetryCombo"));
    // A fatal check, because the indexing below reaches entry 13 and must not run on a shorter
    // list.
    ASSERT_EQ(symmetry.size(), 15);
    EXPECT_EQ(symmetry[0], "Bilateral ");
    EXPECT_EQ(symmetry[3], "Rotate 2 (Mirror)");
    EXPECT_EQ(symmetry[12], "Tile 4x4");
    EXPECT_EQ(symmetry[13], "2x2  (Half Drop)");
    EXPECT_FALSE(get<QComboBox>(brush, "brushTypeCombo")->isEnabled());
    EXPECT_TRUE(get<QCheckBox>(brush, "brushAACheck")->isChecked());
    EXPECT_EQ(get<QCheckBox>(brush, "brushAACheck")->text(), "Anti-aliasing (Global)");
    EXPECT_EQ(get<QCheckBox>(brush, "brushAACheck")->focusPolicy(), Qt::NoFocus);
    const QStringList levels = items(*get<QComboBox>(brush, "brushCorrectionCombo"));
    // Single steps from 0 to 40 give 41 entries, and steps of ten from 50 to 100 give 6 more, 47
    // in all.
    ASSERT_EQ(levels.size(), 47);
    EXPECT_EQ(levels[40], "40");
    EXPECT_EQ(levels[41], "50");
    EXPECT_EQ(levels[46], "100");
    // The text as built has no space before the percent sign; once the slider moves, the label is
    // written with one.
    EXPECT_EQ(get<QLabel>(dot, "dotAlphaLabel")->text(), "100%");
}

TEST_F(BrushBars, ShapeControlsMirrorEachOther)
{
    get<QCheckBox>(dot, "dotShapeCheck")->click();
    EXPECT_TRUE(get<QCheckBox>(brush, "brushShapeCheck")->isChecked());
    EXPECT_TRUE(get<QComboBox>(brush, "brushTypeCombo")->isEnabled());
    EXPECT_TRUE(get<QComboBox>(dot, "dotTypeCombo")->isEnabled());
    get<QComboBox>(brush, "brushTypeCombo")->setCurrentIndex(6);
    EXPECT_EQ(get<QComboBox>(dot, "dotTypeCombo")->currentIndex(), 6);
    get<QCheckBox>(brush, "brushShapeCheck")->click();
    EXPECT_FALSE(get<QCheckBox>(dot, "dotShapeCheck")->isChecked());
    EXPECT_FALSE(get<QComboBox>(dot, "dotTypeCombo")->isEnabled());
}

TEST_F(BrushBars, SymmetryBoxEnablesItsList)
{
    auto* list = get<QComboBox>(brush, "brushSymmetryCombo");
    EXPECT_FALSE(list->isEnabled());
    get<QCheckBox>(brush, "brushSymmetryCheck")->click();
    EXPECT_TRUE(list->isEnabled());
}

TEST_F(BrushBars, DotOpacityLabelFollowsTheSlider)
{
    auto* slider = get<QSlider>(dot, "dotAlphaSlider");
    slider->setValue(0);
    // The slider does not go down to 0 but stops at 3, and 3 of 255 is about 1.2 percent, shown as
    // 1.
    EXPECT_EQ(slider->value(), 3);
    EXPECT_EQ(get<QLabel>(dot, "dotAlphaLabel")->text(), "1 %");
    slider->setValue(255);
    EXPECT_EQ(get<QLabel>(dot, "dotAlphaLabel")->text(), "100 %");
}

TEST(BrushBarValues, StrokeShapesAndStabilizerLevels)
{
    // Shape 0 is expected when the box is unchecked or a selection tool is active, whatever the
    // index.
    const std::vector<std::tuple<bool, int, bool, int, bool>> shapes = {
        // checked, index, selection tool, shape, equal sides
        {true, 0, false, 1, false}, {true, 4, false, 4, true}, {true, 6, false, 5, true},
        {true, 7, false, 6, false}, {false, 6, false, 0, false}, {true, 3, true, 0, false},
    };
    for (const auto& [checked, index, selection, shape, equal] : shapes) {
        // Starts as true so that the rows expecting false prove the function writes the flag, even
        // when it returns shape 0.
        bool eq = true;
        EXPECT_EQ(strokeShapeFor(checked, index, selection, eq), shape) << index;
        EXPECT_EQ(eq, equal) << index;
    }
    // Above 40 a level rounds down to its ten: 55 gives 40 + 15 / 10 = 41, the same as 50. Levels
    // outside 0 to 100 are held to the end positions.
    const std::vector<std::pair<int, int>> levels = {{0, 0}, {40, 40}, {50, 41}, {55, 41},
                                                     {100, 46}, {1000, 46}, {-5, 0}};
    for (const auto& [level, index] : levels)
        EXPECT_EQ(valueToSlider(level), index) << level;
    EXPECT_EQ(sliderToValue(41), 50);
    EXPECT_EQ(sliderToValue(46), 100);
}

TEST(BrushBarValues, SymmetryPresets)
{
    const auto brush = brushSymmetryPresets();
    EXPECT_TRUE(brush[0].isMirror());
    EXPECT_EQ(brush[1].mirrorAxis, 1);
    EXPECT_EQ(brush[5].sectorCount, 3);
    EXPECT_TRUE(brush[5].kaleidoscope);
    EXPECT_FALSE(brush[8].kaleidoscope);
    EXPECT_EQ(brush[8].sectorCount, 5);
    EXPECT_EQ(brush[11].gridColumns, 3);
    EXPECT_TRUE(brush[14].gridStagger);
    EXPECT_EQ(brush[14].gridRows, 4);
    EXPECT_FALSE(brush[12].gridStagger);
    // The symmetry list has entries 0 to 14, so the off preset sits just past the last of them.
    EXPECT_TRUE(brush[15].isOff());
    const auto shape = shapeSymmetryPresets();
    EXPECT_EQ(shape[9].sectorCount, 5);
    EXPECT_TRUE(shape[10].isOff());
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
