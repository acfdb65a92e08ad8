// The grid dialog opens on the tab of the grid's unit with every tab
// filled, and OK stores the current tab only, within the record's limits.
#include "ui/dialogs/grid/dialog_grid.h"

#include "_manga/grid_settings.h"
#include "support/offscreen_application.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

using namespace vemo;

// Fills the grid dialog from a settings record, changes its fields and stores it back, checking
// both directions. fillGridDialog writes the values of all four tabs and picks the tab from the
// record's unit; storeGridDialog reads back the tab that is showing and sets the unit to match.
// Typed sizes are brought into their limits on the way back, not while typing. The boxes for
// subdivisions and divisions list counts from 1, so an index is one less than its count.
TEST(GridDialog, OpensOnTheUnitsTabWithEveryTabFilled)
{
    test::offscreenApplication();
    TGridSettings g;
    g.setPixelSize(40, 60);
    g.setSubdivisions(3);
    g.setCmSize(1.25, 2);
    g.setDivisions(4, 7);
    DialogGrid d;
    fillGridDialog(d, g);
    // The unit stands at divisions after the setters above, which is tab 3.
    EXPECT_EQ(d.tabIndex(), 3);
    EXPECT_EQ(d.pixelWidth->text(), "40");
    // Three subdivisions sit at index 2, and below seven divisions at index 6.
    EXPECT_EQ(d.subdivisions->currentIndex(), 2);
    EXPECT_EQ(d.cmWidth->text(), "1.25");
    // Never set here: the millimetre tab shows the record's own default, untouched by the
    // centimetre size.
    EXPECT_EQ(d.mmHeight->text(), "10");
    EXPECT_EQ(d.divisionsY->currentIndex(), 6);
    g.setUnit(TGridSettings::kFourth);
    fillGridDialog(d, g);
    EXPECT_EQ(d.tabIndex(), 0);
    // An index past the end lands on the last tab, 3.
    d.setTabIndex(9);
    EXPECT_EQ(d.tabIndex(), 3);
}

// Runs a table of typed texts through fill, edit and store with a fresh record and dialog per
// case, then does the same for the divisions tab. In the first row "12.5" is no whole number and
// ends at the lower limit 5, while "2000" is cut to 1000. In the second, "x" gives the lower limit
// 0.1 and "250" gives 100.
TEST(GridDialog, OkStoresTheCurrentTabWithinItsLimits)
{
    test::offscreenApplication();
    const struct {
        int tab;
        const char* width;
        const char* height;
        int unit;
        double wantWidth, wantHeight;
    } cases[] = {
        {0, "12.5", "2000", TGridSettings::kPixels, 5, 1000},
        {1, "x", "250", TGridSettings::kCentimetres, 0.1, 100},
        {2, "", "7", TGridSettings::kMillimetres, 1, 7},
    };
    for (const auto& c : cases) {
        TGridSettings g;
        DialogGrid d;
        fillGridDialog(d, g);
        d.setTabIndex(c.tab);
        QLineEdit* fields[3][2] = {{d.pixelWidth, d.pixelHeight}, {d.cmWidth, d.cmHeight},
                                   {d.mmWidth, d.mmHeight}};
        fields[c.tab][0]->setText(c.width);
        fields[c.tab][1]->setText(c.height);
        // Picks five subdivisions in every case, even where the pixel tab is not showing, so that
        // a store that ignores the tab would be noticed.
        d.subdivisions->setCurrentIndex(4);
        storeGridDialog(d, g);
        EXPECT_EQ(g.unit(), c.unit) << c.tab;
        const double sizes[3][2] = {{double(g.pixelWidth()), double(g.pixelHeight())},
                                    {g.cmWidth(), g.cmHeight()},
                                    {g.mmWidth(), g.mmHeight()}};
        EXPECT_DOUBLE_EQ(sizes[c.tab][0], c.wantWidth) << c.tab;
        EXPECT_DOUBLE_EQ(sizes[c.tab][1], c.wantHeight) << c.tab;
        // The subdivisions go with the pixel tab only.
        EXPECT_EQ(g.subdivisions(), c.tab == 0 ? 5 : 1);
    }
    TGridSettings g;
    DialogGrid d;
    fillGridDialog(d, g);
    d.setTabIndex(3);
    // Index 2 stands for three divisions. The other box is left alone and gives back the 2 it was
    // filled with.
    d.divisionsX->setCurrentIndex(2);
    storeGridDialog(d, g);
    EXPECT_TRUE(g.isDivisionUnit());
    EXPECT_EQ(g.divisionsX(), 3);
    EXPECT_EQ(g.divisionsY(), 2);
}

TEST(GridDialog, EveryStoredDivisionCountShowsAndOkKeepsIt)
{
    test::offscreenApplication();
    for (const int count : {1, 40, 41, 60, TGridSettings::kMaxDivisions}) {
        SCOPED_TRACE(count);
        TGridSettings g;
        g.setDivisions(count, count);
        DialogGrid d;
        fillGridDialog(d, g);
        EXPECT_EQ(d.divisionsX->currentText(), QString::number(count));
        EXPECT_EQ(d.divisionsY->currentText(), QString::number(count));
        // Overwrites the record between fill and store, so the count found afterwards must have
        // come from the dialog and not from a record that was left as it was.
        g.setDivisions(1, 1);
        storeGridDialog(d, g);
        EXPECT_EQ(g.divisionsX(), count);
        EXPECT_EQ(g.divisionsY(), count);
    }
    TGridSettings g;
    g.setDivisions(60, 70);
    DialogGrid d;
    fillGridDialog(d, g);
    // Index -1 means no current item in a QComboBox. The two counts differ, so the check also
    // shows that the missing pick affects its own axis alone.
    d.divisionsX->setCurrentIndex(-1);
    storeGridDialog(d, g);
    EXPECT_EQ(g.divisionsX(), 60) << "a box without a pick keeps the stored count";
    EXPECT_EQ(g.divisionsY(), 70);
}
