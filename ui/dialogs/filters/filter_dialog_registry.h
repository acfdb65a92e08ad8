// The dialogs of the Filter menu's entries: the registered dialog of an
// entry whose dialog is its own (levels, tone curve, the line filters, ...),
// else the dialog laid out from the entry's parameter table.
#pragma once

#include "commands/filter_entries.h"
#include "ui/dialogs/filters/filter_dialog_host.h"

class QWidget;

namespace vemo {

// A filter's dialog run modally on the host's canvas; true when OK applied
// the filter (the caller opens and ends the preview around it).
using TFilterDialogRun = bool (*)(const TFilterEntry& entry, const TFilterDialogHost& host, QWidget* centreOver);

// The run of the entry's dialog; null for an entry without one (applied at
// once, or no filter behind it) and for the gradient editor, which the
// docks own.
TFilterDialogRun filterDialogRun(const TFilterEntry& entry);

} // namespace vemo
