// Picking one of the built-in brushes to add to the list: a combo of their
// names over a preview of the brush on offer. Accepting without a choice
// offers the plain record ("NONAME", a pen).
#pragma once

#include "brush/brush_info.h"

#include <QtWidgets/QDialog>

class QComboBox;
class QLabel;

class DialogBrushPreset : public QDialog {
    Q_OBJECT
public:
    explicit DialogBrushPreset(QWidget* parent = nullptr);

    const vemo::CBrushInfo& brush() const { return m_brush; }
    QComboBox* combo() const { return m_combo; }
    QLabel* preview() const { return m_preview; }

    QSize sizeHint() const override;

public Q_SLOTS:
    void onComboSelect(int index);

private:
    void updateBrushPreview();

    vemo::CBrushInfo m_brush;
    QLabel* m_preview;
    QComboBox* m_combo;
};
