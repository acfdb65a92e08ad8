// The HSV and HLS dialogs: the hue turn (-180..180 degrees) and two factors
// in percent (0..200, 100 keeps, shown as offsets from 100): saturation
// and value for HSV, lightness and saturation for HLS. They work as the
// hue dialog does: the preview follows the sliders once they rest, OK
// applies the filter as one undo record, and every opening starts neutral.
#pragma once

#include "ui/dialogs/filter_frame/filter_dialog_frame.h"
#include "ui/dialogs/filters/filter_dialog_host.h"

class QLabel;
class QSlider;

namespace vemo {

class DialogFilterHsv : public FilterDialogFrame {
public:
    enum TModel { kHsv, kHls };

    DialogFilterHsv(TModel model, TFilterDialogHost host, QWidget* centreOver, QWidget* parent = nullptr);

    TModel model() const { return m_model; }
    int hue() const; // degrees 0..359
    // The two factors in percent, in the order the filter takes them
    // (saturation, value; lightness, saturation).
    int first() const;
    int second() const;
    QSize sizeHint() const override;

    QSlider* slider(int i) const { return m_sliders[i]; }
    QLabel* valueLabel(int i) const { return m_labels[i]; }

    static TDialogPlace& place(TModel model);

protected:
    void runPreview() override;
    void runApply() override;

private:
    void onChange(int i, int value);

    TModel m_model;
    TFilterDialogHost m_host;
    QSlider* m_sliders[3] = {};
    QLabel* m_labels[3] = {};
};

} // namespace vemo
