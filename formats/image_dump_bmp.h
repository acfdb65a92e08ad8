// Plain and tile images of 1, 8 and 32 bits saved as uncompressed BMP files
// for looking at intermediate results: a 40-byte information header, rows
// bottom-up padded to 4 bytes. 1-bit pixels are stored inverted (a set bit
// is black), 8-bit values as 255 minus the value over a grey ramp (0 white),
// 32-bit pixels as their B, G, R, A bytes. A tile image gives the same file
// as the plain image of its pixels (absent tiles as their fill values).
#pragma once

#include "core/progress.h"
#include "image/tile_image.h"

#include <string>

namespace vemo {

class CImage1;
class CImage8;
class CImage32;

// Each returns false when the file cannot be created or a write failed (the
// partial file then stays). Progress is reported per row; its answer is not
// consulted.
bool saveImage1Bmp(const CImage1& image, const std::wstring& path, int dpi, TProgressFunc progress);
bool saveTileImage1Bmp(const CImageTile1& image, const std::wstring& path, int dpi, TProgressFunc progress);
bool saveImage8Bmp(const CImage8& image, const std::wstring& path, int dpi, TProgressFunc progress);
bool saveTileImage8Bmp(const CImageTile8& image, const std::wstring& path, int dpi, TProgressFunc progress);
bool saveImage32Bmp(const CImage32& image, const std::wstring& path, int dpi, TProgressFunc progress);
bool saveTileImage32Bmp(const CImageTile32& image, const std::wstring& path, int dpi, TProgressFunc progress);

} // namespace vemo
