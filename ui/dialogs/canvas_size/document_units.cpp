/*
 * Converts one side of a document between its text in a unit and whole pixels, with base and dpi
 * given by the caller each time.
 */
#include "ui/dialogs/canvas_size/document_units.h"

#include "commands/document_size.h"
#include "core/numeric.h"

#include <QtWidgets/QComboBox>

#include <algorithm>

void fillDocumentUnitBox(QComboBox* box)
{
    // The order is that of TDocumentUnit, because the box's index is passed on as the unit.
    for (const char* unit : {"pixel", "%", "cm", "inch"})
        box->addItem(QString::fromLatin1(unit));
}

int documentUnitToPixels(const QString& text, int unit, int base, int dpi)
{
    switch (unit) {
    case kDocUnitPixel:
        return text.toInt(nullptr, 10);
    case kDocUnitPercent:
        // Multiplied in 64 bits, as 2000000 % of 2000 passes the int range before the division.
        return int(int64_t(text.toInt(nullptr, 10)) * base / 100);
    case kDocUnitCm:
        return vemo::cmToPixel(text.toDouble(), dpi);
    case kDocUnitInch:
        return vemo::inchToPixel(text.toDouble(), dpi);
    default:
        return 0;
    }
}

QString pixelsToDocumentUnit(int pixels, int unit, int base, int dpi)
{
    switch (unit) {
    case kDocUnitPixel:
        return QString::number(pixels);
    case kDocUnitPercent:
        // Cuts off the fraction: 1999 of 3000 gives 66. A base of 0 gives 0 instead of a division
        // by zero.
        return QString::number(base > 0 ? int64_t(pixels) * 100 / base : 0);
    case kDocUnitCm:
        return QString::number(vemo::pixelToCm(pixels, dpi), 'f', 2);
    case kDocUnitInch:
        return QString::number(vemo::pixelToInch(pixels, dpi), 'f', 2);
    default:
        return QString();
    }
}

int clampDocumentSide(int pixels)
{
    return std::clamp(pixels, 1, vemo::kMaxDocumentSide);
}
