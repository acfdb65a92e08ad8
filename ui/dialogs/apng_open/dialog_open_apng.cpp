/*
 * Builds the two-way choice and turns the dialog's result into a TApngOpenChoice;
 * askApngOpenChoice() presets the buttons before the dialog runs and reads them afterwards.
 */
#include "ui/dialogs/apng_open/dialog_open_apng.h"

#include "core/ui_utils.h"
#include "ui/texts/dialog_texts.h"
#include "ui/widgets/dialog_glue.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QRadioButton>

DialogOpenApng::DialogOpenApng(QWidget* parent) : PlacedDialog(parent)
{
    setWindowTitle(vemo::dialogTexts(vemo::kDialogTextOpenApngTitle));
    vemo::removeContextHelpButton(this);
    auto* column = new QVBoxLayout(this);
    // Both radio buttons have this dialog as parent, so Qt makes them exclusive without a button
    // group: checking one clears the other.
    m_convert = new QRadioButton(vemo::dialogTexts(vemo::kDialogTextOpenApngConvert), this);
    m_load = new QRadioButton(vemo::dialogTexts(vemo::kDialogTextOpenApngLoad), this);
    m_convert->setChecked(true);
    column->addWidget(m_convert);
    column->addWidget(m_load);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    column->addWidget(buttons);
    column->addStretch();
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QSize DialogOpenApng::sizeHint() const { return QSize(vemo::scaleUi(400), vemo::scaleUi(50)); }

TApngOpenChoice askApngOpenChoice(QWidget* parent, bool canConvert)
{
    DialogOpenApng dialog(parent);
    if (!canConvert) {
        dialog.radioConvert()->setEnabled(false);
        dialog.radioLoad()->setChecked(true);
    }
    // Cancel, Esc and the close button end here whichever button is checked; the choice is read
    // only after OK.
    if (dialog.exec() != QDialog::Accepted)
        return kApngOpenCancel;
    return dialog.radioLoad()->isChecked() ? kApngOpenLoad : kApngOpenConvert;
}
