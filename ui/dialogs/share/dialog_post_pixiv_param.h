// The sketch service's post settings: a canvas or a workspace picture, a
// transparent background, and a size the canvas picture is fitted into.
// The picture kind and the limit switch come back at the next opening in
// the same run; the sizes are kept in Config.ini once a post used them.
#pragma once

#include "ui/dialogs/export/placed_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSettings;

class DialogPostPixivParam : public PlacedDialog {
    Q_OBJECT
public:
    // settings: Config.ini (not owned; may be null).
    explicit DialogPostPixivParam(QSettings* settings, QWidget* parent = nullptr);

    // 0 the canvas picture, 1 the whole main window.
    int imageType() const;
    bool isTransparent() const;
    // The limit's sizes when the limit is on and both fields hold numbers;
    // they are then stored in Config.ini.
    bool limitSize(int& width, int& height);
    void updateEnabled();
    QSize sizeHint() const override;

    QComboBox* typeBox() const { return m_type; }
    QCheckBox* transparentBox() const { return m_transparent; }
    QCheckBox* limitBox() const { return m_limit; }
    QLineEdit* widthField() const { return m_width; }
    QLineEdit* heightField() const { return m_height; }

    // Forgets what the dialog keeps for the run (tests).
    static void resetRunMemory();

public Q_SLOTS:
    void onCheckLimit(bool checked);
    void onComboType(int index);

private:
    QSettings* m_settings;
    QComboBox* m_type = nullptr;
    QCheckBox* m_transparent = nullptr;
    QCheckBox* m_limit = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
};
