/*
 * Asks for two counts and hands them to layerMaterialDivide. execMaterialDivideDialog is the way
 * in: it checks the canvas, runs the dialog modally, and reads the counts only after OK. The show
 * and hide handlers pass the dialog to the shared position helpers.
 */
#include "ui/dialogs/material_divide/dialog_material_divide.h"

#include "canvas/canvas_core.h"
#include "core/ui_utils.h"
#include "commands/canvas_command_gate.h"
#include "ui/texts/comic_panel_texts.h"
#include "ui/widgets/dialog_position.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

namespace {

// The range keeps every count between 1 and 20, and a fresh dialog offers 2. The box is a child of
// the dialog, which deletes it, so the returned pointer is valid only as long as the dialog.
QSpinBox* countRow(QDialog* dialog, QVBoxLayout* layout, int textId, const char* name)
{
    auto* row = new QHBoxLayout;
    auto* box = new QSpinBox(dialog);
    box->setObjectName(QLatin1String(name));
    box->setRange(1, 20);
    box->setValue(2);
    row->addWidget(new QLabel(vemo::comicPanelTexts(textId), dialog), 4);
    row->addWidget(box, 1);
    layout->addLayout(row);
    return box;
}

} // namespace

DialogMaterialDivide::DialogMaterialDivide(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(vemo::comicPanelTexts(vemo::kComicPanelDivideTitle));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(this);
    // counts returns this first box as a and the next as b; swapping the two lines would swap rows
    // and columns in the cut.
    m_a = countRow(this, layout, vemo::kComicPanelHorizontalCount, "rowsSpin");
    m_b = countRow(this, layout, vemo::kComicPanelVerticalCount, "columnsSpin");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void DialogMaterialDivide::counts(int& a, int& b) const
{
    a = m_a->value();
    b = m_b->value();
}

// The height of 1 is only a floor: the layout's minimum size sets the real height.
QSize DialogMaterialDivide::sizeHint() const { return QSize(vemo::scaleUi(300), 1); }

void DialogMaterialDivide::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placeDialogOnShow(this);
}

// Runs for OK and Cancel alike, since both hide the dialog.
void DialogMaterialDivide::hideEvent(QHideEvent* event)
{
    keepDialogPosition(this);
    QDialog::hideEvent(event);
}

uint32_t execMaterialDivideDialog(QWidget* parent, vemo::CCanvasCore* canvas)
{
    // Tested before the dialog is built, so a refused command shows nothing.
    if (!vemo::canvasTakesDialogCommand(canvas))
        return 0;
    DialogMaterialDivide dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    int a = 0, b = 0;
    dialog.counts(a, b);
    // 1 by 1 gets no special case here; the result of the cut is returned as it comes.
    return vemo::layerMaterialDivide(canvas, a, b);
}
