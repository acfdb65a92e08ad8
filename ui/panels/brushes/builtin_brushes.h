// The brushes the lists are built from when there is nothing to load: the
// 41 built-in brushes (index 0..40) and the seven default erasers.
//
// Names come from the text table in the language current when the brush is
// made and stay with the brush from then on. The image-tip and roller rows
// name the tips the brush dock writes into the tip folder; the script rows
// carry the program's own scripts.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <string>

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

// The brush files that may ship beside the program, in the order they are
// taken in; file n (from 1) is named by the preset text 1000 + n.
constexpr int kPresetBrushFileCount = 100;
QStringList presetBrushFileNames();
// Where they are looked for: "brush_preset" beside the program, then the
// installed data folders' "brush_preset" (each path ending with "/").
QStringList presetBrushFolders();
// Appends one entry per preset file found (in the first folder holding it),
// named by its preset text; a file that is there but does not read still
// gives an entry, with a new brush's values. Tips and textures the files
// carry go into the folders given. Returns how many files were found.
int loadPresetBrushes(CBrushListData& list, const QStringList& folders, const std::wstring& tipFolder,
                      const std::wstring& textureFolder);
// The brush list of a first start or a restore: the preset files, or the
// built-in brushes when not one is found.
void addDefaultBrushes(CBrushListData& list);
