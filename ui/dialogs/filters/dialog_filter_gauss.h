// The Gaussian blur dialog: one slider whose positions spread non-linearly
// over radii of 0.5 to 500 pixels, a "Preview" box, OK and Cancel. The
// preview runs at show and, while the box is checked, half a second after
// the slider rests; OK applies the blur as one undo record.
#pragma once

#include "core/curve.h"
#include "ui/dialogs/filter_frame/filter_dialog_frame.h"
#include "ui/dialogs/filters/filter_dialog_host.h"

class QCheckBox;
class QLabel;
class QSlider;

namespace vemo {

class DialogFilterGauss : public FilterDialogFrame {
public:
    static constexpr int kSliderMax = 200;

    DialogFilterGauss(TFilterDialogHost host, QWidget* centreOver, QWidget* parent = nullptr);

    double radius() const;
    QSize sizeHint() const override;

    void onValueChange(int value);
    void onPreviewChecked(bool);

    QSlider* slider() const { return m_slider; }
    QLabel* radiusLabel() const { return m_label; }
    QCheckBox* previewBox() const { return m_preview; }

    // The class's place and slider position, kept for the life of the
    // process; the slider position is used once the dialog was closed.
    static TDialogPlace& place();
    static int& lastValue();

protected:
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void runPreview() override;
    void runApply() override;

private:
    void updateLabel();

    TFilterDialogHost m_host;
    CPiecewiseMap m_map;
    QSlider* m_slider = nullptr;
    QLabel* m_label = nullptr;
    QCheckBox* m_preview = nullptr;
};

} // namespace vemo
