/*
 * Sets up three small dialogs that share one pattern: the base class handles the show before the
 * dialog is placed, and the place is kept before the base class handles the hide. DialogPattern
 * uses the pair of helpers that covers size too, the other two the pair for position alone.
 */
#include "ui/dialogs/spare/spare_dialogs.h"

#include "ui/texts/shortcut_texts.h"
#include "ui/widgets/dialog_glue.h"
#include "ui/widgets/dialog_position.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QVBoxLayout>

namespace {

// Installs the dialog's top-level layout, so it suits a dialog that has none yet: Qt refuses a
// second one. The button box is a child of the dialog and is deleted with it.
void addOkCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(buttons);
}

} // namespace

DialogPattern::DialogPattern(QWidget* parent) : QDialog(parent)
{
    vemo::removeContextHelpButton(this);
}

// 450 device pixels at every interface scale.
QSize DialogPattern::sizeHint() const { return QSize(450, 1); }

void DialogPattern::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placeDialogWithSizeOnShow(this);
}

void DialogPattern::hideEvent(QHideEvent* event)
{
    keepDialogGeometry(this);
    QDialog::hideEvent(event);
}

DialogAutosave::DialogAutosave(QWidget* parent) : QDialog(parent)
{
    vemo::removeContextHelpButton(this);
    addOkCancel(this);
}

void DialogAutosave::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placeDialogOnShow(this);
}

void DialogAutosave::hideEvent(QHideEvent* event)
{
    keepDialogPosition(this);
    QDialog::hideEvent(event);
}

DialogSelectColor::DialogSelectColor(QWidget* parent) : QDialog(parent)
{
    vemo::removeContextHelpButton(this);
    setWindowTitle(vemo::shortcutTexts(vemo::kShortcutTextTitle));
    addOkCancel(this);
}

void DialogSelectColor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placeDialogOnShow(this);
}

void DialogSelectColor::hideEvent(QHideEvent* event)
{
    keepDialogPosition(this);
    QDialog::hideEvent(event);
}
