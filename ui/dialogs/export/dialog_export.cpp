/*
 * Builds the export options and keeps the rows in step with the format and the limit box. Choices
 * are remembered at different moments: format, limit box and quality go into file-level variables
 * as soon as the user changes them, even if the dialog is then cancelled, while the limit's
 * numbers reach the settings only when limitSize accepts them. The caller reads the rest through
 * format, quality and isForceBlackWhite.
 */
#include "ui/dialogs/export/dialog_export.h"

#include "commands/document_export.h"
#include "core/ui_utils.h"
#include "ui/texts/document_dialog_texts.h"
#include "ui/texts/dialog_texts.h"
#include "ui/texts/save_option_texts.h"
#include "ui/widgets/dialog_glue.h"

#include <QtCore/QSettings>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSlider>

namespace {

// A row number for rasterizeTexts, which must keep its order.
constexpr int kRasterizeForceBlackWhite = 4;
const QString kWidthKey = QStringLiteral("exportDialog/width");
const QString kHeightKey = QStringLiteral("exportDialog/height");
constexpr int kDefaultLimit = 800;

// What the dialog keeps for the program's run.
int g_format = vemo::kExportPng24;
// Written by the slots, not on OK, and read by the constructor of the next dialog.
bool g_fit = false;
int g_quality = 90;

QHBoxLayout* row(QVBoxLayout* column)
{
    auto* line = new QHBoxLayout;
    column->addLayout(line);
    return line;
}

QString pngEntry(int id) { return QStringLiteral("PNG (") + vemo::saveOptionTexts(id) + QLatin1Char(')'); }

} // namespace

DialogExport::DialogExport(QWidget* parent, QSettings* settings, bool tintedLayers)
    : PlacedDialog(parent), m_settings(settings)
{
    setWindowTitle(vemo::dialogTexts(vemo::kDialogTextExportTitle));
    vemo::removeContextHelpButton(this);
    // A stored value that is no number reads as 0, which limitSize later treats as no limit.
    const int width = settings ? settings->value(kWidthKey, kDefaultLimit).toInt() : kDefaultLimit;
    const int height = settings ? settings->value(kHeightKey, kDefaultLimit).toInt() : kDefaultLimit;

    auto* column = new QVBoxLayout(this);
    QHBoxLayout* line = row(column);
    line->addWidget(new QLabel(vemo::dialogTexts(vemo::kDialogTextExportFormat), this), 1);
    m_format = new QComboBox(this);
    // The order must match the kExport values, because format returns the row itself and
    // updateJpegRows compares it with kExportJpeg.
    m_format->addItems({pngEntry(vemo::kSaveOptionPng24), pngEntry(vemo::kSaveOptionTransparentPng),
                        QStringLiteral("JPEG"), QStringLiteral("BMP")});
    m_format->setCurrentIndex(g_format);
    line->addWidget(m_format, 2);

    m_fit = new QCheckBox(vemo::dialogTexts(vemo::kDialogTextExportFit), this);
    m_fit->setChecked(g_fit);
    column->addWidget(m_fit);
    const auto sizeRow = [&](int textId, int value) {
        QHBoxLayout* sizeLine = row(column);
        sizeLine->addWidget(new QLabel(vemo::newImageTexts(textId), this), 1);
        auto* edit = new QLineEdit(QString::number(value), this);
        sizeLine->addWidget(edit, 1);
        sizeLine->addWidget(new QLabel(QStringLiteral("px"), this), 1);
        return edit;
    };
    m_width = sizeRow(vemo::kNewImageWidth, width);
    m_height = sizeRow(vemo::kNewImageHeight, height);

    m_force = new QCheckBox(vemo::rasterizeTexts(kRasterizeForceBlackWhite), this);
    // Starts unticked, so while disabled it can't be ticked by the user and isForceBlackWhite
    // stays false.
    m_force->setEnabled(tintedLayers);
    column->addWidget(m_force);

    line = row(column);
    m_caption = new QLabel(vemo::saveOptionTexts(vemo::kSaveOptionQuality), this);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setRange(1, 100);
    m_slider->setValue(g_quality);
    m_value = new QLabel(this);
    line->addWidget(m_caption, 2);
    line->addWidget(m_slider, 3);
    line->addWidget(m_value, 1);
    m_note = new QLabel(vemo::saveOptionTexts(vemo::kSaveOptionJpegNote), this);
    m_advice = new QLabel(vemo::saveOptionTexts(vemo::kSaveOptionJpegAdvice), this);
    column->addWidget(m_note);
    column->addWidget(m_advice);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    column->addWidget(buttons);

    // Nothing is connected yet, so these calls give the rows and the quality number their first
    // state from the remembered values.
    updateLimitEnabled();
    updateJpegRows();
    updateQualityLabel();
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_fit, &QCheckBox::clicked, this, &DialogExport::onCheckLimit);
    // activated fires for the user's choice only; setting the row from code neither remembers the
    // format nor shows or hides the JPEG rows. The slider's valueChanged below fires for both.
    connect(m_format, QOverload<int>::of(&QComboBox::activated), this, &DialogExport::onFormat);
    connect(m_slider, &QSlider::valueChanged, this, &DialogExport::onJpegSliderChanged);
}

int DialogExport::format() const { return m_format->currentIndex(); }
int DialogExport::quality() const { return m_slider->value(); }
bool DialogExport::isForceBlackWhite() const { return m_force->isChecked(); }

// Leaves width and height untouched when it returns false. "800" and "600" give 800 and 600;
// "80a", an empty edit or "0" in either one means no limit at all. It is not const because it also
// saves the numbers.
bool DialogExport::limitSize(int& width, int& height)
{
    if (!m_fit->isChecked())
        return false;
    bool wide = false;
    bool high = false;
    const int w = m_width->text().toInt(&wide, 10);
    const int h = m_height->text().toInt(&high, 10);
    // A limit below one pixel is no limit.
    if (!wide || !high || w < 1 || h < 1)
        return false;
    width = w;
    height = h;
    // Reached only with two usable numbers, so a bad entry never replaces the last good limit.
    if (m_settings) {
        m_settings->setValue(kWidthKey, w);
        m_settings->setValue(kHeightKey, h);
    }
    return true;
}

QSize DialogExport::sizeHint() const { return QSize(vemo::scaleUi(250), 1); }

// Remembers the tick at once; the edits keep their text while disabled, so ticking again brings
// the same numbers back.
void DialogExport::onCheckLimit(bool on)
{
    g_fit = on;
    updateLimitEnabled();
}

void DialogExport::onFormat(int index)
{
    g_format = index;
    updateJpegRows();
}

void DialogExport::onJpegSliderChanged(int) { updateQualityLabel(); }

void DialogExport::updateLimitEnabled()
{
    m_width->setEnabled(m_fit->isChecked());
    m_height->setEnabled(m_fit->isChecked());
}

void DialogExport::updateJpegRows()
{
    const bool jpeg = format() == vemo::kExportJpeg;
    // It grows and shrinks about its centre: one centred over the main
    // window stays so when JPEG adds its rows (showing them grows it from
    // its corner at once).
    const QPoint centre = geometry().center();
    for (QWidget* widget : {static_cast<QWidget*>(m_caption), static_cast<QWidget*>(m_slider),
                            static_cast<QWidget*>(m_value), static_cast<QWidget*>(m_note),
                            static_cast<QWidget*>(m_advice)})
        widget->setVisible(jpeg);
    // Needed after hiding too, since the window would otherwise keep the room of the hidden rows.
    adjustSize();
    // Skipped during construction, when the window has no place on the screen yet to hold. Once
    // shown, a window 200 high at y 300 that grows to 260 moves up to y 270.
    if (isVisible()) {
        QRect area = geometry();
        area.moveCenter(centre);
        setGeometry(area);
    }
}

// Also stores the quality, so each slider move is remembered for the run.
void DialogExport::updateQualityLabel()
{
    m_value->setText(QString::number(m_slider->value()));
    g_quality = m_slider->value();
}
