// The editor's option page for every kind but the unified brush: the
// brush's options (a kind's or a script's), each a slider or, for a 0..1
// range, a check box. The page only shows; the dialog connects the rows and
// reads them back.
#pragma once

#include <QtWidgets/QWidget>

class QCheckBox;
class QLabel;
class QSlider;

namespace vemo {
class CBrushInfo;
}

class WidgetBrushEditOption : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRows = 10;

    explicit WidgetBrushEditOption(QWidget* parent = nullptr);

    // Builds the rows once.
    void createControls();
    // Shows the brush's options and the kind's own labels.
    void getBrushInfo(const vemo::CBrushInfo& brush);
    // The rows' values into the option block: a shown slider's value, or 1
    // or 0 for a shown check box.
    void storeOptions(vemo::CBrushInfo& brush) const;
    // Each shown row's value label: value plus display offset, from the
    // sliders (while one moves) or from the stored values.
    void showSliderValues(const vemo::CBrushInfo& brush);
    void showStoredValues(const vemo::CBrushInfo& brush);

    QLabel* nameLabel(int i) const { return m_name[i]; }
    QSlider* slider(int i) const { return m_slider[i]; }
    QCheckBox* check(int i) const { return m_check[i]; }
    QLabel* valueLabel(int i) const { return m_value[i]; }
    QLabel* noOptionsLabel() const { return m_noOptions; }
    QSize sizeHint() const override;

private:
    QLabel* m_name[kRows] = {};
    QSlider* m_slider[kRows] = {};
    QCheckBox* m_check[kRows] = {};
    QLabel* m_value[kRows] = {};
    QLabel* m_noOptions = nullptr;
};
