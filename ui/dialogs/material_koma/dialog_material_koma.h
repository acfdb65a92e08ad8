// "Add Panel Material...": where the new comic panel frames go (nowhere in
// particular, on the comic guide's inner frame or on its outer frame), their
// line width and whether they are black or in the foreground colour. The
// opener adds the frames after OK and switches to the divide tool.
#pragma once

#include "ui/dialogs/material_koma/dialog_panel_line.h"

#include <cstdint>

class QComboBox;

namespace vemo {
class CCanvasCore;
}

class DialogMaterialKoma : public DialogPanelLine {
    Q_OBJECT
public:
    // dpi: the document's resolution for the width caption (0: the caption
    // keeps its text).
    explicit DialogMaterialKoma(int dpi = 0, QWidget* parent = nullptr);

    // The position box enabled exactly when on, on "Inner Frame" then, else
    // on "Unspecified".
    void setOptionEnabled(bool on);
    void setSpinValue(int width);
    // The line width box's text as a number; 1 when it reads as none.
    int spinText() const;
    // The colour box shows "Foreground Color".
    bool isSecondChoice() const;
    // The position index (TPanelPosition); 0 while the box is disabled.
    int position() const;
    QSize sizeHint() const override;

    QComboBox* positionBox() const { return m_position; }
    QComboBox* colorBox() const { return m_color; }

private:
    QComboBox* m_position = nullptr;
    QComboBox* m_color = nullptr;
};

// The dialog over the canvas's document, then its frames on the current
// layer and lineWidth remembered. The update flags of the change; 0 for
// Cancel, no canvas or while the canvas paints, holds the pointer down or
// has queued pen events.
uint32_t execMaterialKomaDialog(QWidget* parent, vemo::CCanvasCore* canvas, int& lineWidth);
