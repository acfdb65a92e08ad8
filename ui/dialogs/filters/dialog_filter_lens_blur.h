// The lens blur dialog: a radius slider whose positions spread non-linearly
// over 1 to 300 pixels, a brightness slider of 2.00 to 4.00 (the exponent
// of the disc's power mean), a "Preview" box. The blur
// is slow, so the dialog drives it itself: a fast timer advances it in
// steps of at most 100 ms and shows the partial result on the canvas after
// each, so the picture fills in while the dialog stays responsive. A slider
// change starts the blur afresh once the values rest; unchecking the box
// shows the layer unfiltered and pauses the steps, checking it again goes
// on from where they stopped. Hiding the dialog drops the blur's work
// images; OK runs the blur to its end on the full layer as one undo record.
#pragma once

#include "core/curve.h"
#include "filter/lens_blur.h"
#include "ui/dialogs/filter_frame/filter_dialog_frame.h"
#include "ui/dialogs/filters/filter_dialog_host.h"

class QCheckBox;
class QLabel;
class QSlider;

namespace vemo {

class DialogFilterLensBlur : public FilterDialogFrame {
public:
    static constexpr int kRadiusMax = 200;

    DialogFilterLensBlur(TFilterDialogHost host, QWidget* centreOver, QWidget* parent = nullptr);

    double radius() const;
    double brightness() const;
    QSize sizeHint() const override;

    void onValueChange(int);
    void onPreviewChecked(bool);
    // One step of the preview blur, as the timer takes it.
    void stepPreview();

    bool renderPending() const { return m_renderPending; }
    const TLensBlur& state() const { return m_state; }
    QSlider* radiusSlider() const { return m_radius; }
    QSlider* brightnessSlider() const { return m_brightness; }
    QLabel* radiusLabel() const { return m_radiusLabel; }
    QLabel* brightnessLabel() const { return m_brightnessLabel; }
    QCheckBox* previewBox() const { return m_preview; }

    static TDialogPlace& place() { return dialogPlaceOf<DialogFilterLensBlur>(); }
    static int& lastRadius() { return keptValueOf<DialogFilterLensBlur, 0>(0); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Every tick runs a step while the preview blur has rows to go.
    bool hasTickWork() const override { return m_renderPending; }
    void tickWork() override { stepPreview(); }
    // Starts the preview blur afresh.
    void runPreview() override;
    void runApply() override;

private:
    void updateLabels();

    TFilterDialogHost m_host;
    CPiecewiseMap m_map;
    TLensBlur m_state;
    bool m_renderPending = false;
    bool m_stepping = false;
    QSlider* m_radius = nullptr;
    QSlider* m_brightness = nullptr;
    QLabel* m_radiusLabel = nullptr;
    QLabel* m_brightnessLabel = nullptr;
    QCheckBox* m_preview = nullptr;
};

} // namespace vemo
