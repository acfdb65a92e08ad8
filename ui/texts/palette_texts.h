// The palette panel's texts (0 to 3), the colour name dialog's (100 to 104),
// the colour history panel's (200 to 202) and the Color menu's ACO
// failures (300 import, 301 export). It answers by the common
// rule of core/text_table.h.
#pragma once

#include <QtCore/QString>

namespace vemo {

QString paletteTexts(int id);

} // namespace vemo
