// The brush list's commands as the Brush menu, the dock's bottom bar and the
// Help menu's restore run them. Each works on the list panel given, keeps
// the stroke pointed at a brush that exists, and returns the update flags of
// the change (0 when nothing changed) for the main window's panel refresh.
// While the list panel is busy (a canvas draws) nothing changes.
#pragma once

#include "history/update_flags.h"

#include <QtCore/QString>

class WidgetBrushList;

namespace vemo {

class CBrushInfo;

// A new, empty, open group at the end of the groups.
TUpdateFlags brushAddGroup(WidgetBrushList& list, const QString& name);
// A copy of the current brush right after it, made current.
TUpdateFlags brushDuplicate(WidgetBrushList& list);
// A copy of the brush right after the current one, made current.
TUpdateFlags brushAddAfterCurrent(WidgetBrushList& list, const CBrushInfo& brush);
// Removes the current brush, never the last one left (a list is never
// empty); the caller asks first (deleteBrushQuestion).
TUpdateFlags brushRemoveCurrent(WidgetBrushList& list);
// Moves the current brush by step places, within the list.
TUpdateFlags brushMoveCurrent(WidgetBrushList& list, int step);
// Both lists emptied and built again from the built-in brushes and the
// default erasers, each keeping its groups (the defaults belong to none);
// the first entry of each becomes current. No file is deleted. Neither panel's
// editor nor the stroke keeps an entry of either list that went.
TUpdateFlags restoreDefaultBrushes(WidgetBrushList& brushes, WidgetBrushList& erasers);

} // namespace vemo
