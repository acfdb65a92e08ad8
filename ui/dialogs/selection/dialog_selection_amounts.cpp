/*
 * Asks for pixel amounts in two small dialogs, one for growing or shrinking a selection and one
 * for its border. Each constructor loads its controls from a static memory struct that lives until
 * the program exits, and the opener reads the accessors after the dialog closes. The ways back
 * into memory differ: DialogExpand writes its own on every hide, while DialogBorder leaves that to
 * a call of rememberValues.
 */
#include "ui/dialogs/selection/dialog_selection_amounts.h"

#include "ui/texts/general_texts.h"
#include "ui/texts/selection_border_texts.h"
#include "ui/widgets/dialog_glue.h"
#include "ui/widgets/dialog_position.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int kTextRoundCorner = 140;
constexpr int kTextRoundCornerKeepWidth = 150;

// The unit beside both amounts is the same word in every language.
QString pixelUnit() { return QStringLiteral("pixel"); }

// The starting amount must stay within the spin box's 1 to 100, otherwise setValue would clamp it.
struct TExpandMemory {
    int amount = 1;
    bool round = false;
};
TExpandMemory& expandMemory()
{
    static TExpandMemory memory;
    return memory;
}

// Position 2 is the third row of the position box, on the boundary, so reordering the rows would
// change the default too.
struct TBorderMemory {
    int position = 2;
    int width = 2;
    bool round = true;
};
TBorderMemory& borderMemory()
{
    static TBorderMemory memory;
    return memory;
}

// The row and its label are created without a parent; they get their owner when the caller adds
// the row to the dialog's layout.
QHBoxLayout* amountRow(QSpinBox* box)
{
    auto* row = new QHBoxLayout;
    row->addWidget(box);
    row->addWidget(new QLabel(pixelUnit()));
    return row;
}

// The buttons only close the dialog with a result code; the values stay in the controls for the
// opener to read.
QDialogButtonBox* okCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

DialogExpand::DialogExpand(QWidget* parent)
    : QDialog(parent), m_amount(new QSpinBox), m_round(new QCheckBox(vemo::generalTexts(kTextRoundCorner)))
{
    setObjectName(QStringLiteral("DialogExpand"));
    vemo::removeContextHelpButton(this);
    // The range has to come before the value. A new spin box ends at 99, so a remembered 100 set
    // first would be cut to 99.
    m_amount->setRange(1, 100);
    m_amount->setValue(expandMemory().amount);
    m_round->setChecked(expandMemory().round);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(amountRow(m_amount));
    layout->addWidget(m_round);
    layout->addWidget(okCancel(this));
}

int DialogExpand::amount() const { return m_amount->value(); }

bool DialogExpand::roundCorner() const { return m_round->isChecked(); }

void DialogExpand::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placeDialogOnShow(this);
    // With the number focused and selected, typing at once replaces the old amount.
    m_amount->setFocus(Qt::OtherFocusReason);
    m_amount->selectAll();
}

void DialogExpand::hideEvent(QHideEvent* event)
{
    // Kept even when cancelled: the next expand or contract starts from it.
    expandMemory() = {m_amount->value(), m_round->isChecked()};
    keepDialogPosition(this);
    QDialog::hideEvent(event);
}

DialogBorder::DialogBorder(QWidget* parent)
    : QDialog(parent), m_position(new QComboBox), m_width(new QSpinBox),
      m_round(new QCheckBox(vemo::generalTexts(kTextRoundCornerKeepWidth)))
{
    setObjectName(QStringLiteral("DialogBorder"));
    vemo::removeContextHelpButton(this);
    setWindowTitle(vemo::selectionBorderTexts(vemo::kSelectionBorderTitle));
    // The order of this list defines the numbers that position() returns and rememberValues()
    // stores: 0 inside, 1 outside, 2 on the boundary.
    for (int id : {vemo::kSelectionBorderInside, vemo::kSelectionBorderOutside, vemo::kSelectionBorderOnBoundary})
        m_position->addItem(vemo::selectionBorderTexts(id));
    m_position->setCurrentIndex(borderMemory().position);
    // Set before the value for the same reason as in DialogExpand: a remembered width of 128 would
    // otherwise be cut to 99.
    m_width->setRange(1, 128);
    m_width->setValue(borderMemory().width);
    m_round->setChecked(borderMemory().round);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_position);
    layout->addLayout(amountRow(m_width));
    layout->addWidget(m_round);
    layout->addWidget(okCancel(this));
}

int DialogBorder::position() const { return m_position->currentIndex(); }

int DialogBorder::borderWidth() const { return m_width->value(); }

bool DialogBorder::roundCorner() const { return m_round->isChecked(); }

// Static, so it needs no open dialog. The position is a row index and the width a pixel count;
// neither is checked here, only by the controls of the next dialog.
void DialogBorder::rememberValues(int position, int width, bool roundCorner)
{
    borderMemory() = {position, width, roundCorner};
}

void DialogBorder::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placeDialogOnShow(this);
}

// Only the window position is kept here. The border values stay as they were, so a cancelled
// dialog leaves no trace in the next one's defaults.
void DialogBorder::hideEvent(QHideEvent* event)
{
    keepDialogPosition(this);
    QDialog::hideEvent(event);
}
