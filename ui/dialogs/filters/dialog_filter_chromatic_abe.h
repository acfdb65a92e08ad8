// The chromatic aberration dialog: X and Y shifts of -64..64 with their
// values, OK and Cancel. It previews at once when shown and then once the
// sliders rest; the last shifts (5 and 0 at first) carry into the next
// opening whether it was accepted or not. OK with both shifts 0 does
// nothing at all.
#pragma once

#include "ui/dialogs/filters/filter_parameter_dialog.h"

namespace vemo {

class DialogFilterChromaticAbe : public FilterParameterDialog {
public:
    DialogFilterChromaticAbe(TFilterDialogHost host, QWidget* centreOver, QWidget* parent = nullptr)
        : FilterParameterDialog(filterEntry(), std::move(host), centreOver, parent)
    {
    }

    int shiftX() const { return position(0); }
    int shiftY() const { return position(1); }
    QSlider* xSlider() const { return slider(0); }
    QSlider* ySlider() const { return slider(1); }
    QLabel* xLabel() const { return valueLabel(0); }
    static int& lastX() { return lastPosition(filterEntry(), 0); }
    static int& lastY() { return lastPosition(filterEntry(), 1); }

    static const TFilterEntry& filterEntry() { return *findFilterEntry("action_FilterChromaticAberration"); }
    static TDialogPlace& place() { return FilterParameterDialog::place(filterEntry()); }
};

} // namespace vemo
