// The unsharp mask dialog: a radius slider whose positions spread
// non-linearly over 0.5 to 300 pixels, an amount slider of 1 to 300 %, a
// "Preview" box, OK and Cancel. The preview runs at show and, while the box
// is checked, half a second after the sliders rest; OK applies the filter
// as one undo record.
#pragma once

#include "core/curve.h"
#include "ui/dialogs/filter_frame/filter_dialog_frame.h"
#include "ui/dialogs/filters/filter_dialog_host.h"

class QCheckBox;
class QLabel;
class QSlider;

namespace vemo {

class DialogFilterUnsharpMask : public FilterDialogFrame {
public:
    static constexpr int kRadiusMax = 200;

    DialogFilterUnsharpMask(TFilterDialogHost host, QWidget* centreOver, QWidget* parent = nullptr);

    double radius() const;
    int amount() const;
    QSize sizeHint() const override;

    void onValueChange(int);
    void onPreviewChecked(bool);

    QSlider* radiusSlider() const { return m_radius; }
    QSlider* amountSlider() const { return m_amount; }
    QLabel* radiusLabel() const { return m_radiusLabel; }
    QLabel* amountLabel() const { return m_amountLabel; }
    QCheckBox* previewBox() const { return m_preview; }

    // Kept for the life of the process; the radius position is used once
    // the dialog was closed.
    static TDialogPlace& place();
    static int& lastRadius();
    static int& lastAmount();

protected:
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void runPreview() override;
    void runApply() override;

private:
    void updateLabels();

    TFilterDialogHost m_host;
    CPiecewiseMap m_map;
    QSlider* m_radius = nullptr;
    QSlider* m_amount = nullptr;
    QLabel* m_radiusLabel = nullptr;
    QLabel* m_amountLabel = nullptr;
    QCheckBox* m_preview = nullptr;
};

} // namespace vemo
