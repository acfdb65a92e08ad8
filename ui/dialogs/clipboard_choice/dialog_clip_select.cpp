/*
 * Asks for one of two clipboards and carries the answer over to the next opening. The constructor
 * checks the button the remembered choice names, and hideEvent, which OK and Cancel both lead to,
 * writes it back. useOsClipboard reads the buttons themselves, not the remembered value.
 */
#include "ui/dialogs/clipboard_choice/dialog_clip_select.h"

#include "core/ui_utils.h"
#include "ui/texts/dialog_texts.h"
#include "ui/widgets/dialog_glue.h"
#include "ui/widgets/dialog_position.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// 0 the own clipboard (the first run's choice), 1 the system clipboard.
int& rememberedChoice()
{
    // One value shared by all dialogs of this class, returned by reference so that hideEvent can
    // assign to it.
    static int choice = 0;
    return choice;
}

} // namespace

DialogClipSelect::DialogClipSelect(QWidget* parent)
    : QDialog(parent), m_own(new QRadioButton(vemo::dialogTexts(vemo::kDialogTextClipboardOwn))),
      m_system(new QRadioButton(vemo::dialogTexts(vemo::kDialogTextClipboardSystem)))
{
    setObjectName(QStringLiteral("DialogClipSelect"));
    vemo::removeContextHelpButton(this);
    setWindowTitle(vemo::dialogTexts(vemo::kDialogTextClipboardTitle));
    // The choice is 0 or 1, so exactly one of the two starts checked.
    m_own->setChecked(rememberedChoice() == 0);
    m_system->setChecked(rememberedChoice() == 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_own);
    layout->addWidget(m_system);
    layout->addWidget(buttons);
}

bool DialogClipSelect::useOsClipboard() const { return !m_own->isChecked(); }

// The height of 1 leaves the real height to the layout, whose minimum is larger.
QSize DialogClipSelect::sizeHint() const { return QSize(vemo::scaleUi(250), 1); }

void DialogClipSelect::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placeDialogOnShow(this);
    update();
}

void DialogClipSelect::hideEvent(QHideEvent* event)
{
    // Kept whether accepted or cancelled.
    rememberedChoice() = m_system->isChecked() ? 1 : 0;
    keepDialogPosition(this);
    QDialog::hideEvent(event);
}
