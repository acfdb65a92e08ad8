/*
 * Makes the editable percentage list and turns its text into a rate, checking the range twice: a
 * validator limits typing, and the conversion clamps text that reached it another way.
 */
#include "ui/panels/tool_options/round_corner_combo.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QComboBox>

#include <algorithm>

namespace vemo {

QComboBox* makeRoundCornerCombo(const char* name)
{
    auto* box = new QComboBox;
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    box->addItems({QStringLiteral("100"), QStringLiteral("80"), QStringLiteral("60"),
                   QStringLiteral("40"), QStringLiteral("20")});
    box->setEditText(QStringLiteral("60"));
    box->setCompleter(nullptr);
    // A range validator would let "150" stand as an unfinished entry; the
    // pattern refuses every keystroke that leaves 0..100.
    box->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("100|[1-9]?[0-9]")), box));
    return box;
}

double roundCornerRate(const QString& text)
{
    bool ok = false;
    const int percent = text.trimmed().toInt(&ok);
    // "45" gives 0.45 and "150" gives 1.0. Text that toInt refuses, such as an empty entry or
    // "12.5", gives 0.0.
    return ok ? std::min(100, std::max(0, percent)) / 100.0 : 0.0;
}

double roundCornerRate(const QComboBox& combo)
{
    return roundCornerRate(combo.currentText());
}

} // namespace vemo
