// The File menu's recent files and recent folders: the lists fill as
// documents open and save, show in the menu the next time it opens, and a
// chosen entry that no longer exists is reported and taken off its list.
#pragma once

class DocumentWindows;
class QWidget;

namespace vemo {

class ActionRegistry;

// Every file the document windows open or save joins the recent lists.
void connectRecentLists(DocumentWindows& windows);

// The File menu's refresh: the recent rows show the lists, then every row's
// state follows its rules.
void refreshFileMenuWithRecent(ActionRegistry& registry);

// Opens the recent file at index; a file that is gone is reported over
// parent and leaves the list.
void openRecentFile(QWidget* parent, int index);
// The Open dialog in the recent folder at index, the same way.
void openRecentFolder(QWidget* parent, int index);

} // namespace vemo
