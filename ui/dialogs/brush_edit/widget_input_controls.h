// The pen inputs of one input block as the stroke page shows them: the
// pressure and the speed input side by side, each a check box (the input on
// or off) over its curve. They edit the block in the brush in place.
#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class QCheckBox;
class WidgetBrushInput;

namespace vemo {
class CBrushInputs;
}

class WidgetInputControl : public QWidget {
    Q_OBJECT
public:
    explicit WidgetInputControl(QWidget* parent = nullptr);

    // The box's state into the bound input's flag, then the change callback.
    void onCheck(bool on);

    QCheckBox* checkBox() const { return m_check; }
    WidgetBrushInput* curve() const { return m_curve; }

private:
    QCheckBox* m_check;
    WidgetBrushInput* m_curve;
};

class WidgetInputControls : public QWidget {
    Q_OBJECT
public:
    explicit WidgetInputControls(QWidget* parent = nullptr);

    // Control 0 edits input 0 (pressure) of the block, control 1 input 1
    // (speed); null unbinds both.
    void bindInputs(vemo::CBrushInputs* inputs);
    void setInputText(int control, const QString& text);
    void setChangeCallback(const std::function<void()>& callback);
    void setEditCheck(const std::function<bool()>& mayEdit);
    WidgetInputControl* control(int i) const { return m_controls[i]; }

private:
    WidgetInputControl* m_controls[2] = {};
};
