/*
 * Edits one named colour in a dialog whose three channel fields hold the value and whose code
 * field mirrors them. setEntry must come before the dialog is shown, because showEvent derives the
 * code and the previous colour from the channels. From then on a user's edit in one form rewrites
 * the other and repaints the current swatch. accept reads the code back into the channels, and
 * entry builds the result from those. The window position outlives each dialog in a function-local
 * static.
 */
#include "ui/panels/palette/dialog_palette_name.h"

#include "core/ui_utils.h"
#include "ui/texts/palette_texts.h"
#include "ui/widgets/dialog_glue.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QIntValidator>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

namespace vemo {

namespace {

constexpr int kTextAddColor = 100;
constexpr int kTextEditColor = 101;
constexpr int kTextName = 102;
constexpr int kTextPrevious = 103;
constexpr int kTextCurrent = 104;

// Where the last dialog of the run was hidden.
struct TNamePlace {
    // Taken from pos() and given back to move(); both count the window frame, so the window does
    // not creep between openings.
    QPoint position;
    bool stored = false;
};
TNamePlace& place()
{
    static TNamePlace p;
    return p;
}

QString swatchStyle(const QString& hex)
{
    return QStringLiteral("background-color: #%1;border-style: solid; border-width: 1px; border-color: #BCBCBC;")
        .arg(hex);
}

} // namespace

DialogPaletteName::DialogPaletteName(QWidget* centreOver, QWidget* parent)
    : QDialog(parent), m_centreOver(centreOver)
{
    setObjectName(QStringLiteral("DialogPaletteName"));
    setWindowTitle(paletteTexts(kTextAddColor));
    removeContextHelpButton(this);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    auto* box = new QVBoxLayout(this);

    auto* nameRow = new QHBoxLayout;
    nameEdit = new QLineEdit(QStringLiteral("---"), this);
    nameRow->addWidget(new QLabel(paletteTexts(kTextName), this), 1);
    nameRow->addWidget(nameEdit, 3);
    box->addLayout(nameRow);

    auto* channels = new QHBoxLayout;
    auto* byte = new QIntValidator(0, 255, this);
    QLineEdit** edits[] = {&redEdit, &greenEdit, &blueEdit};
    const char* letters[] = {"R", "G", "B"};
    for (int i = 0; i < 3; ++i) {
        *edits[i] = new QLineEdit(this);
        (*edits[i])->setValidator(byte);
        channels->addWidget(new QLabel(QLatin1String(letters[i]), this));
        channels->addWidget(*edits[i]);
    }
    box->addLayout(channels);

    auto* code = new QHBoxLayout;
    hexEdit = new QLineEdit(this);
    // No digits at all is valid too, so the field can be emptied while typing; syncRgbFromHex
    // copes with short codes.
    hexEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,6}")), this));
    code->addStretch(1);
    code->addWidget(new QLabel(QStringLiteral("#"), this));
    code->addWidget(hexEdit);
    code->addStretch(1);
    box->addLayout(code);

    auto* grid = new QGridLayout;
    previousHexLabel = new QLabel(this);
    currentHexLabel = new QLabel(this);
    previousSwatch = new QWidget(this);
    currentSwatch = new QWidget(this);
    previousSwatch->setMinimumHeight(scaleUi(24));
    currentSwatch->setMinimumHeight(scaleUi(24));
    grid->addWidget(new QLabel(paletteTexts(kTextPrevious), this), 0, 1);
    grid->addWidget(previousHexLabel, 0, 2);
    grid->addWidget(previousSwatch, 0, 3);
    grid->addWidget(new QLabel(paletteTexts(kTextCurrent), this), 1, 1);
    grid->addWidget(currentHexLabel, 1, 2);
    grid->addWidget(currentSwatch, 1, 3);
    box->addLayout(grid);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, &DialogPaletteName::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->addWidget(buttons);

    // textEdited fires for user input only, not for setText, so the sync methods can write the
    // other fields without setting off an endless round.
    for (QLineEdit* e : {redEdit, greenEdit, blueEdit, hexEdit})
        QObject::connect(e, &QLineEdit::textEdited, this, [this, e] { onTextEdited(e); });
}

// A height of 1 leaves the real height to the layout's minimum size.
QSize DialogPaletteName::sizeHint() const { return QSize(scaleUi(250), 1); }

// Alpha is dropped: 0xFF3366CC fills in 51, 102 and 204. The code field stays as it was until
// showEvent.
void DialogPaletteName::setEntry(const TSwatchEntry& e)
{
    nameEdit->setText(QString::fromStdWString(e.name));
    redEdit->setText(QString::number((e.color >> 16) & 0xFF));
    greenEdit->setText(QString::number((e.color >> 8) & 0xFF));
    blueEdit->setText(QString::number(e.color & 0xFF));
}

TSwatchEntry DialogPaletteName::entry() const
{
    // The mask keeps each channel within its own byte of the packed colour; empty text reads as 0.
    const uint32_t r = uint32_t(redEdit->text().toInt()) & 0xFF;
    const uint32_t g = uint32_t(greenEdit->text().toInt()) & 0xFF;
    const uint32_t b = uint32_t(blueEdit->text().toInt()) & 0xFF;
    return TSwatchEntry{0xFF000000u | r << 16 | g << 8 | b, nameEdit->text().toStdWString()};
}

QString DialogPaletteName::hexText() const
{
    // 255, 128 and 0 give 16744448, which is FF8000; the zero padding turns a lone blue of 10 into
    // 00000A.
    const int value = redEdit->text().toInt() * 65536 + greenEdit->text().toInt() * 256 + blueEdit->text().toInt();
    return QStringLiteral("%1").arg(value, 6, 16, QLatin1Char('0')).toUpper();
}

void DialogPaletteName::syncHexFromRgb() { hexEdit->setText(hexText()); }

void DialogPaletteName::syncRgbFromHex()
{
    bool ok = false;
    // Empty text fails to parse and counts as 0, black. A short code is padded on the left, so FF
    // becomes 0000ff: blue 255, red and green 0.
    uint value = hexEdit->text().toUInt(&ok, 16);
    if (!ok)
        value = 0;
    const QString text = QStringLiteral("%1").arg(value, 6, 16, QLatin1Char('0'));
    redEdit->setText(QString::number(text.mid(0, 2).toInt(nullptr, 16)));
    greenEdit->setText(QString::number(text.mid(2, 2).toInt(nullptr, 16)));
    blueEdit->setText(QString::number(text.mid(4, 2).toInt(nullptr, 16)));
}

void DialogPaletteName::updateCurrent()
{
    currentSwatch->setStyleSheet(swatchStyle(hexText()));
    currentHexLabel->setText(QStringLiteral("#%1").arg(hexText()));
    currentSwatch->update();
}

void DialogPaletteName::onTextEdited(QObject* sender)
{
    if (sender == hexEdit)
        syncRgbFromHex();
    else
        syncHexFromRgb();
    updateCurrent();
}

void DialogPaletteName::accept()
{
    // The code has the last word here, so it must already agree with the channels; showEvent and
    // onTextEdited see to that.
    syncRgbFromHex();
    QDialog::accept();
}

void DialogPaletteName::showEvent(QShowEvent* event)
{
    if (place().stored)
        move(place().position);
    else if (m_centreOver)
        centerOnWidget(this, m_centreOver);
    // Both swatches start from the same colour. The previous one is set only here, so it keeps
    // that colour while edits change the current one.
    syncHexFromRgb();
    previousSwatch->setStyleSheet(swatchStyle(hexText()));
    previousHexLabel->setText(QStringLiteral("#%1").arg(hexText()));
    previousSwatch->update();
    updateCurrent();
    nameEdit->setFocus();
    nameEdit->selectAll();
    QDialog::showEvent(event);
}

void DialogPaletteName::hideEvent(QHideEvent* event)
{
    // Accepting and cancelling both hide the dialog, so either leaves its place for the next one.
    place().position = pos();
    place().stored = true;
    QDialog::hideEvent(event);
}

bool editSwatchEntry(TSwatchEntry& entry, QWidget* centreOver)
{
    DialogPaletteName dialog(centreOver);
    dialog.setWindowTitle(paletteTexts(kTextEditColor));
    dialog.setEntry(entry);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    entry = dialog.entry();
    return true;
}

} // namespace vemo
