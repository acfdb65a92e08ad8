// The mosaic dialog: the cell size (2..256), previewed at once on every
// change; OK applies it as one undo record, whole cells under a selection.
// The size is kept for the next opening when the dialog hides.
#pragma once

#include "ui/dialogs/filters/filter_parameter_dialog.h"

namespace vemo {

class DialogMosaic : public FilterParameterDialog {
public:
    DialogMosaic(TFilterDialogHost host, QWidget* centreOver, QWidget* parent = nullptr)
        : FilterParameterDialog(filterEntry(), std::move(host), centreOver, parent)
    {
    }

    int cellSize() const { return position(0); }
    QSpinBox* sizeBox() const { return spinBox(0); }
    static int& lastSize() { return lastPosition(filterEntry(), 0); }

    static const TFilterEntry& filterEntry() { return *findFilterEntry("action_FilterMosaic"); }
    static TDialogPlace& place() { return FilterParameterDialog::place(filterEntry()); }
};

} // namespace vemo
