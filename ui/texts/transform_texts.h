// The texts of the transform and mesh-transform option strips, and of the
// colour balance dialog. Each answers the text of id in the current
// interface language, English where that language has none, "" for an id
// without a row.
#pragma once

#include <QtCore/QString>

namespace vemo {

// Ids 0..2, 4..7, 10, 11 and 14..19.
QString transformTexts(int id);
// Ids 200..207.
QString colorBalanceTexts(int id);

} // namespace vemo
