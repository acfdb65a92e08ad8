// The HSV and HLS dialogs: the hue turn (-180..180 degrees) and two factors
// in percent (0..200, 100 keeps, shown as offsets from 100): saturation
// and value for HSV, lightness and saturation for HLS. They work as the
// hue dialog does: the preview follows the sliders once they rest, OK
// applies the filter as one undo record, and every opening starts neutral.
#pragma once

#include "ui/dialogs/filters/filter_parameter_dialog.h"

namespace vemo {

class DialogFilterHsv : public FilterParameterDialog {
public:
    enum TModel { kHsv, kHls };

    DialogFilterHsv(TModel model, TFilterDialogHost host, QWidget* centreOver, QWidget* parent = nullptr);

    TModel model() const { return m_model; }
    int hue() const { return hueDegrees(position(0)); } // degrees 0..359
    // The two factors in percent, in the order the filter takes them
    // (saturation, value; lightness, saturation).
    int first() const { return position(1); }
    int second() const { return position(2); }

    // The dialogs' own entries: no menu row opens them.
    static const TFilterEntry& filterEntry(TModel model);
    static TDialogPlace& place(TModel model) { return FilterParameterDialog::place(filterEntry(model)); }

private:
    TModel m_model;
};

} // namespace vemo
