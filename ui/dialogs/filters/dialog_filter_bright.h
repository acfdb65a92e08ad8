// The brightness and contrast dialog: two sliders of -100 to 100 with their
// signed values, a "Preview" box, OK and Cancel. The preview follows the
// sliders once they rest; OK applies both as one undo record. Every opening
// starts from 0 and 0; only the place is kept.
#pragma once

#include "ui/dialogs/filters/filter_parameter_dialog.h"

namespace vemo {

class DialogFilterBright : public FilterParameterDialog {
public:
    DialogFilterBright(TFilterDialogHost host, QWidget* centreOver, QWidget* parent = nullptr)
        : FilterParameterDialog(filterEntry(), std::move(host), centreOver, parent)
    {
    }

    int brightness() const { return position(0); }
    int contrast() const { return position(1); }
    QSlider* brightSlider() const { return slider(0); }
    QSlider* contrastSlider() const { return slider(1); }
    QLabel* brightLabel() const { return valueLabel(0); }

    static const TFilterEntry& filterEntry() { return *findFilterEntry("action_FilterBright"); }
    static TDialogPlace& place() { return FilterParameterDialog::place(filterEntry()); }
};

} // namespace vemo
