/*
 * Converts between the text of a size field and its whole pixel count. Reading goes from text to
 * count and showing from count to text, so a change of unit rewrites the text without touching the
 * count. Decimals lost in the shown text reach the count only if the field is read again.
 */
#include "ui/widgets/size_fields.h"

#include "core/numeric.h"

#include <QtGui/QDoubleValidator>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <algorithm>
#include <cmath>

namespace {

int clampTyped(int pixels)
{
    return std::clamp(pixels, 1, kMaxTypedPixels);
}

QString twoDecimals(double value)
{
    // Cut, not rounded: 2.549 becomes 254 hundredths and shows as 2.54. The 'g' format drops
    // trailing zeros and keeps six significant digits.
    const double hundredths = std::trunc(value * 100.0);
    return QString::number(hundredths / 100.0, 'g', 6);
}

} // namespace

void sizeFieldToPixels(int& pixels, int dpi, int unit, QLineEdit* field)
{
    bool ok = false;
    if (unit == kUnitPixel) {
        // The validator also lets 12.5 through; toInt refuses it, and the count stays.
        int value = field->text().toInt(&ok, 10);
        if (!ok)
            return;
        if (value > kMaxTypedPixels) {
            value = kMaxTypedPixels;
            field->setText(QString::number(value));
        }
        // A typed 0 counts as 1, while the text keeps the 0.
        pixels = std::max(value, 1);
    } else if (unit == kUnitCm || unit == kUnitInch) {
        const double value = field->text().toDouble(&ok);
        if (!ok)
            return;
        pixels = clampTyped(unit == kUnitCm ? vemo::cmToPixel(value, dpi)
                                            : vemo::inchToPixel(value, dpi));
    }
}

void showPixelsInSizeField(int pixels, int dpi, int unit, QLineEdit* field)
{
    if (unit == kUnitPixel)
        field->setText(QString::number(pixels));
    else if (unit == kUnitCm)
        field->setText(twoDecimals(vemo::pixelToCm(pixels, dpi)));
    else if (unit == kUnitInch)
        field->setText(twoDecimals(vemo::pixelToInch(pixels, dpi)));
}

void fillUnitBox(QComboBox* box)
{
    // The order must match TSizeUnit, because setUnit uses the unit as the box's index.
    box->addItem(QStringLiteral("pixel"));
    box->addItem(QStringLiteral("cm"));
    box->addItem(QStringLiteral("inch"));
}

void setupSizeField(QLineEdit* field, QObject* validatorParent)
{
    auto* validator = new QDoubleValidator(0.01, 30000.0, 2, validatorParent);
    validator->setLocale(QLocale::c());
    field->setValidator(validator);
    field->setAttribute(Qt::WA_InputMethodEnabled, false);
}

int resolutionFromText(const QString& text)
{
    return std::clamp(text.toInt(nullptr, 10), 1, kMaxDpi);
}

void CSizeFieldPair::read(TSizeSide& side, int dpi)
{
    sizeFieldToPixels(side.count, dpi, side.unit, side.field);
}

void CSizeFieldPair::pickUnit(TSizeSide& side, int unit, int dpi)
{
    // Picking the same unit again keeps the text exactly as typed.
    if (unit == side.unit)
        return;
    showPixelsInSizeField(side.count, dpi, unit, side.field);
    side.unit = unit;
}

void CSizeFieldPair::setUnit(TSizeSide& side, int unit, int dpi)
{
    pickUnit(side, unit, dpi);
    // The unit is stored before the box changes, so a change handler that calls pickUnit with it
    // returns at once.
    side.unitBox->setCurrentIndex(unit);
}

void CSizeFieldPair::setCount(TSizeSide& side, int count)
{
    side.count = count;
    side.field->setText(QString::number(count));
}

void CSizeFieldPair::exchange()
{
    const QString widthText = width.field->text();
    width.field->setText(height.field->text());
    height.field->setText(widthText);
    const int widthBox = width.unitBox->currentIndex();
    width.unitBox->setCurrentIndex(height.unitBox->currentIndex());
    height.unitBox->setCurrentIndex(widthBox);
    std::swap(width.count, height.count);
    std::swap(width.unit, height.unit);
}
