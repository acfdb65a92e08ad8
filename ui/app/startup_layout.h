// Start-up adjustments of the main window that need no widget of their own:
// the layout snapshot in Initialize.ini and the interface-scaled canvas sizes.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace vemo {
class CCanvasSettings;
}

// Writes the layout the window has before the saved one is restored (its
// geometry and its tool bar and dock state) into file, for the Window menu's
// reset; the window style there is always "Default". False when the file
// could not be written. The file lives only while the program runs.
[[nodiscard]] bool writeStartupLayout(const QString& file, const QByteArray& geometry,
                                      const QByteArray& state);

// The layer thumbnail box and the on-screen handle size follow the interface
// scale: their built-in sizes times scale (the thumbnail truncated to whole
// pixels). Taken from the built-in sizes, so a second call changes nothing.
void scaleCanvasSizesToUi(vemo::CCanvasSettings& settings, double scale);
