// The line of the current comic panel frame: its width in pixels (with the
// width in millimetres beside it) and its colour on a picker. The picker
// only shows and picks: the frame gets the colour on OK, and nothing else
// (the current layer's own colour least of all) changes while it is open.
#pragma once

#include "ui/dialogs/material_koma/dialog_panel_line.h"

#include <cstdint>
#include <functional>

class QCheckBox;

namespace vemo {
class CCanvasCore;
class ColorPickerWidget;
}

class DialogMaterialProp : public DialogPanelLine {
    Q_OBJECT
public:
    // dpi: the document's resolution for the width caption (0: the caption
    // keeps its text).
    explicit DialogMaterialProp(int dpi = 0, QWidget* parent = nullptr);

    // The line width box and the "AA" box.
    void setValues(int width, bool antialias);
    // The colour the picker shows when the dialog opens (0xAARRGGBB).
    void setColor(uint32_t color);
    int spinValue() const;
    // The picker's colour.
    uint32_t color() const;
    QSize sizeHint() const override;

    vemo::ColorPickerWidget* picker() const { return m_picker; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    uint32_t m_startColor = 0xFF000000u;
    QCheckBox* m_antialias = nullptr;
    vemo::ColorPickerWidget* m_picker = nullptr;
};

// The dialog on the current frame of the canvas's current layer, then its
// new width and colour as one record. The update flags; 0 for Cancel, a
// layer without a current frame, no canvas, or while the canvas paints,
// holds the pointer down or has queued pen events.
uint32_t execMaterialPropDialog(QWidget* parent, vemo::CCanvasCore* canvas);
