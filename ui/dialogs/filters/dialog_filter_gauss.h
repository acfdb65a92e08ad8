// The Gaussian blur dialog: one slider whose positions spread non-linearly
// over radii of 0.5 to 500 pixels, a "Preview" box, OK and Cancel. The
// preview runs at show and, while the box is checked, half a second after
// the slider rests; OK applies the blur as one undo record.
#pragma once

#include "ui/dialogs/filters/filter_parameter_dialog.h"

namespace vemo {

class DialogFilterGauss : public FilterParameterDialog {
public:
    DialogFilterGauss(TFilterDialogHost host, QWidget* centreOver, QWidget* parent = nullptr)
        : FilterParameterDialog(filterEntry(), std::move(host), centreOver, parent)
    {
    }

    static constexpr int kSliderMax = 200;

    double radius() const { return value(0); }
    QSlider* slider() const { return FilterParameterDialog::slider(0); }
    QLabel* radiusLabel() const { return valueLabel(0); }

    // The slider position, kept for the life of the process; used once the
    // dialog was closed.
    static int& lastValue() { return lastPosition(filterEntry(), 0); }

    static const TFilterEntry& filterEntry() { return *findFilterEntry("action_FilterGauss"); }
    static TDialogPlace& place() { return FilterParameterDialog::place(filterEntry()); }
};

} // namespace vemo
