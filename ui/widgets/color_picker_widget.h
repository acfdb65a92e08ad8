// The colour picker control: a saturation/value square with a hue strip
// (mode 0) or a hue ring (mode 1) over the picker logic of controls/. It
// forwards pointer positions, paints the picker's image through the current
// canvas's display colour management and hands each colour picked by a drag
// to its owner.
#pragma once

#include "controls/color_picker.h"

#include <QtWidgets/QWidget>

#include <cstdint>
#include <functional>

namespace vemo {

class CPaintState;

class ColorPickerWidget : public QWidget {
public:
    explicit ColorPickerWidget(int mode = 0, QWidget* parent = nullptr);

    // Runs with the picked colour (opaque 0xAARRGGBB) after every press and
    // move that drags the square or the hue.
    std::function<void(uint32_t colour)> colorPicked;
    // Runs with the colour once the button is released after such a drag.
    std::function<void(uint32_t colour)> dragEnded;

    // A colour from outside (a swatch, the history): the markers move to the
    // nearest colour shown, even before the widget was ever laid out.
    void setColor(uint32_t colour);
    uint32_t color() const { return m_picker.color(); }
    void setMode(int mode);
    const CColorPicker& picker() const { return m_picker; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void picked(uint32_t colour);

    CColorPicker m_picker;
};

// The picker of the colour dock: starts as the hue ring and follows the
// paint state's foreground colour.
class WidgetColorPicker : public ColorPickerWidget {
public:
    explicit WidgetColorPicker(CPaintState& paint, QWidget* parent = nullptr);

    // Takes the foreground colour after it changed elsewhere.
    void syncColor();

private:
    CPaintState& m_paint;
};

// The picker of the layer and material property dialogs: square and strip,
// fixed size; the owner hears of every picked colour through the change
// callback and reads the colour itself.
class WidgetColorLayer : public ColorPickerWidget {
public:
    explicit WidgetColorLayer(QWidget* parent = nullptr);

    void setChangeCallback(std::function<void()> callback);
};

} // namespace vemo
