/*
 * Answers the About box, pen input and staff page texts from three fixed tables, using the id as
 * the row index. An id below zero or past the last row gives an empty string.
 */
#include "ui/texts/about_texts.h"

#include <iterator>

namespace {

// Rows stand in the order of TAboutTextId: the version prefix, the heading, then the libraries,
// which must stay last because aboutLibraryCount counts to the table's end.
constexpr const char* kTexts[] = {
    "ver ",
    "We use the following library",
    // The libraries the program links; its GIF writer is its own.
    "Qt - https://www.qt.io/",
    "Boost - https://www.boost.org/",
    "Snappy - https://github.com/google/snappy",
    "TinyXml - http://www.grinninglizard.com/tinyxml/",
    "Little CMS - https://www.littlecms.com/",
    "Lua - https://www.lua.org/",
    "PicoJSON - https://github.com/kazuho/picojson",
    "zlib - https://zlib.net/",
};

constexpr const char* kTabletApiTexts[] = {"PC + Pen Tablet", "Tablet PC", "Touch PC + Pen Tablet"};

constexpr const char* kStaffTexts[] = {"Marrowlark Development Staff"};

} // namespace

QString staffPageTexts(int id)
{
    if (id < 0 || id >= static_cast<int>(std::size(kStaffTexts)))
        return QString();
    return QString::fromUtf8(kStaffTexts[id]);
}

QString tabletApiTexts(int id)
{
    if (id < 0 || id >= static_cast<int>(std::size(kTabletApiTexts)))
        return QString();
    return QString::fromUtf8(kTabletApiTexts[id]);
}

QString aboutTexts(int id)
{
    if (id < 0 || id >= static_cast<int>(std::size(kTexts)))
        return QString();
    return QString::fromUtf8(kTexts[id]);
}

// Ten rows less the two before the first library give 8.
int aboutLibraryCount() { return static_cast<int>(std::size(kTexts)) - kAboutTextFirstLibrary; }
