/*
 * Ties the stored recent lists to the document windows and the File menu. The windows report each
 * path through a sink that adds it to the lists, the menu refresh copies the lists into its rows,
 * and a chosen row comes back as an index into the same lists. Both open functions pass that index
 * through pickOrReport before they open anything.
 */
#include "ui/commands/recent_commands.h"

#include "ui/actions/action_registry.h"
#include "ui/app/app_state.h"
#include "ui/app/persistent_lists.h"
#include "ui/app/settings_io.h"
#include "ui/commands/document_windows.h"
#include "ui/commands/program_context.h"
#include "ui/texts/general_texts.h"
#include "ui/texts/message_box.h"

#include <QtCore/QDir>

#include <algorithm>

namespace vemo {

namespace {

constexpr int kGeneralTextFileMissing = 51;

// The entry at index, or nothing after the report of a missing one.
bool pickOrReport(QWidget* parent, QStringList& list, int index, QString& path)
{
    // The path is filled in for a missing entry too, as the message shows it; an index without an
    // entry fails silently.
    switch (pickRecentEntry(list, index, path)) {
    case TRecentPick::kFound:
        return true;
    case TRecentPick::kMissing:
        showMessageBox(parent, QMessageBox::Warning,
                       generalTexts(kGeneralTextFileMissing) + QStringLiteral("\n\n") +
                           QDir::toNativeSeparators(path));
        return false;
    case TRecentPick::kNone:
        break;
    }
    return false;
}

TStoredSettings& stored() { return AppState::instance()->storedSettings(); }

} // namespace

void connectRecentLists(DocumentWindows& windows)
{
    // The lambda captures nothing and asks for the stored settings at each call.
    windows.setRecentFileSink([](const QString& path) { addRecentFile(stored(), path); });
}

void refreshFileMenuWithRecent(ActionRegistry& registry)
{
    const TStoredSettings& lists = stored();
    registry.setRecentTexts(lists.recentFiles, lists.recentFolders);
    TRuleContext context = programRuleContext();
    // Capped at kRecentListLength, so a longer stored list does not count entries beyond that many
    // rows.
    context.recentFileCount = std::min(lists.recentFiles.size(), kRecentListLength);
    context.recentFolderCount = std::min(lists.recentFolders.size(), kRecentListLength);
    registry.refresh(context);
}

void openRecentFile(QWidget* parent, int index)
{
    QString path;
    if (!pickOrReport(parent, stored().recentFiles, index, path))
        return;
    if (DocumentWindows* windows = DocumentWindows::instance())
        windows->openFileByExtension(path, true);
}

void openRecentFolder(QWidget* parent, int index)
{
    QString folder;
    if (!pickOrReport(parent, stored().recentFolders, index, folder))
        return;
    DocumentWindows* windows = DocumentWindows::instance();
    if (!windows)
        return;
    // The folder is only where the dialog starts; the file is opened from the callback, and an
    // empty path opens nothing.
    windows->askOpenFile(
        [windows](const QString& path) {
            if (!path.isEmpty())
                windows->openFileByExtension(path, true);
        },
        folder);
}

} // namespace vemo
