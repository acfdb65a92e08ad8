// The brushes the lists are built from when there is nothing to load: the
// 41 built-in brushes (index 0..40) and the seven default erasers.
//
// Names come from the text table in the language current when the brush is
// made and stay with the brush from then on. The image-tip and roller rows
// name the tips the brush dock writes into the tip folder; the script rows
// carry the program's own scripts.
#pragma once

#include <QtCore/QString>

namespace vemo {
class CBrushInfo;
}
class CBrushListData;

constexpr int kBuiltinBrushCount = 41;

// The name of built-in brush i; "" outside 0..40.
QString builtinBrushName(int i);
// Resets brush to the record's defaults and makes it built-in brush i;
// another index leaves the defaults. Nothing for a null brush.
void makeBuiltinBrush(vemo::CBrushInfo* brush, int i);
// Appends the 41 built-in brushes in index order.
void addBuiltinBrushes(CBrushListData& list);
// Appends the seven default erasers.
void createDefaultErasers(CBrushListData& list);
