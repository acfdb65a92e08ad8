/*
 * Builds a dialog with one line edit above OK and Cancel, and ties showing and hiding it to the
 * shared position helpers. Either button only ends the dialog as accepted or rejected; the typed
 * name stays in the field unchecked, even when empty, and is read through nameField().
 */
#include "ui/dialogs/snap_name/dialog_snap.h"

#include "ui/widgets/dialog_glue.h"
#include "ui/widgets/dialog_position.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

DialogSnap::DialogSnap(QWidget* parent) : QDialog(parent)
{
    vemo::removeContextHelpButton(this);
    auto* layout = new QVBoxLayout(this);
    auto* nameRow = new QHBoxLayout;
    m_name = new QLineEdit(this);
    nameRow->addWidget(m_name);
    layout->addLayout(nameRow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(buttons);
    layout->addLayout(buttonRow);
}

void DialogSnap::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placeDialogOnShow(this);
}

void DialogSnap::hideEvent(QHideEvent* event)
{
    keepDialogPosition(this);
    QDialog::hideEvent(event);
}
