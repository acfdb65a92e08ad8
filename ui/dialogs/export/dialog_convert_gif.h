// The options of converting a recorded APNG into an animated GIF: the
// source and its length as the caller words them, and whether to fit the
// GIF within a number of seconds.
#pragma once

#include "ui/dialogs/export/placed_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;

class DialogConvertGif : public PlacedDialog {
    Q_OBJECT
public:
    explicit DialogConvertGif(QWidget* parent = nullptr);

    // The seconds to fit within, 0 for every frame (the box unchecked or
    // its text no number).
    int seconds() const;
    QSize sizeHint() const override;

    QLabel* sourceLabel() const { return m_source; }
    QLabel* infoLabel() const { return m_info; }
    QCheckBox* shortBox() const { return m_short; }
    QComboBox* secondsBox() const { return m_seconds; }

public Q_SLOTS:
    void onCheckShort(bool on);

private:
    QLabel* m_source = nullptr;
    QLabel* m_info = nullptr;
    QCheckBox* m_short = nullptr;
    QComboBox* m_seconds = nullptr;
};
