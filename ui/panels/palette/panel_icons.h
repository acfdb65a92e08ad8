// The panels' own small icons, for themes that lack the freedesktop
// ones: simple strokes drawn at the interface scale.
#pragma once

#include <QtGui/QIcon>

namespace vemo {

enum class TPanelIcon { Plus, Minus, Cross, Square, Left, Right, Ring, Flip };

// The theme's icon of that name, else ours; drawn anew at each paint in
// the palette's button text, so it follows a change of window style.
QIcon panelIcon(const char* themeName, TPanelIcon fallback);

} // namespace vemo
