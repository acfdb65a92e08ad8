// The options of the APNG export: the frame rate (a list to pick from or a
// number typed), transparency for a transparent document, and endless play
// or a play count. The choices but the frame rate stay for the run once an
// export was written.
#pragma once

#include "ui/dialogs/export/placed_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

class DialogAPNG : public PlacedDialog {
    Q_OBJECT
public:
    explicit DialogAPNG(QWidget* parent = nullptr);

    void setFps(int fps);
    // The typed text as a whole number: 8 when it is none, kept to 1..120.
    int fps() const;
    bool isTransparent() const;
    // 0 for endless play, else the loop count.
    int playCount() const;
    // Keeps the choices for the next dialog of the run.
    void rememberChoices() const;
    QSize sizeHint() const override;

    QComboBox* fpsBox() const { return m_fps; }
    QCheckBox* transparentBox() const { return m_transparent; }
    QCheckBox* infiniteBox() const { return m_infinite; }
    QSpinBox* loopSpin() const { return m_loop; }

public Q_SLOTS:
    void onInfinite(bool on);

private:
    QComboBox* m_fps = nullptr;
    QCheckBox* m_transparent = nullptr;
    QCheckBox* m_infinite = nullptr;
    QLabel* m_loopLabel = nullptr;
    QSpinBox* m_loop = nullptr;
};
