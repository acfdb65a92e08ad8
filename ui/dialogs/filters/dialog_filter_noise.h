// The noise dialog: the strength (1..255) with its value and the type
// (colour or monochrome). It previews when shown and then once the values
// have rested for half a second; the strength is kept for the next opening
// on every change, the type starts at colour every time. OK applies the
// noise as one undo record.
#pragma once

#include "ui/dialogs/filter_frame/filter_dialog_frame.h"
#include "ui/dialogs/filters/filter_dialog_host.h"

class QComboBox;
class QLabel;
class QSlider;

namespace vemo {

class DialogFilterNoise : public FilterDialogFrame {
public:
    DialogFilterNoise(TFilterDialogHost host, QWidget* centreOver, QWidget* parent = nullptr);

    // Strength / 255.
    double amount() const;
    int type() const;
    QSize sizeHint() const override;

    void onValueChange(int value);
    void onCombo(int);

    QSlider* strengthSlider() const { return m_strength; }
    QLabel* strengthLabel() const { return m_label; }
    QComboBox* typeCombo() const { return m_type; }

    static TDialogPlace& place();
    static int& lastStrength();

protected:
    void showEvent(QShowEvent* event) override;
    void runPreview() override;
    void runApply() override;

private:
    TFilterDialogHost m_host;
    QSlider* m_strength = nullptr;
    QLabel* m_label = nullptr;
    QComboBox* m_type = nullptr;
};

} // namespace vemo
