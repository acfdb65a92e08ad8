// The window style: the Window menu's Style submenu ("menu_Style"), whose
// checkable rows carry style names as their data: "Default" (the platform's
// own style), each style Qt offers here, and a dark variant of Fusion. A
// name with "dark" in it, in any case, turns on the dark theme, which the
// lists paint with and the icons are tinted for. The name of the checked
// row is kept as "main/style".
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class QAction;
class QMainWindow;
class QWidget;
class QMenu;
class QSettings;

namespace vemo {

// "Default", then QStyleFactory::keys(), then "Fusion Dark" where Fusion is
// offered.
QStringList windowStyleNames();
// The Style submenu at the end of the Window menu of window (once); each
// row picked calls picked with its action. Null when the window has no
// Window menu.
QMenu* buildStyleMenu(QMainWindow& window, std::function<void(QAction*)> picked);
// The submenu's titles in the interface language.
void retranslateStyleMenu(QMainWindow& window);

// The application's style, palette, dark theme and icons for name: an
// unknown name falls back to the platform's style.
void applyWindowStyle(const QString& name);
// The dark-theme flag, and the canvas surround colour that follows it.
void applyDarkTheme(bool dark);
bool isDarkStyle();
// Asks the window manager to draw the top-level window's frame dark (on) or
// as usual: the "_GTK_THEME_VARIANT" property of its X window, which the
// desktops that draw dark frames read. A window not yet created gets it when
// it first shows; nothing off X11.
void setDarkTitleBar(QWidget* window, bool on);

// At start: the row whose data is "main/style" ("Default" when absent) is
// checked and handed to picked; nothing when no row has that name.
void loadWindowStyle(const QSettings& config, QMainWindow& window, const std::function<void(QAction*)>& picked);
// The checked row's name into "main/style"; nothing when none is checked
// or there is no Style menu.
void saveWindowStyle(QSettings& config, const QMainWindow& window);

} // namespace vemo
