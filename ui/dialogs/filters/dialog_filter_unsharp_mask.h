// The unsharp mask dialog: a radius slider whose positions spread
// non-linearly over 0.5 to 300 pixels, an amount slider of 1 to 300 %, a
// "Preview" box, OK and Cancel. The preview runs at show and, while the box
// is checked, half a second after the sliders rest; OK applies the filter
// as one undo record.
#pragma once

#include "ui/dialogs/filters/filter_parameter_dialog.h"

namespace vemo {

class DialogFilterUnsharpMask : public FilterParameterDialog {
public:
    DialogFilterUnsharpMask(TFilterDialogHost host, QWidget* centreOver, QWidget* parent = nullptr)
        : FilterParameterDialog(filterEntry(), std::move(host), centreOver, parent)
    {
    }

    static constexpr int kRadiusMax = 200;

    double radius() const { return value(0); }
    int amount() const { return position(1); }
    QSlider* radiusSlider() const { return slider(0); }
    QSlider* amountSlider() const { return slider(1); }
    QLabel* radiusLabel() const { return valueLabel(0); }
    QLabel* amountLabel() const { return valueLabel(1); }

    // Kept for the life of the process; the radius position is used once the
    // dialog was closed.
    static int& lastRadius() { return lastPosition(filterEntry(), 0); }
    static int& lastAmount() { return lastPosition(filterEntry(), 1); }

    static const TFilterEntry& filterEntry() { return *findFilterEntry("action_FilterUnsharpMask"); }
    static TDialogPlace& place() { return FilterParameterDialog::place(filterEntry()); }
};

} // namespace vemo
