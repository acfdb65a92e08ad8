/*
 * Offers to fit a converted GIF within a number of seconds. The source and info labels start empty
 * and are filled by the caller through their accessors. The tick box and the editable list
 * together give one number from seconds, where 0 stands for no shortening.
 */
#include "ui/dialogs/export/dialog_convert_gif.h"

#include "core/ui_utils.h"
#include "ui/texts/dialog_texts.h"
#include "ui/widgets/dialog_glue.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>

DialogConvertGif::DialogConvertGif(QWidget* parent) : PlacedDialog(parent)
{
    setWindowTitle(vemo::dialogTexts(vemo::kDialogTextConvertGifTitle));
    vemo::removeContextHelpButton(this);
    auto* column = new QVBoxLayout(this);
    m_source = new QLabel(this);
    m_info = new QLabel(this);
    column->addWidget(m_source);
    column->addWidget(m_info);
    column->addSpacing(10);
    m_short = new QCheckBox(vemo::dialogTexts(vemo::kDialogTextConvertGifShorten), this);
    m_short->setChecked(true);
    column->addWidget(m_short);
    auto* line = new QHBoxLayout;
    column->addLayout(line);
    m_seconds = new QComboBox(this);
    m_seconds->setEditable(true);
    m_seconds->addItems({"5", "10", "15", "30", "60"});
    // Changes the text only, not the selected row, which is why seconds reads currentText and not
    // the index.
    m_seconds->setEditText(QStringLiteral("10"));
    line->addWidget(m_seconds, 3);
    line->addWidget(new QLabel(vemo::dialogTexts(vemo::kDialogTextConvertGifSeconds), this), 1);
    line->addStretch(8);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    column->addWidget(buttons);
    column->addStretch();
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // clicked comes from the user only, so a tick set from code leaves the list's enabled state as
    // it was. The box starts ticked and the list enabled, so no first call is needed.
    connect(m_short, &QCheckBox::clicked, this, &DialogConvertGif::onCheckShort);
}

int DialogConvertGif::seconds() const
{
    if (!m_short->isChecked())
        return 0;
    bool ok = false;
    // Whole numbers only: " 12 " gives 12, while "7.5" or an empty text fails and gives 0.
    const int value = m_seconds->currentText().trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

QSize DialogConvertGif::sizeHint() const { return QSize(vemo::scaleUi(450), vemo::scaleUi(100)); }

void DialogConvertGif::onCheckShort(bool on) { m_seconds->setEnabled(on); }
