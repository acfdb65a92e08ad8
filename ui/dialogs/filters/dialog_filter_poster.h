// The posterization dialog: the number of steps (2 to 128), previewed at
// once on every change, OK and Cancel; OK applies it as one undo record.
// The steps are kept for the next opening as soon as they change.
#pragma once

#include "ui/dialogs/filter_frame/filter_dialog_frame.h"
#include "ui/dialogs/filters/filter_dialog_host.h"

class QSpinBox;

namespace vemo {

class DialogFilterPoster : public FilterDialogFrame {
public:
    DialogFilterPoster(TFilterDialogHost host, QWidget* centreOver, QWidget* parent = nullptr);

    int steps() const;
    void onSpin(int value);

    QSpinBox* stepsBox() const { return m_steps; }

    static TDialogPlace& place();
    static int& lastSteps();

protected:
    void showEvent(QShowEvent* event) override;
    void runPreview() override;
    void runApply() override;

private:
    TFilterDialogHost m_host;
    QSpinBox* m_steps = nullptr;
};

} // namespace vemo
