// The panels' own small icons, for themes that lack the freedesktop
// ones: simple strokes drawn at the interface scale.
#pragma once

#include <QtGui/QIcon>

class QAction;
class QToolBar;

namespace vemo {

enum class TPanelIcon { Plus, Minus, Cross, Square, Left, Right, Ring, Flip, Dice };

// The theme's icon of that name, else ours; drawn anew at each paint in
// the palette's button text, so it follows a change of window style.
QIcon panelIcon(const char* themeName, TPanelIcon fallback);

// An icon action of the swatch docks' bars (own: the program's icon, a
// resource path without extension; theme: the freedesktop name asked
// first), owned by the bar's panel, with the tip as status and tool tip.
// The button the bar makes for it takes the object name, for tests and
// traces.
QAction* addPanelBarAction(QToolBar& bar, const char* own, const char* theme, const QString& tip,
                           const char* name);

} // namespace vemo
