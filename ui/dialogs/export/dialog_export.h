// The export dialog: the picture's format (24-bit PNG, transparent PNG,
// JPEG, BMP), an optional size limit, black or white for tinted layers, and
// the JPEG quality. The format, the limit box and the quality are kept for
// the program's run; the limit's width and height in the settings.
#pragma once

#include "ui/dialogs/export/placed_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSettings;
class QSlider;

class DialogExport : public PlacedDialog {
    Q_OBJECT
public:
    // settings: where the limit is kept (null: nowhere, 800 by 800);
    // tintedLayers: whether the force box may be used. Not owned.
    DialogExport(QWidget* parent, QSettings* settings, bool tintedLayers);

    int format() const;
    int quality() const;
    bool isForceBlackWhite() const;
    // With the limit box on and both edits holding whole numbers: the two
    // numbers, kept in the settings, and true. False otherwise.
    bool limitSize(int& width, int& height);
    QSize sizeHint() const override;

    QComboBox* formatBox() const { return m_format; }
    QCheckBox* fitBox() const { return m_fit; }
    QLineEdit* widthEdit() const { return m_width; }
    QLineEdit* heightEdit() const { return m_height; }
    QCheckBox* forceBox() const { return m_force; }
    QSlider* qualitySlider() const { return m_slider; }
    QLabel* qualityValue() const { return m_value; }

public Q_SLOTS:
    void onCheckLimit(bool on);
    void onFormat(int index);
    void onJpegSliderChanged(int value);

private:
    void updateLimitEnabled();
    void updateJpegRows();
    void updateQualityLabel();

    QSettings* m_settings;
    QComboBox* m_format = nullptr;
    QCheckBox* m_fit = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
    QCheckBox* m_force = nullptr;
    QLabel* m_caption = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_value = nullptr;
    QLabel* m_note = nullptr;
    QLabel* m_advice = nullptr;
};
