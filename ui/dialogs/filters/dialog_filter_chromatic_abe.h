// The chromatic aberration dialog: X and Y shifts of -64..64 with their
// values, OK and Cancel. It previews at once when shown and then once the
// sliders rest; the last shifts (5 and 0 at first) carry into the next
// opening whether it was accepted or not. OK with both shifts 0 does
// nothing at all.
#pragma once

#include "ui/dialogs/filter_frame/filter_dialog_frame.h"
#include "ui/dialogs/filters/filter_dialog_host.h"

class QLabel;
class QSlider;

namespace vemo {

class DialogFilterChromaticAbe : public FilterDialogFrame {
public:
    DialogFilterChromaticAbe(TFilterDialogHost host, QWidget* centreOver, QWidget* parent = nullptr);

    int shiftX() const;
    int shiftY() const;
    QSize sizeHint() const override;

    void onValueChange(int);

    QSlider* xSlider() const { return m_x; }
    QSlider* ySlider() const { return m_y; }
    QLabel* xLabel() const { return m_xLabel; }

    static TDialogPlace& place();
    static int& lastX();
    static int& lastY();

protected:
    void showEvent(QShowEvent* event) override;
    void runPreview() override;
    void runApply() override;

private:
    void updateLabels();

    TFilterDialogHost m_host;
    QSlider* m_x = nullptr;
    QSlider* m_y = nullptr;
    QLabel* m_xLabel = nullptr;
    QLabel* m_yLabel = nullptr;
};

} // namespace vemo
