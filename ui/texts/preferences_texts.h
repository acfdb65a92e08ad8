// The brush preferences' text table, as far as the program uses it: the two
// marks the pressure gamma curve puts after its value.
#pragma once

#include <QtCore/QString>

namespace vemo {

enum TPreferencesTextId : int {
    kPreferencesHard = 62, // "Hard"
    kPreferencesSoft = 63, // "Soft"
};

// The text of id in the current interface language, English where that
// language has none, "" for an id without a row.
QString preferencesTexts(int id);

} // namespace vemo
