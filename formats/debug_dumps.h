// Debug image dumps: any plain or tile image, or a dirty grid, written as a
// numbered BMP file into the debug folder so that a developer can look at an
// intermediate result. Nothing happens, not even a conversion, unless the
// dump switch is on and a debug folder is set (core/ui_utils.h); no command
// of the program switches it on, so ordinary runs never write a file.
#pragma once

#include "image/tile_image.h"

#include <string>

namespace vemo {

class CDirtyGrid;
class CImage1;
class CImage8;
class CImage16;
class CImage32;
class CImage64;

// The next dump file: the debug folder, the dump number (counted over the
// whole run from 0) padded to four digits, "_" and name when name is not
// empty, and ".bmp". Every call takes a new number.
std::wstring debugDumpPath(const std::wstring& name);

void debugDumpImage32(const CImage32& image, const std::wstring& name = std::wstring());
void debugDumpImage8(const CImage8& image, const std::wstring& name = std::wstring());
void debugDumpImage1(const CImage1& image, const std::wstring& name = std::wstring());
void debugDumpTileImage32(const CImageTile32& image, const std::wstring& name = std::wstring());
void debugDumpTileImage8(const CImageTile8& image, const std::wstring& name = std::wstring());
void debugDumpTileImage1(const CImageTile1& image, const std::wstring& name = std::wstring());
// Converted to 32 (64-bit) or 8 bits (16-bit) first.
void debugDumpImage64(const CImage64& image, const std::wstring& name = std::wstring());
void debugDumpImage16(const CImage16& image, const std::wstring& name = std::wstring());
void debugDumpTileImage64(const CImageTile64& image, const std::wstring& name = std::wstring());
void debugDumpTileImage16(const CImageTile16& image, const std::wstring& name = std::wstring());
// Black with a white 124-pixel square, 2 pixels in from each 128-pixel
// step, for every dirty cell.
void debugDumpRegion(const CDirtyGrid& grid, const std::wstring& name = std::wstring());

} // namespace vemo
