// The texts of the shortcut settings dialog and its key-capture dialog.
//
// Ids 0 to 2 and 4 to 10: 0 the window title of both dialogs, 1 the capture
// prompt, 2 the note that a combination is taken, 4 to 6 the Edit, Clear and
// Initialize buttons, 7 and 8 the column headers, 9 the Overwrite button, 10
// the question before the defaults return.
#pragma once

#include <QtCore/QString>

namespace vemo {

enum TShortcutTextId : int {
    kShortcutTextTitle = 0,
    kShortcutTextPrompt = 1,
    kShortcutTextTaken = 2,
    kShortcutTextEdit = 4,
    kShortcutTextClear = 5,
    kShortcutTextInitialize = 6,
    kShortcutTextAction = 7,
    kShortcutTextShortcut = 8,
    kShortcutTextOverwrite = 9,
    kShortcutTextRestoreDefaults = 10,
};

// The text of id in the current interface language, English where that
// language has none, "" for an id without a row.
QString shortcutTexts(int id);

} // namespace vemo
