/*
 * Strips the accelerator mark, and in the second function also the dots, from a copy of the text.
 */
#include "ui/texts/accelerator_text.h"

namespace vemo {

QString stripAccelerator(const QString& text)
{
    const int open = text.lastIndexOf(QStringLiteral("(&"));
    const int close = text.lastIndexOf(QLatin1Char(')'));
    // In "File(&F)" open is 4 and close is 7, so the mark holds exactly one character.
    if (open < 0 || close < 0 || close != open + 3)
        return text;
    QString out = text;
    out.remove(open, 4);
    return out;
}

QString stripAcceleratorAndEllipsis(const QString& text)
{
    QString out = stripAccelerator(text);
    const int dots = out.lastIndexOf(QStringLiteral("..."));
    if (dots >= 0)
        out.remove(dots, 3);
    return out;
}

} // namespace vemo
