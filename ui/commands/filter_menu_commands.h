// The Filter menu: a row of the action table per filter entry
// (commands/filter_entries.h), in the entries' order. Each row is enabled by
// its entry's rule over the current document's filter targets; a row opens
// its entry's dialog, or applies the filter at once, through one handler.
// A row with no filter behind it is never shown.
#pragma once

#include "history/update_flags.h"

#include "ui/actions/action_table.h"

#include <cstddef>

class QWidget;

namespace vemo {

struct TFilterEntry;
struct TFilterDialogHost;

const TActionRow* filterMenuRows();
std::size_t filterMenuRowCount();

// The entry behind a Filter row, or null for a row of another menu.
const TFilterEntry* filterEntryOfRow(const TActionRow& row);

// The handler of a Filter row with a dialog: the dialog on the current
// canvas with the preview on while it is open; OK applies the filter as one
// record. The gradient map runs the docks' gradient editor.
TUpdateFlags onFilterRow(TCommandContext& context);

// Runs the entry's dialog on the host's canvas, modal: the preview from the
// dialog's opening to its end, and on OK the filter applied as one record.
// True when it was applied.
bool runFilterDialog(const TFilterEntry& entry, const TFilterDialogHost& host, QWidget* centreOver);

} // namespace vemo
