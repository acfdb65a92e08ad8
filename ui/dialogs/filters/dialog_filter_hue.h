// The hue dialog: hue (-180..180), saturation and brightness (0..200, 100
// keeps) with their signed values (the last two shown as offsets from
// 100), OK and Cancel. The preview follows the sliders once they rest; OK
// applies the hue filter as one undo record. Every opening starts neutral.
#pragma once

#include "ui/dialogs/filters/filter_parameter_dialog.h"

namespace vemo {

class DialogFilterHue : public FilterParameterDialog {
public:
    DialogFilterHue(TFilterDialogHost host, QWidget* centreOver, QWidget* parent = nullptr)
        : FilterParameterDialog(filterEntry(), std::move(host), centreOver, parent)
    {
    }

    int hue() const { return hueDegrees(position(0)); } // degrees 0..359
    int saturation() const { return position(1); }
    int brightness() const { return position(2); }
    QSlider* hueSlider() const { return slider(0); }
    QSlider* saturationSlider() const { return slider(1); }
    QSlider* brightnessSlider() const { return slider(2); }
    QLabel* hueLabel() const { return valueLabel(0); }
    QLabel* saturationLabel() const { return valueLabel(1); }

    static const TFilterEntry& filterEntry() { return *findFilterEntry("action_FilterHue"); }
    static TDialogPlace& place() { return FilterParameterDialog::place(filterEntry()); }
};

} // namespace vemo
