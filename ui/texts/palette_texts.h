// The palette panel's texts (0 to 3), the colour name dialog's (100 to 104)
// and the colour history panel's (200 to 202). It answers by the common
// rule of core/text_table.h.
#pragma once

#include <QtCore/QString>

namespace vemo {

QString paletteTexts(int id);

} // namespace vemo
