// The editor's post-processing page: the brush's pressure post-processing
// (multipliers for pen and mouse, forced fade-in and fade-out, ink pools at
// both ends) as percent sliders, with three presets. Every change goes into
// the brush through the dialog's store.
#pragma once

#include <QtWidgets/QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;

namespace vemo {
class CBrushPP;
struct TPPPreset;
}

class WidgetBrushEditPP : public QWidget {
    Q_OBJECT
public:
    // The sliders in row order.
    enum TSlider : int {
        kStylus,
        kMouse,
        kFadeIn,
        kFadeOut,
        kPoolInLength,
        kPoolOutLength,
        kPoolInStrength,
        kPoolOutStrength,
        kSliderCount
    };

    explicit WidgetBrushEditPP(QWidget* parent = nullptr);

    // Shows the block; enable false (a kind without post-processing) leaves
    // the switch off and disabled. The preset list goes back to "---".
    void getBrushInfo(const vemo::CBrushPP& pp, bool enable);
    void setBrushInfo(vemo::CBrushPP& pp) const;
    void enableControls();
    void updateLabels();

    QCheckBox* enableBox() const { return m_enable; }
    QComboBox* presetCombo() const { return m_preset; }
    QComboBox* fadeShapeCombo() const { return m_fadeShape; }
    QComboBox* poolShapeCombo() const { return m_poolShape; }
    QSlider* slider(int i) const { return m_sliders[i]; }
    QLabel* valueLabel(int i) const { return m_values[i]; }
    QSize sizeHint() const override;

Q_SIGNALS:
    // A control changed the page's values: the dialog stores them.
    void edited();

private:
    void onComboPreset(int index);
    // Sliders and shape combos; the value labels follow the sliders.
    void showValues(const vemo::TPPPreset& values);
    vemo::TPPPreset values() const;

    bool m_updating = false;
    QCheckBox* m_enable;
    QComboBox* m_preset;
    QSlider* m_sliders[kSliderCount] = {};
    QLabel* m_values[kSliderCount] = {};
    QComboBox* m_fadeShape;
    QComboBox* m_poolShape;
};
