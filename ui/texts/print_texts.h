// The texts of the print dialog and of the print command's warning. Each
// answers the text of id in the current interface language, English where
// that language has none, "" for an id without a row.
#pragma once

#include <QtCore/QString>

namespace vemo {

enum TPrintTextId : int {
    kPrintTextTitle = 0,
    kPrintTextFitPaper = 1,
    kPrintTextImageResolution = 2,
    kPrintTextScale = 3,
    kPrintTextNoPrinter = 70,
};
QString printTexts(int id);

} // namespace vemo
