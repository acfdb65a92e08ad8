// One entry per colour filter dialog for the Filter menu: each runs its
// dialog modally on the host's canvas (whose preview the caller has
// opened and closes) and, on OK, applies the filter as one record. True
// when it was applied.
#pragma once

#include "ui/dialogs/filters/filter_dialog_host.h"

class QWidget;

namespace vemo {

bool runHueDialog(const TFilterDialogHost& host, QWidget* centreOver);
bool runColorBalanceDialog(const TFilterDialogHost& host, QWidget* centreOver);
bool runChannelOpDialog(const TFilterDialogHost& host, QWidget* centreOver);
bool runChromaticAberrationDialog(const TFilterDialogHost& host, QWidget* centreOver);
bool runMosaicDialog(const TFilterDialogHost& host, QWidget* centreOver);
bool runNoiseDialog(const TFilterDialogHost& host, QWidget* centreOver);
bool runLineExtractDialog(const TFilterDialogHost& host, QWidget* centreOver);

} // namespace vemo
