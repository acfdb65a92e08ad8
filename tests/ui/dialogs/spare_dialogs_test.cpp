// The dialogs no command opens yet: the pattern dialog comes back with the
// size and place it was closed with; the other two are an OK/Cancel row, the
// colour choice titled for the shortcut settings.
#include "support/offscreen_application.h"
#include "ui/dialogs/spare/spare_dialogs.h"

#include <gtest/gtest.h>

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QMainWindow>

namespace {

TEST(SpareDialogs, ThePatternDialogKeepsItsSizeAndPlace)
{
    ASSERT_TRUE(vemo::test::offscreenApplication());
    QMainWindow main;
    main.setGeometry(100, 100, 801, 601);
    QRect kept;
    {
        DialogPattern first(&main);
        EXPECT_EQ(first.sizeHint(), QSize(450, 1));
        EXPECT_FALSE(first.windowFlags() & Qt::WindowContextHelpButtonHint);
        first.show();
        first.setGeometry(40, 50, 520, 300);
        kept = first.geometry();
        first.reject();
    }
    DialogPattern next(&main);
    next.show();
    EXPECT_EQ(next.geometry(), kept);
}

TEST(SpareDialogs, AutosaveAndColourChoiceAreAnOkCancelRow)
{
    ASSERT_TRUE(vemo::test::offscreenApplication());
    DialogAutosave autosave;
    DialogSelectColor colour;
    EXPECT_TRUE(autosave.windowTitle().isEmpty());
    EXPECT_EQ(colour.windowTitle(), QStringLiteral("Shortcut Settings"));
    for (QDialog* d : {static_cast<QDialog*>(&autosave), static_cast<QDialog*>(&colour)}) {
        const auto* buttons = d->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(buttons);
        EXPECT_EQ(buttons->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        EXPECT_FALSE(d->windowFlags() & Qt::WindowContextHelpButtonHint);
    }
}

} // namespace
