/*
 * Builds the APNG options and turns them into values for the caller. Three file-level variables
 * seed the controls, and rememberChoices writes them back, so the caller has to run it for the
 * next dialog to open with the same choices. The endless box governs the loop count: it greys the
 * number out and makes playCount ignore it.
 */
#include "ui/dialogs/export/dialog_apng.h"

#include "core/ui_utils.h"
#include "ui/dialogs/export/frame_rate_row.h"
#include "ui/texts/dialog_texts.h"
#include "ui/texts/save_option_texts.h"
#include "ui/widgets/dialog_glue.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpinBox>

namespace {

bool g_transparent = false;
bool g_apngInfinite = true;
int g_loopCount = 1;

} // namespace

DialogAPNG::DialogAPNG(QWidget* parent) : PlacedDialog(parent)
{
    setWindowTitle(vemo::dialogTexts(vemo::kDialogTextApngTitle));
    vemo::removeContextHelpButton(this);
    auto* column = new QVBoxLayout(this);
    m_fps = addFrameRateRow(this, column);

    m_transparent = new QCheckBox(vemo::dialogTexts(vemo::kDialogTextApngTransparent), this);
    m_transparent->setChecked(g_transparent);
    column->addWidget(m_transparent);
    m_infinite = new QCheckBox(vemo::dialogTexts(vemo::kDialogTextInfiniteLoop), this);
    m_infinite->setChecked(g_apngInfinite);
    column->addWidget(m_infinite);
    auto* line = new QHBoxLayout;
    column->addLayout(line);
    m_loopLabel = new QLabel(vemo::dialogTexts(vemo::kDialogTextLoopCount), this);
    m_loop = new QSpinBox(this);
    m_loop->setRange(1, 100);
    m_loop->setValue(g_loopCount);
    line->addWidget(m_loopLabel);
    line->addWidget(m_loop);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_infinite, &QCheckBox::toggled, this, &DialogAPNG::onInfinite);
    // The tick was set before the connection, so toggled did not reach the slot; this call gives
    // the loop row its first state.
    onInfinite(m_infinite->isChecked());
}

void DialogAPNG::setFps(int fps) { setFrameRate(m_fps, fps); }
int DialogAPNG::fps() const { return frameRateOf(m_fps); }
bool DialogAPNG::isTransparent() const { return m_transparent->isChecked(); }
// APNG itself uses 0 plays for endless, and the spin box starts at 1, so a typed count can't be
// mistaken for it.
int DialogAPNG::playCount() const { return m_infinite->isChecked() ? 0 : m_loop->value(); }

void DialogAPNG::rememberChoices() const
{
    g_transparent = m_transparent->isChecked();
    g_apngInfinite = m_infinite->isChecked();
    // Kept even under endless play: with 5 in the greyed spin box playCount gives 0, yet the next
    // dialog shows 5 again.
    g_loopCount = m_loop->value();
}

QSize DialogAPNG::sizeHint() const { return QSize(vemo::scaleUi(240), 1); }

void DialogAPNG::onInfinite(bool on)
{
    m_loopLabel->setEnabled(!on);
    m_loop->setEnabled(!on);
}
