/*
 * Picks the modal dialog that a Filter menu entry opens and runs it. Entries of the parameters
 * kind share one generic runner, while entries of the own kind are looked up by id in a constant
 * table of function pointers. A table row may carry a null runner, so a null result from
 * filterDialogRun does not tell an unregistered entry from one the docks handle;
 * filterDialogInDocks makes that distinction. Each runner builds its dialog on the stack, so the
 * dialog is gone once the runner returns.
 */
#include "ui/dialogs/filters/filter_dialog_registry.h"

#include "ui/dialogs/filters/dialog_filter_channel_op.h"
#include "ui/dialogs/filters/dialog_filter_color_balance.h"
#include "ui/dialogs/filters/dialog_filter_lens_blur.h"
#include "ui/dialogs/filters/dialog_filter_level.h"
#include "ui/dialogs/filters/dialog_filter_lines.h"
#include "ui/dialogs/filters/dialog_filter_motion_blur.h"
#include "ui/dialogs/filters/dialog_filter_tone_curve.h"
#include "ui/dialogs/filters/dialog_filter_wagara.h"
#include "ui/dialogs/filters/filter_parameter_dialog.h"

#include <iterator>
#include <string_view>

namespace vemo {

namespace filter_dialog_registry {

template <class Dialog>
bool runModal(Dialog& dialog)
{
    // The filter is applied only after exec has returned with OK, while the dialog object and its
    // controls still exist; any other result leaves without applying.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.apply();
    return true;
}

template <class Dialog>
bool run(const TFilterEntry& entry, const TFilterDialogHost& host, QWidget* centreOver)
{
    // The host arrives const, so a copy takes the entry pointer and the caller's host stays as it
    // was.
    TFilterDialogHost own = host;
    own.entry = &entry;
    Dialog dialog(own, centreOver);
    return runModal(dialog);
}

// Written out because run passes two constructor arguments, while the level dialog takes its line
// extraction mode as the fourth.
bool runLineExtract(const TFilterEntry& entry, const TFilterDialogHost& host, QWidget* centreOver)
{
    TFilterDialogHost own = host;
    own.entry = &entry;
    DialogFilterLevel dialog(own, centreOver, nullptr, DialogFilterLevel::kLineExtraction);
    return runModal(dialog);
}

// The dialogs that are their own, by their entry's id.
const TOwnFilterDialog kRegistered[] = {
    {"action_FilterLevel", run<DialogFilterLevel>},
    {"action_FilterToneCurve", run<DialogFilterToneCurve>},
    {"action_FilterColorBalance", run<DialogFilterColorBalance>},
    {"action_FilterGradMap", nullptr},
    {"action_FilterChannelOp", run<DialogFilterChannelOp>},
    {"action_FilterMotionBlur", run<DialogFilterMotionBlur>},
    {"action_FilterLensBlur", run<DialogFilterLensBlur>},
    {"action_FilterExtract", runLineExtract},
    {"action_FilterWagara", run<DialogFilterWagara>},
    {"action_FilterLineConcent", run<DialogFilterLineConcent>},
    {"action_FilterLineRyusen", run<DialogFilterLineRyusen>},
    {"action_FilterLineUrchin", run<DialogFilterLineUrchin>},
};

} // namespace filter_dialog_registry

const TOwnFilterDialog* ownFilterDialogs() { return filter_dialog_registry::kRegistered; }

std::size_t ownFilterDialogCount() { return std::size(filter_dialog_registry::kRegistered); }

const TOwnFilterDialog* ownFilterDialog(const TFilterEntry& entry)
{
    if (entry.dialog != TFilterDialogKind::own || !entry.id)
        return nullptr;
    // Ids are compared by their text, not by pointer, and the first matching row wins.
    for (const TOwnFilterDialog& d : filter_dialog_registry::kRegistered)
        if (std::string_view(d.id) == entry.id)
            return &d;
    return nullptr;
}

TFilterDialogRun filterDialogRun(const TFilterEntry& entry)
{
    if (entry.dialog == TFilterDialogKind::parameters)
        return runFilterParameterDialog;
    const TOwnFilterDialog* own = ownFilterDialog(entry);
    return own ? own->run : nullptr;
}

bool filterDialogInDocks(const TFilterEntry& entry)
{
    const TOwnFilterDialog* own = ownFilterDialog(entry);
    // An unregistered entry gives false here; action_FilterGradMap gives true, as its row is found
    // and has a null run.
    return own && !own->run;
}

} // namespace vemo
