// What the commands and the menu refresh read of the program: the current
// document window's canvas core and the rule context of the menus.
#pragma once

#include "ui/actions/enable_rules.h"

namespace vemo {

class CCanvasCore;

// The current document window's canvas core; null while none is current
// (always, until the document windows join the central area).
CCanvasCore* currentCanvasCore();

// The rule context of this moment: the current document and its history,
// the open document count, the clipboard, the tool and the snap.
TRuleContext programRuleContext();

} // namespace vemo
