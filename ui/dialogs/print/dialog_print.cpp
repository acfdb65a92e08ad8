/*
 * Shows how a picture will sit on the paper and collects the print mode and scale. Changes to the
 * mode box or the scale text end in updatePreview, which passes the page size, both resolutions,
 * the mode and the scale to printPreview and displays the image it returns. Nothing is printed
 * here: the opener runs the dialog and then reads mode and zoomPercent from it while it still
 * exists.
 */
#include "ui/dialogs/print/dialog_print.h"

#include "commands/document_print.h"
#include "ui/texts/print_texts.h"
#include "ui/widgets/dialog_glue.h"
#include "ui/widgets/dialog_position.h"
#include "ui/widgets/picture_widgets.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>

DialogPrint::DialogPrint(const QRect& page, double printerDpi, const QImage& picture, int documentDpi,
                         QWidget* parent)
    : QDialog(parent), m_page(page), m_printerDpi(printerDpi), m_picture(picture), m_documentDpi(documentDpi)
{
    setWindowTitle(vemo::printTexts(vemo::kPrintTextTitle));
    vemo::removeContextHelpButton(this);
    auto* column = new QVBoxLayout(this);
    m_previewWidget = new WidgetImage32(QImage(), this);
    column->addWidget(m_previewWidget, 0, Qt::AlignHCenter);
    m_mode = new QComboBox(this);
    m_mode->addItems({vemo::printTexts(vemo::kPrintTextFitPaper), vemo::printTexts(vemo::kPrintTextImageResolution)});
    column->addWidget(m_mode);
    auto* line = new QHBoxLayout;
    column->addLayout(line);
    line->addWidget(new QLabel(vemo::printTexts(vemo::kPrintTextScale), this), 1);
    m_scale = new QComboBox(this);
    m_scale->setEditable(true);
    // An editable combo box completes typed text from its items by default, so typing 4 would turn
    // into 400 and the preview would follow a scale nobody entered.
    m_scale->setCompleter(nullptr);
    m_scale->addItems({"50", "100", "200", "400"});
    // Filling the empty box makes its first item, 50, current, so the starting scale of 100 has to
    // be set afterwards.
    m_scale->setEditText(QStringLiteral("100"));
    // Matches the mode box, which starts on its first row, fit to paper; onComboSelect switches
    // the scale on for the other mode.
    m_scale->setEnabled(false);
    line->addWidget(m_scale, 2);
    line->addWidget(new QLabel(QStringLiteral("%"), this), 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected only once both boxes hold their starting values, so the setup above triggers no
    // preview; the call below draws the first one.
    connect(m_mode, qOverload<int>(&QComboBox::currentIndexChanged), this, &DialogPrint::onComboSelect);
    connect(m_scale, &QComboBox::editTextChanged, this, &DialogPrint::onComboZoomChange);
    updatePreview();
}

void DialogPrint::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The class never keeps its position, so this always centres.
    placeDialogOnShow(this);
}

int DialogPrint::mode() const { return m_mode->currentIndex(); }

int DialogPrint::zoomPercent() const
{
    // " 150 " gives 150, while an empty text or "12.5" fails to parse and gives 0. A minus sign
    // does parse, so callers can receive a negative number.
    bool ok = false;
    const int value = m_scale->currentText().trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

void DialogPrint::updatePreview()
{
    // The max turns a typed -5 into 0 before it reaches the preview.
    m_preview = vemo::printPreview(m_picture, m_page.size(), mode(), m_printerDpi, m_documentDpi,
                                   std::max(0, zoomPercent()));
    m_previewWidget->setImage(m_preview);
    m_previewWidget->update();
}

void DialogPrint::onComboSelect(int index)
{
    m_scale->setEnabled(index == vemo::kPrintImageResolution);
    updatePreview();
}

void DialogPrint::onComboZoomChange(const QString&) { updatePreview(); }
