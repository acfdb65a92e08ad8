// The brightness and contrast dialog: two sliders of -100 to 100 with their
// signed values, a "Preview" box, OK and Cancel. The preview follows the
// sliders once they rest; OK applies both as one undo record. Every opening
// starts from 0 and 0; only the place is kept.
#pragma once

#include "ui/dialogs/filter_frame/filter_dialog_frame.h"
#include "ui/dialogs/filters/filter_dialog_host.h"

class QCheckBox;
class QLabel;
class QSlider;

namespace vemo {

class DialogFilterBright : public FilterDialogFrame {
public:
    DialogFilterBright(TFilterDialogHost host, QWidget* centreOver, QWidget* parent = nullptr);

    int brightness() const;
    int contrast() const;
    QSize sizeHint() const override;

    void onBrightChange(int value);
    void onContrastChange(int value);
    void onPreviewChecked(bool);

    QSlider* brightSlider() const { return m_bright; }
    QSlider* contrastSlider() const { return m_contrast; }
    QLabel* brightLabel() const { return m_brightLabel; }
    QCheckBox* previewBox() const { return m_preview; }

    static TDialogPlace& place();

protected:
    void timerEvent(QTimerEvent* event) override;
    void runPreview() override;
    void runApply() override;

private:
    TFilterDialogHost m_host;
    QSlider* m_bright = nullptr;
    QSlider* m_contrast = nullptr;
    QLabel* m_brightLabel = nullptr;
    QLabel* m_contrastLabel = nullptr;
    QCheckBox* m_preview = nullptr;
};

// The signed text of a slider value: "+" before a positive one.
QString formatSigned(int value);

} // namespace vemo
