/*
 * Edits the width and colour of a comic panel frame in a modal dialog and applies them as one
 * canvas command. The frame's values go in through setValues() and setColor(), and spinValue() and
 * color() read the controls back after OK. The dialog itself does not touch the document:
 * execMaterialPropDialog() makes the checks before it opens and issues the command after it
 * closes.
 */
#include "ui/dialogs/material_prop/dialog_material_prop.h"

#include "_manga/layer_materials.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "commands/material_commands.h"
#include "core/ui_utils.h"
#include "commands/canvas_command_gate.h"
#include "ui/texts/comic_panel_texts.h"
#include "ui/widgets/color_picker_widget.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

namespace {
// The picker of the dialog: it shows and picks a colour, and writes nowhere.
using TFramePicker = vemo::WidgetColorLayer;
}

DialogMaterialProp::DialogMaterialProp(int dpi, QWidget* parent) : DialogPanelLine(dpi, parent)
{
    auto* layout = new QVBoxLayout(this);

    auto* width = new QHBoxLayout;
    width->addWidget(widthBox());
    width->addWidget(new QLabel(vemo::comicPanelFixedText(vemo::kComicPanelPixel), this));
    layout->addLayout(width);

    auto* caption = new QHBoxLayout;
    caption->addStretch(1);
    caption->addWidget(widthCaption());
    layout->addLayout(caption);

    m_antialias = new QCheckBox(vemo::comicPanelFixedText(vemo::kComicPanelAntialias), this);
    layout->addWidget(m_antialias);

    m_picker = new TFramePicker(this);
    // The dialog asks for the least height, so the picker keeps its own.
    m_picker->setMinimumSize(m_picker->sizeHint());
    layout->addWidget(m_picker);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addStretch(1);
    layout->addWidget(buttons);
}

void DialogMaterialProp::setValues(int width, bool antialias)
{
    widthBox()->setValue(width);
    m_antialias->setChecked(antialias);
}

void DialogMaterialProp::setColor(uint32_t color)
{
    m_startColor = color;
    // The picker gets the colour at once, so color() is right even before the first show; the
    // stored copy is for showEvent().
    m_picker->setColor(color);
}

int DialogMaterialProp::spinValue() const { return widthBox()->value(); }

uint32_t DialogMaterialProp::color() const { return m_picker->color(); }

// A height of 1 is less than the layout allows, so the dialog opens at the lowest height its
// contents need.
QSize DialogMaterialProp::sizeHint() const { return QSize(vemo::scaleUi(200), 1); }

void DialogMaterialProp::showEvent(QShowEvent* event)
{
    DialogPanelLine::showEvent(event);
    // Starts each showing from the colour that was set, dropping a pick left over from an earlier
    // showing.
    m_picker->setColor(m_startColor);
    update();
}

uint32_t execMaterialPropDialog(QWidget* parent, vemo::CCanvasCore* canvas)
{
    if (!vemo::canvasTakesDialogCommand(canvas))
        return 0;
    // Runs before the frame is looked up. Its flags are returned on each later path, even after
    // Cancel, because closing the dialog does not undo this step.
    const uint32_t committed = canvas->endFloating(true);
    const vemo::CMangaDoc& doc = *canvas->document();
    if (!vemo::canEditMaterialFrame(doc))
        return committed;
    // Refers into the layer's own item, so it is read only before exec() starts its event loop.
    const vemo::TMaterialPlacement& frame = doc.currentLayer()->materials().items.currentItem()->placement;
    DialogMaterialProp dialog(doc.dpi(), parent);
    dialog.setValues(frame.fw, false);
    dialog.setColor(frame.color);
    if (dialog.exec() != QDialog::Accepted)
        return committed;
    return committed | vemo::layerMaterialProperty(canvas, dialog.spinValue(), dialog.color());
}
