// The main window's text table: tool names, tool-bar and option-bar texts,
// dock titles, status-line texts and the main window's messages.
//
// Ids are exact (no blocks). Some that callers compose: 52 asks whether to go
// on with a file that is open already (its "%1" takes the argument of
// UiLanguage); 51, 67 and 133 are followed by a blank line and a path; 75 to
// 79 are the snap kinds of the Snap menu; 92 has a "%1" that the caller fills
// with QString::arg; 182 and 185 are whole file-dialog filters.
#pragma once

#include <QtCore/QString>

namespace vemo {

// The ids that callers compose into longer texts (the rows listed above).
enum TGeneralTextId : int {
    kGeneralTextFileMissing = 51,
    kGeneralTextAlreadyOpen = 52,
    kGeneralTextOpenFailed = 67,
    kGeneralTextUntitled = 72,
    kGeneralTextSnapParallel = 75, // 75..79: the Snap menu's snap kinds
    kGeneralTextSnapRadial = 76,
    kGeneralTextSnapCircle = 77,
    kGeneralTextSnapCurve = 78,
    kGeneralTextSnapVanishingPoint = 79,
    kGeneralTextNotKvpFile = 92,
    kGeneralTextRecoverAutoSaved = 133,
    kGeneralTextPaletteFilter = 182,
    kGeneralTextAcoPaletteFilter = 185,
    // The symmetry menu's items are put together from these parts, blanks
    // included.
    kGeneralTextBilateral = 200,
    kGeneralTextVertical = 201,
    kGeneralTextRotate = 202,
    kGeneralTextMirror = 203,
    kGeneralTextTile = 204,
    kGeneralTextSymmetry = 205,
    kGeneralTextHalfDrop = 206,
};

// The text of id in the current interface language, English where that
// language has none, "" for an id without a row. For 52, in the languages
// whose text names the file (English and every language showing English,
// Portuguese, Spanish, German, French, Russian), every "%1" is replaced by
// UiLanguage::argument.
QString generalTexts(int id);

// Text id, a blank line and the path: the messages about a file that does
// not exist (51), fails to open (67) or was saved automatically (133).
QString generalTextWithPath(int id, const QString& path);

// The question about a file that is open already: sets the UiLanguage
// argument to the file's name without its folder, then gives text 52, a
// blank line and the full path.
QString alreadyOpenText(const QString& path);

} // namespace vemo
