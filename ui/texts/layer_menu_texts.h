// The text table of the Layer menu with its submenus, of the Filter menu and
// of the four layer-mask commands. It answers by the common rule of
// core/text_table.h: the current language's text, English where that
// language has none, "" for an id without a row. The menus take these texts
// only when the interface language is not English; the shortcut settings
// take their Layer and Filter command titles from them in every language.
#pragma once

#include "ui/texts/menu_texts.h"

#include <QtCore/QString>

namespace vemo {

// Titles: 0 Layer, 7 Rotate, 17 Convert, 24 Material, 31 Property, 62 Move;
// 32 the Filter menu. Ids 0 to 53, 55 to 78 and 100 to 103.
QString menuLayerTexts(int id);

} // namespace vemo
