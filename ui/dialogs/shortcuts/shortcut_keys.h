// What the key capture of the shortcut settings records of a key press: the
// key's stored name, and whether Shift belongs to the combination with it.
#pragma once

#include <QtCore/QString>

namespace vemo {

// "0".."9", "A".."Z", "F1".."F24", the punctuation keys, "Backspace",
// "Return", "Insert", "Delete" and the four arrows by Qt key code; "" for
// any other key (a modifier alone, Space, Tab, Escape).
QString shortcutKeyName(int qtKey);

// Shift counts with the named keys that are not punctuation: with "+" the
// Shift that makes it is no part of the combination.
bool shiftCountsWithKey(int qtKey);

} // namespace vemo
