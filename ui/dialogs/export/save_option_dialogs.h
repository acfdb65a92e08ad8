// The one question a save asks about its file format: transparent or 24-bit
// PNG, the JPEG quality, and whether a flat PSD leaves out its alpha
// channel. Cancelling one cancels the save. Each dialog class reopens where
// it was last closed during the run.
#pragma once

#include "ui/dialogs/export/placed_dialog.h"

class QCheckBox;
class QLabel;
class QRadioButton;
class QSlider;

namespace vemo {
class CMangaDoc;
}

class DialogPng : public PlacedDialog {
    Q_OBJECT
public:
    explicit DialogPng(QWidget* parent = nullptr);
    QRadioButton* transparentButton() const { return m_transparent; }
    QRadioButton* opaqueButton() const { return m_opaque; }
    QSize sizeHint() const override;

private:
    QRadioButton* m_transparent = nullptr;
    QRadioButton* m_opaque = nullptr;
};

class DialogJpeg : public PlacedDialog {
    Q_OBJECT
public:
    explicit DialogJpeg(QWidget* parent = nullptr);
    // Clamped by the slider to 5..100.
    void setQuality(int quality);
    int quality() const;
    QSlider* slider() const { return m_slider; }
    QLabel* valueLabel() const { return m_value; }
    QSize sizeHint() const override;

public Q_SLOTS:
    void onSliderChange(int value);

private:
    QSlider* m_slider = nullptr;
    QLabel* m_value = nullptr;
};

class DialogPsd : public PlacedDialog {
    Q_OBJECT
public:
    explicit DialogPsd(QWidget* parent = nullptr);
    // The box is enabled exactly when the document can be written flat.
    void updateEnabled(const vemo::CMangaDoc& doc);
    bool isNoAlpha() const;
    QCheckBox* noAlphaBox() const { return m_noAlpha; }
    QSize sizeHint() const override;

private:
    QCheckBox* m_noAlpha = nullptr;
};

// Whether saving the document as PSD asks DialogPsd: when it can be
// written as one flat image.
bool isPsdOptionApplicable(const vemo::CMangaDoc& doc);
