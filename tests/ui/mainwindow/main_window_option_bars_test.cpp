// The main window's brush and dot bars: a first start shows the paint
// state's values, and what one run's bars held at close the next run shows.
#include "main_window_fixture.h"

#include "brush/paint_state.h"
#include "support/unity_id.h"
#include "ui/app/app_state.h"

#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QToolBar>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

namespace {

class MainWindowOptionBars : public mwtest::PrivateFolders {
protected:
    template <typename T>
    static T* control(MainWindow& window, const char* bar, const char* name)
    {
        QToolBar* b = window.findChild<QToolBar*>(QLatin1String(bar));
        return b ? b->findChild<T*>(QLatin1String(name)) : nullptr;
    }
};

} // namespace

TEST_F(MainWindowOptionBars, BarsHeldAtCloseAreShownAtTheNextStart)
{
    vemo::CPaintState& paint = *AppState::instance()->paintState();
    {
        MainWindow window;
        auto* level = control<QComboBox>(window, "BrushBar", "brushCorrectionCombo");
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->currentIndex(), 2); // no stored level yet
        EXPECT_EQ(paint.brushCorrection, 2);
        level->setCurrentIndex(41);
        control<QCheckBox>(window, "BrushBar", "brushBothZeroCheck")->click();
        control<QComboBox>(window, "DotBar", "dotPxCombo")->setCurrentIndex(2);
        control<QCheckBox>(window, "BrushBar", "brushAACheck")->click();
        window.close();
    }
    // The paint state outlives the window; forget its values so the next
    // window can only have them from the file.
    paint.brushCorrection = 0;
    paint.brushBothZero = false;
    paint.dotBrush.options.dotSize = 1;

    MainWindow next;
    EXPECT_EQ(control<QComboBox>(next, "BrushBar", "brushCorrectionCombo")->currentIndex(), 41);
    EXPECT_EQ(paint.brushCorrection, 50);
    EXPECT_TRUE(control<QCheckBox>(next, "BrushBar", "brushBothZeroCheck")->isChecked());
    EXPECT_TRUE(paint.brushBothZero);
    EXPECT_EQ(control<QComboBox>(next, "DotBar", "dotPxCombo")->currentIndex(), 2);
    EXPECT_EQ(paint.dotBrush.options.dotSize, 3);
    // Anti-aliasing is switched on at every start unless the option says no.
    EXPECT_TRUE(control<QCheckBox>(next, "BrushBar", "brushAACheck")->isChecked());
    EXPECT_TRUE(paint.brushAA);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
