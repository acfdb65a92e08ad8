// The channel operation dialog: one formula per output channel (alpha, red,
// green, blue) chosen from twelve, a "Reset" button and five presets. Every
// change previews at once; the formulas carry into the next opening
// whether it was accepted or not. OK applies them as one undo record.
#pragma once

#include "ui/dialogs/filter_frame/filter_dialog_frame.h"
#include "ui/dialogs/filters/filter_dialog_host.h"

#include <array>

class QComboBox;

namespace vemo {

class DialogFilterChannelOp : public FilterDialogFrame {
public:
    DialogFilterChannelOp(TFilterDialogHost host, QWidget* centreOver, QWidget* parent = nullptr);

    // The four formula indices: alpha, red, green, blue.
    std::array<int, 4> formulas() const;
    QSize sizeHint() const override;

    void onComboChanged(int);
    void onComboPreset(int preset);
    void onReset(bool);

    QComboBox* channelCombo(int channel) const { return m_channels[size_t(channel)]; }
    QComboBox* presetCombo() const { return m_preset; }

    static TDialogPlace& place() { return dialogPlaceOf<DialogFilterChannelOp>(); }
    // The formulas of the last opening (identity at first).
    static std::array<int, 4>& lastFormulas();
    // The formulas of presets 1..5 (alpha, red, green, blue).
    static std::array<int, 4> presetFormulas(int preset);

protected:
    void showEvent(QShowEvent* event) override;
    void runPreview() override;
    void runApply() override;
    // Every formula change previews: no wait cursor.
    bool previewsUnderWaitCursor() const override { return false; }

private:
    void setFormulas(const std::array<int, 4>& f);

    TFilterDialogHost m_host;
    std::array<QComboBox*, 4> m_channels{};
    QComboBox* m_preset = nullptr;
};

} // namespace vemo
