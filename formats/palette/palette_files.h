// The palette panel's files.
//
// Palette XML: <Palette><Color r=".." g=".." b=".." name=".."/>...</Palette>,
// names in UTF-8.
//
// Palette INI (the sixteen palettes between runs, and the ".mlp" export):
// for entry n the keys n/name, n/r, n/g and n/b, read up to the first n
// without a name. Alpha is not stored; every colour read is opaque.
//
// Files come from anywhere: a file that does not read leaves the palette as
// it was and says so; a colour whose numbers are no numbers is skipped.
// Writing replaces the file only once the new one is complete.
#pragma once

#include "color/swatch_entry.h"

#include <QtCore/QString>

#include <cstddef>
#include <string>

namespace vemo {

constexpr long long kMaxPaletteFileBytes = 16ll << 20;

// Replaces palette with the colours of the bytes when they hold a
// "Palette" element; true also when they hold none (palette unchanged).
// False, palette unchanged, when they are no XML.
[[nodiscard]] bool parsePaletteXml(const char* data, size_t n, TSwatchList& palette);
[[nodiscard]] bool readPaletteXml(const std::wstring& path, TSwatchList& palette);
std::string paletteXml(const TSwatchList& palette);
[[nodiscard]] bool writePaletteXml(const std::wstring& path, const TSwatchList& palette);

enum TPaletteIniResult : int {
    kPaletteIniOk = 0,
    kPaletteIniMissing,
    kPaletteIniDamaged, // unreadable or not an INI file; palette unchanged
};

TPaletteIniResult readPaletteIni(const QString& path, TSwatchList& palette);
[[nodiscard]] bool writePaletteIni(const QString& path, const TSwatchList& palette);

// The colour history file: groups n with r, g and b only, read up to the
// first n without r; every entry read is opaque and called "NONAME".
TPaletteIniResult readColorHistoryIni(const QString& path, TSwatchList& history);
[[nodiscard]] bool writeColorHistoryIni(const QString& path, const TSwatchList& history);

// The first palette of a first start: 110 unnamed colours.
TSwatchList defaultPalette();

} // namespace vemo
