// The one directory of the interface: the main window, the panels it makes
// and the keyboard-shortcut store. Dialogs, panels and canvas windows reach
// each other through it instead of passing pointers around.
//
// The pointers own nothing (every widget belongs to its Qt parent) and are
// null until setPanels. The registry is made on first use and never
// destroyed, so it outlives every window.
#pragma once

#include "ui/actions/shortcut_store.h"

class QMainWindow;
class QWidget;

namespace vemo {

class UIRegistry {
public:
    static UIRegistry* instance(); // never null

    UIRegistry(const UIRegistry&) = delete;
    UIRegistry& operator=(const UIRegistry&) = delete;

    // Stores the pointers in this order; nothing else.
    void setPanels(QMainWindow* mainWindow, QWidget* navi, QWidget* layer, QWidget* brush,
                   QWidget* brushControl, QWidget* brushPreview, QWidget* brushSize,
                   QWidget* color, QWidget* colorHistory, QWidget* palette, QWidget* central,
                   QWidget* reference);

    QMainWindow* mainWindow = nullptr;
    QWidget* navi = nullptr;
    QWidget* layer = nullptr;
    QWidget* brush = nullptr;
    QWidget* brushControl = nullptr;
    QWidget* brushPreview = nullptr;
    QWidget* brushSize = nullptr;
    QWidget* color = nullptr;
    QWidget* colorHistory = nullptr;
    QWidget* palette = nullptr;
    QWidget* central = nullptr;
    QWidget* reference = nullptr;
    // Every command with its default binding from the start.
    ShortcutManager shortcuts;

private:
    UIRegistry() = default;
};

// Pen gestures reach the program as plain pen input on this platform
// already; the call stays for the windows that make it, and does nothing.
void setPenServiceProperty(QWidget* window);

} // namespace vemo
