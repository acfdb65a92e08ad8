/*
 * Fills the panel form and turns its answers into new frames. The line width box and its caption
 * belong to the base class, and the constructor only places them in the layout.
 * execMaterialKomaDialog drives it: check the canvas, end floating, preset the form, run it, then
 * add the frames. lineWidth goes in as the preset and comes back changed only after OK.
 */
#include "ui/dialogs/material_koma/dialog_material_koma.h"

#include "_manga/manga_doc.h"
#include "canvas/canvas_core.h"
#include "commands/material_commands.h"
#include "commands/canvas_command_gate.h"
#include "ui/texts/comic_panel_texts.h"
#include "core/ui_utils.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

using vemo::comicPanelTexts;

DialogMaterialKoma::DialogMaterialKoma(int dpi, QWidget* parent) : DialogPanelLine(dpi, parent)
{
    auto* layout = new QVBoxLayout(this);

    auto* position = new QHBoxLayout;
    m_position = new QComboBox(this);
    m_position->setObjectName(QStringLiteral("positionCombo"));
    // The position in this list is what position() returns and what setOptionEnabled selects by
    // constant, so the order has to follow the panel position values.
    for (int id : {vemo::kComicPanelUnspecified, vemo::kComicPanelInnerFrame, vemo::kComicPanelOuterFrame})
        m_position->addItem(comicPanelTexts(id));
    position->addWidget(new QLabel(comicPanelTexts(vemo::kComicPanelPosition), this));
    position->addWidget(m_position);
    layout->addLayout(position);

    auto* width = new QHBoxLayout;
    width->addWidget(new QLabel(comicPanelTexts(vemo::kComicPanelLineWidth), this));
    width->addWidget(widthBox());
    layout->addLayout(width);

    auto* caption = new QHBoxLayout;
    caption->addStretch(1);
    caption->addWidget(widthCaption());
    layout->addLayout(caption);

    auto* color = new QHBoxLayout;
    m_color = new QComboBox(this);
    m_color->setObjectName(QStringLiteral("borderColorCombo"));
    // The attached data 0 and 1 is not what isSecondChoice reads; it goes by the entry's index, so
    // reordering the entries would change its answer.
    m_color->addItem(comicPanelTexts(vemo::kComicPanelBlack), 0);
    m_color->addItem(comicPanelTexts(vemo::kComicPanelForeground), 1);
    color->addWidget(new QLabel(comicPanelTexts(vemo::kComicPanelBorderColor), this));
    color->addWidget(m_color);
    layout->addLayout(color);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Also overwrites any earlier choice in the box, so it belongs before the dialog is shown.
void DialogMaterialKoma::setOptionEnabled(bool on)
{
    m_position->setEnabled(on);
    m_position->setCurrentIndex(on ? vemo::kPanelInnerFrame : vemo::kPanelUnspecified);
}

void DialogMaterialKoma::setSpinValue(int width) { widthBox()->setValue(width); }

// Parses the displayed text, not the stored value: "12" gives 12, while empty text or text with
// letters in it fails to parse and gives 1.
int DialogMaterialKoma::spinText() const
{
    bool ok = false;
    const int v = widthBox()->text().toInt(&ok, 10);
    return ok ? v : 1;
}

bool DialogMaterialKoma::isSecondChoice() const { return m_color->currentIndex() == 1; }

int DialogMaterialKoma::position() const
{
    // The enabled state decides first, so a disabled box counts as unspecified whatever entry it
    // shows.
    return m_position->isEnabled() ? m_position->currentIndex() : vemo::kPanelUnspecified;
}

QSize DialogMaterialKoma::sizeHint() const { return QSize(vemo::scaleUi(250), 1); }

uint32_t execMaterialKomaDialog(QWidget* parent, vemo::CCanvasCore* canvas, int& lineWidth)
{
    if (!vemo::canvasTakesDialogCommand(canvas))
        return 0;
    // Done before the dialog opens, so its flags are due to the caller whatever the answer: Cancel
    // returns them instead of a plain 0.
    const uint32_t committed = canvas->endFloating(true);
    const vemo::CMangaDoc& doc = *canvas->document();
    DialogMaterialKoma dialog(doc.dpi(), parent);
    // Position can be chosen only where the comic guide places panels; the form then starts on the
    // inner frame.
    dialog.setOptionEnabled(vemo::comicGuidePlacesPanels(doc));
    dialog.setSpinValue(lineWidth);
    if (dialog.exec() != QDialog::Accepted)
        return committed;
    const int width = dialog.spinText();
    const uint32_t flags =
        vemo::layerAddPanelMaterial(canvas, dialog.position(), width, dialog.isSecondChoice());
    // Stores the parsed width, so text that read as no number is remembered as 1.
    lineWidth = width;
    // The flags are bits, so the union reports both changes in one value.
    return committed | flags;
}
