// The text table shared by the smaller dialogs and panels that have no table
// of their own: 900 and 901 the brush size list's dialog, 2200 the suffix of
// the global-setting labels, 2201 and 2205 to 2207 the brush control panel's
// global-or-own choices, 2300 and 2301 the colour panel's Copy and Paste,
// 2500 and 2501 the preset brush dialog.
// It answers by the common rule of core/text_table.h.
#pragma once

#include <QtCore/QString>

namespace vemo {

QString dialogTexts(int id);

enum TDialogTextId : int {
    kDialogTextEditBrushSize = 900,
    kDialogTextInitBrushSize = 901,
    kDialogTextGlobal = 2200,
    kDialogTextUseGlobal = 2201,
    kDialogTextAntiAliasing = 2205,
    kDialogTextEnable = 2206,
    kDialogTextDisable = 2207,
    kDialogTextCopy = 2300,
    kDialogTextPaste = 2301,
    kDialogTextSelectPreset = 2500,
    kDialogTextPresetName = 2501,
};

} // namespace vemo
