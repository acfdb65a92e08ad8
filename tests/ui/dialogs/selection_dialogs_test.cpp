// The expand, border, merge-all and clipboard-choice dialogs start from
// their first values, and remember what they were left with for the next
// opening: the expand amount and the clipboard choice even when cancelled,
// the border only once drawn, the merge options once accepted.
#include "support/offscreen_application.h"
#include "ui/dialogs/clipboard_choice/dialog_clip_select.h"
#include "ui/dialogs/layer_merge/dialog_layer_merge.h"
#include "ui/dialogs/selection/dialog_selection_amounts.h"

#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>

namespace {

// Checks what each dialog carries from one opening to the next. The dialogs take no arguments, so
// whatever is remembered lives outside the objects, and each test opens a dialog, changes it, ends
// it by cancel or accept, and builds another to see what came back. The starting values hold only
// while nothing earlier in the same process has left others.
class SelectionDialogs : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so no widget is built without an
    // application.
    void SetUp() override { ASSERT_TRUE(vemo::test::offscreenApplication()); }
};

// Shows and closes the dialog as a cancelled run does.
void cancel(QDialog& dialog)
{
    // show() returns at once, unlike exec(), so reject() can follow directly without a nested
    // event loop.
    dialog.show();
    dialog.reject();
}

TEST_F(SelectionDialogs, ExpandRemembersItsAmountEvenWhenCancelled)
{
    {
        DialogExpand first;
        EXPECT_EQ(first.amount(), 1);
        EXPECT_FALSE(first.roundCorner());
        first.findChild<QSpinBox*>()->setValue(7);
        first.findChild<QCheckBox*>()->setChecked(true);
        cancel(first);
    }
    DialogExpand next;
    EXPECT_EQ(next.amount(), 7);
    EXPECT_TRUE(next.roundCorner());
    // The spin box clamps what it is given, so 500 turns into 100 rather than being refused.
    next.findChild<QSpinBox*>()->setValue(500);
    EXPECT_EQ(next.amount(), 100) << "the amount stays in 1..100";
}

TEST_F(SelectionDialogs, BorderRemembersOnlyWhatWasDrawn)
{
    {
        DialogBorder first;
        EXPECT_EQ(first.position(), 2);
        EXPECT_EQ(first.borderWidth(), 2);
        EXPECT_TRUE(first.roundCorner());
        EXPECT_EQ(first.findChild<QComboBox*>()->count(), 3);
        first.findChild<QSpinBox*>()->setValue(9);
        cancel(first);
    }
    {
        DialogBorder again;
        EXPECT_EQ(again.borderWidth(), 2) << "a cancel keeps the old values";
    }
    // Stands in for drawing a border: position, width and round corner are stored by this static
    // call, not by closing the dialog.
    DialogBorder::rememberValues(0, 12, false);
    DialogBorder drawn;
    EXPECT_EQ(drawn.position(), 0);
    EXPECT_EQ(drawn.borderWidth(), 12);
    EXPECT_FALSE(drawn.roundCorner());
}

TEST_F(SelectionDialogs, MergeAllRemembersAcceptedOptions)
{
    {
        DialogLayerMerge first;
        const vemo::TMergeAllOptions o = first.options();
        EXPECT_FALSE(o.preserveInvisible);
        EXPECT_FALSE(o.preserveText);
        EXPECT_TRUE(o.includeBackground);
        // The boxes are found by position, so a change in their order breaks the test: 0 preserves
        // invisible layers, 1 preserves text, 2 includes the background.
        const QList<QCheckBox*> boxes = first.findChildren<QCheckBox*>();
        ASSERT_EQ(boxes.size(), 3);
        boxes[0]->setChecked(true);
        cancel(first);
    }
    {
        DialogLayerMerge cancelled;
        EXPECT_FALSE(cancelled.options().preserveInvisible);
        // This dialog is accepted, so its text option must come back, while the invisible option
        // ticked in the cancelled one must not.
        cancelled.findChildren<QCheckBox*>()[1]->setChecked(true);
        cancelled.show();
        cancelled.accept();
    }
    {
        DialogLayerMerge accepted;
        EXPECT_TRUE(accepted.options().preserveText);
        EXPECT_TRUE(accepted.options().includeBackground);
        // A transparent document: no background to merge, and the remembered
        // choice becomes off once merged so.
        accepted.setBackgroundAvailable(false);
        QCheckBox* background = accepted.findChildren<QCheckBox*>()[2];
        EXPECT_FALSE(background->isEnabled());
        // Making the background unavailable also turns the option off, and accepting stores that
        // off value over the earlier on.
        EXPECT_FALSE(accepted.options().includeBackground);
        accepted.show();
        accepted.accept();
    }
    DialogLayerMerge next;
    // An available background enables the box again but does not tick it, since the remembered
    // value is now off.
    next.setBackgroundAvailable(true);
    EXPECT_TRUE(next.findChildren<QCheckBox*>()[2]->isEnabled());
    EXPECT_FALSE(next.options().includeBackground);
}

TEST_F(SelectionDialogs, TheClipboardChoiceIsRememberedEvenWhenCancelled)
{
    {
        DialogClipSelect first;
        EXPECT_FALSE(first.useOsClipboard());
        // The second button is the system clipboard, the first the program's own choice.
        first.findChildren<QRadioButton*>().at(1)->setChecked(true);
        EXPECT_TRUE(first.useOsClipboard());
        cancel(first);
    }
    {
        DialogClipSelect next;
        EXPECT_TRUE(next.useOsClipboard());
        next.findChildren<QRadioButton*>().at(0)->setChecked(true);
        next.show();
        next.accept();
    }
    // A fresh temporary dialog shows that accepting stores the choice too, here back to the first
    // button.
    EXPECT_FALSE(DialogClipSelect().useOsClipboard());
}

} // namespace
