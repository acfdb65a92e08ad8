/*
 * Runs each filter dialog the same way: build it for the host, wait for the answer, and apply only
 * on OK. The entry functions keep nothing between calls; each makes a new dialog and passes it to
 * runModal.
 */
#include "ui/dialogs/filters/colour_filter_dialogs.h"

#include "ui/dialogs/filters/dialog_filter_channel_op.h"
#include "ui/dialogs/filters/dialog_filter_chromatic_abe.h"
#include "ui/dialogs/filters/dialog_filter_color_balance.h"
#include "ui/dialogs/filters/dialog_filter_hue.h"
#include "ui/dialogs/filters/dialog_filter_level.h"
#include "ui/dialogs/filters/dialog_filter_noise.h"
#include "ui/dialogs/filters/dialog_mosaic.h"

namespace vemo {

namespace {

// The dialog is a temporary that lives until the caller's return statement is done, so apply can
// still read its controls although exec has already hidden it.
template <class Dialog>
bool runModal(Dialog&& dialog)
{
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.apply();
    return true;
}

} // namespace

bool runHueDialog(const TFilterDialogHost& host, QWidget* centreOver)
{
    return runModal(DialogFilterHue(host, centreOver));
}

bool runColorBalanceDialog(const TFilterDialogHost& host, QWidget* centreOver)
{
    return runModal(DialogFilterColorBalance(host, centreOver));
}

bool runChannelOpDialog(const TFilterDialogHost& host, QWidget* centreOver)
{
    return runModal(DialogFilterChannelOp(host, centreOver));
}

bool runChromaticAberrationDialog(const TFilterDialogHost& host, QWidget* centreOver)
{
    return runModal(DialogFilterChromaticAbe(host, centreOver));
}

bool runMosaicDialog(const TFilterDialogHost& host, QWidget* centreOver)
{
    return runModal(DialogMosaic(host, centreOver));
}

bool runNoiseDialog(const TFilterDialogHost& host, QWidget* centreOver)
{
    return runModal(DialogFilterNoise(host, centreOver));
}

bool runLineExtractDialog(const TFilterDialogHost& host, QWidget* centreOver)
{
    // Line extraction is a mode of DialogFilterLevel, chosen by the fourth argument.
    return runModal(DialogFilterLevel(host, centreOver, nullptr, DialogFilterLevel::kLineExtraction));
}

} // namespace vemo
