// The colour profile of the display the canvas is shown on. Linux has no one
// system call for it: under X11 the desktop's colour manager (colord, xiccd)
// publishes the profile bytes in the root window's "_ICC_PROFILE" property;
// a profile file named in the program's own setting overrides it.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace vemo {

class CColorManager;

// The largest profile taken from a file or a property; display profiles are
// a few kilobytes, lookup-table ones a few megabytes.
constexpr int kMaxDisplayProfileBytes = 16 * 1024 * 1024;

// The bytes of the "_ICC_PROFILE" property of the first screen's root window
// on the X display (null: the DISPLAY variable); empty without an X display,
// without the property, or when it is not 8-bit data of a plausible size.
QByteArray x11DisplayProfile(const char* display = nullptr);

// The display profile: the file named by vemo::displayProfileName() when it
// is set and readable, else the X property when the program runs on X11.
// Bytes lcms2 cannot open as an RGB display profile are dropped.
QByteArray displayProfileBytes();

// Hands the display profile to a document's colour manager as its monitor
// profile (clearing an old one when there is none) and sets whether the
// manager uses it; the manager's transforms are rebuilt.
void applyDisplayProfile(CColorManager& manager, bool useMonitorProfile);

} // namespace vemo
