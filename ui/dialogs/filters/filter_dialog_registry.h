// The dialogs of the Filter menu's entries: the dialog of its own an entry
// registers here against its id (levels, tone curve, the line filters, ...),
// else the dialog laid out from the entry's parameter table.
#pragma once

#include "commands/filter_entries.h"
#include "ui/dialogs/filters/filter_dialog_host.h"

#include <cstddef>

class QWidget;

namespace vemo {

// A filter's dialog run modally on the host's canvas; true when OK applied
// the filter (the caller opens and ends the preview around it). An own
// dialog's OK runs the apply of the entry it is handed.
using TFilterDialogRun = bool (*)(const TFilterEntry& entry, const TFilterDialogHost& host, QWidget* centreOver);

// A dialog of its own, by the id of the entry it belongs to.
struct TOwnFilterDialog {
    const char* id = nullptr;
    // Null: the docks' gradient editor opens in its map mode (the docks own
    // it, so the command asks them).
    TFilterDialogRun run = nullptr;
};

// The registered own dialogs.
const TOwnFilterDialog* ownFilterDialogs();
std::size_t ownFilterDialogCount();

// The own dialog registered for the entry's id; null for none.
const TOwnFilterDialog* ownFilterDialog(const TFilterEntry& entry);

// The run of the entry's dialog; null for an entry without one (applied at
// once, or no filter behind it), for an own one not registered and for the
// gradient editor, which the docks own.
TFilterDialogRun filterDialogRun(const TFilterEntry& entry);

// The entry's dialog is the docks' gradient editor.
bool filterDialogInDocks(const TFilterEntry& entry);

} // namespace vemo
