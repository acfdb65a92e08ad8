// The Filter menu: its rows of the action table, the rule that enables each
// row by the current document's filter targets, and the rows' commands.
//
// The rules read: the depth class of the selected, shown, unlocked raster
// layers (32 for 32 and 64 bits, 8 for 8 and 16, 1, or 0 for none); whether
// exactly one such layer is selected; whether the current layer's pixels
// (not its mask) are the edit target; whether at most one layer would be
// filtered; whether anything is selected. A row is offered only where its
// filter exists: a row that opens a dialog has a handler (isFilterDialogRow),
// and one with neither a command nor a handler stays disabled. Five rows are
// never shown.
#pragma once

#include "history/update_flags.h"

#include "ui/actions/action_table.h"

#include <QtWidgets/QDialog>

#include <cstddef>
#include <cstdint>

class QWidget;

namespace vemo {

class CCanvasCore;
struct TFilterDialogHost;

const TActionRow* filterMenuRows();
std::size_t filterMenuRowCount();

// The rows whose handler opens a dialog (levels, brightness and contrast,
// tone curve, posterization, the Gaussian blur, the gradient map, the colour
// filters of colour_filter_dialogs.h and the dialogs of blur_filter_menu.h).
bool isFilterDialogRow(const TActionRow& row);

// A filter's dialog run modally on the host's canvas; true when OK applied
// the filter (the caller opens and ends the preview around it).
using TFilterDialogRun = bool (*)(const TFilterDialogHost& host, QWidget* centreOver);

// The run of one dialog class: OK applies the filter (the dialog's apply).
template <class Dialog>
bool runModalFilterDialog(const TFilterDialogHost& host, QWidget* centreOver)
{
    Dialog dialog(host, centreOver);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.apply();
    return true;
}

// The dialogs of the levels, brightness and contrast, posterization, the
// Gaussian blur and the tone curve.
bool runLevelDialog(const TFilterDialogHost& host, QWidget* centreOver);
bool runBrightDialog(const TFilterDialogHost& host, QWidget* centreOver);
bool runPosterDialog(const TFilterDialogHost& host, QWidget* centreOver);
bool runGaussDialog(const TFilterDialogHost& host, QWidget* centreOver);
bool runToneCurveDialog(const TFilterDialogHost& host, QWidget* centreOver);

// Runs a filter dialog on the host's canvas, modal: the preview from the
// dialog's opening to its end, and on OK the filter applied as one record.
// True when it was applied.
bool runFilterDialog(TFilterDialogRun dialog, const TFilterDialogHost& host, QWidget* centreOver);

// "Negative-Positive Inversion", at once on every filter target.
TUpdateFlags onFilterNegaPosi(CCanvasCore* canvas);
// "Monochrome (Brightness)" and "Monochrome (RGB Average)", at once.
TUpdateFlags onFilterMonoY(CCanvasCore* canvas);
TUpdateFlags onFilterMonoRGB(CCanvasCore* canvas);

} // namespace vemo
