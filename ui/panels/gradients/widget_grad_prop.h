// The gradient editor's property panel: the edited gradient's name, shape,
// spread, hue shift and repeat count, and the selected stop's colour kind,
// opacity and curve, with invert, apply-to-all, restore and set-as-default.
// It holds no state of its own: every control is loaded from the gradient
// and every change goes straight into it.
#pragma once

#include <QtWidgets/QWidget>

#include <cstdint>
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

// The selected stop's colour as the gradient shows it (the foreground or
// background colour for those kinds), framed; nothing without a stop. A
// press runs pressed.
class WidgetGradColor : public QWidget {
public:
    using TShownColor = std::function<bool(uint32_t& colour)>;
    WidgetGradColor(TShownColor shown, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    std::function<void()> pressed;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    TShownColor m_shown;
};

class WidgetGradProp : public QWidget {
public:
    using TGradientSource = std::function<CGradient*()>;
    using TSelectedStop = std::function<int()>;

    // changed(released): after a change; released is false while a slider
    // is being dragged (only the bar repaints then).
    // stopBar, when given, is laid out between the gradient's controls and
    // the stop buttons (the panel does not own what it draws).
    WidgetGradProp(TGradientSource gradient, TSelectedStop selected, std::function<void(bool)> changed,
                   QWidget* parent = nullptr, QWidget* stopBar = nullptr);

    QSize sizeHint() const override;
    // Every control from the gradient and its selected stop.
    void updateControls();
    // "Position: " and the selected stop's position in whole percent.
    void updatePositionLabel();

    QLineEdit* nameEdit = nullptr;
    QComboBox* shapeCombo = nullptr;
    QComboBox* spreadCombo = nullptr;
    QSlider* hueSlider = nullptr;
    QLabel* hueLabel = nullptr;
    QComboBox* repeatCombo = nullptr;
    QButtonGroup* kindGroup = nullptr;
    QSlider* opacitySlider = nullptr;
    QLabel* opacityLabel = nullptr;
    // Add a stop after the selected one, remove it; the owner runs them.
    QPushButton* addButton = nullptr;
    QPushButton* removeButton = nullptr;
    // The selected stop of its own colour takes the foreground colour.
    QPushButton* applyForeButton = nullptr;
    QComboBox* interpCombo = nullptr;
    QPushButton* invertButton = nullptr;
    QPushButton* interpAllButton = nullptr;
    QPushButton* revertButton = nullptr;
    QPushButton* defaultButton = nullptr;
    QLabel* positionLabel = nullptr;
    WidgetGradColor* colorSwatch = nullptr;

    // After a name edit, in place of changed: a new name changes no colour,
    // so nothing that shows the colours (the map's preview) follows it.
    std::function<void()> renamed;
    // The paint colours the foreground (0) and background (1) kinds show;
    // unset, they show black and white.
    std::function<uint32_t(int kind)> paintColor;
    // Asks for a stop's own colour, starting from it; false when cancelled.
    // Unset: the colour dialog.
    std::function<bool(uint32_t& colour)> chooseColor;
    // The colour the selected stop shows; false without a stop.
    bool shownColor(uint32_t& colour) const;

private:
    TGradientStop* selectedStop() const;
    void pickStopColor();
    void change(const std::function<void(CGradient&)>& edit, bool released = true);

    TGradientSource m_gradient;
    TSelectedStop m_selected;
    std::function<void(bool)> m_changed;
    bool m_loading = false;
};

} // namespace vemo
