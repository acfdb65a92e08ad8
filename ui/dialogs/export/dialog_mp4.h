// The option of the MP4 export: the frame rate (a list to pick from or a
// number typed).
#pragma once

#include "ui/dialogs/export/placed_dialog.h"

class QComboBox;

class DialogMP4 : public PlacedDialog {
    Q_OBJECT
public:
    explicit DialogMP4(QWidget* parent = nullptr);

    void setFps(int fps);
    // The typed text as a whole number: 8 when it is none, kept to 1..120.
    int fps() const;
    QSize sizeHint() const override;

    QComboBox* fpsBox() const { return m_fps; }

private:
    QComboBox* m_fps = nullptr;
};
