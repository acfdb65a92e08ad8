/*
 * Puts the shared frame-rate row above an OK and Cancel pair, and leaves reading and writing the
 * rate to the row's own functions. Only the combo box pointer is kept, so setFps and fps work on
 * whatever text the box holds.
 */
#include "ui/dialogs/export/dialog_mp4.h"

#include "core/ui_utils.h"
#include "ui/dialogs/export/frame_rate_row.h"
#include "ui/texts/dialog_texts.h"
#include "ui/widgets/dialog_glue.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>

DialogMP4::DialogMP4(QWidget* parent) : PlacedDialog(parent)
{
    setWindowTitle(vemo::dialogTexts(vemo::kDialogTextMp4Title));
    vemo::removeContextHelpButton(this);
    auto* column = new QVBoxLayout(this);
    m_fps = addFrameRateRow(this, column);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void DialogMP4::setFps(int fps) { setFrameRate(m_fps, fps); }
int DialogMP4::fps() const { return frameRateOf(m_fps); }
// The height of 1 is only a floor: the layout's minimum size decides the real height.
QSize DialogMP4::sizeHint() const { return QSize(vemo::scaleUi(240), 1); }
