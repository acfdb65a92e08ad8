// "Divide Comic Panel": how many rows and columns the current rectangle
// frame is cut into. The opener cuts it after OK.
#pragma once

#include <QtWidgets/QDialog>

#include <cstdint>

class QSpinBox;

namespace vemo {
class CCanvasCore;
}

class DialogMaterialDivide : public QDialog {
    Q_OBJECT
public:
    explicit DialogMaterialDivide(QWidget* parent = nullptr);

    // a: the first box, the rows ("horizontal divisions"); b: the second,
    // the columns.
    void counts(int& a, int& b) const;
    QSize sizeHint() const override;

    QSpinBox* firstBox() const { return m_a; }
    QSpinBox* secondBox() const { return m_b; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QSpinBox* m_a = nullptr;
    QSpinBox* m_b = nullptr;
};

// The dialog, then the current frame of the canvas's current layer cut. The
// update flags; 0 for Cancel, 1 by 1, a layer without a rectangle frame, no
// canvas, or while the canvas paints, holds the pointer down or has queued
// pen events.
uint32_t execMaterialDivideDialog(QWidget* parent, vemo::CCanvasCore* canvas);
