// The mosaic dialog: the cell size (2..256), previewed at once on every
// change; OK applies it as one undo record, whole cells under a selection.
// The size is kept for the next opening when the dialog hides.
#pragma once

#include "ui/dialogs/filter_frame/filter_dialog_frame.h"
#include "ui/dialogs/filters/filter_dialog_host.h"

class QSpinBox;

namespace vemo {

class DialogMosaic : public FilterDialogFrame {
public:
    DialogMosaic(TFilterDialogHost host, QWidget* centreOver, QWidget* parent = nullptr);

    int cellSize() const;
    void onSpinChange(int);

    QSpinBox* sizeBox() const { return m_size; }

    static TDialogPlace& place();
    static int& lastSize();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void runPreview() override;
    void runApply() override;

private:
    TFilterDialogHost m_host;
    QSpinBox* m_size = nullptr;
};

} // namespace vemo
