// The choice offered when an animated PNG is opened: convert it to an
// animated GIF file (the default) or load its frames as a canvas.
#pragma once

#include "ui/dialogs/export/placed_dialog.h"

class QRadioButton;

class DialogOpenApng : public PlacedDialog {
    Q_OBJECT
public:
    explicit DialogOpenApng(QWidget* parent = nullptr);
    QRadioButton* radioConvert() const { return m_convert; }
    QRadioButton* radioLoad() const { return m_load; }
    QSize sizeHint() const override;

private:
    QRadioButton* m_convert = nullptr;
    QRadioButton* m_load = nullptr;
};

// What the user chose for an animated PNG.
enum TApngOpenChoice : int { kApngOpenCancel, kApngOpenConvert, kApngOpenLoad };

// Runs the dialog modally. Without a way to convert (canConvert false) the
// conversion is offered disabled and loading is the default.
TApngOpenChoice askApngOpenChoice(QWidget* parent, bool canConvert);
