// The shortcut settings and their key capture: what a capture records and
// shows, collisions with another command or the reserved key, Overwrite,
// Clear, Initialize and Cancel.
#include "support/offscreen_application.h"
#include "support/unity_id.h"
#include "ui/dialogs/shortcuts/dialog_shortcut.h"
#include "ui/dialogs/shortcuts/dialog_shortcut_input.h"
#include "ui/widgets/picture_widgets.h"
#include "ui/dialogs/shortcuts/shortcut_keys.h"
#include "ui/actions/shortcut_titles.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

// Drives the shortcut list and its key capture against a ShortcutManager that each test gets
// afresh, filled by registerShortcutTitles. Key events go straight to the dialog, then the results
// are read from three places: the labels found by object name, the entry the capture holds, and
// the store. The capture keeps its combination to itself, so a test can compare the store before
// and after Overwrite. The list dialog, in contrast, changes the store as soon as Clear or
// Initialize is used, which is why Cancel has something to restore.
class ShortcutDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Widgets need the application first. A fatal failure here makes gtest skip the test body,
        // so no dialog is built without it.
        ASSERT_TRUE(vemo::test::offscreenApplication());
        registerShortcutTitles(store);
    }

    // sendEvent delivers synchronously and does not take the event, so one on the stack will do
    // and the effect can be checked at once. The dialog needs neither focus nor a place on screen.
    static void press(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent down(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(w, &down);
    }
    static void release(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent up(QEvent::KeyRelease, key, mods);
        QApplication::sendEvent(w, &up);
    }
    // One combination pressed and let go, as a person types it.
    static void chord(QWidget* w, int key, Qt::KeyboardModifiers mods)
    {
        press(w, key, mods);
        release(w, key, mods);
    }
    // The name must belong to a QLabel below d, because the result of findChild is dereferenced
    // unchecked.
    static QString label(QWidget* d, const char* name)
    {
        return d->findChild<QLabel*>(QLatin1String(name))->text();
    }
    static bool okEnabled(QWidget* d)
    {
        return d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled();
    }
    // isHidden reads the button's own state. isVisible would be false for every child while the
    // dialog itself is not shown, as in most of these tests.
    static bool overwriteShown(QWidget* d)
    {
        return !d->findChild<QPushButton*>(QStringLiteral("ShortcutOverwrite"))->isHidden();
    }

    ShortcutManager store;
};

// Returns a copy, so a test can alter the entry and the store changes only through setBinding. The
// id must be registered, since the result of entry() is dereferenced.
ShortcutEntry command(const ShortcutManager& store, const char* id) { return *store.entry(id); }

} // namespace

TEST(ShortcutKeys, NamesAndShiftRule)
{
    // An empty name marks a key that cannot end a combination. Shift counts with letters, digits,
    // function keys and named keys such as Delete; it does not count with signs such as "+" or
    // "[", which may need Shift just to be typed.
    const struct {
        int key;
        const char* name;
        bool shiftCounts;
    } cases[] = {
        {Qt::Key_A, "A", true},          {Qt::Key_7, "7", true},          {Qt::Key_F12, "F12", true},
        {Qt::Key_F24, "F24", true},      {Qt::Key_Plus, "+", false},      {Qt::Key_BracketLeft, "[", false},
        {0xC2, "^", false},              {Qt::Key_Backslash, "\\", false}, {Qt::Key_Delete, "Delete", true},
        {Qt::Key_Left, "Left", true},    {Qt::Key_Return, "Return", true}, {Qt::Key_Escape, "", false},
        {Qt::Key_Space, "", false},      {Qt::Key_Control, "", false},    {Qt::Key_Tab, "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shortcutKeyName(c.key), QString::fromLatin1(c.name)) << c.key;
        EXPECT_EQ(shiftCountsWithKey(c.key), c.shiftCounts) << c.key;
    }
}

TEST_F(ShortcutDialogs, CaptureRecordsWhatThePressGives)
{
    // The shown text lists Ctrl, Shift, Alt and then the key, joined by " + ". Without a key the
    // last joint stays, so Ctrl with Space reads "Ctrl + ".
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        const char* shown;
        const char* key_;
        bool ctrl, shift, alt, ok;
    } cases[] = {
        {Qt::Key_F5, Qt::NoModifier, "F5", "F5", false, false, false, true},
        {Qt::Key_A, Qt::ShiftModifier | Qt::AltModifier, "Shift + Alt + A", "A", false, true, true, true},
        // The Shift that makes "+" is no part of the combination.
        {Qt::Key_Plus, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, "Ctrl + Alt + +", "+", true,
         false, true, true},
        // A key without a name records the modifiers alone and enables nothing.
        {Qt::Key_Space, Qt::ControlModifier, "Ctrl + ", "", true, false, false, false},
    };
    for (const auto& c : cases) {
        // A new dialog for each case, so that no capture carries over from the row before.
        DialogShortcutInput input(store);
        input.setEntry(command(store, "ViewZoom100"));
        chord(&input, c.key, c.mods);
        EXPECT_EQ(label(&input, "ShortcutKey"), QString::fromLatin1(c.shown)) << c.shown;
        EXPECT_EQ(input.entry().key, QString::fromLatin1(c.key_)) << c.shown;
        EXPECT_EQ(input.entry().ctrl, c.ctrl) << c.shown;
        EXPECT_EQ(input.entry().shift, c.shift) << c.shown;
        EXPECT_EQ(input.entry().alt, c.alt) << c.shown;
        EXPECT_EQ(okEnabled(&input), c.ok) << c.shown;
        // A capture replaces the key and the modifiers, but the entry still names the command it
        // was opened for.
        EXPECT_EQ(input.entry().name, "ViewZoom100");
    }
}

// The hint picture stands under the prompt until the first key press, and
// stays away for the rest of the dialog.
TEST_F(ShortcutDialogs, TheHintPictureGoesAtTheFirstPress)
{
    DialogShortcutInput input(store);
    input.setEntry(command(store, "ViewZoom100"));
    auto* picture = input.findChild<WidgetResource*>(QStringLiteral("ShortcutPicture"));
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->image().isNull()) << "the drawn picture loads";
    EXPECT_FALSE(picture->isHidden());
    chord(&input, Qt::Key_F5, Qt::NoModifier);
    EXPECT_TRUE(picture->isHidden());
    // A second combination starts a new capture, and that must not bring the picture back.
    chord(&input, Qt::Key_F6, Qt::NoModifier);
    EXPECT_TRUE(picture->isHidden());
}

TEST_F(ShortcutDialogs, CollisionWithAnotherCommandIsShownAndOnlyOverwriteTakesIt)
{
    DialogShortcutInput input(store);
    input.setEntry(command(store, "ViewZoom100"));
    chord(&input, Qt::Key_S, Qt::ControlModifier); // FileSave's
    EXPECT_EQ(label(&input, "ShortcutKey"), "Ctrl + S");
    EXPECT_EQ(label(&input, "ShortcutStatus"), "The key exists already");
    EXPECT_EQ(label(&input, "ShortcutConflict"), "File -> Save");
    EXPECT_FALSE(okEnabled(&input));
    EXPECT_TRUE(overwriteShown(&input));
    // Showing the collision changes nothing yet: the other command keeps its binding until
    // Overwrite is pressed. The store writes "Ctrl+S" where the dialog's label has spaces.
    EXPECT_EQ(store.shortcutText("FileSave"), "Ctrl+S");

    QTest::mouseClick(input.findChild<QPushButton*>(QStringLiteral("ShortcutOverwrite")), Qt::LeftButton);
    // The dialog was never run with exec, but result() still gives the code it closed with.
    EXPECT_EQ(input.result(), QDialog::Accepted);
    // Taking the combination unbinds its former owner, so Ctrl+S does not end up on two commands.
    EXPECT_EQ(store.shortcutText("FileSave"), "");
    EXPECT_EQ(store.shortcutText("ViewZoom100"), "Ctrl+S");
}

TEST_F(ShortcutDialogs, ReservedKeyIsShownAndRefused)
{
    DialogShortcutInput input(store);
    input.setEntry(command(store, "ViewZoom100"));
    chord(&input, Qt::Key_W, Qt::ControlModifier);
    // The refused key is dropped from the entry while its modifier stays, hence a label that ends
    // in the joint, as for a key without a name.
    EXPECT_EQ(label(&input, "ShortcutKey"), "Ctrl + ");
    EXPECT_EQ(input.entry().key, "");
    EXPECT_EQ(label(&input, "ShortcutStatus"), "The key exists already");
    EXPECT_EQ(label(&input, "ShortcutConflict"), "File -> Close");
    EXPECT_FALSE(okEnabled(&input));
    // This is the difference from a collision with FileSave: the reserved combination cannot be
    // taken over, so Overwrite is not offered.
    EXPECT_FALSE(overwriteShown(&input));

    // The next capture starts clean once every key is up.
    chord(&input, Qt::Key_F7, Qt::NoModifier);
    EXPECT_EQ(label(&input, "ShortcutStatus"), "OK");
    EXPECT_EQ(label(&input, "ShortcutConflict"), "");
    EXPECT_TRUE(okEnabled(&input));
}

TEST_F(ShortcutDialogs, HeldKeysMakeOneCaptureAndRepeatsAddNothing)
{
    DialogShortcutInput input(store);
    input.setEntry(command(store, "ViewZoom100"));
    press(&input, Qt::Key_Control, Qt::ControlModifier);
    // The last argument marks the event as an auto-repeat, as sent while a key is held down.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, QString(), true);
    QApplication::sendEvent(&input, &repeat);
    press(&input, Qt::Key_F9, Qt::ControlModifier);
    release(&input, Qt::Key_F9, Qt::ControlModifier);
    // Control comes up with no modifiers set. The entry must still say Ctrl + F9 afterwards, so
    // letting go may not read the modifiers again.
    release(&input, Qt::Key_Control);
    EXPECT_EQ(input.entry().key, "F9");
    EXPECT_TRUE(input.entry().ctrl);

    // Escape is a key to capture, not a close.
    input.show();
    // QDialog closes on Escape by default, so the dialog is shown first to make its staying open
    // visible. The key has no name, and the new capture wipes the earlier Ctrl + F9 completely.
    chord(&input, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(input.isVisible());
    EXPECT_EQ(input.entry().key, "");
    EXPECT_FALSE(input.entry().ctrl);
}

TEST_F(ShortcutDialogs, ListShowsTheCategoryAndClearUnbindsTheRow)
{
    DialogShortcut dialog(store);
    auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("ShortcutTable"));
    // The list opens on the File category without any choice being made.
    ASSERT_EQ(table->rowCount(), 15); // the File commands
    EXPECT_EQ(table->item(0, 1)->text(), "Ctrl+N");
    // No row has been chosen yet, so there is nothing to edit.
    EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("ShortcutEdit"))->isEnabled());

    auto* categories = dialog.findChild<QListView*>(QStringLiteral("ShortcutCategories"));
    const QStringList prefixes = DialogShortcut::categoryPrefixes();
    // A category's row in the list is its position in categoryPrefixes(), so the index is looked
    // up instead of being written as a number.
    categories->setCurrentIndex(categories->model()->index(int(prefixes.indexOf("Brush")), 0));
    ASSERT_EQ(table->rowCount(), 6);
    EXPECT_EQ(table->item(2, 1)->text(), "[");
    // A command without a binding still has its row, with an empty shortcut cell.
    EXPECT_EQ(table->item(0, 1)->text(), "");

    categories->setCurrentIndex(categories->model()->index(int(prefixes.indexOf("Tool")), 0));
    ASSERT_EQ(table->rowCount(), 18);
    table->setCurrentCell(0, 0); // ToolBrush, "B"
    EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("ShortcutClear"))->isEnabled());
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ShortcutClear")), Qt::LeftButton);
    // Clear acts at once on both the store and the visible row, without waiting for the dialog to
    // be accepted.
    EXPECT_EQ(store.shortcutText("ToolBrush"), "");
    EXPECT_EQ(table->item(0, 1)->text(), "");
}

TEST_F(ShortcutDialogs, InitializeThenCancelRestoresWhatWasInForce)
{
    ShortcutEntry mine = command(store, "ViewZoom100");
    mine.key = "F3";
    store.setBinding(mine);
    store.clearBinding("FileNew");

    // editShortcuts blocks in the dialog's own event loop, so the steps are queued beforehand and
    // run once that dialog is the active modal widget.
    QTimer::singleShot(0, [this] {
        auto* dialog = qobject_cast<DialogShortcut*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        // Queued before the click on Initialize, because that click opens a message box and does
        // not return until the box is answered. This timer fires inside the box's loop and presses
        // OK.
        QTimer::singleShot(0, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Ok)->click();
        });
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ShortcutInitialize")), Qt::LeftButton);
        // The defaults are in the store while the dialog is still open: FileNew has Ctrl+N again
        // and ViewZoom100 has lost F3.
        EXPECT_EQ(store.shortcutText("FileNew"), "Ctrl+N");
        EXPECT_EQ(store.shortcutText("ViewZoom100"), "");
        dialog->reject();
    });
    // Returns false on Cancel, with the store back as it was before the call: both the added F3
    // and the cleared FileNew are restored, not the defaults.
    EXPECT_FALSE(editShortcuts(store, nullptr));
    EXPECT_EQ(store.shortcutText("ViewZoom100"), "F3");
    EXPECT_EQ(store.shortcutText("FileNew"), "");
}

TEST_F(ShortcutDialogs, ShadowedBindingFromAFileIsListedUnderTheTable)
{
    ShortcutEntry held = command(store, "FileSave");
    // Only the key changes. The copied entry keeps the Ctrl of the default Ctrl+S, which makes
    // Ctrl+W.
    held.key = "W"; // Ctrl+W, the reserved combination
    // setBinding takes the reserved combination, although the capture dialog refuses it. That is
    // how such a binding can be in the store when the list opens.
    store.setBinding(held);
    DialogShortcut dialog(store);
    auto* note = dialog.findChild<QLabel*>(QStringLiteral("ShortcutReservedNote"));
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text(), "The key exists already: File -> Save (Ctrl+W)");
    // Shown, never silently dropped: the store still holds it.
    EXPECT_EQ(store.entry("FileSave")->key, "W");
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
