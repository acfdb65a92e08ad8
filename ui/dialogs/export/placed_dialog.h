// A dialog that reopens where the last one of its class was closed during
// the run, and first opens centred on its parent's window. Subclasses carry
// Q_OBJECT, so each class keeps a place of its own.
#pragma once

#include "ui/widgets/dialog_position.h"

#include <QtWidgets/QDialog>

class PlacedDialog : public QDialog {
public:
    using QDialog::QDialog;

protected:
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        placeDialogOnShow(this);
    }
    void hideEvent(QHideEvent* event) override
    {
        keepDialogPosition(this);
        QDialog::hideEvent(event);
    }
};
