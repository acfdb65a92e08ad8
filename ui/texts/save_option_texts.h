// The texts of the export dialog and of the PNG and JPEG save questions. Each answers the text of id in the current interface language,
// English where that language has none, "" for an id without a row.
#pragma once

#include <QtCore/QString>

namespace vemo {

// Ids 0..5 and 14.
enum TSaveOptionTextId : int {
    kSaveOptionTitle = 0,
    kSaveOptionTransparentPng = 1,
    kSaveOptionPng24 = 2,
    kSaveOptionQuality = 3,
    kSaveOptionJpegNote = 4,
    kSaveOptionJpegAdvice = 5,
};
QString saveOptionTexts(int id);

} // namespace vemo
