// The text table shared by the smaller dialogs and panels that have no table
// of their own: 2200 the suffix of the global-setting labels, 2300 and 2301
// the colour panel's Copy and Paste. It answers by the common rule of
// core/text_table.h.
#pragma once

#include <QtCore/QString>

namespace vemo {

QString dialogTexts(int id);

enum TDialogTextId : int {
    kDialogTextGlobal = 2200,
    kDialogTextCopy = 2300,
    kDialogTextPaste = 2301,
};

} // namespace vemo
