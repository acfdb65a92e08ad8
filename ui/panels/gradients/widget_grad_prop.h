// The gradient editor's property panel: the edited gradient's name, shape,
// spread, hue shift and repeat count, and the selected stop's colour kind,
// opacity and curve, with invert, apply-to-all, restore and set-as-default.
// It holds no state of its own: every control is loaded from the gradient
// and every change goes straight into it.
#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace vemo {

class CGradient;
struct TGradientStop;

class WidgetGradProp : public QWidget {
public:
    using TGradientSource = std::function<CGradient*()>;
    using TSelectedStop = std::function<int()>;

    // changed(released): after a change; released is false while a slider
    // is being dragged (only the bar repaints then).
    WidgetGradProp(TGradientSource gradient, TSelectedStop selected, std::function<void(bool)> changed,
                   QWidget* parent = nullptr);

    // Every control from the gradient and its selected stop.
    void updateControls();

    QLineEdit* nameEdit = nullptr;
    QComboBox* shapeCombo = nullptr;
    QComboBox* spreadCombo = nullptr;
    QSlider* hueSlider = nullptr;
    QComboBox* repeatCombo = nullptr;
    QButtonGroup* kindGroup = nullptr;
    QSlider* opacitySlider = nullptr;
    QComboBox* interpCombo = nullptr;
    QPushButton* invertButton = nullptr;
    QPushButton* interpAllButton = nullptr;
    QPushButton* revertButton = nullptr;
    QPushButton* defaultButton = nullptr;
    QLabel* positionLabel = nullptr;

private:
    TGradientStop* selectedStop() const;
    void change(const std::function<void(CGradient&)>& edit, bool released = true);

    TGradientSource m_gradient;
    TSelectedStop m_selected;
    std::function<void(bool)> m_changed;
    bool m_loading = false;
};

} // namespace vemo
