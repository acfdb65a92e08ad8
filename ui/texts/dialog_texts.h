// The text table shared by the smaller dialogs and panels that have no table
// of their own: 100 to 103 the export dialog, 1700 and 1701 the PSD save
// question, 2700 to 2704 the animation export dialogs, 2200 the suffix of
// the global-setting labels, 2300 and 2301 the colour panel's Copy and Paste. It answers by the common rule of
// core/text_table.h.
#pragma once

#include <QtCore/QString>

namespace vemo {

QString dialogTexts(int id);

enum TDialogTextId : int {
    kDialogTextExportTitle = 100,
    kDialogTextExportFit = 101,
    kDialogTextExportFormat = 102,
    kDialogTextExportCaption = 103,
    kDialogTextPsdTitle = 1700,
    kDialogTextPsdNoAlpha = 1701,
    kDialogTextApngTitle = 2700,
    kDialogTextApngTransparent = 2701,
    kDialogTextGifTitle = 2702,
    kDialogTextInfiniteLoop = 2703,
    kDialogTextLoopCount = 2704,
    kDialogTextGlobal = 2200,
    kDialogTextCopy = 2300,
    kDialogTextPaste = 2301,
};

} // namespace vemo
