// The brush and dot bars as views of the paint state: each control writes
// its field, and applying the paint state shows it back without writing.
#include "ui/panels/tool_options/brush_bar_state.h"
#include "ui/panels/tool_options/brush_option_bars.h"

#include "brush/paint_state.h"
#include "support/unity_id.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>
#include <QtWidgets/QToolBar>

#include <functional>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

// Runs the brush and dot bars against one paint state, in both directions. Setup fills the bars,
// links their shape controls and connects them to the paint state; the tests then click controls
// and read the fields, or set fields, apply them and read the controls. Hooks count symmetry and
// dot changes and tell the bars whether a selection tool is current. Most checks are tables of
// steps run in order on the same bars, so a step starts from what the ones before it left.
class BrushBarState : public ::testing::Test, uitest::WithApplication {
protected:
    void SetUp() override
    {
        // Filling comes first, because linking and connecting work on the controls it creates.
        fillBrushBar(brush);
        fillDotBar(dot);
        linkShapeControls(brush, dot);
        TBrushBarHooks hooks;
        // Reads the member when called, so a test can change selectionTool after setup.
        hooks.selectionToolCurrent = [this] { return selectionTool; };
        hooks.symmetryChanged = [this] { ++symmetryChanges; };
        hooks.dotBrushChanged = [this] { ++dotChanges; };
        // Connecting already writes the controls' values into paint, yet leaves both counters at
        // 0, which the counts expected in the tests rely on.
        connectBrushBarsToPaintState(brush, dot, paint, hooks);
    }
    QCheckBox* check(QToolBar& bar, const char* name)
    {
        // The name has to match the control's object name: findChild returns null otherwise, and
        // the tests use the result unchecked.
        return bar.findChild<QCheckBox*>(QLatin1String(name));
    }
    QComboBox* list(QToolBar& bar, const char* name)
    {
        return bar.findChild<QComboBox*>(QLatin1String(name));
    }
    QSlider* alpha() { return dot.findChild<QSlider*>(QStringLiteral("dotAlphaSlider")); }
    int uAA() const { return paint.dotBrush.unified.stroke[0].uAA; }

    QToolBar brush, dot;
    CPaintState paint;
    bool selectionTool = false;
    int symmetryChanges = 0;
    int dotChanges = 0;
};

// One table row: act makes the change, holds checks the result, and what names the row in a
// failure message.
struct TStep {
    const char* what;
    std::function<void()> act;
    std::function<bool()> holds;
};

} // namespace

TEST_F(BrushBarState, ConnectingWritesTheControlsAsBuilt)
{
    // The test itself touches no control, so these values come from setup alone.
    EXPECT_EQ(paint.brushShapeMode, CPaintState::kFreehand);
    EXPECT_TRUE(paint.brushSymmetry.isOff());
    EXPECT_TRUE(paint.brushAA);
    EXPECT_EQ(paint.brushCorrection, 0);
    EXPECT_FALSE(paint.brushBothZero);
    EXPECT_EQ(paint.dotBrush.options.dotSize, 1);
    EXPECT_DOUBLE_EQ(paint.dotBrush.alpha, 1.0);
    EXPECT_EQ(uAA(), CBrushStroke::kAAOff);
}

TEST_F(BrushBarState, EachControlWritesItsPaintStateField)
{
    // List positions are not always the values: stabilizer item 41 is level 50, and dot size item
    // 2 is size 3. Slider position 51 is stored as 51 / 255, an opacity of 0.2.
    const std::vector<TStep> steps = {
        {"shape box on, circle", [&] { check(brush, "brushShapeCheck")->click();
                                       list(brush, "brushTypeCombo")->setCurrentIndex(6); },
         [&] { return paint.brushShapeMode == CPaintState::kShapeEllipse && paint.brushShapeFlag; }},
        {"dot bar's list, curve", [&] { list(dot, "dotTypeCombo")->setCurrentIndex(7); },
         [&] { return paint.brushShapeMode == CPaintState::kShapeCurve && !paint.brushShapeFlag; }},
        {"dot bar's box off", [&] { check(dot, "dotShapeCheck")->click(); },
         [&] { return paint.brushShapeMode == CPaintState::kFreehand; }},
        {"symmetry on shows the listed preset",
         [&] { list(brush, "brushSymmetryCombo")->setCurrentIndex(5);
               // The list was set while the box was off and still counts as a change. With the box
               // on, the list moved to 12 and the box off again, that makes the 4 symmetry changes
               // expected below.
               check(brush, "brushSymmetryCheck")->click(); },
         [&] { return brushSymmetryPresetIndex(paint.brushSymmetry) == 5; }},
        {"symmetry list, tile 4x4", [&] { list(brush, "brushSymmetryCombo")->setCurrentIndex(12); },
         [&] { return brushSymmetryPresetIndex(paint.brushSymmetry) == 12; }},
        {"symmetry off whatever the list shows", [&] { check(brush, "brushSymmetryCheck")->click(); },
         [&] { return paint.brushSymmetry.isOff() && symmetryChanges == 4; }},
        {"anti-aliasing off", [&] { check(brush, "brushAACheck")->click(); },
         [&] { return !paint.brushAA; }},
        {"stabilizer item 50", [&] { list(brush, "brushCorrectionCombo")->setCurrentIndex(41); },
         [&] { return paint.brushCorrection == 50; }},
        {"zero pressure at both ends", [&] { check(brush, "brushBothZeroCheck")->click(); },
         [&] { return paint.brushBothZero; }},
        {"dot size 3", [&] { list(dot, "dotPxCombo")->setCurrentIndex(2); },
         [&] { return paint.dotBrush.options.dotSize == 3 && dotChanges == 1; }},
        {"dot opacity 51", [&] { alpha()->setValue(51); },
         [&] { return paint.dotBrush.alpha == 51 / 255.0 && dotChanges == 2; }},
        {"dot anti-aliasing on", [&] { check(dot, "dotAACheck")->click(); },
         [&] { return uAA() == CBrushStroke::kAAOn && paint.dotBrush.options.dotSize == 3; }},
    };
    // The order matters: the dot counts 1 and 2, for example, hold only if the steps run as
    // listed.
    for (const TStep& step : steps) {
        step.act();
        EXPECT_TRUE(step.holds()) << step.what;
    }
}

TEST_F(BrushBarState, SelectionToolsDrawFreehandWhateverTheShapeList)
{
    // Set before the controls are touched, since the hook is asked when a shape is written.
    selectionTool = true;
    check(brush, "brushShapeCheck")->click();
    list(brush, "brushTypeCombo")->setCurrentIndex(3);
    EXPECT_EQ(paint.brushShapeMode, CPaintState::kFreehand);
    // Showing the freehand of a selection tool keeps the chosen shape.
    applyBrushOptionBars(brush, dot, paint, true);
    EXPECT_TRUE(check(brush, "brushShapeCheck")->isChecked());
    // Writes the same untouched controls again, now without a selection tool. List item 3 gives
    // the rectangle, so the choice had survived.
    writeBrushShape(brush, paint, false);
    EXPECT_EQ(paint.brushShapeMode, CPaintState::kShapeRect);
}

TEST_F(BrushBarState, ApplyingShowsThePaintStateWithoutWritingIt)
{
    // Declared ahead of the steps because their lambdas capture it by reference. Preset 9 switches
    // the symmetry box on, preset 15 shows it off.
    const auto presets = brushSymmetryPresets();
    // Level 55 has no item of its own and shows as item 41, level 50. Dot opacity 3 of 255 is
    // about 1.2 percent, so the label reads 1 %.
    const std::vector<TStep> steps = {
        {"square", [&] { paint.setBrushShape(true, 4); },
         [&] { return check(brush, "brushShapeCheck")->isChecked() && check(dot, "dotShapeCheck")->isChecked()
                   && list(brush, "brushTypeCombo")->currentIndex() == 4
                   && list(dot, "dotTypeCombo")->currentIndex() == 4
                   && list(dot, "dotTypeCombo")->isEnabled(); }},
        {"freehand", [&] { paint.setBrushShape(false, 0); },
         [&] { return !check(brush, "brushShapeCheck")->isChecked() && !check(dot, "dotShapeCheck")->isChecked()
                   && !list(brush, "brushTypeCombo")->isEnabled(); }},
        {"rotate 5 mirrored", [&] { paint.brushSymmetry = presets[9]; },
         [&] { return check(brush, "brushSymmetryCheck")->isChecked()
                   && list(brush, "brushSymmetryCombo")->currentIndex() == 9
                   && list(brush, "brushSymmetryCombo")->isEnabled(); }},
        {"no symmetry", [&] { paint.brushSymmetry = presets[15]; },
         [&] { return !check(brush, "brushSymmetryCheck")->isChecked()
                   && !list(brush, "brushSymmetryCombo")->isEnabled(); }},
        {"anti-aliasing off", [&] { paint.brushAA = false; },
         [&] { return !check(brush, "brushAACheck")->isChecked(); }},
        {"stabilizer level 55", [&] { paint.brushCorrection = 55; },
         [&] { return list(brush, "brushCorrectionCombo")->currentIndex() == 41; }},
        {"zero pressure at both ends", [&] { paint.brushBothZero = true; },
         [&] { return check(brush, "brushBothZeroCheck")->isChecked(); }},
        {"dot options", [&] { paint.setDotPenOptions(1, 3, true); },
         [&] { return list(dot, "dotPxCombo")->currentIndex() == 1 && alpha()->value() == 3
                   && dot.findChild<QLabel*>(QStringLiteral("dotAlphaLabel"))->text() == "1 %"
                   && check(dot, "dotAACheck")->isChecked(); }},
    };
    for (const TStep& step : steps) {
        step.act();
        // Has to follow each change, as the checks read the controls and not the paint state. The
        // final false means that no selection tool is current.
        applyBrushOptionBars(brush, dot, paint, false);
        EXPECT_TRUE(step.holds()) << step.what;
    }
    // Nothing was written back: the level between two items stays as set.
    EXPECT_EQ(paint.brushCorrection, 55);
    // The controls are still connected while they are being updated, so a change passed on to the
    // paint state would show up in these counts.
    EXPECT_EQ(symmetryChanges, 0);
    EXPECT_EQ(dotChanges, 0);
}

TEST(BrushSymmetryPresetIndex, FindsThePresetOfARuler)
{
    const auto presets = brushSymmetryPresets();
    // Also proves the presets distinct for the lookup: if two matched the same ruler, one of them
    // would come back with the other's index.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(brushSymmetryPresetIndex(presets[std::size_t(i)]), i);
    // Seven rotational sectors match no preset, and the lookup answers -1 rather than the nearest
    // one.
    CSymmetryRuler odd;
    odd.mode = CSymmetryRuler::kRotational;
    odd.sectorCount = 7;
    EXPECT_EQ(brushSymmetryPresetIndex(odd), -1);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
