// What the two panel property dialogs share: the line width box (1 to 100
// pixels) with the width in millimetres beside it, brought up to date as the
// box changes, and the focus on the box when the dialog shows.
#pragma once

#include <QtWidgets/QDialog>

class QLabel;
class QSpinBox;

class DialogPanelLine : public QDialog {
    Q_OBJECT
public:
    QSpinBox* widthBox() const { return m_width; }
    QLabel* widthCaption() const { return m_caption; }
    // The caption from the box at the document's resolution; kept as it is
    // without one.
    void updateWidthCaption();

public Q_SLOTS:
    void onSpin(int value);

protected:
    // dpi: the document's resolution (0: the caption keeps its text).
    DialogPanelLine(int dpi, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_dpi = 0;
    QSpinBox* m_width = nullptr;
    QLabel* m_caption = nullptr;
};
