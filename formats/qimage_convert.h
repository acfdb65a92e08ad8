// Core images to and from Qt images, and the image-file test of the file
// dialogs.
//
// Masks and selections (8- and 1-bit, 255 or bit 1 fully covered) are stored
// inverted on the Qt side, so that covered pixels are black in a grey or
// monochrome image. A resolution d > 0 in dots per inch is written as d *
// 39.37007874015748 dots per metre, rounded half up; d <= 0 leaves it.
#pragma once

#include "image/tile_image.h"

#include <string>

class QImage;
class QString;

namespace vemo {

class CImage1;
class CImage8;
class CImage32;

// Only when the sizes are equal (resolution included): every pixel through
// QImage::setPixel (an RGB target drops the alpha).
void copyImageToQImage(const CImage32& image, QImage& target, double dpi);
// The target must be at least as large as the tile image.
void copyTileImageToQImage(const CImageTile32& image, QImage& target, double dpi);
// An 8-bit indexed target: index 255 - value.
void copyTileImage8ToQImage(const CImageTile8& image, QImage& target, double dpi);
// A 1-bit target: index 1 - bit.
void copyTileImage1ToQImage(const CImageTile1& image, QImage& target, double dpi);

// Any format is first made straight-alpha ARGB (palette images by their
// colour table, premultiplied ones divided back, 16-bit ones reduced); false
// for a null image or when the resize fails.
bool copyQImageToImage(const QImage& source, CImage32& image);
// An 8-bit indexed source: each index below its table's size becomes 255
// minus the luma of its colour; false for another depth or a failed resize.
bool copyQImageToImage8(const QImage& source, CImage8& image);
// A 1-bit source, bit 1 where the Qt pixel index is 1 (the stored bytes with
// their bit order reversed); the source is left as it was. False when the
// resize fails.
bool copyQImageToImage1(const QImage& source, CImage1& image);
// A file or Qt resource read into the image; false when it cannot be read.
bool loadImageViaPixmap(const QString& path, CImage32& image);

// Lower-cases the extension in place; true for jpg, jpeg, jpe, png, bmp and gif.
bool isImageExtension(std::wstring& extension);

} // namespace vemo
