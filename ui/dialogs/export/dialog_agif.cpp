/*
 * Builds the animated GIF options and reads them back for the caller. The frame rate goes through
 * the shared helpers of frame_rate_row.h, while the loop box starts from a variable that outlives
 * the dialog. That variable changes only when the caller runs rememberChoices, so a cancelled
 * dialog leaves it alone.
 */
#include "ui/dialogs/export/dialog_agif.h"

#include "core/ui_utils.h"
#include "ui/dialogs/export/frame_rate_row.h"
#include "ui/texts/dialog_texts.h"
#include "ui/widgets/dialog_glue.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>

namespace {

// Shared by the dialogs of one run and lost when the program ends; endless play is the first
// choice.
bool g_infinite = true;

} // namespace

DialogAGIF::DialogAGIF(QWidget* parent) : PlacedDialog(parent)
{
    setWindowTitle(vemo::dialogTexts(vemo::kDialogTextGifTitle));
    vemo::removeContextHelpButton(this);
    auto* column = new QVBoxLayout(this);
    m_fps = addFrameRateRow(this, column);
    m_infinite = new QCheckBox(vemo::dialogTexts(vemo::kDialogTextInfiniteLoop), this);
    m_infinite->setChecked(g_infinite);
    column->addWidget(m_infinite);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void DialogAGIF::setFps(int fps) { setFrameRate(m_fps, fps); }
int DialogAGIF::fps() const { return frameRateOf(m_fps); }
bool DialogAGIF::isInfinite() const { return m_infinite->isChecked(); }
void DialogAGIF::rememberChoices() const { g_infinite = m_infinite->isChecked(); }
QSize DialogAGIF::sizeHint() const { return QSize(vemo::scaleUi(240), 1); }
