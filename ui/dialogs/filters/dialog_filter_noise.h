// The noise dialog: the strength (1..255) with its value and the type
// (colour or monochrome). It previews when shown and then once the values
// have rested for half a second; the strength is kept for the next opening
// on every change, the type starts at colour every time. OK applies the
// noise as one undo record.
#pragma once

#include "ui/dialogs/filters/filter_parameter_dialog.h"

namespace vemo {

class DialogFilterNoise : public FilterParameterDialog {
public:
    DialogFilterNoise(TFilterDialogHost host, QWidget* centreOver, QWidget* parent = nullptr)
        : FilterParameterDialog(filterEntry(), std::move(host), centreOver, parent)
    {
    }

    // Strength / 255.
    double amount() const { return position(0) / 255.0; }
    int type() const { return position(1); }
    QSlider* strengthSlider() const { return slider(0); }
    QLabel* strengthLabel() const { return valueLabel(0); }
    QComboBox* typeCombo() const { return combo(1); }
    static int& lastStrength() { return lastPosition(filterEntry(), 0); }

    static const TFilterEntry& filterEntry() { return *findFilterEntry("action_FilterNoise"); }
    static TDialogPlace& place() { return FilterParameterDialog::place(filterEntry()); }
};

} // namespace vemo
