// The program's own brush tips and textures as the files the engine writes
// for them, drawn once while the program is built (tools/make_brush_presets.cpp).
// A first start copies them into its empty folders: drawing and compressing
// them took seconds before the main window could show.
#pragma once

#include <QtCore/QString>

#include <cstddef>

struct TBrushPresetFile {
    enum Folder : int { kTips, kTextures };
    int folder;
    const char* name; // one file name, UTF-8
    const char* bytes;
    size_t size;
};

extern const TBrushPresetFile kBrushPresetFiles[];
extern const int kBrushPresetFileCount;

// Writes every preset file missing from its folder (each ending with a
// separator; an empty folder is skipped); a file of that name already there
// is the user's and stays. Each is written whole beside its target and then
// moved in. Returns how many were written.
int installBrushPresetFiles(const QString& tipFolder, const QString& textureFolder);
