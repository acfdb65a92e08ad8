/*
 * Builds three small dialogs from the same parts: frame sets the title and creates the column, the
 * constructor fills it, and addButtons closes it with OK and Cancel. The answers live in the
 * widgets themselves, so they can still be read after the dialog has closed, for as long as the
 * dialog object exists.
 */
#include "ui/dialogs/export/save_option_dialogs.h"

#include "core/ui_utils.h"
#include "formats/psd/psd_writer.h"
#include "ui/texts/dialog_texts.h"
#include "ui/texts/save_option_texts.h"
#include "ui/widgets/dialog_glue.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSlider>

namespace {

// The title, no help button, and OK and Cancel at the foot of the column.
QVBoxLayout* frame(QDialog* dialog, const QString& title)
{
    dialog->setWindowTitle(title);
    vemo::removeContextHelpButton(dialog);
    return new QVBoxLayout(dialog);
}

// Must come after the other rows, since addWidget appends to the end of the column.
void addButtons(QDialog* dialog, QVBoxLayout* column)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    column->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

QSize optionSizeHint() { return QSize(vemo::scaleUi(100), 1); }

} // namespace

// The two buttons exclude each other because they share a parent. The constructor checks neither,
// so a starting choice has to come through the accessors.
DialogPng::DialogPng(QWidget* parent) : PlacedDialog(parent)
{
    QVBoxLayout* column = frame(this, vemo::saveOptionTexts(vemo::kSaveOptionTitle));
    m_transparent = new QRadioButton(vemo::saveOptionTexts(vemo::kSaveOptionTransparentPng), this);
    m_opaque = new QRadioButton(vemo::saveOptionTexts(vemo::kSaveOptionPng24), this);
    column->addWidget(m_transparent);
    column->addWidget(m_opaque);
    addButtons(this, column);
}

QSize DialogPng::sizeHint() const { return optionSizeHint(); }

DialogJpeg::DialogJpeg(QWidget* parent) : PlacedDialog(parent)
{
    QVBoxLayout* column = frame(this, vemo::saveOptionTexts(vemo::kSaveOptionTitle));
    auto* line = new QHBoxLayout;
    column->addLayout(line);
    m_slider = new QSlider(Qt::Horizontal, this);
    // A new slider stands at 0, so this range moves it to 5, and the label made next starts as
    // "5".
    m_slider->setRange(5, 100);
    m_value = new QLabel(QString::number(m_slider->value()), this);
    line->addWidget(new QLabel(vemo::saveOptionTexts(vemo::kSaveOptionQuality), this), 1);
    line->addWidget(m_slider, 3);
    line->addWidget(m_value, 1);
    column->addWidget(new QLabel(vemo::saveOptionTexts(vemo::kSaveOptionJpegNote), this));
    column->addWidget(new QLabel(vemo::saveOptionTexts(vemo::kSaveOptionJpegAdvice), this));
    addButtons(this, column);
    connect(m_slider, &QSlider::valueChanged, this, &DialogJpeg::onSliderChange);
}

void DialogJpeg::setQuality(int quality)
{
    // setValue emits valueChanged only when the value really changes, so the label is also written
    // directly. setQuality(150) leaves the slider at 100 and the label at "100".
    m_slider->setValue(quality);
    onSliderChange(m_slider->value());
}

int DialogJpeg::quality() const { return m_slider->value(); }
void DialogJpeg::onSliderChange(int value) { m_value->setText(QString::number(value)); }
QSize DialogJpeg::sizeHint() const { return optionSizeHint(); }

DialogPsd::DialogPsd(QWidget* parent) : PlacedDialog(parent)
{
    QVBoxLayout* column = frame(this, vemo::dialogTexts(vemo::kDialogTextPsdTitle));
    m_noAlpha = new QCheckBox(vemo::dialogTexts(vemo::kDialogTextPsdNoAlpha), this);
    m_noAlpha->setChecked(true);
    column->addWidget(m_noAlpha);
    addButtons(this, column);
}

// Only greys the box out; its check mark stays, so isNoAlpha can still return true while the box
// is disabled.
void DialogPsd::updateEnabled(const vemo::CMangaDoc& doc) { m_noAlpha->setEnabled(isPsdOptionApplicable(doc)); }
bool DialogPsd::isNoAlpha() const { return m_noAlpha->isChecked(); }
QSize DialogPsd::sizeHint() const { return optionSizeHint(); }

bool isPsdOptionApplicable(const vemo::CMangaDoc& doc) { return !vemo::psdNeedsLayerData(doc); }
