/*
 * Turns raw key presses into one shortcut entry and decides whether it may be accepted. Each press
 * goes through keyPressEvent, which updates m_entry and then checks the reserved combination,
 * other holders and finally success, setting the labels, OK and Overwrite to match. pressCount
 * tells a new capture from a further key of the same one, so presses and releases must stay
 * balanced. On OK the caller reads entry() and stores it, while Overwrite writes to the store
 * itself before accepting.
 */
#include "ui/dialogs/shortcuts/dialog_shortcut_input.h"

#include "core/ui_utils.h"
#include "ui/dialogs/shortcuts/dialog_shortcut.h"
#include "ui/dialogs/shortcuts/shortcut_keys.h"
#include "ui/texts/shortcut_texts.h"
#include "ui/widgets/dialog_glue.h"
#include "ui/widgets/picture_widgets.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using vemo::shortcutTexts;

// Builds the dialog so that the keyboard focus stays on the dialog itself: labels and buttons
// refuse focus, because a focused button would take Space or Return before the capture saw them.
DialogShortcutInput::DialogShortcutInput(vemo::ShortcutManager& shortcuts, QWidget* parent)
    : QDialog(parent), m_shortcuts(shortcuts)
{
    setObjectName(QStringLiteral("DialogShortcutInput"));
    vemo::removeContextHelpButton(this);
    setWindowTitle(shortcutTexts(vemo::kShortcutTextTitle));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    auto* prompt = new QLabel(shortcutTexts(vemo::kShortcutTextPrompt), this);
    QFont bold = prompt->font();
    bold.setWeight(75);
    bold.setPointSize(14);
    m_keyLabel = new QLabel(this);
    m_keyLabel->setObjectName(QStringLiteral("ShortcutKey"));
    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(QStringLiteral("ShortcutStatus"));
    m_conflictLabel = new QLabel(this);
    m_conflictLabel->setObjectName(QStringLiteral("ShortcutConflict"));
    for (QLabel* label : {prompt, m_keyLabel, m_statusLabel, m_conflictLabel}) {
        label->setAlignment(Qt::AlignCenter);
        label->setFont(bold);
        label->setFocusPolicy(Qt::NoFocus);
    }
    layout->addWidget(prompt);
    // A hint of what to press, until the first key is.
    m_picture = new WidgetResource(QStringLiteral(":/images/shortcut_image.svg"), this);
    m_picture->setObjectName(QStringLiteral("ShortcutPicture"));
    layout->addWidget(m_picture, 0, Qt::AlignHCenter);
    layout->addWidget(m_keyLabel);
    layout->addWidget(m_statusLabel);
    layout->addWidget(m_conflictLabel);

    m_overwrite = new QPushButton(shortcutTexts(vemo::kShortcutTextOverwrite), this);
    m_overwrite->setObjectName(QStringLiteral("ShortcutOverwrite"));
    // The keys belong to the capture; the button takes clicks only.
    m_overwrite->setFocusPolicy(Qt::NoFocus);
    m_overwrite->hide();
    layout->addWidget(m_overwrite, 0, Qt::AlignHCenter);
    connect(m_overwrite, &QPushButton::clicked, this, &DialogShortcutInput::onOverwirte);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    for (QAbstractButton* button : m_buttons->buttons())
        button->setFocusPolicy(Qt::NoFocus);
    // Nothing is captured yet; keyPressEvent enables OK once a free combination is found.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    m_buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ShortcutOk"));
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    setFocusPolicy(Qt::StrongFocus);
}

QSize DialogShortcutInput::sizeHint() const
{
    return QSize(vemo::scaleUi(400), vemo::scaleUi(200));
}

void DialogShortcutInput::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    vemo::traceShortcutDialog(*this, "ShortcutInput", {"ShortcutOk"});
}

// Forgets the previous capture but keeps the entry's other fields, so the result still belongs to
// the command being edited. The flags need this reset because keyPressEvent only ever sets them:
// after Ctrl+S, a plain A would otherwise be recorded as Ctrl+A.
void DialogShortcutInput::startCapture()
{
    m_entry.key.clear();
    m_entry.ctrl = m_entry.shift = m_entry.alt = false;
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    m_overwrite->hide();
    m_statusLabel->clear();
    m_conflictLabel->clear();
}

// Shows who holds the combination and blocks OK. Overwrite appears only when canTakeOver is set,
// which the reserved combination never gets.
void DialogShortcutInput::showTaken(const QString& holder, bool canTakeOver)
{
    m_statusLabel->setText(shortcutTexts(vemo::kShortcutTextTaken));
    m_conflictLabel->setText(holder);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    m_overwrite->setVisible(canTakeOver);
    if (canTakeOver)
        m_overwrite->adjustSize();
}

// Handles one press. With Ctrl held and then S, the first press finds pressCount 0 and starts a
// capture, and the second, at count 1, adds to it; if the key's name is "S" the label reads "Ctrl
// + S". The latest press decides the key, and a key without a name shows just the modifiers and
// ends there.
void DialogShortcutInput::keyPressEvent(QKeyEvent* event)
{
    // Every press belongs to the capture: Escape and Return are keys here.
    event->accept();
    // A held key sends repeated presses; counting them would upset the balance with the releases.
    if (event->isAutoRepeat())
        return;
    m_picture->setVisible(false);
    if (pressCount == 0)
        startCapture();
    ++pressCount;

    const int key = event->key();
    const QString name = vemo::shortcutKeyName(key);
    m_entry.key = name;
    const Qt::KeyboardModifiers mods = event->modifiers();
    QString modifierText;
    if (mods & Qt::ControlModifier) {
        modifierText += QStringLiteral("Ctrl + ");
        m_entry.ctrl = true;
    }
    // For keys where Shift does not count, it is left out of both the label and the entry.
    if ((mods & Qt::ShiftModifier) && vemo::shiftCountsWithKey(key)) {
        modifierText += QStringLiteral("Shift + ");
        m_entry.shift = true;
    }
    if (mods & Qt::AltModifier) {
        modifierText += QStringLiteral("Alt + ");
        m_entry.alt = true;
    }

    // Checked before the ordinary conflict, so that the reserved combination is never offered for
    // Overwrite.
    vemo::ShortcutEntry holder;
    if (!name.isEmpty() && m_shortcuts.findReserved(m_entry, holder)) {
        // Refused, and said so: no command may hold this combination.
        m_entry.key.clear();
        // For Ctrl+W the label shows only "Ctrl + ", and the entry is left without a key.
        m_keyLabel->setText(modifierText);
        showTaken(vemo::shortcutHolderText(holder, true), false);
        return;
    }
    m_keyLabel->setText(modifierText + name);
    if (name.isEmpty())
        return;
    // The key stays in m_entry here, since onOverwirte needs the full combination.
    if (m_shortcuts.findConflict(m_entry, holder)) {
        showTaken(vemo::shortcutHolderText(holder, false), true);
        return;
    }
    // Clears what an earlier press of the same capture left: with Ctrl still down, a taken key may
    // be followed by a free one without startCapture running in between.
    m_statusLabel->setText(QStringLiteral("OK"));
    m_conflictLabel->clear();
    m_overwrite->hide();
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(true);
}

// Releases only count down; the captured combination stays on show. At 0 the next press starts
// over.
void DialogShortcutInput::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
    if (event->isAutoRepeat())
        return;
    // A release whose press came before the dialog opened must not make the
    // count negative, or the next capture would never start.
    if (pressCount > 0)
        --pressCount;
}

bool DialogShortcutInput::eventFilter(QObject* watched, QEvent* event)
{
    return QDialog::eventFilter(watched, event);
}

// Returning false tells Qt that no focus moved, so it passes Tab on to keyPressEvent.
bool DialogShortcutInput::focusNextPrevChild(bool)
{
    return false;
}

// Takes the combination over: the holder is looked up again and unbound first, so the two commands
// do not share it once the new binding is set.
void DialogShortcutInput::onOverwirte()
{
    vemo::ShortcutEntry holder;
    if (m_shortcuts.findConflict(m_entry, holder))
        m_shortcuts.clearBinding(holder.name);
    m_shortcuts.setBinding(m_entry);
    accept();
}
