// The colour panels' own small icons, for themes that lack the freedesktop
// ones: a plus, a minus and a cross drawn at the interface scale.
#pragma once

#include <QtGui/QIcon>

namespace vemo {

enum class TPanelIcon { Plus, Minus, Cross };

// The theme's icon of that name, else ours.
QIcon panelIcon(const char* themeName, TPanelIcon fallback);

} // namespace vemo
