// The hue dialog: hue (-180..180), saturation and brightness (0..200, 100
// keeps) with their signed values (the last two shown as offsets from
// 100), OK and Cancel. The preview follows the sliders once they rest; OK
// applies the hue filter as one undo record. Every opening starts neutral.
#pragma once

#include "ui/dialogs/filter_frame/filter_dialog_frame.h"
#include "ui/dialogs/filters/filter_dialog_host.h"

class QLabel;
class QSlider;
class QString;
class QVBoxLayout;

namespace vemo {

// The hue slider's value as the filter takes it: 0..359 degrees.
int hueDegrees(int sliderValue);

// A row of the hue-like dialogs: caption (stretch 2), a horizontal slider
// of low..high at start (8) and its value label, "0" at first (1).
QSlider* addHueSliderRow(QWidget* owner, QVBoxLayout* box, const QString& caption, int low, int high,
                         int start, QLabel*& value);

class DialogFilterHue : public FilterDialogFrame {
public:
    DialogFilterHue(TFilterDialogHost host, QWidget* centreOver, QWidget* parent = nullptr);

    int hue() const; // degrees 0..359
    int saturation() const;
    int brightness() const;
    QSize sizeHint() const override;

    void onHueChange(int value);
    void onSChange(int value);
    void onVChange(int value);

    QSlider* hueSlider() const { return m_hue; }
    QSlider* saturationSlider() const { return m_s; }
    QSlider* brightnessSlider() const { return m_v; }
    QLabel* hueLabel() const { return m_hueLabel; }
    QLabel* saturationLabel() const { return m_sLabel; }

    static TDialogPlace& place();

protected:
    void runPreview() override;
    void runApply() override;

private:
    TFilterDialogHost m_host;
    QSlider* m_hue = nullptr;
    QSlider* m_s = nullptr;
    QSlider* m_v = nullptr;
    QLabel* m_hueLabel = nullptr;
    QLabel* m_sLabel = nullptr;
    QLabel* m_vLabel = nullptr;
};

} // namespace vemo
