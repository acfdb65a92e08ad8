// The colour balance dialog: three sliders of -255..255 between opposing
// colours (cyan and red, magenta and green, yellow and blue), a reset
// button, OK and Cancel. The preview covers every selected 32-bit layer
// once the sliders have rested; OK applies the balance as one undo record.
// Every opening starts at 0; only the place is kept.
#pragma once

#include "commands/color_filter_commands.h"
#include "ui/dialogs/filter_frame/filter_dialog_frame.h"
#include "ui/dialogs/filters/filter_dialog_host.h"

class QLabel;
class QPushButton;
class QSlider;

namespace vemo {

class DialogFilterColorBalance : public FilterDialogFrame {
public:
    DialogFilterColorBalance(TFilterDialogHost host, QWidget* centreOver, QWidget* parent = nullptr);

    // The six amounts the balance takes from the slider values (cyan-red,
    // magenta-green, yellow-blue): a positive value goes to the right
    // colour, a negative one, negated, to the left.
    static TBalanceAmounts amounts(int cyanRed, int magentaGreen, int yellowBlue);
    TBalanceAmounts amounts() const;
    QSize sizeHint() const override;

    void onSlider1Change(int value);
    void onSlider2Change(int value);
    void onSlider3Change(int value);
    void onReset(bool);

    QSlider* slider(int i) const { return m_sliders[i]; }
    QLabel* valueLabel(int i) const { return m_labels[i]; }
    QPushButton* resetButton() const { return m_reset; }

    static TDialogPlace& place() { return dialogPlaceOf<DialogFilterColorBalance>(); }

protected:
    void runPreview() override;
    void runApply() override;

private:
    void showValue(int i, int value);

    TFilterDialogHost m_host;
    QSlider* m_sliders[3] = {};
    QLabel* m_labels[3] = {};
    QPushButton* m_reset = nullptr;
};

} // namespace vemo
