// The brush list dock's text table: names of the built-in brushes and of the
// preset brush files, the suffixes some names are joined from, the list's
// context menu, the brush file dialogs and two brush messages.
//
// Ids lie in 0..44, 100..122 and 1000..1100; 1000 + n names the preset file
// numbered n. A name taken from here becomes the brush's stored name and is
// never looked up again.
#pragma once

#include <QtCore/QString>

namespace vemo {

enum TBrushPresetTextId : int {
    kBrushPresetPen = 0,
    kBrushPresetPencil = 1,
    kBrushPresetAirBrush = 2,
    kBrushPresetEraser = 3,
    kBrushPresetWatercolor = 4,
    kBrushPresetBlur = 5,
    kBrushPresetSmudge = 6,
    kBrushPresetScriptError = 7,
    kBrushPresetPenFade = 10,
    kBrushPresetFileFilter = 30,
    kBrushPresetExportCaption = 31,
    kBrushPresetImportCaption = 32,
    kBrushPresetTipTooLarge = 33,
    kBrushPresetSuffixSoft = 41,
    kBrushPresetSuffixCanvas = 42,
    kBrushPresetSuffixSketchbook = 43,
    kBrushPresetSuffixBleeding = 44,
    kBrushPresetFileNames = 1000, // + n: the preset file numbered n
};

// The text of id in the current interface language, English where that
// language has none, "" for an id without a row.
QString brushPresetTexts(int id);

// The brush editor's texts (ids 0..104): its labels, the kind names of its
// Type list, the option labels of the brush kinds and the names of four
// built-in brushes (33 "Edge Pen", 48 "Mix").
QString brushEditTexts(int id);

} // namespace vemo
