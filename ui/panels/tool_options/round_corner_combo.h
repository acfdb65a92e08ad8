// The rounded-corner size list of the fill and selection bars: an editable
// list of percentages of half the shorter side.
//
// Only whole numbers from 0 to 100 can be typed, and the rate read back is
// clamped to 0..1 as well, so a corner never passes half the shorter side
// and the outline never crosses itself whatever the text holds.
#pragma once

class QComboBox;
class QString;

namespace vemo {

// An editable list named `name` with "100", "80", "60", "40", "20", showing
// "60", with no completer (typed text is not completed from the items).
QComboBox* makeRoundCornerCombo(const char* name);

// The rate of the list's text: its whole number / 100, clamped to 0..1; a
// text that is not a number gives 0.
double roundCornerRate(const QString& text);
double roundCornerRate(const QComboBox& combo);

} // namespace vemo
