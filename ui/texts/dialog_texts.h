// The text table shared by the smaller dialogs and panels that have no table
// of their own: 0 and 1 the questions before the brushes and the gradients are
// put back, 23 the web dialogs' page when their view library did not load, 24
// to 26 the store dialog's page when it stopped, has no host or a window of
// its own, 27 the question before a store page adds another brush, 100 to 103
// the export dialog, 800 to 816 the colour management settings, 900 and 901
// the brush size list's dialog, 1700 and 1701 the PSD save question, 1800 to
// 1804 the grid dialog, 2200 the suffix of the global-setting labels, 2201 and
// 2205 to 2207 the brush control panel's global-or-own choices, 2300 and 2301
// the colour panel's Copy and Paste, 2500 and 2501 the preset brush dialog,
// 2600 to 2602 the playback window, 2680 to 2682 the onion-skin colours, 2700
// to 2704 the animation export dialogs, 3200 and 3201 the pen input choice,
// 3400 to 3402 the choice made when an animated PNG is opened, 3500 to 3502
// the choice of clipboard for a paste. It answers by the common rule of
// core/text_table.h.
#pragma once

#include <QtCore/QString>

namespace vemo {

QString dialogTexts(int id);

enum TDialogTextId : int {
    kDialogTextNoWebView = 23,
    kDialogTextStorePageStopped = 24,
    kDialogTextStoreNoPageHost = 25,
    kDialogTextStoreOwnWindow = 26,
    kDialogTextStoreAnotherBrush = 27,
    kDialogTextStorePageNotShown = 28,
    kDialogTextExportTitle = 100,
    kDialogTextExportFit = 101,
    kDialogTextExportFormat = 102,
    kDialogTextExportCaption = 103,
    kDialogTextEditBrushSize = 900,
    kDialogTextInitBrushSize = 901,
    kDialogTextPsdTitle = 1700,
    kDialogTextPsdNoAlpha = 1701,
    kDialogTextGridTitle = 1800,
    kDialogTextGridWidth = 1801,
    kDialogTextGridHeight = 1802,
    kDialogTextGridSubdivisions = 1803,
    kDialogTextGridDivision = 1804,
    kDialogTextGlobal = 2200,
    kDialogTextUseGlobal = 2201,
    kDialogTextAntiAliasing = 2205,
    kDialogTextEnable = 2206,
    kDialogTextDisable = 2207,
    kDialogTextCopy = 2300,
    kDialogTextPaste = 2301,
    kDialogTextSelectPreset = 2500,
    kDialogTextPresetName = 2501,
    kDialogTextInitBrushes = 0,
    kDialogTextInitGradients = 1,
    kDialogTextPlayHighQuality = 2600,
    kDialogTextPlayCached = 2601,
    kDialogTextPlay = 2602,
    kDialogTextOnionTitle = 2680,
    kDialogTextOnionPrevious = 2681,
    kDialogTextOnionNext = 2682,
    kDialogTextTabletApiTitle = 3200,
    kDialogTextTabletApiNote = 3201,
    kDialogTextApngTitle = 2700,
    kDialogTextApngTransparent = 2701,
    kDialogTextGifTitle = 2702,
    kDialogTextInfiniteLoop = 2703,
    kDialogTextLoopCount = 2704,
    kDialogTextMp4Title = 2705,
    kDialogTextConvertGifTitle = 3300,
    kDialogTextConvertGifShorten = 3301,
    kDialogTextConvertGifSeconds = 3302,
    kDialogTextOpenApngTitle = 3400,
    kDialogTextOpenApngConvert = 3401,
    kDialogTextOpenApngLoad = 3402,
    kDialogTextClipboardTitle = 3500,
    kDialogTextClipboardOwn = 3501,
    kDialogTextClipboardSystem = 3502,
};

} // namespace vemo
