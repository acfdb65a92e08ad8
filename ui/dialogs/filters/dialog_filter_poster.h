// The posterization dialog: the number of steps (2 to 128), previewed at
// once on every change, OK and Cancel; OK applies it as one undo record.
// The steps are kept for the next opening as soon as they change.
#pragma once

#include "ui/dialogs/filters/filter_parameter_dialog.h"

namespace vemo {

class DialogFilterPoster : public FilterParameterDialog {
public:
    DialogFilterPoster(TFilterDialogHost host, QWidget* centreOver, QWidget* parent = nullptr)
        : FilterParameterDialog(filterEntry(), std::move(host), centreOver, parent)
    {
    }

    int steps() const { return position(0); }
    QSpinBox* stepsBox() const { return spinBox(0); }
    static int& lastSteps() { return lastPosition(filterEntry(), 0); }

    static const TFilterEntry& filterEntry() { return *findFilterEntry("action_FilterPoster"); }
    static TDialogPlace& place() { return FilterParameterDialog::place(filterEntry()); }
};

} // namespace vemo
