// The units of the canvas-size and image-size dialogs: pixel, percent of the
// document's size, cm and inch. A pixel or percent text is read as a whole
// number (12.5 reads as 0); cm and inch are written with two decimals.
#pragma once

#include <QtCore/QString>

class QComboBox;

enum TDocumentUnit : int { kDocUnitPixel = 0, kDocUnitPercent = 1, kDocUnitCm = 2, kDocUnitInch = 3 };

// Appends "pixel", "%", "cm" and "inch".
void fillDocumentUnitBox(QComboBox* box);
// The text in unit as pixels, base being the 100 % size; not limited.
int documentUnitToPixels(const QString& text, int unit, int base, int dpi);
// pixels as the text of unit; an empty text for a unit outside 0..3.
QString pixelsToDocumentUnit(int pixels, int unit, int base, int dpi);
// Limited to 1..20000.
int clampDocumentSide(int pixels);
