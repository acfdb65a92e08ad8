// The texts of the export dialog and of the save-option dialogs (PNG, JPEG,
// PSD). Each answers the text of id in the current interface language,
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

// The shared dialog texts these dialogs use: ids 100..103, 1700, 1701,
// 2700..2704.
enum TExportDialogTextId : int {
    kExportDialogTitle = 100,
    kExportDialogFit = 101,
    kExportDialogFormat = 102,
    kExportDialogCaption = 103,
    kPsdDialogTitle = 1700,
    kPsdDialogNoAlpha = 1701,
    kApngDialogTitle = 2700,
    kApngDialogTransparent = 2701,
    kGifDialogTitle = 2702,
    kAnimationDialogInfinite = 2703,
    kApngDialogLoopCount = 2704,
};
QString exportDialogTexts(int id);

} // namespace vemo
