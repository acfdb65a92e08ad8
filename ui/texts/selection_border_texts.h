// The texts of the selection border dialog: the title and the three places
// of the band. Each answers the text of id in the current interface
// language, English where that language has none, "" for an id without a
// row.
#pragma once

#include <QtCore/QString>

namespace vemo {

enum TSelectionBorderTextId : int {
    kSelectionBorderTitle = 0,
    kSelectionBorderInside = 1,  // the positions, in the order of the border command
    kSelectionBorderOutside = 2,
    kSelectionBorderOnBoundary = 3,
};
QString selectionBorderTexts(int id);

} // namespace vemo
