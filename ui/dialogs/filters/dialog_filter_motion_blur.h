// The motion blur dialog: a direction picker beside a blurred thumbnail of
// the layer, a distance slider of 3 to 300 pixels and a "Preview" box,
// unchecked at every opening. There is no timer: the canvas preview runs at
// show, when the slider or the picker is released and when the box is
// toggled; the thumbnail follows on the same releases. OK blurs the current
// 32- or 8-bit layer along the direction as one undo record.
#pragma once

#include "ui/dialogs/filter_frame/filter_dialog_frame.h"
#include "ui/dialogs/filters/filter_dialog_host.h"

class QCheckBox;
class QLabel;
class QSlider;

namespace vemo {

class WidgetImageDir;
class WidgetMotionBlurPreview;

class DialogFilterMotionBlur : public FilterDialogFrame {
public:
    DialogFilterMotionBlur(TFilterDialogHost host, QWidget* centreOver, QWidget* parent = nullptr);

    double distance() const;
    double angle() const;
    QSize sizeHint() const override;

    void onSliderPx(int value);
    void onSliderRelease();
    void onCheckPreview(bool);

    QSlider* slider() const { return m_slider; }
    QLabel* valueLabel() const { return m_label; }
    QCheckBox* previewBox() const { return m_preview; }
    WidgetImageDir* picker() const { return m_picker; }
    WidgetMotionBlurPreview* thumbnail() const { return m_thumbnail; }
    int previewCount() const { return m_previews; }

    static TDialogPlace& place() { return dialogPlaceOf<DialogFilterMotionBlur>(); }
    static int& lastValue() { return keptValueOf<DialogFilterMotionBlur, 0>(10); } // 10 at the first opening of a run

protected:
    void showEvent(QShowEvent* event) override;
    void runPreview() override;
    void runApply() override;
    // The wait cursor shows only while the blur is drawn.
    bool previewsUnderWaitCursor() const override { return false; }

private:
    TFilterDialogHost m_host;
    WidgetImageDir* m_picker = nullptr;
    WidgetMotionBlurPreview* m_thumbnail = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_label = nullptr;
    QCheckBox* m_preview = nullptr;
    int m_previews = 0;
};

} // namespace vemo
