// The options of the animated GIF export: the frame rate (a list to pick
// from or a number typed) and endless play. The loop choice stays for the
// run once an export was written; the frame rate is not kept.
#pragma once

#include "ui/dialogs/export/placed_dialog.h"

class QCheckBox;
class QComboBox;

class DialogAGIF : public PlacedDialog {
    Q_OBJECT
public:
    explicit DialogAGIF(QWidget* parent = nullptr);

    void setFps(int fps);
    // The typed text as a whole number: 8 when it is none, kept to 1..120.
    int fps() const;
    bool isInfinite() const;
    // Keeps the loop choice for the next dialog of the run.
    void rememberChoices() const;
    QSize sizeHint() const override;

    QComboBox* fpsBox() const { return m_fps; }
    QCheckBox* infiniteBox() const { return m_infinite; }

private:
    QComboBox* m_fps = nullptr;
    QCheckBox* m_infinite = nullptr;
};
