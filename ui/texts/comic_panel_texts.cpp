/*
 * Supplies the comic panel dialogs' words: translated ones from a table sorted by id, fixed ones
 * from a switch, and the width caption computed from pixels and dpi.
 */
#include "ui/texts/comic_panel_texts.h"

#include "core/numeric.h"
#include "core/text_table.h"

#include <iterator>

namespace vemo {

namespace {

constexpr TextRow kComicPanelRows[] = {
#include "ui/texts/tables/comic_panel_texts.inc"
};
static_assert(textRowsSorted(kComicPanelRows), "comic_panel_texts.inc must be sorted by id");

} // namespace

QString comicPanelTexts(int id)
{
    return lookupText(TextTable{kComicPanelRows, std::size(kComicPanelRows), false}, id);
}

QString comicPanelFixedText(int which)
{
    switch (which) {
    case kComicPanelPixel: return QStringLiteral("pixel");
    case kComicPanelOneMm: return QStringLiteral("1 mm");
    case kComicPanelAntialias: return QStringLiteral("AA");
    default: return QString();
    }
}

QString comicPanelWidthCaption(int pixels, int dpi)
{
    if (dpi <= 0)
        return QString();
    // Two decimals are always printed, so cutting zeros stops at the point at the latest: "1.50"
    // becomes "1.5", and "10.00" becomes "10." and then "10".
    QString mm = QString::number(pixelToCm(pixels, dpi) * 10.0, 'f', 2);
    while (mm.endsWith(QLatin1Char('0')))
        mm.chop(1);
    if (mm.endsWith(QLatin1Char('.')))
        mm.chop(1);
    return mm + QStringLiteral(" mm");
}

} // namespace vemo
