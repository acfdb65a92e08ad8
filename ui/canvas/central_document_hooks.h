// What the central document area asks of the rest of the interface when a
// person drops files on it or double-clicks its empty background: the
// document slots, the current canvas window and the open commands. The main
// window implements it (and the file commands fill it); tests give fakes.
#pragma once

#include <QtCore/QString>

class CentralDocumentHooks {
public:
    virtual ~CentralDocumentHooks() = default;

    // False when every document slot is in use.
    virtual bool hasFreeSlot() = 0;
    // A canvas window is the current one.
    virtual bool hasCurrentCanvas() = 0;
    // Opens one file by its suffix; remember: its folder becomes the next
    // Open dialog's folder and the file joins the recent files. Reports its
    // own failures.
    virtual void openFileByExtension(const QString& path, bool remember) = 0;
    // The Open command with its file dialog.
    virtual void openFileDialog() = 0;
    // Fits the current canvas window's view and scroll bars to its size.
    virtual void relayoutCurrentCanvas() = 0;
};
