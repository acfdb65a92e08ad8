// Width and height typed in pixel, cm or inch at a resolution. The page keeps
// the true size as a whole pixel count; a field's text only shows it in its
// unit, and is never the source of truth once read.
#pragma once

#include <QtCore/QString>

class QComboBox;
class QLineEdit;
class QObject;

enum TSizeUnit : int { kUnitPixel = 0, kUnitCm = 1, kUnitInch = 2 };

constexpr int kMaxTypedPixels = 20000;
constexpr int kMaxDpi = 2400;

// Reads the field's text in unit at dpi into pixels, within 1..20000; a text
// that is not a number of the unit's kind leaves pixels as it was. Only the
// pixel unit rewrites the text, and only to 20000 for a larger number.
void sizeFieldToPixels(int& pixels, int dpi, int unit, QLineEdit* field);
// Writes pixels into the field in unit at dpi; cm and inch show at most two
// decimals, cut toward zero.
void showPixelsInSizeField(int pixels, int dpi, int unit, QLineEdit* field);
// Appends "pixel", "cm" and "inch".
void fillUnitBox(QComboBox* box);
// A number-only field: 0.01 .. 30000 with two decimals, no input method.
void setupSizeField(QLineEdit* field, QObject* validatorParent);
// A resolution text as dots per inch, within 1..2400 (not a number gives 1).
int resolutionFromText(const QString& text);

// One width/height pair of size fields with their unit boxes, pixel counts
// and remembered units, kept consistent by the rules above.
struct TSizeSide {
    QLineEdit* field = nullptr;
    QComboBox* unitBox = nullptr;
    int count = 0;
    int unit = kUnitPixel;
};

class CSizeFieldPair {
public:
    TSizeSide width, height;

    // The field re-read at dpi.
    static void read(TSizeSide& side, int dpi);
    // A unit picked by the user: the text rewritten from the count unless the
    // unit is the one already shown.
    static void pickUnit(TSizeSide& side, int unit, int dpi);
    // A unit set by the program: the same, then the box selects it.
    static void setUnit(TSizeSide& side, int unit, int dpi);
    // A count set by the program, written as a whole number whatever the unit.
    static void setCount(TSizeSide& side, int count);
    // Swaps texts, unit box choices, counts and units; nothing is re-read.
    void exchange();
};
